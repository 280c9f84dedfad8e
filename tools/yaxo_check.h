// yaxo-check: lists the records of a problem collection and says why the
// ones that do not load fail, or dumps what the reader loaded as JSON lines.
// It drives the saver's own reader and parser; the reporting hook tells it why.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_readers.h"
#include "rules/tsume_verification.h"
#include "settings/settings.h"
#include "text/visible_text.h"

namespace yaxo {
struct Position;
}

namespace yaxo::check {

// Exit statuses.
inline constexpr int SomethingLoads = 0;
inline constexpr int NothingLoads = 1;
inline constexpr int CannotRead = 2;
// and of --verify: every record loads and is a confirmed mate or not checked.
inline constexpr int AllConfirmed = 0;
inline constexpr int NotAllConfirmed = 1;

// One record as the listing's walk finds it; texts CP932.
struct RecordInfo {
  std::string file;  // the folder's file that holds it, empty for a file
  long headerLine = 0;
  std::string title;
  std::string why;  // empty when it loads
  std::vector<std::string> notes;
  bool loaded = false;
  int moveCount = 0;
  std::string rule;
  std::vector<std::string> moveTokens;  // as the record writes them; --verify only
  rules::TsumeVerdict verdict;          // --verify, for a record that loads
  // CollectRecords only: what it loads (moves as Problem::moves holds them,
  // entry 0 and the end marker included, and the king names), or, for a
  // record that gives a position and no moves (positionOnly), that position.
  bool positionOnly = false;
  Position initial{};
  std::vector<Move> moves;
  char attackerKing[3] = {};
  char defenderKing[3] = {};
};

// Hears the records of CollectRecords in file order, and the line of each
// folder's file that gives none or is cut short: the listing's line
// ("x.kif: cannot be read", visible UTF-8), the file's name (UTF-8, as it
// stands) and what the line says of it.
class RecordCollector {
 public:
  virtual void Record(const RecordInfo& record) = 0;
  virtual void FileLine(const std::string& line, const std::string& file, const char* what) = 0;

 protected:
  ~RecordCollector() = default;
};

// The listing's walk over path for a tool of its own: every record as the
// listing finds it, with what it loads. SomethingLoads, or CannotRead when the
// collection cannot be read or a read error cut it short (said on stderr;
// the records before the error have been heard).
int CollectRecords(const char* path, RecordCollector& collector);
// The listing's texts of a record: "b.kif: line 1: title" (made visible),
// why it does not load ("its solution fails" when the reader says nothing
// more), and "; note" for each of its notes.
void AppendRecordName(std::string& out, const RecordInfo& record);
std::string WhyNotLoaded(const RecordInfo& record);
void AppendNotes(std::string& out, const RecordInfo& record);

// Sets the collection file for the reader; false (with a message naming the
// file) when it cannot be read as one.
bool UseCollection(const char* path);

// One pass over the collection that UseCollection set, from its first
// record, with hook installed: visit runs after each record that loads, and
// the pass ends when the reader loads nothing or fileEnded (set by the hook
// when the reader meets the end of the file) is true.
template <typename Visit>
void WalkOnce(ReaderReportHook hook, const bool& fileEnded, Visit visit) {
  readerReportHook = hook;
  while (!fileEnded) {
    LoadNextProblem(settings.problemFile);
    // After the end of the file the reader wraps to the first record again.
    if (problem.moveCount == 0 || fileEnded) break;
    visit();
  }
  readerReportHook = nullptr;
}

// `yaxo-check FILE`: one line per record, then a summary line.
int ListCollection(const char* path);
// `yaxo-check --json --calls N FILE`: one line per LoadNextProblem.
int DumpCalls(const char* path, long calls);
// `--builtin`, as JSON or as a listing line.
int DumpBuiltIn(bool json);

// `--verify [--json] FILE`: the listing's walk, each record that loads
// verified as a tsume; one line (or JSON object) a record, then a summary.
int VerifyCollection(const char* path, bool json);
// `--verify [--json] --builtin`.
int VerifyBuiltIn(bool json);

// The loaded Problem verified; moveTokens, when there is one a move, are the
// record's own texts of its moves (CP932), named in the verdict.
rules::TsumeVerdict VerifyLoadedProblem(const char* rule, const std::vector<std::string>& moveTokens);
// What follows "TITLE: " in a --verify line, UTF-8: "mate confirmed, 3 moves"
// and the note of a trimmed defender's hand.
std::string VerdictText(const rules::TsumeVerdict& verdict);
// A --verify JSON object (no line break); verdict null for a record that does
// not load, whose reason is why; line 0 (the built-in problem) is left out. title is UTF-8.
std::string VerdictJson(long line, const std::string& title, const rules::TsumeVerdict* verdict,
                        const std::string& why, const std::vector<std::string>& notes);

// `--perft DEPTH [--sfen SFEN]`: the leaf count, one line; -1 (a usage
// error, its reason printed) for a bad depth or SFEN.
int RunPerft(const char* depth, const char* sfen);

// Every conversion reads all of its input before it writes: when a file of
// it cannot be read (a read error, a file that cannot be opened or is too
// large), each is named on stderr, nothing is written, and the status is CannotRead.

// `--to-ykz OUT [--drop-unwritable] INPUT...`: every record of the inputs that
// the .ykz writer takes, written to OUT as one collection (whole or not at
// all); each record that does not load or cannot be written is told of, with
// why. When OUT is one of the files read, a record of it that the new OUT
// would not hold leaves OUT as it was (NothingLoads), unless dropUnwritable.
int ConvertToYkz(const char* out, const std::vector<const char*>& inputs, bool dropUnwritable);
// `--to-kif OUTDIR [--utf8] FILE`: each loading record of standard shogi as a
// .kif file (Shift-JIS) or a .kifu (UTF-8), named after its number and title;
// not one that its reader would refuse, nor over a file that is read.
int ConvertToKif(const char* folder, const char* input, bool utf8);
// `--to-sfen FILE`: one "sfen ... moves ..." line per loading record of standard shogi.
int PrintSfenLines(const char* input);
// A file name's CP932 text as the platform's file functions take it (UTF-8 on POSIX).
std::string FileNameText(const std::string& cp932);
// What names the regular file at path whatever path reaches it (its device
// and inode, its volume and file index); empty when there is none.
std::string FileIdentity(const char* path);

// The Problem as one JSON object (no line break).
std::string ProblemJson(long call);
std::string Hex(const char* bytes);
// A text diagram of a Position, UTF-8.
void PrintPosition(const Position& position);

// Terminal output is UTF-8 on every platform, with LF line ends.
void PrepareConsole();

}  // namespace yaxo::check
