// Random problems of standard shogi for the round-trip tests of the writers:
// a legal position (the whole set on the board and in the hands, so that the
// defender's hand is also what the reader would complete; a shown defender's
// hand may lack a piece) and a run of legal moves from the rules engine, the
// attacker first.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "problem/position.h"

namespace yaxo::test {

struct GeneratedProblem {
  Position initial;
  std::vector<Move> moves;  // entry 0 all zero, the moves, the end marker
  std::string title;        // CP932
  std::string author;       // CP932, at most 128 bytes
  // A Problem that points into this one: valid while it lives.
  Problem View() const;
};

GeneratedProblem RandomProblem(std::mt19937& random);
// The Problem in the process-wide record (the built-in one after LoadBuiltInProblem), copied.
GeneratedProblem CopyOfProblem(const Problem& problem);

}  // namespace yaxo::test
