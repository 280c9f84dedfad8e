/*
 * Opening turns a text mode into a binary one and leaves the rest to the platform's
 * OpenRegularFile, whose outcome stays in two variables until OpenFailureText words it. ReadLine
 * and WriteText then translate line ends byte by byte over stdio. Separately, one path and its
 * bytes can be registered, and ServedBytes and ServedReadFails answer by comparing path strings.
 */
#include "text/text_file.h"

#include <cerrno>
#include <cstring>

namespace yaxo::text {

namespace {

// What the last OpenTextFile met; the program is single-threaded.
OpenFailure lastFailure = OpenFailure::Opened;
int lastError = 0;

const char* servedPath = nullptr;
const char* servedData = nullptr;
std::size_t servedSize = 0;
ServedEnd servedEnd = ServedEnd::FileEnd;

}  // namespace

std::FILE* OpenTextFile(const char* path, const char* mode) {
  const char* binaryMode = std::strcmp(mode, "r") == 0   ? "rb"
                           : std::strcmp(mode, "w") == 0 ? "wb"
                           : std::strcmp(mode, "a") == 0 ? "ab"
                                                         : nullptr;
  // Set before the check, so that a null path or a mode outside the three, even "rb", reports
  // EINVAL and not the previous call's outcome.
  lastFailure = OpenFailure::SystemError;
  lastError = EINVAL;
  if (binaryMode == nullptr || path == nullptr) return nullptr;
  return OpenRegularFile(path, binaryMode, lastFailure, lastError);
}

void ServeFromMemory(const char* path, const char* data, std::size_t size, ServedEnd end) {
  // Only the pointer is kept, so the path string must outlive the serving just as the data must.
  servedPath = path;
  servedData = data;
  servedSize = size;
  servedEnd = end;
}

bool ServedBytes(const char* path, const char*& data, std::size_t& size) {
  if (servedPath == nullptr || path == nullptr || std::strcmp(path, servedPath) != 0) return false;
  data = servedData;
  size = servedSize;
  return true;
}

bool ServedReadFails(const char* path) {
  const char* data = nullptr;
  std::size_t size = 0;
  return ServedBytes(path, data, size) && servedEnd == ServedEnd::ReadError;
}

const char* OpenFailureText() {
  switch (lastFailure) {
    case OpenFailure::Directory:
      return "is a directory";
    case OpenFailure::NotRegular:
      return "not a regular file";
    default:
      return std::strerror(lastError);
  }
}

bool ReadLine(std::FILE* file, char* buffer, int size) {
  if (size <= 0) return false;
  int length = 0;
  // One place is kept for the NUL: with size 4, "ab" CR LF fits as "ab" LF. A longer line goes on
  // in the next call.
  while (length < size - 1) {
    int c = std::getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      // Telling a pair from a lone CR takes one byte of lookahead, which is pushed back unless it
      // is the LF.
      const int next = std::getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = '\0';
  return length > 0;
}

bool WriteText(std::FILE* file, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n' && std::fputc('\r', file) == EOF) return false;
    if (std::fputc(static_cast<unsigned char>(*p), file) == EOF) return false;
  }
  return true;
}

}  // namespace yaxo::text
