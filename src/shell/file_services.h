// The platform services that the shell and the settings use: file existence,
// short and full path names, the may-be-created probe and message boxes.
// files_win32.cpp makes the Win32 calls; files_posix.cpp serves the native
// tests and tools (the short form of an existing path is the path itself).
#pragma once

#include <cstddef>

namespace yaxo {

// Opens for shared reading (CreateFileA GENERIC_READ, FILE_SHARE_READ,
// OPEN_EXISTING); a directory counts as missing. 1 or 0.
int FileExists(const char* path);
// GetShortPathNameA into out (capacity bytes); false when the file does not exist.
bool ShortPathName(const char* path, char* out, std::size_t capacity);
// GetFullPathNameA relative to the current directory; false on failure.
bool FullPathName(const char* path, char* out, std::size_t capacity);
// CreateFileA with CREATE_NEW, then CloseHandle and DeleteFileA: true when the
// file could be created. Leaves no file behind.
bool CanCreateFile(const char* path);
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
