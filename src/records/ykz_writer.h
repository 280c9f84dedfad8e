// The .ykz writer: a problem of standard pieces as one record that the
// collection reader loads back to the same position, hands, title, author and
// moves.
// Used by yaxo-check --to-ykz and the CONFIG dialog's 追加, which convert the
// records of the other formats into a collection.
#pragma once

#include <cstdint>
#include <string>

#include "problem/position.h"
#include "records/record_formats.h"

namespace yaxo {

// Why a problem cannot be written as a record that reads back the same.
enum class YkzRefusal {
  None,
  NoMoves,        // a record without moves never loads
  FairyPiece,     // a code other than the standard pieces, or a king named otherwise than 王/玉
  RebirthSquare,  // a move puts its capture back on the board
  BadMove,        // a move the reader would refuse or read otherwise (not on its origin, a drop onto a piece, ...)
  TitleTooLong,   // more than the 128 bytes a title value holds
  TitleBadText,   // a control character or a lead byte without its trail byte
  TooManyPieces,  // more pieces of one side than one placement line holds
  HandTooLarge,   // a hand count over 99 (two digits)
  FullSetHand,    // a shown defender's hand of exactly the full set, which the reader takes for "not given"
};

// Plain words for a refusal (ASCII), e.g. "a move puts its capture back on the board (rebirth square)".
const char* YkzRefusalText(YkzRefusal refusal);

struct YkzWriteResult {
  YkzRefusal refusal;
  std::int32_t move;  // the move that was refused, 1-based; 0 when the refusal is not a move's
};

// Appends problem as one record to out: CP932, each line ended by CR LF; number
// goes into the header line ("詰将棋：第3番"). The title is written without the
// leading blanks and trailing spaces that the reader would drop; an empty title
// is left out, so the reader makes one up. The author goes into a "作者：" line,
// which a reader that knows none skips; one that holds a control character or
// a broken double-byte character is left out. The defender's hand is written when
// it is shown, or when it is not what the reader would complete; an unshown
// hand of the whole set (the built-in problem's) is left to the reader, which
// gives the defender the rest of the set, as the rules engine's
// TrimDefenderHandToRemainder does. On a refusal
// out is unchanged. The king names are the board reader's (type 8 is also a
// royal fairy piece's slot).
YkzWriteResult WriteYkzRecord(const Problem& problem, long number, std::string& out,
                              const char* attackerKingName = AttackerKingName,
                              const char* defenderKingName = DefenderKingName);

// Walks the collection at path once, from its first record (the collection
// reader is reset before and after), and appends each record that loads and that the writer takes
// to out, numbered from 1. Returns the records written, or -1 when the
// collection could not be read whole (a read error, a file that cannot be
// read): then out holds a part only. For the CONFIG dialog's 追加 of a file
// of another format.
long WriteCollectionAsYkz(const char* path, std::string& out);

}  // namespace yaxo
