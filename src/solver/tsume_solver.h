// A tsume solver: depth-first proof-number search (df-pn) over the rules
// engine's checks and evasions, with a transposition table of fixed size.
// For yaxo-check --solve and the tests.
//
// Lengths are counted by the usual tsume convention:
// - 無駄合: a piece the defender drops on the line of a long-range check is
//   futile, and neither the drop nor its capture is counted, when the
//   checking piece takes it, no defending piece can take the checker back
//   there, and the attacker then mates within the moves that were left
//   before the drop without using the piece it took (the search goes on
//   with the piece taken out of the attacker's hand). So a drop that the
//   king or another piece could win the checker for, or one whose piece
//   the attacker needs later, is no futile one and counts. A piece moved
//   across the line (移動合) always counts.
// - 駒余り: of the defender's replies that last equally long, the line takes
//   one after which the attacker's hand ends empty, when there is one.
// - A mate may not rely on a repetition: a position met again on the line is
//   lost for the attacker, so perpetual check never mates.
//
// A proof reached through the table is path-independent. A refutation that
// rests on a repetition holds only for the path it was found on (the
// graph-history interaction): the table marks it and no other path takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rules/move_generation.h"
#include "rules/shogi_position.h"

namespace yaxo::solver {

struct SolverLimits {
  std::size_t tableBytes = std::size_t{256} << 20;
  std::uint64_t maxNodes = 0;  // 0: no limit; else the search stops after exactly this many nodes
  double maxSeconds = 60;      // 0: no limit; the clock is read every 1024 nodes
};

enum class SolveStatus { Mate, NoMate, Unknown };

struct SolveProgress {
  std::uint64_t nodes;
  double seconds;
  double tableUse;  // the share of the table's entries in use, 0..1
};

// The positions before the one searched, oldest first, for the repetition
// rule: a record's line up to the position asked about.
using History = std::vector<rules::ShogiPosition>;

struct MateSearch {
  SolveStatus status = SolveStatus::Unknown;
  int length = 0;  // Mate: plies to mate by the convention (an upper bound from Prove, exact from ShortestMate)
};

class TsumeSolver {
 public:
  explicit TsumeSolver(const SolverLimits& limits = {});
  ~TsumeSolver();
  TsumeSolver(const TsumeSolver&) = delete;
  TsumeSolver& operator=(const TsumeSolver&) = delete;

  // Called about once a second during a search.
  void SetProgress(std::function<void(const SolveProgress&)> progress);

  // Whether the attacker mates within budget plies from position, which
  // either side may be to move (the defender in check). NoMate here means no
  // mate within the budget; Unknown that a limit ran out.
  MateSearch Prove(const rules::ShogiPosition& position, int budget, const History& history = {});
  // Whether the attacker mates within budget plies of `at`, the defender to
  // move, after the defender's reply (a legal one), counted by the
  // convention: a futile drop and its capture add nothing. history is the
  // path before `at`.
  MateSearch ProveAfter(const rules::ShogiPosition& at, const rules::ShogiMove& reply, int budget,
                        const History& history = {});
  // The shortest mate against the longest defence, its length exact. A
  // guide, such as a record's own line from position, is where the search
  // for the length looks first: it pays when the guide is the longest
  // defence, and costs little when it is not.
  MateSearch ShortestMate(const rules::ShogiPosition& position, const History& history = {},
                          const std::vector<rules::ShogiMove>& guide = {});
  // The principal line of a mate whose exact length ShortestMate gave;
  // empty when a limit ran out on the way.
  std::vector<rules::ShogiMove> PrincipalLine(const rules::ShogiPosition& position, int length,
                                              const History& history = {});

  // A new piece of work, such as the next record of a collection: the node
  // and time limits count again from here, and the table keeps what it has
  // learnt (its facts hold for any position), so it is not cleared.
  void Restart();

  // Whether a limit has run out; a solver that has stopped answers Unknown.
  bool Stopped() const;
  // False when the table of limits.tableBytes could not be allocated: the
  // solver has then stopped before it began.
  bool TableAllocated() const;
  std::uint64_t Nodes() const;
  double Seconds() const;
  double TableUse() const;

  // Searches longer than this are unbounded.
  static constexpr int Unbounded = 2000;
  // ShortestMate searches budgets up to this one by one before an unbounded search.
  static constexpr int ShortBudget = 15;

 private:
  // From a mate of length plies: the shortest, two plies at a time.
  MateSearch Shorten(const rules::ShogiPosition& position, int length, const History& history);
  // The exact length at each of the line's positions with the attacker to
  // move, from the far end towards position: each search then finds the
  // one after it in the table. False when a limit ran out.
  bool ShortenAlong(const rules::ShogiPosition& position, const History& history,
                    const std::vector<rules::ShogiPosition>& line);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace yaxo::solver
