// The CP932 string helpers: a trail byte may be 0x5C or a letter, so scans
// step over whole characters and cuts never split one.
#include "text/cp932_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace yaxo::text {
namespace {

// 圭 and 表 both end in 0x5C, the byte of a backslash.
const char Kei[] = "\x8C\x5C";
const char Omote[] = "\x95\x5C";

TEST(Cp932String, CharLengthStepsOverALeadByteAndItsTrail) {
  EXPECT_EQ(CharLength(Kei), 2u);
  EXPECT_EQ(CharLength("a"), 1u);
  EXPECT_EQ(CharLength("\x81"), 1u) << "a lead byte at the end stands alone";
  EXPECT_EQ(CharLength("\xA6"), 1u) << "half-width katakana is one byte";
}

TEST(Cp932String, LastBackslashIsNeverATrailByte) {
  const std::string path = std::string("C:\\") + Kei + "\\" + Omote;
  EXPECT_EQ(FindLastChar(path.c_str(), '\\'), path.c_str() + 5);
  EXPECT_EQ(FindLastChar(Kei, '\\'), nullptr);
  const std::string cutOff = std::string("a\\b") + "\x8C";
  EXPECT_EQ(FindLastChar(cutOff.c_str(), '\\'), cutOff.c_str() + 1);
}

TEST(Cp932String, ACutKeepsWholeCharacters) {
  const std::string text = std::string("ab") + Kei + "c";  // a b 圭 c: 5 bytes
  const struct {
    std::size_t length, limit, expected;
  } cases[] = {{5, 5, 5}, {5, 4, 4}, {5, 3, 2}, {5, 2, 2}, {5, 0, 0}, {3, 5, 2}, {5, 100, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(WholeCharsLength(text.c_str(), c.length, c.limit), c.expected) << c.length << " bytes, limit " << c.limit;
  char out[4];
  CopyCut(out, "abcdef", 3);
  EXPECT_STREQ(out, "abc") << "CopyCut cuts bytes";
}

TEST(Cp932String, StartsWith) {
  EXPECT_TRUE(StartsWith("ESC", "ESC"));
  EXPECT_TRUE(StartsWith("ESCAPE", "ESC"));
  EXPECT_TRUE(StartsWith("x", ""));
  EXPECT_FALSE(StartsWith("ES", "ESC"));
}

}  // namespace
}  // namespace yaxo::text
