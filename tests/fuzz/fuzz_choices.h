// What the property targets share: the fuzz input read as a run of choices,
// the pieces of a legal position put by those choices, and the report of a
// broken property. record_export_fuzz and tsume_solver_fuzz build their
// positions so, since they need ones the rules engine accepts, not bytes
// that a reader refuses; ykz_writer_fuzz reports through Broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "problem/position.h"
#include "rules/move_generation.h"
#include "rules/move_judgement.h"
#include "rules/sfen.h"
#include "rules/shogi_position.h"

namespace yaxo::fuzz {

// Each byte is one choice; past the input's end every choice is 0, so a short
// input still builds a whole position (0 is always a harmless choice).
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // One of n, spread over the byte's range so that a small change of the byte picks a near choice.
  int Pick(int n) { return n <= 0 ? 0 : Next() * n / 256; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A broken property: what broke and the evidence, then abort so that
// libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* property, const std::string& detail) {
  std::fprintf(stderr, "\n*** property broken: %s\n%s\n", property, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// A Problem over a problem kept in a vector (entry 0 all zero, the moves, the
// end marker), for the writers, which take a Problem; moves must outlive it.
inline Problem ProblemView(const Position& initial, const std::vector<Move>& moves, const std::string& title,
                           const std::string& author) {
  Problem p{};
  p.moveCount = static_cast<std::int32_t>(moves.size()) - 2;
  p.initial = initial;
  p.moves = const_cast<Move*>(moves.data());
  std::memcpy(p.title, title.c_str(), title.size() + 1);
  std::memcpy(p.author, author.c_str(), author.size() + 1);
  return p;
}

inline int CellOfIndex(int index) { return rules::CellOf(index / 9 + 1, index % 9 + 1); }

// Puts piece on cell when the square is free and the position stays one of
// shogi with the attacker to move (no piece that can never move, no 二歩, the
// defender not in check); false, the position unchanged, otherwise.
inline bool TryPut(rules::ShogiPosition& p, int cell, PieceCode piece) {
  if (p.cell[cell] != rules::Empty) return false;
  const rules::ShogiPosition before = p;
  rules::PutPiece(p, cell, piece);
  if (rules::CheckPosition(p).fault == rules::PositionFault::None) return true;
  p = before;
  return false;
}

// The pieces of a set that are on neither the board nor a hand.
inline void CountOutOfPlay(const rules::ShogiPosition& p, int (&left)[rules::HandTypes]) {
  for (int t = 1; t < rules::HandTypes; ++t)
    left[t] = rules::SetCount[t] - p.hand[rules::Sente][t] - p.hand[rules::Gote][t];
  for (int c = rules::CellOf(1, 1); c <= rules::CellOf(9, 9); ++c) {
    const PieceCode piece = p.cell[c];
    if (piece != rules::Empty && piece != rules::Wall && (piece & TypeMask) < rules::HandTypes)
      --left[piece & TypeMask];
  }
}

inline std::string SfenOf(const rules::ShogiPosition& p) { return rules::WriteSfen(p); }

inline std::string UsiLine(const std::vector<rules::ShogiMove>& line) {
  std::string out;
  for (const rules::ShogiMove& m : line) out += (out.empty() ? "" : " ") + rules::UsiMove(m);
  return out;
}

}  // namespace yaxo::fuzz
