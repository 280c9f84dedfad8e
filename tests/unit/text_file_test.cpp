#include "text/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

std::vector<std::string> ReadAllLines(const std::string& path, int size) {
  std::vector<std::string> lines;
  std::FILE* f = yaxo::text::OpenTextFile(path.c_str(), "r");
  EXPECT_NE(f, nullptr);
  std::vector<char> buffer(size);
  while (yaxo::text::ReadLine(f, buffer.data(), size)) lines.emplace_back(buffer.data());
  std::fclose(f);
  return lines;
}

TEST(TextFile, ReadsCrLfAsOneLineFeedAndKeepsALoneCr) {
  yaxo::test::TempFile file("a\r\nb\rc\n\r\nlast");
  EXPECT_EQ(ReadAllLines(file.path(), 257), (std::vector<std::string>{"a\n", "b\rc\n", "\n", "last"}));
}

TEST(TextFile, CutsLongLinesAfterTheTranslation) {
  // 255 bytes and CR LF are one line of 256 bytes; 256 bytes and CR LF are two.
  const std::string a(255, 'a'), b(256, 'b');
  yaxo::test::TempFile file(a + "\r\n" + b + "\r\n");
  EXPECT_EQ(ReadAllLines(file.path(), 257), (std::vector<std::string>{a + "\n", b, "\n"}));
}

TEST(TextFile, PositionsAreByteOffsets) {
  yaxo::test::TempFile file("one\r\ntwo\r\n");
  std::FILE* f = yaxo::text::OpenTextFile(file.path().c_str(), "r");
  char buffer[257];
  ASSERT_TRUE(yaxo::text::ReadLine(f, buffer, sizeof buffer));
  EXPECT_EQ(std::ftell(f), 5);
  ASSERT_TRUE(yaxo::text::ReadLine(f, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "two\n");
  std::fseek(f, 5, SEEK_SET);
  ASSERT_TRUE(yaxo::text::ReadLine(f, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "two\n");
  EXPECT_FALSE(yaxo::text::ReadLine(f, buffer, sizeof buffer));
  std::fclose(f);
}

TEST(TextFile, WritesCrLf) {
  yaxo::test::TempFile file("");
  std::FILE* f = yaxo::text::OpenTextFile(file.path().c_str(), "w");
  ASSERT_TRUE(yaxo::text::WriteText(f, "x=1\ny\n"));
  std::fclose(f);
  EXPECT_EQ(file.Contents(), "x=1\r\ny\r\n");
}

}  // namespace
