// The hands of a tsume search packed into words, and the proof and disproof
// hands built from them. The table keys a position by its board and keeps the
// hands beside it, so that one result serves every hand it covers:
// - a proof holds for an attacker's hand of at least its pieces and a
//   defender's hand of at most its pieces (more to drop never hurts the
//   attacker, more to interpose never helps it);
// - a refutation holds the other way round.
// A proof keeps the smallest attacker's hand and the largest defender's hand
// that its own moves need (the proof pieces), a refutation the largest and
// the smallest (the disproof pieces), so that one search answers for many.
#pragma once

#include <algorithm>
#include <cstdint>

#include "rules/shogi_position.h"

namespace yaxo::solver {

// Pawns in 5 bits, lance to gold in 3, bishop and rook in 2: one word.
inline constexpr int HandShift[rules::HandTypes] = {0, 0, 5, 8, 11, 14, 17, 19};
inline constexpr std::uint32_t HandMask[rules::HandTypes] = {0,         31u << 0,  7u << 5,  7u << 8,
                                                             7u << 11,  7u << 14,  3u << 17, 3u << 19};

constexpr std::uint32_t HandPiece(int type) { return 1u << HandShift[type]; }
constexpr int HandCount(std::uint32_t hand, int type) {
  return static_cast<int>((hand & HandMask[type]) >> HandShift[type]);
}

inline std::uint32_t PackHand(const std::uint8_t* hand) {
  std::uint32_t packed = 0;
  for (int t = 1; t < rules::HandTypes; ++t) packed |= static_cast<std::uint32_t>(hand[t]) << HandShift[t];
  return packed;
}

// Every piece of a set that a hand can hold: 18 pawns, 4 of lance to gold, 2 bishops and rooks.
constexpr std::uint32_t FullHand() {
  std::uint32_t packed = 0;
  for (int t = 1; t < rules::HandTypes; ++t)
    packed |= static_cast<std::uint32_t>(rules::SetCount[t]) << HandShift[t];
  return packed;
}

// Whether hand a holds at least as many of every type as hand b.
inline bool AtLeast(std::uint32_t a, std::uint32_t b) {
  for (int t = 1; t < rules::HandTypes; ++t)
    if ((a & HandMask[t]) < (b & HandMask[t])) return false;
  return true;
}

// Per type, the larger and the smaller count.
inline std::uint32_t MostOf(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int t = 1; t < rules::HandTypes; ++t) out |= std::max(a & HandMask[t], b & HandMask[t]);
  return out;
}
inline std::uint32_t LeastOf(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int t = 1; t < rules::HandTypes; ++t) out |= std::min(a & HandMask[t], b & HandMask[t]);
  return out;
}

// One piece of a type more, capped at a whole set; one less, not below none.
inline std::uint32_t WithPiece(std::uint32_t hand, int type) {
  return HandCount(hand, type) < rules::SetCount[type] ? hand + HandPiece(type) : hand;
}
inline std::uint32_t WithoutPiece(std::uint32_t hand, int type) {
  return HandCount(hand, type) > 0 ? hand - HandPiece(type) : hand;
}

// The types the hand holds none of, each at none, the others at a whole set:
// a bound for the side that could drop only what it holds.
inline std::uint32_t HeldTypes(std::uint32_t hand) {
  std::uint32_t out = 0;
  for (int t = 1; t < rules::HandTypes; ++t)
    if ((hand & HandMask[t]) != 0) out |= FullHand() & HandMask[t];
  return out;
}

struct Hands {
  std::uint32_t attacker = 0;
  std::uint32_t defender = 0;
  friend bool operator==(const Hands&, const Hands&) = default;
};

inline Hands HandsOf(const rules::ShogiPosition& p) {
  return {PackHand(p.hand[rules::Sente]), PackHand(p.hand[rules::Gote])};
}

}  // namespace yaxo::solver
