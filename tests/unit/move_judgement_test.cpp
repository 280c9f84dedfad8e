/*
 * Tests JudgeMove, which takes a move in problem notation and names the rule it breaks, together
 * with the texts made from moves, faults and pieces. Squares of that notation are two digits, file
 * then rank, and an origin of 0 marks a drop. A table fixes fault and wording for small positions,
 * and a move judged legal must also survive the way back through ToProblemMove. The last test
 * plays the built-in problem through, passing the move from each judgement to MakeMove, so one
 * wrong judgement would derail the moves after it.
 */
#include "rules/move_judgement.h"

#include <gtest/gtest.h>

#include <string>

#include "problem/builtin_problem.h"
#include "rules/sfen.h"
#include "text/convert.h"
#include "text/cp932.h"

namespace yaxo::rules {
namespace {

// Reports a bad SFEN without stopping the test; the position is returned either way.
ShogiPosition Read(const char* sfen) {
  ShogiPosition position;
  EXPECT_EQ(ReadSfen(sfen, position).fault, SfenFault::None) << sfen;
  return position;
}

struct JudgementCase {
  const char* sfen;
  // In order: the piece before the move, origin, target, captured piece, the piece after the move
  // and the rebirth square. A promotion shows as a piece after that differs from the piece before
  // by the promoted bit.
  Move move;
  MoveFault fault;
  const char* words;  // UTF-8
};

// Short names that keep the rows readable: Pawn | D is a defender's pawn, Silver | P a promoted
// silver.
constexpr PieceCode D = DefenderBit, P = PromotedBit;

// Some rows break more than one rule and so fix the order of the tests. The pawn dropped on 12
// with rebirth square 22 would also be 打ち歩詰め, yet must be called NotStandard. The defender's gold
// dropped in a position with the attacker to move is WrongSide, whatever is in hand. Target 10 is
// file 1, rank 0, and so no square.
const JudgementCase JudgementCases[] = {
    {"4k4/9/9/4S4/9/9/9/9/4K4 b - 1", {Silver, 54, 43, 0, Silver, 0}, MoveFault::None, "legal"},
    {"4k4/9/9/4S4/9/9/9/9/4K4 b - 1", {Silver, 54, 53, 0, Silver | P, 0}, MoveFault::None, "legal"},
    {"4k4/9/9/4S4/9/9/9/9/4K4 b - 1",
     {Silver, 54, 44, 0, Silver, 0},
     MoveFault::CannotReach,
     "the silver on 54 cannot reach 44"},
    {"4k4/9/9/9/4S4/9/9/9/4K4 b - 1",
     {Silver, 45, 34, 0, Silver, 0},
     MoveFault::NotOnOrigin,
     "there is no silver of the mover's on 45"},
    {"4k4/9/9/9/9/9/9/9/4K4 b G 1",
     {Silver, 45, 34, 0, Silver, 0},
     MoveFault::NotOnOrigin,
     "there is no silver of the mover's on 45"},
    {"4k4/9/9/9/9/9/9/9/4K4 b S 1", {Gold, 0, 23, 0, Gold, 0}, MoveFault::NotInHand, "no gold in hand"},
    {"4k4/9/9/9/9/9/9/9/4K4 b G 1",
     {Gold | D, 0, 23, 0, Gold | D, 0},
     MoveFault::WrongSide,
     "it is the attacker's turn, not the defender's"},
    {"4k4/9/9/9/9/9/9/9/4K4 b G 1",
     {Gold, 0, 51, 0, Gold, 0},
     MoveFault::DropOnPiece,
     "a piece cannot be dropped on 51: it is not empty"},
    {"4k4/9/9/9/9/9/9/9/4K4 b G 1",
     {Gold, 0, 23, 0, Gold | P, 0},
     MoveFault::NotStandard,
     "a fairy piece is not standard shogi"},
    {"4k4/9/9/9/9/9/9/9/4K4 b S 1",
     {Silver, 0, 23, 0, Silver | P, 0},
     MoveFault::CannotPromote,
     "a dropped piece cannot promote"},
    {"4k4/9/9/9/3R5/9/3P5/9/4K4 b - 1",
     {Rook, 65, 67, 0, Rook, 0},
     MoveFault::OwnPieceOnTarget,
     "67 holds a piece of the mover's own"},
    {"4k4/9/9/9/3R5/9/3P5/9/4K4 b - 1", {Rook, 65, 61, 0, Rook, 0}, MoveFault::None, "legal"},
    {"4k4/9/9/4p4/4R4/9/9/9/4K4 b - 1",
     {Rook, 55, 53, 0, Rook, 0},
     MoveFault::CannotReach,
     "the rook on 55 cannot reach 53"},
    {"4k4/9/9/4p4/4R4/9/9/9/4K4 b - 1", {Rook, 55, 54, Pawn | D, Rook, 0}, MoveFault::None, "legal"},
    {"4k4/9/9/9/3R5/9/3P5/9/4K4 b - 1",
     {Rook, 65, 66, 0, Rook | P, 0},
     MoveFault::CannotPromote,
     "the rook cannot promote from 65 to 66: neither is in the promotion zone"},
    {"4k4/9/4G4/9/9/9/9/9/4K4 b - 1",
     {Gold, 53, 43, 0, Silver, 0},
     MoveFault::BadPieceAfter,
     "the gold cannot turn into another piece"},
    {"4k4/9/9/9/9/9/9/9/4K4 b - 1",
     {King, 59, 49, 0, King | P, 0},
     MoveFault::NotStandard,
     "a fairy piece is not standard shogi"},
    {"4k4/9/9/9/9/9/9/4+S4/4K4 b - 1",
     {Silver | P, 58, 48, 0, Silver, 0},
     MoveFault::BadPieceAfter,
     "the promoted silver cannot turn into another piece"},
    {"4k4/P8/9/9/9/9/9/9/4K4 b - 1",
     {Pawn, 92, 91, 0, Pawn, 0},
     MoveFault::MustPromote,
     "the pawn must promote on 91: it could not move again"},
    {"4k4/9/9/9/9/9/9/9/4K4 b N 1",
     {Knight, 0, 22, 0, Knight, 0},
     MoveFault::DeadDrop,
     "a knight dropped on 22 could never move"},
    {"4k4/9/9/9/9/9/9/9/P3K4 b P 1",
     {Pawn, 0, 95, 0, Pawn, 0},
     MoveFault::TwoPawns,
     "二歩: a pawn of the mover's already stands on file 9"},
    {"4k4/9/9/9/4r4/9/4S4/9/4K4 b - 1",
     {Silver, 57, 46, 0, Silver, 0},
     MoveFault::LeavesKingInCheck,
     "leaves the king in check"},
    {"8k/6G2/9/7N1/9/9/9/9/9 b P 1",
     {Pawn, 0, 12, 0, Pawn, 0},
     MoveFault::PawnDropMate,
     "打ち歩詰め: a pawn drop may not mate"},
    {"8k/6G2/9/7N1/9/9/9/9/9 b P 1",
     {Pawn, 0, 12, 0, Pawn, 22},
     MoveFault::NotStandard,
     "a rebirth square is not standard shogi"},
    {"8k/6G2/9/7N1/9/9/9/9/9 b P 1",
     {Pawn, 0, 10, 0, Pawn, 0},
     MoveFault::NotASquare,
     "the move names no square of the board"},
};

TEST(MoveJudgementTest, NamesTheFirstRuleAMoveBreaks) {
  for (const JudgementCase& c : JudgementCases) {
    const ShogiPosition position = Read(c.sfen);
    const MoveJudgement j = JudgeMove(position, c.move);
    EXPECT_EQ(j.fault, c.fault) << c.words;
    // The description comes out in CP932 while the table is written in UTF-8, so it is converted
    // before the comparison. The fault is passed in from the judgement, so a wrong fault fails
    // here too.
    EXPECT_EQ(text::Cp932ToUtf8(DescribeMoveFault(position, c.move, j.fault).c_str()), c.words) << c.sfen;
    // The judged move is used just for a legal verdict; after a fault nothing is expected of it.
    if (j.fault == MoveFault::None) {
      // A ShogiMove does not carry the captured piece, so the way back needs the position before
      // the move. The rook taking the pawn on 54 tests this: Pawn | D has to be found again on the
      // target square.
      const Move back = ToProblemMove(position, j.move);
      EXPECT_EQ(back, c.move) << c.words;
    }
  }
}

// MoveText works from the move alone, without the position, so its suffix must follow from the
// squares, the piece and the promotion flag.
TEST(MoveJudgementTest, MoveTextsAsARecordWritesThem) {
  const ShogiPosition position = Read("4k4/9/9/4S4/9/9/9/9/4K4 b G 1");
  const ShogiMove silver{static_cast<std::uint8_t>(CellOf(5, 4)), static_cast<std::uint8_t>(CellOf(4, 3)), Silver,
                         false};
  // From 54 to 43 the silver enters the promotion zone, so declining to promote has to be written
  // out as 不成.
  EXPECT_EQ(MoveText(silver), CP932("43銀不成"));
  EXPECT_EQ(MoveText({silver.from, silver.to, Silver, true}), CP932("43銀成"));
  EXPECT_EQ(MoveText({0, static_cast<std::uint8_t>(CellOf(2, 3)), Gold, false}), CP932("23金打"));
  // From 54 to 55 neither square is in the zone. There was no choice to make, so no suffix
  // follows.
  EXPECT_EQ(MoveText({silver.from, static_cast<std::uint8_t>(CellOf(5, 5)), Silver, false}), CP932("55銀"));
  // A king cannot promote, so it gets no 不成 although the move lies within the defender's first
  // ranks.
  EXPECT_EQ(MoveText({static_cast<std::uint8_t>(CellOf(5, 1)), static_cast<std::uint8_t>(CellOf(6, 2)),
                      King | DefenderBit, false}),
            CP932("62玉"));
  EXPECT_EQ(SquareDigits(34), "34");
  // The defender bit does not change the name of a piece; the promoted bit does.
  EXPECT_STREQ(PieceNameOf(Rook | PromotedBit | DefenderBit), CP932("龍"));
  EXPECT_STREQ(PieceWord(Bishop | PromotedBit), "horse");
  (void)position;
}

// The built-in 117-move problem, move by move: each legal, each attacker move
// a check, and the end a mate.
TEST(MoveJudgementTest, TheBuiltInProblemIsASoundMate) {
  // The problem is global state shared with other tests, so it is cleared before loading and again
  // at the end.
  ResetProblem();
  ASSERT_TRUE(LoadBuiltInProblem());
  // The hand is trimmed on a copy, which leaves the loaded problem as it was.
  Position initial = problem.initial;
  TrimDefenderHandToRemainder(initial);
  ShogiPosition position;
  // The attacker is given as Sente and moves first, which is why odd move numbers are the
  // attacker's below.
  ASSERT_EQ(FromProblemPosition(initial, Sente, position).fault, PositionFault::None);
  // Moves are numbered from 1, and the last one is at index moveCount. ASSERT is needed here,
  // because after a refused move there is no sound position to go on from.
  for (std::int32_t i = 1; i <= problem.moveCount; ++i) {
    const MoveJudgement j = JudgeMove(position, problem.moves[i]);
    ASSERT_EQ(j.fault, MoveFault::None) << "move " << i << ": "
                                        << text::Cp932ToUtf8(
                                               DescribeMoveFault(position, problem.moves[i], j.fault).c_str());
    // GivesCheck wants the position before the move, so it is asked ahead of MakeMove.
    if (i % 2 == 1) {
      EXPECT_TRUE(GivesCheck(position, j.move)) << "move " << i;
    }
    MakeMove(position, j.move);
  }
  // After the last move it is the defender's turn, and IsCheckmate looks at the side to move.
  EXPECT_TRUE(IsCheckmate(position));
  ResetProblem();
}

}  // namespace
}  // namespace yaxo::rules
