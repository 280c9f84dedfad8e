// Opening a text file on POSIX: with O_NONBLOCK, so that a FIFO without a
// writer does not block the open, then fstat, so that only a regular file is
// handed to stdio.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/text_file.h"

namespace yaxo::text {

namespace {

int OpenFlags(const char* binaryMode) {
  if (binaryMode[0] == 'w') return O_WRONLY | O_CREAT | O_TRUNC;
  if (binaryMode[0] == 'a') return O_WRONLY | O_CREAT | O_APPEND;
  return O_RDONLY;
}

OpenFailure Kind(mode_t mode) { return S_ISDIR(mode) ? OpenFailure::Directory : OpenFailure::NotRegular; }

}  // namespace

std::FILE* OpenRegularFile(const char* path, const char* binaryMode, OpenFailure& failure, int& error) {
  const int fd = open(path, OpenFlags(binaryMode) | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat info;
  if (fd < 0) {
    // A FIFO without a reader refuses a write open (ENXIO), a directory any
    // write open: name what the path is rather than the errno.
    error = errno;
    failure = stat(path, &info) == 0 && !S_ISREG(info.st_mode) ? Kind(info.st_mode) : OpenFailure::SystemError;
    return nullptr;
  }
  const bool known = fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    error = errno;
    failure = known ? Kind(info.st_mode) : OpenFailure::SystemError;
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, binaryMode);
  if (file == nullptr) {
    error = errno;
    failure = OpenFailure::SystemError;
    close(fd);
    return nullptr;
  }
  failure = OpenFailure::Opened;
  return file;
}

}  // namespace yaxo::text
