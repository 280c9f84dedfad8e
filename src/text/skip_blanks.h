// Blanks as the collection and the settings file see them.
#pragma once

namespace yaxo::text {

// The first position at or after p that is neither ASCII white space nor part
// of a full-width space "　". Inline: the reader calls it for every entry of
// every placement line.
inline const char* SkipBlanks(const char* p) {
  for (;;) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b == ' ' || (b >= '\t' && b <= '\r')) {
      ++p;
    } else if (b == 0x81 && static_cast<unsigned char>(p[1]) == 0x40) {
      p += 2;
    } else {
      return p;
    }
  }
}

}  // namespace yaxo::text
