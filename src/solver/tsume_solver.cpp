/*
 * Answers mate questions by driving one Search, whose table carries results from each call to the
 * next. Prove is the basic query; ShortestMate calls it with growing budgets, then unbounded, and
 * Shorten lowers a known length until two plies fewer fail. ShortenAlong does the same for later
 * positions of a line first, so that the final search from the start finds them in the table. An
 * Unknown from any of these searches ends the work.
 */
#include "solver/tsume_solver.h"

#include <utility>

#include "solver/search.h"

namespace yaxo::solver {

struct TsumeSolver::Impl {
  explicit Impl(const SolverLimits& limits) : search(limits) {}
  Search search;
};

TsumeSolver::TsumeSolver(const SolverLimits& limits) : impl_(std::make_unique<Impl>(limits)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TsumeSolver::~TsumeSolver() = default;

void TsumeSolver::SetProgress(std::function<void(const SolveProgress&)> progress) {
  impl_->search.progress = std::move(progress);
}

MateSearch TsumeSolver::Prove(const rules::ShogiPosition& position, int budget, const History& history) {
  return impl_->search.Prove(Search::Root(position, budget), history);
}

// The reply is looked up among the children so that Make carries over the mark of a possibly free
// capture, which a fresh root built from the bare position would lose.
MateSearch TsumeSolver::ProveAfter(const rules::ShogiPosition& at, const rules::ShogiMove& reply, int budget,
                                   const History& history) {
  Search& search = impl_->search;
  const Node n = Search::Root(at, budget);
  Frame f;
  search.Children(n, f);
  for (const Child& c : f.children) {
    if (c.move != reply) continue;
    History before = history;
    // The path must include the position the reply was played from, or a return to it would go
    // unnoticed.
    before.push_back(at);
    return search.Prove(Search::Make(n, c), before);
  }
  return {SolveStatus::NoMate, 0};  // no reply of the position: nothing to mate after
}

MateSearch TsumeSolver::ShortestMate(const rules::ShogiPosition& position, const History& history,
                                     const std::vector<rules::ShogiMove>& guide) {
  // Short mates are found soonest from below: a bounded refutation is cheap
  // while the budget is small, and the first budget that mates is exact.
  const int first = position.toMove == rules::Sente ? 1 : 0;
  for (int budget = first; budget <= ShortBudget; budget += 2) {
    const MateSearch shallow = Prove(position, budget, history);
    if (shallow.status != SolveStatus::NoMate) return shallow;
  }
  MateSearch best = Prove(position, Unbounded, history);
  if (best.status != SolveStatus::Mate) return best;
  // The length is exact once no mate two plies shorter exists. That search
  // is the costly one: it is made along the guide and along the proof's own
  // line first, from their far ends.
  std::vector<rules::ShogiPosition> along{position};
  for (const rules::ShogiMove& m : guide) {
    // Each position is a copy of the last with one move made, so the guide must be playable from
    // position in order.
    along.push_back(along.back());
    rules::MakeMove(along.back(), m);
  }
  if (!ShortenAlong(position, history, along)) return {SolveStatus::Unknown, best.length};
  along.clear();
  for (const Node& n : impl_->search.ProvedLine(Search::Root(position, Unbounded)))
    if (n.bonusTo == 0) along.push_back(n.position);
  if (!ShortenAlong(position, history, along)) return {SolveStatus::Unknown, best.length};
  return Shorten(position, best.length, history);
}

bool TsumeSolver::ShortenAlong(const rules::ShogiPosition& position, const History& history,
                               const std::vector<rules::ShogiPosition>& line) {
  // For a line of four positions k runs 3, 2, 1. Index 0 is position itself, left to the caller's
  // last Shorten; a line of one or none does nothing.
  for (std::size_t k = line.size(); k-- > 1;) {
    if (line[k].toMove != rules::Sente) continue;
    History before = history;
    before.push_back(position);
    // The path holds what precedes line[k]: the history, position, then line[1] to line[k - 1].
    before.insert(before.end(), line.begin() + 1, line.begin() + static_cast<std::ptrdiff_t>(k));
    const MateSearch proved = Prove(line[k], Unbounded, before);
    if (proved.status == SolveStatus::Unknown) return false;
    // A guide may pass through positions with no mate; they are skipped and do not fail the whole
    // pass.
    if (proved.status != SolveStatus::Mate) continue;
    // The length itself is dropped: the gain is what the search leaves in the table.
    if (Shorten(line[k], proved.length, before).status == SolveStatus::Unknown) return false;
  }
  return true;
}

// Expects a mate of the given length to be known already. From 7 it asks for 5; if that finds a
// mate in 3 it asks for 1, and a NoMate there makes 3 exact. The loop ends below 2, so no budget
// is negative.
MateSearch TsumeSolver::Shorten(const rules::ShogiPosition& position, int length, const History& history) {
  MateSearch best{SolveStatus::Mate, length};
  while (best.length >= 2) {
    const MateSearch shorter = Prove(position, best.length - 2, history);
    if (shorter.status == SolveStatus::NoMate) break;
    // The length returned with Unknown is still a proved upper bound.
    if (shorter.status == SolveStatus::Unknown) return {SolveStatus::Unknown, best.length};
    best.length = shorter.length;
  }
  return best;
}

std::vector<rules::ShogiMove> TsumeSolver::PrincipalLine(const rules::ShogiPosition& position, int length,
                                                         const History& history) {
  // Line takes the history by mutable reference, so it works on a copy.
  History path = history;
  std::vector<rules::ShogiMove> line;
  int leftOver = 0;
  // On failure, moves already gathered in line are discarded, so a caller never gets a partial
  // line.
  if (!impl_->search.Line(Search::Root(position, length), length, path, line, leftOver)) return {};
  return line;
}

void TsumeSolver::Restart() { impl_->search.Restart(); }
bool TsumeSolver::Stopped() const { return impl_->search.stopped; }
bool TsumeSolver::TableAllocated() const { return impl_->search.table.Allocated(); }
std::uint64_t TsumeSolver::Nodes() const { return impl_->search.nodes; }
double TsumeSolver::Seconds() const { return impl_->search.Elapsed(); }
double TsumeSolver::TableUse() const { return impl_->search.table.Use(); }

}  // namespace yaxo::solver
