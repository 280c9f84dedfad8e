// The user's settings folder, the process's command line and message boxes on
// POSIX systems, for the native saver, the tests and the tools.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/platform_services.h"
#include "text/convert.h"

namespace yaxo {

MessageBoxHook messageBoxHook = nullptr;

// The convention of the native saver: $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config.
bool UserSettingsFile(char* out, std::size_t capacity, bool makeFolder) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/')
    base = xdg;
  else if (home != nullptr && home[0] != '\0')
    base = std::string(home) + "/.config";
  else
    return false;
  const std::string folder = base + "/yaxo";
  if (makeFolder) {
    if (mkdir(base.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  const std::string file = folder + "/yaxo.ini";
  if (file.size() >= capacity) return false;
  std::memcpy(out, file.c_str(), file.size() + 1);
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
