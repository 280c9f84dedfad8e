// Opening a text file on Windows: only a disk file (GetFileType is
// FILE_TYPE_DISK), which rules out devices such as CON, NUL and COM1 and
// pipes; a directory does not open at all.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "text/text_file.h"

namespace yaxo::text {

std::FILE* OpenRegularFile(const char* path, const char* binaryMode, OpenFailure& failure, int& error) {
  std::FILE* file = std::fopen(path, binaryMode);
  if (file == nullptr) {
    error = errno;
    const DWORD attributes = GetFileAttributesA(path);
    const bool directory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    failure = directory ? OpenFailure::Directory : OpenFailure::SystemError;
    return nullptr;
  }
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    std::fclose(file);
    failure = OpenFailure::NotRegular;
    return nullptr;
  }
  failure = OpenFailure::Opened;
  return file;
}

}  // namespace yaxo::text
