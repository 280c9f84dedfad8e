/*
 * Walks a problem collection once through the record reader and turns the reader's events into a
 * printed list, a verification in text or JSON, or records handed to a collector. A walk first
 * checks the path and names it in the settings; then OnReport fills one pending record event by
 * event, and FlushRecord delivers and counts it when the next header or file begins or the walk
 * ends. The pending record and the counters live in one global, and the reader, its settings and
 * the loaded problem are global too, so walks must run one after another. The exit code comes from
 * the counters once the walk is over.
 */
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_readers.h"
#include "rules/tsume_verification.h"
#include "settings/settings.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/text_file.h"
#include "text/visible_text.h"
#include "yaxo_check.h"

namespace yaxo::check {
namespace {

// Verify and VerifyJson do the same work and differ in what they print. Collect prints neither
// records nor a summary.
enum class Walk { List, Verify, VerifyJson, Collect };

// Records are printed as the reader finishes them, so a listing of any
// length needs the memory of one record.
struct Listing {
  Walk walk = Walk::List;
  RecordCollector* collector = nullptr;  // Walk::Collect: hears each record instead of the terminal
  RecordInfo current;
  // True from a record's header until its flush. Record events that arrive while it is false are
  // dropped.
  bool haveCurrent = false;
  long records = 0;
  long loads = 0;
  long mates = 0;
  // Loaded records whose verdict is of a kind that IsChecked turns down; they count neither as
  // mates nor as faults. The verdict is filled in by the two verifying walks alone, so List and
  // Collect must not use this or mates.
  long notChecked = 0;
  bool fileEnded = false;
  // Set for a single file only; a read error inside a folder gets a file line instead and the walk
  // goes on.
  bool readError = false;
  std::string file;  // CP932: the folder's file being read
  std::string path;  // UTF-8 or the system's code page, as given
};

Listing listing;

void PrintRecord(const RecordInfo& record);

// Clearing haveCurrent at the end makes a second call do nothing, so callers may flush whenever a
// record could be pending without counting it twice.
void FlushRecord() {
  if (!listing.haveCurrent) return;
  if (listing.walk == Walk::Collect) {
    listing.collector->Record(listing.current);
  } else {
    PrintRecord(listing.current);
  }
  ++listing.records;
  listing.loads += listing.current.loaded ? 1 : 0;
  const rules::TsumeFault fault = listing.current.verdict.fault;
  if (listing.current.loaded && !rules::IsChecked(fault)) ++listing.notChecked;
  if (listing.current.loaded && fault == rules::TsumeFault::None) ++listing.mates;
  listing.haveCurrent = false;
}

std::string Utf8(const char* cp932) {
  std::string s = text::Cp932ToUtf8(cp932);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

const char* ReasonText(RejectReason reason) {
  switch (reason) {
    case RejectReason::NoNotation:
      return "it is no move: it begins with neither a piece name, a square (two digits 1-9) nor 同";
    case RejectReason::NoPieceName:
      return "an unknown piece name, or none where one is needed";
    case RejectReason::NoSquare:
      return "a square (two digits 1-9, not three) is missing or malformed";
    case RejectReason::BadOrigin:
      return "the origin square must be followed by \"-\" or by \"x\" and the piece taken";
    case RejectReason::NoCloseParenthesis:
      return "the origin in parentheses lacks its \")\"";
    case RejectReason::SameInFirstMove:
      return "同 in the first move: there is no previous move";
    case RejectReason::NotOnOrigin:
      return "the piece named is not on the origin square";
    case RejectReason::NotInHand:
      return "no such piece in the mover's hand";
    case RejectReason::OwnPieceOnDestination:
      return "a piece of the mover's own side on the destination";
    case RejectReason::FileEnded:
      return "the file ended before まで";
    case RejectReason::SplitByCut:
      return "the token at the cut of a long line was split";
    case RejectReason::NoReason:
      break;
  }
  return "rejected";
}

// The text of a line without its line end, into s (which keeps its room).
void AssignLine(std::string& s, const char* cp932) {
  // Stripping bytes before any conversion is sound in CP932: the second byte of a two-byte
  // character is 0x40 or above, so it cannot be taken for a line end. "abc\r\n" goes from length 5
  // to 3.
  std::size_t length = std::strlen(cp932);
  while (length > 0 && (cp932[length - 1] == '\n' || cp932[length - 1] == '\r')) --length;
  s.assign(cp932, length);
}

// A folder's file that gives no record at all gets a line of its own.
void PrintFileLine(const char* what) {
  // The pending record goes out first, which keeps the output in reading order. After a read error
  // this also closes the record that was cut short, so later events cannot change it.
  FlushRecord();
  std::string out;
  if (listing.file.empty()) {
    out = listing.path;
  } else {
    text::AppendCp932AsVisible(out, listing.file);
  }
  out += ": ";
  out += what;
  if (listing.walk == Walk::Collect) {
    // The collector gets the line made visible for a terminal, but the file name as plain UTF-8,
    // so that it can be escaped in its own way for JSON.
    listing.collector->FileLine(out, listing.file.empty() ? listing.path : text::Cp932ToUtf8(listing.file), what);
    return;
  }
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// What the reader loaded, copied out of the Problem, which the next record overwrites.
void KeepProblem(RecordInfo& record) {
  record.initial = problem.initial;
  // Two entries more than the moves: entry 0 before them and the end marker after them. A solution
  // of 5 moves copies 7 entries.
  record.moves.assign(problem.moves, problem.moves + problem.moveCount + 2);
  // Three bytes are one two-byte CP932 character and its terminating zero.
  std::memcpy(record.attackerKing, AttackerKingName, 3);
  std::memcpy(record.defenderKing, DefenderKingName, 3);
}

void OnReport(const ReaderReport& r) {
  // The move tokens matter to --verify only; the listing meets one a move.
  if (r.event == ReportEvent::MoveRead && (listing.walk == Walk::List || listing.walk == Walk::Collect)) return;
  // The end event itself already returns at the next test, so the last record stays pending;
  // WalkCollection flushes it.
  if (r.event == ReportEvent::FileEnd) listing.fileEnded = true;
  // After the first end of the collection the reader wraps; that is no longer the listing.
  if (listing.fileEnded) return;
  if (r.event == ReportEvent::ReadError) {
    // In a folder only that file is cut short.
    if (listing.file.empty()) {
      listing.readError = true;
    } else {
      PrintFileLine("cannot be read to its end: a read error");
    }
  }
  if (r.event == ReportEvent::FileStart) {
    FlushRecord();
    listing.file = r.text;
    return;
  }
  if (r.event == ReportEvent::FileUnreadable) {
    PrintFileLine("cannot be read");
    return;
  }
  if (r.event == ReportEvent::FileTooLarge) {
    PrintFileLine("cannot be read: larger than 16 MiB");
    return;
  }
  if (r.event == ReportEvent::RecordHeader) {
    // A header is what ends the record before it, so that one must be delivered before its fields
    // are cleared for the new one.
    FlushRecord();
    // Cleared, not replaced: its strings keep their room for the next record.
    RecordInfo& next = listing.current;
    next.title.clear();
    next.why.clear();
    next.notes.clear();
    // Each walk clears just the fields it fills: List never sets these three, and only Collect
    // sets the two below.
    if (listing.walk != Walk::List) {
      next.rule.clear();
      next.moveTokens.clear();
      next.verdict = rules::TsumeVerdict{};
    }
    if (listing.walk == Walk::Collect) {
      next.positionOnly = false;
      next.moves.clear();
    }
    // Stays false unless RecordLoaded arrives, so a record that the reader gives up on is reported
    // as not loading without further ado.
    next.loaded = false;
    next.moveCount = 0;
    next.headerLine = r.line;
    next.file = listing.file;
    listing.haveCurrent = true;
    return;
  }
  // The events above concern files or open a record and may come with none pending; those below
  // all edit the pending one.
  if (!listing.haveCurrent) return;
  RecordInfo& record = listing.current;
  const auto line = [&r] { return std::to_string(r.line); };
  // A record has one reason: a later failure replaces an earlier one, and loading clears it. Notes
  // add up instead and survive loading, so a record that loads can still be printed with remarks.
  switch (r.event) {
    case ReportEvent::RecordTexts:
      AssignLine(record.title, r.text);
      if (listing.walk != Walk::List) record.rule = r.rule;
      break;
    case ReportEvent::MoveRead:
      if (listing.walk != Walk::List) record.moveTokens.emplace_back(r.text);
      break;
    case ReportEvent::HeaderInRecord:
      record.notes.push_back("the end line is missing, so the record runs on to the next one (its header on line " +
                             line() + " is read as part of this record)");
      break;
    case ReportEvent::NoEndLine:
      record.notes.push_back("the end line is missing: the record runs to the end of the file");
      break;
    case ReportEvent::NoSolutionLine:
      record.why = "no 作意： line";
      break;
    case ReportEvent::NoSolutionEnd:
      record.why = r.line != 0 ? "no まで before the end line (line " + line() + ")" : "no まで before the end of the file";
      break;
    case ReportEvent::NoneAfterEndLine:
      record.notes.push_back(
          "no まで follows anywhere in the rest of the file either, so the reader goes on at its end: the records "
          "after this one are never read");
      break;
    case ReportEvent::EmptySolution:
      record.why = "the solution has no moves (only まで)";
      break;
    case ReportEvent::AllocationFailed:
      record.why = "the move list could not be allocated";
      break;
    case ReportEvent::TokenRejected:
      // At a cut the token is only a fragment, so the line alone is named instead of quoting it.
      if (r.reason == RejectReason::SplitByCut) {
        record.why = "line " + line() + " is longer than 256 bytes; the token at the cut was split";
      } else if (r.reason == RejectReason::FileEnded) {
        record.why = "line " + line() + ": " + ReasonText(r.reason);
      } else {
        record.why = "line " + line() + ", token \"" + Utf8(r.text) + "\": " + ReasonText(r.reason);
      }
      break;
    case ReportEvent::RecordFault:
      record.why = r.line != 0 ? "line " + line() + ", " : "";
      if (r.text[0] != '\0') record.why += "token \"" + Utf8(r.text) + "\": ";
      record.why += r.why;
      break;
    case ReportEvent::RecordLoaded:
      record.loaded = true;
      record.moveCount = problem.moveCount;
      AssignLine(record.title, problem.title);
      record.why.clear();
      // Must happen within this event, while the global problem still holds this record; the same
      // goes for the copy that Collect takes below.
      if (listing.walk == Walk::Verify || listing.walk == Walk::VerifyJson)
        record.verdict = VerifyLoadedProblem(record.rule.c_str(), record.moveTokens);
      if (listing.walk == Walk::Collect) KeepProblem(record);
      break;
    case ReportEvent::PositionOnly:
      // The other walks leave such a record marked as not loaded.
      if (listing.walk != Walk::Collect) break;
      record.positionOnly = true;
      record.initial = *r.position;
      // The same layout as KeepProblem gives, with no moves in it: entry 0 and the end marker.
      // Code that takes the size less 2 as the move count gets 0.
      record.moves.assign(2, Move{});
      record.moves.back() = EndOfSolutionMove;
      std::memcpy(record.attackerKing, CP932("王"), 3);
      std::memcpy(record.defenderKing, CP932("玉"), 3);
      break;
    default:
      break;
  }
}

void AppendNumber(std::string& out, long n) {
  // A 64-bit long needs at most 20 characters, the sign included, so the conversion cannot run out
  // of room.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void PrintRecord(const RecordInfo& record) {
  static std::string out;  // keeps its room from line to line
  out.clear();
  AppendRecordName(out, record);
  if (listing.walk == Walk::VerifyJson) {
    const std::string title = record.title.empty() ? "(untitled)" : text::Cp932ToUtf8(record.title);
    // A null verdict marks a record that did not load. The title is passed as plain UTF-8, not in
    // the visible form built for the text output.
    std::printf("%s\n", VerdictJson(record.headerLine, title, record.loaded ? &record.verdict : nullptr,
                                     WhyNotLoaded(record), record.notes)
                            .c_str());
    return;
  }
  if (record.loaded && listing.walk == Walk::Verify) {
    out += ": ";
    text::AppendVisible(out, VerdictText(record.verdict));
  } else if (record.loaded) {
    out += ": loads, ";
    AppendNumber(out, record.moveCount);
    out += record.moveCount == 1 ? " move" : " moves";
  } else {
    out += ": does not load: ";
    text::AppendVisible(out, WhyNotLoaded(record));
  }
  AppendNotes(out, record);
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
}

bool KeepNoName(const char*) { return false; }

}  // namespace

void AppendRecordName(std::string& out, const RecordInfo& record) {
  // The record's own texts and the folder's names are outside text: shown, never obeyed by the terminal.
  if (!record.file.empty()) {
    text::AppendCp932AsVisible(out, record.file);
    out += ": ";
  }
  out += "line ";
  AppendNumber(out, record.headerLine);
  out += ": ";
  if (record.title.empty()) {
    out += "(untitled)";
  } else {
    text::AppendCp932AsVisible(out, record.title);
  }
}

std::string WhyNotLoaded(const RecordInfo& record) {
  return record.why.empty() ? "its solution fails" : record.why;
}

void AppendNotes(std::string& out, const RecordInfo& record) {
  for (const std::string& note : record.notes) {
    out += "; ";
    text::AppendVisible(out, note);
  }
}

// The first check that fails supplies the message, and nothing global is changed until all have
// passed, so a refused path leaves the reader and the settings as they were.
bool UseCollection(const char* path) {
  // stat takes the path in the system's code page, as fopen does.
  struct stat status {};
  const char* problemText = nullptr;
  if (stat(path, &status) != 0) {
    problemText = errno == ENOENT ? "no such file" : std::strerror(errno);
  } else if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    // A length equal to the buffer's size is refused too, since the terminating zero needs a byte;
    // the strcpy below relies on this.
    problemText = "not a regular file";
  } else if (std::strlen(path) >= sizeof settings.problemFile) {
    problemText = "the path is longer than 259 bytes";
  }
  if (problemText == nullptr && S_ISDIR(status.st_mode)) {
    // Listed keeping no name: only whether it can be listed.
    std::vector<std::string> none;
    if (!ListFolder(path, KeepNoName, none)) problemText = "the folder cannot be listed";
  } else if (problemText == nullptr) {
    // Opened only to learn whether it can be, and why not, before the walk begins.
    std::FILE* f = text::OpenTextFile(path, "r");
    if (f == nullptr) {
      problemText = text::OpenFailureText();
    } else {
      std::fclose(f);
    }
  }
  if (problemText != nullptr) {
    std::fprintf(stderr, "yaxo-check: cannot read %s: %s\n", path, problemText);
    return false;
  }
  ResetReader();
  std::strcpy(settings.problemFile, path);
  return true;
}

namespace {

void PrintSummary() {
  // Both figures are what remains of the counters: 10 records with 8 loaded, 5 mates and 1 not
  // checked give 2 faults and 2 not loaded.
  const long faults = listing.loads - listing.mates - listing.notChecked;
  const long notLoaded = listing.records - listing.loads;
  if (listing.walk == Walk::List) {
    std::printf("%ld record%s, %ld load%s\n", listing.records, listing.records == 1 ? "" : "s", listing.loads,
                listing.loads == 1 ? "s" : "");
  } else if (listing.walk == Walk::Verify) {
    std::printf("%ld record%s: %ld mate%s confirmed, %ld fault%s, %ld not checked, %ld %s not load\n",
                listing.records, listing.records == 1 ? "" : "s", listing.mates, listing.mates == 1 ? "" : "s",
                faults, faults == 1 ? "" : "s", listing.notChecked, notLoaded, notLoaded == 1 ? "does" : "do");
  } else {
    std::printf("{\"records\": %ld, \"mates\": %ld, \"faults\": %ld, \"notChecked\": %ld, \"notLoaded\": %ld}\n",
                listing.records, listing.mates, faults, listing.notChecked, notLoaded);
  }
}

// The listing's walk; --verify verifies each record as it loads.
int WalkCollection(const char* path, Walk walk, RecordCollector* collector = nullptr) {
  if (!UseCollection(path)) return CannotRead;
  listing = Listing{};
  listing.walk = walk;
  listing.collector = collector;
  listing.path = path;
  // The hook hears each record as the reader finishes it.
  WalkOnce(OnReport, listing.fileEnded, [] {});
  // No header follows the last record, so it is delivered here, before the resets.
  FlushRecord();
  ResetReader();
  ResetProblem();
  if (listing.readError) {
    // Pushes out the records already printed, so that they come before the error message where
    // both streams share a terminal. No summary follows.
    std::fflush(stdout);
    std::fprintf(stderr, "yaxo-check: cannot read %s: a read error\n", path);
    return CannotRead;
  }
  // Returned even when no record was found: the caller judges by what its collector received.
  if (walk == Walk::Collect) return SomethingLoads;
  PrintSummary();
  if (walk == Walk::List) return listing.loads > 0 ? SomethingLoads : NothingLoads;
  // Unchecked records do not spoil the result, but faults and records that do not load do: 3 mates
  // and 1 unchecked out of 5 records is 4, so not all are confirmed. With no records both sides
  // are 0 and the result is AllConfirmed.
  const bool allConfirmed = listing.mates + listing.notChecked == listing.records;
  return allConfirmed ? AllConfirmed : NotAllConfirmed;
}

}  // namespace

int ListCollection(const char* path) { return WalkCollection(path, Walk::List); }

int CollectRecords(const char* path, RecordCollector& collector) {
  return WalkCollection(path, Walk::Collect, &collector);
}

int VerifyCollection(const char* path, bool json) {
  return WalkCollection(path, json ? Walk::VerifyJson : Walk::Verify);
}

}  // namespace yaxo::check
