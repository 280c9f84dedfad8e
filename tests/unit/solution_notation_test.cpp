#include "records/solution_notation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "problem/move_list.h"
#include "problem/position.h"
#include "records/collection_lines.h"
#include "records/reader_report.h"
#include "text/convert.h"
#include "text/text_file.h"

namespace yaxo {

static void PrintTo(const Move& m, std::ostream* os) {
  *os << "{" << int(m.piece) << "," << int(m.from) << "," << int(m.to) << "," << int(m.captured) << ","
      << int(m.pieceAfter) << "," << int(m.rebirth) << "}";
}

namespace {

using text::Utf8ToCp932;

// The position of the worked example: the attacker's bishop on 33 and a gold
// in hand, the defender's king on 11 and gold on 22.
void SetUpExample() {
  ResetProblem();
  problem.initial.board[33] = 0x06;
  problem.initial.board[11] = 0x28;
  problem.initial.board[22] = 0x25;
  problem.initial.attackerHand[5] = 1;
  std::memset(problem.initial.defenderHand, 0, 16);
  problem.initial.defenderHand[1] = 2;
}

// Parses the UTF-8 text as a solution section; returns the text of the line
// buffer afterwards, and in `next` the line that follows in the file.
std::string Parse(const std::string& utf8, const std::string& rule = "", std::string* next = nullptr) {
  // Served from memory: no file is written.
  const std::string bytes = Utf8ToCp932(utf8);
  text::ServeFromMemory("section.ykz", bytes.data(), bytes.size());
  EXPECT_TRUE(OpenCollectionFile("section.ykz"));
  ParseSolution(Utf8ToCp932(rule).c_str());
  std::string last = lineBuffer;
  if (next != nullptr) *next = ReadCollectionLine() ? lineBuffer : "";
  CloseCollectionFile();
  text::ServeFromMemory(nullptr, nullptr, 0);
  return last;
}

std::vector<Move> Moves() {
  std::vector<Move> v;
  if (problem.moves != nullptr)
    for (int i = 0; i <= problem.moveCount + 1; ++i) v.push_back(problem.moves[i]);
  return v;
}

class SolutionNotationTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpExample(); }
  void TearDown() override { ResetProblem(); }
};

TEST_F(SolutionNotationTest, WorkedExampleInEveryNotation) {
  const std::vector<Move> expected = {
      {0, 0, 0, 0, 0, 0}, {0x06, 33, 22, 0x25, 0x16, 0}, {0x28, 11, 22, 0x16, 0x28, 0}, {0x05, 0, 23, 0, 0x05, 0},
      EndOfSolutionMove,
  };
  const char* texts[] = {
      "22角成(33) 同玉(11) 23金打 まで\n",
      "角33x金22=馬 玉11x馬22 金-23 まで\n",
      "▲22角成(33) △玉11x馬22 ▲金-23 まで\n",
      "\n  22角成(33)\n同玉(11)   23金打\n\nまで 99歩 garbage\n",
  };
  for (const char* t : texts) {
    SetUpExample();
    Parse(t);
    EXPECT_EQ(problem.moveCount, 3) << t;
    EXPECT_EQ(Moves(), expected) << t;
    EXPECT_EQ(currentPosition.board[22], 0x28);
    EXPECT_EQ(currentPosition.board[23], 0x05);
    EXPECT_EQ(currentPosition.attackerHand[5], 1);
    EXPECT_EQ(currentPosition.defenderHand[6], 1);
  }
}

TEST_F(SolutionNotationTest, RebirthSquares) {
  for (const char* t : {"22角成(33x金)/69金 まで", "角33x金22=馬(69金) まで"}) {
    SetUpExample();
    Parse(t);
    ASSERT_EQ(problem.moveCount, 1) << t;
    EXPECT_EQ(problem.moves[1].rebirth, 69);
    EXPECT_EQ(currentPosition.board[69], 0x25);
    EXPECT_EQ(currentPosition.attackerHand[5], 1);
  }
}

// One token on the example position: accepted (with the Move it gives) or not.
struct TokenCase {
  const char* token;
  RejectReason reason;  // NoReason: accepted, giving `move`
  Move move;
};

RejectReason lastReason;

TEST_F(SolutionNotationTest, SingleTokens) {
  using R = RejectReason;
  const TokenCase cases[] = {
      {"22金右上(33)", R::NotOnOrigin, {}},
      {"22角右上引(33)", R::NoReason, {0x06, 33, 22, 0x25, 0x06, 0}},
      {"22角成(33)x", R::NoReason, {0x06, 33, 22, 0x25, 0x16, 0}},
      {"22角(33x金)", R::NoReason, {0x06, 33, 22, 0x25, 0x06, 0}},
      {"22角(33x)", R::NoPieceName, {}},
      {"22角(33", R::NoCloseParenthesis, {}},
      {"22角(3)", R::NoSquare, {}},
      {"22角(33)/6金", R::NoSquare, {}},
      {"22角(33)/69", R::NoPieceName, {}},
      {"44金", R::NoReason, {0x05, 0, 44, 0, 0x05, 0}},  // no origin: a drop
      {"44金成打", R::NoReason, {0x05, 0, 44, 0, 0x15, 0}},
      {"44歩", R::NotInHand, {}},
      {"44歩打", R::NotInHand, {}},
      {"44打", R::NoPieceName, {}},
      {"同角(33)", R::SameInFirstMove, {}},
      {"123歩", R::NoNotation, {}},
      {"１２金打", R::NoNotation, {}},
      {"二二角(33)", R::NoNotation, {}},
      {"02金打", R::NoNotation, {}},
      {"▲△44金打", R::NotInHand, {}},  // the defender has no gold
      {"△▲44金打", R::NoReason, {0x05, 0, 44, 0, 0x05, 0}},
      {"角33-44", R::NoReason, {0x06, 33, 44, 0, 0x06, 0}},
      {"角33-440", R::NoReason, {0x06, 33, 44, 0, 0x06, 0}},
      {"角33-445", R::NoSquare, {}},
      {"角33x44", R::NoPieceName, {}},
      {"角33x金", R::NoSquare, {}},
      {"角33+44", R::BadOrigin, {}},
      {"角3-44", R::NoSquare, {}},
      {"角-44", R::NotInHand, {}},
      {"金-44=と", R::NoReason, {0x05, 0, 44, 0, 0x11, 0}},
      {"金-44=成", R::NoPieceName, {}},
      {"角33-22", R::NoReason, {0x06, 33, 22, 0, 0x06, 0}},  // takes the gold, captured not told
      {"角33-22(6金", R::NoSquare, {}},
      {"角33-22(69", R::NoPieceName, {}},
      {"角33-22=", R::NoPieceName, {}},
      {"玉11-12", R::NotOnOrigin, {}},  // the defender's king, but the attacker moves
      {"△玉11-22", R::OwnPieceOnDestination, {}},
      {"x", R::NoNotation, {}},
      {"\t44金打", R::NoNotation, {}},
      {"44金打まで", R::NoReason, {0x05, 0, 44, 0, 0x05, 0}},
  };
  readerReportHook = [](const ReaderReport& r) {
    if (r.event == ReportEvent::TokenRejected) lastReason = r.reason;
  };
  for (const TokenCase& c : cases) {
    SetUpExample();
    lastReason = R::NoReason;
    Parse(std::string(c.token) + " まで\n");
    EXPECT_EQ(lastReason, c.reason) << c.token;
    ASSERT_EQ(problem.moveCount, c.reason == R::NoReason ? 1 : 0) << c.token;
    if (c.reason == R::NoReason) {
      EXPECT_EQ(problem.moves[1], c.move) << c.token;
      EXPECT_EQ(problem.moves[2], EndOfSolutionMove);
    } else {
      EXPECT_EQ(problem.moves, nullptr) << c.token;
    }
  }
  readerReportHook = nullptr;
}

TEST_F(SolutionNotationTest, OnlyTheEndTokenGivesAnEmptyList) {
  Parse("まで\n");
  EXPECT_EQ(problem.moveCount, 0);
  ASSERT_NE(problem.moves, nullptr);
  EXPECT_EQ(problem.moves[0], Move{});
  EXPECT_EQ(problem.moves[1], EndOfSolutionMove);
}

TEST_F(SolutionNotationTest, MarksRestartTheAlternation) {
  // The defender drops a pawn; the next unmarked token is the attacker's.
  Parse("▲△23歩打 44金打 まで");
  ASSERT_EQ(problem.moveCount, 2);
  EXPECT_EQ(problem.moves[1].piece, 0x21);
  EXPECT_EQ(problem.moves[2].piece, 0x05);
}

TEST_F(SolutionNotationTest, SelfMateAndRepetitionStartWithTheDefenderOnOddCounts) {
  struct Case {
    const char* rule;
    const char* solution;
    PieceCode firstPiece;
  } cases[] = {
      {"", "23歩打 44金打 まで", 0},  // the attacker holds no pawn
      {"自殺", "23歩打 44金打 34歩打 まで", 0x21},
      {"千日手", "23歩打 44金打 34歩打 まで", 0x21},
      {"協力千日手詰", "23歩打 44金打 34歩打 まで", 0x21},
      {"自殺", "44金打 23歩打 まで", 0x05},
      {"千日手", "44金打 23歩打 まで", 0x05},
      {"", "44金打 23歩打 まで", 0x05},
  };
  for (const Case& c : cases) {
    SetUpExample();
    problem.initial.defenderHand[1] = 2;
    Parse(c.solution, c.rule);
    if (c.firstPiece == 0) {
      EXPECT_EQ(problem.moveCount, 0) << c.rule << c.solution;
      continue;
    }
    ASSERT_GT(problem.moveCount, 0) << c.rule << c.solution;
    EXPECT_EQ(problem.moves[1].piece, c.firstPiece) << c.rule << c.solution;
  }
}

TEST_F(SolutionNotationTest, RuleWordsDoNotMatchAcrossCharacters) {
  // 0x88 takes the first byte of 自 as its trail byte: the bytes of 自殺 are
  // there, the characters are not, so the attacker (who holds no pawn) moves first.
  const std::string rule = "\x88" + Utf8ToCp932("自殺");
  Parse("23歩打 まで\n", "", nullptr);
  EXPECT_EQ(problem.moveCount, 0);
  SetUpExample();
  const std::string bytes = Utf8ToCp932("23歩打 まで\n");
  text::ServeFromMemory("section.ykz", bytes.data(), bytes.size());
  ASSERT_TRUE(OpenCollectionFile("section.ykz"));
  ParseSolution(rule.c_str());
  CloseCollectionFile();
  text::ServeFromMemory(nullptr, nullptr, 0);
  EXPECT_EQ(problem.moveCount, 0);
  SetUpExample();
  Parse("23歩打 まで\n", "自殺");
  EXPECT_EQ(problem.moveCount, 1);
}

TEST_F(SolutionNotationTest, FailuresDropTheWholeList) {
  Parse("22角成(33) 同玉(11) 23飛打 まで");
  EXPECT_EQ(problem.moveCount, 0);
  EXPECT_EQ(problem.moves, nullptr);
  SetUpExample();
  Parse("1. 22角成(33) まで");
  EXPECT_EQ(problem.moves, nullptr);
}

TEST_F(SolutionNotationTest, WithoutTheEndTokenNothingIsAllocated) {
  const MoveListAllocator saved = moveListAllocator;
  static int calls;
  calls = 0;
  moveListAllocator = [](std::size_t c, std::size_t s) -> void* {
    ++calls;
    return std::calloc(c, s);
  };
  Parse("22角成(33) 同玉(11)\n23金打まで\n");
  moveListAllocator = saved;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(problem.moveCount, 0);
}

// The move list is allocated between the two passes: the moment to change
// the bytes the second pass reads (served from memory, they are read where
// they lie), as another program may change a file.
std::string changingSection;

TEST_F(SolutionNotationTest, ASectionThatChangesBetweenThePassesFailsTheParse) {
  const MoveListAllocator saved = moveListAllocator;
  moveListAllocator = [](std::size_t c, std::size_t s) -> void* {
    // Same bytes, "まで" one token earlier: the second pass counts 2 moves, not 3.
    const std::string changed = Utf8ToCp932("22角成(33)\n同玉(11) まで 23金打\n");
    changed.copy(changingSection.data(), changed.size());  // in place: the reader holds these bytes
    return std::calloc(c, s);
  };
  changingSection = Utf8ToCp932("22角成(33)\n同玉(11) 23金打 まで\n");
  text::ServeFromMemory("section.ykz", changingSection.data(), changingSection.size());
  ASSERT_TRUE(OpenCollectionFile("section.ykz"));
  ParseSolution("");
  CloseCollectionFile();
  text::ServeFromMemory(nullptr, nullptr, 0);
  moveListAllocator = saved;
  EXPECT_EQ(problem.moveCount, 0);
  EXPECT_EQ(problem.moves, nullptr);
}

TEST_F(SolutionNotationTest, AllocationFailureGivesNoProblem) {
  const MoveListAllocator saved = moveListAllocator;
  moveListAllocator = [](std::size_t, std::size_t) -> void* { return nullptr; };
  Parse("23金打 まで");
  moveListAllocator = saved;
  EXPECT_EQ(problem.moveCount, 0);
  EXPECT_EQ(problem.moves, nullptr);
}

TEST_F(SolutionNotationTest, LeavesTheFileAfterTheLastLineRead) {
  std::string next;
  const std::string last = Parse("23金打\nまで 以下略\n次の行\n", "", &next);
  EXPECT_EQ(last, Utf8ToCp932("まで 以下略\n"));
  EXPECT_EQ(next, Utf8ToCp932("次の行\n"));
  SetUpExample();
  EXPECT_EQ(Parse("99飛打 まで\n次\n", "", &next), Utf8ToCp932("99飛打 まで\n"));
  EXPECT_EQ(problem.moveCount, 0);
  EXPECT_EQ(next, Utf8ToCp932("次\n"));
}

TEST_F(SolutionNotationTest, LongLinesArriveInPiecesAndSplitTokens) {
  // 250 spaces, then a token that straddles the 256-byte piece boundary.
  std::string line(252, ' ');
  Parse(line + "23金打 まで\n");
  EXPECT_EQ(problem.moveCount, 0);  // read as "23" and "金打"
  SetUpExample();
  Parse(std::string(250, ' ') + "23金打 まで\n");
  EXPECT_EQ(problem.moveCount, 1);
}

TEST_F(SolutionNotationTest, ATokenSplitByTheCutSaysSo) {
  // Line 2 holds `blanks` spaces, then the tail; its first piece ends after byte 256.
  struct Case {
    int blanks;
    std::string tail;
    RejectReason reason;
  } cases[] = {
      {252, "23金打 まで", RejectReason::SplitByCut},   // "23" | "金打": the head fails
      {253, "23金打 まで", RejectReason::SplitByCut},   // the cut parts 金's two bytes
      {254, "23金打 まで", RejectReason::SplitByCut},   // "23金" is a drop, "打" fails
      {251, "23金打 まで", RejectReason::SplitByCut},   // the cut parts 打's two bytes
      {250, "23金打 まで", RejectReason::NoReason},     // the token ends at the cut
      {250, "23金打\r\nまで", RejectReason::NoReason},  // and so does the line
      {249, "23金打 まで", RejectReason::NoReason},
      {256, "23金打 まで", RejectReason::NoReason},   // the cut falls among blanks
      {250, "99飛打 まで", RejectReason::NotInHand},  // whole, and wrong of its own
      {256, "99飛打 まで", RejectReason::NotInHand},
      {0, std::string("23金打 99飛打").append(300, ' ') + "まで", RejectReason::NotInHand},
  };
  static RejectReason reason;
  static long line;
  readerReportHook = [](const ReaderReport& r) {
    if (r.event != ReportEvent::TokenRejected) return;
    reason = r.reason;
    line = r.line;
  };
  for (const Case& c : cases) {
    SetUpExample();
    reason = RejectReason::NoReason;
    line = 0;
    // Appended, not "\n" + ...: GCC 12 warns falsely (-Wrestrict) on that form.
    Parse(std::string("\n").append(c.blanks, ' ') + c.tail + "\n");
    EXPECT_EQ(reason, c.reason) << c.blanks << " " << c.tail;
    EXPECT_EQ(problem.moveCount, c.reason == RejectReason::NoReason ? 1 : 0) << c.blanks << " " << c.tail;
    if (c.reason != RejectReason::NoReason) {
      EXPECT_EQ(line, 2) << c.blanks << " " << c.tail;
    }
  }
  readerReportHook = nullptr;
}

// The record's tokens are kept for the caption up to 65,536 moves; a longer
// solution, which no real record has, keeps its moves but not their text.
TEST_F(SolutionNotationTest, KeepsTheTokensOfAtMost65536Moves) {
  for (const int rounds : {16384, 16385}) {  // 4 moves each: 65,536, then 65,540
    SetUpExample();
    std::string section;
    for (int i = 0; i < rounds; ++i) section += "角33-44 玉11-12 角44-33 玉12-11\n";
    Parse(section + "まで\n");
    ASSERT_EQ(problem.moveCount, 4 * rounds);
    if (rounds == 16384) {
      ASSERT_EQ(moveTokens.size(), 65537u);
      EXPECT_EQ(moveTokens[65536], Utf8ToCp932("玉12-11"));
    } else {
      EXPECT_TRUE(moveTokens.empty());
    }
  }
}

}  // namespace
}  // namespace yaxo

