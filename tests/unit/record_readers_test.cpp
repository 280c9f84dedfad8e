#include "records/record_readers.h"
#include "records/record_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/record_formats.h"
#include "rules/sfen.h"
#include "settings/settings.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/encoding.h"

namespace yaxo::records {
namespace {

using text::Cp932ToUtf8;
using text::Utf8ToCp932;

// The name's extension picks the format. An unknown extension marks the test as failed but does
// not stop it: reading goes on with Ykz, so look at this expectation first when a later one fails
// too.
std::vector<RecordText> ReadFixture(const std::string& name) {
  RecordFormat format = RecordFormat::Ykz;
  EXPECT_TRUE(FormatOfName(name.c_str(), format)) << name;
  return ReadRecords(format, text::TextAsCp932(test::ReadFileBytes(test::DataPath("formats/" + name))));
}

// The literals in this file are UTF-8 while the readers take CP932, so inline text has to be
// converted before it is read.
std::vector<RecordText> ReadUtf8(RecordFormat format, const std::string& utf8) {
  return ReadRecords(format, Utf8ToCp932(utf8));
}

// Joins the three fault fields into one line, so the tables below can check place, token and
// wording with a single string comparison. Changing the text of a reason in the readers therefore
// means changing the tables as well. The token is CP932 and is converted to match the UTF-8
// literals.
std::string Describe(const RecordText& r) {
  return "line " + std::to_string(r.faultLine) + ", token \"" + Cp932ToUtf8(r.faultToken) + "\": " + r.faultReason;
}

// The problem of tests/data/formats/problem.ykz, as the collection reader loads it.
struct LoadedProblem {
  Position initial;
  std::vector<Move> moves;
  std::string title;
};

LoadedProblem LoadYkzProblem() {
  ResetReader();
  ResetProblem();
  LoadNextProblem(test::DataPath("formats/problem.ykz").c_str());
  LoadedProblem p{};
  EXPECT_EQ(problem.moveCount, 7);
  std::memcpy(&p.initial, &problem.initial, sizeof(Position));
  p.moves.assign(problem.moves + 1, problem.moves + 1 + problem.moveCount);
  p.title = problem.title;
  ResetReader();
  ResetProblem();
  return p;
}

class RecordReadersTest : public ::testing::Test {
 protected:
  // The problem, the reader state and the king names are globals that outlive a test, so they are
  // put back here, also after an ASSERT has left the test early.
  void TearDown() override {
    ResetReader();
    ResetProblem();
    std::strcpy(AttackerKingName, CP932("王"));
    std::strcpy(DefenderKingName, CP932("玉"));
  }
};

// One problem written by hand in every format gives the Moves, the position
// and the hands of the .ykz record, whichever side moves first. Its KIF and
// KI2 list the defender's hand piece by piece, exactly the rest of the set.
TEST_F(RecordReadersTest, EveryFormatGivesWhatTheYkzRecordGives) {
  const LoadedProblem ykz = LoadYkzProblem();
  struct Case {
    const char* file;
    std::size_t record;
    bool restHand;  // the defender's hand was given as the rest: not shown
    bool turned;
  };
  const Case cases[] = {
      {"problem.kif", 0, true, false},       {"problem.kifu", 0, true, false},   {"problem_bom.kifu", 0, true, false},
      {"problem_crlf.kif", 0, true, false},  {"problem.ki2", 0, true, false},    {"problem.csa", 0, true, false},
      {"problems.sfen", 0, false, false},    {"problems.sfen", 2, false, false}, {"problems.sfen", 1, false, true},
      {"gote_first.kif", 0, true, true},
      // What other writers put in KIF: each construct alone, then all at once.
      {"tsume_handicap.kif", 0, true, false},
      {"marked_moves.kif", 0, true, false},
      {"promotion_after_origin.kif", 0, true, false},
      {"wide_cells.kif", 0, true, false},
      {"old_style.kif", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " record " + std::to_string(c.record));
    const std::vector<RecordText> records = ReadFixture(c.file);
    ASSERT_GT(records.size(), c.record);
    const RecordText& r = records[c.record];
    ASSERT_TRUE(r.ok) << Describe(r);
    EXPECT_EQ(r.turned, c.turned);
    EXPECT_EQ(r.initial.flags, c.restHand ? 0 : DefenderHandShown);
    Position expected = ykz.initial;
    expected.flags = r.initial.flags;
    EXPECT_EQ(std::memcmp(&r.initial, &expected, sizeof(Position)), 0);
    EXPECT_EQ(r.moves, ykz.moves);
  }
}

// The title is found under a different keyword in each format. The SFEN record has none and must
// give an empty string, not a made-up name; a substitute is chosen later, in LoadRecordText.
TEST_F(RecordReadersTest, TitlesComeFromTheRecord) {
  const struct {
    const char* file;
    const char* title;
  } cases[] = {
      {"problem.kif", "読み比べ"},  // 表題
      {"problem.ki2", "読み比べ"},  // 作品名
      {"problem.csa", "読み比べ"},  // $EVENT
      {"gote_first.kif", "後手から"}, {"problems.sfen", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(ReadFixture(c.file)[0].title), c.title) << c.file;
}

// 作者 in a KIF or KI2 header, with either colon; after the moves it
// belongs to the record before and names nothing.
TEST_F(RecordReadersTest, AuthorsComeFromTheHeader) {
  EXPECT_EQ(Cp932ToUtf8(ReadFixture("problem.kif")[0].author), "作者名");
  EXPECT_EQ(Cp932ToUtf8(ReadFixture("problem.ki2")[0].author), "");
  const std::string board =
      "後手の持駒：なし\n  ９ ８ ７ ６ ５ ４ ３ ２ １\n+---------------------------+\n"
      "| ・ ・ ・ ・v玉 ・ ・ ・ ・|一\n" +
      std::string("| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n") + "| ・ ・ ・ ・ 歩 ・ ・ ・ ・|\n" +
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n"
      "+---------------------------+\n先手の持駒：金\n";
  const struct {
    RecordFormat format;
    const char* text;
    const char* author;
  } cases[] = {
      {RecordFormat::Kif, "作者：　伊藤看寿　\n", "伊藤看寿"},
      {RecordFormat::Kif, "作者:Someone\n", "Someone"},
      {RecordFormat::Ki2, "作品名：題\n作者：宗看\n", "宗看"},
      {RecordFormat::Kif, "作意者：誰か\n", ""},
  };
  for (const auto& c : cases) {
    const bool ki2 = c.format == RecordFormat::Ki2;
    const std::vector<RecordText> records = ReadUtf8(c.format, c.text + board + (ki2 ? "▲５二金\n" : "1 ５二金打\n"));
    ASSERT_EQ(records.size(), 1u) << c.text;
    ASSERT_TRUE(records[0].ok) << Describe(records[0]);
    EXPECT_EQ(Cp932ToUtf8(records[0].author), c.author) << c.text;
  }
  const std::vector<RecordText> two = ReadUtf8(RecordFormat::Kif, board + "1 ５二金打\n作者：後から\n");
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].author, "");
}

TEST_F(RecordReadersTest, LoadRecordTextFillsTheProblem) {
  const LoadedProblem ykz = LoadYkzProblem();
  RecordText r = ReadFixture("problem.kif")[0];
  ASSERT_TRUE(LoadRecordText(r, "problem.kif"));
  EXPECT_EQ(problem.moveCount, 7);
  EXPECT_EQ(problem.moves[0], Move{});
  EXPECT_EQ(problem.moves[8], EndOfSolutionMove);
  EXPECT_EQ(std::vector<Move>(problem.moves + 1, problem.moves + 8), ykz.moves);
  EXPECT_STREQ(problem.title, ykz.title.c_str());
  EXPECT_STREQ(AttackerKingName, CP932("王"));
  EXPECT_STREQ(DefenderKingName, CP932("玉"));

  // Without a title the file's name stands in; a long one is cut between characters.
  r.title.clear();
  ASSERT_TRUE(LoadRecordText(r, "problem.kif"));
  EXPECT_STREQ(problem.title, "problem.kif");
  r.title = std::string(255, 'x') + CP932("歩");
  ASSERT_TRUE(LoadRecordText(r, ""));
  EXPECT_EQ(std::strlen(problem.title), 255u);
  EXPECT_EQ(Cp932ToUtf8(problem.author), "作者名");
  r.author = std::string(127, 'x') + CP932("歩");
  ASSERT_TRUE(LoadRecordText(r, ""));
  EXPECT_EQ(std::strlen(problem.author), 127u);

  RecordText failed;
  EXPECT_FALSE(LoadRecordText(failed, "x"));
  EXPECT_EQ(problem.moveCount, 0);
}

TEST_F(RecordReadersTest, GamesVariationsAndSeveralRecords) {
  // KIF: the main line up to its terminator; the variation is not read.
  const std::vector<RecordText> game = ReadFixture("game.kif");
  ASSERT_EQ(game.size(), 1u);
  ASSERT_TRUE(game[0].ok) << Describe(game[0]);
  ASSERT_EQ(game[0].moves.size(), 4u);
  EXPECT_EQ(game[0].moves[2], (Move{Bishop, 88, 22, Bishop | DefenderBit, Bishop | PromotedBit, 0}));
  EXPECT_EQ(game[0].moves[3], (Move{Silver | DefenderBit, 31, 22, Bishop | PromotedBit, Silver | DefenderBit, 0}));

  // CSA: two games; the handicap game that gote begins is turned round.
  const std::vector<RecordText> games = ReadFixture("games.csa");
  ASSERT_EQ(games.size(), 2u);
  ASSERT_TRUE(games[0].ok) << Describe(games[0]);
  ASSERT_TRUE(games[1].ok) << Describe(games[1]);
  EXPECT_EQ(games[0].moves.size(), 3u);
  EXPECT_EQ(games[1].line, 11);
  EXPECT_TRUE(games[1].turned);
  EXPECT_EQ(Cp932ToUtf8(games[1].title), "二枚落ち");
  // -5142OU turned: gote's king from 51 to 42 is the attacker's from 59 to 68.
  EXPECT_EQ(games[1].moves[0], (Move{King, 59, 68, 0, King, 0}));
  // The handicap took gote's rook and bishop: turned, sente's 28 and 88 are empty.
  EXPECT_EQ(games[1].initial.board[28], 0);
  EXPECT_EQ(games[1].initial.board[88], 0);

  // A KIF file of two problems, the second opened by its header after the first's moves.
  const std::string two =
      "後手の持駒：なし\n  ９ ８ ７ ６ ５ ４ ３ ２ １\n+---------------------------+\n"
      "| ・ ・ ・ ・v玉 ・ ・ ・ ・|一\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|二\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|三\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n"
      "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|八\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|九\n"
      "+---------------------------+\n先手の持駒：金\n   1 ５二金打\nまで1手で詰み\n";
  const std::vector<RecordText> both = ReadUtf8(RecordFormat::Kif, "表題：一\n" + two + "表題：二\n" + two);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[0].ok && both[1].ok);
  EXPECT_EQ(both[1].line, 18);
  EXPECT_EQ(Cp932ToUtf8(both[1].title), "二");
  EXPECT_EQ(both[1].moves[0], (Move{Gold, 0, 52, 0, Gold, 0}));
  // A record that fails does not take in the next one; a header after the
  // moves that opens no record (作者) belongs to the record before it.
  std::string bad = two;
  bad.replace(bad.find("５二金打"), std::strlen("５二金打"), "５二金(61)");
  const std::vector<RecordText> afterFailure =
      ReadUtf8(RecordFormat::Kif, "表題：一\n" + bad + "作者：誰か\n表題：二\n" + two);
  ASSERT_EQ(afterFailure.size(), 2u);
  EXPECT_FALSE(afterFailure[0].ok);
  EXPECT_TRUE(afterFailure[1].ok);
  EXPECT_EQ(afterFailure[1].line, 19);
}

// Each kind of bad input fails its record with the line, the token and the reason.
TEST_F(RecordReadersTest, FailuresSayWhereAndWhy) {
  // The descriptions are compared whole. In the bad side to move the character is counted from 1:
  // the board field takes 22 characters, the space is the 23rd and x the 24th. The two bad.sfen
  // rows show that a failed record does not keep the next line from being read as a record of its
  // own.
  const struct {
    const char* file;
    std::size_t record;
    const char* description;
  } cases[] = {
      {"illegal_move.kif", 0, "line 17, token \"３三角成(88)\": no piece of the side to move on 88"},
      {"short_board.kif", 0, "line 6, token \"１三香(19)\": a board diagram of 2 ranks"},
      {"ambiguous.ki2", 0, "line 15, token \"▲５二金\": ambiguous: 2 pieces can make it"},
      {"impossible.ki2", 0, "line 15, token \"▲５五金\": no such move: no piece can make it"},
      {"wrong_side.csa", 0, "line 4, token \"-3334FU\": a move of the side not to move"},
      {"bad.sfen", 0, "line 1, token \"8l/8k/9/6S2/9/9/9/9/B8 x GN 1\": bad side to move (b or w) at character 24"},
      {"bad.sfen", 1, "line 2, token \"1b1a\": not a legal move"},
  };
  for (const auto& c : cases) {
    const std::vector<RecordText> records = ReadFixture(c.file);
    ASSERT_GT(records.size(), c.record) << c.file;
    EXPECT_FALSE(records[c.record].ok) << c.file;
    EXPECT_EQ(Describe(records[c.record]), c.description) << c.file;
  }
}

TEST_F(RecordReadersTest, InlineFailures) {
  const struct {
    RecordFormat format;
    const char* text;
    const char* description;
  } cases[] = {
      {RecordFormat::Kif, "手合割：平手\n   1 同　歩(77)\n",
       "line 2, token \"同　歩(77)\": \"same\" in the first move, which follows no move"},
      {RecordFormat::Kif, "手合割：平手\n   1 ７六歩\n   2 ３四歩(33)\n   3 ７五歩(77)\n",
       "line 4, token \"７五歩(77)\": no piece of the side to move on 77"},
      {RecordFormat::Kif, "手合割：平手\n   1 ７六金(77)\n",
       "line 2, token \"７六金(77)\": the piece on 77 is another one"},
      {RecordFormat::Kif, "手合割：平手\n   1 ７七歩打\n", "line 2, token \"７七歩打\": no such piece in hand"},
      {RecordFormat::Kif, "手合割：平手\n   1 ７六歩(77)\n   2 これは指手ではない\n",
       "line 3, token \"これは指手ではない\": no KIF move (a square, a piece, and its origin or a drop)"},
      {RecordFormat::Kif, "手合割：平手\n   1 ７六歩(77)\nこれは何\n", "line 3, token \"これは何\": no move line"},
      {RecordFormat::Kif, "手合割：角角落ち\n", "line 1, token \"角角落ち\": a handicap that is not known"},
      // Without a board diagram to decide, an unknown handicap fails at its line.
      {RecordFormat::Kif, "手合割：詰将棋\n先手の持駒：金\n   1 ５二金打\n",
       "line 1, token \"詰将棋\": a handicap that is not known"},
      {RecordFormat::Kif, "手合割：平手\n   1 △７六歩(77)\n",
       "line 2, token \"△７六歩(77)\": a move marked for the side not to move"},
      {RecordFormat::Kif, "手合割：平手\n   1 ▲７六歩(77)\n   2 ▲３四歩(33)\n",
       "line 3, token \"▲３四歩(33)\": a move marked for the side not to move"},
      // 成 or 不成 once, before the origin or after it.
      {RecordFormat::Kif, "手合割：平手\n   1 ７六歩不成(77)成\n",
       "line 2, token \"７六歩不成(77)成\": no KIF move (a square, a piece, and its origin or a drop)"},
      {RecordFormat::Kif, "先手の持駒：玉\n", "line 1, token \"玉\": no list of pieces in hand"},
      {RecordFormat::Kif, "手合割：平手\n", "line 1, token \"\": no moves"},
      {RecordFormat::Ki2, "手合割：平手\n▲７六歩　▲３四歩\n",
       "line 2, token \"▲３四歩\": a move marked for the side not to move"},
      {RecordFormat::Ki2, "手合割：平手\n▲７六歩　△３四\n",
       "line 2, token \"△３四\": no KI2 move (a mark, a square, a piece and its modifiers)"},
      // A fault of the record found at a move line quotes that line's first move.
      {RecordFormat::Ki2, "| ・ ・ ・ ・v玉 ・ ・ ・ ・|一\n▲５二金打　△同　玉\n",
       "line 2, token \"▲５二金打\": a board diagram of 1 ranks"},
      {RecordFormat::Csa, "V2.2\n+\n+7776FU\n",
       "line 2, token \"+\": no starting position (PI or P1-P9) before the moves"},
      {RecordFormat::Csa, "PI\n+\n+7776KI\n", "line 3, token \"+7776KI\": the piece on 77 is another one"},
      {RecordFormat::Csa, "PI\n+\n+7776F\n", "line 3, token \"+7776F\": no CSA move (such as +7776FU)"},
      {RecordFormat::Csa, "P1-OU * \n", "line 1, token \"\": no side to move and no moves"},
      {RecordFormat::Csa, "P1-OU\nP+00OU\n", "line 2, token \"00OU\": a piece that cannot be in hand"},
      {RecordFormat::Csa, "P1+FU\n+\n", "line 2, token \"+\": no shogi position: a piece that can never move (on 91)"},
      {RecordFormat::Csa, "PI\nQQ\n", "line 2, token \"QQ\": no CSA statement"},
      {RecordFormat::Sfen, "sfen 4k4/9/9/9/9/9/9/9/9 b G 1 moves G*5z\n", "line 1, token \"G*5z\": no USI move"},
      {RecordFormat::Sfen, "startpos\n", "line 1, token \"\": no moves"},
      {RecordFormat::Sfen, "", "line 0, token \"\": no record in the file"},
  };
  for (const auto& c : cases) {
    const std::vector<RecordText> records = ReadUtf8(c.format, c.text);
    ASSERT_FALSE(records.empty()) << c.text;
    EXPECT_FALSE(records[0].ok) << c.text;
    EXPECT_EQ(Describe(records[0]), c.description) << c.text;
  }
}

// A record without moves fails, but keeps its position for yaxo-check --solve,
// turned round as a record with moves would be when gote moves first; a
// record that fails for another reason keeps none.
TEST_F(RecordReadersTest, ARecordWithoutMovesKeepsItsPosition) {
  const struct {
    RecordFormat format;
    const char* text;
    bool positionOnly;
    Square defenderKing;  // where the defender's king stands, attacker at the bottom
    Square attackerPawn;
    std::uint8_t attackerGolds;
  } cases[] = {
      {RecordFormat::Sfen, "sfen 8k/9/8P/9/9/9/9/9/9 b G 1\n", true, 11, 13, 1},
      {RecordFormat::Sfen, "sfen 9/9/9/9/9/9/p8/9/K8 w g 1\n", true, 11, 13, 1},
      {RecordFormat::Kif, "手合割：平手\n", true, 51, 17, 0},
      {RecordFormat::Csa, "PI\n+\n", true, 51, 17, 0},
      {RecordFormat::Sfen, "sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1z\n", false, 0, 0, 0},
      {RecordFormat::Csa, "P1-OU * \n", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::vector<RecordText> records = ReadUtf8(c.format, c.text);
    ASSERT_EQ(records.size(), 1u) << c.text;
    const RecordText& r = records[0];
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.positionOnly, c.positionOnly) << c.text;
    if (!c.positionOnly) continue;
    EXPECT_EQ(r.faultReason, "no moves") << c.text;
    EXPECT_EQ(r.initial.board[c.defenderKing], King | DefenderBit) << c.text;
    EXPECT_EQ(r.initial.board[c.attackerPawn], Pawn) << c.text;
    EXPECT_EQ(r.initial.attackerHand[Gold], c.attackerGolds) << c.text;
  }
}

// A KIF board diagram of an SFEN position, for the KI2 tables.
std::string Diagram(const char* sfen) {
  // Goes the way opposite to the reader: the SFEN is parsed into a ShogiPosition and written out
  // as diagram lines. This lets the table below state its positions briefly while the KI2 reader
  // still gets a full header.
  ShogiPosition p;
  EXPECT_EQ(ReadSfen(sfen, p).fault, SfenFault::None) << sfen;
  std::string s;
  for (Side side : {Gote, Sente}) {
    s += side == Gote ? CP932("後手の持駒：") : CP932("先手の持駒：");
    // Type 0 is no piece, so the hand starts at 1. The count is written as a digit even for a
    // single piece, such as 金1.
    for (int t = 1; t < HandTypes; ++t)
      if (p.hand[side][t] != 0)
        s += std::string(PieceName(static_cast<PieceCode>(t))) + std::to_string(p.hand[side][t]) + " ";
    s += "\n";
    // The order is gote's hand, the board, sente's hand. Leaving the loop here keeps the board
    // from being written a second time.
    if (side == Sente) break;
    for (int rank = 1; rank <= 9; ++rank) {
      s += "|";
      // A diagram row runs from file 9 on the left to file 1 on the right. A cell is one byte for
      // the owner, v for gote or a space, and then the two-byte piece or dot.
      for (int file = 9; file >= 1; --file) {
        const PieceCode c = p.cell[CellOf(file, rank)];
        if (c == Empty) {
          s += std::string(" ") + CP932("・");
        } else {
          s += (c & DefenderBit) != 0 ? "v" : " ";
          s += PieceName(static_cast<PieceCode>(c & ~DefenderBit));
        }
      }
      s += "|\n";
    }
  }
  // Sente to move needs no line, so one is written for gote alone; without it the △ moves would be
  // marked for the wrong side.
  if (p.toMove == Gote) s += std::string(CP932("後手番")) + "\n";
  return s;
}

// KI2 moves are found by piece, destination, promotion and the modifiers,
// from the mover's own side of the board.
TEST_F(RecordReadersTest, Ki2ModifiersPickTheMove) {
  // A drop already uses 0 as its origin, so a move that must be refused needs a value that is no
  // square.
  constexpr int Fails = -1;
  // In the first position the golds stand on 63 and 43. Both reach 52, so 右 picks 43 and 左 picks
  // 63, the bare move is ambiguous, and 直 fails because neither gold stands straight behind the
  // square. For the silvers on 61 and 43, 上 and 行 mean the one moving forward and 引 the one moving
  // back. A name such as 全 or 龍 stands for a piece promoted before the move, so it does not match
  // an unpromoted silver or rook.
  const struct {
    const char* sfen;
    const char* move;
    int from;  // in the record's own orientation; 0 a drop
    bool promote;
  } cases[] = {
      {"4k4/9/3G1G3/9/9/9/9/9/9 b - 1", "▲５二金右", 43, false},
      {"4k4/9/3G1G3/9/9/9/9/9/9 b - 1", "▲５二金左", 63, false},
      {"4k4/9/3G1G3/9/9/9/9/9/9 b - 1", "▲５二金", Fails, false},
      {"4k4/9/3G1G3/9/9/9/9/9/9 b - 1", "▲５二金直", Fails, false},
      {"4k4/9/3G1G3/9/9/9/9/9/9 b - 1", "▲５三金右寄", 43, false},
      {"4k4/9/3G1G3/9/9/9/9/9/9 b - 1", "▲５三金寄", Fails, false},
      {"4k4/9/3GG4/9/9/9/9/9/9 b - 1", "▲５二金直", 53, false},
      {"4k4/9/3GG4/9/9/9/9/9/9 b - 1", "▲５二金左", 63, false},
      {"3S4k/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀上", 43, false},
      {"3S4k/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀行", 43, false},
      {"3S4k/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀引", 61, false},
      {"3S4k/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀引成", 61, true},
      {"3S4k/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀", Fails, false},
      // Gote's right is the side of the higher files.
      {"9/9/9/9/9/9/3g1g3/9/4K4 w - 1", "△５八金右", 67, false},
      {"9/9/9/9/9/9/3g1g3/9/4K4 w - 1", "△５八金左", 47, false},
      {"9/9/9/9/9/9/3g1g3/9/4K4 w - 1", "▽５八金左", 47, false},
      // Without 打 a piece on the board moves; with it, one from the hand.
      {"4k4/9/5G3/9/9/9/9/9/9 b G 1", "▲５二金", 43, false},
      {"4k4/9/5G3/9/9/9/9/9/9 b G 1", "▲５二金打", 0, false},
      {"4k4/9/9/9/9/9/9/9/9 b G 1", "▲５二金", 0, false},
      // Promotion as written; none written is no promotion, so a forced one fails.
      {"k8/9/9/9/9/9/9/9/9 b - 1", "▲５二銀", Fails, false},
      {"k8/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀", 43, false},
      {"k8/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀成", 43, true},
      {"k8/9/5S3/9/9/9/9/9/9 b - 1", "▲５二銀不成", 43, false},
      {"k8/9/5S3/9/9/9/9/9/9 b - 1", "▲５二全", Fails, false},
      {"k8/4P4/9/9/9/9/9/9/9 b - 1", "▲５一歩", Fails, false},
      {"k8/4P4/9/9/9/9/9/9/9 b - 1", "▲５一歩成", 52, true},
      {"k8/9/5+S3/9/9/9/9/9/9 b - 1", "▲５二成銀", 43, false},
      {"k8/9/5+S3/9/9/9/9/9/9 b - 1", "▲５二全", 43, false},
      {"4k4/9/9/9/9/9/9/9/R7R b - 1", "▲５九龍", Fails, false},
      {"4k4/9/9/9/9/9/9/9/R7R b - 1", "▲５九飛右", 19, false},
      {"4k4/9/9/9/9/9/9/9/+R7+R b - 1", "▲５九竜左", 99, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sfen) + " " + c.move);
    const std::vector<RecordText> records =
        ReadRecords(RecordFormat::Ki2, Diagram(c.sfen) + Utf8ToCp932(c.move) + "\n");
    ASSERT_EQ(records.size(), 1u);
    const RecordText& r = records[0];
    // A refused record promises no moves, so the checks that read moves[0] are skipped.
    if (c.from == Fails) {
      EXPECT_FALSE(r.ok);
      continue;
    }
    ASSERT_TRUE(r.ok) << Describe(r);
    // The table gives squares as written, but a record begun by gote comes back turned. For 67
    // this gives (10-6)*10 + 10-7 = 43. A drop is left out, as its 0 would turn into 110, which is
    // no square.
    const Square from =
        r.turned && c.from != 0 ? static_cast<Square>((10 - c.from / 10) * 10 + 10 - c.from % 10) : c.from;
    EXPECT_EQ(r.moves[0].from, from);
    // True when this very move promotes: the bit is set after it and was not before. A 成銀 moving
    // from 43 has the bit both times and counts as no promotion.
    EXPECT_EQ((r.moves[0].pieceAfter & PromotedBit) != 0 && (r.moves[0].piece & PromotedBit) == 0, c.promote);
  }
}

// Long move lists read move by move to the end, whatever blanks stand between
// the moves of a line: two rooks shuffle, 2h-2g-2h for sente, 8b-8c-8b for gote.
TEST_F(RecordReadersTest, LongMoveListsReadToTheEnd) {
  constexpr int Count = 4000;
  const char* const ki2[] = {"▲２七飛", "△８三飛", "▲２八飛", "△８二飛"};
  const char* const ki2Blanks[] = {"　", " ", "", "\t", "　 "};
  const char* const kif[] = {"２七飛(28)", "８三飛(82)", "２八飛(27)", "８二飛(83)"};
  const char* const usi[] = {"2h2g", "8b8c", "2g2h", "8c8b"};
  const char* const usiBlanks[] = {" ", "\t ", "  "};
  const char* const csa[] = {"+2827HI", "-8283HI", "+2728HI", "-8382HI"};
  const char Sfen[] = "k8/1r7/9/9/9/9/9/7R1/8K b - 1";
  std::string ki2Text, kifText;
  std::string sfenText = std::string("sfen ") + Sfen + " moves";
  std::string csaText = "P1-OU\nP2 * -HI\nP8 *  *  *  *  *  *  * +HI\nP9 *  *  *  *  *  *  *  * +OU\n+\n";
  for (int i = 0; i < Count; ++i) {
    ki2Text += Utf8ToCp932(std::string(ki2[i % 4]) + ki2Blanks[i % 5]);
    kifText += std::to_string(i + 1) + " " + Utf8ToCp932(kif[i % 4]) + "\n";
    sfenText += std::string(usiBlanks[i % 3]) + usi[i % 4];
    csaText += std::string(i == 0 ? "" : ",") + csa[i % 4];
  }
  const Move cycle[] = {{Rook, 28, 27, 0, Rook, 0},
                        {Rook | DefenderBit, 82, 83, 0, Rook | DefenderBit, 0},
                        {Rook, 27, 28, 0, Rook, 0},
                        {Rook | DefenderBit, 83, 82, 0, Rook | DefenderBit, 0}};
  const struct {
    RecordFormat format;
    std::string text;
  } cases[] = {
      {RecordFormat::Ki2, Diagram(Sfen) + ki2Text + "\n"},
      {RecordFormat::Kif, Diagram(Sfen) + kifText},
      {RecordFormat::Sfen, sfenText + "\n"},
      {RecordFormat::Csa, csaText + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    const std::vector<RecordText> records = ReadRecords(c.format, c.text);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].ok) << Describe(records[0]);
    ASSERT_EQ(records[0].moves.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) ASSERT_EQ(records[0].moves[i], cycle[i % 4]) << "move " << i + 1;
  }
}

// A CSA hand is counted a placement at a time: past what a set holds the
// record fails, where a byte would have wrapped 257 pawns round to one.
TEST_F(RecordReadersTest, CsaHandCountsStopAtTheSet) {
  const struct {
    const char* piece;
    PieceCode type;
    int count;
    bool ok;
  } cases[] = {
      {"FU", Pawn, 18, true}, {"FU", Pawn, 19, false}, {"FU", Pawn, 257, false},
      {"HI", Rook, 2, true},  {"HI", Rook, 3, false},  {"KI", Gold, 5, false},
  };
  for (const auto& c : cases) {
    std::string text = "P1 *  *  *  * -OU\nP+";
    for (int i = 0; i < c.count; ++i) text += std::string("00") + c.piece;
    text += std::string("\n+\n+0055") + c.piece + "\n";
    const std::vector<RecordText> records = ReadRecords(RecordFormat::Csa, text);
    ASSERT_EQ(records.size(), 1u);
    SCOPED_TRACE(std::to_string(c.count) + " " + c.piece);
    if (c.ok) {
      ASSERT_TRUE(records[0].ok) << Describe(records[0]);
      EXPECT_EQ(records[0].initial.attackerHand[c.type], c.count);
    } else {
      EXPECT_EQ(Describe(records[0]),
                std::string("line 2, token \"00") + c.piece + "\": more of a piece in hand than a set holds");
    }
  }
}

// Covers kanji and digit counts, full-width and plain spaces, a trailing space and 下手 as the name
// of the side. The refused lines hold, among others, pawns adding up to 19 where a set has 18, a
// promoted piece, and a stray letter after a piece.
TEST_F(RecordReadersTest, HandLines) {
  const struct {
    const char* line;
    bool ok;
    // Indexed by piece type: pawn, lance, knight, silver, gold, bishop, rook from 1 to 7. Values
    // left out are 0, so a row may stop after its last piece.
    std::uint8_t counts[8];  // the attacker's hand by type
  } cases[] = {
      {"先手の持駒：金", true, {0, 0, 0, 0, 0, 1}},
      {"先手の持駒：飛　角　金四　銀二　桂三　香　歩十八", true, {0, 18, 1, 3, 2, 4, 1, 1}},
      {"先手の持駒：金 歩十一　", true, {0, 11, 0, 0, 0, 1}},
      {"下手の持駒：金2 銀", true, {0, 0, 0, 0, 1, 2}},
      {"先手の持駒：なし", false, {}},  // then the drop fails
      {"先手の持駒：金 歩十 歩九", false, {}},
      {"先手の持駒：金 と", false, {}},
      {"先手の持駒：金x", false, {}},
  };
  // The rows come without frame lines, file numbers or rank labels, so this also shows that the
  // reader needs none of them.
  std::string board = "後手の持駒：なし\n| ・ ・ ・ ・v玉 ・ ・ ・ ・|\n";
  for (int rank = 2; rank <= 9; ++rank) board += "| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n";
  for (const auto& c : cases) {
    const std::vector<RecordText> records = ReadUtf8(RecordFormat::Kif, board + c.line + "\n   1 ５二金打\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ok, c.ok) << c.line << ": " << Describe(records[0]);
    if (!c.ok || !records[0].ok) continue;
    // This is the hand before the first move, so the gold dropped on 52 is still counted.
    EXPECT_EQ(std::memcmp(records[0].initial.attackerHand, c.counts, sizeof c.counts), 0) << c.line;
  }
}

// The three texts describe one position, with the defender's king on 51, a pawn on 53 and a gold
// in the attacker's hand, and must give the same rest.
TEST_F(RecordReadersTest, TheRestOfTheSetGoesToTheDefender) {
  // 残りすべて, 00AL and a diagram without the defender's hand all give the rest, not shown.
  const std::string board = "|" + std::string(" ・ ・ ・ ・v玉 ・ ・ ・ ・|一\n") +
                            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|二\n" + "| ・ ・ ・ ・ 歩 ・ ・ ・ ・|三\n" +
                            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\n" + "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n" +
                            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n" + "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\n" +
                            "| ・ ・ ・ ・ ・ ・ ・ ・ ・|八\n" + "| ・ ・ ・ ・ ・ ・ ・ ・ ・|九\n";
  const std::vector<RecordText> records[] = {
      ReadUtf8(RecordFormat::Kif, "後手の持駒：残りすべて\n" + board + "先手の持駒：金\n   1 ５二金打\n"),
      ReadUtf8(RecordFormat::Kif, board + "先手の持駒：金\n   1 ５二金打\n"),
      ReadUtf8(RecordFormat::Csa, "P1 *  *  *  * -OU\nP3 *  *  *  * +FU\nP+00KI\nP-00AL\n+\n+0052KI\n"),
  };
  for (const std::vector<RecordText>& r : records) {
    ASSERT_TRUE(r[0].ok) << Describe(r[0]);
    EXPECT_EQ(r[0].initial.flags, 0);
    // A set has 18 pawns, 4 each of lance, knight, silver and gold, and 2 each of bishop and rook.
    // Taking off the pawn on 53 and the attacker's gold leaves 17 pawns and 3 golds.
    const std::uint8_t rest[8] = {0, 17, 4, 4, 4, 3, 2, 2};
    EXPECT_EQ(std::memcmp(r[0].initial.defenderHand, rest, sizeof rest), 0);
  }
}

// A defender's hand listed piece by piece is the rest, not shown, when it is
// exactly the rest; a hand of fewer pieces, or none, is shown as written.
TEST_F(RecordReadersTest, ADefenderHandListedAsTheRestIsTheRest) {
  const struct {
    const char* sfen;  // the hands as Diagram lists them
    const char* move;
    bool shown;
  } cases[] = {
      {"4k4/9/4P4/9/9/9/9/9/9 b G2r2b3g4s4n4l17p 1", "▲５二金", false},
      {"4k4/9/4P4/9/9/9/9/9/9 b G2r2b3g4s4n4l16p 1", "▲５二金", true},
      {"4k4/9/4P4/9/9/9/9/9/9 b G 1", "▲５二金", true},
      // None: a hand that holds nothing is shown, even where the rest is nothing.
      {"4k4/9/4P4/9/9/9/9/9/9 b 2R2B4G4S4N4L17P 1", "▲５二金", true},
      // Gote moves first: the defender is sente.
      {"9/9/9/9/9/9/4p4/9/4K4 w g2R2B3G4S4N4L17P 1", "△５八金", false},
      {"9/9/9/9/9/9/4p4/9/4K4 w g2R2B3G4S4N4L16P 1", "△５八金", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sfen);
    const std::vector<RecordText> records =
        ReadRecords(RecordFormat::Kif, Diagram(c.sfen) + Utf8ToCp932(c.move) + "\n");
    ASSERT_TRUE(records[0].ok) << Describe(records[0]);
    EXPECT_EQ(records[0].initial.flags, c.shown ? DefenderHandShown : 0);
  }
}

// Diagram rows of two-character squares, or of three as some writers pad
// them, with or without the rank; 杏, 圭 and 全 for the promoted pieces.
TEST_F(RecordReadersTest, BoardDiagramRows) {
  const PieceCode promoted = PromotedBit;
  const struct {
    const char* row;  // rank 3
    bool ok;
  } cases[] = {
      {"| 杏 圭 全 ・ ・ ・ ・ ・v歩|三", true},
      {"|  杏  圭  全  ・  ・  ・  ・  ・ v歩|", true},
      {"|  杏  圭  全  ・  ・  ・  ・  ・ v歩|三", true},
      {"| 杏  圭 全 ・ ・ ・ ・ ・v歩|", false},              // widths mixed
      {"|  杏  圭  全  ・  ・  ・  ・ v歩|", false},          // eight squares
      {"|  杏  圭  全  ・  ・  ・  ・  ・ v歩  ・|", false},  // ten
      {"|  杏  圭  全  ・  ・  ・  ・  ・ vv歩|", false},     // two marks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::string kif = "後手の持駒：なし\n| ・ ・ ・ ・v玉 ・ ・ ・ ・|\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n";
    kif += std::string(c.row) + "\n";
    for (int rank = 4; rank <= 9; ++rank) kif += "| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n";
    const std::vector<RecordText> records = ReadUtf8(RecordFormat::Kif, kif + "先手の持駒：金\n   1 ５二金打\n");
    EXPECT_EQ(records[0].ok, c.ok) << Describe(records[0]);
    if (!c.ok) {
      EXPECT_EQ(Describe(records[0]), "line 4, token \"" + std::string(c.row) + "\": no rank of a board diagram");
      continue;
    }
    const Position& p = records[0].initial;
    EXPECT_EQ(p.board[93], Lance | promoted);
    EXPECT_EQ(p.board[83], Knight | promoted);
    EXPECT_EQ(p.board[73], Silver | promoted);
    EXPECT_EQ(p.board[13], Pawn | DefenderBit);
    EXPECT_EQ(p.board[63], 0);
  }
}

TEST_F(RecordReadersTest, BinaryAndBrokenTextFailWithoutHarm) {
  const std::vector<RecordText> binary = ReadFixture("binary.kif");
  ASSERT_FALSE(binary.empty());
  for (const RecordText& r : binary) EXPECT_FALSE(r.ok);
  // Every prefix of a good record either loads or fails: nothing in between reads out of bounds.
  const std::string kif = text::TextAsCp932(test::ReadFileBytes(test::DataPath("formats/problem.kif")));
  const std::string csa = test::ReadFileBytes(test::DataPath("formats/problem.csa"));
  // The results are dropped, as a cut record may be good or bad; what counts is that the call
  // returns. Steps of 7 and 5 bytes pay no heed to line or character borders, so a cut can also
  // fall within a token.
  for (std::size_t n = 0; n <= kif.size(); n += 7) ReadRecords(RecordFormat::Kif, kif.substr(0, n));
  for (std::size_t n = 0; n <= csa.size(); n += 5) ReadRecords(RecordFormat::Csa, csa.substr(0, n));
  // Losing the very last byte must not cost the record, so a file need not end exactly as the
  // fixture does.
  EXPECT_TRUE(ReadRecords(RecordFormat::Kif, kif.substr(0, kif.size() - 1))[0].ok);
}

// The loop runs to the limit inclusive and so writes one record too many. The result has
// MaxRecordsPerFile good records and then one failed entry that carries the message, which makes
// the cut visible instead of silent.
TEST_F(RecordReadersTest, ManyRecordsStopAtTheLimit) {
  std::string sfen, csa;
  for (std::size_t i = 0; i <= MaxRecordsPerFile; ++i) {
    sfen += "startpos moves 7g7f\n";
    csa += "PI\n+\n+7776FU\n/\n";
  }
  for (const auto& [format, text] : {std::pair{RecordFormat::Sfen, sfen}, std::pair{RecordFormat::Csa, csa}}) {
    const std::vector<RecordText> records = ReadRecords(format, text);
    ASSERT_EQ(records.size(), MaxRecordsPerFile + 1);
    EXPECT_TRUE(records[MaxRecordsPerFile - 1].ok);
    EXPECT_FALSE(records.back().ok);
    EXPECT_EQ(records.back().faultReason, "more than 10000 records: the rest of the file is not read");
  }
}

// The last extension of the last path component decides, without regard to case. There has to be a
// name before the dot, so .kif is unknown, and a dot in a directory name does not count.
TEST(RecordFormatsTest, FormatOfName) {
  const struct {
    const char* name;
    bool known;
    RecordFormat format;
  } cases[] = {
      {"a.ykz", true, RecordFormat::Ykz},      {"dir/B.KIF", true, RecordFormat::Kif},
      {"x.kifu", true, RecordFormat::Kif},     {"x.Ki2", true, RecordFormat::Ki2},
      {"x.ki2u", true, RecordFormat::Ki2},     {"c:\\p\\x.csa", true, RecordFormat::Csa},
      {"x.sfen", true, RecordFormat::Sfen},    {"x.usi", true, RecordFormat::Sfen},
      {"x.kif.bak", false, RecordFormat::Ykz}, {"kif", false, RecordFormat::Ykz},
      {".kif", false, RecordFormat::Ykz},      {"dir.kif/x", false, RecordFormat::Ykz},
      {"x.txt", false, RecordFormat::Ykz},     {"x.", false, RecordFormat::Ykz},
      {"棋譜/頭金.sfen", true, RecordFormat::Sfen},  // UTF-8, as names are on Linux
  };
  for (const auto& c : cases) {
    // Set anew for each name so that no result is carried over; for an unknown name the value is
    // not checked at all.
    RecordFormat format = RecordFormat::Ykz;
    EXPECT_EQ(FormatOfName(c.name, format), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(format, c.format) << c.name;
    }
  }
  // A trail byte 0x5C is no path separator: 表 is 0x95 0x5C.
  RecordFormat format = RecordFormat::Ykz;
  // If 0x5C were taken as a backslash, the name would shrink to .csa, which has nothing before its
  // dot and would be unknown.
  EXPECT_TRUE(FormatOfName((std::string(CP932("表")) + ".csa").c_str(), format));
  EXPECT_EQ(format, RecordFormat::Csa);
}

}  // namespace
}  // namespace yaxo::records

namespace yaxo::records {
namespace {

// The readers check each move with IsLegal instead of generating every move:
// it must say yes to exactly the generator's moves, over positions with
// pins, checks, drops, 二歩, 打ち歩詰め and kingless attackers, and those a
// walk of random legal moves reaches from them.
TEST(RecordIsLegalTest, AgreesWithTheMoveGenerator) {
  const char* const starts[] = {
      StartSfen,
      "8k/6G2/9/7N1/9/9/9/9/9 b P2r2b3g4s3n4l17p 1",
      "l3k3l/1P5s1/p1p1p1p1p/9/2B1r4/9/P1P1S1P1P/7R1/L3K3L b GNPp 1",
      "4k4/5g3/9/7+B1/4+R4/9/9/9/8K w Gsp 1",
      "7nl/6gk1/6ppp/9/9/9/9/9/9 b RBG2S 1",
      "9/9/9/9/9/1n7/9/2g6/K8 w Rp 1",
      "4k4/L8/1N7/9/9/9/7n1/8l/4K4 b - 1",
      "8l/8k/9/6S2/9/9/9/9/B8 b GN2rb3g3s3n3l18p 1",
      "7lk/9/7G1/9/9/9/9/9/9 b P 1",  // P*1b would mate: 打ち歩詰め
  };
  // A fixed seed makes the walks the same on each run, so a failure can be repeated.
  unsigned seed = 12345;
  int positions = 0;
  for (const char* sfen : starts) {
    ShogiPosition p;
    ASSERT_EQ(ReadSfen(sfen, p).fault, SfenFault::None) << sfen;
    // At most 24 positions for each of the 9 starts, 216 in all. The final check for more than 100
    // notices walks that end too early to prove much.
    for (int ply = 0; ply < 24; ++ply, ++positions) {
      MoveList list;
      GenerateLegalMoves(p, list);
      const auto listed = [&](const ShogiMove& m) {
        for (const ShogiMove& l : list)
          if (l == m) return true;
        return false;
      };
      int legal = 0;
      for (int to = 0; to < CellCount; ++to) {
        if (p.cell[to] == Wall) continue;
        for (int from = 0; from < CellCount; ++from) {
          // Origin 0 stands for a drop and is let through without looking at its cell. Pieces of
          // both sides are tried, so moving an opponent's piece must be refused by both functions.
          if (from != 0 && (p.cell[from] == Wall || p.cell[from] == Empty)) continue;
          for (bool promote : {false, true}) {
            if (from != 0) {
              const ShogiMove m{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), p.cell[from], promote};
              ASSERT_EQ(IsLegal(p, m), listed(m)) << WriteSfen(p) << " " << UsiMove(m);
              legal += IsLegal(p, m);
              continue;
            }
            // Drops are tried for all hand types, held or not, and with the promotion flag too, so
            // that the refusals are compared as well as the legal moves.
            for (int t = 1; t < HandTypes; ++t) {
              const ShogiMove m{0, static_cast<std::uint8_t>(to), static_cast<PieceCode>(t | SideBit(p.toMove)),
                                promote};
              ASSERT_EQ(IsLegal(p, m), listed(m)) << WriteSfen(p) << " " << UsiMove(m);
              legal += IsLegal(p, m);
            }
          }
        }
      }
      // The comparisons above start from the candidates. This count also catches a generator that
      // lists a move twice or lists one the loops never try.
      ASSERT_EQ(legal, list.count) << WriteSfen(p);
      // Without a legal move the walk is over, and the remainder below would divide by zero.
      if (list.count == 0) break;
      seed = seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat after short periods, so they are shifted out
      // before the remainder picks a move. MakeMove changes p in place, and the next round
      // generates its list afresh.
      MakeMove(p, list.moves[(seed >> 8) % static_cast<unsigned>(list.count)]);
    }
  }
  EXPECT_GT(positions, 100);
}

}  // namespace
}  // namespace yaxo::records
