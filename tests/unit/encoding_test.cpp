#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"
#include "text/cp932.h"

namespace yaxo::text {
namespace {

TEST(EncodingTest, LooksLikeUtf8) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain ASCII\r\n", false},  // reads the same either way
      {"\xEF\xBB\xBF", true},      // a BOM alone
      {"\xEF\xBB\xBFplain", true},
      {"\xE8\xA1\xA8\xE9\xA1\x8C", true},     // 表題
      {"x \xC3\xA9 \xF0\x9F\x98\x80", true},  // 2 and 4 bytes
      {"\xE8\xA1", false},                    // cut short
      {"\xC0\xAF", false},                    // overlong
      {"\xE0\x80\xAF", false},                // overlong
      {"\xED\xA0\x80", false},                // a surrogate
      {"\xF4\x90\x80\x80", false},            // above U+10FFFF
      {"\xE8\xA1\xA8\x95\x5C", false},        // UTF-8, then a CP932 character
      {CP932("表題：読み比べ"), false},
      {CP932("詰将棋"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeUtf8(c.bytes), c.utf8) << c.bytes;
}

// Text put after other text in the encoding of that text: no byte order
// mark in the middle, the sente and gote marks as CP932 writes them.
TEST(EncodingTest, InEncoding) {
  const std::string bom = Utf8Bom;
  const struct {
    std::string text;
    TextEncoding from, to;
    std::string expected;
  } cases[] = {
      {CP932("▲12金打 まで\n"), TextEncoding::Cp932, TextEncoding::Utf8, "▲12金打 まで\n"},
      {bom + "☗12金打 ☖同玉\n", TextEncoding::Utf8, TextEncoding::Cp932, CP932("▲12金打 △同玉\n")},
      {bom + "詰将棋：\n", TextEncoding::Utf8, TextEncoding::Utf8, "詰将棋：\n"},
      {CP932("詰将棋：\n"), TextEncoding::Cp932, TextEncoding::Cp932, CP932("詰将棋：\n")},
      {"plain\r\n", TextEncoding::Utf8, TextEncoding::Cp932, "plain\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(InEncoding(c.text, c.from, c.to), c.expected) << c.text;
}

// No double-byte CP932 character standing between ASCII bytes (as the piece
// names of a .ykz placement line "攻方：34銀 99角" do) is valid UTF-8: a lead
// byte 0x81-0x9F is a UTF-8 continuation byte, and a lead byte 0xE0-0xFC
// starts a sequence of three or four bytes, which one trail byte cannot end.
TEST(EncodingTest, NoCp932CharacterAmongAsciiIsUtf8) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string text = std::string("34") + static_cast<char>(lead) + static_cast<char>(trail) + " ";
      ASSERT_FALSE(LooksLikeUtf8(text)) << lead << " " << trail;
    }
  }
}

// Every CP932 fixture loads as before: none is taken for UTF-8.
TEST(EncodingTest, CollectionFixturesAreNotUtf8) {
  std::vector<std::string> files;
  for (const std::string& name : test::ListFiles(test::DataPath("")))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".ykz") files.push_back(test::DataPath(name));
  for (const char* name : {"problem.ykz", "problem.kif", "problem.ki2", "problem.csa", "gote_first.kif"})
    files.push_back(test::DataPath(std::string("formats/") + name));
  ASSERT_GE(files.size(), 10u);
  for (const std::string& path : files) {
    const std::string bytes = test::ReadFileBytes(path);
    EXPECT_FALSE(LooksLikeUtf8(bytes)) << path;
    EXPECT_EQ(TextAsCp932(bytes), bytes) << path;
  }
}

TEST(EncodingTest, TextAsCp932) {
  EXPECT_EQ(TextAsCp932("\xEF\xBB\xBF"
                        "abc"),
            "abc");
  EXPECT_EQ(TextAsCp932("\xE8\xA1\xA8\xE9\xA1\x8C:x"), std::string(CP932("表題")) + ":x");
  // The sente and gote marks that CP932 lacks become its triangles.
  EXPECT_EQ(TextAsCp932("\xE2\x98\x97\xEF\xBC\x97\xE2\x98\x96"), std::string(CP932("▲７△")));
  EXPECT_EQ(TextAsCp932(CP932("表題")), CP932("表題"));
  // Both sets of fixtures hold the same text.
  EXPECT_EQ(TextAsCp932(test::ReadFileBytes(test::DataPath("formats/problem.kifu"))),
            test::ReadFileBytes(test::DataPath("formats/problem.kif")));
  EXPECT_EQ(TextAsCp932(test::ReadFileBytes(test::DataPath("formats/problem_bom.kifu"))),
            test::ReadFileBytes(test::DataPath("formats/problem.kif")));
}

}  // namespace
}  // namespace yaxo::text
