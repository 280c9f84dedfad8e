/*
 * Decides whether a move in the problem's own notation is legal in a position, names the rule it
 * breaks, and puts moves and faults into words. JudgeMove checks the codes, squares and side
 * first, then hands a drop to DropFault and a board move to BoardMoveFault, which test what needs
 * no look at the king. Only a move that passes both stages is looked up among the generator's
 * legal moves, so a miss there leaves just two possible faults. DescribeMoveFault turns the result
 * into a sentence for the same position and move, while ToProblemMove and MoveText go the other
 * way, from a generated ShogiMove.
 */
#include "rules/move_judgement.h"

#include <initializer_list>

#include "text/cp932.h"

namespace yaxo::rules {
namespace {

// Equality covers the promote flag too, so a move with promotion and the same move without it are
// different entries.
bool Contains(const MoveList& list, const ShogiMove& m) {
  for (const ShogiMove& x : list)
    if (x == m) return true;
  return false;
}

int Ahead(int cell, Side side) { return side == Sente ? RankOf(cell) : 10 - RankOf(cell); }

// PromotedBit stays in kind, so a promoted pawn, lance or knight never matches. A Gote knight
// landing on rank 8 has ahead = 10 - 8 = 2 and must promote.
bool MustPromoteOn(PieceCode piece, int to, Side side) {
  const int kind = piece & (TypeMask | PromotedBit);
  const int ahead = Ahead(to, side);
  return ((kind == Pawn || kind == Lance) && ahead == 1) || (kind == Knight && ahead <= 2);
}

// Looks for the unpromoted code only: a promoted pawn on the file does not block a drop.
bool PawnOnFile(const ShogiPosition& p, int file, Side side) {
  for (int rank = 1; rank <= 9; ++rank)
    if (p.cell[CellOf(file, rank)] == (Pawn | SideBit(side))) return true;
  return false;
}

// The order decides which fault is reported when several apply. Kings and promoted pieces are
// turned away before type is used as an index into the hand.
MoveFault DropFault(const ShogiPosition& p, const Move& move, int to) {
  const Side us = p.toMove;
  const int type = move.piece & TypeMask;
  if ((move.piece & PromotedBit) != 0 || type == KingType) return MoveFault::NotInHand;
  if (p.hand[us][type] == 0) return MoveFault::NotInHand;
  if (p.cell[to] != Empty) return MoveFault::DropOnPiece;
  if (move.pieceAfter != move.piece) return MoveFault::CannotPromote;
  if (MustPromoteOn(move.piece, to, us)) return MoveFault::DeadDrop;
  if (type == Pawn && PawnOnFile(p, FileOf(to), us)) return MoveFault::TwoPawns;
  return MoveFault::None;
}

MoveFault BoardMoveFault(const ShogiPosition& p, const Move& move, int from, int to) {
  const Side us = p.toMove;
  if (p.cell[from] != move.piece) return MoveFault::NotOnOrigin;
  const PieceCode target = p.cell[to];
  if (target != Empty && SideOf(target) == us) return MoveFault::OwnPieceOnTarget;
  if (!Reaches(p, from, to)) return MoveFault::CannotReach;
  // A piece that already has PromotedBit equals itself with the bit added, so the second
  // comparison keeps its plain moves from counting as promotions.
  const bool promote = move.pieceAfter == (move.piece | PromotedBit) && move.pieceAfter != move.piece;
  if (move.pieceAfter != move.piece && !promote) return MoveFault::BadPieceAfter;
  // One end in the last three ranks is enough: Sente going from rank 3 back to rank 5 may promote.
  if (promote && (!CanPromoteKind(move.piece) || (Ahead(from, us) > 3 && Ahead(to, us) > 3)))
    return MoveFault::CannotPromote;
  if (!promote && MustPromoteOn(move.piece, to, us)) return MoveFault::MustPromote;
  return MoveFault::None;
}

std::string Cat(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& part : parts) s += part;
  return s;
}

}  // namespace

// The early returns guard what follows: CellOf sees only real squares, or is skipped for a drop,
// where from stays 0.
MoveJudgement JudgeMove(const ShogiPosition& p, const Move& move) {
  MoveJudgement j{MoveFault::None, {}};
  if (move.rebirth != 0 || !IsStandardPiece(move.piece) || !IsStandardPiece(move.pieceAfter))
    return {MoveFault::NotStandard, {}};
  if ((move.from != 0 && !IsRealSquare(move.from)) || !IsRealSquare(move.to)) return {MoveFault::NotASquare, {}};
  if (SideOf(move.piece) != p.toMove) return {MoveFault::WrongSide, {}};
  const int from = move.from == 0 ? 0 : CellOf(move.from), to = CellOf(move.to);
  j.fault = from == 0 ? DropFault(p, move, to) : BoardMoveFault(p, move, from, to);
  if (j.fault != MoveFault::None) return j;
  j.move = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), move.piece, move.pieceAfter != move.piece};
  MoveList legal;
  GenerateLegalMoves(p, legal);
  if (Contains(legal, j.move)) return j;
  // The move's own rules hold: what is left is the king's safety, or a mating pawn drop.
  ShogiPosition next = p;
  // MakeMove passes the turn, so next.toMove is the opponent while p.toMove is still the mover.
  // The king's cell is read from next because the king itself may have moved.
  MakeMove(next, j.move);
  const int king = next.kingCell[p.toMove];
  j.fault = king != 0 && IsAttacked(next, king, next.toMove) ? MoveFault::LeavesKingInCheck : MoveFault::PawnDropMate;
  return j;
}

std::string SquareDigits(Square square) {
  return {static_cast<char>('0' + square / 10), static_cast<char>('0' + square % 10)};
}

const char* PieceWord(PieceCode piece) {
  static const char* const Words[2][9] = {
      {"", "pawn", "lance", "knight", "silver", "gold", "bishop", "rook", "king"},
      {"", "tokin", "promoted lance", "promoted knight", "promoted silver", "promoted gold", "horse", "dragon",
       "promoted king"},
  };
  const int t = piece & TypeMask;
  return t <= KingType ? Words[(piece & PromotedBit) != 0 ? 1 : 0][t] : "piece";
}

// For a drop, from is "00", but no fault DropFault gives prints it.
std::string DescribeMoveFault(const ShogiPosition& p, const Move& move, MoveFault fault) {
  const std::string word = PieceWord(move.piece);
  const std::string from = SquareDigits(move.from), to = SquareDigits(move.to);
  switch (fault) {
    case MoveFault::None:
      return "legal";
    case MoveFault::NotStandard:
      return move.rebirth != 0 ? "a rebirth square is not standard shogi" : "a fairy piece is not standard shogi";
    case MoveFault::NotASquare:
      return "the move names no square of the board";
    case MoveFault::WrongSide:
      return p.toMove == Sente ? "it is the attacker's turn, not the defender's"
                               : "it is the defender's turn, not the attacker's";
    case MoveFault::NotOnOrigin:
      return Cat({"there is no ", word, " of the mover's on ", from});
    case MoveFault::NotInHand:
      return Cat({"no ", word, " in hand"});
    case MoveFault::DropOnPiece:
      return Cat({"a piece cannot be dropped on ", to, ": it is not empty"});
    case MoveFault::OwnPieceOnTarget:
      return Cat({to, " holds a piece of the mover's own"});
    case MoveFault::CannotReach:
      return Cat({"the ", word, " on ", from, " cannot reach ", to});
    case MoveFault::BadPieceAfter:
      return Cat({"the ", word, " cannot turn into another piece"});
    case MoveFault::CannotPromote:
      // Both fault functions return CannotPromote, so the drop and the piece that has no promotion
      // are sorted out before the zone is blamed.
      if (move.from == 0) return "a dropped piece cannot promote";
      if (!CanPromoteKind(move.piece)) return Cat({"a ", word, " cannot promote"});
      return Cat({"the ", word, " cannot promote from ", from, " to ", to, ": neither is in the promotion zone"});
    case MoveFault::MustPromote:
      return Cat({"the ", word, " must promote on ", to, ": it could not move again"});
    case MoveFault::DeadDrop:
      return Cat({"a ", word, " dropped on ", to, " could never move"});
    case MoveFault::TwoPawns:
      return Cat({CP932("二歩"), ": a pawn of the mover's already stands on file ", std::string(1, to[0])});
    case MoveFault::LeavesKingInCheck:
      return "leaves the king in check";
    case MoveFault::PawnDropMate:
      return Cat({CP932("打ち歩詰め"), ": a pawn drop may not mate"});
  }
  return "";
}

// p must be the position before m is played: the cell at m.to is read as the captured piece, and
// afterwards it would hold the mover.
Move ToProblemMove(const ShogiPosition& p, const ShogiMove& m) {
  return {m.piece,        m.from == 0 ? Square{0} : SquareOf(m.from),
          SquareOf(m.to), m.from == 0 ? PieceCode{0} : p.cell[m.to],
          PieceAfter(m),  0};
}

// The origin is not written, so two pieces of a kind that reach one square give the same text.
// Declining is marked only where promotion was possible: a silver leaving the zone unpromoted gets
// the suffix, a gold never does.
std::string MoveText(const ShogiMove& m) {
  std::string s = SquareDigits(SquareOf(m.to)) + PieceName(m.piece);
  if (m.from == 0) return s + CP932("打");
  if (m.promote) return s + CP932("成");
  const Side us = SideOf(m.piece);
  if (CanPromoteKind(m.piece) && (Ahead(m.from, us) <= 3 || Ahead(m.to, us) <= 3)) s += CP932("不成");
  return s;
}

}  // namespace yaxo::rules
