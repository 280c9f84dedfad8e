/*
 * Decides which collection and yaxo.ini are used and stores their paths in the global settings and
 * ProgramDirectory. ChooseSaverFiles takes the names from the command line first, then looks in
 * the program's directory, then in the user's configuration directory. It has to run before
 * ReadSettings, which is handed ProgramDirectory. Message texts are CP932 and become UTF-8 just
 * before they go to stderr.
 */
#include "shell/saver_files_posix.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/settings.h"
#include "shell/command_line.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/files.h"

namespace yaxo {

std::string ExecutableDirectory() {
  char path[4096];
  // readlink adds no terminator, so one byte is held back for it.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (!slash) return "";
  // The cut comes after the slash: /usr/bin/yaxo gives /usr/bin/, ready for a file name to be
  // appended.
  slash[1] = '\0';
  return path;
}

std::string UserConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over, and HOME decides.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/yaxo/";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.config/yaxo/";
  return "";
}

void PrintFileMessage(const char* cp932Format, const char* fileName) {
  // A byte search is enough: CP932 trail bytes start at 0x40, so '%' cannot be half of a
  // character.
  const char* mark = std::strstr(cp932Format, "%s");
  if (!mark) {
    std::fprintf(stderr, "yaxo: %s\n", text::Cp932ToUtf8(cp932Format).c_str());
    return;
  }
  const std::string before =
      text::Cp932ToUtf8(std::string_view(cp932Format, static_cast<std::size_t>(mark - cp932Format)));
  const std::string after = text::Cp932ToUtf8(mark + 2);
  std::fprintf(stderr, "yaxo: %s%s%s\n", before.c_str(), fileName, after.c_str());
}

namespace {

bool CopyPath(char* field, std::size_t capacity, const std::string& path) {
  // The terminator counts: a field of 260 bytes takes a path of 259 at most.
  if (path.size() + 1 > capacity) return false;
  std::memcpy(field, path.c_str(), path.size() + 1);
  return true;
}

// The first directory of the two that holds name, else the fallback.
std::string Beside(const std::string& programDir, const std::string& configDir, const char* name) {
  if (!programDir.empty() && FileExists((programDir + name).c_str())) return programDir;
  if (!configDir.empty() && FileExists((configDir + name).c_str())) return configDir;
  // With the file in neither place the configuration directory is named; if both directories are
  // empty, the bare name is relative to the working directory.
  return configDir.empty() ? programDir : configDir;
}

}  // namespace

bool ChooseSaverFiles(const char* settingsArgument, const char* collectionArgument) {
  const std::string programDir = ExecutableDirectory();
  const std::string configDir = UserConfigDirectory();
  // Empty means not chosen yet, which the test before the yaxo.ini default relies on.
  settings.settingsFile[0] = '\0';
  settings.problemFile[0] = '\0';

  if (collectionArgument) {
    if (!FileExists(collectionArgument) && !FolderExists(collectionArgument))
      PrintFileMessage(CP932("入力ファイル %s が存在しません"), collectionArgument);
    else if (!CopyPath(settings.problemFile, sizeof settings.problemFile, collectionArgument))
      return false;
  }

  if (settingsArgument) {
    // As with /I: a file that exists, or one that could be written there.
    if (FileExists(settingsArgument) || CanCreateFile(settingsArgument)) {
      char full[260];
      const std::string path = FullPathName(settingsArgument, full, sizeof full) ? full : settingsArgument;
      if (!CopyPath(settings.settingsFile, sizeof settings.settingsFile, path)) return false;
    } else {
      PrintFileMessage(CP932("初期値ファイル %s の指定に誤りがあります"), settingsArgument);
    }
  }
  if (!settings.settingsFile[0]) {
    // Looked up apart from yaxo.ykz, so the two may come from different directories.
    const std::string dir = Beside(programDir, configDir, "yaxo.ini");
    if (!CopyPath(settings.settingsFile, sizeof settings.settingsFile, dir + "yaxo.ini")) return false;
  }

  // ReadSettings takes ProgramDirectory + "yaxo.ykz" when nothing else names a collection.
  const std::string ykzDir = Beside(programDir, configDir, "yaxo.ykz");
  if (ykzDir.size() + 1 > sizeof ProgramDirectory) return false;
  std::memcpy(ProgramDirectory, ykzDir.c_str(), ykzDir.size() + 1);
  return true;
}

}  // namespace yaxo
