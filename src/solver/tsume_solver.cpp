#include "solver/tsume_solver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

namespace yaxo::solver {
namespace {

using rules::CellCount;
using rules::Gote;
using rules::MoveList;
using rules::Sente;
using rules::ShogiMove;
using rules::ShogiPosition;

using Clock = std::chrono::steady_clock;

// Proof and disproof numbers saturate here; Infinity itself is a proof or a refutation.
constexpr std::uint32_t Infinity = 0x3FFFFFFF;

std::uint32_t Sum(std::uint32_t a, std::uint32_t b) { return a + b >= Infinity ? Infinity - 1 : a + b; }

// Zobrist keys of the board and the side to move; the hands are kept apart
// in the table so that one hand can dominate another.
struct Keys {
  std::uint64_t cell[CellCount][64];
  std::uint64_t gote;
  std::uint64_t bonus[CellCount];
};

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

const Keys& ZobristKeys() {
  static const Keys keys = [] {
    Keys k{};
    std::uint64_t state = 0x79617830;  // fixed: the same table on every run
    for (auto& row : k.cell)
      for (std::uint64_t& v : row) v = SplitMix(state);
    k.gote = SplitMix(state);
    for (std::uint64_t& v : k.bonus) v = SplitMix(state);
    return k;
  }();
  return keys;
}

std::uint64_t BoardKey(const ShogiPosition& p) {
  const Keys& k = ZobristKeys();
  std::uint64_t key = p.toMove == Gote ? k.gote : 0;
  for (int c = rules::CellOf(1, 1); c <= rules::CellOf(9, 9); ++c)
    if (p.cell[c] != rules::Empty && p.cell[c] != rules::Wall) key ^= k.cell[c][p.cell[c] & 63];
  return key;
}

// A hand packed into one word: pawns in 5 bits, lance to gold in 3, bishop and rook in 2.
constexpr int HandShift[rules::HandTypes] = {0, 0, 5, 8, 11, 14, 17, 19};
constexpr std::uint32_t HandMask[rules::HandTypes] = {0, 31u << 0, 7u << 5, 7u << 8, 7u << 11, 7u << 14,
                                                      3u << 17, 3u << 19};

std::uint32_t PackHand(const std::uint8_t* hand) {
  std::uint32_t packed = 0;
  for (int t = 1; t < rules::HandTypes; ++t) packed |= static_cast<std::uint32_t>(hand[t]) << HandShift[t];
  return packed;
}

// Whether hand a holds at least as many of every type as hand b.
bool AtLeast(std::uint32_t a, std::uint32_t b) {
  for (int t = 1; t < rules::HandTypes; ++t)
    if ((a & HandMask[t]) < (b & HandMask[t])) return false;
  return true;
}

struct Hands {
  std::uint32_t attacker = 0;
  std::uint32_t defender = 0;
  friend bool operator==(const Hands&, const Hands&) = default;
};

Hands HandsOf(const ShogiPosition& p) { return {PackHand(p.hand[Sente]), PackHand(p.hand[Gote])}; }

// One slot of the table. pn == 0: proved, the mate taking `length` plies;
// dn == 0: refuted within `budget` plies; otherwise pn and dn of a search
// within `budget`. Both 0: empty.
struct Entry {
  std::uint64_t key;
  Hands hands;
  std::uint32_t pn;
  std::uint32_t dn;
  std::uint32_t work;  // nodes spent on it: the cheapest entry is replaced first; RepetitionBit aside
  std::int16_t budget;
  std::int16_t length;
};
constexpr int ClusterSize = 4;
// In Entry::work: a refutation that rests on a repetition. It holds only for
// the path it was found on, so a lookup does not take it; it is kept so that
// it replaces the entry of the search that found it.
constexpr std::uint32_t RepetitionBit = 0x80000000u;

struct Value {
  std::uint32_t pn = 1;
  std::uint32_t dn = 1;
  int length = 0;
  bool found = false;
  bool repetition = false;  // a refutation that rests on a repetition of the path it was found on
};

class Table {
 public:
  // calloc, not a vector: the pages of a large table are zero until used and
  // are not all touched here, and a size beyond the memory fails without an
  // exception. A table that cannot be had is one cluster, and Allocated() says so.
  explicit Table(std::size_t bytes) {
    std::size_t clusters = 1;
    while (clusters * 2 * ClusterSize * sizeof(Entry) <= bytes) clusters *= 2;
    entries_.reset(static_cast<Entry*>(std::calloc(clusters * ClusterSize, sizeof(Entry))));
    allocated_ = entries_ != nullptr;
    if (!allocated_) {
      clusters = 1;
      entries_.reset(static_cast<Entry*>(std::calloc(ClusterSize, sizeof(Entry))));
    }
    size_ = entries_ != nullptr ? clusters * ClusterSize : 0;
    mask_ = clusters - 1;
  }

  bool Allocated() const { return allocated_; }

  Value Lookup(std::uint64_t key, const Hands& hands, int budget) const {
    const Entry* cluster = Cluster(key);
    Value v;
    for (int i = 0; i < ClusterSize; ++i) {
      const Entry& e = cluster[i];
      if (e.key != key || (e.pn == 0 && e.dn == 0)) continue;
      if (e.pn == 0) {
        // More in the attacker's hand, less in the defender's: the same mate still works.
        if (e.length <= budget && AtLeast(hands.attacker, e.hands.attacker) &&
            AtLeast(e.hands.defender, hands.defender) && (!v.found || v.pn != 0 || e.length < v.length)) {
          v = {0, Infinity, e.length, true};
        }
      } else if (e.dn == 0) {
        if ((e.work & RepetitionBit) == 0 && e.budget >= budget && AtLeast(e.hands.attacker, hands.attacker) &&
            AtLeast(hands.defender, e.hands.defender) && !(v.found && v.pn == 0)) {
          v = {Infinity, 0, 0, true};
        }
      } else if (!v.found && e.hands == hands && e.budget == budget) {
        v = {e.pn, e.dn, 0, true};
      }
    }
    return v;
  }

  void Store(std::uint64_t key, const Hands& hands, int budget, std::uint32_t pn, std::uint32_t dn, int length,
             std::uint32_t work, bool repetition = false) {
    work = std::min(work, RepetitionBit - 1) | (repetition ? RepetitionBit : 0);
    Entry* cluster = Cluster(key);
    Entry* slot = nullptr;
    for (int i = 0; i < ClusterSize && slot == nullptr; ++i) {
      Entry& e = cluster[i];
      if (e.key != key || e.hands != hands || (e.pn == 0 && e.dn == 0)) continue;
      // A search result replaces the one for its budget; a proof or refutation replaces any unsettled one.
      const bool settled = e.pn == 0 || e.dn == 0;
      const bool repeated = e.dn == 0 && (e.work & RepetitionBit) != 0;
      if ((!settled && (e.budget == budget || pn == 0 || (dn == 0 && !repetition))) ||
          (!settled && dn == 0 && e.budget == budget) || (e.pn == 0 && pn == 0 && length <= e.length) ||
          (repeated && dn == 0 && e.budget == budget) ||
          (e.dn == 0 && dn == 0 && !repetition && budget >= e.budget))
        slot = &e;
    }
    if (slot == nullptr) {
      slot = cluster;
      for (int i = 0; i < ClusterSize; ++i) {
        Entry& e = cluster[i];
        if (e.pn == 0 && e.dn == 0) {
          slot = &e;
          ++used_;
          break;
        }
        if ((e.work & ~RepetitionBit) < (slot->work & ~RepetitionBit)) slot = &e;
      }
    }
    *slot = {key, hands, pn, dn, work, static_cast<std::int16_t>(budget), static_cast<std::int16_t>(length)};
  }

  double Use() const { return size_ == 0 ? 1.0 : static_cast<double>(used_) / static_cast<double>(size_); }

 private:
  Entry* Cluster(std::uint64_t key) { return &entries_[(key & mask_) * ClusterSize]; }
  const Entry* Cluster(std::uint64_t key) const { return &entries_[(key & mask_) * ClusterSize]; }

  struct Free {
    void operator()(Entry* entries) const { std::free(entries); }
  };
  std::unique_ptr<Entry[], Free> entries_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  bool allocated_ = false;
  std::size_t used_ = 0;
};

// A position in the search. After a drop on the line of a long-range check
// the checker's capture of the dropped piece is free (無駄合): bonusTo is the
// drop's square, bonusFrom the checker's, both 0 otherwise.
struct Node {
  ShogiPosition position;
  std::uint64_t board = 0;  // BoardKey
  Hands hands;
  int budget = 0;
  std::uint8_t bonusTo = 0;
  std::uint8_t bonusFrom = 0;
  std::uint64_t Key() const { return bonusTo == 0 ? board : board ^ ZobristKeys().bonus[bonusTo]; }
};

int ChildBudget(int budget, int plies) {
  return budget >= TsumeSolver::Unbounded ? TsumeSolver::Unbounded : budget - plies;
}

struct Child {
  ShogiMove move;
  std::uint64_t board;
  Hands hands;
  int budget;
  int plies;  // what the move adds to the length: 1, or -1 for a free capture
  std::uint8_t bonusTo, bonusFrom;
  Value start;  // its value when the table has none
};

struct Frame {
  MoveList moves;
  std::vector<Child> children;
};

std::uint64_t ChildBoard(const ShogiPosition& p, std::uint64_t board, const ShogiMove& m) {
  const Keys& k = ZobristKeys();
  board ^= k.gote;
  if (m.from == 0) return board ^ k.cell[m.to][m.piece & 63];
  board ^= k.cell[m.from][m.piece & 63] ^ k.cell[m.to][rules::PieceAfter(m) & 63];
  if (p.cell[m.to] != rules::Empty) board ^= k.cell[m.to][p.cell[m.to] & 63];
  return board;
}

// The checker of a drop interposition: the first piece beyond the drop, seen from the king.
int CheckerBeyond(const ShogiPosition& p, int king, int to) {
  const int df = rules::FileOf(to) - rules::FileOf(king), dr = rules::RankOf(to) - rules::RankOf(king);
  const int step = (dr > 0 ? 10 : dr < 0 ? -10 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
  int s = to + step;
  while (p.cell[s] == rules::Empty) s += step;
  return s;
}

int AttackerHandCount(const ShogiPosition& p) {
  int n = 0;
  for (int t = 1; t < rules::HandTypes; ++t) n += p.hand[Sente][t];
  return n;
}

}  // namespace

struct TsumeSolver::Impl {
  // Without its table the solver searches nothing: it has stopped from the start.
  explicit Impl(const SolverLimits& l) : limits(l), table(l.tableBytes), stopped(!table.Allocated()) {}

  SolverLimits limits;
  Table table;
  std::function<void(const SolveProgress&)> progress;
  std::uint64_t nodes = 0;
  bool stopped = false;
  Clock::time_point start = Clock::now();
  Clock::time_point lastProgress = start;
  std::vector<std::unique_ptr<Frame>> frames;
  // The positions on the path, for the repetition rule; `seen` filters them cheaply.
  std::vector<std::pair<std::uint64_t, Hands>> path;
  std::uint16_t seen[4096] = {};

  double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

  // The node limit is exact; the clock is read every 1024 nodes.
  void Tick() {
    ++nodes;
    if (limits.maxNodes != 0 && nodes >= limits.maxNodes) stopped = true;
    if ((nodes & 1023) != 0) return;
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - start).count();
    if (limits.maxSeconds > 0 && seconds >= limits.maxSeconds) stopped = true;
    if (progress && now - lastProgress >= std::chrono::seconds(1)) {
      lastProgress = now;
      progress({nodes, seconds, table.Use()});
    }
  }

  void PushPath(std::uint64_t board, const Hands& hands) {
    path.emplace_back(board, hands);
    ++seen[board & 4095];
  }
  void PopPath() {
    --seen[path.back().first & 4095];
    path.pop_back();
  }
  bool OnPath(std::uint64_t board, const Hands& hands) const {
    if (seen[board & 4095] == 0) return false;
    for (const auto& [b, h] : path)
      if (b == board && h == hands) return true;
    return false;
  }

  Frame& FrameAt(std::size_t ply) {
    while (frames.size() <= ply) frames.push_back(std::make_unique<Frame>());
    return *frames[ply];
  }

  static Node Make(const Node& n, const Child& c) {
    Node next;
    next.position = n.position;
    rules::MakeMove(next.position, c.move);
    next.board = c.board;
    next.hands = c.hands;
    next.budget = c.budget;
    next.bonusTo = c.bonusTo;
    next.bonusFrom = c.bonusFrom;
    return next;
  }

  // The children of n with their starting values; false when n is settled
  // without them (no move, or no budget left), its value stored.
  bool Expand(const Node& n, Frame& f) {
    const bool attacker = n.position.toMove == Sente;
    f.children.clear();
    if (attacker) {
      if (n.budget < 1) return Settle(n, Infinity, 0, 0);
      rules::GenerateChecks(n.position, f.moves);
      if (f.moves.count == 0) return Settle(n, Infinity, 0, 0);
    } else {
      rules::GenerateEvasions(n.position, f.moves);
      if (f.moves.count == 0) return Settle(n, 0, Infinity, 0);
      if (n.budget < 2) return Settle(n, Infinity, 0, 0);
    }
    const int king = n.position.kingCell[Gote];
    for (const ShogiMove& m : f.moves) {
      Child c{};
      c.move = m;
      c.board = ChildBoard(n.position, n.board, m);
      c.hands = n.hands;
      std::uint32_t& mine = attacker ? c.hands.attacker : c.hands.defender;
      if (m.from == 0) {
        mine -= 1u << HandShift[m.piece & TypeMask];
      } else if (n.position.cell[m.to] != rules::Empty) {
        mine += 1u << HandShift[n.position.cell[m.to] & TypeMask];
      }
      const bool freeCapture = attacker && n.bonusTo != 0 && m.from == n.bonusFrom && m.to == n.bonusTo;
      c.plies = freeCapture ? -1 : 1;
      c.budget = ChildBudget(n.budget, freeCapture ? -1 : 1);
      if (!attacker && m.from == 0) {
        c.bonusTo = m.to;
        c.bonusFrom = static_cast<std::uint8_t>(CheckerBeyond(n.position, king, m.to));
      }
      if (OnPath(c.board, c.hands)) {
        c.start = {Infinity, 0, 0, true, true};  // a refutation of this path alone: never looked up
      } else if (attacker) {
        c.start = StartOfDefence(n, c);
      }
      f.children.push_back(c);
    }
    return true;
  }

  // A defender's position after a check: mate when it has no reply; a guess
  // of the work by its number of replies otherwise.
  Value StartOfDefence(const Node& n, const Child& c) {
    const std::uint64_t key = c.bonusTo == 0 ? c.board : c.board ^ ZobristKeys().bonus[c.bonusTo];
    const Value known = table.Lookup(key, c.hands, c.budget);
    if (known.found) return known;
    ShogiPosition next = n.position;
    rules::MakeMove(next, c.move);
    MoveList replies;
    rules::GenerateEvasions(next, replies);
    Value v;
    if (replies.count == 0) {
      v = {0, Infinity, 0, true};
    } else if (c.budget < 2) {
      v = {Infinity, 0, 0, true};
    } else {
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
      v = {count + (drop ? 1u : 0u), 1, 0, false};
      return v;
    }
    table.Store(key, c.hands, c.budget, v.pn, v.dn, v.length, 1);
    return v;
  }

  bool Settle(const Node& n, std::uint32_t pn, std::uint32_t dn, int length) {
    table.Store(n.Key(), n.hands, n.budget, pn, dn, length, 1);
    return false;
  }

  Value ChildValue(const Child& c) const {
    if (c.start.found && c.start.pn == Infinity && c.start.dn == 0) return c.start;
    const std::uint64_t key = c.bonusTo == 0 ? c.board : c.board ^ ZobristKeys().bonus[c.bonusTo];
    const Value v = table.Lookup(key, c.hands, c.budget);
    return v.found ? v : c.start;
  }


  // Nagai's df-pn, with the 1+ε trick (Pawlewicz and Lew) widening a child's
  // threshold beyond the second-best sibling so that fewer re-entries happen.
  // Returns n's value as it left it, which the caller keeps: a small table
  // may already have replaced the entry.
  Value Mid(const Node& n, std::uint32_t thpn, std::uint32_t thdn, std::size_t ply) {
    Tick();
    Frame& f = FrameAt(ply);
    if (!Expand(n, f)) return table.Lookup(n.Key(), n.hands, n.budget);
    const bool attacker = n.position.toMove == Sente;
    const std::uint64_t before = nodes;
    PushPath(n.board, n.hands);
    std::uint32_t pn = 0, dn = 0;
    int length = 0;
    // Whether a refutation rests on a repetition: for the attacker when any
    // refuted check does, for the defender when every refuting reply does.
    bool repeated = false, cleanRefutation = false;
    for (;;) {
      std::size_t best = 0;
      std::uint32_t bestMin = Infinity + 1, second = Infinity, sum = 0;
      std::uint32_t bestOther = 0;
      // The defender's drops on the line are alike and mostly futile: they
      // count as their hardest one, not as their sum, in the proof number.
      std::uint32_t drops = 0;
      int proofLength = attacker ? 0x7FFF : 0;
      bool anyProof = false;
      repeated = false;
      cleanRefutation = false;
      for (std::size_t i = 0; i < f.children.size(); ++i) {
        const Value v = ChildValue(f.children[i]);
        // The attacker picks the child nearest to a proof, the defender the one nearest to a refutation.
        const std::uint32_t mine = attacker ? v.pn : v.dn;
        const std::uint32_t other = attacker ? v.dn : v.pn;
        if (attacker && v.pn == 0) {
          anyProof = true;
          proofLength = std::min(proofLength, v.length + f.children[i].plies);
        }
        if (!attacker && v.pn == 0) proofLength = std::max(proofLength, v.length + 1);
        if (v.dn == 0) {
          if (v.repetition) {
            repeated = true;
          } else {
            cleanRefutation = true;
          }
        }
        if (!attacker && f.children[i].move.from == 0) {
          drops = std::max(drops, other);
        } else {
          sum = Sum(sum, other);
        }
        if (mine < bestMin) {
          second = bestMin;
          bestMin = mine;
          best = i;
          bestOther = other;
        } else if (mine < second) {
          second = mine;
        }
      }
      const std::uint32_t apart = sum;  // without the drops
      sum = Sum(sum, drops);
      if (attacker) {
        pn = bestMin;
        dn = pn == 0 ? Infinity : sum;
        length = anyProof ? proofLength : 0;
      } else {
        dn = bestMin;
        pn = dn == 0 ? Infinity : sum;
        length = pn == 0 ? proofLength : 0;
      }
      if (attacker && pn == 0) dn = Infinity;
      if (!attacker && dn == 0) pn = Infinity;
      if (pn == 0 || dn == 0 || pn >= thpn || dn >= thdn || stopped) break;
      const std::uint32_t widened = second >= Infinity ? Infinity : std::max(second + 1, second + second / 4);
      const std::uint32_t sumThreshold = attacker ? thdn : thpn;
      const bool dropBest = !attacker && f.children[best].move.from == 0;
      const std::uint32_t childOther =
          sumThreshold >= Infinity ? Infinity
          : dropBest               ? sumThreshold - apart
                                   : std::min<std::uint64_t>(Infinity, sumThreshold - sum + bestOther);
      const std::uint32_t childMine = std::min(attacker ? thpn : thdn, widened);
      const Node next = Make(n, f.children[best]);
      const Value reached =
          attacker ? Mid(next, childMine, childOther, ply + 1) : Mid(next, childOther, childMine, ply + 1);
      if (reached.found) f.children[best].start = reached;
    }
    PopPath();
    const std::uint64_t spent = nodes - before + 1;
    const bool onRepetition = dn == 0 && (attacker ? repeated : !cleanRefutation);
    table.Store(n.Key(), n.hands, n.budget, pn, dn, length,
                static_cast<std::uint32_t>(std::min<std::uint64_t>(spent, 0xFFFFFFFFu)), onRepetition);
    return {pn, dn, length, true, onRepetition};
  }

  void SetHistory(const History& history) {
    while (!path.empty()) PopPath();
    for (const ShogiPosition& p : history) PushPath(BoardKey(p), HandsOf(p));
  }

  MateSearch Search(const Node& root) {
    if (stopped) return {};
    for (;;) {
      const Value v = table.Lookup(root.Key(), root.hands, root.budget);
      if (v.found && v.pn == 0) return {SolveStatus::Mate, v.length};
      if (v.found && v.dn == 0) return {SolveStatus::NoMate, 0};
      if (stopped) return {};
      // The root's repetitions are of the real history: its refutation holds whatever it rests on.
      const Value reached = Mid(root, Infinity, Infinity, 0);
      if (reached.found && reached.pn == 0) return {SolveStatus::Mate, reached.length};
      if (reached.found && reached.dn == 0 && !stopped) return {SolveStatus::NoMate, 0};
    }
  }

  MateSearch ProveNode(const Node& n, const History& history) {
    SetHistory(history);
    const MateSearch r = Search(n);
    SetHistory({});
    return r;
  }

  static Node Root(const ShogiPosition& p, int budget) {
    Node n;
    n.position = p;
    n.board = BoardKey(p);
    n.hands = HandsOf(p);
    n.budget = std::min(budget, static_cast<int>(Unbounded));
    return n;
  }

  // n with its exact length known: the line by the convention onto out.
  bool Line(const Node& n, int length, History& history, std::vector<ShogiMove>& out, int& leftOver) {
    auto frame = std::make_unique<Frame>();  // not the search's frames: the searches below reuse those
    Frame& f = *frame;
    const bool attacker = n.position.toMove == Sente;
    if (attacker) {
      rules::GenerateChecks(n.position, f.moves);
    } else {
      rules::GenerateEvasions(n.position, f.moves);
      if (f.moves.count == 0 || length <= 0) {
        leftOver = AttackerHandCount(n.position);
        return true;
      }
    }
    const int king = n.position.kingCell[Gote];
    std::vector<Node> candidates;
    std::vector<ShogiMove> moves;
    std::vector<int> lengths;
    std::vector<bool> drops;
    history.push_back(n.position);
    for (const ShogiMove& m : f.moves) {
      Node next;
      next.position = n.position;
      rules::MakeMove(next.position, m);
      next.board = BoardKey(next.position);
      next.hands = HandsOf(next.position);
      const bool freeCapture = attacker && n.bonusTo != 0 && m.from == n.bonusFrom && m.to == n.bonusTo;
      if (!attacker && m.from == 0) {
        next.bonusTo = m.to;
        next.bonusFrom = static_cast<std::uint8_t>(CheckerBeyond(n.position, king, m.to));
      }
      if (attacker) {
        // Any mate within the moves left is as short as the shortest.
        next.budget = length - (freeCapture ? -1 : 1);
        const MateSearch r = ProveNode(next, history);
        if (r.status == SolveStatus::Unknown) break;
        if (r.status != SolveStatus::Mate) continue;
        candidates.push_back(next);
        moves.push_back(m);
        lengths.push_back(next.budget);
        drops.push_back(false);
      } else {
        // The longest replies are those not mated two plies sooner.
        next.budget = length - 2;
        const MateSearch r = ProveNode(next, history);
        if (r.status == SolveStatus::Unknown) break;
        if (r.status == SolveStatus::Mate) continue;
        next.budget = length - 1;
        candidates.push_back(next);
        moves.push_back(m);
        lengths.push_back(length - 1);
        drops.push_back(m.from == 0);
      }
      if (!attacker && !drops.back() && length > TieDepth) break;
      if (attacker && length > TieDepth) break;
    }
    if (stopped || candidates.empty()) {
      history.pop_back();
      return false;
    }
    // A reply that is not a drop first; then, near the end, a line that leaves the attacker's hand empty.
    std::size_t pick = candidates.size();
    for (std::size_t i = 0; i < candidates.size() && pick == candidates.size(); ++i)
      if (!drops[i]) pick = i;
    if (pick == candidates.size()) pick = 0;
    std::vector<ShogiMove> best;
    int bestLeft = -1;
    int compared = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (drops[i] != drops[pick]) continue;
      std::vector<ShogiMove> line{moves[i]};
      int left = 0;
      if (!Line(candidates[i], lengths[i], history, line, left)) {
        history.pop_back();
        return false;
      }
      if (bestLeft < 0 || (bestLeft > 0 && left == 0)) {
        best = std::move(line);
        bestLeft = left;
      }
      if (bestLeft == 0 || length > TieDepth || ++compared == MaxCompared) break;
    }
    history.pop_back();
    out.insert(out.end(), best.begin(), best.end());
    leftOver = bestLeft;
    return true;
  }

  // Lines this near the end are compared for the pieces they leave over.
  static constexpr int TieDepth = 4;
  static constexpr int MaxCompared = 4;  // lines compared at one position
};

TsumeSolver::TsumeSolver(const SolverLimits& limits) : impl_(std::make_unique<Impl>(limits)) {}
TsumeSolver::~TsumeSolver() = default;

void TsumeSolver::SetProgress(std::function<void(const SolveProgress&)> progress) {
  impl_->progress = std::move(progress);
}

MateSearch TsumeSolver::Prove(const ShogiPosition& position, int budget, const History& history) {
  return impl_->ProveNode(Impl::Root(position, budget), history);
}

MateSearch TsumeSolver::ShortestMate(const ShogiPosition& position, const History& history) {
  // Short mates are found soonest from below: a bounded refutation is cheap
  // while the budget is small, and the first budget that mates is exact.
  const int first = position.toMove == rules::Sente ? 1 : 0;
  for (int budget = first; budget <= ShortBudget; budget += 2) {
    const MateSearch shallow = Prove(position, budget, history);
    if (shallow.status != SolveStatus::NoMate) return shallow;
  }
  MateSearch best = Prove(position, Unbounded, history);
  if (best.status != SolveStatus::Mate) return best;
  while (best.length >= 2) {
    const MateSearch shorter = Prove(position, best.length - 2, history);
    if (shorter.status == SolveStatus::NoMate) break;
    if (shorter.status == SolveStatus::Unknown) return {SolveStatus::Unknown, best.length};
    best.length = shorter.length;
  }
  return best;
}

std::vector<ShogiMove> TsumeSolver::PrincipalLine(const ShogiPosition& position, int length, const History& history) {
  History path = history;
  std::vector<ShogiMove> line;
  int leftOver = 0;
  if (!impl_->Line(Impl::Root(position, length), length, path, line, leftOver)) return {};
  return line;
}

void TsumeSolver::Restart() {
  Impl& i = *impl_;
  i.nodes = 0;
  i.stopped = !i.table.Allocated();
  i.start = i.lastProgress = Clock::now();
}

bool TsumeSolver::Stopped() const { return impl_->stopped; }
bool TsumeSolver::TableAllocated() const { return impl_->table.Allocated(); }
std::uint64_t TsumeSolver::Nodes() const { return impl_->nodes; }
double TsumeSolver::Seconds() const { return impl_->Elapsed(); }
double TsumeSolver::TableUse() const { return impl_->table.Use(); }

}  // namespace yaxo::solver
