#include "yaxo_check_line_end.h"

#include "rules/move_generation.h"
#include "rules/move_judgement.h"

namespace yaxo::check {

std::vector<rules::ShogiPosition> LinePositions(const Position& initial, const Move* moves, int moveCount,
                                                const char* attackerKingName, const char* defenderKingName) {
  Position start = initial;
  rules::TrimDefenderHandToRemainder(start);
  std::vector<rules::ShogiPosition> line(1);
  rules::FromProblemPosition(start, rules::Sente, line[0], attackerKingName, defenderKingName);
  for (int i = 1; i <= moveCount; ++i) {
    const rules::ShogiMove move = rules::JudgeMove(line.back(), moves[i]).move;
    line.push_back(line.back());
    rules::MakeMove(line.back(), move);
  }
  return line;
}

solver::SolveStatus EndsInFutileDrops(solver::TsumeSolver& solver, const std::vector<rules::ShogiPosition>& line) {
  const rules::ShogiPosition& end = line.back();
  if (!rules::InCheck(end)) return solver::SolveStatus::NoMate;
  // Most lines that are no mate end where the king can still move: no search for those.
  rules::MoveList replies;
  rules::GenerateEvasions(end, replies);
  for (const rules::ShogiMove& reply : replies)
    if (reply.from != 0) return solver::SolveStatus::NoMate;
  // No plies are left: the attacker mates only if each drop is taken and mates as before without the piece.
  return solver.Prove(end, 0, solver::History(line.begin(), line.end() - 1)).status;
}

void ConfirmFutileEnd(rules::TsumeVerdict& verdict, const Position& initial, const Move* moves, int moveCount,
                      const char* attackerKingName, const char* defenderKingName) {
  // A king move or a capture is named first as the escape: no search for those.
  if (verdict.fault != rules::TsumeFault::NotMate || verdict.escape.from != 0) return;
  // The end of a line needs few nodes to show that its drops are futile.
  static solver::TsumeSolver solver(solver::SolverLimits{std::size_t{8} << 20, 200000, 0});
  solver.Restart();
  const std::vector<rules::ShogiPosition> line =
      LinePositions(initial, moves, moveCount, attackerKingName, defenderKingName);
  if (EndsInFutileDrops(solver, line) != solver::SolveStatus::Mate) return;
  verdict.fault = rules::TsumeFault::None;
  verdict.futileDropsLeft = true;
  verdict.escape = rules::ShogiMove{};
  verdict.reason = FutileEndNote;
}

}  // namespace yaxo::check
