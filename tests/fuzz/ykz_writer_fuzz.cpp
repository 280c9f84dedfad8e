// Every record that the collection reader loads from the input and that the
// .ykz writer takes, written as a .ykz record and read back by the collection
// reader, must be the problem that was written (yaxo-check --to-ykz and the
// CONFIG dialog's 追加 rely on it). The first byte says what the rest is: a
// .ykz collection, or a KIF, KI2, CSA or SFEN file, whose records the
// collection reader loads through the record readers.
//
// "The same problem" is what a .ykz record carries:
// - the whole Position: the board (every cell), both hands and the flags. A
//   defender's hand that is not shown reads back as the rest of the set; it
//   is that already, unless it is the whole set (written as no hand at all).
// - every Move (piece, from, to, captured, pieceAfter, rebirth 0);
// - the title as a record's value holds it, without the blanks in front and
//   the spaces after it; a title that is only blanks is not written, and the
//   reader makes one up, which is not compared;
// - the author likewise; one that a value cannot carry (a control character,
//   a broken double-byte character) is left out and reads back empty;
// - the names of the kings on the board (王 or 玉: another name is a fairy
//   piece, which the writer refuses).
// A rule (ルール：) is no part of a record the writer writes: a problem read
// with one is compared all the same, since every move says its side.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_choices.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_readers.h"
#include "records/ykz_writer.h"
#include "rules/shogi_position.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/skip_blanks.h"
#include "text/text_file.h"

namespace {

using namespace yaxo;
using fuzz::Broken;

struct Loaded {
  Position initial;
  std::vector<Move> moves;  // moveCount + 2 entries, as in the Problem
  std::string title;
  std::string author;
  char attackerKing[3];
  char defenderKing[3];
  Problem View() const { return fuzz::ProblemView(initial, moves, title, author); }
};

Loaded Snapshot() {
  Loaded l;
  l.initial = problem.initial;
  l.moves.assign(problem.moves, problem.moves + problem.moveCount + 2);
  l.title = problem.title;
  l.author = problem.author;
  std::memcpy(l.attackerKing, AttackerKingName, sizeof l.attackerKing);
  std::memcpy(l.defenderKing, DefenderKingName, sizeof l.defenderKing);
  return l;
}

bool fileEnded = false;

void NoteFileEnd(const ReaderReport& report) {
  if (report.event == ReportEvent::FileEnd) fileEnded = true;
}

// The records of the served collection, each once: past its end the reader
// wraps to the first record again.
std::vector<Loaded> LoadAll(const char* path) {
  std::vector<Loaded> out;
  readerReportHook = NoteFileEnd;
  fileEnded = false;
  ResetReader();
  while (out.size() < 8) {
    LoadNextProblem(path);
    if (problem.moveCount == 0 || fileEnded) break;
    out.push_back(Snapshot());
  }
  readerReportHook = nullptr;
  ResetReader();
  ResetProblem();
  return out;
}

std::string ValueOf(const std::string& title) {
  std::string value = text::SkipBlanks(title.c_str());
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// Whether a record's value can carry text: no control character but the
// tab, and every lead byte with its trail byte.
bool CarriesAsValue(const std::string& value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(value[i]);
    if (text::IsLeadByte(b)) {
      const unsigned char trail = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0;
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
      ++i;
    } else if ((b < 0x20 && b != '\t') || b == 0x7F) {
      return false;
    }
  }
  return true;
}

bool HasKing(const Position& p, PieceCode side) {
  for (int s = 11; s <= 99; ++s)
    if (s % 10 != 0 && p.board[s] != 0 && (p.board[s] & (0x0F | DefenderBit)) == (KingType | side)) return true;
  return false;
}

void ExpectSame(const Loaded& written, const std::string& ykz) {
  const std::string context = "written:\n" + text::Cp932ToUtf8(ykz);
  if (problem.moveCount <= 0) Broken("the written record loads", context);
  Position expected = written.initial;
  if ((expected.flags & DefenderHandShown) == 0) rules::TrimDefenderHandToRemainder(expected);
  if (std::memcmp(&problem.initial, &expected, sizeof(Position)) != 0)
    Broken("the same position, hands and flags", context);
  if (problem.moveCount != static_cast<std::int32_t>(written.moves.size()) - 2)
    Broken("the same length", "read back " + std::to_string(problem.moveCount) + " moves\n" + context);
  for (std::int32_t i = 1; i <= problem.moveCount + 1; ++i)
    if (!(problem.moves[i] == written.moves[static_cast<std::size_t>(i)]))
      Broken("the same moves", "move " + std::to_string(i) + "\n" + context);
  const std::string value = ValueOf(written.title);
  if (!value.empty() && value != problem.title)
    Broken("the same title", "read back \"" + text::Cp932ToUtf8(problem.title) + "\"\n" + context);
  const std::string author = ValueOf(written.author);
  if ((CarriesAsValue(author) ? author : std::string()) != problem.author)
    Broken("the same author", "read back \"" + text::Cp932ToUtf8(problem.author) + "\"\n" + context);
  if (HasKing(written.initial, 0) && std::strcmp(AttackerKingName, written.attackerKing) != 0)
    Broken("the same name of the attacker's king", context);
  if (HasKing(written.initial, DefenderBit) && std::strcmp(DefenderKingName, written.defenderKing) != 0)
    Broken("the same name of the defender's king", context);
}

void ResetKingNames() {
  std::strcpy(AttackerKingName, CP932("王"));
  std::strcpy(DefenderKingName, CP932("玉"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The reader keeps a king's name until another record names one: each input starts afresh.
  ResetKingNames();
  const char* const paths[] = {"fuzz-input.ykz", "fuzz-input.kif", "fuzz-input.ki2", "fuzz-input.csa",
                               "fuzz-input.sfen"};
  const char* path = paths[data[0] % 5];
  // Read from memory: no file is written per input.
  text::ServeFromMemory(path, reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<Loaded> loaded = LoadAll(path);

  const char* writtenPath = "fuzz-written.ykz";
  long number = 0;
  for (const Loaded& l : loaded) {
    std::string ykz;
    const Problem view = l.View();
    if (WriteYkzRecord(view, ++number, ykz, l.attackerKing, l.defenderKing).refusal != YkzRefusal::None) continue;
    ResetKingNames();
    text::ServeFromMemory(writtenPath, ykz.data(), ykz.size());
    ResetReader();
    LoadNextProblem(writtenPath);
    ExpectSame(l, ykz);
    ResetReader();
    ResetProblem();
  }
  text::ServeFromMemory(nullptr, nullptr, 0);
  ResetKingNames();
  return 0;
}
