// SFEN records: one a line, "sfen <board> <side> <hands> [<number>]" or the
// bare SFEN, or "startpos"; "position" may stand in front, as a USI engine is
// sent it; then optionally "moves" and USI moves ("7g7f", "8h2b+", "P*5e").
#include <string>

#include "records/record_reading.h"
#include "rules/sfen.h"

namespace yaxo::records {

namespace {

// Takes the next word off s. An empty result means that only blanks were left, which ends the loop
// over the moves.
std::string_view NextWord(std::string_view& s) {
  s = TrimLeadingBlanks(s);
  std::size_t n = 0;
  while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
  const std::string_view word = s.substr(0, n);
  s.remove_prefix(n);
  return word;
}

constexpr char DropLetters[] = " PLNSGBR";  // by type 1..7

// Rank letters count from a as 1, so "7g" is file 7, rank 7. The 0 for anything else is free to
// mean a fault, as it is no cell of the board.
int UsiCell(char file, char rank) {
  if (file < '1' || file > '9' || rank < 'a' || rank > 'i') return 0;
  return CellOf(file - '0', rank - 'a' + 1);
}

// A USI move's fields; the legality is FindLegalMove's.
bool ReadUsi(std::string_view word, int& from, int& to, PieceCode& piece, bool& promote) {
  from = 0;
  piece = 0;
  promote = false;
  // "P*5e" gives type 1 and the cell of 55, with from left at 0, the mark of a drop. An unknown
  // letter leaves piece at 0 and fails.
  if (word.size() == 4 && word[1] == '*') {
    for (int t = 1; t <= 7; ++t)
      if (word[0] == DropLetters[t]) piece = static_cast<PieceCode>(t);
    to = UsiCell(word[2], word[3]);
    return piece != 0 && to != 0;
  }
  // "8h2b+" promotes. "P*5e+" also comes here and fails, as "P*" is no square.
  if (word.size() == 5 && word[4] == '+') {
    promote = true;
  } else if (word.size() != 4) {
    return false;
  }
  from = UsiCell(word[0], word[1]);
  to = UsiCell(word[2], word[3]);
  return from != 0 && to != 0;
}

void ReadSfenLine(std::string_view line, int number, RecordText& record) {
  record.line = number;
  std::string_view rest = TrimBlanks(line);
  // Each optional word is tried on a copy, so that rest moves on only when the word is there.
  std::string_view probe = rest;
  if (NextWord(probe) == "position") rest = probe;
  probe = rest;
  if (NextWord(probe) == "sfen") rest = probe;
  rest = TrimBlanks(rest);
  const std::size_t movesAt = rest.find(" moves");
  std::string_view positionText = TrimBlanks(rest.substr(0, movesAt));
  std::string_view movesText = movesAt == std::string_view::npos ? std::string_view() : rest.substr(movesAt + 6);
  // Text that runs on directly after "moves", as in " movesx", is not the keyword.
  if (!movesText.empty() && movesText.front() != ' ' && movesText.front() != '\t') {
    FailRecord(record, number, rest, "no SFEN position");
    return;
  }

  ShogiPosition position;
  // ReadSfen takes a terminated string, which a view into the line is not.
  const std::string sfen(positionText);
  const SfenResult result = ReadSfen(sfen.c_str(), position);
  if (result.fault != SfenFault::None) {
    FailRecord(record, number, positionText, DescribeSfenResult(result));
    return;
  }
  // restHand stays false for both sides, so the finished record shows the defender's hand as the
  // line gives it.
  RecordPlay play;
  std::string reason;
  if (!StartPlay(play, position, reason)) {
    FailRecord(record, number, positionText, reason);
    return;
  }
  for (std::string_view word = NextWord(movesText); !word.empty(); word = NextWord(movesText)) {
    int from, to;
    PieceCode piece;
    bool promote;
    if (!ReadUsi(word, from, to, piece, promote)) {
      FailRecord(record, number, word, "no USI move");
      return;
    }
    ShogiMove move;
    // Tested on play.now, the position after the moves before it, so the words must be taken in
    // order.
    if (!FindLegalMove(play.now, from, to, piece, promote, move, reason)) {
      FailRecord(record, number, word, reason);
      return;
    }
    Play(play, move);
  }
  // Without moves this fails the record but keeps its position.
  FinishRecord(play, record);
}

}  // namespace

std::vector<RecordText> ReadSfenRecords(std::string_view text) {
  std::vector<RecordText> records;
  LineReader lines{text};
  for (std::string_view line; lines.Next(line);) {
    const std::string_view content = TrimBlanks(line);
    if (content.empty() || content.front() == '#') continue;
    // Asked only once a real record is due, so blank and comment lines after the last allowed one
    // do not trigger the notice.
    if (RecordLimitReached(records, lines.number)) break;
    records.emplace_back();
    ReadSfenLine(content, lines.number, records.back());
  }
  return records;
}

}  // namespace yaxo::records
