// Legal moves of standard shogi on a ShogiPosition: all of them, the checks
// (an attacker's choices in a mate search), the evasions (every reply in
// check), the attack and check tests, making a move, and perft. Used by
// yaxo-check (--perft, --verify) and the tests; a mate search builds on it.
//
// Every generator returns legal moves only: promotion where the zone allows it
// and forced where the piece could not move again, drops without 二歩, without
// a piece that could never move and without a mating pawn drop (打ち歩詰め),
// and nothing that leaves the mover's own king attacked. A side without a
// king (a tsume attacker) has nothing to leave in check.
#pragma once

#include <cstdint>

#include "rules/shogi_position.h"

namespace yaxo::rules {

struct ShogiMove {
  std::uint8_t from;  // cell; 0 = a drop
  std::uint8_t to;    // cell
  PieceCode piece;    // the piece moved or dropped, with its side's bit, before any promotion
  bool promote;
  friend bool operator==(const ShogiMove&, const ShogiMove&) = default;
};

// More than the most legal moves any position has (593).
inline constexpr int MaxMoves = 1024;
struct MoveList {
  int count = 0;
  ShogiMove moves[MaxMoves];
  const ShogiMove* begin() const { return moves; }
  const ShogiMove* end() const { return moves + count; }
};

// What stands on `to` after the move.
constexpr PieceCode PieceAfter(const ShogiMove& m) {
  return m.promote ? static_cast<PieceCode>(m.piece | PromotedBit) : m.piece;
}

// Whether the piece on from moves to `to` by its own way of moving on the
// board as it stands, check and pins aside (`to` may hold anything).
bool Reaches(const ShogiPosition& position, int from, int to);
// Whether a piece of side `by` attacks cell (on the board as it stands).
bool IsAttacked(const ShogiPosition& position, int cell, Side by);
// Whether the side to move's king is attacked; false for a side without a king.
bool InCheck(const ShogiPosition& position);

// Every legal move of the side to move, replacing list's contents.
void GenerateLegalMoves(const ShogiPosition& position, MoveList& list);
// The legal moves that check the opponent's king (none when it has no king),
// in GenerateLegalMoves' order: a mate search takes the first of equals.
void GenerateChecks(const ShogiPosition& position, MoveList& list);
// The legal replies to a check: king moves, captures of the checker and
// interpositions, in GenerateLegalMoves' order. Call it only when InCheck is true.
void GenerateEvasions(const ShogiPosition& position, MoveList& list);

// Whether the side to move has any legal move, and the first one found.
bool HasLegalMove(const ShogiPosition& position);
bool FindLegalMove(const ShogiPosition& position, ShogiMove& move);
// In check with no legal move.
bool IsCheckmate(const ShogiPosition& position);

// Plays a legal move in place: capture to the mover's hand, promotion, the
// turn and the move number. Copy the position first to keep it (copy-make).
void MakeMove(ShogiPosition& position, const ShogiMove& move);
// Whether a legal move checks the opponent's king, worked out without making it.
bool GivesCheck(const ShogiPosition& position, const ShogiMove& move);

// The number of leaf positions depth plies ahead. The last ply's moves are
// counted, not made.
std::uint64_t Perft(const ShogiPosition& position, int depth);

}  // namespace yaxo::rules
