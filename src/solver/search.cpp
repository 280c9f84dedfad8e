#include "solver/search.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace yaxo::solver {
namespace {

using rules::Gote;
using rules::MoveList;
using rules::Sente;
using rules::ShogiMove;
using rules::ShogiPosition;

int ChildBudget(int budget, int plies) {
  return budget >= TsumeSolver::Unbounded ? TsumeSolver::Unbounded : budget - plies;
}

// The checker of a drop interposition: the first piece beyond the drop, seen from the king.
int CheckerBeyond(const ShogiPosition& p, int king, int to) {
  const int df = rules::FileOf(to) - rules::FileOf(king), dr = rules::RankOf(to) - rules::RankOf(king);
  const int step = (dr > 0 ? 10 : dr < 0 ? -10 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
  int s = to + step;
  while (p.cell[s] == rules::Empty) s += step;
  return s;
}

// Whether the defender, in check, could answer with a drop if it held the
// piece: one checker, sliding from afar.
bool CheckCanBeInterposed(const ShogiPosition& p) {
  const int king = p.kingCell[Gote];
  int checkers = 0;
  bool far = false;
  for (const int step : {-10, +10, -1, +1, -11, +11, -9, +9}) {
    int s = king + step;
    while (p.cell[s] == rules::Empty) s += step;
    const PieceCode c = p.cell[s];
    if (c == rules::Wall || rules::SideOf(c) != Sente || !rules::Reaches(p, s, king)) continue;
    ++checkers;
    far = far || s != king + step;
  }
  for (const int below : {+19, +21})
    if (p.cell[king + below] == Knight) ++checkers;  // an attacker's knight jumps towards rank 1
  return checkers == 1 && far;
}

// Whether the defender can take back the piece that made this capture.
bool Retaken(const ShogiPosition& p, const ShogiMove& capture) {
  ShogiPosition after = p;
  rules::MakeMove(after, capture);
  if (!rules::IsAttacked(after, capture.to, Gote)) return false;
  MoveList replies;
  rules::GenerateEvasions(after, replies);
  return std::any_of(replies.begin(), replies.end(), [&](const ShogiMove& m) { return m.to == capture.to; });
}

// A node's proof or disproof pieces from a child's: the child's, with what
// the move took from the mover's hand put back and what it gained taken out.
Hands HandsBefore(const ShogiPosition& p, const Child& c, const Hands& child) {
  Hands h = child;
  std::uint32_t& mover = p.toMove == Sente ? h.attacker : h.defender;
  if (c.move.from == 0) {
    mover = WithPiece(mover, c.move.piece & TypeMask);
  } else if (p.cell[c.move.to] != rules::Empty && !c.free) {
    mover = WithoutPiece(mover, p.cell[c.move.to] & TypeMask);
  }
  return h;
}

// A refutation that no piece in hand changes, such as one for want of plies: it holds for any hands.
constexpr Hands AnyRefutationHands{FullHand(), 0};

}  // namespace

Search::Search(const SolverLimits& l) : limits(l), table(l.tableBytes), stopped(!table.Allocated()) {}

void Search::Restart() {
  nodes = 0;
  stopped = !table.Allocated();
  start_ = lastProgress_ = Clock::now();
}

// The node limit is exact; the clock is read every 1024 nodes.
void Search::Tick() {
  ++nodes;
  if (limits.maxNodes != 0 && nodes >= limits.maxNodes) stopped = true;
  if ((nodes & 1023) != 0) return;
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  if (limits.maxSeconds > 0 && seconds >= limits.maxSeconds) stopped = true;
  if (progress && now - lastProgress_ >= std::chrono::seconds(1)) {
    lastProgress_ = now;
    progress({nodes, seconds, table.Use()});
  }
}

void Search::PushPath(std::uint64_t board, const Hands& hands) {
  path_.emplace_back(board, hands);
  pathKeys_.push_back(pathKey_);
  pathKey_ = MixKey(pathKey_ ^ board ^ (static_cast<std::uint64_t>(hands.attacker) << 32 | hands.defender)) | 1;
  // never 0, which names no path
  ++seen_[board & 4095];
}

void Search::PopPath() {
  --seen_[path_.back().first & 4095];
  path_.pop_back();
  pathKey_ = pathKeys_.back();
  pathKeys_.pop_back();
}

bool Search::OnPath(std::uint64_t board, const Hands& hands) const {
  if (seen_[board & 4095] == 0) return false;
  for (const auto& [b, h] : path_)
    if (b == board && h == hands) return true;
  return false;
}

Frame& Search::FrameAt(std::size_t ply) {
  while (frames_.size() <= ply) frames_.push_back(std::make_unique<Frame>());
  return *frames_[ply];
}

Node Search::Make(const Node& n, const Child& c) {
  Node next;
  next.position = n.position;
  rules::MakeMove(next.position, c.move);
  if (c.free) --next.position.hand[Sente][n.position.cell[c.move.to] & TypeMask];
  next.board = c.board;
  next.hands = c.hands;
  next.budget = c.budget;
  next.bonusTo = c.bonusTo;
  next.bonusFrom = c.bonusFrom;
  return next;
}

Node Search::Root(const ShogiPosition& p, int budget) {
  Node n;
  n.position = p;
  n.board = BoardKey(p);
  n.hands = HandsOf(p);
  n.budget = std::min(budget, static_cast<int>(TsumeSolver::Unbounded));
  return n;
}

void Search::Children(const Node& n, Frame& f) {
  const bool attacker = n.position.toMove == Sente;
  f.children.clear();
  if (attacker) {
    rules::GenerateChecks(n.position, f.moves);
  } else {
    rules::GenerateEvasions(n.position, f.moves);
  }
  const int king = n.position.kingCell[Gote];
  for (const ShogiMove& m : f.moves) {
    Child c{};
    c.move = m;
    c.board = ChildBoard(n.position, n.board, m);
    c.hands = n.hands;
    c.plies = 1;
    std::uint32_t& mine = attacker ? c.hands.attacker : c.hands.defender;
    if (m.from == 0) {
      mine -= HandPiece(m.piece & TypeMask);
    } else if (n.position.cell[m.to] != rules::Empty) {
      mine += HandPiece(n.position.cell[m.to] & TypeMask);
    }
    if (!attacker && m.from == 0) {
      // The mark of a possibly free capture, where the length counts; a
      // search for a mate at all shares its table entries with the same
      // position reached otherwise.
      c.bonusFrom = static_cast<std::uint8_t>(CheckerBeyond(n.position, king, m.to));
      if (n.budget < TsumeSolver::Unbounded) c.bonusTo = m.to;
    }
    // Only a search for the length gives the capture for free: whether a mate
    // exists at all, the capture that keeps the piece answers as well.
    // And only when no defending piece can take the checker back on the
    // square: a drop that wins the checker is a real defence, however it ends.
    const bool takesTheDrop = attacker && n.bonusTo != 0 && m.from == n.bonusFrom && m.to == n.bonusTo &&
                              n.budget < TsumeSolver::Unbounded && !Retaken(n.position, m);
    // Counted moves need a ply of the budget; the free capture needs none.
    // The free capture first: of equals it is the one searched, and its
    // proof settles drops of other pieces on the square (see TakenForFree).
    if (takesTheDrop) {
      Child taken = c;
      taken.free = true;
      taken.plies = -1;
      taken.hands = n.hands;
      taken.budget = ChildBudget(n.budget, -1);
      f.children.push_back(taken);
    }
    if (!attacker || n.budget >= 1) {
      c.budget = ChildBudget(n.budget, 1);
      f.children.push_back(c);
    }
  }
  // The defender's drops on a square from the pawn up: a futile drop's
  // proof is found with the least piece and then serves the others.
  if (!attacker)
    std::stable_sort(f.children.begin(), f.children.end(), [](const Child& a, const Child& b) {
      if (a.move.from != 0 || b.move.from != 0) return a.move.from != 0 && b.move.from == 0;
      return a.move.to != b.move.to ? a.move.to < b.move.to : (a.move.piece & TypeMask) < (b.move.piece & TypeMask);
    });
}

// The children of n with their starting values; false when n is settled
// without them (no move, or no budget left), its value stored.
bool Search::Expand(const Node& n, Frame& f) {
  const bool attacker = n.position.toMove == Sente;
  if (attacker && n.budget < 1 && n.bonusTo == 0) return Settle(n, Infinity, 0, 0, AnyRefutationHands);
  Children(n, f);
  // The children's entries are looked up next, each most often a miss in
  // memory: asked for together, they arrive together.
  for (const Child& c : f.children) table.Prefetch(c.Key());
  if (attacker && f.children.empty()) {
    // More of what it holds gives the attacker no new check; a piece of another type might.
    const Hands refuted{n.budget >= 1 ? HeldTypes(n.hands.attacker) : FullHand(), 0};
    return Settle(n, Infinity, 0, 0, refuted);
  }
  if (!attacker) {
    if (f.moves.count == 0) {
      const Hands proved{0, CheckCanBeInterposed(n.position) ? HeldTypes(n.hands.defender) : FullHand()};
      return Settle(n, 0, Infinity, 0, proved);
    }
    // With no ply left after its reply, the defender escapes by any move but a drop that may be futile.
    if (n.budget < 2)
      for (const ShogiMove& m : f.moves)
        if (m.from != 0) return Settle(n, Infinity, 0, 0, AnyRefutationHands);
  }
  bool anyDrop = false;
  for (Child& c : f.children) {
    if (OnPath(c.board, c.hands)) {
      c.start = {Infinity, 0, 0, true, true, c.hands};  // a refutation of this path alone: never looked up
    } else if (attacker) {
      c.start = StartOfDefence(n, c);
    } else if (c.move.from == 0) {
      c.start = TakenForFree(n, c);
      // The drops are searched one at a time: a proof of the first one most
      // often settles the others on its square (see TakenForFree), and a
      // drop that refutes is found as soon.
      c.waiting = anyDrop;
      anyDrop = true;
    }
  }
  return true;
}

// Lets the next drop into the search once every drop before it is proved.
void Search::WakeDrops(const Node& n, Frame& f) {
  for (Child& c : f.children) {
    if (c.move.from != 0) continue;
    if (!c.waiting) {
      if (ChildValue(c).pn != 0) return;
      continue;
    }
    const Value v = TakenForFree(n, c);
    if (v.found) c.start = v;
    c.waiting = false;
    if (!v.found) return;
  }
}

// A drop of the defender's whose capture by the checker leads to a position
// the table has proved: a drop of another piece on the same square most
// often ends so, and is settled by one look instead of a search (a proof
// that needs none of the piece taken, or a free capture's proof that stands
// against the defender holding the other piece, serves both). The free
// capture in a search for the length; the capture that keeps the piece in
// one for a mate at all.
Value Search::TakenForFree(const Node& n, const Child& c) const {
  const Keys& k = ZobristKeys();
  const PieceCode checker = n.position.cell[c.bonusFrom];
  const int to = c.move.to;
  const std::uint64_t base = c.board ^ k.gote ^ k.cell[c.bonusFrom][checker & 63] ^ k.cell[to][c.move.piece & 63];
  const bool free = c.budget < TsumeSolver::Unbounded;
  const int budget = ChildBudget(c.budget, free ? -1 : 1);
  const Hands hands = free ? c.hands : Hands{WithPiece(c.hands.attacker, c.move.piece & TypeMask), c.hands.defender};
  const bool zone = rules::RankOf(to) <= 3 || rules::RankOf(c.bonusFrom) <= 3;
  const bool mustPromote = (checker & (TypeMask | PromotedBit)) == Lance && rules::RankOf(to) == 1;
  for (const bool promote : {false, true}) {
    if (promote ? !(zone && rules::CanPromoteKind(checker)) : mustPromote) continue;
    const PieceCode after = promote ? static_cast<PieceCode>(checker | PromotedBit) : checker;
    const Value v = table.Lookup(base ^ k.cell[to][after & 63], hands, budget);
    if (!v.found || v.pn != 0) continue;
    Hands before = v.hands;
    if (!free) before.attacker = WithoutPiece(before.attacker, c.move.piece & TypeMask);
    return {0, Infinity, v.length + (free ? -1 : 1), true, false, before};
  }
  return {};
}

// A defender's position after a check: mate when it has no reply, escaped
// when it has a reply that no budget is left to answer; a guess of the work
// by its number of replies otherwise.
Value Search::StartOfDefence(const Node& n, const Child& c) {
  Node next = Make(n, c);
  if (c.budget < 2) {
    // With no ply left to answer a reply, any move but a drop escapes: most
    // checks are settled so, with neither the table nor the whole list of
    // replies, which cost more than the test.
    ShogiPosition bare = next.position;
    std::fill(std::begin(bare.hand[Gote]), std::end(bare.hand[Gote]), std::uint8_t{0});
    if (rules::HasLegalMove(bare)) return {Infinity, 0, 0, true, false, AnyRefutationHands};
  }
  const Value known = table.Lookup(c.Key(), c.hands, c.budget, pathKey_);
  if (known.found) return known;
  MoveList replies;
  rules::GenerateEvasions(next.position, replies);
  if (replies.count == 0) {
    const Hands proved{0, CheckCanBeInterposed(next.position) ? HeldTypes(c.hands.defender) : FullHand()};
    table.Store(c.Key(), c.hands, c.budget, 0, Infinity, 0, 1, false, &proved);
    return {0, Infinity, 0, true, false, proved};
  }
  // Drops on the line are many and mostly futile: together they count as one reply.
  std::uint32_t count = 0;
  bool drop = false;
  for (const ShogiMove& m : replies) {
    if (m.from == 0) {
      drop = true;
    } else {
      ++count;
    }
  }
  return {count + (drop ? 1u : 0u), 1, 0, false, false, c.hands};
}

bool Search::Settle(const Node& n, std::uint32_t pn, std::uint32_t dn, int length, const Hands& settled) {
  table.Store(n.Key(), n.hands, n.budget, pn, dn, length, 1, false, &settled);
  return false;
}

Value Search::ChildValue(const Child& c) const {
  if (c.start.found && ((c.start.pn == Infinity && c.start.dn == 0) || c.start.pn == 0)) return c.start;
  const Value v = table.Lookup(c.Key(), c.hands, c.budget, pathKey_);
  return v.found ? v : c.start;
}

// Nagai's df-pn, with the 1+ε trick (Pawlewicz and Lew) widening a child's
// threshold beyond the second-best sibling so that fewer re-entries happen,
// and weak proof numbers (Ueda et al.): a node's sum over its children is
// their largest number and one for each other open child, since the
// children of a tsume share most of their subtrees and a plain sum counts
// them again and again.
// Returns n's value as it left it, which the caller keeps: a small table
// may already have replaced the entry.
Value Search::Mid(const Node& n, std::uint32_t thpn, std::uint32_t thdn, std::size_t ply) {
  Tick();
  Frame& f = FrameAt(ply);
  const bool attacker = n.position.toMove == Sente;
  if (!Expand(n, f)) return table.Lookup(n.Key(), n.hands, n.budget, pathKey_);
  const std::uint64_t before = nodes;
  PushPath(n.board, n.hands);
  std::uint32_t pn = 0, dn = 0;
  int length = 0;
  // Whether a refutation rests on a repetition: for the attacker when any
  // refuted check does, for the defender when every refuting reply does.
  bool repeated = false, cleanRefutation = false;
  for (;;) {
    std::size_t best = 0;
    std::uint32_t bestMin = Infinity + 1, second = Infinity;
    // The other number of the open children: the largest, and how many
    // there are. The defender's drops count as one: they are alike, and
    // mostly futile.
    std::uint32_t largest = 0, open = 0;
    bool openDrop = false;
    int proofLength = attacker ? 0x7FFF : 0;
    bool anyProof = false;
    repeated = false;
    cleanRefutation = false;
    if (!attacker) WakeDrops(n, f);
    bool waiting = false;
    for (std::size_t i = 0; i < f.children.size(); ++i) {
      const Child& c = f.children[i];
      if (c.waiting) {
        waiting = true;
        continue;
      }
      const Value v = ChildValue(c);
      // The attacker picks the child nearest to a proof, the defender the one nearest to a refutation.
      const std::uint32_t mine = attacker ? v.pn : v.dn;
      const std::uint32_t other = attacker ? v.dn : v.pn;
      if (attacker && v.pn == 0) {
        anyProof = true;
        proofLength = std::min(proofLength, v.length + c.plies);
      }
      if (!attacker && v.pn == 0) proofLength = std::max(proofLength, v.length + 1);
      if (v.dn == 0) {
        if (v.repetition) {
          repeated = true;
        } else {
          cleanRefutation = true;
        }
      }
      if (other != 0) {
        largest = std::max(largest, other);
        if (!attacker && c.move.from == 0) {
          openDrop = true;
        } else {
          ++open;
        }
      }
      if (mine < bestMin) {
        second = bestMin;
        bestMin = mine;
        best = i;
      } else if (mine < second) {
        second = mine;
      }
    }
    if (openDrop) ++open;
    const std::uint32_t sum = largest == 0 ? 0 : std::min<std::uint32_t>(Infinity - 1, largest + (open - 1));
    if (attacker) {
      pn = bestMin;
      dn = pn == 0 ? Infinity : sum;
      length = anyProof ? proofLength : 0;
    } else {
      dn = bestMin;
      pn = dn == 0 ? Infinity : sum;
      length = pn == 0 ? proofLength : 0;
    }
    // Drops still kept back are not proved yet: the next one comes in.
    if (waiting && pn == 0) continue;
    if (pn == 0 || dn == 0 || pn >= thpn || dn >= thdn || stopped) break;
    const std::uint32_t widened = second >= Infinity ? Infinity : std::max(second + 1, second + second / 4);
    const std::uint32_t sumThreshold = attacker ? thdn : thpn;
    // The child's other number may grow until the node's sum reaches its threshold.
    const std::uint32_t childOther = sumThreshold >= Infinity ? Infinity : sumThreshold - (open - 1);
    const std::uint32_t childMine = std::min(attacker ? thpn : thdn, widened);
    const Node next = Make(n, f.children[best]);
    const Value reached =
        attacker ? Mid(next, childMine, childOther, ply + 1) : Mid(next, childOther, childMine, ply + 1);
    if (reached.found) f.children[best].start = reached;
  }
  PopPath();
  const std::uint64_t spent = nodes - before + 1;
  const bool onRepetition = dn == 0 && (attacker ? repeated : !cleanRefutation);
  Hands settled = n.hands;
  if ((pn == 0 || dn == 0) && !onRepetition) {
    // The proof or disproof pieces: of the child that settles an OR choice,
    // or what all children together need.
    const bool proved = pn == 0;
    const bool any = attacker == proved;  // one child settles the node
    bool first = true;
    for (const Child& c : f.children) {
      const Value v = ChildValue(c);
      if (any) {
        if ((proved ? v.pn : v.dn) != 0 || v.repetition) continue;
        if (proved && v.length + c.plies != length) continue;
        settled = HandsBefore(n.position, c, v.hands);
        break;
      }
      const Hands h = HandsBefore(n.position, c, v.hands);
      if (first) {
        settled = h;
        first = false;
      } else if (proved) {
        settled = {MostOf(settled.attacker, h.attacker), LeastOf(settled.defender, h.defender)};
      } else {
        settled = {LeastOf(settled.attacker, h.attacker), MostOf(settled.defender, h.defender)};
      }
    }
    if (!any && proved && CheckCanBeInterposed(n.position))
      settled.defender = LeastOf(settled.defender, HeldTypes(n.hands.defender));
    if (!any && !proved && n.budget >= 1) settled.attacker = LeastOf(settled.attacker, HeldTypes(n.hands.attacker));
  }
  table.Store(n.Key(), n.hands, n.budget, pn, dn, length,
              static_cast<std::uint32_t>(std::min<std::uint64_t>(spent, 0xFFFFFFFFu)), onRepetition, &settled,
              pathKey_);
  return {pn, dn, length, true, onRepetition, settled};
}

void Search::SetHistory(const History& history) {
  while (!path_.empty()) PopPath();
  for (const ShogiPosition& p : history) PushPath(BoardKey(p), HandsOf(p));
}

MateSearch Search::Run(const Node& root) {
  if (stopped) return {};
  for (;;) {
    const Value v = table.Lookup(root.Key(), root.hands, root.budget, pathKey_);
    if (v.found && v.pn == 0) return {SolveStatus::Mate, v.length};
    if (v.found && v.dn == 0) return {SolveStatus::NoMate, 0};
    if (stopped) return {};
    // The root's repetitions are of the real history: its refutation holds whatever it rests on.
    const Value reached = Mid(root, Infinity, Infinity, 0);
    if (reached.found && reached.pn == 0) return {SolveStatus::Mate, reached.length};
    if (reached.found && reached.dn == 0 && !stopped) return {SolveStatus::NoMate, 0};
  }
}

MateSearch Search::Prove(const Node& n, const History& history) {
  SetHistory(history);
  const MateSearch r = Run(n);
  SetHistory({});
  return r;
}

}  // namespace yaxo::solver
