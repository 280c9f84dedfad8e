/*
 * Checks the export of problems as KIF text and as SFEN lines with USI moves, and the reasons
 * given when a problem cannot be exported. Problems come from a worked example, from SFEN strings
 * replayed into problem moves, or from a random generator. They pass through ExportProblem, whose
 * result KifText and SfenLine turn into text. The generated ones close the circle: the exported
 * line is read back and its moves are compared with the problem's own.
 */
#include "records/record_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "generated_problems.h"
#include "rules/move_judgement.h"
#include "rules/sfen.h"
#include "text/convert.h"
#include "text/cp932.h"

namespace yaxo::records {
namespace {

using text::Cp932ToUtf8;

// The reader's worked example: 33角 takes the gold on 22 and promotes, the
// king takes back, a gold is dropped on 23.
test::GeneratedProblem WorkedExample() {
  test::GeneratedProblem g;
  g.initial = PositionTemplate;
  g.initial.board[33] = Bishop;
  g.initial.board[11] = King | DefenderBit;
  g.initial.board[22] = Gold | DefenderBit;
  g.initial.attackerHand[Gold] = 1;
  // Unshown and the whole set, as the built-in problem keeps it: the rest of it is meant.
  std::memcpy(g.initial.defenderHand, FullSet, sizeof FullSet);
  // The move list starts with an unused entry, so that move 1 is at index 1, and closes with the
  // end marker.
  g.moves = {Move{},
             {0x06, 33, 22, 0x25, 0x16, 0},
             {0x28, 11, 22, 0x16, 0x28, 0},
             {0x05, 0, 23, 0, 0x05, 0},
             EndOfSolutionMove};
  g.title = CP932("例題");
  return g;
}

TEST(RecordExportTest, WritesKifWithDiagramHandsAndMoveLines) {
  const test::GeneratedProblem g = WorkedExample();
  ExportedProblem e;
  std::string why;
  ASSERT_TRUE(ExportProblem(g.View(), e, why)) << why;
  // KifText gives CP932 bytes, converted here because the expected text is UTF-8. The king's move
  // to 22 is written 同, since the move before it ended there.
  EXPECT_EQ(Cp932ToUtf8(KifText(e, g.title.c_str())),
            "# ---- yaxo 棋譜ファイル ----\r\n"
            "表題：例題\r\n"
            "手合割：平手\r\n"
            "後手の持駒：残りすべて\r\n"
            "  ９ ８ ７ ６ ５ ４ ３ ２ １\r\n"
            "+---------------------------+\r\n"
            "| ・ ・ ・ ・ ・ ・ ・ ・v玉|一\r\n"
            "| ・ ・ ・ ・ ・ ・ ・v金 ・|二\r\n"
            "| ・ ・ ・ ・ ・ ・ 角 ・ ・|三\r\n"
            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\r\n"
            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\r\n"
            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\r\n"
            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\r\n"
            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|八\r\n"
            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|九\r\n"
            "+---------------------------+\r\n"
            "先手の持駒：金　\r\n"
            "手数----指手---------消費時間--\r\n"
            "   1 ２二角成(33)   ( 0:00/00:00:00)\r\n"
            "   2 同　玉(11)   ( 0:00/00:00:00)\r\n"
            "   3 ２三金打   ( 0:00/00:00:00)\r\n");
  // The defender's hand is what remains of the full set: 4 golds less one on 22 and one in the
  // attacker's hand leave 2g, and 2 bishops less the one on 33 leave b. Square 33 becomes 3c, file
  // first.
  EXPECT_EQ(SfenLine(e), "sfen 8k/7g1/6B2/9/9/9/9/9/9 b G2rb2g4s4n4l18p 1 moves 3c2b+ 1a2b G*2c");
}

test::GeneratedProblem FromSfen(const char* sfen, std::initializer_list<const char*> usiMoves) {
  ShogiPosition p;
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
  EXPECT_EQ(ReadSfen(sfen, p).fault, SfenFault::None) << sfen;
  test::GeneratedProblem g;
  g.initial = ToProblemPosition(p);
  // With this flag the hand is written as counts; without it the worked example gets 残りすべて.
  g.initial.flags = DefenderHandShown;
  g.moves.push_back(Move{});
  for (const char* usi : usiMoves) {
    ShogiMove m;
    EXPECT_TRUE(ReadUsiMove(p, usi, m)) << usi;
    // Converted before MakeMove, while the piece still stands on its origin and a piece to be
    // taken on its target.
    g.moves.push_back(ToProblemMove(p, m));
    MakeMove(p, m);
  }
  g.moves.push_back(EndOfSolutionMove);
  return g;
}

std::string Kif(const test::GeneratedProblem& g) {
  ExportedProblem e;
  std::string why;
  EXPECT_TRUE(ExportProblem(g.View(), e, why)) << why;
  return Cp932ToUtf8(KifText(e, g.title.c_str()));
}

// A shown hand is counted out in numerals; the defender moving first is
// 後手番; not promoting where it could says 不成, a promoted silver moves as
// 成銀; a mate ends the moves with 詰み.
TEST(RecordExportTest, WritesCountsGoteFirstNonPromotionAndMate) {
  // The silver goes from 23 to 22, inside the promotion zone, without a + and so gets 不成. The one
  // on 99 is promoted already and is written 成銀 with no such choice. An empty attacker's hand is
  // written なし.
  const std::string kif = Kif(FromSfen("5k3/9/7SG/9/9/9/9/9/+S8 w 2g12p 1", {"4a3a", "2c2b", "3a4a", "9i8i"}));
  // FromSfen sets no title, and an empty title gets no line.
  EXPECT_EQ(kif.find("表題"), std::string::npos);
  EXPECT_NE(kif.find("後手の持駒：金二　歩十二　\r\n"), std::string::npos) << kif;
  EXPECT_NE(kif.find("先手の持駒：なし\r\n後手番\r\n"), std::string::npos) << kif;
  EXPECT_NE(kif.find("   1 ３一玉(41)   ( 0:00/00:00:00)\r\n   2 ２二銀不成(23)   ( 0:00/00:00:00)\r\n"
                     "   3 ４一玉(31)   ( 0:00/00:00:00)\r\n   4 ８九成銀(99)   ( 0:00/00:00:00)\r\n"),
            std::string::npos)
      << kif;
  // The last move is no mate, so the text stops after it.
  EXPECT_EQ(kif.find("詰み"), std::string::npos);

  // The gold on 52 is guarded by the pawn on 53 and covers the king's other squares. 詰み takes the
  // next number, 2, but the closing line counts just the one move played.
  const std::string mate = Kif(FromSfen("4k4/9/4P4/9/9/9/9/9/9 b G 1", {"G*5b"}));
  EXPECT_NE(mate.find("   1 ５二金打   ( 0:00/00:00:00)\r\n   2 詰み   ( 0:00/00:00:00)\r\nまで1手で詰み\r\n"),
            std::string::npos)
      << mate;
}

TEST(RecordExportTest, SaysWhyAProblemIsNotStandardShogi) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(test::GeneratedProblem&);
    const char* why;
  };
  // The bishop stands on 33, so a move from 44 cannot be played, and the reason names the move by
  // its number from 1. The worked example has no attacker's king and still exports; it is a second
  // defender's king that is refused.
  const Case cases[] = {
      {"a fairy piece", [](test::GeneratedProblem& g) { g.initial.board[99] = Star; }, "fairy pieces"},
      {"a rebirth square", [](test::GeneratedProblem& g) { g.moves[1].rebirth = 69; }, "rebirth"},
      {"a bishop that cannot reach", [](test::GeneratedProblem& g) { g.moves[1].from = 44; }, "move 1: "},
      {"two kings", [](test::GeneratedProblem& g) { g.initial.board[99] = King | DefenderBit; }, "king"},
      {"no moves",
       [](test::GeneratedProblem& g) {
         g.moves = {Move{}, EndOfSolutionMove};
       },
       "no moves"},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so that a failure comes from one change alone.
    test::GeneratedProblem g = WorkedExample();
    c.change(g);
    ExportedProblem e;
    std::string why;
    EXPECT_FALSE(ExportProblem(g.View(), e, why)) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
}

// Random legal problems: the SFEN line reads back to the start, and its USI
// moves replay the problem's moves.
TEST(RecordExportTest, SfenLinesOfGeneratedProblemsReplay) {
  // A fixed seed gives the same sequence of random numbers on each run, so a failure can be
  // repeated.
  std::mt19937 random(1214);
  for (int i = 0; i < 200; ++i) {
    const test::GeneratedProblem g = test::RandomProblem(random);
    ExportedProblem e;
    std::string why;
    ASSERT_TRUE(ExportProblem(g.View(), e, why)) << why;
    const std::string line = SfenLine(e);
    const std::size_t movesAt = line.find(" moves ");
    ASSERT_NE(movesAt, std::string::npos) << line;
    ShogiPosition p;
    // Skips the 5 characters of "sfen " and stops before " moves ", leaving the position alone.
    ASSERT_EQ(ReadSfen(line.substr(5, movesAt - 5).c_str(), p).fault, SfenFault::None) << line;
    std::size_t at = movesAt + 7;
    // Leaves out the unused first entry and the end marker.
    for (std::size_t k = 1; k + 1 < g.moves.size(); ++k) {
      // No space follows the last move: find then gives npos, and min turns it into the end of the
      // line.
      const std::size_t end = std::min(line.find(' ', at), line.size());
      ShogiMove m;
      ASSERT_TRUE(ReadUsiMove(p, line.substr(at, end - at).c_str(), m)) << line;
      // Compared before MakeMove, since the conversion needs the position in which the move is
      // played.
      EXPECT_EQ(ToProblemMove(p, m), g.moves[k]) << line << " move " << k;
      MakeMove(p, m);
      at = end + 1;
    }
  }
}

}  // namespace
}  // namespace yaxo::records
