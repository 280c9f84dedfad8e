/*
 * Asks isatty about the descriptor behind stderr; any nonzero answer means yes.
 */
#include <unistd.h>

#include "yaxo_check_solve.h"

namespace yaxo::check {

bool StderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace yaxo::check
