/*
 * Checks the problem that StartNextProblem falls back to when the settings name no collection: its
 * starting position, its whole move list played through ApplyMove, and the reaction to a failed
 * allocation. The tests share the global problem, settings, reader and currentPosition, so each
 * one resets them before it starts a problem.
 */
#include "problem/builtin_problem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/playback.h"
#include "fake_window_host.h"
#include "problem/move_list.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "settings/settings.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

class BuiltInProblemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProblem();
    ResetSettings();  // no collection: the saver window starts the built-in problem
    ResetReader();
    StartNextProblem(window);
    // A fatal failure here keeps the test bodies from running, since they index the move list
    // without a null check.
    ASSERT_NE(problem.moves, nullptr);
  }
  void TearDown() override { ResetProblem(); }
  test::FakeWindowHost window;
};

TEST_F(BuiltInProblemTest, HoldsTheStartingPositionAndTitle) {
  EXPECT_EQ(problem.moveCount, 117);
  EXPECT_STREQ(problem.title, CP932("詰棋古典 『煙詰』"));
  int pieces = 0;
  for (int sq = 0; sq < 112; ++sq) {
    const PieceCode c = problem.initial.board[sq];
    // Border cells must match the template and stay out of the piece count.
    if (PositionTemplate.board[sq] == OffBoard) {
      EXPECT_EQ(c, OffBoard);
    } else if (c != 0) {
      ++pieces;
    }
  }
  EXPECT_EQ(pieces, 39);
  EXPECT_EQ(problem.initial.board[91], 0x28);
  EXPECT_EQ(problem.initial.board[99], 0x06);
  EXPECT_EQ(problem.initial.flags, 0);
  EXPECT_EQ(std::memcmp(problem.initial.defenderHand, FullSet, 16), 0);
  for (int t = 0; t < 16; ++t) EXPECT_EQ(problem.initial.attackerHand[t], 0);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_FALSE(window.destroyed);
}

TEST_F(BuiltInProblemTest, EveryMoveFitsAndLeavesThreePieces) {
  const Move zero{};
  // Moves are numbered from 1: entry 0 stays zeroed, and entry 118, one past the last move, holds
  // the end marker.
  EXPECT_EQ(std::memcmp(&problem.moves[0], &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(&problem.moves[118], &EndOfSolutionMove, sizeof EndOfSolutionMove), 0);
  std::memcpy(&currentPosition, &problem.initial, sizeof(Position));
  int drops = 0, promotions = 0, captures = 0;
  for (int n = 1; n <= 117; ++n) {
    Move& m = problem.moves[n];
    // Compared before ApplyMove changes the board, while the target square still holds what the
    // move takes.
    EXPECT_EQ(m.captured, currentPosition.board[m.to]) << "move " << n;
    EXPECT_EQ(IsAttackerPiece(m.piece), n % 2 == 1) << "move " << n;
    EXPECT_EQ(m.rebirth, 0);
    drops += m.from == 0;
    promotions += m.pieceAfter != m.piece;
    captures += m.captured != 0;
    // Fatal, because every later move builds on the board this one leaves.
    ASSERT_EQ(ApplyMove(m), MoveOutcome::Applied) << "move " << n;
  }
  EXPECT_EQ(ApplyMove(problem.moves[118]), MoveOutcome::Ended);
  EXPECT_EQ(drops, 14);
  EXPECT_EQ(promotions, 11);
  EXPECT_EQ(captures, 50);
  int left = 0;
  for (int sq = 11; sq <= 99; ++sq)
    if (sq % 10 != 0 && currentPosition.board[sq] != 0) ++left;
  // The counts agree: 39 pieces at the start, plus 14 drops, less 50 captures, leaves 3.
  EXPECT_EQ(left, 3);
  EXPECT_EQ(currentPosition.board[21], 0x28);
  EXPECT_EQ(currentPosition.board[22], 0x16);
  EXPECT_EQ(currentPosition.board[23], 0x11);
  // These add up to 74: the 50 captures less the 14 drops bring 36 pieces to the 38 held at the
  // start.
  const std::uint8_t defender[16] = {0, 35, 8, 8, 8, 8, 3, 4};
  const std::uint8_t none[16] = {};
  EXPECT_EQ(std::memcmp(currentPosition.defenderHand, defender, 16), 0);
  EXPECT_EQ(std::memcmp(currentPosition.attackerHand, none, 16), 0);
}

TEST(BuiltInProblemAllocation, FailureShowsTheMessageOnceAndDestroysTheWindow) {
  ResetProblem();
  ResetSettings();
  ResetReader();
  const MoveListAllocator saved = moveListAllocator;
  moveListAllocator = [](std::size_t, std::size_t) -> void* { return nullptr; };
  test::FakeWindowHost window;
  StartNextProblem(window);
  // Restored before the first assertion, as a fatal one would return and leave the failing
  // allocator to later tests.
  moveListAllocator = saved;
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, CP932("作業領域が確保できません\nプログラムを終了します"));
  EXPECT_EQ(window.messages[0].flags, MbIconWarning | MbOk);
  EXPECT_TRUE(window.messages[0].owned);
  EXPECT_TRUE(window.destroyed);
  EXPECT_EQ(problem.moves, nullptr);
  EXPECT_EQ(problem.title[0], '\0');
}

}  // namespace
}  // namespace yaxo
