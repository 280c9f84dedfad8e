#include "yaxo_check.h"

namespace yaxo::check {

void PrepareConsole() {}

}  // namespace yaxo::check
