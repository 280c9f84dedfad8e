// The state file yaxo-state.ini beside the settings file: where the saver
// left each collection (続きから), so that the next run starts at the next
// problem. The problem order of the display reads and writes it; tests too.
//
// yaxo.ini's style: key=value lines with CP932 keys; paths and file names are
// written as the system's file functions take them, as 棋譜ファイル is in a
// Shift-JIS yaxo.ini. Each entry begins at its 棋譜ファイル line, the one used
// last first; lines of other keys are passed over, so that a newer file reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/collection_reader.h"
#include "text/files.h"

namespace yaxo {

struct CollectionState {
  std::string collection;  // the collection's path, as settings.problemFile names it
  RecordPlace next;        // where the next problem's search begins; next.file: a folder's file
  FileStamp stamp;         // of the file that holds next: the collection, or the folder's file
  // A shuffled round under way: the seed of its order, how many of its places
  // were shown, and a fingerprint of the places it was drawn from.
  bool shuffled = false;
  std::uint64_t seed = 0;
  std::uint64_t shown = 0;
  std::uint64_t fingerprint = 0;
  friend bool operator==(const CollectionState&, const CollectionState&) = default;
};

// The collections that the state file remembers, the least recently used
// forgotten first.
inline constexpr std::size_t MaxStateEntries = 16;

// The folder of settings.settingsFile + "yaxo-state.ini", so that the state
// follows the settings file's folder rules; empty when there is no settings file.
std::string StateFilePath();

// The entries of the state file at path, the last used first; none when it
// cannot be read. An entry without a valid place is dropped.
std::vector<CollectionState> ReadSaverState(const char* path);

// Puts entry first in the state file at path, in place of the one for the
// same collection, and keeps at most MaxStateEntries; written whole or not at
// all. False when it could not be written, and the file is then as it was.
bool RememberCollection(const char* path, const CollectionState& entry);

}  // namespace yaxo
