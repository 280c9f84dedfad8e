// The order in which the saver shows a collection's problems: the reader's
// file order as always, or shuffled rounds (順序=ランダム), each started at
// the place the last run left (続きから, kept in the state file). The
// playback's StartNextProblem calls it instead of the reader; tests seed the
// random source and reset it.
//
// With shuffle and resume both set, a run goes on with the round the last run
// left, in the same order, so that no problem comes again before every one
// has been shown; a changed collection starts a new round.
#pragma once

#include <cstdint>

#include "records/collection_reader.h"

namespace yaxo {

// Fills the Problem from settings.problemFile in the order the options
// choose; problem.moveCount is 0 when nothing loads, as with LoadNextProblem.
// With 続きから it then writes the state file (its folder made when missing),
// and a failure to write it is passed over: the saver runs on without it.
void LoadChosenProblem();

// A preview (the small picture of a settings dialog) reads the remembered
// place but writes none: what it shows there was not watched.
void SetPreviewOrder(bool preview);

// The random source of the shuffled rounds, seeded from the system at start.
void SeedProblemOrder(std::uint64_t seed);
// Forgets the rounds, the resumed place and the preview flag, as a new run starts (tests).
void ResetProblemOrder();

// The places of the shuffled round, in the order they are shown: all that
// the order keeps of a collection (tests and the benchmark).
const RecordPlaces& ShuffledPlaces();

}  // namespace yaxo
