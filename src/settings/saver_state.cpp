/*
 * Keeps a most-recently-used list of collections in a text file. ReadSaverState gathers the lines
 * that follow each collection line into one entry and keeps the entry only if its place was valid;
 * RememberCollection reads that list back, puts the new entry in front and replaces the file.
 * AppendEntry and ReadStateLine are the two sides of the format, so a change to one needs the
 * other. Nothing is held in memory between calls, and StateFilePath depends on the settings file's
 * path being set first.
 */
#include "settings/saver_state.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "settings/settings.h"
#include "text/buffered_reader.h"
#include "text/cp932.h"

namespace yaxo {

namespace {

constexpr const char* StateFileName = "yaxo-state.ini";

// No key begins with another, as in yaxo.ini.
constexpr std::string_view CollectionKey = CP932("棋譜ファイル");
constexpr std::string_view FileKey = CP932("中のファイル");
constexpr std::string_view SizeKey = CP932("サイズ");
constexpr std::string_view TimeKey = CP932("日時");
constexpr std::string_view PlaceKey = CP932("続き");      // offset,line,cut
constexpr std::string_view RoundKey = CP932("ランダム");  // seed,shown,fingerprint in hexadecimal

// The value after key and "=", or false when the line holds another key.
bool ValueAfter(std::string_view line, std::string_view key, std::string_view& value) {
  // The length test comes first, so that the byte after the key exists when it is compared with
  // "=". An empty value is accepted, a blank before "=" is not.
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return false;
  value = line.substr(key.size() + 1);
  return true;
}

// Comma-separated numbers, all of them valid and nothing after the last.
template <typename Number>
bool ReadNumbers(std::string_view value, int base, Number* numbers[], int count) {
  const char* p = value.data();
  const char* end = p + value.size();
  for (int i = 0; i < count; ++i) {
    // A view has no terminator, so the end is tested before the comma is read. With three numbers
    // wanted, "12,3" fails here at the third, while "12,3,0,5" fails at the final test.
    if (i > 0 && (p == end || *p++ != ',')) return false;
    // from_chars skips no blanks, takes no plus sign and reports overflow as an error. Each number
    // is stored as soon as it is read, so after a failure the earlier ones are already filled in.
    const auto [next, error] = std::from_chars(p, end, *numbers[i], base);
    if (error != std::errc() || next == p) return false;
    p = next;
  }
  return p == end;
}

bool ReadPlace(std::string_view value, RecordPlace& place) {
  // Read into locals first, so that a bad value leaves the place untouched. The line is held to 31
  // bits because long has only 32 on Windows.
  std::int64_t offset = 0, line = 0, cut = 0;
  std::int64_t* fields[] = {&offset, &line, &cut};
  if (!ReadNumbers(value, 10, fields, 3) || offset < 0 || line < 1 || line > 0x7FFFFFFF || cut < 0 || cut > 1)
    return false;
  place.offset = offset;
  place.line = static_cast<long>(line);
  place.cutInText = cut == 1;
  return true;
}

// One line into the entry it belongs to; a line of an unknown key or a value
// that does not read changes nothing.
void ReadStateLine(std::string_view line, CollectionState& entry, bool& placed) {
  std::string_view value;
  if (ValueAfter(line, FileKey, value)) {
    entry.next.file = value;
  } else if (ValueAfter(line, SizeKey, value)) {
    std::int64_t* fields[] = {&entry.stamp.size};
    ReadNumbers(value, 10, fields, 1);
  } else if (ValueAfter(line, TimeKey, value)) {
    std::int64_t* fields[] = {&entry.stamp.time};
    ReadNumbers(value, 10, fields, 1);
  } else if (ValueAfter(line, PlaceKey, value)) {
    // Assigned, not only set: if an entry has several place lines, the last one decides whether it
    // is kept.
    placed = ReadPlace(value, entry.next);
  } else if (ValueAfter(line, RoundKey, value)) {
    std::uint64_t* fields[] = {&entry.seed, &entry.shown, &entry.fingerprint};
    // The flag tells whether the three numbers count; after a damaged line some of them may be
    // filled, but the round is not taken up.
    entry.shuffled = ReadNumbers(value, 16, fields, 3);
  }
}

void AppendLine(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  out += value;
  out += "\r\n";
}

std::string Hex(std::uint64_t n) {
  // 64 bits need at most 16 hexadecimal digits, so the conversion always fits. to_chars writes no
  // terminator, hence the string is built from the two pointers.
  char digits[17];
  const auto end = std::to_chars(digits, digits + sizeof digits, n, 16).ptr;
  return std::string(digits, end);
}

void AppendEntry(std::string& out, const CollectionState& entry) {
  AppendLine(out, CollectionKey, entry.collection);
  // Without this line the entry reads back with an empty file name, which is the default; the
  // round's line is left out in the same way when no shuffle is under way.
  if (!entry.next.file.empty()) AppendLine(out, FileKey, entry.next.file);
  AppendLine(out, SizeKey, std::to_string(entry.stamp.size));
  AppendLine(out, TimeKey, std::to_string(entry.stamp.time));
  AppendLine(out, PlaceKey,
             std::to_string(entry.next.offset) + "," + std::to_string(entry.next.line) + "," +
                 (entry.next.cutInText ? "1" : "0"));
  if (entry.shuffled)
    AppendLine(out, RoundKey, Hex(entry.seed) + "," + Hex(entry.shown) + "," + Hex(entry.fingerprint));
}

}  // namespace

std::string StateFilePath() {
  if (settings.settingsFile[0] == '\0') return std::string();
  const char* name = NameInPath(settings.settingsFile);
  // Everything before the file name is kept, separator included: a settings file "C:\a\yaxo.ini"
  // gives "C:\a\yaxo-state.ini".
  return std::string(settings.settingsFile, static_cast<std::size_t>(name - settings.settingsFile)) + StateFileName;
}

std::vector<CollectionState> ReadSaverState(const char* path) {
  std::vector<CollectionState> entries;
  text::BufferedReader reader;
  if (!reader.Open(path)) return entries;
  bool placed = false;
  // Longer than any line written: a path has at most 259 bytes.
  char line[1024];
  std::size_t length;
  while ((length = reader.ReadPiece(line, sizeof line)) > 0) {
    std::string_view text(line, length);
    // A piece is never empty here, so back() is valid; the last line of the file may lack its line
    // feed.
    if (text.back() == '\n') text.remove_suffix(1);
    std::string_view value;
    if (ValueAfter(text, CollectionKey, value)) {
      // Only the next collection line shows that the entry before it is finished. It is dropped
      // before the count is tested, so an entry without a place uses up none of the 16.
      if (!entries.empty() && !placed) entries.pop_back();
      // placed is still true when the loop stops here, so the check after the loop keeps the
      // sixteenth entry.
      if (entries.size() == MaxStateEntries) break;
      // The path is copied into the entry, as the view points into the line buffer that the next
      // read overwrites.
      entries.emplace_back().collection = value;
      placed = false;
    } else if (!entries.empty()) {
      ReadStateLine(text, entries.back(), placed);
    }
  }
  // No collection line follows the last entry, so it gets its check here.
  if (!entries.empty() && !placed) entries.pop_back();
  return entries;
}

bool RememberCollection(const char* path, const CollectionState& entry) {
  std::string out;
  AppendEntry(out, entry);
  // Starts at 1 for the new entry. With 16 others in the file, 15 are kept and the last, the least
  // recently used, is dropped; if the file cannot be read, the new entry stands alone.
  std::size_t kept = 1;
  for (const CollectionState& other : ReadSaverState(path)) {
    if (kept == MaxStateEntries) break;
    // Paths are compared byte for byte, so one collection spelled in two ways has two entries.
    if (other.collection == entry.collection) continue;
    AppendEntry(out, other);
    ++kept;
  }
  // The old entries were all read before this point, so the file can be replaced under the same
  // path.
  return ReplaceFileContents(path, out.data(), out.size());
}

}  // namespace yaxo
