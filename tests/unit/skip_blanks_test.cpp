#include <gtest/gtest.h>

#include <string>

#include "text/skip_blanks.h"

namespace yaxo {
namespace {

TEST(SkipBlanks, SkipsAsciiWhiteSpaceAndFullWidthSpaces) {
  struct Case {
    std::string text;
    std::size_t skipped;
  } cases[] = {
      {"", 0},
      {"x", 0},
      {" \t\n\v\f\rx", 6},
      {"\x81\x40\x81\x40 x", 5},  // "　　 x"
      {"\x81\x41x", 0},           // "、" is no blank
      {" \x81", 1},               // a lone lead byte before the terminator
      {"\x81\x40", 2},
      {"\x82\x40", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<std::size_t>(text::SkipBlanks(c.text.c_str()) - c.text.c_str()), c.skipped) << c.text;
}

}  // namespace
}  // namespace yaxo
