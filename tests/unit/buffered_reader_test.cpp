#include "text/buffered_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_files.h"
#include "text/text_file.h"

namespace yaxo::text {
namespace {

// Lines of many lengths with CR LF pairs, lone CRs, NUL bytes and lines past
// 256 bytes, repeated until the file is three windows long, so that pairs
// and lines fall across the window's edges.
std::string MixedText() {
  const std::string lines[] = {"short\r\n", std::string(300, 'a') + "\r\n", "lone\rcr\n", std::string("nul\0in", 6) + "\n",
                               std::string(255, 'b') + "\r\n", std::string(256, 'c') + "\n", "\r\r\n", "x"};
  // The first window ends between a CR and its LF.
  std::string text;
  while (text.size() + 100 < BufferedReader::WindowSize) text += std::string(99, 'p') + "\n";
  text += std::string(BufferedReader::WindowSize - 1 - text.size(), 'q') + "\r\n";
  for (std::size_t i = 0; text.size() < 3 * BufferedReader::WindowSize + 1000; ++i) text += lines[i % 8];
  return text + "end\r";
}

std::vector<std::string> ReadAll(std::FILE* f, int size) {
  std::vector<std::string> pieces;
  std::vector<char> line(static_cast<std::size_t>(size));
  while (ReadLine(f, line.data(), size)) pieces.emplace_back(line.data());
  return pieces;
}

TEST(BufferedReaderTest, ReadsThePiecesThatReadLineReads) {
  test::TempFile file(MixedText());
  std::FILE* f = OpenTextFile(file.path().c_str(), "r");
  ASSERT_NE(f, nullptr);
  for (int size : {257, 2, 7}) {
    std::rewind(f);
    const std::vector<std::string> expected = ReadAll(f, size);
    std::rewind(f);
    BufferedReader reader;
    reader.Attach(f);
    std::vector<std::string> pieces;
    std::vector<char> line(static_cast<std::size_t>(size));
    while (reader.ReadLine(line.data(), size)) pieces.emplace_back(line.data());
    EXPECT_EQ(pieces, expected) << size;
    EXPECT_TRUE(reader.Ended());
    EXPECT_FALSE(reader.Failed());
  }
  std::fclose(f);
}

// A seek back inside the window and one far behind it (the window slid on)
// read the same bytes again; a seek clears the end.
TEST(BufferedReaderTest, SeeksBackInsideAndOutsideTheWindow) {
  test::TempFile file(MixedText());
  std::FILE* f = OpenTextFile(file.path().c_str(), "r");
  ASSERT_NE(f, nullptr);
  BufferedReader reader;
  reader.Attach(f);
  char line[257];
  std::vector<std::pair<std::int64_t, std::string>> marks;
  for (int i = 0; reader.ReadLine(line, sizeof line); ++i)
    if (i % 997 == 0) marks.emplace_back(reader.Tell(), "");
  ASSERT_TRUE(reader.Ended());
  for (auto& [offset, text] : marks) {
    ASSERT_TRUE(reader.Seek(offset));
    reader.ReadLine(line, sizeof line);
    text = line;
  }
  ASSERT_GT(marks.size(), 4u);
  // Backwards, the early marks lie outside the window that the walk left.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    ASSERT_TRUE(reader.Seek(it->first));
    EXPECT_FALSE(reader.Ended());
    reader.ReadLine(line, sizeof line);
    EXPECT_EQ(it->second, line) << it->first;
  }
  std::fclose(f);
}

}  // namespace
}  // namespace yaxo::text
