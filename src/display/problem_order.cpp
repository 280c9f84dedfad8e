#include "display/problem_order.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "problem/position.h"
#include "settings/saver_state.h"
#include "settings/settings.h"
#include "text/files.h"

namespace yaxo {

namespace {

struct Order {
  std::string collection;     // what the state below is for
  bool resumeLooked = false;  // the state file was asked for this collection
  bool listed = false;        // shuffle: round holds the collection's places
  RecordPlaces round;         // in this round's order
  std::size_t shown = 0;      // places of the round shown
  std::uint64_t seed = 0;     // of this round's order
  std::uint64_t fingerprint = 0;
  bool haveLast = false;  // the place shown last, which a new round does not begin with
  RecordPlaces::Place last{};
  bool preview = false;      // the state file is read, not written
  bool foldersMade = false;  // the state file's folder was made once this run
};

Order order;

std::uint64_t SystemSeed() {
  std::random_device device;
  const std::uint64_t now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<std::uint64_t>(device()) << 32 ^ device()) ^ now;
}

std::mt19937_64 randomSource{SystemSeed()};

bool SamePlace(const RecordPlaces::Place& a, const RecordPlaces::Place& b) {
  return a.file == b.file && a.offset == b.offset;
}

// The file that holds a place: the collection, or a file of its folder.
std::string FileOfPlace(const char* collection, const std::string& file) {
  return file.empty() ? std::string(collection) : PathInFolder(collection, file);
}

// FNV-1a over what decides the places: each file's name and stamp, and the
// places themselves, in file order.
class Fingerprint {
 public:
  void Add(const void* data, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
  }
  void AddStamp(const std::string& path) {
    FileStamp stamp;
    if (!StampOfFile(path.c_str(), stamp)) stamp = FileStamp{-1, -1};
    Add(&stamp.size, sizeof stamp.size);
    Add(&stamp.time, sizeof stamp.time);
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::uint64_t FingerprintOf(const char* collection, const RecordPlaces& list) {
  Fingerprint f;
  if (list.files.empty()) f.AddStamp(collection);
  for (const std::string& name : list.files) {
    f.Add(name.data(), name.size() + 1);
    f.AddStamp(PathInFolder(collection, name));
  }
  for (const RecordPlaces::Place& p : list.places) {
    f.Add(&p.file, sizeof p.file);
    f.Add(&p.offset, sizeof p.offset);
  }
  return f.Value();
}

// The round's order from seed, the same for the same places and seed on
// every platform: file order, then Fisher-Yates from std::mt19937_64.
void Permute(std::uint64_t seed) {
  std::vector<RecordPlaces::Place>& places = order.round.places;
  std::sort(places.begin(), places.end(), [](const RecordPlaces::Place& a, const RecordPlaces::Place& b) {
    return a.file != b.file ? a.file < b.file : a.offset < b.offset;
  });
  std::mt19937_64 shuffle(seed);
  for (std::size_t i = places.size(); i > 1; --i) std::swap(places[i - 1], places[shuffle() % i]);
  order.seed = seed;
}

// A new order whose first place is not the one just shown, unless the
// collection holds only that one.
void NewRound() {
  do {
    Permute(randomSource());
  } while (order.round.places.size() > 1 && order.haveLast && SamePlace(order.round.places[0], order.last));
  order.shown = 0;
}

// The state file's entry for collection, when it has one.
std::optional<CollectionState> RememberedEntry(const char* collection) {
  for (CollectionState& entry : ReadSaverState(StateFilePath().c_str()))
    if (entry.collection == collection) return std::move(entry);
  return std::nullopt;
}

// The remembered place, when the file that holds it is as it was then.
void StartAtRemembered(const char* collection, const CollectionState& entry) {
  FileStamp now;
  if (!StampOfFile(FileOfPlace(collection, entry.next.file).c_str(), now) || now != entry.stamp) return;
  StartAtRecordPlace(collection, entry.next);
}

void LoadInFileOrder(const char* collection) {
  if (settings.options.resume && !order.resumeLooked) {
    order.resumeLooked = true;
    if (const std::optional<CollectionState> entry = RememberedEntry(collection)) StartAtRemembered(collection, *entry);
  }
  LoadNextProblem(collection);
}

// Lists the places once per run (again only when a place is gone), and goes
// on with the remembered round when the collection is as it was.
bool ListPlaces(const char* collection) {
  ListRecordPlaces(collection, order.round);
  if (order.round.places.empty()) return false;
  order.listed = true;
  order.fingerprint = FingerprintOf(collection, order.round);
  if (settings.options.resume) {
    const std::optional<CollectionState> entry = RememberedEntry(collection);
    if (entry && entry->shuffled && entry->fingerprint == order.fingerprint &&
        entry->shown <= order.round.places.size()) {
      Permute(entry->seed);
      order.shown = static_cast<std::size_t>(entry->shown);
      // A round that the last run ended: the next begins with another place.
      if (order.shown > 0) {
        order.last = order.round.places[order.shown - 1];
        order.haveLast = true;
      }
      return true;
    }
  }
  NewRound();
  return true;
}

void LoadShuffled(const char* collection) {
  if (!order.listed && !ListPlaces(collection)) return;  // nothing loads: the Problem is empty
  if (order.shown == order.round.places.size()) NewRound();
  const RecordPlaces::Place place = order.round.places[order.shown++];
  order.last = place;
  order.haveLast = true;
  // A file gone since the pass: its places are listed again next time, and
  // this time the reader starts at the first record.
  if (!StartAtRecordPlace(collection, PlaceOf(order.round, place))) order.listed = false;
  LoadNextProblem(collection);
}

// path without its last component and the separator before it; empty when
// it has none.
std::string FolderOf(const std::string& path) {
  const std::size_t leaf = static_cast<std::size_t>(NameInPath(path.c_str()) - path.c_str());
  return leaf > 1 ? path.substr(0, leaf - 1) : std::string();
}

// A first run names a settings file that may not exist yet, in a folder that
// may not either (~/.config/yaxo on Linux): that folder, and its parent, are
// made for the state once a run, as the settings dialog makes them for yaxo.ini.
void WriteState(const std::string& statePath, const CollectionState& entry) {
  if (RememberCollection(statePath.c_str(), entry) || order.foldersMade) return;
  order.foldersMade = true;
  const std::string folder = FolderOf(statePath);
  if (folder.empty() || FolderExists(folder.c_str())) return;
  const std::string parent = FolderOf(folder);
  if (!parent.empty() && !FolderExists(parent.c_str()) && !MakeFolder(parent.c_str())) return;
  if (MakeFolder(folder.c_str())) RememberCollection(statePath.c_str(), entry);
}

void Remember(const char* collection) {
  CollectionState entry;
  entry.collection = collection;
  if (problem.moveCount <= 0 || !NextRecordPlace(entry.next)) return;
  if (!StampOfFile(FileOfPlace(collection, entry.next.file).c_str(), entry.stamp)) return;
  if (settings.options.shuffle && order.listed) {
    entry.shuffled = true;
    entry.seed = order.seed;
    entry.shown = order.shown;
    entry.fingerprint = order.fingerprint;
  }
  const std::string statePath = StateFilePath();
  if (!statePath.empty()) WriteState(statePath, entry);
}

}  // namespace

void LoadChosenProblem() {
  const char* collection = settings.problemFile;
  const FanOptions& options = settings.options;
  if (!options.resume && !options.shuffle) {
    LoadNextProblem(collection);
    return;
  }
  if (order.collection != collection) {
    const bool preview = order.preview;
    order = Order();
    order.collection = collection;
    order.preview = preview;
  }
  if (options.shuffle) {
    LoadShuffled(collection);
  } else {
    LoadInFileOrder(collection);
  }
  if (options.resume && !order.preview) Remember(collection);
}

void SetPreviewOrder(bool preview) { order.preview = preview; }

void SeedProblemOrder(std::uint64_t seed) { randomSource.seed(seed); }

void ResetProblemOrder() { order = Order(); }

const RecordPlaces& ShuffledPlaces() { return order.round; }

}  // namespace yaxo
