/*
 * Asks the C runtime whether stderr's descriptor is a character device.
 */
#include <io.h>

#include <cstdio>

#include "yaxo_check_solve.h"

namespace yaxo::check {

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace yaxo::check
