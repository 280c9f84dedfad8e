// Arbitrary bytes as a collection file: a few loads without the reporting
// hook (as the saver reads) and a few with it (as yaxo-check reads).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "settings/settings.h"
#include "text/text_file.h"

namespace {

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
  // Read from memory: no file is written per input.
  const char* path = "fuzz-input.ykz";
  text::ServeFromMemory(path, reinterpret_cast<const char*>(data), size);
  std::strcpy(settings.problemFile, path);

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
  text::ServeFromMemory(nullptr, nullptr, 0);
  return 0;
}
