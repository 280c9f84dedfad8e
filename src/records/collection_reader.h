// The problem-collection reader: one record per call, in file order, skipping
// records whose solution fails, wrapping to the first record at the end.
#pragma once

#include "records/record_formats.h"

namespace yaxo {

// Reads the collection at collectionPath (empty: there is none): a .ykz file,
// a file of KIF, KI2, CSA or SFEN records (by its extension), or a folder,
// whose collection files (FormatOfName) are read one after the other in byte
// order of their names as the records of one collection. It is opened at the
// first call and again after its end; the file already open is read on. On
// return problem.moveCount > 0 when a record was loaded, 0 when none could be.
void LoadNextProblem(const char* collectionPath);

// Closes the file and clears the loaded-once flag (tests and tools).
void ResetReader();

// Whether a .ykz file at path is read as UTF-8 (else as CP932), by the same
// test that LoadNextProblem makes; false when a read error keeps it from
// telling. For the CONFIG dialog's 追加, which writes what it appends in the
// collection's own encoding.
bool ReadsAsUtf8(const char* path, bool& utf8);

// Whether a folder's file of this name is one of its collection files (a
// .ykz or a record file, by FormatOfName); the others are passed over.
bool IsCollectionFileName(const char* name);

}  // namespace yaxo
