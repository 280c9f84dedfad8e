// Which encoding a record file's bytes are in, and the text as CP932 for the
// readers. Used by the collection reader (.ykz and the record formats alike)
// and the tools, before any line is parsed.
//
// The encoding is taken from the bytes, never from the file's extension: a
// UTF-8 byte order mark, or bytes that are valid UTF-8 and hold at least one
// multi-byte character, are UTF-8; everything else is CP932. CP932 text with
// any double-byte character is practically never valid UTF-8 (a Shift-JIS
// lead byte 0x81-0x9F is a UTF-8 continuation byte, and 0xE0-0xEF must be
// followed by two bytes of 0x80-0xBF, which kana and kanji trail bytes
// rarely are), so every collection that loaded as CP932 still does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yaxo::text {

inline constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

// The length in bytes of the well-formed UTF-8 character at bytes[at]
// (at < size), or 0 when none begins there.
std::size_t Utf8CharLength(std::string_view bytes, std::size_t at);

// Whether bytes begin with the UTF-8 byte order mark.
bool HasUtf8Bom(std::string_view bytes);

// A BOM, or valid UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) holding a multi-byte character. Pure ASCII is not UTF-8 here:
// it reads the same either way.
bool LooksLikeUtf8(std::string_view bytes);

// The bytes as CP932: without a BOM, and converted by Utf8ToCp932 when they
// look like UTF-8 (a character that CP932 lacks becomes "?"); otherwise the
// bytes unchanged.
std::string TextAsCp932(std::string_view bytes);

enum class TextEncoding { Cp932, Utf8 };

// text in the encoding to, for text that follows other text in a file: a
// UTF-8 byte order mark is dropped, UTF-8 becomes CP932 as TextAsCp932 makes
// it, and CP932 becomes UTF-8 by Cp932ToUtf8. Give it whole lines: a
// character cut in two does not convert.
std::string InEncoding(std::string_view text, TextEncoding from, TextEncoding to);

}  // namespace yaxo::text
