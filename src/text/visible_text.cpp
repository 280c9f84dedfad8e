#include "text/visible_text.h"

#include "text/convert.h"
#include "text/encoding.h"

namespace yaxo::text {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char b) {
  out += "\\x";
  out += HexDigits[b >> 4];
  out += HexDigits[b & 0x0F];
}

}  // namespace

void AppendVisible(std::string& out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = Utf8CharLength(utf8, i);
    if (length == 0 || b < 0x20 || b == 0x7F) {
      AppendHexByte(out, b);
      ++i;
      continue;
    }
    // U+0080-U+009F are C2 80 to C2 9F.
    if (b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      const unsigned char low = static_cast<unsigned char>(utf8[i + 1]);
      out += "\\u00";
      out += HexDigits[low >> 4];
      out += HexDigits[low & 0x0F];
    } else if (b == '\\') {
      out += "\\\\";
    } else {
      out.append(utf8.substr(i, length));
    }
    i += length;
  }
}

std::string Visible(std::string_view utf8) {
  std::string out;
  AppendVisible(out, utf8);
  return out;
}

void AppendCp932AsVisible(std::string& out, std::string_view cp932) { AppendVisible(out, Cp932ToUtf8(cp932)); }

}  // namespace yaxo::text
