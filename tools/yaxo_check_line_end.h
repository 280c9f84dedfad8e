// A record's line replayed, and the convention's answer on its last position:
// whether a line that ends in a check the defender can still answer only
// with drops ends in futile drops (無駄合), which mate by the convention.
// --verify, --solve and yaxo-render --verify all ask here, so that they agree
// on such a line.
#pragma once

#include <vector>

#include "problem/position.h"
#include "rules/shogi_position.h"
#include "rules/tsume_verification.h"
#include "solver/tsume_solver.h"

namespace yaxo::check {

// The positions of a line that the rules have verified move by move: the
// start (the defender's hand trimmed to what exists, the attacker to move)
// and the position after each of moves 1..moveCount.
std::vector<rules::ShogiPosition> LinePositions(const Position& initial, const Move* moves, int moveCount,
                                                const char* attackerKingName, const char* defenderKingName);

// Whether every reply the defender has at line.back() (to move and in check)
// is a futile drop: NoMate when any reply is no drop (a king move, a capture
// or a piece moved across the line is never futile) or a drop counts; Unknown
// when the solver's limit ran out. The positions before it are the history.
solver::SolveStatus EndsInFutileDrops(solver::TsumeSolver& solver, const std::vector<rules::ShogiPosition>& line);

// What a verdict says of a line whose last replies are futile drops.
inline constexpr char FutileEndNote[] = "the remaining replies are futile drops";

// A verdict of NotMate made a mate (futileDropsLeft, its reason FutileEndNote)
// when the line (moves 1..moveCount from initial) ends in futile drops. It
// asks a small search of its own, made once for the process: a fixed node
// count and no clock, so that every machine gives the same verdict.
void ConfirmFutileEnd(rules::TsumeVerdict& verdict, const Position& initial, const Move* moves, int moveCount,
                      const char* attackerKingName, const char* defenderKingName);

}  // namespace yaxo::check
