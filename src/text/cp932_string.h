// Small helpers for NUL-terminated CP932 byte strings. A double-byte
// character's trail byte may be 0x5C (backslash), an ASCII letter or any
// other byte from 0x40: a scan that looks at single bytes must step over whole
// characters, and a cut must not split one.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "text/cp932.h"

namespace yaxo::text {

// The bytes of the character at p: 2 for a lead byte with a byte after it,
// otherwise 1 (a lead byte just before the end stands alone).
inline std::size_t CharLength(const char* p) { return IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1; }

// The longest start of text's first length bytes that holds at most limit
// bytes and ends between two characters.
inline std::size_t WholeCharsLength(const char* text, std::size_t length, std::size_t limit) {
  std::size_t n = 0;
  while (n < length) {
    const std::size_t step = CharLength(text + n);
    if (n + step > limit || n + step > length) break;
    n += step;
  }
  return n;
}

// Copies at most limit bytes of source and a terminator into out, by bytes:
// the names of files, which are cut where the system would cut them.
inline void CopyCut(char* out, const char* source, std::size_t limit) {
  std::size_t length = std::strlen(source);
  if (length > limit) length = limit;
  std::memcpy(out, source, length);
  out[length] = '\0';
}

// Byte by byte and inline: the prefixes are a few bytes long (piece names,
// markers), and a libc call per name tried cost more than the compare. Stops
// at the first byte that differs, so text may be shorter than the prefix.
inline bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

// The same against a constant of known length (CP932_ARRAY).
template <std::size_t N>
constexpr bool StartsWith(const char* text, const std::array<char, N>& prefix) {
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (text[i] != prefix[i]) return false;
  return true;
}

// The last byte c of text that is a character of its own, never the trail
// byte of a double-byte one ("圭" ends in 0x5C); null when there is none.
inline const char* FindLastChar(const char* text, char c) {
  const char* last = nullptr;
  for (const char* p = text; *p != '\0'; p += CharLength(p))
    if (*p == c) last = p;
  return last;
}

}  // namespace yaxo::text
