// Conversions at the edges: CP932 text to UTF-8 for terminals, JSON and the
// native canvas, and back for tools and tests that hold their text in UTF-8;
// on Windows also to UTF-16 for everything the W functions show.
#pragma once

#include <string>
#include <string_view>

namespace yaxo::text {

// A byte or a pair of bytes that is no CP932 character comes out as one
// U+FFFD (a lead byte takes the byte after it with it); on Windows, as the
// system's code page 932 replaces it.
std::string Cp932ToUtf8(std::string_view cp932);
// The same, appended to out: for output built line by line.
void AppendCp932AsUtf8(std::string& out, std::string_view cp932);
// Characters that CP932 lacks come out as "?".
std::string Utf8ToCp932(std::string_view utf8);

// A file name written in UTF-8 (in a UTF-8 settings file) as the system's
// file functions take it, and back: unchanged on POSIX, whose names are
// UTF-8 bytes; in the ANSI code page on Windows, as the command line and the
// file dialogs deliver names there.
std::string FileNameFromUtf8(std::string_view utf8);
std::string FileNameAsUtf8(std::string_view name);

#ifdef _WIN32
std::wstring Cp932ToWide(std::string_view cp932);
#endif

}  // namespace yaxo::text
