// The rules engine: perft 5 from the opening (19,861,490 leaves; the goal is
// 2 s or less, 10 M leaves/s), the same with every leaf move made, and the
// check and evasion generators over a set of positions and over the positions
// a mate search meets: the built-in problem's, along its line and one reply off it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "rules/move_generation.h"
#include "rules/move_judgement.h"
#include "rules/sfen.h"

namespace {

using namespace yaxo;
using namespace yaxo::rules;

// Counts the last ply's moves without making them.
void BM_PerftFromTheOpening(benchmark::State& state) {
  const ShogiPosition start = StartPosition();
  const int depth = static_cast<int>(state.range(0));
  std::uint64_t leaves = 0;
  for (auto _ : state) {
    leaves = Perft(start, depth);
    benchmark::DoNotOptimize(leaves);
  }
  if (depth == 5 && leaves != 19861490) state.SkipWithError("perft 5 is not 19,861,490");
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["leaves/s"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PerftFromTheOpening)->Arg(5)->Unit(benchmark::kMillisecond);

std::uint64_t PerftMakingLeaves(const ShogiPosition& position, int depth) {
  if (depth == 0) return 1;
  MoveList list;
  GenerateLegalMoves(position, list);
  std::uint64_t leaves = 0;
  for (const ShogiMove& m : list) {
    ShogiPosition next = position;
    MakeMove(next, m);
    leaves += PerftMakingLeaves(next, depth - 1);
  }
  return leaves;
}

void BM_PerftMakingEveryLeaf(benchmark::State& state) {
  const ShogiPosition start = StartPosition();
  std::uint64_t leaves = 0;
  for (auto _ : state) {
    leaves = PerftMakingLeaves(start, 5);
    benchmark::DoNotOptimize(leaves);
  }
  state.counters["leaves/s"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PerftMakingEveryLeaf)->Unit(benchmark::kMillisecond);

// Every position two plies from a few roots: the opening, a middle game, tsume
// positions with hands, with and without the attacker's king.
std::vector<ShogiPosition> SamplePositions() {
  const char* const roots[] = {
      StartSfen,
      "ln1g1g1nl/1ks2r3/1pppp1bpp/p4pp2/9/P1P1P1PP1/1P1PSP2P/1BK1G2R1/LNSG3NL b s 1",
      "l3k3l/1P5s1/p1p1p1p1p/9/2B1r4/9/P1P1S1P1P/7R1/L3K3L b GNPp 1",
      "7nl/6gk1/6ppp/9/9/9/9/9/9 b RBG2S 1",
      "8k/6G2/9/7N1/9/9/9/9/9 b P2r2b3g4s3n4l17p 1",
      "4k4/9/4+P4/9/9/9/9/9/4K4 b P 1",
  };
  std::vector<ShogiPosition> positions;
  for (const char* sfen : roots) {
    ShogiPosition root;
    ReadSfen(sfen, root);
    MoveList first;
    GenerateLegalMoves(root, first);
    for (const ShogiMove& a : first) {
      ShogiPosition one = root;
      MakeMove(one, a);
      MoveList second;
      GenerateLegalMoves(one, second);
      for (int i = 0; i < second.count; i += 7) {  // a sample, not all of them
        positions.push_back(one);
        MakeMove(positions.back(), second.moves[i]);
      }
    }
  }
  return positions;
}

// positions/s: positions whose moves were generated; moves/s: moves found.
void MeasureGenerator(benchmark::State& state, const std::vector<ShogiPosition>& positions,
                      void (*generate)(const ShogiPosition&, MoveList&)) {
  MoveList list;
  std::int64_t moves = 0;
  for (auto _ : state) {
    moves = 0;
    for (const ShogiPosition& p : positions) {
      generate(p, list);
      moves += list.count;
    }
  }
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["positions/s"] =
      benchmark::Counter(static_cast<double>(positions.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["moves/s"] =
      benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsIterationInvariantRate);
}

// positions/s: positions whose checks were generated; moves/s: checks found.
void BM_GenerateChecks(benchmark::State& state) {
  std::vector<ShogiPosition> positions;
  for (const ShogiPosition& p : SamplePositions())
    if (p.kingCell[Opponent(p.toMove)] != 0 && !InCheck(p)) positions.push_back(p);
  MeasureGenerator(state, positions, GenerateChecks);
}
BENCHMARK(BM_GenerateChecks)->Unit(benchmark::kMillisecond);

// Positions in check, found one ply after a check of the sample.
void BM_GenerateEvasions(benchmark::State& state) {
  std::vector<ShogiPosition> positions;
  MoveList checks;
  for (const ShogiPosition& p : SamplePositions()) {
    if (InCheck(p) || p.kingCell[Opponent(p.toMove)] == 0) continue;
    GenerateChecks(p, checks);
    for (const ShogiMove& m : checks) {
      positions.push_back(p);
      MakeMove(positions.back(), m);
    }
  }
  MeasureGenerator(state, positions, GenerateEvasions);
}
BENCHMARK(BM_GenerateEvasions)->Unit(benchmark::kMillisecond);

// The same sample through the whole generator, for comparison.
void BM_GenerateLegalMoves(benchmark::State& state) { MeasureGenerator(state, SamplePositions(), GenerateLegalMoves); }
BENCHMARK(BM_GenerateLegalMoves)->Unit(benchmark::kMillisecond);

// The attacker's positions along the built-in problem's line, and those one
// defender's reply off it (every reply to each check of the line).
std::vector<ShogiPosition> BuiltInAttackerPositions() {
  ResetProblem();
  std::vector<ShogiPosition> positions;
  if (!LoadBuiltInProblem()) return positions;
  Position start = problem.initial;
  TrimDefenderHandToRemainder(start);
  ShogiPosition p;
  FromProblemPosition(start, Sente, p);
  MoveList replies;
  for (int i = 1; i <= problem.moveCount; ++i) {
    if (p.toMove == Sente) {
      positions.push_back(p);
    } else {
      GenerateEvasions(p, replies);
      for (const ShogiMove& m : replies) {
        positions.push_back(p);
        MakeMove(positions.back(), m);
      }
    }
    MakeMove(p, JudgeMove(p, problem.moves[i]).move);
  }
  ResetProblem();
  return positions;
}

void BM_GenerateChecksOfATsume(benchmark::State& state) {
  MeasureGenerator(state, BuiltInAttackerPositions(), GenerateChecks);
}
BENCHMARK(BM_GenerateChecksOfATsume)->Unit(benchmark::kMillisecond);

// The defender's positions after each check of those.
std::vector<ShogiPosition> BuiltInDefenderPositions() {
  std::vector<ShogiPosition> positions;
  MoveList checks;
  for (const ShogiPosition& p : BuiltInAttackerPositions()) {
    GenerateChecks(p, checks);
    for (const ShogiMove& m : checks) {
      positions.push_back(p);
      MakeMove(positions.back(), m);
    }
  }
  return positions;
}

void BM_GenerateEvasionsOfATsume(benchmark::State& state) {
  MeasureGenerator(state, BuiltInDefenderPositions(), GenerateEvasions);
}
BENCHMARK(BM_GenerateEvasionsOfATsume)->Unit(benchmark::kMillisecond);

// Whether the defender has a reply, as the test for 打ち歩詰め and for mate asks:
// after each check of the built-in problem's positions.
void BM_HasLegalMoveOfATsume(benchmark::State& state) {
  const std::vector<ShogiPosition> positions = BuiltInDefenderPositions();
  std::int64_t mates = 0;
  for (auto _ : state) {
    mates = 0;
    for (const ShogiPosition& p : positions) mates += HasLegalMove(p) ? 0 : 1;
    benchmark::DoNotOptimize(mates);
  }
  state.counters["mates"] = static_cast<double>(mates);
  state.counters["positions/s"] =
      benchmark::Counter(static_cast<double>(positions.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HasLegalMoveOfATsume)->Unit(benchmark::kMillisecond);

}  // namespace
