// The solver's transposition table: a fixed number of clusters of entries,
// keyed by the board and the side to move, with the hands beside the key (see
// hands.h), and the Zobrist keys it is indexed by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "rules/move_generation.h"
#include "rules/shogi_position.h"
#include "solver/hands.h"

namespace yaxo::solver {

// Proof and disproof numbers saturate here; Infinity itself is a proof or a refutation.
inline constexpr std::uint32_t Infinity = 0x3FFFFFFF;

inline std::uint32_t Sum(std::uint32_t a, std::uint32_t b) { return a + b >= Infinity ? Infinity - 1 : a + b; }

// Zobrist keys of the board and the side to move; the hands are kept apart.
// `bonus` marks a position after a drop on a check's line, where the checker's
// capture of the piece is free (see search.h).
struct Keys {
  std::uint64_t cell[rules::CellCount][64];
  std::uint64_t gote;
  std::uint64_t bonus[rules::CellCount];
};
const Keys& ZobristKeys();

std::uint64_t BoardKey(const rules::ShogiPosition& p);
// A well-mixed 64-bit function of x, for keys built from other keys.
std::uint64_t MixKey(std::uint64_t x);
// The key after a legal move, from the key before it.
std::uint64_t ChildBoard(const rules::ShogiPosition& p, std::uint64_t board, const rules::ShogiMove& m);

// What the table knows of a position. pn == 0: proved, the mate taking
// `length` plies, for the hands of `hands` and the ones they cover; dn == 0:
// refuted, likewise; otherwise the numbers of a search under way.
struct Value {
  std::uint32_t pn = 1;
  std::uint32_t dn = 1;
  int length = 0;
  bool found = false;
  bool repetition = false;  // a refutation that rests on a repetition of the path it was found on
  Hands hands;              // of a proof or refutation: the proof or disproof pieces
};

class Table {
 public:
  // calloc, not a vector: the pages of a large table are zero until used and
  // are not all touched here, and a size beyond the memory fails without an
  // exception. A table that cannot be had is one cluster, and Allocated() says so.
  explicit Table(std::size_t bytes);

  bool Allocated() const { return allocated_; }

  // The best that is known for the position of key with hands, searched
  // within budget plies: a proof of at most budget plies that the hands
  // cover, a refutation within at least budget plies that they cover, or
  // the numbers of the search of these very hands and budget. A refutation
  // that rests on a repetition serves only the path it was found on, which
  // `path` names (see Store).
  Value Lookup(std::uint64_t key, const Hands& hands, int budget, std::uint64_t path = 0) const;

  // A result for the position of key with the hands it was searched with
  // (`searched`); a proof or refutation keeps `settled` hands, its proof or
  // disproof pieces. work: the nodes it took, the cheapest entry being
  // replaced first. path: a key of the positions before this one, for a
  // refutation that rests on a repetition among them.
  void Store(std::uint64_t key, const Hands& searched, int budget, std::uint32_t pn, std::uint32_t dn, int length,
             std::uint32_t work, bool repetition = false, const Hands* settled = nullptr, std::uint64_t path = 0);

  // Asks for the cluster of key ahead of a Lookup or Store.
  void Prefetch(std::uint64_t key) const {
    const char* cluster = reinterpret_cast<const char*>(Cluster(key));
    for (std::size_t at = 0; at < ClusterSize * sizeof(Entry); at += 64) __builtin_prefetch(cluster + at);
  }

  double Use() const;

 private:
  struct Entry {
    std::uint64_t key;
    std::uint64_t path;  // of a refutation that rests on a repetition, else 0
    Hands hands;
    std::uint32_t pn;
    std::uint32_t dn;
    std::uint32_t work;  // nodes spent on it; RepetitionBit aside
    std::int16_t budget;
    std::int16_t length;
  };
  static constexpr int ClusterSize = 4;
  // In Entry::work: a refutation that rests on a repetition. It holds only
  // for the path it was found on, so a lookup from another path does not
  // take it.
  static constexpr std::uint32_t RepetitionBit = 0x80000000u;

  Entry* Cluster(std::uint64_t key) { return &entries_[(key & mask_) * ClusterSize]; }
  const Entry* Cluster(std::uint64_t key) const { return &entries_[(key & mask_) * ClusterSize]; }

  struct Free {
    void operator()(Entry* entries) const;
  };
  std::unique_ptr<Entry[], Free> entries_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  bool allocated_ = false;
  std::size_t used_ = 0;
};

}  // namespace yaxo::solver
