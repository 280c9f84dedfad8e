/*
 * Helpers that give tests files and folders of their own under the temporary directory, and read
 * results back as raw bytes. A TempFile lives as long as its object, while a folder from
 * FreshDirectory is left for the caller to remove.
 */
#include "test_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace yaxo::test {

namespace {
int counter = 0;
}

TempFile::TempFile(const std::string& contents, const std::string& suffix) {
  const auto dir = std::filesystem::temp_directory_path();
  for (;;) {
    // The counter rises with each try, so a name already taken leads to a new one.
    auto candidate = dir / ("yaxo_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this) % 100000) + "_" +
                            std::to_string(++counter) + suffix);
    if (!std::filesystem::exists(candidate)) {
      path_ = candidate.string();
      break;
    }
  }
  // Binary mode keeps CR LF as given. The stream closes when the constructor ends, so the contents
  // are on file before the test opens it.
  std::ofstream out(path_, std::ios::binary);
  out << contents;
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

std::string TempFile::Contents() const { return ReadFileBytes(path_); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names are tried in turn: create_directory claims one atomically, where
// an address or a counter would repeat in every process.
std::string FreshDirectory(const std::string& prefix) {
  const auto dir = std::filesystem::temp_directory_path();
  for (int n = 1;; ++n) {
    const auto candidate = dir / (prefix + std::to_string(n));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) return candidate.string();
    // A directory already there sets no error and the next number is tried; a real failure ends
    // the loop.
    if (error) return {};
  }
}

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string DataPath(const std::string& name) { return std::string(YAXO_TEST_DATA) + "/" + name; }

}  // namespace yaxo::test
