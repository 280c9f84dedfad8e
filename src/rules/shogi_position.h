// A position of standard shogi (board, both hands, side to move) for the
// rules engine, and its conversion from and to the problem model's Position.
// Used by the move generator, the SFEN reader, yaxo-check's --perft and --verify.
//
// Pieces keep the problem model's PieceCode (type, PromotedBit, DefenderBit):
// the attacker is sente (先手, "b" in SFEN) at the bottom, moving towards
// rank 1; the defender is gote. The board is a padded mailbox of 13 rows of
// 10 cells, cell = (rank + 1) * 10 + file: two Wall rows above and below the
// board and one Wall column (0) between the rows end every step, slide and
// knight jump on a Wall, so no move needs a bounds test.
#pragma once

#include <cstdint>

#include "problem/position.h"

namespace yaxo::rules {

enum Side : std::uint8_t {
  Sente = 0,  // the attacker, uppercase in SFEN
  Gote = 1,   // the defender
};
constexpr Side Opponent(Side s) { return s == Sente ? Gote : Sente; }
constexpr PieceCode SideBit(Side s) { return s == Sente ? 0 : DefenderBit; }
// The side of a piece on the board (not of Empty or Wall).
constexpr Side SideOf(PieceCode c) { return (c & DefenderBit) != 0 ? Gote : Sente; }

inline constexpr PieceCode Empty = 0;
inline constexpr PieceCode Wall = 0x40;
// One Wall cell past the last row: the attack test looks for a knight where one
// would jump from to reach 99, which is there.
inline constexpr int CellCount = 131;
inline constexpr int HandTypes = 8;  // hand entries by type, 1 (pawn) .. 7 (rook); entry 0 stays 0

constexpr int CellOf(int file, int rank) { return (rank + 1) * 10 + file; }
constexpr int CellOf(Square square) { return CellOf(square / 10, square % 10); }
constexpr int FileOf(int cell) { return cell % 10; }
constexpr int RankOf(int cell) { return cell / 10 - 1; }
constexpr Square SquareOf(int cell) { return static_cast<Square>(FileOf(cell) * 10 + RankOf(cell)); }
constexpr bool IsRealSquare(Square s) { return s / 10 >= 1 && s / 10 <= 9 && s % 10 >= 1; }

struct ShogiPosition {
  PieceCode cell[CellCount];        // a PieceCode, Empty, or Wall off the board
  std::uint8_t hand[2][HandTypes];  // [side][type]
  Side toMove;
  std::uint8_t kingCell[2];  // 0 when the side has no king (a tsume attacker has none)
  int moveNumber;            // SFEN's move number: 1 at the start, one more each ply
};

// Pieces of a type in a whole set (both sides), by type 1..8.
inline constexpr std::uint8_t SetCount[9] = {0, 18, 4, 4, 4, 4, 2, 2, 2};

// A standard piece type on the board: 1-8 and the promoted 0x11-0x17 except
// 0x15, with or without DefenderBit.
bool IsStandardPiece(PieceCode c);
// Whether pieces of this kind can promote (unpromoted pawn .. rook, but gold).
constexpr bool CanPromoteKind(PieceCode c) {
  const int t = c & TypeMask;
  return (c & PromotedBit) == 0 && t >= 1 && t <= 7 && t != Gold;
}

// Why a position is not one of standard shogi. The first two say the record
// belongs to another game ("not checked"); the rest say it is no position at all.
enum class PositionFault {
  None,
  FairyPieces,  // a type other than the standard ones, on the board or in a hand, or a king slot named otherwise than
                // 玉/王
  RebirthSquares,  // a move of the solution puts its capture back on the board
  TooManyPieces,   // more of a type on the board and in the hands than a set holds (19 pawns)
  KingInHand,
  TwoKings,         // two kings of one side
  PieceCannotMove,  // a pawn or lance on the last rank, a knight on the last two
  TwoPawnsOnFile,   // two unpromoted pawns of a side on one file (二歩)
  OpponentInCheck,  // the side that is not to move stands in check
};

// Plain words for a fault, e.g. "fairy pieces" (ASCII).
const char* PositionFaultText(PositionFault fault);

// Where a fault was found, for a message: the square (0 when none) and the kind of piece.
struct PositionCheck {
  PositionFault fault;
  Square square;
  PieceCode piece;
};

// The problem model's Position with toMove to move. Kings are standard only
// under the names 王 and 玉: the board reader keeps the name of each side's
// king in AttackerKingName and DefenderKingName, which are passed here. A
// fault leaves out undefined; nothing is guessed.
PositionCheck FromProblemPosition(const Position& position, Side toMove, ShogiPosition& out,
                                  const char* attackerKingName = AttackerKingName,
                                  const char* defenderKingName = DefenderKingName);
// The board and hands back as a problem model Position (flags 0; the side to move is dropped).
Position ToProblemPosition(const ShogiPosition& position);

// Whether a whole problem is standard shogi: its pieces (FairyPieces) and its
// moves (fairy codes: FairyPieces; a rebirth square: RebirthSquares). The
// rules of the position itself are FromProblemPosition's.
PositionFault ProblemStandardness(const Position& initial, const Move* moves, std::int32_t moveCount);

// A defender's hand that still holds more than exists, such as the whole set
// kept for a problem that names no defender's hand: each type is cut to what a
// set holds less the board and the attacker's hand. True when a count changed.
bool TrimDefenderHandToRemainder(Position& position);

// The rules of a position: counts, kings, pieces that can never move, 二歩, the
// side not to move in check. FromProblemPosition and the SFEN reader call it.
PositionCheck CheckPosition(const ShogiPosition& position);

// An empty board (Wall around it), empty hands, sente to move, move number 1.
ShogiPosition EmptyPosition();
// The opening position of a game, sente to move.
ShogiPosition StartPosition();

// Places a piece and keeps kingCell; for builders such as the SFEN reader.
void PutPiece(ShogiPosition& position, int cell, PieceCode piece);

}  // namespace yaxo::rules
