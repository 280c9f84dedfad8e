// What the front ends ask of the platform besides files: the user's own
// settings file, the process's command line and message boxes.
// platform_services_win32.cpp makes the Win32 calls; the POSIX half serves the
// native saver, the tests and the tools.
#pragma once

#include <cstddef>

namespace yaxo {

// The user's own settings file: %APPDATA%\yaxo\yaxo.ini
// (SHGetKnownFolderPath(FOLDERID_RoamingAppData)), on POSIX
// $XDG_CONFIG_HOME/yaxo/yaxo.ini or ~/.config/yaxo/yaxo.ini. With
// makeFolder its folder is created when missing. False when there is no such
// place, the name does not fit or the folder cannot be made.
bool UserSettingsFile(char* out, std::size_t capacity, bool makeFolder);
// GetCommandLineA: the whole command line of the process.
const char* ProcessCommandLine();

// The MessageBox flags that the portable code passes (the Win32 values).
inline constexpr unsigned MessageIconWarning = 0x30;      // MB_ICONWARNING
inline constexpr unsigned MessageIconInformation = 0x40;  // MB_ICONINFORMATION

// A message box with no owner and the caption "yaxo"; returns the button id.
int ShowMessageBox(const char* cp932Text, unsigned flags);

// When set, ShowMessageBox calls this instead of showing anything and returns
// its result: the unit tests read the messages this way on every platform.
using MessageBoxHook = int (*)(const char* cp932Text, unsigned flags);
extern MessageBoxHook messageBoxHook;

}  // namespace yaxo
