#include "shell/chosen_files.h"

#include <cstring>

#include "text/cp932_string.h"

namespace yaxo {

namespace {

// The string at answer + at, if its NUL lies inside the buffer.
bool NextString(const char* answer, std::size_t size, std::size_t at, std::string& out) {
  if (at >= size) return false;
  const void* end = std::memchr(answer + at, '\0', size - at);
  if (end == nullptr) return false;
  out.assign(answer + at, static_cast<const char*>(end) - (answer + at));
  return true;
}

}  // namespace

bool ChosenFiles(const char* answer, std::size_t size, std::vector<std::string>& paths) {
  paths.clear();
  std::string folder, name;
  if (!NextString(answer, size, 0, folder)) return false;
  // A drive's root ends in its backslash; a trail byte 0x5C (as in 圭) is
  // none.
  const char* lastBackslash = text::FindLastChar(folder.c_str(), '\\');
  const bool endsInSeparator = lastBackslash != nullptr && lastBackslash[1] == '\0';
  for (std::size_t at = folder.size() + 1;; at += name.size() + 1) {
    if (!NextString(answer, size, at, name)) {
      paths.clear();
      return false;
    }
    if (name.empty()) break;
    paths.push_back(folder + (endsInSeparator ? "" : "\\") + name);
  }
  // One file: the first string is its full path.
  if (paths.empty() && !folder.empty()) paths.push_back(folder);
  return true;
}

}  // namespace yaxo
