// The problem on show in words, CP932, in the traditional notation that
// tsume collections print: the caption below the board and the length
// after the title.
#pragma once

#include <string>

namespace yaxo {

// A square's file (1..9) as books print it, in a full-width digit, and its
// rank (1..9) in a kanji numeral: ２ and 三 of ２三.
const char* FileInWords(int file);
const char* RankInWords(int rank);

// Move k (1..problem.moveCount) with its side's mark: "▲２三金打",
// "△同　玉", "▲３二銀不成", "▲１二成香". A move that this notation cannot
// write (a fairy piece, a rebirth, a piece that turns into another) is the
// record's own token from moveTokens, marked with its side when it carries
// no mark; without a token, the move as far as the notation goes. A move the
// notation writes keeps the modifiers of the record's token in traditional
// notation, which tell two pieces apart: "▲２二金右", "△同　銀左上".
std::string MoveInWords(int k);

// The solution's length: "11手詰".
std::string LengthInWords();

// The caption after k moves: "初形／11手" at the start, then
// "5手目／11手　▲２三金打", and after the last move "　まで11手詰" too.
std::string CaptionLine(int k);

}  // namespace yaxo
