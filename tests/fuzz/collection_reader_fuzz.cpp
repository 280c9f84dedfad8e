// Arbitrary bytes as a collection file: a few loads without the reporting
// hook (as the saver reads) and a few with it (as yaxo-check reads).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "problem/collection_reader.h"
#include "problem/position.h"
#include "problem/reader_report.h"
#include "settings/settings.h"

namespace {

std::string path;

void Check(const yaxo::ReaderReport& r) {
  if (std::strlen(r.text) > 256 || std::strlen(r.rule) > 128 || std::strlen(r.condition) > 128) std::abort();
}

void CheckProblem() {
  using namespace yaxo;
  if (problem.moveCount < 0) std::abort();
  if (problem.moveCount == 0) return;
  if (problem.moves == nullptr || !(problem.moves[problem.moveCount + 1] == EndOfSolutionMove)) std::abort();
  if (std::strlen(problem.title) > 256) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yaxo;
  if (path.empty()) {
    // Memory-backed when there is /dev/shm: the target writes a file per input.
    char name[] = "/dev/shm/yaxo_reader_fuzz_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
      std::strcpy(name, "/tmp/yaxo_reader_fuzz_XXXXXX");
      fd = mkstemp(name);
    }
    if (fd < 0) std::abort();
    close(fd);
    path = name;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::strcpy(settings.problemFile, path.c_str());

  for (int pass = 0; pass < 2; ++pass) {
    readerReportHook = pass == 0 ? nullptr : Check;
    ResetReader();
    for (int call = 0; call < 3; ++call) {
      LoadNextProblem(settings.problemFile);
      CheckProblem();
    }
  }
  readerReportHook = nullptr;
  ResetReader();
  ResetProblem();
  return 0;
}
