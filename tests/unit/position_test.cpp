/*
 * Checks the board and piece template, piece names in both directions, the reset of the problem,
 * and how moves are applied or rejected. The tests share the globals currentPosition, problem and
 * the two king name buffers, so the fixture lays out a known position before a test and puts the
 * king names back after it. Moves run from a table: a row sets up squares and pawn counts, the
 * move is explained and then applied, and the outcome, squares and hands are compared. The
 * explanation has to come first, since applying changes the position and also a rejected move.
 */
#include "problem/position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/reader_report.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

class PositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProblem();
    // ResetProblem leaves currentPosition as it was, so without this copy the board of the test
    // before would stay.
    std::memcpy(&currentPosition, &PositionTemplate, sizeof(Position));
    // The template gives the defender the full set. Emptied, the counts start at 0: the Rebirth
    // case expects no gold in this hand and would find 4.
    std::memset(currentPosition.defenderHand, 0, sizeof currentPosition.defenderHand);
  }
  void TearDown() override {
    // The names are global buffers, and a name written by one test would otherwise be read by the
    // next.
    std::strcpy(AttackerKingName, CP932("王"));
    std::strcpy(DefenderKingName, CP932("玉"));
  }
};

TEST_F(PositionTest, TemplateHoldsOffBoardCellsAndTheFullSet) {
  int offBoard = 0;
  for (int i = 0; i < 112; ++i) {
    // A square is 10 * file + rank, both from 1 to 9: 76 is file 7, rank 6. Cell 70 has rank 0 and
    // cell 110 has file 11, so both are off the board.
    const bool real = i / 10 >= 1 && i / 10 <= 9 && i % 10 >= 1;
    EXPECT_EQ(PositionTemplate.board[i], real ? 0 : OffBoard) << i;
    offBoard += real ? 0 : 1;
  }
  // 112 cells less the 81 squares.
  EXPECT_EQ(offBoard, 31);
  // Counts are indexed by piece type. Type 8, the king, stays 0: kings are not kept in hand.
  const std::uint8_t full[16] = {0, 18, 4, 4, 4, 4, 2, 2};
  EXPECT_EQ(std::memcmp(PositionTemplate.defenderHand, full, 16), 0);
  EXPECT_EQ(std::memcmp(FullSet, full, 16), 0);
  int total = 0;
  for (int t = 0; t < 16; ++t) total += FullSet[t] + PositionTemplate.attackerHand[t];
  // 40 pieces less two kings. The full set reaches 38 by itself, so the attacker's hand has to be
  // empty.
  EXPECT_EQ(total, 38);
  EXPECT_EQ(PositionTemplate.flags, 0);
}

TEST_F(PositionTest, PieceNameTableMirrorsTheDefenderAndPointsAtTheKingNames) {
  // An entry's index is its code less 1. This compares addresses, not text: the king entries are
  // the buffers themselves, so a name written there shows at once.
  EXPECT_EQ(PieceNameTable[0x08 - 1], AttackerKingName);
  EXPECT_EQ(PieceNameTable[0x28 - 1], DefenderKingName);
  EXPECT_STREQ(PieceName(0x20), CP932("●"));
  EXPECT_STREQ(PieceName(0x15), CP932("□"));
  EXPECT_STREQ(PieceName(0x18), CP932("宝"));
  // 0x20 marks the defender, so 0x31 has the name of 0x11. The defender's king is left out because
  // it has its own buffer.
  for (int code = 0x21; code <= 0x3F; ++code)
    if (code != 0x28) {
      EXPECT_STREQ(PieceName(static_cast<PieceCode>(code)), PieceName(static_cast<PieceCode>(code - 0x20))) << code;
    }
}

TEST_F(PositionTest, RecognisesNames) {
  // The leading name decides and what follows is ignored: 歩76 gives 1. Kings give 8 without the
  // defender bit. A text that is empty, half a two-byte character or plain digits gives 0.
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {CP932("歩76"), 0x01}, {CP932("と"), 0x11},  {CP932("杏"), 0x12}, {CP932("圭"), 0x13}, {CP932("全"), 0x14},
      {CP932("馬"), 0x16},   {CP932("龍"), 0x17},  {CP932("宝"), 0x18}, {CP932("□"), 0x09}, {CP932("＊"), 0x0F},
      {CP932("王"), 8},      {CP932("玉"), 8},     {CP932("Ｑ"), 8},    {CP932("騎"), 8},    {CP932("駱"), 8},
      {CP932("縞"), 8},      {CP932("麒"), 8},     {CP932("鳳"), 8},    {CP932("き"), 8},    {CP932("伍"), 8},
      {CP932("梧"), 8},      {CP932("夜"), 8},     {CP932("Ｇ"), 8},    {CP932("●"), 0},    {CP932("成香"), 0},
      {"", 0},               {"\x95", 0},          {"76", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RecognisePieceName(c.text), c.code) << c.text;
}

TEST_F(PositionTest, KingNamesReadAsKingsWhateverTheyHold) {
  std::strcpy(DefenderKingName, CP932("Ｑ"));
  std::strcpy(AttackerKingName, CP932("飛"));
  EXPECT_STREQ(PieceName(0x28), CP932("Ｑ"));
  EXPECT_EQ(RecognisePieceName(CP932("Ｑ")), 8);
  // Neither buffer holds 王 or 玉 now, yet both still read as kings.
  EXPECT_EQ(RecognisePieceName(CP932("王")), 8);
  EXPECT_EQ(RecognisePieceName(CP932("玉")), 8);
  EXPECT_EQ(RecognisePieceName(CP932("飛")), 7);  // the table's own entry comes first
}

TEST_F(PositionTest, ResetProblemEmptiesAndIsHarmlessTwice) {
  problem.moveCount = 3;
  problem.moves = static_cast<Move*>(std::calloc(5, sizeof(Move)));
  std::strcpy(problem.title, "x");
  problem.initial.board[55] = 0x05;
  currentPosition.board[55] = 0x07;
  ResetProblem();
  // The second call meets a move list that is already null.
  ResetProblem();
  EXPECT_EQ(problem.moveCount, 0);
  EXPECT_EQ(problem.moves, nullptr);
  EXPECT_EQ(std::memcmp(&problem.initial, &PositionTemplate, sizeof(Position)), 0);
  // The whole buffer has to be zero, not just its first byte.
  for (char c : problem.title) EXPECT_EQ(c, 0);
  EXPECT_EQ(currentPosition.board[55], 0x07);
  EXPECT_STREQ(DefenderKingName, CP932("玉"));
}

struct ApplyCase {
  const char* name;
  // Board set-up: up to three (square, code) pairs; hand counts by type.
  int squares[3][2];
  int attackerPawns, defenderPawns;
  // In order: piece, from (0 for a drop), to, piece taken, piece as it lands, rebirth square (0
  // for none).
  Move move;
  MoveOutcome result;
  // Expected afterwards.
  int board[4][2];
  // Type 0 leaves the hand unchecked, while {6, 0} checks that it holds no bishop.
  int attackerHand[2];  // type, count
  int defenderHand[2];
};

class ApplyMoveTest : public PositionTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyMoveTest, AppliesOrRejects) {
  const ApplyCase& c = GetParam();
  for (const auto& s : c.squares)
    if (s[0] != 0) currentPosition.board[s[0]] = static_cast<PieceCode>(s[1]);
  currentPosition.attackerHand[1] = static_cast<std::uint8_t>(c.attackerPawns);
  currentPosition.defenderHand[1] = static_cast<std::uint8_t>(c.defenderPawns);
  Position before;
  std::memcpy(&before, &currentPosition, sizeof before);
  Move m = c.move;
  const RejectReason explained = ExplainRejection(m);
  EXPECT_EQ(ApplyMove(m), c.result);
  // The end marker has no reason for rejection either, so the two calls are compared on rejection
  // alone.
  EXPECT_EQ(explained == RejectReason::NoReason, c.result != MoveOutcome::Rejected);
  if (c.result == MoveOutcome::Rejected) {
    // ApplyMove writes the end marker's piece into a rejected move, which is why it gets a copy
    // and not the row's own move.
    EXPECT_EQ(m.piece, EndOfSolution);
    return;
  }
  EXPECT_EQ(std::memcmp(&m, &c.move, sizeof m), 0);
  if (c.result == MoveOutcome::Ended) {
    EXPECT_EQ(std::memcmp(&before, &currentPosition, sizeof before), 0);
    return;
  }
  for (const auto& b : c.board) {
    if (b[0] != 0) {
      EXPECT_EQ(currentPosition.board[b[0]], b[1]) << "square " << b[0];
    }
  }
  if (c.attackerHand[0] != 0) {
    EXPECT_EQ(currentPosition.attackerHand[c.attackerHand[0]], c.attackerHand[1]);
  }
  if (c.defenderHand[0] != 0) {
    EXPECT_EQ(currentPosition.defenderHand[c.defenderHand[0]], c.defenderHand[1]);
  }
}

// Captures follow the board: in DropOntoOpponentTakes the move names no piece taken, yet the 0x25
// on 55 adds a gold to the hand. Captured pieces lose promotion, so 0x36 counts as type 6. With a
// rebirth square the piece enters neither hand but returns unpromoted on its own side: 0x35 taken
// on 22 stands on 69 as 0x25. In RebirthOnOrigin square 33 ends as 0x21, so the origin must be
// emptied before the rebirth is written. With nothing taken, the rebirth square is emptied.
const ApplyCase ApplyCases[] = {
    {"EndMarker", {}, 0, 0, EndOfSolutionMove, MoveOutcome::Ended, {}, {}, {}},
    {"PlainMove",
     {{33, 0x06}},
     0,
     0,
     {0x06, 33, 22, 0, 0x16, 0},
     MoveOutcome::Applied,
     {{33, 0}, {22, 0x16}},
     {6, 0},
     {}},
    {"PromotedBitDiffers", {{33, 0x16}}, 0, 0, {0x06, 33, 22, 0, 0x16, 0}, MoveOutcome::Rejected, {}, {}, {}},
    {"EmptyOrigin", {}, 0, 0, {0x06, 33, 22, 0, 0x06, 0}, MoveOutcome::Rejected, {}, {}, {}},
    {"DropFromEmptyHand", {}, 0, 0, {0x01, 0, 55, 0, 0x01, 0}, MoveOutcome::Rejected, {}, {}, {}},
    {"Drop", {}, 2, 0, {0x01, 0, 55, 0, 0x01, 0}, MoveOutcome::Applied, {{55, 0x01}}, {1, 1}, {}},
    {"DropPromoted", {}, 1, 0, {0x01, 0, 55, 0, 0x11, 0}, MoveOutcome::Applied, {{55, 0x11}}, {1, 0}, {}},
    {"DefenderDrop", {}, 0, 1, {0x21, 0, 55, 0, 0x21, 0}, MoveOutcome::Applied, {{55, 0x21}}, {}, {1, 0}},
    {"DropOntoOpponentTakes",
     {{55, 0x25}},
     1,
     0,
     {0x01, 0, 55, 0, 0x01, 0},
     MoveOutcome::Applied,
     {{55, 0x01}},
     {5, 1},
     {}},
    {"AttackerOntoOwn", {{33, 0x06}, {22, 0x05}}, 0, 0, {0x06, 33, 22, 0, 0x06, 0}, MoveOutcome::Rejected, {}, {}, {}},
    {"DefenderOntoOwn", {{33, 0x26}, {22, 0x25}}, 0, 0, {0x26, 33, 22, 0, 0x26, 0}, MoveOutcome::Rejected, {}, {}, {}},
    {"TakesPromotedBishop",
     {{33, 0x07}, {22, 0x36}},
     0,
     0,
     {0x07, 33, 22, 0x36, 0x07, 0},
     MoveOutcome::Applied,
     {{22, 0x07}},
     {6, 1},
     {6, 0}},
    {"DefenderTakesTokin",
     {{11, 0x28}, {22, 0x11}},
     0,
     0,
     {0x28, 11, 22, 0x11, 0x28, 0},
     MoveOutcome::Applied,
     {{11, 0}, {22, 0x28}},
     {},
     {1, 1}},
    {"Rebirth",
     {{33, 0x06}, {22, 0x35}},
     0,
     0,
     {0x06, 33, 22, 0x35, 0x16, 69},
     MoveOutcome::Applied,
     {{69, 0x25}, {22, 0x16}},
     {5, 0},
     {5, 0}},
    {"RebirthOnOrigin",
     {{33, 0x06}, {22, 0x31}},
     0,
     0,
     {0x06, 33, 22, 0x31, 0x06, 33},
     MoveOutcome::Applied,
     {{33, 0x21}, {22, 0x06}},
     {1, 0},
     {}},
    {"RebirthEmptyTargetEmptiesRebirthSquare",
     {{33, 0x06}, {69, 0x25}},
     0,
     0,
     {0x06, 33, 22, 0, 0x06, 69},
     MoveOutcome::Applied,
     {{69, 0}, {22, 0x06}},
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ApplyMoveTest, ::testing::ValuesIn(ApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PositionTest, RejectedDropAndOriginLeaveThePositionAlone) {
  currentPosition.board[33] = 0x16;
  Position before;
  std::memcpy(&before, &currentPosition, sizeof before);
  // The promoted bit has to match too: 0x16 stands on 33, but the move names 0x06.
  Move onOrigin{0x06, 33, 22, 0, 0x16, 0};
  Move drop{0x02, 0, 22, 0, 0x02, 0};
  EXPECT_EQ(ExplainRejection(onOrigin), RejectReason::NotOnOrigin);
  EXPECT_EQ(ExplainRejection(drop), RejectReason::NotInHand);
  EXPECT_EQ(ApplyMove(onOrigin), MoveOutcome::Rejected);
  EXPECT_EQ(ApplyMove(drop), MoveOutcome::Rejected);
  EXPECT_EQ(std::memcmp(&before, &currentPosition, sizeof before), 0);
}

}  // namespace
}  // namespace yaxo
