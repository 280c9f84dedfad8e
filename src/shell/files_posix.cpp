// The file and message services on POSIX systems, for the native tests and
// tools. File names have no short form here: an existing path is its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/file_services.h"
#include "text/convert.h"

namespace yaxo {

MessageBoxHook messageBoxHook = nullptr;

namespace {

bool CopyPath(const char* path, char* out, std::size_t capacity) {
  const std::size_t length = std::strlen(path);
  if (length >= capacity) return false;
  std::memcpy(out, path, length + 1);
  return true;
}

}  // namespace

int FileExists(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK);  // a FIFO must not block the test
  if (fd < 0) return 0;
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return regular ? 1 : 0;
}

bool ShortPathName(const char* path, char* out, std::size_t capacity) {
  struct stat info;
  if (stat(path, &info) != 0) return false;
  return CopyPath(path, out, capacity);
}

bool FullPathName(const char* path, char* out, std::size_t capacity) {
  if (path[0] == '/') return CopyPath(path, out, capacity);
  char directory[4096];
  if (getcwd(directory, sizeof directory) == nullptr) return false;
  const std::string full = std::string(directory) + (directory[1] != '\0' ? "/" : "") + path;
  return CopyPath(full.c_str(), out, capacity);
}

bool CanCreateFile(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  close(fd);
  unlink(path);
  return true;
}

// The arguments of /proc/self/cmdline joined by blanks, those holding blanks
// in double quotes, as Windows hands a command line over.
const char* ProcessCommandLine() {
  static std::string commandLine;
  commandLine.clear();
  std::FILE* file = std::fopen("/proc/self/cmdline", "rb");
  if (file == nullptr) return "";
  std::string argument;
  for (int c; (c = std::getc(file)) != EOF;) {
    if (c != '\0') {
      argument += static_cast<char>(c);
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    const bool quote = argument.find_first_of(" \t") != std::string::npos;
    commandLine += quote ? "\"" + argument + "\"" : argument;
    argument.clear();
  }
  std::fclose(file);
  return commandLine.c_str();
}

// A terminal has no message box: the text goes to stderr as UTF-8.
int ShowMessageBox(const char* cp932Text, unsigned flags) {
  if (messageBoxHook != nullptr) return messageBoxHook(cp932Text, flags);
  std::fprintf(stderr, "yaxo: %s\n", text::Cp932ToUtf8(cp932Text).c_str());
  return 1;  // IDOK
}

}  // namespace yaxo
