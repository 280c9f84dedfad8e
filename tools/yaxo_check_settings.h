// yaxo-check's settings commands: what a settings file reads as, and the
// file that the configuration dialog writes for the defaults.
#pragma once

#include <cstdio>

namespace yaxo {

// --settings FILE: reads FILE over the defaults, with no problem file named
// and no default collection looked for, and prints the records as one JSON
// line. 0, or 1 when FILE cannot be opened (a message on stderr).
int RunSettingsCheck(const char* file, std::FILE* out = stdout);

// --write-default-settings OUT: writes the defaults with the Esc box clear.
// 0, or 1 when OUT cannot be written (a message on stderr).
int RunWriteDefaultSettings(const char* out);

}  // namespace yaxo
