// Arbitrary bytes as a collection file, each record that loads verified as
// yaxo-check --verify does: the rules engine meets whatever position and
// moves the reader accepts, fairy codes and rebirth squares included.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/record_readers.h"
#include "rules/tsume_verification.h"
#include "settings/settings.h"
#include "text/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yaxo;
  // Read from memory: no file is written per input.
  const char* path = "fuzz-input.ykz";
  text::ServeFromMemory(path, reinterpret_cast<const char*>(data), size);
  std::strcpy(settings.problemFile, path);
  ResetReader();
  for (int call = 0; call < 3; ++call) {
    LoadNextProblem(settings.problemFile);
    if (problem.moveCount > 0 &&
        rules::DescribeTsumeVerdict(rules::VerifyTsume(problem.initial, problem.moves, problem.moveCount)).empty())
      std::abort();
  }
  ResetReader();
  ResetProblem();
  text::ServeFromMemory(nullptr, nullptr, 0);
  return 0;
}
