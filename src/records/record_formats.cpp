#include "records/record_formats.h"

#include <cstring>

#include "problem/move_list.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/files.h"

namespace yaxo {

namespace {

struct Extension {
  const char* text;
  RecordFormat format;
};

// .kifu and .ki2u are the UTF-8 names of .kif and .ki2; the encoding is
// found from the bytes either way.
constexpr Extension Extensions[] = {
    {"ykz", RecordFormat::Ykz},  {"kif", RecordFormat::Kif}, {"kifu", RecordFormat::Kif},  {"ki2", RecordFormat::Ki2},
    {"ki2u", RecordFormat::Ki2}, {"csa", RecordFormat::Csa}, {"sfen", RecordFormat::Sfen}, {"usi", RecordFormat::Sfen},
};

bool SameLetters(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    if (ca != *b) return false;
  }
  return *a == '\0' && *b == '\0';
}

constexpr std::size_t TitleLength = 256;
constexpr std::size_t AuthorLength = sizeof problem.author - 1;

// Copies at most limit bytes of source into dest, never splitting a double-byte character.
void CopyCut(char* dest, std::string_view source, std::size_t limit) {
  const std::size_t length = text::WholeCharsLength(source.data(), source.size(), limit);
  std::memcpy(dest, source.data(), length);
  dest[length] = '\0';
}

}  // namespace

bool FormatOfName(const char* name, RecordFormat& format) {
  // The last dot of the file's own name. A dot is never a CP932 trail byte,
  // so it is found byte by byte in CP932 and UTF-8 names alike (a name on
  // Linux is UTF-8, whose bytes read as CP932 characters would hide it);
  // the platform says which separators end the folder.
  const char* base = NameInPath(name);
  const char* dot = std::strrchr(base, '.');
  if (dot == nullptr || dot == base) return false;
  for (const Extension& e : Extensions)
    if (SameLetters(dot + 1, e.text)) {
      format = e.format;
      return true;
    }
  return false;
}

bool LoadRecordText(const RecordText& record, const char* fileTitle) {
  ResetProblem();
  if (!record.ok || record.moves.empty()) return false;
  const std::int64_t count = static_cast<std::int64_t>(record.moves.size());
  if (count > INT32_MAX - 2) return false;
  Move* moves = AllocateMoveList(count + 2);
  if (moves == nullptr) return false;
  std::memcpy(moves + 1, record.moves.data(), record.moves.size() * sizeof(Move));
  moves[count + 1] = EndOfSolutionMove;
  problem.moves = moves;
  problem.moveCount = static_cast<std::int32_t>(count);
  std::memcpy(&problem.initial, &record.initial, sizeof(Position));
  const std::string_view title = record.title.empty() ? std::string_view(fileTitle) : std::string_view(record.title);
  CopyCut(problem.title, title, TitleLength);
  CopyCut(problem.author, record.author, AuthorLength);
  if (record.moveTextEnds.size() == record.moves.size()) {
    moveTokens.reserve(record.moves.size() + 1);
    moveTokens.emplace_back();
    std::size_t start = 0;
    for (const std::uint32_t end : record.moveTextEnds) {
      moveTokens.emplace_back(record.moveTexts, start, end - start);
      start = end;
    }
  }
  std::memcpy(AttackerKingName, CP932("王"), 3);
  std::memcpy(DefenderKingName, CP932("玉"), 3);
  return true;
}

}  // namespace yaxo
