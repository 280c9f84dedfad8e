// The file and message services on Windows: the kernel's path functions and
// a message box whose CP932 text is shown through the W function, so it reads
// right whatever the system's ANSI code page is.
#include <windows.h>

#include <vector>

#include "shell/file_services.h"

namespace yaxo {

static_assert(MessageIconWarning == MB_ICONWARNING);
static_assert(MessageIconInformation == MB_ICONINFORMATION);

MessageBoxHook messageBoxHook = nullptr;

int FileExists(const char* path) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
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
  CloseHandle(file);
  DeleteFileA(path);
  return true;
}

const char* ProcessCommandLine() { return GetCommandLineA(); }

int ShowMessageBox(const char* cp932Text, unsigned flags) {
  if (messageBoxHook != nullptr) return messageBoxHook(cp932Text, flags);
  const int length = MultiByteToWideChar(932, 0, cp932Text, -1, nullptr, 0);
  std::vector<wchar_t> text(length > 0 ? length : 1, L'\0');
  if (length > 0) MultiByteToWideChar(932, 0, cp932Text, -1, text.data(), length);
  return MessageBoxW(nullptr, text.data(), L"yaxo", flags);
}

}  // namespace yaxo
