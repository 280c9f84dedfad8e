// The file services: file existence, short and full path names, the
// may-be-created probe and the whole-or-nothing replacement of a file.
// files_win32.cpp makes the Win32 calls; files_posix.cpp serves the native
// saver, the tests and the tools (the short form of an existing path is the
// path itself). They live with the text files, below every layer that uses
// them, so that the settings can use them without reaching up to the shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yaxo {

// Opens for shared reading (CreateFileA GENERIC_READ, FILE_SHARE_READ,
// OPEN_EXISTING); only a regular file exists: a directory, a FIFO or a device
// (CON, NUL) counts as missing. 1 or 0.
int FileExists(const char* path);
// GetShortPathNameA into out (capacity bytes); false when the file does not exist.
bool ShortPathName(const char* path, char* out, std::size_t capacity);
// GetFullPathNameA relative to the current directory; false on failure.
bool FullPathName(const char* path, char* out, std::size_t capacity);
// CreateFileA with CREATE_NEW, then CloseHandle and DeleteFileA: true when the
// file could be created, as a regular file. Leaves no file behind.
bool CanCreateFile(const char* path);

// A regular file's size in bytes and last-write time (in the system's own
// units: 100 ns on Windows, ns on POSIX), to tell whether it changed since
// they were taken.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t time = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// False when path is no regular file or cannot be looked at.
bool StampOfFile(const char* path, FileStamp& stamp);

// A folder (a directory) that exists at path.
bool FolderExists(const char* path);
// Makes the folder at path (its parent must exist); true when it exists
// afterwards, made now or before.
bool MakeFolder(const char* path);
// The names of the regular files directly in folder for which keep is true,
// in byte order of the names (a predictable order whatever the system lists
// first); false when the folder cannot be read. Only the kept names are held.
bool ListFolder(const char* folder, bool (*keep)(const char* name), std::vector<std::string>& names);
// folder and name joined by the platform's separator (none added after one
// that ends folder).
std::string PathInFolder(const char* folder, const std::string& name);
// The file's own name: what follows the last separator of path.
const char* NameInPath(const char* path);

// Puts size bytes in place of the file at path, whole or not at all: they go
// to a new file in the same folder, which replaces path only when every byte
// is written and the file is closed (MoveFileExA with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; rename on POSIX). On
// failure path is as it was and the new file is removed.
bool ReplaceFileContents(const char* path, const char* bytes, std::size_t size);

// When set, ReplaceFileContents asks it before writing how many bytes the
// disk takes; with fewer than all, those are written and the write then fails
// as on a full disk. The tests fail a write part way with it.
using WriteLimitHook = std::size_t (*)(std::size_t size);
extern WriteLimitHook writeLimitHook;

}  // namespace yaxo
