/*
 * Checks the passage from a problem's Position, which has room for fairy pieces, to the
 * ShogiPosition of standard shogi, and the fault given when there is no such passage. The fixture
 * sets up a small valid position; a test changes a square, a hand or a king's name and calls
 * Convert, which leaves its result in converted. King names and the loaded problem are global, so
 * they are reset around each test. ProblemStandardness is tried on a move list too, and
 * TrimDefenderHandToRemainder on hands that are too full.
 */
#include "rules/shogi_position.h"

#include <gtest/gtest.h>

#include <cstring>

#include "problem/builtin_problem.h"
#include "rules/sfen.h"
#include "text/cp932.h"

namespace yaxo::rules {
namespace {

class ShogiPositionTest : public ::testing::Test {
 protected:
  // Starts from the template and empties the defender's hand, so that the piece counts come from
  // what a test puts in. The gold on 52 shields the king on 51 along the file, which the check
  // cases rely on.
  void SetUp() override {
    ResetProblem();
    std::memcpy(&position, &PositionTemplate, sizeof(Position));
    std::memset(position.defenderHand, 0, sizeof position.defenderHand);
    position.board[51] = King | DefenderBit;
    position.board[52] = Gold | DefenderBit;
    position.board[54] = Pawn;
    position.attackerHand[Gold] = 1;
  }
  void TearDown() override {
    ResetProblem();
    // Tests write other names into these globals; without this the next test would see its kings
    // as fairy pieces.
    std::strcpy(AttackerKingName, CP932("王"));
    std::strcpy(DefenderKingName, CP932("玉"));
  }
  // The attacker is converted as Sente, with the move, so its pieces are the uppercase ones in the
  // SFEN.
  PositionCheck Convert() { return FromProblemPosition(position, Sente, converted); }
  Position position;
  ShogiPosition converted;
};

TEST_F(ShogiPositionTest, ConvertsAndBack) {
  position.board[46] = Rook | PromotedBit;
  position.board[91] = Lance | DefenderBit;
  position.defenderHand[Pawn] = 3;
  ASSERT_EQ(Convert().fault, PositionFault::None);
  EXPECT_EQ(WriteSfen(converted), "l3k4/4g4/9/4P4/9/5+R3/9/9/9 b G3p 1");
  EXPECT_EQ(converted.kingCell[Gote], CellOf(5, 1));
  EXPECT_EQ(converted.kingCell[Sente], 0);
  const Position back = ToProblemPosition(converted);
  // Compares the whole struct, so the way back must also restore the bytes that are neither a
  // changed square nor a hand.
  EXPECT_EQ(std::memcmp(&back, &position, sizeof(Position)), 0);
}

TEST_F(ShogiPositionTest, SaysWhyAPositionIsNotStandard) {
  struct Case {
    const char* what;
    Square square;
    PieceCode piece;
    int attackerHandType;
    PositionFault fault;
  };
  // Square 0 and hand type 0 mean that nothing is added. Each case adds one thing to the fixture:
  // a pawn on 57 joins the one on 54 in the same file, while a promoted one does not count. Of the
  // last three, the lance on 53 is blocked by the gold on 52 and the silver on 41 does not attack
  // sideways, so neither gives check; the gold on 61 does attack sideways and reaches 51.
  const Case cases[] = {
      {"a fairy type", 33, 9, 0, PositionFault::FairyPieces},
      {"宝", 33, 0x18, 0, PositionFault::FairyPieces},
      {"a promoted gold", 33, 0x15 | DefenderBit, 0, PositionFault::FairyPieces},
      {"＊", 33, Star, 0, PositionFault::FairyPieces},
      {"＊ in hand", 0, 0, Star, PositionFault::FairyPieces},
      {"a king in hand", 0, 0, King, PositionFault::KingInHand},
      {"two defender kings", 99, King | DefenderBit, 0, PositionFault::TwoKings},
      {"a pawn on rank 1", 31, Pawn, 0, PositionFault::PieceCannotMove},
      {"a defender's knight on rank 8", 38, Knight | DefenderBit, 0, PositionFault::PieceCannotMove},
      {"二歩", 57, Pawn, 0, PositionFault::TwoPawnsOnFile},
      {"a promoted pawn is no 二歩", 57, Pawn | PromotedBit, 0, PositionFault::None},
      {"the defender's king in check with the attacker to move", 53, Lance, 0, PositionFault::None},
      {"the defender's king in check with the attacker to move", 41, Silver, 0, PositionFault::None},
      {"the defender's king in check with the attacker to move", 61, Gold, 0, PositionFault::OpponentInCheck},
  };
  for (const Case& c : cases) {
    // Sets the position up anew, since the piece of the case before would otherwise stay on the
    // board.
    SetUp();
    if (c.square != 0) position.board[c.square] = c.piece;
    if (c.attackerHandType != 0) position.attackerHand[c.attackerHandType] = 1;
    EXPECT_EQ(Convert().fault, c.fault) << c.what;
  }
}

TEST_F(ShogiPositionTest, MorePiecesThanASetHoldsIsNoPosition) {
  position.attackerHand[Pawn] = 17;  // with the pawn on 54: 18 pawns
  EXPECT_EQ(Convert().fault, PositionFault::None);
  // Board and both hands are counted together: 1 + 17 + 1 makes 19 pawns, one above the set.
  position.defenderHand[Pawn] = 1;
  const PositionCheck check = Convert();
  EXPECT_EQ(check.fault, PositionFault::TooManyPieces);
  EXPECT_EQ(check.piece, Pawn);
  EXPECT_STREQ(PositionFaultText(check.fault), "more pieces of a kind than a set holds");
}

// The board reader keeps the name a king was read under: a royal fairy piece
// in the king's slot is no king of standard shogi.
TEST_F(ShogiPositionTest, AKingSlotUnderAnotherNameIsAFairyPiece) {
  std::strcpy(DefenderKingName, CP932("Ｑ"));
  EXPECT_EQ(Convert().fault, PositionFault::FairyPieces);
  std::strcpy(DefenderKingName, CP932("王"));
  EXPECT_EQ(Convert().fault, PositionFault::None);
  // The attacker has no king here: its name does not matter.
  std::strcpy(AttackerKingName, CP932("Ｑ"));
  EXPECT_EQ(Convert().fault, PositionFault::None);
}

TEST_F(ShogiPositionTest, AProblemWithRebirthSquaresOrFairyMovesIsNotStandard) {
  // Moves start at index 1, after an empty entry, and the end mark follows the last one. Origin 0
  // makes this a drop of the gold on 53.
  Move moves[3] = {{}, {Gold, 0, 53, 0, Gold, 0}, EndOfSolutionMove};
  EXPECT_EQ(ProblemStandardness(position, moves, 1), PositionFault::None);
  moves[1].rebirth = 55;
  EXPECT_EQ(ProblemStandardness(position, moves, 1), PositionFault::RebirthSquares);
  moves[1] = {Gold, 0, 53, 0, Gold | PromotedBit, 0};
  EXPECT_EQ(ProblemStandardness(position, moves, 1), PositionFault::FairyPieces);
  moves[1] = {Gold, 0, 53, 0, Gold, 0};
  // The move is standard again, so the fault now comes from the position: type 12 in a hand is a
  // fairy piece.
  position.defenderHand[12] = 1;
  EXPECT_EQ(ProblemStandardness(position, moves, 1), PositionFault::FairyPieces);
}

// The built-in problem keeps the whole set as the defender's hand: cut to
// what remains, which for this 煙詰 of 39 pieces is nothing.
TEST_F(ShogiPositionTest, TheDefendersWholeSetIsCutToWhatRemains) {
  ASSERT_TRUE(LoadBuiltInProblem());
  Position initial = problem.initial;
  EXPECT_EQ(FromProblemPosition(initial, Sente, converted).fault, PositionFault::TooManyPieces);
  EXPECT_TRUE(TrimDefenderHandToRemainder(initial));
  EXPECT_EQ(FromProblemPosition(initial, Sente, converted).fault, PositionFault::None);
  for (int t = 1; t < 16; ++t) EXPECT_EQ(initial.defenderHand[t], 0) << t;
  // The result tells whether anything was cut, so a second call on the trimmed hand gives false.
  EXPECT_FALSE(TrimDefenderHandToRemainder(initial));

  position.defenderHand[Gold] = 4;  // the 52 gold and the attacker's one leave two
  EXPECT_TRUE(TrimDefenderHandToRemainder(position));
  EXPECT_EQ(position.defenderHand[Gold], 2);
}

}  // namespace
}  // namespace yaxo::rules
