/*
 * Counts move sequences to a given depth with rules::Perft and prints the number. Both arguments
 * are checked before the count starts: a bad one gives a message on stderr and -1, otherwise the
 * result is 0.
 */
#include <cinttypes>
#include <cstdio>

#include "rules/move_generation.h"
#include "rules/sfen.h"
#include "text/decimal.h"
#include "yaxo_check.h"

namespace yaxo::check {
namespace {

// Depths past this run for days; a count of them is no use to anyone.
constexpr int MaxPerftDepth = 12;

// Accepts plain digits up to the end of the text, so "3" passes while "3x", "-1" and "13" fail.
// depth is set on success only.
bool ReadDepth(const char* text, int& depth) {
  const text::Decimal d = text::ReadDecimal(text);
  if (!d.anyDigit || *d.end != '\0' || d.negative || d.magnitude > MaxPerftDepth) return false;
  depth = static_cast<int>(d.magnitude);
  return true;
}

}  // namespace

int RunPerft(const char* depthText, const char* sfen) {
  int depth = 0;
  if (!ReadDepth(depthText, depth)) {
    std::fprintf(stderr, "yaxo-check: bad depth for --perft: %s (a whole number from 0 to %d)\n", depthText,
                 MaxPerftDepth);
    return -1;
  }
  rules::ShogiPosition position = rules::StartPosition();
  // A null sfen keeps the start position.
  if (sfen != nullptr) {
    const rules::SfenResult read = rules::ReadSfen(sfen, position);
    if (read.fault != rules::SfenFault::None) {
      std::fprintf(stderr, "yaxo-check: bad SFEN for --sfen: %s\n", rules::DescribeSfenResult(read).c_str());
      return -1;
    }
  }
  std::printf("%" PRIu64 "\n", rules::Perft(position, depth));
  return 0;
}

}  // namespace yaxo::check
