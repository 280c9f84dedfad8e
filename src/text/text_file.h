// Text files read and written the same way on every platform.
//
// Files are opened in binary mode and the text-mode translation is done here:
// a CR LF pair reads as one LF (a lone CR stays) and a written LF becomes
// CR LF. ftell/fseek positions are then exact byte offsets, which the
// collection reader relies on when it seeks back to a record's start.
#pragma once

#include <cstdio>

namespace yaxo::text {

// mode is "r", "w" or "a"; returns null when the file cannot be opened.
std::FILE* OpenTextFile(const char* path, const char* mode);

// Reads one line as fgets does in text mode: at most size - 1 bytes, counted
// after the CR LF translation, stopping after a LF; the result is NUL-terminated.
// Returns false at the end of the file or on a read error, when nothing was read.
bool ReadLine(std::FILE* file, char* buffer, int size);

// Writes text with every LF written as CR LF; false when a write failed.
bool WriteText(std::FILE* file, const char* text);

}  // namespace yaxo::text
