// A stand-in for SkipBlanks until the problem subsystem's own lands; the
// settings tests need it to link.
#include "settings/settings.h"

namespace yaxo {

const char* SkipBlanks(const char* p) {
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

}  // namespace yaxo
