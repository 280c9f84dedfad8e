// The problem-collection reader: one record per call, in file order, skipping
// records whose solution fails, wrapping to the first record at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Where a record of the collection begins, so that a later run, or a shuffled
// order, can load it again. The order of a saver above the reader chooses
// with these; the reader itself walks in file order.
struct RecordPlace {
  std::string file;         // a folder's file name; empty for a collection of one file
  std::int64_t offset = 0;  // .ykz: the header line's byte offset (in its CP932 text
                            // when the file is UTF-8); a record file: the record's number from 0
  long line = 1;            // the physical line at offset, from 1, for the reports
  bool cutInText = false;   // the piece before offset was cut inside a word
  friend bool operator==(const RecordPlace&, const RecordPlace&) = default;
};

// Where the next LoadNextProblem begins its search: just after the record it
// loaded last. False when no file is open (nothing loaded yet, or the
// collection ended).
bool NextRecordPlace(RecordPlace& place);
// Makes the next LoadNextProblem begin its search at place, as if the walk had
// come there, and go on in file order from it, wrapping to the first record.
// False, with the reader reset, when the place's file is not in the collection
// or cannot be opened, or lies beyond a record file's last record. (A .ykz
// offset is not checked against the file: its caller knows the file unchanged
// since the place was taken.)
bool StartAtRecordPlace(const char* collectionPath, const RecordPlace& place);

// The places of the records that load, in file order, found by one pass of
// LoadNextProblem from the first record (no wrap); the reader is reset before
// and after, the Problem left empty. A folder's file names are kept once;
// each place holds its file's number, so that a large collection costs
// sizeof(Place) bytes a record.
struct RecordPlaces {
  struct Place {
    std::int64_t offset;
    std::uint32_t file;  // into files; 0 for a collection of one file
    std::uint32_t line : 31;
    std::uint32_t cutInText : 1;
  };
  std::vector<std::string> files;  // a folder's collection files, in byte order of the names
  std::vector<Place> places;
};
void ListRecordPlaces(const char* collectionPath, RecordPlaces& list);
RecordPlace PlaceOf(const RecordPlaces& list, const RecordPlaces::Place& place);

// Whether a .ykz file at path is read as UTF-8 (else as CP932), by the same
// test that LoadNextProblem makes; false when a read error keeps it from
// telling. For the CONFIG dialog's 追加, which writes what it appends in the
// collection's own encoding.
bool ReadsAsUtf8(const char* path, bool& utf8);

// Whether a folder's file of this name is one of its collection files (a
// .ykz or a record file, by FormatOfName); the others are passed over.
bool IsCollectionFileName(const char* name);

}  // namespace yaxo
