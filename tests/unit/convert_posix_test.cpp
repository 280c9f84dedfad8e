// What the native front end shows for bytes that are no CP932 character: one
// U+FFFD for each character as the program's scans step over them, a lead
// byte together with the byte after it, so that a bad pair never leaves a
// trail byte behind that reads as a backslash or a letter.
#include <gtest/gtest.h>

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

TEST(ConvertPosix, BadUtf8BecomesOneQuestionMarkPerSequence) {
  EXPECT_EQ(Utf8ToCp932("a\xE9\x80\xFF" "b"), "a??b");
}

}  // namespace
}  // namespace yaxo::text
