/*
 * Checks the text layer that stands between CR LF files and code that sees bare line feeds:
 * reading joins the pair, writing restores it, and file positions still count the bytes on disk.
 * The tests also fix how long lines are cut and which paths OpenTextFile refuses.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

// The size includes the terminator, so 257 gives pieces of at most 256 bytes.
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
  // The 256 b's fill the first piece, so their line feed arrives alone in the next.
  EXPECT_EQ(ReadAllLines(file.path(), 257), (std::vector<std::string>{a + "\n", b, "\n"}));
}

TEST(TextFile, PositionsAreByteOffsets) {
  yaxo::test::TempFile file("one\r\ntwo\r\n");
  std::FILE* f = yaxo::text::OpenTextFile(file.path().c_str(), "r");
  char buffer[257];
  ASSERT_TRUE(yaxo::text::ReadLine(f, buffer, sizeof buffer));
  // The text read has 4 bytes, but "one" with CR LF takes 5 in the file. Seeking to 5 must
  // therefore give the second line again.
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
  // Contents reads in binary, so the CR bytes show on every platform.
  EXPECT_EQ(file.Contents(), "x=1\r\ny\r\n");
}

// Only a regular file opens, in every mode: a directory or a device is a
// file that cannot be opened, and the reason says which.
TEST(TextFile, OnlyARegularFileOpens) {
  const std::string directory = yaxo::test::FreshDirectory("yaxo_tf_");
  ASSERT_FALSE(directory.empty());
#ifdef _WIN32
  const char* const device = "NUL";
#else
  const char* const device = "/dev/zero";
#endif
  for (const char* mode : {"r", "w", "a"}) {
    EXPECT_EQ(yaxo::text::OpenTextFile(directory.c_str(), mode), nullptr) << mode;
    EXPECT_STREQ(yaxo::text::OpenFailureText(), "is a directory") << mode;
    EXPECT_EQ(yaxo::text::OpenTextFile(device, mode), nullptr) << mode;
    EXPECT_STREQ(yaxo::text::OpenFailureText(), "not a regular file") << mode;
  }
  EXPECT_EQ(yaxo::text::OpenTextFile((directory + "/missing").c_str(), "r"), nullptr);
  // The last refusal was for a device; a missing file must not keep that reason.
  EXPECT_STRNE(yaxo::text::OpenFailureText(), "not a regular file");
  yaxo::test::TempFile file("x");
  // Mode w comes last because it empties the file.
  for (const char* mode : {"r", "a", "w"}) {
    std::FILE* f = yaxo::text::OpenTextFile(file.path().c_str(), mode);
    EXPECT_NE(f, nullptr) << mode;
    if (f != nullptr) std::fclose(f);
  }
  // Unlike a TempFile, this folder has no owner that removes it.
  std::filesystem::remove_all(directory);
}

}  // namespace
