// The df-pn search behind TsumeSolver: its nodes, the budget of plies that a
// mate must fit in, futile interpositions, the limits, and the principal line
// (line.cpp). Internal to the solver.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rules/move_generation.h"
#include "rules/shogi_position.h"
#include "solver/hands.h"
#include "solver/table.h"
#include "solver/tsume_solver.h"

namespace yaxo::solver {

// The table's key of a position: its board's, marked when the checker's capture on bonusTo may be free.
inline std::uint64_t KeyOf(std::uint64_t board, std::uint8_t bonusTo) {
  return bonusTo == 0 ? board : board ^ ZobristKeys().bonus[bonusTo];
}

// A position in the search, with the plies left for the mate. After a drop
// on the line of a long-range check the checker's capture of the dropped
// piece may be free (無駄合): bonusTo is the drop's square, bonusFrom the
// checker's, both 0 otherwise.
struct Node {
  rules::ShogiPosition position;
  std::uint64_t board = 0;  // BoardKey
  Hands hands;
  int budget = 0;
  std::uint8_t bonusTo = 0;
  std::uint8_t bonusFrom = 0;
  std::uint64_t Key() const { return KeyOf(board, bonusTo); }
};

// A move of a node. The free capture of a futile drop leaves the piece out
// of the attacker's hand: the mate must go on without it, and the drop and
// the capture add nothing to the length.
struct Child {
  rules::ShogiMove move;
  std::uint64_t board;
  Hands hands;
  int budget;
  int plies;      // what the move adds to the length: 1, or -1 for a free capture
  bool free;      // the free capture of a futile drop
  bool waiting;   // a drop kept back until the drop before it on its square is proved
  std::uint8_t bonusTo, bonusFrom;
  Value start;    // its value when the table has none
  std::uint64_t Key() const { return KeyOf(board, bonusTo); }
};

struct Frame {
  rules::MoveList moves;
  std::vector<Child> children;
};

class Search {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Search(const SolverLimits& limits);

  // Whether the attacker mates n within its budget; the history is the
  // path before it, for the repetition rule.
  MateSearch Prove(const Node& n, const History& history);
  // The line of a proof that the table holds, with no search: the
  // attacker's shortest proved move, the defender's longest proved reply;
  // the nodes from n on, as far as the table knows them.
  std::vector<Node> ProvedLine(const Node& n);
  // The line of a mate of exactly `length` plies from n, by the convention.
  bool Line(const Node& n, int length, History& history, std::vector<rules::ShogiMove>& out, int& leftOver);

  static Node Root(const rules::ShogiPosition& p, int budget);
  // The position after a child's move; a free capture leaves the piece out of the hand.
  static Node Make(const Node& n, const Child& c);
  // Every child of n: its checks or evasions as the budget allows them, with
  // the free capture beside the counted one after a drop on a check's line.
  void Children(const Node& n, Frame& f);

  void Restart();
  double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  SolverLimits limits;
  Table table;
  std::function<void(const SolveProgress&)> progress;
  std::uint64_t nodes = 0;
  bool stopped = false;

 private:
  void Tick();
  bool Expand(const Node& n, Frame& f);
  Value StartOfDefence(const Node& n, const Child& c);
  Value TakenForFree(const Node& n, const Child& c) const;
  void WakeDrops(const Node& n, Frame& f);
  bool Settle(const Node& n, std::uint32_t pn, std::uint32_t dn, int length, const Hands& settled);
  Value ChildValue(const Child& c) const;
  Value Mid(const Node& n, std::uint32_t thpn, std::uint32_t thdn, std::size_t ply);
  MateSearch Run(const Node& root);
  void SetHistory(const History& history);
  Frame& FrameAt(std::size_t ply);
  void PushPath(std::uint64_t board, const Hands& hands);
  void PopPath();
  bool OnPath(std::uint64_t board, const Hands& hands) const;

  Clock::time_point start_ = Clock::now();
  Clock::time_point lastProgress_ = start_;
  std::vector<std::unique_ptr<Frame>> frames_;
  // The positions on the path, for the repetition rule; `seen_` filters them cheaply.
  std::vector<std::pair<std::uint64_t, Hands>> path_;
  // A key of the path's positions in their order, and its value before each was pushed.
  std::uint64_t pathKey_ = 0;
  std::vector<std::uint64_t> pathKeys_;
  std::uint16_t seen_[4096] = {};
};

}  // namespace yaxo::solver
