#include "records/collection_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "problem/position.h"
#include "records/collection_lines.h"
#include "records/reader_report.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "records/solution_notation.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/encoding.h"
#include "text/files.h"
#include "text/skip_blanks.h"
#include "text/text_file.h"

namespace yaxo {

namespace {

// The reader's state for the whole run: the collection stays open between
// calls, so successive calls walk through it.
bool loadedOnce = false;
// Where the piece ends that holds the "まで" the last look-ahead past a
// solution without one found (0: none yet). An end line that ends before it
// needs no look-ahead of its own, which keeps the walk linear; byte offsets
// keep that exact inside a physical line cut into many pieces.
std::int64_t solutionEndAheadEnd = 0;

// Where the last header line that the search met begins: the place of the
// record read after it.
LineMark headerMark{0, 1, false};

constexpr std::size_t TextValueLength = 128;
constexpr std::size_t TitleLength = 256;
static_assert(sizeof(Problem::author) == TextValueLength + 1, "the author is a record's text value");

// The keywords that begin a record's lines, as constants of known length.
constexpr const auto& HeaderKeyword = CP932_ARRAY("詰将棋：");
constexpr const auto& WorkKeyword = CP932_ARRAY("作品：");
constexpr const auto& HeaderWorkKeyword = CP932_ARRAY("詰将棋作品：");
constexpr const auto& TitleKeyword = CP932_ARRAY("ＳＳタイトル：");
constexpr const auto& NameKeyword = CP932_ARRAY("作品名：");
constexpr const auto& AuthorKeyword = CP932_ARRAY("作者：");
constexpr const auto& RuleKeyword = CP932_ARRAY("ルール：");
constexpr const auto& ConditionKeyword = CP932_ARRAY("条件：");
constexpr const auto& AttackerKeyword = CP932_ARRAY("攻方：");
constexpr const auto& DefenderKeyword = CP932_ARRAY("受方：");
constexpr const auto& AttackerHandKeyword = CP932_ARRAY("攻方持駒：");
constexpr const auto& DefenderHandKeyword = CP932_ARRAY("受方持駒：");
constexpr const auto& SolutionKeyword = CP932_ARRAY("作意：");

// The first character of a line (two bytes; a line's text is followed by
// NUL bytes, so there are always two).
constexpr unsigned FirstChar(const char* line) {
  return static_cast<unsigned char>(line[0]) << 8 | static_cast<unsigned char>(line[1]);
}

struct Keyword {
  const char* text;
  std::size_t length;
  unsigned first;  // FirstChar(text): most lines differ from a keyword there

  template <std::size_t N>
  constexpr Keyword(const std::array<char, N>& k) : text(k.data()), length(N - 1), first(FirstChar(k.data())) {}
  bool Begins(const char* line, unsigned lineFirst) const {
    return lineFirst == first && std::memcmp(line, text, length) == 0;
  }
};

// The keywords of the fields: one pass over a record finds the first line of
// each and keeps a copy of it (the solution's, the last, is read again from
// its mark, since its moves follow it).
constexpr Keyword ScannedKeywords[] = {TitleKeyword,    NameKeyword,         AuthorKeyword,       AttackerKeyword,
                                       DefenderKeyword, AttackerHandKeyword, DefenderHandKeyword, SolutionKeyword};
constexpr int ScannedCount = sizeof ScannedKeywords / sizeof ScannedKeywords[0];
constexpr Keyword HeaderKeywords[] = {HeaderKeyword, WorkKeyword, HeaderWorkKeyword};
constexpr Keyword RuleLine = RuleKeyword, ConditionLine = ConditionKeyword;
constexpr unsigned EndLineFirst = FirstChar(CP932("／"));

constexpr int SolutionField = ScannedCount - 1;

// The copies of the fields' first lines, and of the end line for the reports.
char fieldLines[SolutionField][LineBufferSize];
char endLineText[LineBufferSize];

struct Record {
  LineMark start;  // just after the header line
  LineMark found[ScannedCount];  // the first line that begins with each keyword
  bool has[ScannedCount];
  LineMark end;  // the end line, or the file's end when there is none
  LineMark afterEnd;  // just after the end line, or the file's end
  LineMark afterSolutionLine;  // just after the first "作意：" line, where the moves begin
  bool ended;  // the end line was found
  bool headerInside;  // a header line between the start and the end line
  long endLineNumber;
  char title[TextValueLength + 1];
  char rule[TextValueLength + 1];
  char condition[TextValueLength + 1];
};

// Copies at most limit bytes of text, never splitting a double-byte character.
void CopyCut(char* dest, const char* source, std::size_t length, std::size_t limit) {
  const std::size_t n = text::WholeCharsLength(source, length, limit);
  std::memcpy(dest, source, n);
  dest[n] = '\0';
}

template <std::size_t N>
void ReadTextValue(const char* line, const std::array<char, N>&, char* value) {
  const char* p = text::SkipBlanks(line + N - 1);
  std::size_t length = std::strlen(p);
  while (length > 0 && (p[length - 1] == ' ' || p[length - 1] == '\n')) --length;
  CopyCut(value, p, length, TextValueLength);
}

// "／" + the header's text before its first "：" + "終了".
void BuildEndMarker(const char* header) {
  const char* colon = CP932("：");
  const char* end = header;
  while (*end != '\0' && !text::StartsWith(end, colon)) end += text::CharLength(end);
  std::size_t length = static_cast<std::size_t>(end - header);
  const std::size_t room = sizeof recordEndMarker - 1 - 2 - 4;
  if (length > room) length = room;
  char* out = recordEndMarker;
  out = std::copy_n(CP932("／"), 2, out);
  out = std::copy_n(header, length, out);
  out = std::copy_n(CP932("終了"), 4, out);
  *out = '\0';
}

bool IsEndLine() { return text::StartsWith(lineBuffer, recordEndMarker); }

// Before the end line, the first "ルール：" and "条件：" lines are read until
// both values are set; a later line of a value still empty takes its place.
void ReadRuleOrCondition(Record& record, unsigned first) {
  if (record.rule[0] != '\0' && record.condition[0] != '\0') return;
  if (RuleLine.Begins(lineBuffer, first)) {
    ReadTextValue(lineBuffer, RuleKeyword, record.rule);
  } else if (ConditionLine.Begins(lineBuffer, first)) {
    ReadTextValue(lineBuffer, ConditionKeyword, record.condition);
  }
}

// "詰将棋作品：" does not begin with "詰将棋："; lines are at least
// LineBufferSize bytes, so a keyword's bytes can be compared whole.
bool IsHeaderLine(const char* line, unsigned first) {
  for (const Keyword& k : HeaderKeywords)
    if (k.Begins(line, first)) return true;
  return false;
}

bool IsHeaderLine(const char* line) { return IsHeaderLine(line, FirstChar(line)); }

// Reads the record from its start to its end line (or the file's end) once:
// marks the first line of each scanned keyword, reads the rule and the
// condition (for titled records too: the rule decides who moves first in a
// self-mate), and notes a header line inside.
void IndexRecord(Record& record) {
  for (;;) {
    // The mark goes straight into record.end: a copy of it per line would
    // read back a store still in flight.
    if (!MarkCollectionLine(record.end)) return;
    record.afterEnd = record.end;
    if (!ReadCollectionLine()) return;
    const unsigned first = FirstChar(lineBuffer);
    for (int k = 0; k < ScannedCount; ++k)
      if (!record.has[k] && ScannedKeywords[k].Begins(lineBuffer, first)) {
        record.found[k] = record.end;
        record.has[k] = true;
        if (k != SolutionField) {
          // Its text up to the NUL that ends it: no reader of a field looks past that.
          std::memcpy(fieldLines[k], lineBuffer, std::strlen(lineBuffer) + 1);
        } else {
          MarkCollectionLine(record.afterSolutionLine);
        }
      }
    if (first == EndLineFirst && IsEndLine()) {
      record.ended = true;
      record.endLineNumber = CollectionLineNumber();
      MarkCollectionLine(record.afterEnd);
      if (readerReportHook != nullptr) std::memcpy(endLineText, lineBuffer, std::strlen(lineBuffer) + 1);
      return;
    }
    ReadRuleOrCondition(record, first);
    record.headerInside = record.headerInside || IsHeaderLine(lineBuffer, first);
  }
}

template <std::size_t N>
int FieldIndex(const std::array<char, N>& keyword) {
  int k = 0;
  while (ScannedKeywords[k].text != keyword.data()) ++k;
  return k;
}

// The record's first line that begins with keyword, null when it has none.
template <std::size_t N>
const char* FieldLine(const Record& record, const std::array<char, N>& keyword) {
  const int k = FieldIndex(keyword);
  return record.has[k] ? fieldLines[k] : nullptr;
}

// Goes to the moves after the "作意：" line: false, and the reader after the
// end line, when the record has none.
bool GoToSolution(const Record& record) {
  if (record.has[SolutionField]) return SeekCollectionLine(record.afterSolutionLine);
  if (SeekCollectionLine(record.end)) ReadCollectionLine();
  return false;
}

bool IsDigit19(char c) { return c >= '1' && c <= '9'; }

// Entries of four bytes: file digit, rank digit, piece name.
void ReadPlacements(const char* p, PieceCode side) {
  for (p = text::SkipBlanks(p); *p != '\0' && *p != '\n'; p = text::SkipBlanks(p + 4)) {
    if (!IsDigit19(p[0]) || !IsDigit19(p[1])) return;
    const int code = RecognisePieceName(p + 2);
    if (code == 0) return;
    const PieceCode piece = static_cast<PieceCode>(code | side);
    problem.initial.board[(p[0] - '0') * 10 + (p[1] - '0')] = piece;
    if ((piece & 0x1F) == KingType) {
      // A royal fairy piece in the king's slot is drawn under its own name.
      char* name = side != 0 ? DefenderKingName : AttackerKingName;
      name[0] = p[2];
      name[1] = p[3];
      name[2] = '\0';
    }
  }
}

// A piece name with an optional count of one or two digits; "なし" is empty.
void ReadHand(const char* p, std::uint8_t* hand) {
  p = text::SkipBlanks(p);
  if (text::StartsWith(p, CP932("なし"))) return;
  while (*p != '\0' && *p != '\n') {
    const int code = RecognisePieceName(p);
    // A promoted piece has no count of its own in a hand: it ends the list.
    if (code == 0 || (code & PromotedBit) != 0) return;
    p += 2;
    int count = 1;
    if (*p >= '0' && *p <= '9') {
      count = *p++ - '0';
      if (*p >= '0' && *p <= '9') count = count * 10 + (*p++ - '0');
    }
    hand[code] = static_cast<std::uint8_t>(hand[code] + count);
    p = text::SkipBlanks(p);
  }
}

// Without a stated hand the defender holds every piece that is neither on
// the board nor in the attacker's hand.
void CompleteDefenderHand() {
  Position& position = problem.initial;
  if (std::memcmp(position.defenderHand, FullSet, sizeof FullSet) != 0) return;
  // Eight cells at a time, visiting only the ones that hold a piece: most are
  // empty, and a cell that is no square holds OffBoard, whose type is 0.
  int onBoard[16] = {};
  for (int cell = 8; cell < 104; cell += 8) {
    std::uint64_t types;
    std::memcpy(&types, position.board + cell, sizeof types);
    for (types &= 0x0F0F0F0F0F0F0F0Full; types != 0;) {
      const int shift = std::countr_zero(types) & ~7;  // the lowest cell with a piece
      ++onBoard[(types >> shift) & TypeMask];
      types &= ~(std::uint64_t{0xFF} << shift);
    }
  }
  for (int t = 1; t <= 7; ++t) {
    const int rest = position.defenderHand[t] - position.attackerHand[t] - onBoard[t];
    // More pieces than a set holds: the defender simply holds none.
    position.defenderHand[t] = static_cast<std::uint8_t>(rest > 0 ? rest : 0);
  }
}

void MakeTitle(const Record& record) {
  if (record.title[0] != '\0') {
    std::memcpy(problem.title, record.title, sizeof record.title);
    return;
  }
  char madeUp[2 * TextValueLength + 32];
  std::snprintf(madeUp, sizeof madeUp, "%s%s %d%s", record.condition, record.rule, static_cast<int>(problem.moveCount),
                CP932("手"));
  CopyCut(problem.title, madeUp, std::strlen(madeUp), TitleLength);
}

// For reports only: header lines inside the record and how it ends. Leaves
// the file where it was.
void DescribeRecordEnd(const Record& record) {
  if (!record.headerInside) {
    if (record.ended) {
      Report(ReportEvent::RecordEnd, record.endLineNumber, endLineText);
    } else {
      Report(ReportEvent::NoEndLine);
    }
    return;
  }
  LineMark here;
  if (!MarkCollectionLine(here)) return;
  if (!SeekCollectionLine(record.start)) return;
  bool ended = false;
  while (!ended && ReadCollectionLine()) {
    if (IsEndLine()) {
      Report(ReportEvent::RecordEnd, CollectionLineNumber(), lineBuffer);
      ended = true;
    } else {
      if (IsHeaderLine(lineBuffer)) Report(ReportEvent::HeaderInRecord, CollectionLineNumber(), lineBuffer);
    }
  }
  if (!ended) Report(ReportEvent::NoEndLine);
  SeekCollectionLine(here);
}

// After a solution that met its end line before "まで", with the file just
// after that line: such a solution runs on to the next "まで" anywhere in the
// file, the end line's own tokens included. When none follows, the walk goes
// on at the end of the file, and the records after this one are not read
// (their placements would otherwise change the king names).
void GoOnAfterUnendedSolution() {
  LineMark afterEndLine;
  if (!MarkCollectionLine(afterEndLine)) return;
  if (afterEndLine.position < solutionEndAheadEnd) return;
  if (!ReadOnToSolutionEnd()) {
    Report(ReportEvent::NoneAfterEndLine);
    return;
  }
  LineMark afterSolutionEnd;
  if (MarkCollectionLine(afterSolutionEnd)) solutionEndAheadEnd = afterSolutionEnd.position;
  SeekCollectionLine(afterEndLine);
}

// Steps through one record from the header search to its end line; true
// when its solution was parsed and applied.
bool ReadNextRecord() {
  do {
    MarkCollectionLine(headerMark);
    if (!ReadCollectionLine()) return false;
  } while (!IsHeaderLine(lineBuffer));
  BuildEndMarker(lineBuffer);
  Report(ReportEvent::RecordHeader, CollectionLineNumber(), lineBuffer);

  Record record{};
  if (!MarkCollectionLine(record.start)) return false;
  IndexRecord(record);
  if (const char* line = FieldLine(record, TitleKeyword)) ReadTextValue(line, TitleKeyword, record.title);
  if (const char* line = FieldLine(record, NameKeyword); line != nullptr && record.title[0] == '\0')
    ReadTextValue(line, NameKeyword, record.title);
  if (const char* line = FieldLine(record, AuthorKeyword)) ReadTextValue(line, AuthorKeyword, problem.author);
  Report(ReportEvent::RecordTexts, 0, record.title, RejectReason::NoReason, record.rule, record.condition);

  if (const char* line = FieldLine(record, AttackerKeyword)) ReadPlacements(line + 6, 0);
  if (const char* line = FieldLine(record, DefenderKeyword)) ReadPlacements(line + 6, DefenderBit);
  if (const char* line = FieldLine(record, AttackerHandKeyword)) ReadHand(line + 10, problem.initial.attackerHand);
  if (const char* line = FieldLine(record, DefenderHandKeyword)) {
    std::memset(problem.initial.defenderHand, 0, sizeof problem.initial.defenderHand);
    ReadHand(line + 10, problem.initial.defenderHand);
    problem.initial.flags = DefenderHandShown;
  }
  CompleteDefenderHand();

  SolutionEnd solutionEnd = SolutionEnd::Found;
  if (GoToSolution(record)) {
    solutionEnd = ParseSolution(record.rule);
  } else {
    Report(ReportEvent::NoSolutionLine);
  }
  // The next record's search begins after the end line, where the parse did not stop.
  if (!IsEndLine()) SeekCollectionLine(record.afterEnd);
  if (solutionEnd == SolutionEnd::AtEndLine) GoOnAfterUnendedSolution();
  if (readerReportHook != nullptr) DescribeRecordEnd(record);

  if (problem.moveCount <= 0) return false;
  MakeTitle(record);
  return true;
}

// A .ykz file in UTF-8 is converted whole into memory; one larger than this
// is read as CP932.
constexpr std::size_t Utf8CollectionLimit = std::size_t{8} << 20;
// How much of a .ykz file decides whether it is UTF-8: a CP932 text fails in
// its first Japanese character, so the rest of such a file is never read twice.
constexpr std::size_t Utf8Probe = 64 * 1024;

// Reads up to limit bytes of the file at path (or of its served bytes) into
// bytes; false when it cannot be opened or a read fails.
bool ReadFileStart(const char* path, std::size_t limit, std::string& bytes) {
  const char* served = nullptr;
  std::size_t size = 0;
  if (text::ServedBytes(path, served, size)) {
    bytes.assign(served, size < limit ? size : limit);
    return size >= limit || !text::ServedReadFails(path);
  }
  std::FILE* file = text::OpenTextFile(path, "r");
  if (file == nullptr) return false;
  // In pieces that double from 4 KiB: a record file of a few kilobytes must
  // not cost the clearing of the whole limit.
  bytes.clear();
  for (std::size_t piece = 4096; bytes.size() < limit; piece *= 2) {
    const std::size_t start = bytes.size();
    const std::size_t want = piece < limit - start ? piece : limit - start;
    bytes.resize(start + want);
    const std::size_t got = std::fread(bytes.data() + start, 1, want, file);
    bytes.resize(start + got);
    if (got < want) break;
  }
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

// The probe may end inside a character: that tail is left out of the test.
std::string_view WithoutCutCharacter(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    if (c >= 0xC0) return bytes.substr(0, bytes.size() - back);
    break;
  }
  return bytes;
}

enum class Utf8Collection { Read, NotUtf8, ReadFailed };

// The CP932 text of a .ykz file saved as UTF-8, into cp932; NotUtf8 for any
// other file, which is then read where it lies. A read that fails is no
// answer: reading on as CP932 would take the file for another one.
Utf8Collection ReadUtf8Collection(const char* path, std::string& cp932) {
  // The first Utf8Probe bytes decide; then the whole file must be UTF-8.
  // Served bytes are looked at where they lie (the fuzz target opens its
  // input twice for every input); a file is read into bytes.
  std::string bytes;
  std::string_view start;
  const char* served = nullptr;
  std::size_t servedSize = 0;
  const bool isServed = text::ServedBytes(path, served, servedSize);
  // Served bytes that end in a read error fail a read that wants more of them.
  const bool servedReadFails = isServed && text::ServedReadFails(path);
  if (isServed) {
    start = std::string_view(served, servedSize < Utf8Probe ? servedSize : Utf8Probe);
    if (servedReadFails && servedSize < Utf8Probe) return Utf8Collection::ReadFailed;
  } else {
    if (!ReadFileStart(path, Utf8Probe, bytes)) return Utf8Collection::ReadFailed;
    start = bytes;
  }
  if (!text::LooksLikeUtf8(start.size() == Utf8Probe ? WithoutCutCharacter(start) : start))
    return Utf8Collection::NotUtf8;
  std::string_view whole = start;
  if (start.size() == Utf8Probe) {
    if (isServed) {
      if (servedReadFails && servedSize <= Utf8CollectionLimit) return Utf8Collection::ReadFailed;
      whole = std::string_view(served, servedSize);
    } else {
      // The whole file, up to one byte past the limit.
      if (!ReadFileStart(path, Utf8CollectionLimit + 1, bytes)) return Utf8Collection::ReadFailed;
      whole = bytes;
    }
    if (whole.size() > Utf8CollectionLimit || !text::LooksLikeUtf8(whole)) return Utf8Collection::NotUtf8;
  }
  cp932 = text::TextAsCp932(whole);
  return Utf8Collection::Read;
}

// The walk over the collection: its files in order (the one file, or the
// kept names of a folder), the open file read on between calls. A file of
// records (KIF, KI2, CSA, SFEN) is read whole and its records are kept until
// the next file opens: the memory of one file at a time.
struct Walk {
  bool open = false;  // a pass is under way
  bool folder = false;
  std::vector<std::string> names;  // the folder's collection files, in byte order
  std::size_t next = 0;            // the next file to open
  bool fileOpen = false;
  bool recordFile = false;          // the open file is read by the record readers
  std::string text;                 // a UTF-8 .ykz file's CP932 text
  std::vector<RecordText> records;  // the open record file's records
  std::size_t nextRecord = 0;
  std::string fileTitle;  // CP932: the title of a record that has none
  // The pass began at a place of a record rather than at the first line, so
  // its end wraps to the first record even before anything loaded.
  bool resumed = false;
};

Walk walk;

void CloseFile() {
  CloseCollectionFile();
  recordEndMarker[0] = '\0';
  solutionEndAheadEnd = 0;
  walk.fileOpen = false;
  walk.recordFile = false;
  walk.text = std::string();
  walk.records = std::vector<RecordText>();
  walk.nextRecord = 0;
}

void CloseWalk() {
  CloseFile();
  walk.open = false;
  walk.names = std::vector<std::string>();
  walk.next = 0;
  walk.resumed = false;
}

// A file's name without its folder and its extension, as CP932.
std::string FileTitle(const char* path) {
  const char* leaf = NameInPath(path);
  const char* dot = std::strrchr(leaf, '.');
  const std::size_t length = dot != nullptr && dot != leaf ? static_cast<std::size_t>(dot - leaf) : std::strlen(leaf);
  return text::TextAsCp932(std::string_view(leaf, length));
}

enum class Opening { Opened, Unreadable, TooLarge };

Opening OpenRecordFile(const char* path, RecordFormat format) {
  std::string bytes;
  if (!ReadFileStart(path, MaxRecordFileBytes + 1, bytes)) return Opening::Unreadable;
  if (bytes.size() > MaxRecordFileBytes) return Opening::TooLarge;
  walk.records = records::ReadRecords(format, text::TextAsCp932(bytes));
  walk.nextRecord = 0;
  walk.fileTitle = FileTitle(path);
  walk.recordFile = true;
  return Opening::Opened;
}

// Opens a collection file by its name's format: a record file for the record
// readers, anything else as a .ykz, from its CP932 conversion when it is UTF-8.
Opening OpenFile(const char* path) {
  RecordFormat format = RecordFormat::Ykz;
  Opening opening = Opening::Opened;
  if (FormatOfName(path, format) && format != RecordFormat::Ykz) {
    opening = OpenRecordFile(path, format);
  } else if (const Utf8Collection utf8 = ReadUtf8Collection(path, walk.text); utf8 == Utf8Collection::Read) {
    OpenCollectionBytes(walk.text.data(), walk.text.size());
  } else if (utf8 == Utf8Collection::ReadFailed) {
    walk.text = std::string();
    opening = Opening::Unreadable;
  } else {
    walk.text = std::string();
    if (!OpenCollectionFile(path)) opening = Opening::Unreadable;
  }
  if (opening == Opening::TooLarge) Report(ReportEvent::FileTooLarge);
  walk.fileOpen = opening == Opening::Opened;
  return opening;
}

// Opens the walk's next file; false at the end of the pass. A file of the
// folder that cannot be opened is passed over. The one file of a collection
// was there when the pass began: failing to open or read it now is a read error.
bool OpenNextFile(const char* collectionPath) {
  if (!walk.folder) {
    if (walk.next++ != 0) return false;
    const Opening opening = OpenFile(collectionPath);
    if (opening == Opening::Unreadable) Report(ReportEvent::ReadError);
    return opening == Opening::Opened;
  }
  while (walk.next < walk.names.size()) {
    const std::string& name = walk.names[walk.next++];
    Report(ReportEvent::FileStart, 0, text::TextAsCp932(name).c_str());
    const Opening opening = OpenFile(PathInFolder(collectionPath, name).c_str());
    if (opening == Opening::Opened) return true;
    if (opening == Opening::Unreadable) Report(ReportEvent::FileUnreadable);
  }
  return false;
}

// Starts a pass: false when there is nothing to walk.
bool StartPass(const char* collectionPath) {
  if (collectionPath[0] == '\0') return false;
  // Bytes served from memory are one file: no need to ask the system.
  const char* served = nullptr;
  std::size_t servedSize = 0;
  walk.folder = !text::ServedBytes(collectionPath, served, servedSize) && FolderExists(collectionPath);
  walk.next = 0;
  // Listed again at each pass, so that files added to the folder show.
  if (walk.folder && !ListFolder(collectionPath, IsCollectionFileName, walk.names)) return false;
  walk.open = true;
  return true;
}

// The open record file's next record, as ReadNextRecord does for a .ykz.
bool ReadNextRecordText() {
  const RecordText& record = walk.records[walk.nextRecord++];
  Report(ReportEvent::RecordHeader, record.line);
  // The title the record takes when it loads, so that one that fails is named as its neighbours are.
  Report(ReportEvent::RecordTexts, 0, record.title.empty() ? walk.fileTitle.c_str() : record.title.c_str());
  if (!record.ok) {
    ReportFault(record.faultLine, record.faultToken.c_str(), record.faultReason.c_str());
    if (record.positionOnly) ReportPositionOnly(record.initial);
    return false;
  }
  if (LoadRecordText(record, walk.fileTitle.c_str())) return true;
  Report(ReportEvent::AllocationFailed);
  return false;
}

bool OpenFileEnded() { return walk.recordFile ? walk.nextRecord >= walk.records.size() : CollectionFileEnded(); }

// Where the record just loaded begins, in the open file.
RecordPlaces::Place LoadedPlace() {
  RecordPlaces::Place place{};
  place.file = walk.folder ? static_cast<std::uint32_t>(walk.next - 1) : 0;
  if (walk.recordFile) {
    place.offset = static_cast<std::int64_t>(walk.nextRecord - 1);
    place.line = 1;
  } else {
    place.offset = headerMark.position;
    place.line = static_cast<std::uint32_t>(headerMark.line) & 0x7FFFFFFFu;
    place.cutInText = headerMark.cutInText ? 1 : 0;
  }
  return place;
}

// LoadNextProblem, which wraps at the end of a pass unless told not to.
void LoadNext(const char* collectionPath, bool wrap) {
  // A call that starts a pass reads from the collection's first line already.
  bool fromFirstLine = !walk.open;
  for (;;) {
    ResetProblem();
    recordEndMarker[0] = '\0';
    if (!walk.open && !StartPass(collectionPath)) return;
    if (!walk.fileOpen && !OpenNextFile(collectionPath)) {
      // The end of a pass.
      if (walk.folder) Report(ReportEvent::FileEnd);
      const bool resumed = walk.resumed;
      CloseWalk();
      // Once something has loaded the collection repeats, but a pass from
      // the first line that loads nothing means it no longer holds a problem.
      if (!wrap || (!loadedOnce && !resumed) || fromFirstLine) {
        ResetProblem();
        return;
      }
      fromFirstLine = true;
      continue;
    }
    if (walk.recordFile ? !OpenFileEnded() && ReadNextRecordText() : ReadNextRecord()) {
      recordEndMarker[0] = '\0';
      loadedOnce = true;
      Report(ReportEvent::RecordLoaded);
      return;
    }
    if (OpenFileEnded()) {
      if (!walk.recordFile && CollectionReadFailed()) Report(ReportEvent::ReadError);
      if (!walk.folder) Report(ReportEvent::FileEnd);
      CloseFile();
    }
  }
}

}  // namespace

void LoadNextProblem(const char* collectionPath) { LoadNext(collectionPath, true); }

bool NextRecordPlace(RecordPlace& place) {
  if (!walk.open || !walk.fileOpen) return false;
  place.file = walk.folder ? walk.names[walk.next - 1] : std::string();
  if (walk.recordFile) {
    place.offset = static_cast<std::int64_t>(walk.nextRecord);
    place.line = 1;
    place.cutInText = false;
    return true;
  }
  LineMark here;
  MarkCollectionLine(here);
  place.offset = here.position;
  place.line = here.line;
  place.cutInText = here.cutInText;
  return true;
}

namespace {

// Whether the walk has the file of place open already: a shuffled order then
// moves within it, and a record file is not read and parsed whole again.
bool HoldsFileOf(const RecordPlace& place) {
  if (!walk.open || !walk.fileOpen) return false;
  return walk.folder ? walk.next > 0 && walk.names[walk.next - 1] == place.file : place.file.empty();
}

// Moves the open file to place; false when it lies beyond a record file's end
// or the seek fails.
bool MoveInOpenFile(const RecordPlace& place) {
  if (place.offset < 0) return false;
  // Whether a まで follows is found again from here.
  solutionEndAheadEnd = 0;
  if (walk.recordFile) {
    if (static_cast<std::uint64_t>(place.offset) > walk.records.size()) return false;
    walk.nextRecord = static_cast<std::size_t>(place.offset);
    return true;
  }
  return SeekCollectionLine(LineMark{place.offset, place.line, place.cutInText});
}

}  // namespace

bool StartAtRecordPlace(const char* collectionPath, const RecordPlace& place) {
  if (HoldsFileOf(place) && MoveInOpenFile(place)) {
    walk.resumed = true;
    return true;
  }
  ResetReader();
  if (!StartPass(collectionPath)) return false;
  std::string path = collectionPath;
  if (walk.folder) {
    const auto found = std::lower_bound(walk.names.begin(), walk.names.end(), place.file);
    if (found == walk.names.end() || *found != place.file) {
      ResetReader();
      return false;
    }
    walk.next = static_cast<std::size_t>(found - walk.names.begin()) + 1;
    path = PathInFolder(collectionPath, place.file);
  } else {
    walk.next = 1;
    if (!place.file.empty()) {
      ResetReader();
      return false;
    }
  }
  if (OpenFile(path.c_str()) != Opening::Opened || !MoveInOpenFile(place)) {
    ResetReader();
    return false;
  }
  walk.resumed = true;
  return true;
}

void ListRecordPlaces(const char* collectionPath, RecordPlaces& list) {
  list.files.clear();
  list.places.clear();
  ResetReader();
  for (;;) {
    LoadNext(collectionPath, false);
    if (problem.moveCount <= 0) break;
    if (walk.folder && list.files.empty()) list.files = walk.names;
    list.places.push_back(LoadedPlace());
  }
  list.places.shrink_to_fit();
  ResetReader();
  ResetProblem();
}

RecordPlace PlaceOf(const RecordPlaces& list, const RecordPlaces::Place& place) {
  RecordPlace out;
  if (place.file < list.files.size()) out.file = list.files[place.file];
  out.offset = place.offset;
  out.line = static_cast<long>(place.line);
  out.cutInText = place.cutInText != 0;
  return out;
}

bool IsCollectionFileName(const char* name) {
  RecordFormat format;
  return FormatOfName(name, format);
}

bool ReadsAsUtf8(const char* path, bool& utf8) {
  std::string cp932;
  const Utf8Collection read = ReadUtf8Collection(path, cp932);
  utf8 = read == Utf8Collection::Read;
  return read != Utf8Collection::ReadFailed;
}

void ResetReader() {
  CloseWalk();
  loadedOnce = false;
}

}  // namespace yaxo
