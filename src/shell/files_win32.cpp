// The file and message services on Windows: the kernel's path functions and
// a message box whose CP932 text is shown through the W function, so it reads
// right whatever the system's ANSI code page is.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/file_services.h"
#include "text/cp932.h"
#include "text/convert.h"
#include "text/cp932_string.h"

namespace yaxo {

static_assert(MessageIconWarning == MB_ICONWARNING);
static_assert(MessageIconInformation == MB_ICONINFORMATION);

MessageBoxHook messageBoxHook = nullptr;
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

// File names keep the ANSI functions: the known folder's path is turned into
// the ANSI code page, in its short form when the long one has characters
// that the code page lacks.
bool UserSettingsFile(char* out, std::size_t capacity, bool makeFolder) {
  PWSTR roaming = nullptr;
  const DWORD flags = makeFolder ? DWORD{KF_FLAG_CREATE} : DWORD{0};
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, flags, nullptr, &roaming) != S_OK) {
    CoTaskMemFree(roaming);
    return false;
  }
  std::wstring wide = roaming;
  CoTaskMemFree(roaming);
  char folder[MAX_PATH];
  BOOL lossy = FALSE;
  int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, folder, sizeof folder, nullptr, &lossy);
  if (length == 0 || lossy) {
    wchar_t shortForm[MAX_PATH];
    const DWORD shortLength = GetShortPathNameW(wide.c_str(), shortForm, MAX_PATH);
    if (shortLength == 0 || shortLength >= MAX_PATH) return false;
    lossy = FALSE;
    length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortForm, -1, folder, sizeof folder, nullptr, &lossy);
    if (length == 0 || lossy) return false;
  }
  const std::string yaxoFolder = std::string(folder) + "\\yaxo";
  if (makeFolder && !CreateDirectoryA(yaxoFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return false;
  const std::string file = yaxoFolder + "\\yaxo.ini";
  if (file.size() >= capacity) return false;
  std::memcpy(out, file.c_str(), file.size() + 1);
  return true;
}

const char* ProcessCommandLine() { return GetCommandLineA(); }

int ShowMessageBox(const char* cp932Text, unsigned flags) {
  if (messageBoxHook != nullptr) return messageBoxHook(cp932Text, flags);
  return MessageBoxW(nullptr, text::Cp932ToWide(cp932Text).c_str(), L"yaxo", flags);
}

}  // namespace yaxo
