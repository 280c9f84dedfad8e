/*
 * Leaves the console as it is and converts file names to UTF-8.
 */
#include "text/convert.h"
#include "yaxo_check.h"

namespace yaxo::check {

void PrepareConsole() {}

std::string FileNameText(const std::string& cp932) { return text::Cp932ToUtf8(cp932); }

}  // namespace yaxo::check
