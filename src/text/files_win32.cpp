// The file services on Windows: the kernel's path functions and the
// whole-or-nothing replacement of a file.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/files.h"

namespace yaxo {

WriteLimitHook writeLimitHook = nullptr;

// Only a disk file counts: CON, NUL, COM1 and pipes open too.
int FileExists(const char* path) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk ? 1 : 0;
}

// A result as large as the buffer means it did not fit (the call then gives
// the size it needs) and counts as a failure.
bool ShortPathName(const char* path, char* out, std::size_t capacity) {
  const DWORD length = GetShortPathNameA(path, out, static_cast<DWORD>(capacity));
  return length != 0 && length < capacity;
}

bool FullPathName(const char* path, char* out, std::size_t capacity) {
  const DWORD length = GetFullPathNameA(path, static_cast<DWORD>(capacity), out, nullptr);
  return length != 0 && length < capacity;
}

bool CanCreateFile(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  if (disk) DeleteFileA(path);
  return disk;
}

bool StampOfFile(const char* path, FileStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return false;
  stamp.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  stamp.time = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                         data.ftLastWriteTime.dwLowDateTime);
  return true;
}

bool FolderExists(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolder(const char* path) { return CreateDirectoryA(path, nullptr) != 0 || FolderExists(path); }

bool ListFolder(const char* folder, bool (*keep)(const char* name), std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(PathInFolder(folder, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0 && keep(found.cFileName))
      names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return true;
}

// The last byte of a CP932 folder name is a separator only when it is no
// trail byte: "表" ends in 0x5C.
std::string PathInFolder(const char* folder, const std::string& name) {
  std::string path = folder;
  bool endsInSeparator = false;
  for (std::size_t i = 0; i < path.size(); i += text::CharLength(path.c_str() + i))
    endsInSeparator = path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':');
  if (!path.empty() && !endsInSeparator) path += '\\';
  return path + name;
}

const char* NameInPath(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; p += text::CharLength(p))
    if (*p == '\\' || *p == '/' || (p == path + 1 && *p == ':')) name = p + 1;
  return name;
}

namespace {

// The folder part of a CP932 path, up to its last backslash or slash (or the
// colon of "C:name"), stepping over double-byte characters, whose trail byte
// may be 0x5C.
std::string FolderOf(const char* path) {
  std::size_t end = 0;
  for (std::size_t i = 0; path[i] != '\0'; i += text::CharLength(path + i))
    if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':')) end = i + 1;
  return std::string(path, end);
}

// A new file beside path, named yxNNNN.tmp, made with CREATE_NEW so that it
// is ours alone; INVALID_HANDLE_VALUE when none can be made there.
HANDLE CreateNewFileBeside(const char* path, std::string& name) {
  const std::string folder = FolderOf(path);
  const unsigned seed = static_cast<unsigned>(GetCurrentProcessId() ^ GetTickCount());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char leaf[16];
    std::snprintf(leaf, sizeof leaf, "yx%04x.tmp", (seed + attempt * 7919u) & 0xFFFFu);
    name = folder + leaf;
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const char* bytes, std::size_t size) {
  std::size_t allowed = writeLimitHook != nullptr ? writeLimitHook(size) : size;
  if (allowed > size) allowed = size;
  for (std::size_t done = 0; done < allowed;) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(allowed - done < 0x10000 ? allowed - done : 0x10000);
    if (!WriteFile(file, bytes + done, piece, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return allowed == size;
}

}  // namespace

bool ReplaceFileContents(const char* path, const char* bytes, std::size_t size) {
  std::string name;
  HANDLE file = CreateNewFileBeside(path, name);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = WriteAll(file, bytes, size) && FlushFileBuffers(file);
  written = CloseHandle(file) && written;
  if (written && MoveFileExA(name.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileA(name.c_str());
  return false;
}

}  // namespace yaxo
