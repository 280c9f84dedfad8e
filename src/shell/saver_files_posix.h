// Where the native saver and yaxo-render find their files: the collection
// and the yaxo.ini named on the command line, else beside the program, else
// in ~/.config/yaxo/ ($XDG_CONFIG_HOME/yaxo/).
#pragma once

#include <string>

namespace yaxo {

// The directory of the running program, ending in "/".
std::string ExecutableDirectory();
// $XDG_CONFIG_HOME/yaxo/ or $HOME/.config/yaxo/, ending in "/"; empty without either.
std::string UserConfigDirectory();

// Fills settings.settingsFile, settings.problemFile and ProgramDirectory
// (where ReadSettings looks for the default yaxo.ykz). Either argument may be
// null. A named file that cannot be used gets its message on stderr and the
// default is used; false when a name does not fit a path field.
bool ChooseSaverFiles(const char* settingsArgument, const char* collectionArgument);

// A CP932 message with one file name (UTF-8, as the file system has it)
// spliced in for "%s", printed in UTF-8 on stderr.
void PrintFileMessage(const char* cp932Format, const char* fileName);

}  // namespace yaxo
