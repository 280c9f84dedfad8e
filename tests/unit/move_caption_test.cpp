#include "problem/move_caption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problem/move_list.h"
#include "problem/position.h"
#include "text/convert.h"

namespace {

using namespace yaxo;

constexpr PieceCode D = DefenderBit;
constexpr PieceCode P = PromotedBit;

// The moves as the problem on show, with the record's tokens where given.
void Show(const std::vector<Move>& moves, const std::vector<std::string>& tokens = {}) {
  ResetProblem();
  problem.moveCount = static_cast<int>(moves.size());
  problem.moves = AllocateMoveList(problem.moveCount + 2);
  for (std::size_t i = 0; i < moves.size(); ++i) problem.moves[i + 1] = moves[i];
  problem.moves[moves.size() + 1] = EndOfSolutionMove;
  if (!tokens.empty()) {
    moveTokens.assign(1, "");
    for (const std::string& t : tokens) moveTokens.push_back(text::Utf8ToCp932(t));
  }
}

std::string Words(int k) { return text::Cp932ToUtf8(MoveInWords(k)); }

TEST(MoveInWords, WritesEachKindOfMoveAsCollectionsPrintIt) {
  struct Case {
    const char* name;
    std::vector<Move> moves;
    const char* last;  // the last move in words
  } cases[] = {
      {"a drop", {{Gold, 0, 23, 0, Gold, 0}}, "▲２三金打"},
      {"a capture with promotion, retaken on the same square",
       {{Bishop, 33, 22, Gold | D, Bishop | P, 0}, {King | D, 11, 22, Bishop | P, King | D, 0}},
       "△同　玉"},
      {"a silver that could promote and does not", {{Silver, 43, 32, 0, Silver, 0}}, "▲３二銀不成"},
      {"leaving the zone without promoting", {{Rook, 13, 19, 0, Rook, 0}}, "▲１九飛不成"},
      {"outside the zone no 不成 is written", {{Silver, 56, 45, 0, Silver, 0}}, "▲４五銀"},
      {"the defender's zone is the far side", {{Pawn | D, 56, 57, 0, Pawn | D, 0}}, "△５七歩不成"},
      {"a gold never promotes", {{Gold, 22, 12, 0, Gold, 0}}, "▲１二金"},
      {"promoted pieces by their printed names",
       {{Lance | P, 13, 12, 0, Lance | P, 0}, {Rook | P | D, 99, 98, 0, Rook | P | D, 0}}, "△９八龍"},
      {"a promoted lance", {{Lance | P, 13, 12, 0, Lance | P, 0}}, "▲１二成香"},
      {"the attacker's king", {{King, 59, 58, 0, King, 0}}, "▲５八王"},
  };
  for (const Case& c : cases) {
    Show(c.moves);
    EXPECT_EQ(Words(problem.moveCount), c.last) << c.name;
  }
}

// Moves that standard notation cannot write show the record's own token,
// marked with the mover's side when it has no mark of its own.
TEST(MoveInWords, AMoveOutsideTheNotationShowsTheRecordsToken) {
  Show({{Bishop, 33, 22, Gold | D, Bishop | P, 69}, {Star, 0, 23, 0, Star, 0}, {King | D, 12, 23, Star, King | D, 0}},
       {"22角成(33x金)/69金", "＊-23", "△玉12x＊23"});
  EXPECT_EQ(Words(1), "▲22角成(33x金)/69金");  // a rebirth
  EXPECT_EQ(Words(2), "▲＊-23");             // a fairy piece
  EXPECT_EQ(Words(3), "△同　玉");            // a standard move keeps the notation
  Show({{Star, 0, 23, 0, Star, 0}});
  EXPECT_EQ(Words(1), "▲２三＊打");  // no token: as far as the notation goes
  ResetProblem();
}

TEST(CaptionLine, CountsTheMovesAndSaysMateAtTheEnd) {
  Show({{Gold, 0, 23, 0, Gold, 0}, {King | D, 12, 23, Gold, King | D, 0}, {Gold, 0, 13, 0, Gold, 0}});
  EXPECT_EQ(text::Cp932ToUtf8(CaptionLine(0)), "初形／3手");
  EXPECT_EQ(text::Cp932ToUtf8(CaptionLine(2)), "2手目／3手　△同　玉");
  EXPECT_EQ(text::Cp932ToUtf8(CaptionLine(3)), "3手目／3手　▲１三金打　まで3手詰");
  EXPECT_EQ(text::Cp932ToUtf8(LengthInWords()), "3手詰");
  ResetProblem();
}

}  // namespace
