/*
 * Both escapers make one pass over the bytes and share the hex helper. AppendVisible advances by
 * whole UTF-8 characters, and Visible and AppendCp932AsVisible are built on it; JsonString looks
 * at single bytes and one byte ahead.
 */
#include "text/visible_text.h"

#include "text/convert.h"
#include "text/encoding.h"

namespace yaxo::text {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, const char* prefix, unsigned char b) {
  out += prefix;
  out += HexDigits[b >> 4];
  out += HexDigits[b & 0x0F];
}

}  // namespace

void AppendVisible(std::string& out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = Utf8CharLength(utf8, i);
    // A length of 0 marks a malformed byte. Only that byte is consumed, so FF followed by "A"
    // gives \xffA.
    if (length == 0 || b < 0x20 || b == 0x7F) {
      AppendHexByte(out, "\\x", b);
      ++i;
      continue;
    }
    // U+0080-U+009F are C2 80 to C2 9F.
    if (b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      AppendHexByte(out, "\\u00", static_cast<unsigned char>(utf8[i + 1]));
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

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const unsigned char u = static_cast<unsigned char>(c);
    // The 0 used at the end lies outside 80 to 9F, so a final C2 is copied unchanged.
    const unsigned char next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      AppendHexByte(out, "\\u00", u);
    } else if (u == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendHexByte(out, "\\u00", next);
      ++i;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace yaxo::text
