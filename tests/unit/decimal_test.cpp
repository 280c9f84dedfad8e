// The one decimal parser: a sign and digits, saturating instead of wrapping.
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace yaxo::text {
namespace {

TEST(Decimal, ParseDecimalSaturatesAtThe32BitLimits) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"12abc", 12},
      {"abc", 0},
      {"-", 0},
      {" 5", 0},  // no blanks: the callers skip their own
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999", 2147483647},
      {"-99999999999999999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Decimal, ReadDecimalTellsWhereTheDigitsEnd) {
  const char text[] = "-0012x";
  const Decimal d = ReadDecimal(text);
  EXPECT_TRUE(d.negative);
  EXPECT_TRUE(d.anyDigit);
  EXPECT_EQ(d.magnitude, 12u);
  EXPECT_EQ(d.end, text + 5);
  EXPECT_FALSE(ReadDecimal("+").anyDigit);
  // Just above every 32-bit value, so that an overflow stays above each limit.
  EXPECT_EQ(ReadDecimal("4294967295").magnitude, 4294967295u);
  EXPECT_EQ(ReadDecimal("4294967296").magnitude, DecimalSaturation);
  EXPECT_EQ(ReadDecimal("18446744073709551617").magnitude, DecimalSaturation);
}

}  // namespace
}  // namespace yaxo::text
