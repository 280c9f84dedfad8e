/*
 * Prints the shared problem as one JSON object a line, for a run of reader calls or for the
 * built-in problem. DumpCalls loads with LoadNextProblem and prints ProblemJson after each call,
 * while a hook notes read errors in readErrorMet for the exit status. ProblemJson takes no problem
 * of its own, so a load must come before it. Texts go out as hex of their raw bytes, which need no
 * JSON escaping.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_readers.h"
#include "settings/settings.h"
#include "text/convert.h"
#include "yaxo_check.h"

namespace yaxo::check {
namespace {

void AppendArray(std::string& out, const std::uint8_t* values, int count) {
  out += "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(values[i]);
  }
  out += "]";
}

}  // namespace

std::string Hex(const char* bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // Read as unsigned: a CP932 byte of 0x80 or more could otherwise be negative and index outside
  // digits. Byte 0x8B gives "8b".
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes); *p != 0; ++p) {
    out += digits[*p >> 4];
    out += digits[*p & 0x0F];
  }
  return out;
}

std::string ProblemJson(long call) {
  std::string out = "{\"call\": " + std::to_string(call) + ", \"moveCount\": " + std::to_string(problem.moveCount);
  // A call that loads nothing still gets its object, closed here, as in {"call": 3, "moveCount":
  // 0}.
  if (problem.moveCount <= 0 || problem.moves == nullptr) return out + "}";
  const Position& p = problem.initial;
  out += ", \"titleBytes\": \"" + Hex(problem.title) + "\"";
  // Only where the record names one, so that the dump of a record without an author reads as before.
  if (problem.author[0] != '\0') out += ", \"authorBytes\": \"" + Hex(problem.author) + "\"";
  out += ", \"flags\": " + std::to_string(p.flags);
  std::uint8_t board[81];
  // The board is indexed by file * 10 + rank and packed here file by file: file 2, rank 3 moves
  // from p.board[23] to board[11].
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) board[(file - 1) * 9 + rank - 1] = p.board[file * 10 + rank];
  out += ", \"board\": ";
  AppendArray(out, board, 81);
  out += ", \"attackerHand\": ";
  AppendArray(out, p.attackerHand, 16);
  out += ", \"defenderHand\": ";
  AppendArray(out, p.defenderHand, 16);
  out += ", \"moves\": [";
  // Entry 0 is not one of the counted moves, so the loop runs from 1 through moveCount.
  for (int i = 1; i <= problem.moveCount; ++i) {
    if (i > 1) out += ", ";
    const Move& m = problem.moves[i];
    const std::uint8_t fields[6] = {m.piece, m.from, m.to, m.captured, m.pieceAfter, m.rebirth};
    AppendArray(out, fields, 6);
  }
  out += "]";
  out += ", \"attackerKing\": \"" + Hex(AttackerKingName) + "\"";
  out += ", \"defenderKing\": \"" + Hex(DefenderKingName) + "\"}";
  return out;
}

namespace {

bool readErrorMet = false;

// The dump shows what the saver loads, which takes a read error for the end
// of the file; the dump's status says that the file was not read whole.
void WatchForReadError(const ReaderReport& r) {
  if (r.event == ReportEvent::ReadError) readErrorMet = true;
}

}  // namespace

int DumpCalls(const char* path, long calls) {
  if (!UseCollection(path)) return CannotRead;
  bool loaded = false;
  readErrorMet = false;
  readerReportHook = WatchForReadError;
  for (long call = 1; call <= calls; ++call) {
    // A call that loads nothing does not end the loop, so exactly the requested number of lines is
    // printed.
    LoadNextProblem(settings.problemFile);
    loaded = loaded || problem.moveCount > 0;
    std::printf("%s\n", ProblemJson(call).c_str());
  }
  readerReportHook = nullptr;
  ResetReader();
  if (readErrorMet) {
    // Pushes out the lines already printed, so that the message follows them where both streams
    // share a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "yaxo-check: cannot read %s: a read error\n", path);
    return CannotRead;
  }
  return loaded ? SomethingLoads : NothingLoads;
}

int DumpBuiltIn(bool json) {
  ResetProblem();
  if (!LoadBuiltInProblem()) {
    std::fprintf(stderr, "yaxo-check: %s\n", text::Cp932ToUtf8(NoMemoryMessage).c_str());
    return CannotRead;
  }
  if (json) {
    std::printf("%s\n", ProblemJson(1).c_str());
  } else {
    std::printf("built-in problem: %s, %d moves\n", text::Cp932ToUtf8(problem.title).c_str(),
                static_cast<int>(problem.moveCount));
    PrintPosition(problem.initial);
  }
  return SomethingLoads;
}

}  // namespace yaxo::check
