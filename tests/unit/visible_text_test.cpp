#include "text/visible_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp932.h"

namespace yaxo::text {
namespace {

TEST(VisibleText, EscapesEveryControlAndKeepsTheRest) {
  const struct {
    std::string utf8;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"頭金 12金打", "頭金 12金打"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},  // OSC, ended by BEL
      {"\x1b[2J\x1b[31m", "\\x1b[2J\\x1b[31m"},    // CSI with ESC
      {"a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},       // a field is one line
      {std::string("\0z", 2), "\\x00z"},
      {"\x7f", "\\x7f"},  // DEL
      {"\xc2\x80\xc2\x9b"
       "2J\xc2\x9f",
       "\\u0080\\u009b2J\\u009f"},               // C1, CSI among them
      {"\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},  // U+00A0 and © are no controls
      {"C:\\dir", "C:\\\\dir"},                  // a backslash reads one way back
      {"\\x1b", "\\\\x1b"},                      // ...so the text \x1b is not ESC
      {"\x9b"
       "2J",
       "\\x9b2J"},                 // a raw C1 byte is no UTF-8
      {"\xe9\xa0", "\\xe9\\xa0"},  // a character cut short
      {"\xc0\x9b", "\\xc0\\x9b"},  // an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(Visible(c.utf8), c.shown) << c.utf8;
}

TEST(VisibleText, JsonStringsEscapeQuotesAndEveryControl) {
  const struct {
    std::string utf8;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"頭金 \"12金打\" C:\\x", "\"頭金 \\\"12金打\\\" C:\\\\x\""},
      {"\x1b[2J\t\n", "\"\\u001b[2J\\u0009\\u000a\""},
      {"\x7f\xc2\x9b\xc2\xa0", "\"\\u007f\\u009b\xc2\xa0\""},  // DEL, CSI; U+00A0 stays
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.utf8), c.json) << c.utf8;
}

TEST(VisibleText, ConvertsCp932First) {
  std::string out = "x: ";
  AppendCp932AsVisible(out, std::string(CP932("表題")) + "\x1b[0m");
  EXPECT_EQ(out, "x: 表題\\x1b[0m");
}

}  // namespace
}  // namespace yaxo::text
