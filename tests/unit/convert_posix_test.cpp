// What the native front end shows for bytes that are no CP932 character: one
// U+FFFD for each character as the program's scans step over them, a lead
// byte together with the byte after it, so that a bad pair never leaves a
// trail byte behind that reads as a backslash or a letter.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "text/convert.h"

namespace yaxo::text {
namespace {

constexpr const char* Bad = "\xEF\xBF\xBD";  // U+FFFD

TEST(ConvertPosix, EachBadCharacterBecomesOneReplacement) {
  const struct {
    const char* name;
    std::string cp932;
    std::string utf8;
  } cases[] = {
      {"a lead byte cut off at the end", "a\x81", std::string("a") + Bad},
      {"an unassigned pair whose trail byte is 0x5C",
       "\x85\x5C"
       "b",
       std::string(Bad) + "b"},
      {"an unassigned pair whose trail byte is a letter",
       "\xEB\x41"
       "b",
       std::string(Bad) + "b"},
      {"a lead byte before a blank takes the blank", "\x81 b", std::string(Bad) + "b"},
      {"single bytes that no character begins with",
       "\x80\xA0\xFD"
       "c",
       std::string(Bad) + Bad + Bad + "c"},
      {"good text on both sides", "\x88\x9F\x85\x5C\x82\xA0", std::string("亜") + Bad + "あ"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.name;
}

// Every character that iconv knows, converted at once by iconv itself: the
// same text must come out whether or not the characters were seen before.
TEST(ConvertPosix, EveryCharacterConvertsAsIconvConvertsTheWholeText) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  auto convert = [cd](std::string in) {
    char out[8];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    return ok ? std::string(out, outPtr) : std::string();
  };
  std::string text, expected;
  for (int first = 0x80; first <= 0xFF; ++first)
    for (int second = first >= 0xA0 && first <= 0xDF ? 0 : 0x40; second <= 0xFC; ++second) {
      std::string c(1, static_cast<char>(first));
      if (second != 0) c += static_cast<char>(second);
      const std::string utf8 = convert(c);
      if (utf8.empty()) continue;
      text += c + "a";
      expected += utf8 + "a";
      if (second == 0) break;
    }
  iconv_close(cd);
  EXPECT_GT(expected.size(), 7000u * 4);
  EXPECT_EQ(Cp932ToUtf8(text), expected);
  EXPECT_EQ(Cp932ToUtf8(text), expected);
}

TEST(ConvertPosix, BadUtf8BecomesOneQuestionMarkPerSequence) {
  EXPECT_EQ(Utf8ToCp932("a\xE9\x80\xFF" "b"), "a??b");
}

}  // namespace
}  // namespace yaxo::text
