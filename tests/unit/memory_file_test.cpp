// A path served from memory reads as a file of the same bytes would, and
// only while it is served.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/record_readers.h"
#include "test_files.h"
#include "text/buffered_reader.h"
#include "text/convert.h"
#include "text/text_file.h"

namespace {

using namespace yaxo;

const char Collection[] =
    "詰将棋：一\n"
    "ＳＳタイトル：読めない\n"
    "攻方：33角\n"
    "受方：11玉\n"
    "作意：\n"
    "22角成(44) まで\n"
    "／詰将棋終了\n"
    "詰将棋：二\r\n"
    "ＳＳタイトル：読める\r\n"
    "攻方：33角 13歩\r\n"
    "受方：11玉 22金\r\n"
    "攻方持駒：金\r\n"
    "作意：\r\n"
    "22角成(33) 同玉(11) 23金打 まで\r\n"
    "／詰将棋終了\r\n";

// The title and move count of the first two loads of a collection at path.
std::string TwoLoads(const char* path) {
  ResetReader();
  std::string seen;
  for (int call = 0; call < 2; ++call) {
    LoadNextProblem(path);
    seen += std::string(problem.title) + " " + std::to_string(problem.moveCount) + ";";
  }
  ResetReader();
  ResetProblem();
  return seen;
}

TEST(MemoryFileTest, ACollectionReadsAsFromTheFile) {
  const std::string bytes = text::Utf8ToCp932(Collection);
  test::TempFile file(bytes, ".ykz");
  const std::string fromFile = TwoLoads(file.path().c_str());
  EXPECT_EQ(fromFile, text::Utf8ToCp932("読める 3;読める 3;"));
  text::ServeFromMemory("served.ykz", bytes.data(), bytes.size());
  EXPECT_EQ(TwoLoads("served.ykz"), fromFile);
  // An empty one holds no problem.
  text::ServeFromMemory("served.ykz", nullptr, 0);
  EXPECT_EQ(TwoLoads("served.ykz"), " 0; 0;");
  text::ServeFromMemory(nullptr, nullptr, 0);
}

TEST(MemoryFileTest, OnlyTheServedPathOnlyWhileServed) {
  const char bytes[] = "abc\r\ndef";
  text::ServeFromMemory("served.txt", bytes, sizeof bytes - 1);
  text::BufferedReader reader;
  EXPECT_FALSE(reader.Open("other.txt"));
  ASSERT_TRUE(reader.Open("served.txt"));
  char line[8];
  ASSERT_TRUE(reader.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "abc\n");
  const std::int64_t second = reader.Tell();
  ASSERT_TRUE(reader.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "def");
  EXPECT_FALSE(reader.ReadLine(line, sizeof line));
  EXPECT_TRUE(reader.Ended());
  EXPECT_FALSE(reader.Failed());
  // Inside the bytes a seek goes anywhere; past them nowhere.
  ASSERT_TRUE(reader.Seek(second));
  ASSERT_TRUE(reader.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "def");
  EXPECT_FALSE(reader.Seek(sizeof bytes));
  reader.Close();
  text::ServeFromMemory(nullptr, nullptr, 0);
  EXPECT_FALSE(reader.Open("served.txt"));
}

}  // namespace
