/*
 * The POSIX side of the platform helpers, where output needs no preparation.
 */
#include <sys/stat.h>

#include <string>

#include "text/convert.h"
#include "yaxo_check.h"

namespace yaxo::check {

void PrepareConsole() {}

std::string FileNameText(const std::string& cp932) { return text::Cp932ToUtf8(cp932); }

std::string FileIdentity(const char* path) {
  struct stat status {};
  // stat follows symbolic links, so a link and its target get one identity.
  if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return std::string();
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

}  // namespace yaxo::check
