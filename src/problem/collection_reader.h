// The problem-collection reader: one record per call, in file order, skipping
// records whose solution fails, wrapping to the first record at the end.
#pragma once

namespace yaxo {

// Reads the collection at collectionPath (empty: there is none), which is
// opened at the first call and again after its end; the file already open is
// read on. On return problem.moveCount > 0 when a record was loaded, 0 when
// none could be.
void LoadNextProblem(const char* collectionPath);

// Closes the file and clears the loaded-once flag (tests and tools).
void ResetReader();

}  // namespace yaxo
