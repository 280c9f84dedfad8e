/*
 * Steps over ASCII white space byte by byte and the CP932 pair 81 40 as one unit, stopping at any
 * other byte, the terminating NUL included.
 */
#include "text/skip_blanks.h"

namespace yaxo::text {

const char* SkipBlanks(const char* p) {
  for (;;) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r') {
      ++p;
    } else if (b == 0x81 && static_cast<unsigned char>(p[1]) == 0x40) {  // the full-width space "　"
      p += 2;
    } else {
      return p;
    }
  }
}

}  // namespace yaxo::text
