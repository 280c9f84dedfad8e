// The problem sets of scripts/bench-solver.sh, written as SFEN lines with
// their USI moves so that yaxo-check and the OpenShogiLib yardstick read the
// same positions:
//   builtin            the built-in 117-move problem
//   after N            each SFEN line of stdin from the position after move N, with the moves left
//   mates SEED COUNT   COUNT mates of 3 to 15 moves drawn from SEED (tests/data/short_mates.sfen)
//   prove SECONDS      each SFEN line of stdin proved once (any length, as OpenShogiLib proves),
//                      a JSON line each: {"line", "verdict", "length", "nodes", "seconds"}
// Built by the bench preset only; not part of yaxo.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "records/record_export.h"
#include "rules/move_generation.h"
#include "rules/sfen.h"
#include "rules/shogi_position.h"
#include "solver/tsume_solver.h"

namespace {

using namespace yaxo;
using rules::ShogiMove;
using rules::ShogiPosition;

int Usage() {
  std::fputs(
      "usage: yaxo_solver_bench_data builtin | after N < SFEN-LINES | mates SEED COUNT | prove SECONDS < SFEN-LINES\n",
      stderr);
  return 2;
}

std::string Line(const ShogiPosition& start, const std::vector<ShogiMove>& moves) {
  std::string out = "sfen ";
  out += rules::WriteSfen(start);
  if (!moves.empty()) out += " moves";
  for (const ShogiMove& m : moves) {
    out += ' ';
    out += rules::UsiMove(m);
  }
  return out;
}

int PrintBuiltIn() {
  ResetProblem();
  if (!LoadBuiltInProblem()) return 1;
  records::ExportedProblem e;
  std::string why;
  if (!records::ExportProblem(problem, e, why)) {
    std::fprintf(stderr, "the built-in problem is not standard shogi: %s\n", why.c_str());
    return 1;
  }
  std::puts(records::SfenLine(e).c_str());
  return 0;
}

// Reads "sfen <position> [moves <usi>...]" (the form --to-sfen writes).
bool ReadLine(const std::string& text, ShogiPosition& start, std::vector<ShogiMove>& moves) {
  const std::string prefix = "sfen ";
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  const std::size_t movesAt = text.find(" moves");
  const std::string sfen =
      text.substr(prefix.size(), movesAt == std::string::npos ? std::string::npos : movesAt - prefix.size());
  if (rules::ReadSfen(sfen.c_str(), start).fault != rules::SfenFault::None) return false;
  moves.clear();
  if (movesAt == std::string::npos) return true;
  ShogiPosition p = start;
  std::size_t at = movesAt + 6;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t end = text.find(' ', at);
    const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end;
    if (word.empty()) continue;
    ShogiMove m;
    if (!rules::ReadUsiMove(p, word.c_str(), m)) return false;
    moves.push_back(m);
    rules::MakeMove(p, m);
  }
  return true;
}

int PrintAfter(int n) {
  std::string text;
  int status = 0;
  while (std::getline(std::cin, text)) {
    if (text.empty() || text[0] == '#') continue;
    ShogiPosition p;
    std::vector<ShogiMove> moves;
    if (!ReadLine(text, p, moves) || static_cast<int>(moves.size()) < n) {
      std::fprintf(stderr, "not an SFEN line of %d moves or more: %s\n", n, text.c_str());
      status = 1;
      continue;
    }
    for (int i = 0; i < n; ++i) rules::MakeMove(p, moves[static_cast<std::size_t>(i)]);
    p.moveNumber = 1;
    std::puts(Line(p, {moves.begin() + n, moves.end()}).c_str());
  }
  return status;
}

// The first proof alone, the figure to set beside OpenShogiLib's, which
// proves a mate but not the shortest; each line with a fresh table of the
// size --solve uses, its allocation left out of the time.
int ProveEach(double seconds) {
  std::string text;
  int lineNumber = 0, status = 0;
  while (std::getline(std::cin, text)) {
    ++lineNumber;
    if (text.empty() || text[0] == '#') continue;
    ShogiPosition p;
    std::vector<ShogiMove> moves;
    if (!ReadLine(text, p, moves)) {
      std::fprintf(stderr, "line %d: not an SFEN line\n", lineNumber);
      status = 1;
      continue;
    }
    solver::SolverLimits limits;
    limits.maxSeconds = seconds;
    solver::TsumeSolver s(limits);
    if (!s.TableAllocated()) return 1;
    const solver::MateSearch mate = s.Prove(p, solver::TsumeSolver::Unbounded);
    const char* verdict = mate.status == solver::SolveStatus::Mate     ? "mate"
                          : mate.status == solver::SolveStatus::NoMate ? "no mate"
                                                                       : "unknown";
    std::printf("{\"line\": %d, \"verdict\": \"%s\", \"length\": %d, \"nodes\": %llu, \"seconds\": %.3f}\n", lineNumber,
                verdict, mate.status == solver::SolveStatus::Mate ? mate.length : 0,
                static_cast<unsigned long long>(s.Nodes()), s.Seconds());
    std::fflush(stdout);
  }
  return status;
}

// A king on ranks 1 to 3, a few pieces of each side around it and a few in
// the attacker's hand, the defender holding the rest: the first mates that
// the steps back start from.
constexpr PieceCode BoardKinds[] = {Pawn,
                                    Lance,
                                    Knight,
                                    Silver,
                                    Gold,
                                    Bishop,
                                    Rook,
                                    Pawn | PromotedBit,
                                    Silver | PromotedBit,
                                    Bishop | PromotedBit,
                                    Rook | PromotedBit};

int CountOf(const ShogiPosition& p, int type) {
  int n = p.hand[rules::Sente][type];
  for (int c = rules::CellOf(1, 1); c <= rules::CellOf(9, 9); ++c)
    if (p.cell[c] != rules::Empty && p.cell[c] != rules::Wall && (p.cell[c] & TypeMask) == type) ++n;
  return n;
}

bool Draw(std::mt19937_64& random, ShogiPosition& p) {
  p = rules::EmptyPosition();
  std::uniform_int_distribution<int> file(1, 9), rank(1, 3), kind(0, 10), defenders(0, 2), attackers(1, 3), hand(1, 3),
      type(1, 7), step(-2, 2);
  const int king = rules::CellOf(file(random), rank(random));
  rules::PutPiece(p, king, static_cast<PieceCode>(KingType | DefenderBit));
  const int d = defenders(random), a = attackers(random);
  for (int i = 0; i < d + a; ++i) {
    const int f = rules::FileOf(king) + step(random), r = rules::RankOf(king) + step(random);
    if (f < 1 || f > 9 || r < 1 || r > 9) continue;
    const int cell = rules::CellOf(f, r);
    if (p.cell[cell] != rules::Empty) continue;
    rules::PutPiece(p, cell, static_cast<PieceCode>(BoardKinds[kind(random)] | (i < d ? DefenderBit : 0)));
  }
  const int h = hand(random);
  for (int i = 0; i < h; ++i) ++p.hand[rules::Sente][type(random)];
  for (int t = 1; t < rules::HandTypes; ++t) {
    const int left = rules::SetCount[t] - CountOf(p, t);
    if (left < 0) return false;
    p.hand[rules::Gote][t] = static_cast<std::uint8_t>(left);
  }
  return rules::CheckPosition(p).fault == rules::PositionFault::None;
}

// A defender's drop that the attacker takes at once: whether such a drop is
// futile is what the solvers' conventions differ on, so those lines are left out.
bool HasCapturedDrop(const std::vector<ShogiMove>& line) {
  for (std::size_t i = 1; i + 1 < line.size(); i += 2)
    if (line[i].from == 0 && line[i + 1].to == line[i].to) return true;
  return false;
}

// Where the line ends, the defender has no legal move at all (not only futile drops left).
bool EndsInCheckmate(ShogiPosition p, const std::vector<ShogiMove>& line) {
  for (const ShogiMove& m : line) rules::MakeMove(p, m);
  return rules::IsCheckmate(p);
}

bool SameBoardAndHands(const ShogiPosition& a, const ShogiPosition& b) {
  return std::equal(std::begin(a.cell), std::end(a.cell), std::begin(b.cell)) &&
         std::equal(&a.hand[0][0], &a.hand[0][0] + 2 * rules::HandTypes, &b.hand[0][0]);
}

int RandomBelow(std::mt19937_64& random, int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

// One step back from p (the attacker to move): the defender's king came
// from a square next to it, perhaps taking a piece the attacker had put there,
// and the attacker's last move before that, a drop or a move (perhaps a
// capture, perhaps promoting), checked it. Drawn at random and then checked
// by playing it forward; false when the draw is no such pair of moves.
bool StepBack(std::mt19937_64& random, const ShogiPosition& p, ShogiPosition& out) {
  const int king = p.kingCell[rules::Gote];
  static constexpr int Around[] = {-11, -10, -9, -1, 1, 9, 10, 11};
  const int from = king + Around[RandomBelow(random, 8)];
  if (p.cell[from] != rules::Empty) return false;
  ShogiPosition q = p;
  q.cell[king] = rules::Empty;
  rules::PutPiece(q, from, p.cell[king]);
  // The king's move took the attacker's checking piece, or the checker is elsewhere.
  int checker = 0;
  if (RandomBelow(random, 2) == 0) {
    const int t = 1 + RandomBelow(random, 7);
    if (q.hand[rules::Gote][t] == 0) return false;
    --q.hand[rules::Gote][t];
    const bool promoted = t != Gold && RandomBelow(random, 3) == 0;
    rules::PutPiece(q, king, static_cast<PieceCode>(t | (promoted ? PromotedBit : 0)));
    checker = king;
  } else {
    std::vector<int> mine;
    for (int c = rules::CellOf(1, 1); c <= rules::CellOf(9, 9); ++c)
      if (q.cell[c] != rules::Empty && q.cell[c] != rules::Wall && rules::SideOf(q.cell[c]) == rules::Sente)
        mine.push_back(c);
    if (mine.empty()) return false;
    checker = mine[static_cast<std::size_t>(RandomBelow(random, static_cast<int>(mine.size())))];
  }
  const PieceCode piece = q.cell[checker];
  const int type = piece & TypeMask;
  q.cell[checker] = rules::Empty;
  if ((piece & PromotedBit) == 0 && RandomBelow(random, 2) == 0) {
    ++q.hand[rules::Sente][type];  // it was dropped
  } else {
    // It moved there, from a square it reaches x from, unpromoted if it promoted on the way.
    const bool promoted = (piece & PromotedBit) != 0 && RandomBelow(random, 2) == 0;
    const PieceCode before = promoted ? static_cast<PieceCode>(piece & ~PromotedBit) : piece;
    std::vector<int> origins;
    for (int c = rules::CellOf(1, 1); c <= rules::CellOf(9, 9); ++c) {
      if (q.cell[c] != rules::Empty || c == checker) continue;
      ShogiPosition t = q;
      t.cell[c] = before;
      if (rules::Reaches(t, c, checker)) origins.push_back(c);
    }
    if (origins.empty()) return false;
    rules::PutPiece(q, origins[static_cast<std::size_t>(RandomBelow(random, static_cast<int>(origins.size())))],
                    before);
    // Now and then it took a defender's piece there.
    const int taken = 1 + RandomBelow(random, 7);
    if (RandomBelow(random, 4) == 0 && q.hand[rules::Sente][taken] > 0) {
      --q.hand[rules::Sente][taken];
      rules::PutPiece(q, checker, static_cast<PieceCode>(taken | DefenderBit));
    }
  }
  q.toMove = rules::Sente;
  q.moveNumber = 1;
  if (rules::CheckPosition(q).fault != rules::PositionFault::None) return false;
  // Played forward, a check and a reply must lead to p.
  rules::MoveList checks;
  rules::GenerateChecks(q, checks);
  for (const ShogiMove& c : checks) {
    ShogiPosition a = q;
    rules::MakeMove(a, c);
    rules::MoveList replies;
    rules::GenerateEvasions(a, replies);
    for (const ShogiMove& r : replies) {
      ShogiPosition b = a;
      rules::MakeMove(b, r);
      if (SameBoardAndHands(b, p)) {
        out = q;
        return true;
      }
    }
  }
  return false;
}

struct Checked {
  int length = 0;       // the exact length, 0 when it is no mate of 3 to 15 moves within the limit
  bool unique = false;  // one first move only, no drop that the attacker takes at once, a checkmate at the end
  std::vector<ShogiMove> line;
};

Checked CheckMate(const ShogiPosition& p, std::uint64_t maxNodes) {
  solver::SolverLimits limits;
  limits.tableBytes = std::size_t{16} << 20;
  limits.maxNodes = maxNodes;  // a position that the solver cannot settle in this is dropped
  limits.maxSeconds = 0;
  solver::TsumeSolver s(limits);
  Checked c;
  const solver::MateSearch mate = s.ShortestMate(p);
  if (mate.status != solver::SolveStatus::Mate || mate.length < 3 || mate.length > 15) return c;
  c.line = s.PrincipalLine(p, mate.length);
  if (static_cast<int>(c.line.size()) != mate.length) return c;
  c.length = mate.length;
  if (HasCapturedDrop(c.line) || !EndsInCheckmate(p, c.line)) return c;
  rules::MoveList checks;
  rules::GenerateChecks(p, checks);
  for (const ShogiMove& m : checks) {
    if (m == c.line[0]) continue;
    ShogiPosition next = p;
    rules::MakeMove(next, m);
    if (s.Prove(next, mate.length - 1, {p}).status != solver::SolveStatus::NoMate) return c;
  }
  c.unique = true;
  return c;
}

// What names a random stream: the seed, the phase (draws or steps back) and the round.
struct StreamName {
  std::uint64_t seed;
  std::uint32_t phase;
  std::uint64_t round;
};

// work(i, random) for each i of a batch, spread over the threads; the stream
// of item i depends on its name and i alone, not on the thread that runs it.
template <class Work>
void InBatch(int threads, int batch, StreamName name, Work work) {
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = t; i < batch; i += threads) {
        std::seed_seq seq{static_cast<std::uint32_t>(name.seed), name.phase, static_cast<std::uint32_t>(name.round),
                          static_cast<std::uint32_t>(i)};
        std::mt19937_64 random(seq);
        work(i, random);
      }
    });
  for (std::thread& w : workers) w.join();
}

// Short mates drawn at random first, then longer ones made from them
// backwards: a step back adds a check and a reply, and the solver keeps the
// position when it mates in exactly two moves more. Random draws rarely mate
// in 13 or 15; steps back reach them. Each draw and attempt has a random
// stream of its own, so the result is the same for any number of threads.
int PrintMates(std::uint64_t seed, int count) {
  constexpr int Kinds = 7;  // 3, 5, ..., 15 moves
  std::array<int, Kinds> wanted{}, found{};
  for (int i = 0; i < count; ++i) ++wanted[static_cast<std::size_t>(i % Kinds)];
  std::vector<std::string> lines[Kinds];
  struct Known {
    ShogiPosition position;
    int length;
  };
  std::vector<Known> pool;
  int total = 0;
  auto keep = [&](const ShogiPosition& p, const std::vector<ShogiMove>& line, bool unique) {
    pool.push_back({p, static_cast<int>(line.size())});
    const std::size_t k = static_cast<std::size_t>((line.size() - 3) / 2);
    if (!unique || found[k] >= wanted[k] || total >= count) return;
    ++found[k];
    ++total;
    lines[k].push_back(Line(p, line));
  };
  auto seen = [&](const ShogiPosition& p) {
    for (const Known& k : pool)
      if (SameBoardAndHands(k.position, p)) return true;
    return false;
  };
  auto report = [&](const char* what, std::uint64_t round) {
    std::fprintf(stderr, "%s %llu: %zu known, %d kept:", what, static_cast<unsigned long long>(round), pool.size(),
                 total);
    for (int k = 0; k < Kinds; ++k) std::fprintf(stderr, " %d:%d", 3 + 2 * k, found[static_cast<std::size_t>(k)]);
    std::fputc('\n', stderr);
  };

  // The batch, not the number of threads, fixes what is drawn.
  constexpr int Batch = 96;
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 12u));
  // Draws until the 3-move mates are all there (steps back never make one) and a few longer ones to start from.
  for (std::uint64_t round = 0; pool.size() < 12 || found[0] < wanted[0]; ++round) {
    std::vector<ShogiPosition> drawn(Batch);
    std::vector<Checked> results(Batch);
    InBatch(threads, Batch, {seed, 0, round}, [&](int i, std::mt19937_64& random) {
      const std::size_t at = static_cast<std::size_t>(i);
      if (Draw(random, drawn[at])) results[at] = CheckMate(drawn[at], 300'000);
    });
    for (int i = 0; i < Batch; ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      if (results[at].length != 0 && !seen(drawn[at])) keep(drawn[at], results[at].line, results[at].unique);
    }
    report("draws", round);
  }

  int lastTotal = total, stalled = 0;
  for (std::uint64_t round = 0; total < count && round < 2000; ++round) {
    // Steps back from 13 to 15 moves often fail the limit: after 6 rounds without a new mate, the places
    // still open at the longest length wanted go to the length below it.
    stalled = total == lastTotal ? stalled + 1 : 0;
    lastTotal = total;
    if (stalled >= 6) {
      for (int k = Kinds - 1; k > 0; --k) {
        const std::size_t at = static_cast<std::size_t>(k);
        if (found[at] >= wanted[at]) continue;
        wanted[at - 1] += wanted[at] - found[at];
        wanted[at] = found[at];
        break;
      }
      stalled = 0;
    }
    // Three attempts in four step back from the 8 longest mates known, the rest from any; only from
    // mates whose length two moves on is still wanted.
    std::vector<std::size_t> longest;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      const std::size_t k = static_cast<std::size_t>((pool[i].length - 1) / 2);
      if (k < Kinds && found[k] < wanted[k]) longest.push_back(i);
    }
    if (longest.empty()) break;
    const std::vector<std::size_t> parents = longest;
    std::stable_sort(longest.begin(), longest.end(),
                     [&](std::size_t a, std::size_t b) { return pool[a].length > pool[b].length; });
    longest.resize(std::min<std::size_t>(longest.size(), 8));
    std::vector<ShogiPosition> tried(Batch);
    std::vector<Checked> results(Batch);
    InBatch(threads, Batch, {seed, 1, round}, [&](int i, std::mt19937_64& random) {
      const Known& parent =
          i % 4 != 0 ? pool[longest[static_cast<std::size_t>(i) % longest.size()]]
                     : pool[parents[static_cast<std::size_t>(RandomBelow(random, static_cast<int>(parents.size())))]];
      const std::size_t at = static_cast<std::size_t>(i);
      for (int attempt = 0; attempt < 200; ++attempt)
        if (StepBack(random, parent.position, tried[at])) {
          results[at] = CheckMate(tried[at], 2'000'000);
          if (results[at].length != parent.length + 2) results[at] = {};
          break;
        }
    });
    for (int i = 0; i < Batch; ++i) {
      const Checked& c = results[static_cast<std::size_t>(i)];
      if (c.length == 0) continue;
      if (!seen(tried[static_cast<std::size_t>(i)])) keep(tried[static_cast<std::size_t>(i)], c.line, c.unique);
    }
    report("steps back", round);
  }
  if (total < count) {
    std::fprintf(stderr, "only %d of %d mates made\n", total, count);
    return 1;
  }
  std::printf(
      "# %d mates of 3 to 15 moves, one first move only, made by tests/bench/solver_bench_data.cpp: "
      "yaxo_solver_bench_data mates %llu %d\n",
      count, static_cast<unsigned long long>(seed), count);
  for (const std::vector<std::string>& group : lines)
    for (const std::string& l : group) std::puts(l.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "builtin" && argc == 2) return PrintBuiltIn();
  if (mode == "after" && argc == 3) return PrintAfter(std::atoi(argv[2]));
  if (mode == "mates" && argc == 4) return PrintMates(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]));
  if (mode == "prove" && argc == 3) return ProveEach(std::atof(argv[2]));
  return Usage();
}
