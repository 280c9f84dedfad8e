#include "text/encoding.h"

#include "text/convert.h"

namespace yaxo::text {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Valid UTF-8, and whether it holds a character of more than one byte.
bool ValidUtf8(std::string_view bytes, bool& multiByte) {
  multiByte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8CharLength(bytes, i);
    if (length == 0) return false;
    multiByte = multiByte || length > 1;
    i += length;
  }
  return true;
}

// The sente and gote marks that UTF-8 records use and CP932 lacks, as the
// triangles that CP932 records write for them.
std::string WithCp932Marks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Both marks begin E2 98: the text between is copied as it stands.
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t mark = utf8.find("\xE2\x98", i);
    if (mark == std::string_view::npos || mark + 2 >= utf8.size()) {
      out.append(utf8.substr(i));
      break;
    }
    out.append(utf8.substr(i, mark - i));
    const char third = utf8[mark + 2];
    if (third == '\x97') {
      out += "\xE2\x96\xB2";  // ☗ as ▲
    } else if (third == '\x96') {
      out += "\xE2\x96\xB3";  // ☖ as △
    } else {
      out.append(utf8.substr(mark, 3));
    }
    i = mark + 3;
  }
  return out;
}

}  // namespace

// The second byte's range rules out overlong forms, surrogates and code
// points above U+10FFFF, as the standard's table of well-formed sequences does.
std::size_t Utf8CharLength(std::string_view bytes, std::size_t at) {
  const unsigned char b = static_cast<unsigned char>(bytes[at]);
  if (b < 0x80) return 1;
  std::size_t extra;
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + extra >= bytes.size()) return 0;  // cut short
  const unsigned char second = static_cast<unsigned char>(bytes[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k <= extra; ++k)
    if (!IsContinuation(static_cast<unsigned char>(bytes[at + k]))) return 0;
  return extra + 1;
}

bool HasUtf8Bom(std::string_view bytes) { return bytes.substr(0, 3) == std::string_view(Utf8Bom, 3); }

bool LooksLikeUtf8(std::string_view bytes) {
  if (HasUtf8Bom(bytes)) return true;
  bool multiByte = false;
  return ValidUtf8(bytes, multiByte) && multiByte;
}

std::string TextAsCp932(std::string_view bytes) {
  if (!LooksLikeUtf8(bytes)) return std::string(bytes);
  if (HasUtf8Bom(bytes)) bytes.remove_prefix(3);
  return Utf8ToCp932(WithCp932Marks(bytes));
}

std::string InEncoding(std::string_view text, TextEncoding from, TextEncoding to) {
  if (from == TextEncoding::Utf8 && HasUtf8Bom(text)) text.remove_prefix(3);
  if (from == to) return std::string(text);
  return to == TextEncoding::Cp932 ? TextAsCp932(text) : Cp932ToUtf8(text);
}

}  // namespace yaxo::text
