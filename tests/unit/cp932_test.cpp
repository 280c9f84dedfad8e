/*
 * Holds the project's CP932 table against the encoder of the platform, WideCharToMultiByte on
 * Windows and iconv elsewhere. PlatformCp932 returns an empty string for whatever it cannot
 * encode, so such a table entry fails the comparison. The other tests check the table's order, the
 * literals built with the macros and the lead byte ranges.
 */
#include "text/cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// The platform's own CP932 encoding of one code point (UTF-32 in).
std::string PlatformCp932(char32_t cp) {
#ifdef _WIN32
  wchar_t wide[2];
  int n = 1;
  // A code point above U+FFFF would need two UTF-16 units, but only one is passed on.
  if (cp > 0xFFFF) return "";
  wide[0] = static_cast<wchar_t>(cp);
  char out[8];
  BOOL usedDefault = FALSE;
  // Without WC_NO_BEST_FIT_CHARS Windows may put in a similar character and report success.
  int len = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, n, out, sizeof out, nullptr, &usedDefault);
  if (len <= 0 || usedDefault) return "";
  return std::string(out, len);
#else
  iconv_t cd = iconv_open("CP932", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  // Little-endian bytes to match UTF-32LE; the top byte is 0 for every code point up to U+10FFFF.
  char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                static_cast<char>((cp >> 16) & 0xFF), 0};
  char out[8];
  char* inp = in;
  char* outp = out;
  size_t inLeft = 4, outLeft = sizeof out;
  size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "";
  return std::string(out, outp - out);
#endif
}

TEST(Cp932Table, EveryEntryMatchesThePlatformEncoding) {
  for (const auto& entry : yaxo::text::Cp932Entries) {
    const std::string expected = PlatformCp932(entry.codePoint);
    // High byte first, as in the text: 0x97B4 becomes 97 B4. The string is always two bytes long,
    // so a single-byte code would not match.
    const std::string actual{static_cast<char>(entry.code >> 8), static_cast<char>(entry.code & 0xFF)};
    EXPECT_EQ(expected, actual) << "U+" << std::hex << static_cast<unsigned>(entry.codePoint);
  }
}

TEST(Cp932Table, IsSortedWithoutDuplicates) {
  const auto& table = yaxo::text::Cp932Entries;
  // Strictly less, so an equal neighbour fails as well as a wrong order.
  for (std::size_t i = 1; i < std::size(table); ++i) EXPECT_LT(table[i - 1].codePoint, table[i].codePoint);
}

TEST(Cp932Literal, MixesAsciiDoubleByteAndHalfWidthKatakana) {
  EXPECT_STREQ("\x97\xB4", CP932("龍"));
  EXPECT_STREQ("A\x95\xE0" "1", CP932("A歩1"));
  EXPECT_STREQ("\xC0\xB2\xC4\xD9", CP932("ﾀｲﾄﾙ"));
  EXPECT_STREQ("\x8C\x5C", CP932("圭"));  // its trail byte is a backslash
  // Four double-byte characters make 8 bytes; the 1 taken off is the terminating NUL.
  EXPECT_EQ(sizeof(CP932_ARRAY("詰将棋：")) - 1, 8u);
}

TEST(Cp932LeadBytes, CoverBothRanges) {
  EXPECT_TRUE(yaxo::text::IsLeadByte(0x81));
  EXPECT_TRUE(yaxo::text::IsLeadByte(0x9F));
  EXPECT_TRUE(yaxo::text::IsLeadByte(0xE0));
  EXPECT_TRUE(yaxo::text::IsLeadByte(0xFC));
  EXPECT_FALSE(yaxo::text::IsLeadByte(0x80));
  EXPECT_FALSE(yaxo::text::IsLeadByte(0xA0));
  EXPECT_FALSE(yaxo::text::IsLeadByte(0xDF));
  EXPECT_FALSE(yaxo::text::IsLeadByte('\\'));
}

}  // namespace
