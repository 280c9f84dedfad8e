// The conversions at the edges, on both platforms: CP932 to UTF-8 and back.
#include "text/convert.h"

#include <gtest/gtest.h>

#include "text/cp932.h"

namespace yaxo::text {
namespace {

TEST(Convert, Cp932AndUtf8BothWays) {
  EXPECT_EQ(Cp932ToUtf8(std::string_view(CP932("龍と歩 7 "), 9)), "龍と歩 7 ");
  const char trail5c[] = {static_cast<char>(0x8C), 0x5C, '\0'};  // 圭: its trail byte is a backslash
  EXPECT_EQ(Cp932ToUtf8(trail5c), "圭");
  EXPECT_EQ(Utf8ToCp932("圭\\"), std::string(trail5c) + "\\");
  EXPECT_EQ(Cp932ToUtf8(""), "");
  EXPECT_EQ(Utf8ToCp932("a€b"), "a?b") << "CP932 has no euro sign";
}

#ifdef _WIN32
TEST(Convert, Cp932ToWideForTheWFunctions) {
  EXPECT_EQ(Cp932ToWide(CP932("詰棋古典 『煙詰』")), L"詰棋古典 『煙詰』");
  EXPECT_EQ(Cp932ToWide(""), L"");
  EXPECT_EQ(Cp932ToWide(std::string_view(CP932("歩10 "), 3)), L"歩1");  // a piece of a string: its length counts
}
#endif

}  // namespace
}  // namespace yaxo::text
