// The problem-collection reader: one record per call, in file order, skipping
// records whose solution fails, wrapping to the first record at the end.
#pragma once

namespace yaxo {

// Reads settings.problemFile. On return problem.moveCount > 0 when a record
// was loaded, 0 when none could be.
void LoadNextProblem();

// Closes the file and clears the loaded-once flag (tests and tools).
void ResetReader();

}  // namespace yaxo
