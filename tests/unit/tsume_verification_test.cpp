#include "rules/tsume_verification.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "rules/sfen.h"
#include "text/convert.h"

namespace yaxo::rules {
namespace {

Square UsiSquare(const char* p) { return static_cast<Square>((p[0] - '0') * 10 + (p[1] - 'a' + 1)); }

// A solution from SFEN and USI move texts, taken the way the notation parser
// takes a record: each move only has to fit the position (a piece on the
// origin, one in hand for a drop), so illegal moves can be written too.
struct Solution {
  Position initial;
  std::vector<Move> moves;  // entry 0 unused, as in the Problem
};

Solution Build(const char* sfen, const char* usiMoves) {
  ShogiPosition start;
  EXPECT_EQ(ReadSfen(sfen, start).fault, SfenFault::None) << sfen;
  Solution s{ToProblemPosition(start), {Move{}}};
  std::memcpy(&currentPosition, &s.initial, sizeof(Position));
  std::istringstream words(usiMoves);
  PieceCode side = 0;
  for (std::string w; words >> w; side ^= DefenderBit) {
    Move m{};
    if (w[1] == '*') {
      static const char Letters[] = " PLNSGBR";
      m.piece = static_cast<PieceCode>(std::strchr(Letters, w[0]) - Letters) | side;
      m.to = UsiSquare(&w[2]);
    } else {
      m.from = UsiSquare(&w[0]);
      m.to = UsiSquare(&w[2]);
      m.piece = currentPosition.board[m.from];
      m.captured = currentPosition.board[m.to];
    }
    m.pieceAfter = w.back() == '+' ? static_cast<PieceCode>(m.piece | PromotedBit) : m.piece;
    EXPECT_EQ(ApplyMove(m), MoveOutcome::Applied) << w;
    s.moves.push_back(m);
  }
  return s;
}

std::string Verdict(const Solution& s, const char* rule = "", const char* defenderKing = DefenderKingName) {
  const TsumeVerdict v = VerifyTsume(s.initial, s.moves.data(), static_cast<std::int32_t>(s.moves.size() - 1),
                                     text::Utf8ToCp932(rule).c_str(), AttackerKingName, defenderKing);
  return text::Cp932ToUtf8(DescribeTsumeVerdict(v)) + (v.handTrimmed ? " (trimmed)" : "");
}

struct Case {
  const char* what;
  const char* sfen;
  const char* moves;
  const char* verdict;
};

// The defender: king on 11, lance on 21, pawn on 22, so only a piece from
// the hand can block the lance's check along the first file.
const Case Cases[] = {
    {"a distant check with nothing left to interpose", "7lk/7p1/9/9/9/9/9/9/9 b L 1", "L*1e", "mate confirmed"},
    {"a distant check the defender's pawn interposes", "7lk/7p1/9/9/9/9/9/9/9 b Lp 1", "L*1e",
     "after move 1 the defender can still move 12歩打"},
    {"the interposed pawn taken, nothing is left to interpose", "7lk/7p1/9/9/9/9/9/9/9 b Lp 1", "L*1e P*1c 1e1c",
     "mate confirmed"},
    {"a gold that promotes is no standard piece", "4k4/9/4P4/9/9/9/9/9/9 b G 1", "G*5b+", "not checked: fairy pieces"},
    {"the attacker's own king may not be left in check", "4k4/9/4P4/9/9/9/9/4r4/4K4 b G 1", "G*5b",
     "move 1 (52金打) is not legal: leaves the king in check"},
};

TEST(TsumeVerificationTest, JudgesEachSolution) {
  for (const Case& c : Cases) EXPECT_EQ(Verdict(Build(c.sfen, c.moves)), c.verdict) << c.what;
}

TEST(TsumeVerificationTest, RefusesADefenderInCheckBeforeTheFirstMove) {
  Solution s = Build("4k4/9/4P4/9/9/9/9/9/9 b G 1", "G*5b");
  s.initial.board[52] = Gold;
  s.initial.attackerHand[Gold] = 0;
  EXPECT_EQ(Verdict(s),
            "the starting position is not legal: the defender's king on 51 is in check before the first move");
}

TEST(TsumeVerificationTest, LeavesOtherRulesAndFairyKingsUnchecked) {
  const Solution headGold = Build("4k4/9/4P4/9/9/9/9/9/9 b G 1", "G*5b");
  EXPECT_EQ(Verdict(headGold, "ばか詰"), "not checked: a rule of its own (ばか詰)");
  EXPECT_EQ(Verdict(headGold, "", text::Utf8ToCp932("Ｑ").c_str()), "not checked: fairy pieces");
}

// The built-in problem keeps the whole set as the defender's hand: only the
// pieces that remain can be interposed, and with them it is a mate.
TEST(TsumeVerificationTest, ConfirmsTheBuiltInProblemWithTheRemainingPieces) {
  ResetProblem();
  ASSERT_TRUE(LoadBuiltInProblem());
  EXPECT_EQ(std::memcmp(problem.initial.defenderHand, FullSet, sizeof FullSet), 0);
  const TsumeVerdict v = VerifyTsume(problem.initial, problem.moves, problem.moveCount);
  EXPECT_EQ(v.fault, TsumeFault::None) << text::Cp932ToUtf8(DescribeTsumeVerdict(v));
  EXPECT_TRUE(v.handTrimmed);
  EXPECT_EQ(v.moveNumber, 117);
  ResetProblem();
}

}  // namespace
}  // namespace yaxo::rules
