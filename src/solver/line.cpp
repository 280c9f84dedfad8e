// The principal line of a proved mate, chosen move by move with searches of a
// bounded length: the attacker's first move that mates within the plies
// left, the defender's reply that holds out longest (a move before a drop),
// and near the end the line that leaves the attacker's hand empty (駒余り).
#include <algorithm>
#include <memory>
#include <vector>

#include "solver/search.h"

namespace yaxo::solver {
namespace {

using rules::ShogiMove;

int AttackerHandCount(const rules::ShogiPosition& p) {
  int n = 0;
  for (int t = 1; t < rules::HandTypes; ++t) n += p.hand[rules::Sente][t];
  return n;
}

// Lines this near the end are compared for the pieces they leave over.
constexpr int TieDepth = 4;
constexpr int MaxCompared = 4;  // lines compared at one position

struct Candidate {
  Node node;
  ShogiMove move;
  int length;
  bool drop;
  bool free;
};

}  // namespace

bool Search::Line(const Node& n, int length, History& history, std::vector<ShogiMove>& out, int& leftOver) {
  const bool attacker = n.position.toMove == rules::Sente;
  auto frame = std::make_unique<Frame>();  // not the search's frames: the searches below reuse those
  Frame& f = *frame;
  Node at = n;
  at.budget = length;
  Children(at, f);
  if (!attacker && (f.moves.count == 0 || length <= 0)) {
    // Mate, or only futile drops are left.
    leftOver = AttackerHandCount(n.position);
    return true;
  }
  std::vector<Candidate> candidates;
  history.push_back(n.position);
  // A move the table has proved within the plies left comes first: the
  // searches that found the length have most often proved it already. A
  // counted capture of a dropped piece comes before its free one: the drop
  // then stays in the line as a move that counts.
  if (attacker)
    std::stable_sort(f.children.begin(), f.children.end(), [&](const Child& a, const Child& b) {
      const auto rank = [&](const Child& c) {
        const Value v = table.Lookup(c.Key(), c.hands, c.budget);
        return (v.found && v.pn == 0 ? 0 : 2) + (c.free ? 1 : 0);
      };
      return rank(a) < rank(b);
    });
  for (const Child& c : f.children) {
    Node next = Make(at, c);
    if (attacker) {
      // Any mate within the plies left is as short as the shortest.
      const MateSearch r = Prove(next, history);
      if (r.status == SolveStatus::Unknown) break;
      if (r.status != SolveStatus::Mate) continue;
      candidates.push_back({next, c.move, r.length, false, c.free});
      if (length > TieDepth) break;
    } else {
      // The longest replies are those not mated two plies sooner.
      next.budget = c.budget - 2;
      const MateSearch sooner = Prove(next, history);
      if (sooner.status == SolveStatus::Unknown) break;
      if (sooner.status == SolveStatus::Mate) continue;
      next.budget = c.budget;
      const bool drop = c.move.from == 0;
      // A drop lasts as long counted (its capture counts too) or only for free (a futile one).
      bool free = false;
      if (drop && next.bonusTo != 0) {
        Node counted = next;
        counted.bonusTo = 0;
        const MateSearch r = Prove(counted, history);
        if (r.status == SolveStatus::Unknown) break;
        free = r.status != SolveStatus::Mate;
      }
      candidates.push_back({next, c.move, c.budget, drop, free});
      if (!drop && length > TieDepth) break;
    }
  }
  if (stopped || candidates.empty()) {
    history.pop_back();
    return false;
  }
  // A reply that is not a drop first, then a drop that counts; a futile
  // drop only when nothing else lasts as long, its pair of moves then
  // standing in the line without counting.
  const auto kind = [](const Candidate& c) { return c.drop ? (c.free ? 2 : 1) : 0; };
  int first = 2;
  for (const Candidate& c : candidates) first = std::min(first, kind(c));
  std::vector<ShogiMove> best;
  int bestLeft = -1;
  int compared = 0;
  for (const Candidate& c : candidates) {
    if (kind(c) != first) continue;
    std::vector<ShogiMove> line{c.move};
    int left = 0;
    if (!Line(c.node, c.length, history, line, left)) {
      if (stopped) break;
      continue;  // the search of this one fell short; another candidate serves
    }
    if (bestLeft < 0 || (bestLeft > 0 && left == 0)) {
      best = std::move(line);
      bestLeft = left;
    }
    if (bestLeft == 0 || length > TieDepth || ++compared == MaxCompared) break;
  }
  history.pop_back();
  if (bestLeft < 0) return false;
  out.insert(out.end(), best.begin(), best.end());
  leftOver = bestLeft;
  return true;
}

std::vector<Node> Search::ProvedLine(const Node& root) {
  std::vector<Node> line{root};
  Frame f;
  for (;;) {
    const Node& n = line.back();
    const bool attacker = n.position.toMove == rules::Sente;
    Children(n, f);
    const Child* pick = nullptr;
    int pickLength = 0;
    for (const Child& c : f.children) {
      Value v = table.Lookup(c.Key(), c.hands, c.budget);
      // A drop settled by its capture's proof has no entry of its own.
      if (!attacker && c.move.from == 0 && !(v.found && v.pn == 0)) v = TakenForFree(n, c);
      if (!v.found || v.pn != 0) {
        if (!attacker) return line;  // a reply the table has lost: the line ends here
        continue;
      }
      // Of equally long replies, one that is not a drop: a drop may be futile.
      const bool better = pick == nullptr || (attacker ? v.length < pickLength
                                                       : v.length > pickLength ||
                                                             (v.length == pickLength && pick->move.from == 0));
      if (better) {
        pick = &c;
        pickLength = v.length;
      }
    }
    if (pick == nullptr || line.size() > static_cast<std::size_t>(TsumeSolver::Unbounded)) return line;
    line.push_back(Make(n, *pick));
  }
}

}  // namespace yaxo::solver
