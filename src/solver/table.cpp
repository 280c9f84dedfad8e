/*
 * Hashes shogi boards into 64-bit keys and keeps search results under them in a fixed array of
 * four-entry clusters. BoardKey builds a key from scratch and ChildBoard updates it by one move;
 * both draw on ZobristKeys, so their results agree. The low bits of a key pick the cluster, which
 * Lookup scans for the strongest usable fact and Store for an entry to overwrite. Hands are
 * outside the key, so entries of one cluster may share a key. An entry whose pn and dn are both 0
 * is empty.
 */
#include "solver/table.h"

#include <algorithm>
#include <cstdlib>

namespace yaxo::solver {
namespace {

using rules::CellCount;
using rules::ShogiMove;
using rules::ShogiPosition;

// Steps the state and scrambles it. Xorshifts and multiplications by odd numbers are invertible,
// so different states never give the same output.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Whether proof a serves wherever proof b does: it needs no more of the
// attacker and stands against at least as much of the defender.
bool ProofCovers(const Hands& a, const Hands& b) { return AtLeast(b.attacker, a.attacker) && AtLeast(a.defender, b.defender); }
// The mirror of ProofCovers: a refutation against two pawns in the attacker's hand also holds
// against one, if the defender has no less than before.
bool RefutationCovers(const Hands& a, const Hands& b) {
  return AtLeast(a.attacker, b.attacker) && AtLeast(b.defender, a.defender);
}

}  // namespace

std::uint64_t MixKey(std::uint64_t x) { return SplitMix(x); }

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
  std::uint64_t key = p.toMove == rules::Gote ? k.gote : 0;
  for (int c = rules::CellOf(1, 1); c <= rules::CellOf(9, 9); ++c)
    if (p.cell[c] != rules::Empty && p.cell[c] != rules::Wall) key ^= k.cell[c][p.cell[c] & 63];
  return key;
}

std::uint64_t ChildBoard(const ShogiPosition& p, std::uint64_t board, const ShogiMove& m) {
  const Keys& k = ZobristKeys();
  // XOR undoes itself, so the same constant marks Gote's turn and clears it again.
  board ^= k.gote;
  if (m.from == 0) return board ^ k.cell[m.to][m.piece & 63];
  board ^= k.cell[m.from][m.piece & 63] ^ k.cell[m.to][rules::PieceAfter(m) & 63];
  // A captured piece leaves the board key here; its arrival in the hand is not part of the key.
  if (p.cell[m.to] != rules::Empty) board ^= k.cell[m.to][p.cell[m.to] & 63];
  return board;
}

Table::Table(std::size_t bytes) {
  // The count stays a power of two so that mask_ can pick a cluster: room for five clusters gives
  // four.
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

void Table::Free::operator()(Entry* entries) const { std::free(entries); }

Value Table::Lookup(std::uint64_t key, const Hands& hands, int budget, std::uint64_t path) const {
  const Entry* cluster = Cluster(key);
  Value v;
  for (int i = 0; i < ClusterSize; ++i) {
    const Entry& e = cluster[i];
    // The empty test matters because a zeroed entry would match a key of 0.
    if (e.key != key || (e.pn == 0 && e.dn == 0)) continue;
    if (e.pn == 0) {
      // A proof of 5 plies answers a budget of 7 but not of 3. It displaces a refutation or
      // numbers found earlier in the scan, and a longer proof.
      if (e.length <= budget && ProofCovers(e.hands, hands) && (!v.found || v.pn != 0 || e.length < v.length))
        v = {0, Infinity, e.length, true, false, e.hands};
    } else if (e.dn == 0) {
      const bool thisPath = (e.work & RepetitionBit) == 0 || (path != 0 && e.path == path);
      // Budgets work the other way round here: no mate within 9 plies answers a budget of 7, not
      // of 11.
      if (thisPath && e.budget >= budget && RefutationCovers(e.hands, hands) &&
          !(v.found && v.pn == 0))
        v = {Infinity, 0, 0, true, false, e.hands};
    } else if (!v.found && e.hands == hands && e.budget == budget) {
      v = {e.pn, e.dn, 0, true, false, e.hands};
    }
  }
  return v;
}

void Table::Store(std::uint64_t key, const Hands& searched, int budget, std::uint32_t pn, std::uint32_t dn,
                  int length, std::uint32_t work, bool repetition, const Hands* settled, std::uint64_t path) {
  // The count is capped below the top bit, which carries the repetition flag.
  work = std::min(work, RepetitionBit - 1) | (repetition ? RepetitionBit : 0);
  const Hands kept = settled != nullptr && (pn == 0 || dn == 0) ? *settled : searched;
  // A refutation resting on a repetition may not displace numbers of another budget or a
  // refutation free of repetition.
  const bool cleanRefutation = dn == 0 && !repetition;
  Entry* cluster = Cluster(key);
  Entry* slot = nullptr;
  for (int i = 0; i < ClusterSize && slot == nullptr; ++i) {
    Entry& e = cluster[i];
    if (e.key != key || (e.pn == 0 && e.dn == 0)) continue;
    const bool unsettled = e.pn != 0 && e.dn != 0;
    const bool repeated = e.dn == 0 && (e.work & RepetitionBit) != 0;
    // A search's numbers replace those for its budget; a proof or a
    // refutation replaces the search that found it and what it covers.
    if ((unsettled && e.hands == searched && (e.budget == budget || pn == 0 || cleanRefutation)) ||
        (repeated && dn == 0 && e.hands == searched && e.budget == budget) ||
        (e.pn == 0 && pn == 0 && length <= e.length && ProofCovers(kept, e.hands)) ||
        (e.dn == 0 && !repeated && cleanRefutation && budget >= e.budget && RefutationCovers(kept, e.hands)))
      slot = &e;
  }
  // With nothing to supersede, the first empty entry is taken, else the one with the least work,
  // the earliest on a tie.
  if (slot == nullptr) {
    slot = cluster;
    for (int i = 0; i < ClusterSize; ++i) {
      Entry& e = cluster[i];
      if (e.pn == 0 && e.dn == 0) {
        slot = &e;
        // Counted only when an empty entry is filled, so overwriting leaves Use() unchanged.
        ++used_;
        break;
      }
      if ((e.work & ~RepetitionBit) < (slot->work & ~RepetitionBit)) slot = &e;
    }
  }
  *slot = {key,  repetition ? path : 0, kept, pn, dn, work, static_cast<std::int16_t>(budget),
           static_cast<std::int16_t>(length)};
}

double Table::Use() const { return size_ == 0 ? 1.0 : static_cast<double>(used_) / static_cast<double>(size_); }

}  // namespace yaxo::solver
