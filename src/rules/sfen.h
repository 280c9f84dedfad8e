// SFEN, the USI position string: board, side to move, hands and move number,
// as in "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1".
// Read by yaxo-check --perft and the record readers; written for messages and tests.
//
// The board runs from rank 1 to rank 9, each rank from file 9 to file 1;
// uppercase letters are sente's (the attacker's), lowercase gote's, "+" marks a
// promoted piece, a digit counts empty squares. Hands are "-" or counts before
// letters ("2P3p"). "startpos" reads as the opening position.
#pragma once

#include <cstddef>
#include <string>

#include "rules/move_generation.h"
#include "rules/shogi_position.h"

namespace yaxo::rules {

enum class SfenFault {
  None,
  Empty,         // no text
  BadBoardChar,  // a character that names no piece, count or rank break
  BadPromotion,  // "+" not before a piece that promotes
  RankTooLong,   // a rank of more than nine squares
  RankTooShort,
  WrongRankCount,  // not nine ranks
  NoSide,          // the side field is missing
  BadSide,         // neither "b" nor "w"
  NoHands,         // the hands field is missing
  BadHand,         // not "-", or a count without a piece, a king, a promoted piece, a count of 0
  BadMoveNumber,   // not a positive number
  TrailingText,    // more after the move number
  BadPosition,     // read, but no shogi position: see SfenResult::position
};

struct SfenResult {
  SfenFault fault;
  std::size_t offset;      // where in the text the fault was found
  PositionCheck position;  // for BadPosition
};

// Reads text into out; the move number may be left out (1). On a fault out is undefined.
SfenResult ReadSfen(const char* text, ShogiPosition& out);
// The fault in plain words (ASCII), e.g. "bad side to move (b or w) at
// character 40" or "no shogi position: two pawns of a side on one file (on 53)".
std::string DescribeSfenResult(const SfenResult& result);

// The position as SFEN, hands in the usual order (rook, bishop, gold, silver,
// knight, lance, pawn; sente's first).
std::string WriteSfen(const ShogiPosition& position);

// A move in USI's text: "7g7f", "8h2b+", "P*5e" (file digit, rank letter a-i).
std::string UsiMove(const ShogiMove& move);
// The legal move of position that text names; false when it names none.
bool ReadUsiMove(const ShogiPosition& position, const char* text, ShogiMove& move);

inline constexpr char StartSfen[] = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1";

}  // namespace yaxo::rules
