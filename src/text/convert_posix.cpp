#include <errno.h>
#include <iconv.h>

#include "text/convert.h"
#include "text/cp932.h"

namespace yaxo::text {

namespace {

// Converts with iconv; an unconvertible sequence of the input is replaced by
// `replacement` and skipped (a whole double-byte character when it is one).
std::string Convert(std::string_view in, const char* to, const char* from, std::string_view replacement,
                    bool cp932Input) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: skip one character of the input.
    std::size_t skip = 1;
    const unsigned char b = static_cast<unsigned char>(*inPtr);
    if (cp932Input) {
      if (IsLeadByte(b) && inLeft >= 2) skip = 2;
    } else {
      while (skip < inLeft && (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80) ++skip;
    }
    out.append(replacement);
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) { return Convert(cp932, "UTF-8", "CP932", "\xEF\xBF\xBD", true); }

std::string Utf8ToCp932(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8", "?", false); }

}  // namespace yaxo::text
