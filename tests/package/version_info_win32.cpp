// Prints the version resource of a program the way Windows reads it (what the
// screen-saver list and Explorer's properties show), for the package tests.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The first call counts bytes including the terminator, so the string gets n - 1: "1.0" gives n =
// 4 and length 3. The second call's terminator lands on the string's own. Empty text (n = 1) or a
// failed conversion (n = 0) returns an empty string.
std::string Utf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: version_info FILE\n", stderr);
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  std::vector<char> data(size);
  // A size of 0 short-circuits, so the error printed comes from the size query. The pointers
  // VerQueryValueW returns below point into data, which must outlive them.
  if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, data.data())) {
    std::fprintf(stderr, "no version resource (error %lu)\n", GetLastError());
    return 1;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // Each DWORD packs two numbers, high word first: 0x00010002 prints as 1.2.
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
    std::printf("FILEVERSION %u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                unsigned{LOWORD(fixed->dwFileVersionLS)});
  // The strings of the first language the resource lists.
  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof *translation)
    return 1;
  for (const wchar_t* key : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription"}) {
    wchar_t path[128];
    // Both numbers are padded to four hex digits: language 0x0411 with code page 1200 gives
    // \StringFileInfo\041104b0\ProductName. An absent string is skipped and the exit code stays 0.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, key);
    wchar_t* value = nullptr;
    if (VerQueryValueW(data.data(), path, reinterpret_cast<void**>(&value), &length) && value)
      std::printf("%s=%s\n", Utf8(key).c_str(), Utf8(value).c_str());
  }
  return 0;
}
