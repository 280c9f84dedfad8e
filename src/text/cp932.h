// CP932 (Shift-JIS) text: compile-time literals and the byte classes that
// every scanner of our text needs.
//
// Source files are UTF-8; the program's texts are CP932 bytes. CP932("龍")
// converts a literal at compile time, with the same bytes under GCC, MinGW
// and Clang (no -fexec-charset). A character missing from cp932_table.inc is
// a compile error: add it with scripts/gen-cp932-table.py.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace yaxo::text {

struct Cp932Entry {
  char32_t codePoint;
  std::uint16_t code;
};

inline constexpr Cp932Entry Cp932Entries[] = {
#include "text/cp932_table.inc"
};

// Lead bytes of a double-byte character. Its trail byte may be any of
// 0x40..0xFC, including 0x5C (backslash) and ASCII letters.
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char8_t chars[N]{};
  consteval Utf8Literal(const char8_t (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

constexpr char32_t DecodeUtf8(const char8_t* s, std::size_t& i) {
  const unsigned char b = s[i];
  if (b < 0x80) return s[i++];
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t cp = b & (0x3F >> extra);
  ++i;
  while (extra-- > 0) cp = (cp << 6) | (s[i++] & 0x3F);
  return cp;
}

// Returns the CP932 code of a character: 1 byte (< 0x100) or 2 bytes.
constexpr std::uint16_t Cp932Code(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint16_t>(cp);
  if (cp >= 0xFF61 && cp <= 0xFF9F) return static_cast<std::uint16_t>(cp - 0xFF61 + 0xA1);
  for (const Cp932Entry& e : Cp932Entries)
    if (e.codePoint == cp) return e.code;
  throw "character missing from cp932_table.inc";  // not a constant expression: compile error
}

template <std::size_t N>
constexpr std::size_t Cp932Length(const Utf8Literal<N>& lit) {
  std::size_t length = 0;
  for (std::size_t i = 0; i + 1 < N;) length += Cp932Code(DecodeUtf8(lit.chars, i)) > 0xFF ? 2 : 1;
  return length;
}

template <Utf8Literal Lit>
constexpr auto ConvertLiteral() {
  std::array<char, Cp932Length(Lit) + 1> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < sizeof(Lit.chars);) {
    const std::uint16_t code = Cp932Code(DecodeUtf8(Lit.chars, i));
    if (code > 0xFF) out[o++] = static_cast<char>(code >> 8);
    out[o++] = static_cast<char>(code & 0xFF);
  }
  return out;
}

template <Utf8Literal Lit>
inline constexpr auto Cp932LiteralBytes = ConvertLiteral<Lit>();

}  // namespace detail
}  // namespace yaxo::text

// A NUL-terminated CP932 string with static storage; sizeof(CP932_ARRAY(s)) - 1 is its byte length.
#define CP932_ARRAY(s) (::yaxo::text::detail::Cp932LiteralBytes<u8##s>)
#define CP932(s) (CP932_ARRAY(s).data())
