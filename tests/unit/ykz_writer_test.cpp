#include "records/ykz_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "generated_problems.h"
#include "problem/builtin_problem.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_readers.h"
#include "rules/shogi_position.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/text_file.h"

namespace yaxo {
namespace {

using test::GeneratedProblem;
using text::Cp932ToUtf8;
using text::Utf8ToCp932;

class YkzWriterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetReader();
    ResetProblem();
    text::ServeFromMemory(nullptr, nullptr, 0);
    std::strcpy(AttackerKingName, CP932("王"));
    std::strcpy(DefenderKingName, CP932("玉"));
  }
  // The collection reader over bytes, from its first record.
  void Serve(const std::string& bytes) {
    ResetReader();
    bytes_ = bytes;
    text::ServeFromMemory("written.ykz", bytes_.data(), bytes_.size());
  }
  static void Load() { LoadNextProblem("written.ykz"); }
  // The loaded Problem is g, title as the reader makes it.
  static void ExpectLoaded(const GeneratedProblem& g, const std::string& title) {
    const std::int32_t count = static_cast<std::int32_t>(g.moves.size()) - 2;
    ASSERT_EQ(problem.moveCount, count);
    EXPECT_EQ(std::memcmp(&problem.initial, &g.initial, sizeof(Position)), 0);
    for (std::int32_t i = 1; i <= count + 1; ++i) EXPECT_EQ(problem.moves[i], g.moves[i]) << "move " << i;
    EXPECT_EQ(Cp932ToUtf8(problem.title), Cp932ToUtf8(title));
  }
  std::string bytes_;
};

// Titles as a record may have them, and the title the reader gives back.
struct TitleCase {
  const char* written;
  const char* read;  // null: made up from the move count
};
// Leading and trailing blanks are dropped, full-width ones included, while a tab inside stays. The
// last title is 64 two-byte characters, 128 bytes: one byte more is refused as too long in a test
// below.
const TitleCase Titles[] = {
    {"頭金の例", "頭金の例"},
    {"　 全角空白で始まり、空白で終わる  ", "全角空白で始まり、空白で終わる"},
    {"表\t題", "表\t題"},
    {"", nullptr},
    {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六"
     "七八九十一二三四",
     "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六"
     "七八九十一二三四"},
};

// A record with an empty title is named by its length: five entries in moves give " 3手".
std::string ReadTitle(const TitleCase& t, const GeneratedProblem& g) {
  if (t.read != nullptr) return Utf8ToCp932(t.read);
  return std::string(" ") + std::to_string(g.moves.size() - 2) + CP932("手");
}

// Many random legal problems, one collection of them all: each record loads
// back, in turn, to the same position, hands, flags, moves and title. Some
// captures drop their `captured`, as the from-to notation's "-" leaves it.
TEST_F(YkzWriterTest, GeneratedProblemsReadBackTheSame) {
  // The fixed seed makes a failing record come up again under the same number.
  std::mt19937 random(20261220);
  std::vector<GeneratedProblem> problems;
  std::vector<std::string> titles;
  std::string collection;
  for (int i = 0; i < 400; ++i) {
    GeneratedProblem g = test::RandomProblem(random);
    const TitleCase& t = Titles[i % std::size(Titles)];
    g.title = Utf8ToCp932(t.written);
    if (i % 5 == 0)
      for (Move& m : g.moves)
        if (m.captured != 0 && m.piece != EndOfSolution) {
          // Only the first capture is cleared. The changed problem is also the one expected back,
          // so the reader must not fill the captured piece in again.
          m.captured = 0;
          break;
        }
    // Each call appends to the same string, which makes the 400 records one collection.
    const YkzWriteResult written = WriteYkzRecord(g.View(), i + 1, collection);
    ASSERT_EQ(written.refusal, YkzRefusal::None) << i << ": " << YkzRefusalText(written.refusal);
    // ReadTitle needs the move count, so it runs before g is moved away.
    titles.push_back(ReadTitle(t, g));
    problems.push_back(std::move(g));
  }
  Serve(collection);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    Load();
    SCOPED_TRACE("record " + std::to_string(i + 1));
    ExpectLoaded(problems[i], titles[i]);
  }
}

TEST_F(YkzWriterTest, TheBuiltInProblemReadsBackTheSame) {
  ResetProblem();
  ASSERT_TRUE(LoadBuiltInProblem());
  GeneratedProblem builtIn = test::CopyOfProblem(problem);
  // It keeps the whole set for the defender, which reads back as the rest of it.
  ASSERT_EQ(std::memcmp(builtIn.initial.defenderHand, FullSet, sizeof FullSet), 0);
  // Only the expected copy is trimmed; the writer below gets the problem with its whole set.
  ASSERT_TRUE(rules::TrimDefenderHandToRemainder(builtIn.initial));
  std::string record;
  ASSERT_EQ(WriteYkzRecord(problem, 1, record).refusal, YkzRefusal::None);
  ResetProblem();
  Serve(record);
  Load();
  ExpectLoaded(builtIn, builtIn.title);
}

// The record of the reader's own example, as the writer lays it out.
TEST_F(YkzWriterTest, WritesTheExampleRecord) {
  Serve(
      Utf8ToCp932("詰将棋：\nＳＳタイトル：頭金の例\n攻方：13歩\n受方：11玉\n攻方持駒：金\n受方持駒：なし\n作意：\n12金"
                  "打 まで\n／詰将棋終了\n"));
  Load();
  ASSERT_EQ(problem.moveCount, 1);
  std::string record;
  ASSERT_EQ(WriteYkzRecord(problem, 7, record).refusal, YkzRefusal::None);
  EXPECT_EQ(Cp932ToUtf8(record),
            "詰将棋：第7番\r\nＳＳタイトル：頭金の例\r\n攻方：13歩\r\n受方：11玉\r\n攻方持駒：金\r\n受方持駒：なし\r\n"
            "作意：\r\n▲12金打 まで\r\n／詰将棋終了\r\n");

  // The author after the title, as the reader reads it back; one that a
  // value cannot carry is left out, and the problem written all the same.
  std::strcpy(problem.author, Utf8ToCp932(" 山田 ").c_str());
  record.clear();
  ASSERT_EQ(WriteYkzRecord(problem, 7, record).refusal, YkzRefusal::None);
  EXPECT_EQ(Cp932ToUtf8(record.substr(0, record.find(CP932("攻方")))),
            "詰将棋：第7番\r\nＳＳタイトル：頭金の例\r\n作者：山田\r\n");
  Serve(record);
  Load();
  EXPECT_EQ(Cp932ToUtf8(problem.author), "山田");
  std::strcpy(problem.author, "a\x1b[2Jb");
  record.clear();
  ASSERT_EQ(WriteYkzRecord(problem, 7, record).refusal, YkzRefusal::None);
  EXPECT_EQ(record.find(CP932("作者")), std::string::npos);
}

// Problems the writer refuses, each a small change of one that it writes.
TEST_F(YkzWriterTest, RefusesWhatWouldNotReadBackTheSame) {
  Serve(
      Utf8ToCp932("詰将棋：\nＳＳタイトル：例\n攻方：33角\n受方：11玉 22金\n攻方持駒：金\n作意：\n22角成(33) 同玉(11) "
                  "23金打 まで\n／詰将棋終了\n"));
  Load();
  ASSERT_EQ(problem.moveCount, 3);
  const GeneratedProblem base = test::CopyOfProblem(problem);
  {
    std::string record;
    // The unchanged base must be writable, or the refusals below would not show that each change
    // caused its own.
    ASSERT_EQ(WriteYkzRecord(base.View(), 1, record).refusal, YkzRefusal::None);
    EXPECT_NE(Cp932ToUtf8(record).find("▲22角成(33) △同玉(11) ▲23金打 まで"), std::string::npos) << Cp932ToUtf8(record);
  }
  struct Case {
    const char* what;
    void (*change)(GeneratedProblem&);
    YkzRefusal refusal;
    // The number of the refused move, or 0 when the refusal concerns the position, the title or
    // the lack of moves.
    std::int32_t move;
  };
  const Case cases[] = {
      {"no moves",
       [](GeneratedProblem& g) {
         // Only the unused entry and the end mark remain, which makes a move count of 0.
         g.moves = {Move{}, EndOfSolutionMove};
       },
       YkzRefusal::NoMoves, 0},
      {"＊ on the board", [](GeneratedProblem& g) { g.initial.board[99] = Star; }, YkzRefusal::FairyPiece, 0},
      {"a promoted gold", [](GeneratedProblem& g) { g.initial.board[99] = Gold | PromotedBit; }, YkzRefusal::FairyPiece,
       0},
      {"a king in hand", [](GeneratedProblem& g) { g.initial.attackerHand[King] = 1; }, YkzRefusal::FairyPiece, 0},
      {"a rebirth square", [](GeneratedProblem& g) { g.moves[1].rebirth = 69; }, YkzRefusal::RebirthSquare, 1},
      {"a move off its origin", [](GeneratedProblem& g) { g.moves[1].from = 44; }, YkzRefusal::BadMove, 1},
      {"a drop of what the hand lacks", [](GeneratedProblem& g) { g.moves[3].piece = g.moves[3].pieceAfter = Silver; },
       YkzRefusal::BadMove, 3},
      {"a drop onto a piece", [](GeneratedProblem& g) { g.moves[3].to = 22; }, YkzRefusal::BadMove, 3},
      {"a gold that promotes", [](GeneratedProblem& g) { g.moves[3].pieceAfter = Gold | PromotedBit; },
       YkzRefusal::FairyPiece, 3},
      {"a piece that turns into another", [](GeneratedProblem& g) { g.moves[1].pieceAfter = Rook | PromotedBit; },
       YkzRefusal::BadMove, 1},
      {"a capture of the mover's own piece noted", [](GeneratedProblem& g) { g.moves[1].captured = Gold; },
       YkzRefusal::BadMove, 1},
      {"a title of 129 bytes", [](GeneratedProblem& g) { g.title = std::string(129, 'a'); }, YkzRefusal::TitleTooLong,
       0},
      {"a line break in the title", [](GeneratedProblem& g) { g.title = "a\nb"; }, YkzRefusal::TitleBadText, 0},
      {"a lead byte without its trail", [](GeneratedProblem& g) { g.title = "ab\x88"; }, YkzRefusal::TitleBadText, 0},
      {"100 pawns in hand", [](GeneratedProblem& g) { g.initial.attackerHand[Pawn] = 100; }, YkzRefusal::HandTooLarge,
       0},
      {"51 pieces of one side",
       [](GeneratedProblem& g) {
         // Numbers ending in 0 are no squares. The base's pieces stand on 11, 22 and 33, so from
         // 41 on the squares are free and the 51st pawn lands on 96, still on the board.
         for (int s = 41, n = 0; n < 51; ++s)
           if (s % 10 != 0 && g.initial.board[s] == 0) {
             g.initial.board[s] = Pawn | DefenderBit;
             ++n;
           }
       },
       YkzRefusal::TooManyPieces, 0},
      {"a shown hand of the whole set",
       [](GeneratedProblem& g) {
         // The flag matters: the built-in problem holds the same full set without showing it, and
         // is written.
         g.initial.flags = DefenderHandShown;
         std::memcpy(g.initial.defenderHand, FullSet, sizeof FullSet);
       },
       YkzRefusal::FullSetHand, 0},
  };
  for (const Case& c : cases) {
    GeneratedProblem g = base;
    c.change(g);
    // A refused record must leave the output as it was, since the string may already hold earlier
    // records.
    std::string out = "kept";
    const YkzWriteResult result = WriteYkzRecord(g.View(), 1, out);
    EXPECT_EQ(result.refusal, c.refusal) << c.what << ": " << YkzRefusalText(result.refusal);
    EXPECT_EQ(result.move, c.move) << c.what;
    EXPECT_EQ(out, "kept") << c.what;
  }
  // A royal fairy piece sits in the king's slot under its own name.
  std::string out;
  // The base was written above with the default names, so the name given for the defender's king
  // causes this refusal.
  EXPECT_EQ(WriteYkzRecord(base.View(), 1, out, CP932("王"), CP932("Ｑ")).refusal, YkzRefusal::FairyPiece);
}

// A hand that the record does not show but that is not what the reader
// would complete is written, and then shown.
TEST_F(YkzWriterTest, WritesAnUnshownHandThatIsNotTheRest) {
  Serve(Utf8ToCp932("詰将棋：\n攻方：13歩\n受方：11玉\n攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n"));
  Load();
  ASSERT_EQ(problem.initial.flags, 0);
  GeneratedProblem g = test::CopyOfProblem(problem);
  std::string unchanged, changed;
  ASSERT_EQ(WriteYkzRecord(g.View(), 1, unchanged).refusal, YkzRefusal::None);
  EXPECT_EQ(Cp932ToUtf8(unchanged).find("受方持駒"), std::string::npos);
  // With one pawn on the board and 18 in a set, the rest would be 17, so 2 cannot be left for the
  // reader to complete.
  g.initial.defenderHand[Pawn] = 2;
  ASSERT_EQ(WriteYkzRecord(g.View(), 1, changed).refusal, YkzRefusal::None);
  Serve(changed);
  Load();
  ASSERT_EQ(problem.moveCount, 1);
  EXPECT_EQ(problem.initial.flags, DefenderHandShown);
  // The hands are compared alone, because the flag now differs from g's.
  EXPECT_EQ(std::memcmp(problem.initial.defenderHand, g.initial.defenderHand, sizeof g.initial.defenderHand), 0);
}

// A collection converted whole: the records that load and that the writer
// takes, once each (the reader's wrap is not followed), renumbered.
TEST_F(YkzWriterTest, ConvertsACollectionOnce) {
  Serve(Utf8ToCp932(
      "詰将棋：\nＳＳタイトル：一\n攻方：13歩\n受方：11玉\n攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n"
      "詰将棋：\nＳＳタイトル：読めない\n作意：\n12金打 まで\n／詰将棋終了\n"
      "詰将棋：\nＳＳタイトル：妖精\n攻方：13歩\n受方：11玉 99＊\n攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n"
      "詰将棋：\nＳＳタイトル：二\n攻方：23歩\n受方：21玉\n攻方持駒：金\n作意：\n22金打 まで\n／詰将棋終了\n"));
  std::string out = "before\r\n";
  EXPECT_EQ(WriteCollectionAsYkz("written.ykz", out), 2);
  const std::string text = Cp932ToUtf8(out);
  EXPECT_EQ(text.find("before\r\n詰将棋：第1番\r\nＳＳタイトル：一\r\n"), 0u) << text;
  EXPECT_NE(text.find("／詰将棋終了\r\n詰将棋：第2番\r\nＳＳタイトル：二\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("第3番"), std::string::npos) << text;
  EXPECT_EQ(problem.moveCount, 0);
  EXPECT_EQ(readerReportHook, nullptr);
  // 追加 of a KIF file keeps its author.
  const std::string kif = test::DataPath("formats/problem.kif");
  out.clear();
  EXPECT_EQ(WriteCollectionAsYkz(kif.c_str(), out), 1);
  EXPECT_NE(Cp932ToUtf8(out).find("ＳＳタイトル：読み比べ\r\n作者：作者名\r\n"), std::string::npos) << Cp932ToUtf8(out);
  // A file that a read error cuts short is not taken for the records read before it.
  for (const char* path : {"cut.sfen", "cut.ykz"}) {
    ResetReader();
    bytes_ = Utf8ToCp932(std::string(path).ends_with(".sfen")
                             ? "sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b\n"
                             : "詰将棋：\nＳＳタイトル：一\n攻方：13歩\n受方：11玉\n攻方持駒：金\n作意：\n12金打 まで\n"
                               "／詰将棋終了\n詰将棋：\nＳＳタイトル：二\n攻方：");
    text::ServeFromMemory(path, bytes_.data(), bytes_.size(), text::ServedEnd::ReadError);
    out.clear();
    EXPECT_EQ(WriteCollectionAsYkz(path, out), -1) << path;
  }
}

}  // namespace
}  // namespace yaxo
