#include "problem/move_caption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problem/move_list.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/text_file.h"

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
       {{Lance | P, 13, 12, 0, Lance | P, 0}, {Rook | P | D, 99, 98, 0, Rook | P | D, 0}},
       "△９八龍"},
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
  EXPECT_EQ(Words(2), "▲＊-23");               // a fairy piece
  EXPECT_EQ(Words(3), "△同　玉");              // a standard move keeps the notation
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

// Each move of the records that the reader loads, in words. A .ykz record's
// tokens give the modifiers of its traditional form ("52金右(41)"), the
// fairy pieces' and the rebirths' own text; its from-to form has none.
TEST(MoveInWords, YkzRecordsThroughTheReader) {
  const std::string ykz = text::Utf8ToCp932(
      "詰将棋：第1番\n"
      "攻方：33角 41金 61金 43銀\n"
      "受方：21玉 22金\n"
      "攻方持駒：金\n"
      "作意：\n"
      "22角成(33) 同玉(21) 32金打 13玉(22) 52金右(41) 12玉(13)\n"
      "34銀(43) 歩-19 ▲金61-62 △同玉(12) まで\n"
      "／詰将棋終了\n");
  text::ServeFromMemory("caption.ykz", ykz.data(), ykz.size());
  ResetReader();
  LoadNextProblem("caption.ykz");
  const char* const expected[] = {"▲２二角成", "△同　玉",     "▲３二金打", "△１三玉", "▲５二金右",
                                  "△１二玉",   "▲３四銀不成", "△１九歩打", "▲６二金", "△同　玉"};
  ASSERT_EQ(problem.moveCount, 10);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(Words(k), expected[k - 1]) << "move " << k;
  text::ServeFromMemory(nullptr, nullptr, 0);

  // tests/data/fairy.ykz: Ｑ in the kings' slots, then a rebirth.
  const std::string fairy = test::DataPath("fairy.ykz");
  ResetReader();
  LoadNextProblem(fairy.c_str());
  ASSERT_EQ(problem.moveCount, 3);
  EXPECT_EQ(Words(1), "▲２二角成");
  EXPECT_EQ(Words(2), "△玉11x馬22");  // the defender's Ｑ: the record's own token
  EXPECT_EQ(Words(3), "▲２三銀打");
  LoadNextProblem(fairy.c_str());
  ASSERT_EQ(problem.moveCount, 2);
  EXPECT_EQ(Words(1), "▲22角成(33x金)/69金");  // marked with its side, as the caption marks moves
  EXPECT_EQ(Words(2), "△同　玉");
  ResetReader();
  ResetProblem();
  EXPECT_TRUE(moveTokens.empty());
}

// KIF and KI2 moves keep the modifiers the record writes; a move written
// with its origin and none is shown without them.
TEST(MoveInWords, KifAndKi2ModifiersAsTheRecordWritesThem) {
  const std::string board =
      "後手の持駒：なし\n"
      "  ９ ８ ７ ６ ５ ４ ３ ２ １\n"
      "+---------------------------+\n"
      "| ・ ・ ・v銀v玉v銀 ・ ・ ・|一\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|二\n"
      "| ・ ・ ・ 金 ・ 金 ・ ・ ・|三\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|八\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|九\n"
      "+---------------------------+\n"
      "先手の持駒：なし\n";
  const struct {
    RecordFormat format;
    const char* moves;
    const char* words[4];
  } cases[] = {
      {RecordFormat::Ki2, "▲５二金右　△同　銀右　▲同金　△同　銀\n", {"▲５二金右", "△同　銀右", "▲同　金", "△同　銀"}},
      {RecordFormat::Ki2, "▲５三金左寄\n", {"▲５三金左寄"}},
      {RecordFormat::Kif,
       "1 ５二金右(43)\n2 同　銀右(61)\n3 同　金(63)\n4 5二銀(41)\n",
       {"▲５二金右", "△同　銀右", "▲同　金", "△同　銀"}},
      {RecordFormat::Kif, "1 ５二金(43)\n", {"▲５二金"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    const std::vector<RecordText> records = records::ReadRecords(c.format, text::Utf8ToCp932(board + c.moves));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].ok) << records[0].faultReason;
    ASSERT_TRUE(LoadRecordText(records[0], "x"));
    for (int k = 1; k <= problem.moveCount; ++k) EXPECT_EQ(Words(k), c.words[k - 1]) << "move " << k;
  }
  ResetProblem();
}

}  // namespace
