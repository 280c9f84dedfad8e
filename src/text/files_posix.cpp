// The file services on POSIX systems. File names have no short form here: an
// existing path is its own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/files.h"

namespace yaxo {

WriteLimitHook writeLimitHook = nullptr;

namespace {

// The terminator must fit too: a path of 8 bytes needs a capacity of 9. On failure out is
// untouched.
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
  // Asks the open descriptor, not the path again, so the answer is about the file that was opened.
  // A file that cannot be read counts as missing.
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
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
  // In the root directory getcwd gives "/", which needs no second slash: "a" becomes "/a", while
  // under "/home" it becomes "/home/a". Parts such as ".." stay as written.
  const std::string full = std::string(directory) + (directory[1] != '\0' ? "/" : "") + path;
  return CopyPath(full.c_str(), out, capacity);
}

bool CanCreateFile(const char* path) {
  // O_EXCL fails on a name that exists, so the unlink below is reached only after this call made
  // the file.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  close(fd);
  unlink(path);
  return true;
}

bool StampOfFile(const char* path, FileStamp& stamp) {
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.size = static_cast<std::int64_t>(info.st_size);
  // Whole seconds and the rest join into nanoseconds: 2 s and 5 ns give 2000000005.
  stamp.time = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

bool FolderExists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir also reports EEXIST when a plain file has the name, hence the second look.
bool MakeFolder(const char* path) { return mkdir(path, 0777) == 0 || (errno == EEXIST && FolderExists(path)); }

bool ListFolder(const char* folder, bool (*keep)(const char* name), std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(folder);
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    if (!keep(entry->d_name)) continue;
    // d_type may be DT_UNKNOWN: the kept names, few, are asked of stat.
    struct stat info;
    // The entries "." and ".." are dropped here even if keep accepts them, being directories.
    if (stat(PathInFolder(folder, entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

std::string PathInFolder(const char* folder, const std::string& name) {
  std::string path = folder;
  // An empty folder adds no separator, so the name stays relative instead of landing in the root.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

const char* NameInPath(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

namespace {

// A new file beside path, named yxNNNN.tmp, made with O_EXCL so that it is
// ours alone; -1 when none can be made there.
int CreateNewFileBeside(const char* path, std::string& name) {
  const char* slash = std::strrchr(path, '/');
  // The slash is kept in folder; without one folder is empty and the file goes to the current
  // directory. It must share path's folder because rename cannot cross file systems.
  const std::string folder(path, slash != nullptr ? static_cast<std::size_t>(slash - path + 1) : 0);
  const unsigned seed = static_cast<unsigned>(getpid());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char leaf[16];
    // The mask keeps four hex digits: process 70000 (0x11170) tries yx1170.tmp, then yx305f.tmp.
    // The odd step makes the 100 names differ.
    std::snprintf(leaf, sizeof leaf, "yx%04x.tmp", (seed + attempt * 7919u) & 0xFFFFu);
    name = folder + leaf;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another try; other errors end the search with -1.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  std::size_t allowed = writeLimitHook != nullptr ? writeLimitHook(size) : size;
  if (allowed > size) allowed = size;
  // write may take fewer bytes than asked, so the loop goes on from done; an interrupted call is
  // repeated.
  for (std::size_t done = 0; done < allowed;) {
    const ssize_t n = write(fd, bytes + done, allowed - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return allowed == size;
}

}  // namespace

bool ReplaceFileContents(const char* path, const char* bytes, std::size_t size) {
  std::string name;
  const int fd = CreateNewFileBeside(path, name);
  if (fd < 0) return false;
  // The new file keeps the old one's permissions, as writing it in place did.
  struct stat old;
  if (stat(path, &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
  // fsync comes before the rename, so that path does not come to name contents the disk has yet to
  // take.
  bool written = WriteAll(fd, bytes, size) && fsync(fd) == 0;
  // close stands first in the condition, so the descriptor is closed after a failed write too, and
  // an error it reports counts as a failure.
  written = close(fd) == 0 && written;
  if (written && rename(name.c_str(), path) == 0) return true;
  unlink(name.c_str());
  return false;
}

}  // namespace yaxo
