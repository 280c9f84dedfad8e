/*
 * Builds positions for the rules engine, tests them against the rules of standard shogi, and
 * converts them from and to the problem model. Builders start from EmptyPosition and add pieces
 * through PutPiece, which keeps the king cells in step with the board. FromProblemPosition filters
 * out foreign pieces first and then hands over to CheckPosition, which relies on that.
 * ProblemStandardness and TrimDefenderHandToRemainder work on the problem model itself and can run
 * before the conversion.
 */
#include "rules/shogi_position.h"

#include <cstring>

#include "rules/move_generation.h"
#include "text/cp932.h"
#include "text/cp932_string.h"

namespace yaxo::rules {

bool IsStandardPiece(PieceCode c) {
  // A code with any bit besides side, promotion and type is refused before its type is looked at.
  if ((c & ~static_cast<PieceCode>(DefenderBit | PromotedBit | TypeMask)) != 0) return false;
  const int t = c & TypeMask;
  if (t < 1 || t > KingType) return false;
  // The promoted bit is removed first because CanPromoteKind refuses codes that already have it. A
  // promoted gold or king fails here.
  return (c & PromotedBit) == 0 || CanPromoteKind(static_cast<PieceCode>(c & ~PromotedBit));
}

const char* PositionFaultText(PositionFault fault) {
  switch (fault) {
    case PositionFault::None:
      return "standard";
    case PositionFault::FairyPieces:
      return "fairy pieces";
    case PositionFault::RebirthSquares:
      return "rebirth squares";
    case PositionFault::TooManyPieces:
      return "more pieces of a kind than a set holds";
    case PositionFault::KingInHand:
      return "a king in hand";
    case PositionFault::TwoKings:
      return "two kings of one side";
    case PositionFault::PieceCannotMove:
      return "a piece that can never move";
    case PositionFault::TwoPawnsOnFile:
      return "two pawns of a side on one file";
    case PositionFault::OpponentInCheck:
      return "the side not to move is in check";
  }
  return "";
}

ShogiPosition EmptyPosition() {
  ShogiPosition p{};
  // All cells become Wall first, and the 81 squares are opened after that, so the border needs no
  // list of its own.
  for (PieceCode& c : p.cell) c = Wall;
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) p.cell[CellOf(file, rank)] = Empty;
  p.toMove = Sente;
  p.moveNumber = 1;
  return p;
}

// Expects an empty cell. If a side gets two kings, kingCell holds the later one, which is why
// CheckPosition counts kings on the board.
void PutPiece(ShogiPosition& position, int cell, PieceCode piece) {
  position.cell[cell] = piece;
  if ((piece & TypeMask) == KingType) position.kingCell[SideOf(piece)] = static_cast<std::uint8_t>(cell);
}

ShogiPosition StartPosition() {
  ShogiPosition p = EmptyPosition();
  // The row reads the same from both ends, so one index by file serves both sides. Rook and bishop
  // are not mirrored and are placed singly below.
  const PieceType back[9] = {Lance, Knight, Silver, Gold, King, Gold, Silver, Knight, Lance};
  for (int file = 1; file <= 9; ++file) {
    PutPiece(p, CellOf(file, 9), back[file - 1]);
    PutPiece(p, CellOf(file, 7), Pawn);
    PutPiece(p, CellOf(file, 1), static_cast<PieceCode>(back[file - 1] | DefenderBit));
    PutPiece(p, CellOf(file, 3), Pawn | DefenderBit);
  }
  PutPiece(p, CellOf(8, 8), Bishop);
  PutPiece(p, CellOf(2, 8), Rook);
  PutPiece(p, CellOf(2, 2), Bishop | DefenderBit);
  PutPiece(p, CellOf(8, 2), Rook | DefenderBit);
  return p;
}

namespace {

// Ranks from the side's own far edge: 1 is the last rank it moves towards.
int RankAhead(int rank, Side side) { return side == Sente ? rank : 10 - rank; }

bool CanNeverMove(PieceCode c, int rank) {
  const int ahead = RankAhead(rank, SideOf(c));
  // Drops the side but keeps the promoted bit, so promoted pieces match none of the kinds below. A
  // gote knight on rank 8 has ahead = 10 - 8 = 2 and is stuck.
  const int kind = c & (TypeMask | PromotedBit);
  return ((kind == Pawn || kind == Lance) && ahead == 1) || (kind == Knight && ahead <= 2);
}

// Only the beginning of the name is compared, in CP932 bytes, so further text after the character
// is accepted.
bool IsStandardKingName(const char* name) {
  return text::StartsWith(name, CP932("王")) || text::StartsWith(name, CP932("玉"));
}

}  // namespace

// Returns the first fault found: board faults in order of rank and file, then counts, then check.
// Board codes must already be of standard types, since count is indexed by type and ends at the
// king.
PositionCheck CheckPosition(const ShogiPosition& p) {
  int count[9] = {};
  int kings[2] = {};
  std::uint16_t pawnFiles[2] = {};
  for (int side = 0; side < 2; ++side)
    for (int t = 1; t < HandTypes; ++t) count[t] += p.hand[side][t];
  for (int rank = 1; rank <= 9; ++rank)
    for (int file = 1; file <= 9; ++file) {
      const PieceCode c = p.cell[CellOf(file, rank)];
      if (c == Empty) continue;
      const Square square = static_cast<Square>(file * 10 + rank);
      const int t = c & TypeMask;
      // Promoted pieces count as their base type, as a set has one stock for both.
      ++count[t];
      if (t == KingType && ++kings[SideOf(c)] > 1) return {PositionFault::TwoKings, square, c};
      if (CanNeverMove(c, rank)) return {PositionFault::PieceCannotMove, square, c};
      if ((c & (TypeMask | PromotedBit)) == Pawn) {
        // One bit per file and side. Promoted pawns do not get here, so one may share a file with
        // an unpromoted pawn.
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << file);
        if ((pawnFiles[SideOf(c)] & bit) != 0) return {PositionFault::TwoPawnsOnFile, square, c};
        pawnFiles[SideOf(c)] |= bit;
      }
    }
  for (int t = 1; t <= KingType; ++t)
    if (count[t] > SetCount[t]) return {PositionFault::TooManyPieces, 0, static_cast<PieceCode>(t)};
  const Side waiting = Opponent(p.toMove);
  // By now each side has at most one king, so kingCell names the right one. A side without a king,
  // where it is 0, cannot be in check.
  if (p.kingCell[waiting] != 0 && IsAttacked(p, p.kingCell[waiting], p.toMove))
    return {PositionFault::OpponentInCheck, SquareOf(p.kingCell[waiting]), p.cell[p.kingCell[waiting]]};
  return {PositionFault::None, 0, 0};
}

PositionCheck FromProblemPosition(const Position& position, Side toMove, ShogiPosition& out,
                                  const char* attackerKingName, const char* defenderKingName) {
  out = EmptyPosition();
  out.toMove = toMove;
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) {
      const Square square = static_cast<Square>(file * 10 + rank);
      const PieceCode c = position.board[square];
      if ((c & 0x1F) == 0) continue;  // empty (0, or a type-0 code that names no piece)
      // Must come before PutPiece, so that only standard codes reach the engine's board and
      // CheckPosition.
      if (!IsStandardPiece(c)) return {PositionFault::FairyPieces, square, c};
      if (c == King && !IsStandardKingName(attackerKingName)) return {PositionFault::FairyPieces, square, c};
      if (c == (King | DefenderBit) && !IsStandardKingName(defenderKingName))
        return {PositionFault::FairyPieces, square, c};
      PutPiece(out, CellOf(file, rank), c);
    }
  const std::uint8_t* hands[2] = {position.attackerHand, position.defenderHand};
  for (int side = 0; side < 2; ++side) {
    // Hand slots above the king belong to no standard piece. The king's own slot gets a separate
    // fault below.
    for (int t = KingType + 1; t < 16; ++t)
      if (hands[side][t] != 0) return {PositionFault::FairyPieces, 0, static_cast<PieceCode>(t)};
    if (hands[side][KingType] != 0) return {PositionFault::KingInHand, 0, KingType};
    for (int t = 1; t < HandTypes; ++t) out.hand[side][t] = hands[side][t];
  }
  return CheckPosition(out);
}

Position ToProblemPosition(const ShogiPosition& position) {
  Position p = PositionTemplate;
  // The loop below writes only pawn to rook; clearing the whole array first removes what the
  // template holds in the other slots.
  std::memset(p.defenderHand, 0, sizeof p.defenderHand);
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) p.board[file * 10 + rank] = position.cell[CellOf(file, rank)];
  for (int t = 1; t < HandTypes; ++t) {
    p.attackerHand[t] = position.hand[Sente][t];
    p.defenderHand[t] = position.hand[Gote][t];
  }
  return p;
}

// Moves are numbered from 1, and moves may be null to test the position alone. All moves are
// searched for foreign pieces before any rebirth square is looked for, so FairyPieces wins when
// both occur.
PositionFault ProblemStandardness(const Position& initial, const Move* moves, std::int32_t moveCount) {
  for (int square = 11; square <= 99; ++square) {
    const PieceCode c = initial.board[square];
    // Numbers such as 20 or 30 lie in the range but have no rank; IsRealSquare skips them.
    if (IsRealSquare(static_cast<Square>(square)) && (c & 0x1F) != 0 && !IsStandardPiece(c))
      return PositionFault::FairyPieces;
  }
  for (int t = KingType + 1; t < 16; ++t)
    if (initial.attackerHand[t] != 0 || initial.defenderHand[t] != 0) return PositionFault::FairyPieces;
  if (moves == nullptr) return PositionFault::None;
  for (std::int32_t i = 1; i <= moveCount; ++i)
    if (!IsStandardPiece(moves[i].piece) || !IsStandardPiece(moves[i].pieceAfter)) return PositionFault::FairyPieces;
  for (std::int32_t i = 1; i <= moveCount; ++i)
    if (moves[i].rebirth != 0) return PositionFault::RebirthSquares;
  return PositionFault::None;
}

// The board and the attacker's hand are taken as given, and only the defender's hand gives way.
bool TrimDefenderHandToRemainder(Position& position) {
  int used[9] = {};
  for (int square = 11; square <= 99; ++square) {
    const PieceCode c = position.board[square];
    const int t = c & TypeMask;
    if (IsRealSquare(static_cast<Square>(square)) && t >= 1 && t <= KingType) ++used[t];
  }
  bool changed = false;
  for (int t = 1; t < HandTypes; ++t) {
    // With 5 pawns on the board and 2 in the attacker's hand, 18 - 5 - 2 = 11: a defender's hand
    // of 18 is cut to 11, one of 3 stays.
    const int left = SetCount[t] - used[t] - position.attackerHand[t];
    // Below 0, board and attacker's hand alone exceed the set. The hand goes to 0, and
    // CheckPosition still finds too many pieces.
    const int keep = left < 0 ? 0 : left;
    if (position.defenderHand[t] > keep) {
      position.defenderHand[t] = static_cast<std::uint8_t>(keep);
      changed = true;
    }
  }
  return changed;
}

}  // namespace yaxo::rules
