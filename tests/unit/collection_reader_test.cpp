#include "records/collection_reader.h"
#include "records/record_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "problem/position.h"
#include "records/reader_report.h"
#include "settings/settings.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/encoding.h"
#include "text/text_file.h"

namespace yaxo {
namespace {

using text::Cp932ToUtf8;
using text::Utf8ToCp932;

// The three lists run in parallel: entry i of each belongs to the same report. The fixture does
// not empty them, so a test clears those it reads before its first load.
std::vector<ReaderReport> reports;
std::vector<std::string> reportTexts;
std::vector<std::string> reportWhys;

class CollectionReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override {
    Clear();
    std::strcpy(AttackerKingName, CP932("王"));
    std::strcpy(DefenderKingName, CP932("玉"));
    readerReportHook = nullptr;
  }
  static void Clear() {
    ResetReader();
    ResetProblem();
    settings.problemFile[0] = '\0';
  }
  static void Use(const std::string& path) {
    ASSERT_LT(path.size(), sizeof settings.problemFile);
    std::strcpy(settings.problemFile, path.c_str());
  }
  // The title of each of `calls` successive loads, "-" for none.
  static std::vector<std::string> Titles(int calls) {
    std::vector<std::string> titles;
    for (int i = 0; i < calls; ++i) {
      LoadNextProblem(settings.problemFile);
      titles.push_back(problem.moveCount > 0 ? Cp932ToUtf8(problem.title) : "-");
    }
    return titles;
  }
  static void Collect(const ReaderReport& r) {
    reports.push_back(r);
    reportTexts.push_back(Cp932ToUtf8(r.text));
    reportWhys.push_back(r.why);
  }
};

TEST_F(CollectionReaderTest, ReadsTheExampleRecord) {
  Use(test::DataPath("example.ykz"));
  for (int call = 0; call < 3; ++call) {  // one good record: the same one every time
    LoadNextProblem(settings.problemFile);
    ASSERT_EQ(problem.moveCount, 1);
    EXPECT_EQ(Cp932ToUtf8(problem.title), "頭金の例");
    EXPECT_EQ(problem.initial.board[13], 0x01);
    EXPECT_EQ(problem.initial.board[11], 0x28);
    EXPECT_EQ(problem.initial.attackerHand[5], 1);
    EXPECT_EQ(problem.initial.flags, DefenderHandShown);
    for (int t = 0; t < 16; ++t) EXPECT_EQ(problem.initial.defenderHand[t], 0);
    EXPECT_EQ(problem.moves[1], (Move{0x05, 0, 12, 0, 0x05, 0}));
    EXPECT_EQ(problem.moves[2], EndOfSolutionMove);
  }
}

TEST_F(CollectionReaderTest, SkipsAFailedRecordAndWraps) {
  Use(test::DataPath("three_records.ykz"));
  // The failing record costs no call of its own: the second load goes straight on to 第三, and the
  // third wraps to the first record.
  EXPECT_EQ(Titles(4), (std::vector<std::string>{"第一", "第三", "第一", "第三"}));
}

TEST_F(CollectionReaderTest, FailingRecordsAndWhy) {
  Use(test::DataPath("failures.ykz"));
  readerReportHook = Collect;
  reports.clear();
  reportTexts.clear();
  // Three records load, and the fourth call wraps to the first. It stops there before it meets a
  // failing record again, so the reasons below stand in the list once.
  EXPECT_EQ(Titles(4), (std::vector<std::string>{"良い1", "終了行がない", "煙打歩詰 1手", "良い1"}));
  std::vector<std::string> why;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const ReaderReport& r = reports[i];
    // The token and the number of its reason are joined into one string, so that a single
    // comparison checks the refusals, their causes and their order. Events of other kinds are left
    // out.
    if (r.event == ReportEvent::TokenRejected) why.push_back(reportTexts[i] + ":" + std::to_string(int(r.reason)));
    if (r.event == ReportEvent::NoSolutionLine) why.push_back("no solution line");
    if (r.event == ReportEvent::NoSolutionEnd) why.push_back("no end at " + std::to_string(r.line));
    if (r.event == ReportEvent::HeaderInRecord) why.push_back("header at " + std::to_string(r.line));
  }
  const std::vector<std::string> expected = {
      "22角成(44):" + std::to_string(int(RejectReason::NotOnOrigin)),
      "12金打:" + std::to_string(int(RejectReason::NotInHand)),
      "22角成(33):" + std::to_string(int(RejectReason::OwnPieceOnDestination)),
      "角33-22=象:" + std::to_string(int(RejectReason::NoPieceName)),
      "no solution line",
      "no end at 49",
      "header at 56",
  };
  EXPECT_EQ(why, expected);
}

TEST_F(CollectionReaderTest, TheReportingHookChangesNothing) {
  for (const char* name :
       {"example.ykz", "three_records.ykz", "failures.ykz", "fairy.ykz", "no_solution_end_ahead.ykz"}) {
    Use(test::DataPath(name));
    readerReportHook = nullptr;
    ResetReader();
    // The run without a hook sets the standard. The reader is reset before both runs, so they
    // start from the same record and any difference comes from the hook.
    const std::vector<std::string> silent = Titles(12);
    readerReportHook = Collect;
    ResetReader();
    EXPECT_EQ(Titles(12), silent) << name;
    readerReportHook = nullptr;
  }
}

TEST_F(CollectionReaderTest, FairyPiecesRebirthAndSelfMate) {
  Use(test::DataPath("fairy.ykz"));
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 3);
  EXPECT_EQ(Cp932ToUtf8(problem.title), "クイーンの詰");  // ＳＳタイトル wins over an earlier 作品名
  EXPECT_STREQ(AttackerKingName, CP932("Ｑ"));
  EXPECT_STREQ(DefenderKingName, CP932("Ｑ"));
  EXPECT_EQ(problem.initial.board[55], 0x08);
  EXPECT_EQ(problem.initial.board[11], 0x28);
  EXPECT_EQ(problem.initial.attackerHand[4], 2);
  EXPECT_EQ(problem.initial.defenderHand[1], 1);
  EXPECT_EQ(problem.initial.flags, DefenderHandShown);
  EXPECT_EQ(problem.moves[2], (Move{0x28, 11, 22, 0x16, 0x28, 0}));

  // The first 作品名 line counts even when empty; a blank ＳＳタイトル falls back to it.
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 2);
  EXPECT_EQ(Cp932ToUtf8(problem.title), " 2手");
  EXPECT_EQ(problem.moves[1], (Move{0x06, 33, 22, 0x25, 0x16, 69}));
  EXPECT_EQ(currentPosition.board[69], 0x25);
  EXPECT_STREQ(AttackerKingName, CP932("Ｑ"));  // kept from the earlier record
  EXPECT_STREQ(DefenderKingName, CP932("玉"));

  // A titled self-mate with an odd count starts with the defender.
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 3);
  EXPECT_EQ(problem.moves[1].piece, 0x21);
}

// A collection served from memory, written as UTF-8 text with LF line ends
// or given as its bytes: no file is written.
class InlineCollection : public CollectionReaderTest {
 protected:
  // The base class resets the reader while the bytes are still served; then they are withdrawn.
  // bytes_ is destroyed after TearDown, so no pointer to it stays registered.
  void TearDown() override {
    CollectionReaderTest::TearDown();
    text::ServeFromMemory(nullptr, nullptr, 0);
  }
  void Write(const std::string& utf8) { Serve(Utf8ToCp932(utf8)); }
  // The reader is reset before bytes_ changes, so that it does not go on in the middle of a text
  // that has been replaced. The .ykz ending of the name has it read as a collection.
  void Serve(const std::string& cp932) {
    ResetReader();
    bytes_ = cp932;
    text::ServeFromMemory("inline.ykz", bytes_.data(), bytes_.size());
    Use("inline.ykz");
  }
  // ServeFromMemory gets a pointer and a length, so this string has to stay alive and unchanged
  // for as long as loads read from it.
  std::string bytes_;
};

// The default solution drops a gold on 12, so it loads only if the fields put 金 in the attacker's
// hand and leave 12 empty. まで stands apart from the move, as a token of its own. The last field
// line needs no line end.
std::string Record(const std::string& fields, const std::string& solution = "12金打 まで") {
  return "詰将棋：\n" + fields + "\n作意：\n" + solution + "\n／詰将棋終了\n";
}

// A .ykz saved as UTF-8 (with a BOM or without) loads as its CP932 original
// does; no CP932 fixture looks like UTF-8, so nothing that loaded changes.
TEST_F(InlineCollection, AUtf8CollectionLoads) {
  const std::string utf8 = Record("ＳＳタイトル：頭金\n攻方：13歩\n受方：11玉\n攻方持駒：金");
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
    ResetReader();
    // The bytes are served as they are, because Write would turn them into CP932 first.
    bytes_ = bytes;
    text::ServeFromMemory("inline.ykz", bytes_.data(), bytes_.size());
    Use("inline.ykz");
    EXPECT_EQ(Titles(2), (std::vector<std::string>{"頭金", "頭金"}));
  }
  // The iterator does not go into subfolders, so the UTF-8 file in mixed_folder is not met here.
  for (const auto& entry : std::filesystem::directory_iterator(test::DataPath(""))) {
    if (entry.path().extension() != ".ykz") continue;
    EXPECT_FALSE(text::LooksLikeUtf8(test::ReadFileBytes(entry.path().string()))) << entry.path();
  }
}

// 追加 writes in the encoding that ReadsAsUtf8 names for the collection: the
// records before and after then load alike, whichever encoding either was in.
TEST_F(InlineCollection, TextAppendedInTheEncodingReadsAsUtf8NamesLoadsWithTheRest) {
  using text::TextEncoding;
  const std::string first = Record("ＳＳタイトル：一番\n攻方：13歩\n受方：11玉\n攻方持駒：金", "▲12金打 まで");
  // The sente mark of UTF-8 records, which CP932 lacks.
  const std::string second = Record("ＳＳタイトル：二番\n攻方：13歩\n受方：11玉\n攻方持駒：金", "☗12金打 まで");
  const std::string secondCp932 = Utf8ToCp932(Record("ＳＳタイトル：二番\n攻方：13歩\n受方：11玉\n攻方持駒：金"));
  const std::string bom = text::Utf8Bom;
  const struct {
    const char* what;
    std::string collection, appended;
    TextEncoding appendedEncoding;
  } cases[] = {
      {"CP932 onto UTF-8", first, secondCp932, TextEncoding::Cp932},
      {"UTF-8 onto CP932", Utf8ToCp932(first), bom + second, TextEncoding::Utf8},
      {"UTF-8 onto UTF-8 with a BOM", bom + first, bom + second, TextEncoding::Utf8},
  };
  for (const auto& c : cases) {
    Serve(c.collection);
    bool utf8 = false;
    ASSERT_TRUE(ReadsAsUtf8("inline.ykz", utf8)) << c.what;
    const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    Serve(c.collection + text::InEncoding(c.appended, c.appendedEncoding, encoding));
    EXPECT_EQ(Titles(2), (std::vector<std::string>{"一番", "二番"})) << c.what;
  }
}

// The same probe as the reader's: a file whose first 64 KiB hold no
// multi-byte character reads as CP932 whatever follows, and so must what is
// appended to it be.
TEST_F(InlineCollection, ReadsAsUtf8AsTheReaderDoes) {
  const std::string record = Record("ＳＳタイトル：一番\n攻方：13歩\n受方：11玉\n攻方持駒：金");
  const std::string padding = "#" + std::string(64 * 1024, '-') + "\n";
  const struct {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"UTF-8", record, true},
      {"CP932", Utf8ToCp932(record), false},
      {"ASCII only", "#\n", false},
      {"UTF-8 after 64 KiB of ASCII", padding + record, false},
      {"UTF-8, then 64 KiB of ASCII", record + padding, true},
  };
  for (const auto& c : cases) {
    Serve(c.bytes);
    bool utf8 = !c.utf8;
    EXPECT_TRUE(ReadsAsUtf8("inline.ykz", utf8)) << c.what;
    EXPECT_EQ(utf8, c.utf8) << c.what;
    Use("inline.ykz");
    EXPECT_EQ(Titles(1)[0] == "一番", c.utf8 || c.what == std::string("CP932")) << c.what;
  }
  // A read error within the probe tells nothing: 追加 then appends nothing.
  text::ServeFromMemory("inline.ykz", record.data(), record.size(), text::ServedEnd::ReadError);
  bool utf8 = false;
  EXPECT_FALSE(ReadsAsUtf8("inline.ykz", utf8));
}

TEST_F(InlineCollection, ARecordFileTooLargeForTheReadersGivesNothing) {
  // One byte above the limit is the smallest size to be refused. The .kif ending makes it a record
  // file.
  bytes_.assign(MaxRecordFileBytes + 1, '\n');
  text::ServeFromMemory("big.kif", bytes_.data(), bytes_.size());
  Use("big.kif");
  readerReportHook = Collect;
  reports.clear();
  EXPECT_EQ(Titles(1)[0], "-");
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].event, ReportEvent::FileTooLarge);
}

// A read that fails part way through a file is no end of it: the reader says
// so, after the records it read before the error, and once only.
TEST_F(InlineCollection, AReadErrorIsReportedAfterTheRecordsBeforeIt) {
  const std::string two = Record("ＳＳタイトル：一\n攻方：13歩\n受方：11玉\n攻方持駒：金") +
                          Record("ＳＳタイトル：二\n攻方：13歩\n受方：11玉\n攻方持駒：金");
  struct Case {
    const char* path;
    std::string bytes;
    int calls;
    std::vector<std::string> seen;  // up to the first end of the file
  };
  // Blank lines past the 64 KiB that decide whether a .ykz is UTF-8.
  const std::string blanks(70000, '\n');
  const Case cases[] = {
      {"cut.ykz",
       Utf8ToCp932(two + blanks + "詰将棋：\nＳＳタイトル：三\n攻方："),
       3,
       {"一", "二", "read error", "end"}},
      // A UTF-8 collection is converted whole: it is not read as CP932 instead.
      {"cut.ykz", two, 1, {"read error"}},
      {"cut.ykz", two + blanks, 1, {"read error"}},
      // A record file is read whole too.
      {"cut.sfen", "sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b\n", 1, {"read error"}},
  };
  for (const Case& c : cases) {
    ResetReader();
    bytes_ = c.bytes;
    text::ServeFromMemory(c.path, bytes_.data(), bytes_.size(), text::ServedEnd::ReadError);
    Use(c.path);
    readerReportHook = Collect;
    reports.clear();
    reportTexts.clear();
    reportWhys.clear();
    Titles(c.calls);
    readerReportHook = nullptr;
    std::vector<std::string> seen;
    std::string title;
    for (std::size_t i = 0; i < reports.size() && (seen.empty() || seen.back() != "end"); ++i) {
      if (reports[i].event == ReportEvent::RecordTexts) title = reportTexts[i];
      if (reports[i].event == ReportEvent::RecordLoaded) seen.push_back(title);
      if (reports[i].event == ReportEvent::ReadError) seen.push_back("read error");
      if (reports[i].event == ReportEvent::FileEnd) seen.push_back("end");
    }
    EXPECT_EQ(seen, c.seen) << c.path << " " << c.bytes.size();
  }
}

TEST_F(InlineCollection, PlacementsAndHandLists) {
  Write(Record("攻方：　20歩 23歩\n攻方：45歩\n受方：11玉21桂 31香x 41歩\n攻方持駒：歩10香 金と銀\n受方持駒：歩100銀"));
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  EXPECT_EQ(problem.initial.board[23], 0);
  EXPECT_EQ(problem.initial.board[45], 0);  // only the first 攻方 line counts
  EXPECT_EQ(problem.initial.board[21], 0x23);
  EXPECT_EQ(problem.initial.board[31], 0x22);
  EXPECT_EQ(problem.initial.board[41], 0);
  EXPECT_EQ(problem.initial.attackerHand[1], 10);
  EXPECT_EQ(problem.initial.attackerHand[2], 1);
  EXPECT_EQ(problem.initial.attackerHand[5], 1);
  EXPECT_EQ(problem.initial.attackerHand[4], 0);  // と ends the list
  EXPECT_EQ(problem.initial.defenderHand[1], 10);
  EXPECT_EQ(problem.initial.defenderHand[4], 0);  // the third digit ends the list
}

TEST_F(InlineCollection, CompletesTheDefendersHand) {
  Write(Record("攻方：13と 14歩 15龍\n受方：11玉 12金\n攻方持駒：金 歩20") + Record("攻方持駒：飛3 金") +
        Record("攻方持駒：金\n受方持駒：歩18香4桂4銀4金4角2飛2"));
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  const std::uint8_t first[16] = {0, 0, 4, 4, 4, 2, 2, 1};
  EXPECT_EQ(std::memcmp(problem.initial.defenderHand, first, 16), 0);
  EXPECT_EQ(problem.initial.flags, 0);
  LoadNextProblem(settings.problemFile);
  const std::uint8_t second[16] = {0, 18, 4, 4, 4, 3, 2, 0};
  EXPECT_EQ(std::memcmp(problem.initial.defenderHand, second, 16), 0);
  // A stated hand equal to the full set is replaced by the remainder.
  LoadNextProblem(settings.problemFile);
  const std::uint8_t third[16] = {0, 18, 4, 4, 4, 3, 2, 2};
  EXPECT_EQ(std::memcmp(problem.initial.defenderHand, third, 16), 0);
  EXPECT_EQ(problem.initial.flags, DefenderHandShown);
}

TEST_F(InlineCollection, TitlesAreTrimmedAndCut) {
  std::string longTitle;
  for (int i = 0; i < 70; ++i) longTitle += "題";
  Write(Record("ＳＳタイトル：　題  \n攻方持駒：金") + Record("ＳＳタイトル：a" + longTitle + "\n攻方持駒：金") +
        Record("ルール：" + longTitle + "\n条件：" + longTitle + "\n攻方持駒：金") +
        Record("作品名：題\t　\n攻方持駒：金"));
  EXPECT_EQ(Titles(1)[0], "題");
  LoadNextProblem(settings.problemFile);
  EXPECT_EQ(std::strlen(problem.title), 127u);  // "a" and 63 characters: the 64th would split
  LoadNextProblem(settings.problemFile);
  EXPECT_EQ(std::strlen(problem.title), 256u);  // 64 + 64 characters; the count is cut off
  EXPECT_EQ(Cp932ToUtf8(problem.title), longTitle.substr(0, 64 * 3) + longTitle.substr(0, 64 * 3));
  EXPECT_EQ(Titles(1)[0], "題\t　");
}

// 作者： gives the author, trimmed and cut as a title's value; a record
// without one has none, whatever the record before it named.
TEST_F(InlineCollection, TheAuthorLine) {
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "作";
  Write(Record("ＳＳタイトル：一\n作者：　山田　太郎  \n攻方：13歩\n受方：11玉\n攻方持駒：金") +
        Record("ＳＳタイトル：二\n攻方：13歩\n受方：11玉\n攻方持駒：金") +
        Record("作者：" + longName + "\n攻方：13歩\n受方：11玉\n攻方持駒：金"));
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  EXPECT_EQ(Cp932ToUtf8(problem.author), "山田　太郎");
  EXPECT_EQ(Cp932ToUtf8(problem.title), "一");
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  EXPECT_STREQ(problem.author, "");
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  EXPECT_EQ(Cp932ToUtf8(problem.author), longName.substr(0, 64 * 3));
}

TEST_F(InlineCollection, RuleAndConditionScanStopsOnceBothAreSet) {
  // A later line of a keyword replaces the value until both texts are set;
  // after that nothing more is read.
  Write(Record("ルール：A\nルール：B\n条件：C\nルール：D\n攻方持駒：金") +
        Record("条件：C\nルール：A\nルール：B\n攻方持駒：金") + Record("ルール：A\nルール：\n条件：C\n攻方持駒：金"));
  // In the first record B replaces A, C completes the pair and D comes too late. In the second A
  // completes it, so B is ignored. In the third the empty ルール replaces A. The 攻方持駒 line below
  // still counts, or 12金打 would find no gold.
  EXPECT_EQ(Titles(3), (std::vector<std::string>{"CB 1手", "CA 1手", "C 1手"}));
}

TEST_F(InlineCollection, LongLinesArriveInPieces) {
  // 255 bytes and CR LF are one line; a keyword after 256 bytes starts a piece and counts.
  const std::string pad255(255 - 8, 'a');
  const std::string cp932 = Utf8ToCp932("詰将棋：\n作品名：") + pad255 + "\r\n" + std::string(256, 'b') +
                            Utf8ToCp932("攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n");
  Serve(cp932);
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  EXPECT_EQ(std::strlen(problem.title), 128u);
  EXPECT_EQ(problem.initial.attackerHand[5], 1);
}

TEST_F(InlineCollection, ANulByteEndsTheTextOfItsLine) {
  std::string cp932 = Utf8ToCp932(Record("ＳＳタイトル：題X名\n攻方持駒：金"));
  // The NUL goes in after the text is built, since one inside a literal would end the string
  // there. The rest of the file is still read: without the 攻方持駒 line the solution would fail.
  cp932[cp932.find('X')] = '\0';
  Serve(cp932);
  EXPECT_EQ(Titles(1)[0], "題");
}

TEST_F(InlineCollection, NothingLoadsWithoutAGoodRecord) {
  Write(Record("攻方持駒：金", "12飛打 まで") + Record("攻方持駒：金", "まで") + "詰将棋：\n作意：\n12金打 まで\n");
  for (int call = 0; call < 3; ++call) {
    LoadNextProblem(settings.problemFile);
    EXPECT_EQ(problem.moveCount, 0);
    EXPECT_EQ(problem.moves, nullptr);  // the empty solution's list is not left behind
  }
}

// A real file: what happens when it changes on disk.
TEST_F(CollectionReaderTest, ACollectionChangedOnDiskEndsTheCall) {
  test::TempFile file(Utf8ToCp932(Record("攻方持駒：金")), ".ykz");
  Use(file.path());
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << Utf8ToCp932(Record("", "12金打 まで"));
  LoadNextProblem(settings.problemFile);
  EXPECT_EQ(problem.moveCount, 0);
  LoadNextProblem(settings.problemFile);
  EXPECT_EQ(problem.moveCount, 0);
}

TEST_F(InlineCollection, AnUnendedSolutionTakesTheRestOfTheFileWhenNothingEndsIt) {
  // A good record, then one without まで before its end line, then a failing one that renames the
  // attacker's king: that one is read only when a standalone まで stands somewhere after the end line.
  const std::string good = Record("ＳＳタイトル：一\n攻方：13歩\n受方：11玉\n攻方持駒：金");
  // No line end follows, so that a case can add まで to the end line itself.
  const std::string unended = "詰将棋：\n攻方持駒：金\n作意：\n12金打\n／詰将棋終了";
  // The king's name changes as soon as this record is read, although it then fails. That makes the
  // name the sign of whether the reader got this far.
  const std::string renames = Record("攻方：99玉\n攻方持駒：金", "12金打まで");
  struct Case {
    const char* what;
    std::string file;
    const char* attackerKing;
  } cases[] = {
      {"no まで after it, a glued one is none", good + unended + "\n" + renames, "王"},
      {"まで on its own end line", good + unended + " まで\n" + renames, "玉"},
      {"まで after the last record", good + unended + "\n" + renames + "まで\n", "玉"},
      {"two unended records, まで after both", good + unended + "\n" + unended + "\n" + renames + "まで\n", "玉"},
  };
  for (const Case& c : cases) {
    ResetReader();
    std::strcpy(AttackerKingName, CP932("王"));
    Write(c.file);
    // The titles are the same in all four cases. In the first, the unended solution swallows the
    // rest of the file and the name stays 王; in the others a later まで lets the last record be
    // read.
    EXPECT_EQ(Titles(3), (std::vector<std::string>{"一", "一", "一"})) << c.what;
    EXPECT_STREQ(Cp932ToUtf8(AttackerKingName).c_str(), c.attackerKing) << c.what;
  }
}

TEST_F(InlineCollection, FirstMoveSameIsRejectedAndUnknownFilesGiveNothing) {
  // 同 means the square of the move before, and a first move has none.
  Write(Record("攻方：33角\n受方：11玉", "同角(33) まで"));
  EXPECT_EQ(Titles(1)[0], "-");
  settings.problemFile[0] = '\0';
  ResetReader();
  EXPECT_EQ(Titles(1)[0], "-");
  Use((std::filesystem::temp_directory_path() / "yaxo_no_such_file.ykz").string());
  EXPECT_EQ(Titles(1)[0], "-");
  ResetReader();
  const std::string empty = test::FreshDirectory("yaxo_empty_folder");  // a folder without collection files
  ASSERT_FALSE(empty.empty());
  Use(empty);
  EXPECT_EQ(Titles(2), (std::vector<std::string>{"-", "-"}));
  std::filesystem::remove(empty);
}

// mixed_folder: B.sfen, a.ykz (a good and a failing record), b.kif, c.csa
// (UTF-8), d_broken.kif, and e.txt, whose good record is no collection file's.
TEST_F(CollectionReaderTest, AFolderIsWalkedInByteOrderOfItsNamesAndWraps) {
  Use(test::DataPath("mixed_folder"));
  readerReportHook = Collect;
  reports.clear();
  reportTexts.clear();
  reportWhys.clear();
  EXPECT_EQ(Titles(7), (std::vector<std::string>{"B", "ykz一", "KIF題", "CSA題", "B", "ykz一", "KIF題"}));
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const ReaderReport& r = reports[i];
    if (r.event == ReportEvent::FileStart) seen.push_back(reportTexts[i]);
    if (r.event == ReportEvent::FileEnd) seen.push_back("end");
    if (r.event == ReportEvent::TokenRejected) seen.push_back("ykz token " + reportTexts[i]);
    if (r.event == ReportEvent::RecordFault)
      seen.push_back("line " + std::to_string(r.line) + " " + reportTexts[i] + (reportWhys[i].empty() ? "" : ": why"));
  }
  const std::vector<std::string> expected = {"B.sfen", "a.ykz",        "ykz token 12金打",        "b.kif",
                                             "c.csa",  "d_broken.kif", "line 17 １二金(33): why", "end",
                                             "B.sfen", "a.ykz",        "ykz token 12金打",        "b.kif"};
  EXPECT_EQ(seen, expected);
  // The same problem from every format.
  ResetReader();
  readerReportHook = nullptr;
  for (int call = 0; call < 4; ++call) {
    LoadNextProblem(settings.problemFile);
    ASSERT_EQ(problem.moveCount, 1) << call;
    EXPECT_EQ(problem.initial.board[11], 0x28) << call;
    EXPECT_EQ(problem.initial.board[13], 0x01) << call;
    EXPECT_EQ(problem.moves[1], (Move{0x05, 0, 12, 0, 0x05, 0})) << call;
  }
}

TEST_F(CollectionReaderTest, ASingleRecordFileIsACollection) {
  Use(test::DataPath("mixed_folder/b.kif"));
  EXPECT_EQ(Titles(2), (std::vector<std::string>{"KIF題", "KIF題"}));
  ResetReader();
  Use(test::DataPath("mixed_folder/d_broken.kif"));
  EXPECT_EQ(Titles(2), (std::vector<std::string>{"-", "-"}));
}

}  // namespace
}  // namespace yaxo
