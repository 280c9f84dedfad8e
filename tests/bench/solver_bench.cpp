// The tsume solver: short mates of the generator (3 to 11 moves, one first
// move only; the goal is 10 ms or less each on average) and the built-in
// 117-move problem (the goal is its proof, with the built-in line, in 60 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "rules/move_judgement.h"
#include "rules/shogi_position.h"
#include "solver/short_mate_generator.h"
#include "solver/tsume_solver.h"

namespace {

using namespace yaxo;

const std::vector<solver::GeneratedMate>& ShortMates() {
  static const std::vector<solver::GeneratedMate> mates = solver::GenerateShortMates(24, 11, 1);
  return mates;
}

solver::SolverLimits BenchLimits(std::size_t tableMb) {
  solver::SolverLimits limits;
  limits.tableBytes = tableMb << 20;
  limits.maxSeconds = 60;
  return limits;
}

// Each problem solved as --solve does: the shortest mate, proved, and its line.
void BM_SolveShortMates(benchmark::State& state) {
  const std::vector<solver::GeneratedMate>& mates = ShortMates();
  std::uint64_t nodes = 0;
  double seconds = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const solver::GeneratedMate& g : mates) {
      solver::TsumeSolver s(BenchLimits(4));
      const solver::MateSearch mate = s.ShortestMate(g.position);
      const std::vector<rules::ShogiMove> line = s.PrincipalLine(g.position, mate.length);
      if (line.size() != g.line.size()) state.SkipWithError("a generated mate was not solved again");
      nodes += s.Nodes();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++rounds;
  }
  state.counters["problems"] = static_cast<double>(mates.size());
  state.counters["ms/problem"] = seconds * 1000 / static_cast<double>(rounds * static_cast<std::int64_t>(mates.size()));
  state.counters["nodes/s"] = static_cast<double>(nodes) / seconds;
}
BENCHMARK(BM_SolveShortMates)->Unit(benchmark::kMillisecond);

// The built-in problem, as far as 60 s take it: proved (1) or not, its length and whether the line is the built-in one.
void BM_SolveBuiltInProblem(benchmark::State& state) {
  ResetProblem();
  if (!LoadBuiltInProblem()) {
    state.SkipWithError("the built-in problem does not load");
    return;
  }
  Position start = problem.initial;
  rules::TrimDefenderHandToRemainder(start);
  rules::ShogiPosition root;
  rules::FromProblemPosition(start, rules::Sente, root);
  for (auto _ : state) {
    solver::TsumeSolver s(BenchLimits(256));
    const solver::MateSearch mate = s.ShortestMate(root);
    bool same = false;
    if (mate.status == solver::SolveStatus::Mate) {
      const std::vector<rules::ShogiMove> line = s.PrincipalLine(root, mate.length);
      rules::ShogiPosition p = root;
      same = static_cast<int>(line.size()) == problem.moveCount;
      for (int i = 1; same && i <= problem.moveCount; ++i) {
        same = rules::JudgeMove(p, problem.moves[i]).move == line[static_cast<std::size_t>(i - 1)];
        rules::MakeMove(p, line[static_cast<std::size_t>(i - 1)]);
      }
    }
    state.counters["proved"] = mate.status == solver::SolveStatus::Mate ? 1 : 0;
    state.counters["length"] = mate.length;
    state.counters["builtinLine"] = same ? 1 : 0;
    state.counters["nodes"] = static_cast<double>(s.Nodes());
    state.counters["seconds"] = s.Seconds();
  }
  ResetProblem();
}
BENCHMARK(BM_SolveBuiltInProblem)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
