// Text files read and written the same way on every platform.
//
// Files are opened in binary mode and the text-mode translation is done here:
// a CR LF pair reads as one LF (a lone CR stays) and a written LF becomes
// CR LF. ftell/fseek positions are then exact byte offsets, which the
// collection reader relies on when it seeks back to a record's start.
#pragma once

#include <cstddef>
#include <cstdio>

namespace yaxo::text {

// mode is "r", "w" or "a"; returns null when the file cannot be opened.
// Only a regular file opens: a directory, a FIFO or a device (CON, NUL,
// /dev/zero) counts as a file that cannot be opened, so that no reader
// blocks on it or reads it without end.
std::FILE* OpenTextFile(const char* path, const char* mode);
// Why the last OpenTextFile failed, for a message: "is a directory", "not a
// regular file", or the system's text of the error.
const char* OpenFailureText();

// Reads one line as fgets does in text mode: at most size - 1 bytes, counted
// after the CR LF translation, stopping after a LF; the result is NUL-terminated.
// Returns false at the end of the file or on a read error, when nothing was read.
bool ReadLine(std::FILE* file, char* buffer, int size);

// Writes text with every LF written as CR LF; false when a write failed.
bool WriteText(std::FILE* file, const char* text);

// How served bytes end: as a file ends, or with a read error just after
// them (a disk that fails half way: the tests show what the readers make of it).
enum class ServedEnd { FileEnd, ReadError };

// Serves one path from memory: until the next call, a BufferedReader opened
// on path reads the size bytes at data (which must stay until then) instead
// of the file, so that the fuzz targets and the tests write no file. A null
// path ends it.
void ServeFromMemory(const char* path, const char* data, std::size_t size, ServedEnd end = ServedEnd::FileEnd);
// The bytes served for path, if it is the one served.
bool ServedBytes(const char* path, const char*& data, std::size_t& size);
// The served path's read fails after its bytes.
bool ServedReadFails(const char* path);

// The platform half of OpenTextFile: binaryMode is "rb", "wb" or "ab".
enum class OpenFailure { Opened, SystemError, Directory, NotRegular };
std::FILE* OpenRegularFile(const char* path, const char* binaryMode, OpenFailure& failure, int& error);

}  // namespace yaxo::text
