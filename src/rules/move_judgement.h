// A problem model Move judged on a ShogiPosition: legal or not, and why not
// in plain words; the moves back in the problem model; and the texts that
// name a move, a piece or a square in a message. For yaxo-check --verify.
//
// Texts are CP932, like every text of the program (the piece names are the
// problem layer's PieceNameTable): convert them at the edge that shows them.
//
// A solution is walked so: ProblemStandardness, TrimDefenderHandToRemainder
// where the defender's hand holds more than exists, FromProblemPosition with
// the attacker to move; then for each Move JudgeMove, GivesCheck for the
// attacker's, MakeMove; at the end IsCheckmate, or FindLegalMove and MoveText
// to name a reply the defender still has ("12玉").
#pragma once

#include <string>

#include "problem/position.h"
#include "rules/move_generation.h"
#include "rules/shogi_position.h"

namespace yaxo::rules {

enum class MoveFault {
  None,
  NotStandard,  // a rebirth square, or a code that is no standard piece
  NotASquare,   // from or to is no square of the board
  WrongSide,    // the piece is not the side to move's
  NotOnOrigin,  // the origin does not hold the piece
  NotInHand,
  DropOnPiece,  // a drop onto an occupied square
  OwnPieceOnTarget,
  CannotReach,    // the piece does not move that way, or something stands between
  BadPieceAfter,  // pieceAfter is neither the piece nor the piece promoted
  CannotPromote,  // a promotion outside the zone, of a gold, king or promoted piece, or on a drop
  MustPromote,    // a pawn or lance to the last rank or a knight to the last two, unpromoted
  DeadDrop,       // a drop where the piece could never move
  TwoPawns,       // 二歩
  LeavesKingInCheck,
  PawnDropMate,  // 打ち歩詰め
};

struct MoveJudgement {
  MoveFault fault;
  ShogiMove move;  // the legal move, when fault is None
};

// Whether move is legal in position, for the side to move. The faults are
// tried in the order above, so the first one the move breaks is named.
MoveJudgement JudgeMove(const ShogiPosition& position, const Move& move);

// The fault in plain words, e.g. "the silver on 45 cannot reach 34", "二歩: a
// pawn of the mover's already stands on file 3", "leaves the king in check".
std::string DescribeMoveFault(const ShogiPosition& position, const Move& move, MoveFault fault);

// The problem model's Move for a legal move of position (captured filled in, no rebirth).
Move ToProblemMove(const ShogiPosition& position, const ShogiMove& move);

// A move as a tsume record writes it: "34銀", "23金打", "22角成"; "22角不成"
// where it could have promoted.
std::string MoveText(const ShogiMove& move);

// A square's two digits, file then rank: "34".
std::string SquareDigits(Square square);
// A piece's name as the board shows it (歩, と, 龍, the king's slot name), CP932.
inline const char* PieceNameOf(PieceCode piece) { return PieceName(piece); }
// A piece's name in English words for messages: "silver", "promoted silver", "dragon".
const char* PieceWord(PieceCode piece);

}  // namespace yaxo::rules
