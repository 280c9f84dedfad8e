/*
 * Plays a recorded solution through the rules engine and decides whether it ends in mate.
 * VerifyTsume first rules out records of another game, then checks the starting position, then
 * makes the moves one by one on a single ShogiPosition, and last looks for a reply to the final
 * move. It stops at the first fault and returns a verdict with the reason and, where one is
 * involved, the move. DescribeTsumeVerdict turns that verdict into a sentence, so the reasons are
 * worded to fit behind its openings.
 */
#include "rules/tsume_verification.h"

#include <string>
#include <utility>

namespace yaxo::rules {
namespace {

// Takes the verdict by value and returns it, so what was filled in before, such as handTrimmed and
// position, survives into the result.
TsumeVerdict Fault(TsumeVerdict v, TsumeFault fault, std::string reason) {
  v.fault = fault;
  v.reason = std::move(reason);
  return v;
}

TsumeVerdict MoveFaultAt(TsumeVerdict v, TsumeFault fault, std::int32_t number, const Move& move, std::string reason) {
  v.moveNumber = number;
  v.moveText = ProblemMoveText(move);
  return Fault(std::move(v), fault, std::move(reason));
}

std::string PositionReason(const PositionCheck& check) {
  // The side not to move is the defender: the attacker moves first.
  if (check.fault == PositionFault::OpponentInCheck)
    return "the defender's king on " + SquareDigits(check.square) + " is in check before the first move";
  std::string s = PositionFaultText(check.fault);
  if (check.square != 0) s += " (on " + SquareDigits(check.square) + ")";
  return s;
}

// Whether the record is of standard shogi, worded as the fault that says it is not.
TsumeFault NotStandard(PositionFault fault) {
  // Faults of the position itself become None here; they are reported later as BadPosition.
  if (fault == PositionFault::FairyPieces) return TsumeFault::FairyPieces;
  if (fault == PositionFault::RebirthSquares) return TsumeFault::RebirthSquares;
  return TsumeFault::None;
}

// The reply a message names, whatever order the generator keeps: a king move
// first, then a capture, then an interposition; nearer the first square first.
bool BetterEscape(const ShogiPosition& p, const ShogiMove& a, const ShogiMove& b) {
  const auto rank = [&](const ShogiMove& m) {
    // A king move counts as kind 0 even when it captures; the cell is looked at only for other
    // pieces.
    const int kind = (m.piece & TypeMask) == KingType ? 0 : p.cell[m.to] != Empty ? 1 : 2;
    // Target and origin together are at most 9999, so the kind always decides first. A king move
    // from 52 to 53 gives 5352, a capture on 11 at least 11100. A drop has origin 0 and precedes
    // board moves to the same square.
    return kind * 10000 + SquareOf(m.to) * 100 + (m.from == 0 ? 0 : SquareOf(m.from));
  };
  return rank(a) < rank(b);
}

// True when the side to move has a reply. The first one is taken without a comparison, as escape
// holds nothing of use yet; without replies it is left alone.
bool FindEscape(const ShogiPosition& p, ShogiMove& escape) {
  MoveList replies;
  GenerateEvasions(p, replies);
  for (int i = 0; i < replies.count; ++i)
    if (i == 0 || BetterEscape(p, replies.moves[i], escape)) escape = replies.moves[i];
  return replies.count > 0;
}

}  // namespace

std::string ProblemMoveText(const Move& move) {
  // A drop must keep its 0: CellOf(0) would be 10, a Wall cell, and no longer read as a drop.
  // Promotion is not stored in the move but seen from the piece changing.
  const ShogiMove m{static_cast<std::uint8_t>(move.from == 0 ? 0 : CellOf(move.from)),
                    static_cast<std::uint8_t>(CellOf(move.to)), move.piece, move.pieceAfter != move.piece};
  return MoveText(m);
}

// moves is indexed from 1 to moveCount, and the attacker makes the odd moves. initial stays
// unchanged, as trimming and play work on copies.
TsumeVerdict VerifyTsume(const Position& initial, const Move* moves, std::int32_t moveCount, const char* rule,
                         const char* attackerKingName, const char* defenderKingName) {
  TsumeVerdict v;
  v.moveCount = moveCount;
  if (rule != nullptr && rule[0] != '\0') return Fault(v, TsumeFault::OtherRule, rule);
  const PositionFault standard = ProblemStandardness(initial, moves, moveCount);
  if (NotStandard(standard) != TsumeFault::None) return Fault(v, NotStandard(standard), PositionFaultText(standard));

  // The defender can only interpose pieces that exist.
  Position start = initial;
  // Has to come before the conversion: a defender's hand that still holds the whole set would make
  // CheckPosition report too many pieces.
  v.handTrimmed = TrimDefenderHandToRemainder(start);
  ShogiPosition p;
  v.position = FromProblemPosition(start, Sente, p, attackerKingName, defenderKingName);
  // Foreign pieces were ruled out above, but the names of the kings are first tested in the
  // conversion.
  if (v.position.fault == PositionFault::FairyPieces) return Fault(v, TsumeFault::FairyPieces, "fairy pieces");
  if (v.position.fault != PositionFault::None) return Fault(v, TsumeFault::BadPosition, PositionReason(v.position));
  if (p.kingCell[Gote] == 0) return Fault(v, TsumeFault::NoDefenderKing, "the defender has no king");

  for (std::int32_t i = 1; i <= moveCount; ++i) {
    const Move& move = moves[i];
    const MoveJudgement judged = JudgeMove(p, move);
    if (judged.fault != MoveFault::None) {
      v.moveFault = judged.fault;
      return MoveFaultAt(v, TsumeFault::IllegalMove, i, move, DescribeMoveFault(p, move, judged.fault));
    }
    // Read before MakeMove, after which the other side is to move.
    const bool attackerMoved = p.toMove == Sente;
    MakeMove(p, judged.move);
    if (!attackerMoved) continue;
    // The defender is now to move, so this asks whether the attacker's move attacks the defender's
    // king.
    if (!InCheck(p)) return MoveFaultAt(v, TsumeFault::NoCheck, i, move, "gives no check");
    // Asked only before the last move; for that one FindEscape decides, as it can also name the
    // reply.
    if (i < moveCount && !HasLegalMove(p))
      return MoveFaultAt(v, TsumeFault::MateBeforeEnd, i, move,
                         "mates already, yet the solution goes on to move " + std::to_string(moveCount));
  }
  // After an even number the defender moved last, so there is no mate to test. Standing behind the
  // loop, this lets faults of single moves be reported first.
  if (moveCount % 2 == 0)
    return MoveFaultAt(v, TsumeFault::EvenLength, moveCount, moves[moveCount],
                       "the solution has an even number of moves (" + std::to_string(moveCount) + ")");
  // The last move was the attacker's and the loop has shown that it gives check, so having no
  // reply means mate.
  if (FindEscape(p, v.escape))
    return MoveFaultAt(v, TsumeFault::NotMate, moveCount, moves[moveCount],
                       "the defender can still move " + MoveText(v.escape));
  // A confirmed mate also carries its last move, though no fault points at it.
  v.moveNumber = moveCount;
  v.moveText = ProblemMoveText(moves[moveCount]);
  return v;
}

std::string DescribeTsumeVerdict(const TsumeVerdict& v) {
  // Built for every verdict but used only where a move is at fault. "gives no check" then reads as
  // "move 3 (...) gives no check".
  const std::string move = "move " + std::to_string(v.moveNumber) + " (" + v.moveText + ")";
  switch (v.fault) {
    case TsumeFault::None:
      return "mate confirmed";
    case TsumeFault::OtherRule:
      return "not checked: a rule of its own (" + v.reason + ")";
    case TsumeFault::FairyPieces:
    case TsumeFault::RebirthSquares:
      return "not checked: " + v.reason;
    case TsumeFault::BadPosition:
      return "the starting position is not legal: " + v.reason;
    case TsumeFault::NoDefenderKing:
    // These reasons are whole statements already and need no opening.
    case TsumeFault::EvenLength:
      return v.reason;
    case TsumeFault::IllegalMove:
      return move + " is not legal: " + v.reason;
    case TsumeFault::NoCheck:
    case TsumeFault::MateBeforeEnd:
      return move + " " + v.reason;
    case TsumeFault::NotMate:
      return "after move " + std::to_string(v.moveNumber) + " " + v.reason;
  }
  return "";
}

// Fixed labels for the kind of result, without move or reason; the full sentence is
// DescribeTsumeVerdict's.
const char* TsumeFaultName(TsumeFault fault) {
  switch (fault) {
    case TsumeFault::None:
      return "mate";
    case TsumeFault::OtherRule:
      return "other rule";
    case TsumeFault::FairyPieces:
      return "fairy pieces";
    case TsumeFault::RebirthSquares:
      return "rebirth squares";
    case TsumeFault::BadPosition:
      return "bad position";
    case TsumeFault::NoDefenderKing:
      return "no defender king";
    case TsumeFault::IllegalMove:
      return "illegal move";
    case TsumeFault::NoCheck:
      return "no check";
    case TsumeFault::MateBeforeEnd:
      return "mate before the end";
    case TsumeFault::EvenLength:
      return "even number of moves";
    case TsumeFault::NotMate:
      return "no mate";
  }
  return "";
}

}  // namespace yaxo::rules
