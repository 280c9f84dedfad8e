// Random short tsume problems for the solver's benchmark and tests: a few
// pieces of each side around the defender's king and a hand or two, kept
// when the solver proves a mate of the wanted length with one first move only.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/move_generation.h"
#include "rules/shogi_position.h"

namespace yaxo::solver {

struct GeneratedMate {
  rules::ShogiPosition position;  // the attacker to move; the defender holds the pieces that remain
  std::vector<rules::ShogiMove> line;
};

// count problems with a mate of 3 to maxLength moves, the same for a seed.
// tries bounds the positions drawn (0: no bound).
std::vector<GeneratedMate> GenerateShortMates(int count, int maxLength, std::uint64_t seed, int tries = 0);

}  // namespace yaxo::solver
