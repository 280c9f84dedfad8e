// The user's settings folder, the process's command line and message boxes on
// Windows. A message box's CP932 text is shown through the W function, so it
// reads right whatever the system's ANSI code page is.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "shell/platform_services.h"
#include "text/convert.h"

namespace yaxo {

static_assert(MessageIconWarning == MB_ICONWARNING);
static_assert(MessageIconInformation == MB_ICONINFORMATION);

MessageBoxHook messageBoxHook = nullptr;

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
