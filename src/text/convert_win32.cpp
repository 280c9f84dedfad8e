/*
 * Converts between CP932, UTF-8 and the ANSI code page through UTF-16: ToWide decodes the bytes
 * and FromWide encodes the result. Empty input, or a failed measuring call, gives an empty string.
 */
#include <windows.h>

#include "text/convert.h"

namespace yaxo::text {

namespace {

std::wstring ToWide(std::string_view in, UINT codePage) {
  if (in.empty()) return {};
  // The first call only measures. With an explicit input length no terminator is counted, and NULs
  // inside the text convert like other characters.
  const int n = MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), wide.data(), n);
  return wide;
}

std::string FromWide(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return {};
  // The system rejects a default character for CP_UTF8, so null goes there; other code pages get
  // "?" for what they lack.
  const char* defaultChar = codePage == CP_UTF8 ? nullptr : "?";
  const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, defaultChar,
                                    nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, defaultChar, nullptr);
  return out;
}

}  // namespace

std::wstring Cp932ToWide(std::string_view cp932) { return ToWide(cp932, 932); }

std::string Cp932ToUtf8(std::string_view cp932) { return FromWide(ToWide(cp932, 932), CP_UTF8); }

void AppendCp932AsUtf8(std::string& out, std::string_view cp932) { out += Cp932ToUtf8(cp932); }

std::string Utf8ToCp932(std::string_view utf8) { return FromWide(ToWide(utf8, CP_UTF8), 932); }

std::string FileNameFromUtf8(std::string_view utf8) { return FromWide(ToWide(utf8, CP_UTF8), CP_ACP); }

std::string FileNameAsUtf8(std::string_view name) { return FromWide(ToWide(name, CP_ACP), CP_UTF8); }

}  // namespace yaxo::text
