#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "text/convert.h"
#include "text/cp932.h"

namespace yaxo::text {

namespace {

// One descriptor per direction, opened at the first use and kept: the canvas
// converts every text it measures or draws.
iconv_t Cp932ToUtf8Converter() {
  static const iconv_t converter = iconv_open("UTF-8", "CP932");
  return converter;
}

iconv_t Utf8ToCp932Converter() {
  static const iconv_t converter = iconv_open("CP932", "UTF-8");
  return converter;
}

// The bytes of the character at in that cannot be converted: a CP932 lead
// byte takes the byte after it, as every scan of our text steps, so that a
// bad pair never leaves a trail byte behind that reads as a character of its
// own (a backslash, a letter); a UTF-8 sequence takes its continuation bytes.
std::size_t BadCharacterLength(const char* in, std::size_t left, bool cp932Input) {
  std::size_t skip = 1;
  if (cp932Input) {
    if (IsLeadByte(static_cast<unsigned char>(*in)) && left >= 2) skip = 2;
  } else {
    while (skip < left && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
  }
  return skip;
}

// Converts with cd; each character that does not convert becomes one
// `replacement`. Without a converter ASCII passes and the rest is replaced.
std::string Convert(std::string_view in, iconv_t cd, std::string_view replacement, bool cp932Input) {
  std::string out;
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    while (inLeft > 0) {
      std::size_t skip = 1;
      if (static_cast<unsigned char>(*inPtr) < 0x80) {
        out += *inPtr;
      } else {
        out.append(replacement);
        skip = BadCharacterLength(inPtr, inLeft, cp932Input);
      }
      inPtr += skip;
      inLeft -= skip;
    }
    return out;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL (cut off at the end): replace one character and go on.
    const std::size_t skip = BadCharacterLength(inPtr, inLeft, cp932Input);
    out.append(replacement);
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

void AppendCp932AsUtf8(std::string& out, std::string_view cp932) {
  // CP932 has no shift states, so each character converts on its own, and a
  // text repeats few characters: each is given to iconv once and remembered
  // (a listing converts a title a record, an iconv call costs more than the
  // rest of its line). Keyed by the byte, or by lead << 8 | trail.
  struct Utf8Char {
    std::uint8_t length;  // 0: not converted yet
    char bytes[3];
  };
  static const std::unique_ptr<Utf8Char[]> known(new Utf8Char[0x10000]());
  const std::size_t start = out.size();
  // Three bytes at most for each byte in; one more for the whole entry that each character copies.
  out.resize(start + cp932.size() * 3 + sizeof(Utf8Char));
  char* o = out.data() + start;
  for (std::size_t i = 0; i < cp932.size();) {
    const unsigned char c = static_cast<unsigned char>(cp932[i]);
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t length = IsLeadByte(c) && i + 1 < cp932.size() ? 2 : 1;
    Utf8Char& k = known[length == 2 ? c << 8 | static_cast<unsigned char>(cp932[i + 1]) : c];
    if (k.length == 0) {
      const std::string one = Convert(cp932.substr(i, length), Cp932ToUtf8Converter(), "\xEF\xBF\xBD", true);
      if (one.empty() || one.size() > sizeof k.bytes) {
        // Never met: a character of CP932 is one character of the BMP. Kept exact all the same.
        out.resize(static_cast<std::size_t>(o - out.data()));
        out += one;
        AppendCp932AsUtf8(out, cp932.substr(i + length));
        return;
      }
      std::memcpy(k.bytes, one.data(), one.size());
      k.length = static_cast<std::uint8_t>(one.size());
    }
    std::memcpy(o, k.bytes, sizeof k.bytes);
    o += k.length;
    i += length;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  AppendCp932AsUtf8(out, cp932);
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) { return Convert(utf8, Utf8ToCp932Converter(), "?", false); }

std::string FileNameFromUtf8(std::string_view utf8) { return std::string(utf8); }

std::string FileNameAsUtf8(std::string_view name) { return std::string(name); }

}  // namespace yaxo::text
