// The answer of the CONFIG dialog's 追加 chooser, which takes several files at
// once, as the paths chosen. Portable, so that the unit tests read the
// answers the chooser gives; used by config_dialog_win32.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace yaxo {

// answer is the chooser's buffer of size bytes: with several files the folder,
// then each name, each NUL-terminated, then an empty name; with one file its
// full path. False when the answer fills the buffer without its closing
// empty name: the chooser (Wine's does) then cut it, and the names at its
// end are missing or cut. paths is then empty, so that nothing is taken.
bool ChosenFiles(const char* answer, std::size_t size, std::vector<std::string>& paths);

}  // namespace yaxo
