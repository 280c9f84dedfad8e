// Temporary files for the unit tests, removed when the test ends.
#pragma once

#include <string>
#include <vector>

namespace yaxo::test {

class TempFile {
 public:
  explicit TempFile(const std::string& contents, const std::string& suffix = ".txt");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  std::string Contents() const;

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
// A new, empty directory under the temporary directory, made by this call,
// so that tests running at once in other processes (ctest -j, other
// checkouts) never share it; empty when none could be made.
std::string FreshDirectory(const std::string& prefix);
// The names of the entries of a folder, sorted.
std::vector<std::string> ListFiles(const std::string& folder);
// A fixture under tests/data.
std::string DataPath(const std::string& name);

}  // namespace yaxo::test
