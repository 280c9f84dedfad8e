// A tsume's solution checked against the rules: the attacker moves first,
// every move is legal, every attacker move checks, the solution has an odd
// number of moves and ends in checkmate. For yaxo-check --verify and
// yaxo-render --verify; the result is a record, the tools word and show it.
//
// Texts are CP932, like every text of the program.
#pragma once

#include <cstdint>
#include <string>

#include "problem/position.h"
#include "rules/move_generation.h"
#include "rules/move_judgement.h"
#include "rules/shogi_position.h"

namespace yaxo::rules {

// The first three say the record is not checked at all; None is a confirmed mate.
enum class TsumeFault {
  None,
  OtherRule,  // the record names a rule of its own (ばか詰, 自殺詰...): not a plain tsume
  FairyPieces,
  RebirthSquares,
  BadPosition,  // the starting position breaks the rules of shogi: position
  NoDefenderKing,
  IllegalMove,    // moveNumber breaks moveFault
  NoCheck,        // the attacker's moveNumber gives no check
  MateBeforeEnd,  // moveNumber mates, yet more moves follow
  EvenLength,
  NotMate,  // after the last move the defender can still play escape
};

constexpr bool IsChecked(TsumeFault f) {
  return f != TsumeFault::OtherRule && f != TsumeFault::FairyPieces && f != TsumeFault::RebirthSquares;
}

struct TsumeVerdict {
  TsumeFault fault = TsumeFault::None;
  std::int32_t moveNumber = 0;  // the move at fault; for NotMate and EvenLength the last move
  std::int32_t moveCount = 0;
  // The move at fault as MoveText writes it; a caller that kept the record's
  // own token puts that here instead.
  std::string moveText;
  MoveFault moveFault = MoveFault::None;
  PositionCheck position{PositionFault::None, 0, 0};
  ShogiMove escape{};  // NotMate: one legal reply of the defender's
  // The defender's hand held more than exists and was cut to the pieces that
  // remain: a whole set less the board and the attacker's hand.
  bool handTrimmed = false;
  // None: the line ends where the defender's only replies are drops, which a
  // caller with a mate search found futile (the rules alone cannot tell).
  bool futileDropsLeft = false;
  std::string reason;  // the fault's own words, without the move: "the silver on 45 cannot reach 34"
};

// Verifies moves 1..moveCount of a problem from initial, the attacker to
// move. rule is the record's rule text (may be empty); the king names are the
// board reader's, as FromProblemPosition takes them.
TsumeVerdict VerifyTsume(const Position& initial, const Move* moves, std::int32_t moveCount, const char* rule = "",
                         const char* attackerKingName = AttackerKingName,
                         const char* defenderKingName = DefenderKingName);

// The verdict in plain words: "mate confirmed", "move 5 (34銀) is not legal:
// the silver on 45 cannot reach 34", "not checked: fairy pieces".
std::string DescribeTsumeVerdict(const TsumeVerdict& verdict);
// A short stable name of the fault for JSON: "mate", "illegal move", "no check"...
const char* TsumeFaultName(TsumeFault fault);

// A problem model Move as MoveText writes it, legal or not (a standard piece on real squares).
std::string ProblemMoveText(const Move& move);

}  // namespace yaxo::rules
