/*
 * Draws a Position as text, with the defender's hand above the board and the attacker's below.
 * HandText makes the hand lines and PrintPosition the rows, both converting CP932 piece names to
 * UTF-8.
 */
#include <cstdio>
#include <string>

#include "problem/position.h"
#include "text/convert.h"
#include "yaxo_check.h"

namespace yaxo::check {
namespace {

std::string HandText(const std::uint8_t* hand) {
  std::string out;
  for (int type = 7; type >= 1; --type) {
    if (hand[type] == 0) continue;
    out += text::Cp932ToUtf8(PieceName(static_cast<PieceCode>(type)));
    // A single piece goes without a number: hand[7] = 1 and hand[1] = 3 give two names, the second
    // followed by 3.
    if (hand[type] > 1) out += std::to_string(hand[type]);
    out += " ";
  }
  for (int type = 8; type <= 15; ++type)
    if (hand[type] != 0) out += text::Cp932ToUtf8(PieceName(static_cast<PieceCode>(type))) + std::to_string(hand[type]) + " ";
  if (out.empty()) return "none";
  // Drops the space after the last piece; out cannot be empty here.
  out.pop_back();
  return out;
}

}  // namespace

// The defender's pieces are marked "v", as in the usual text diagrams.
void PrintPosition(const Position& position) {
  std::printf("defender's hand: %s%s\n", HandText(position.defenderHand).c_str(),
              (position.flags & DefenderHandShown) != 0 ? "" : " (not shown)");
  std::printf("  9  8  7  6  5  4  3  2  1\n");
  for (int rank = 1; rank <= 9; ++rank) {
    std::string row;
    for (int file = 9; file >= 1; --file) {
      // File 7, rank 6 is board[76]. Files count down so that file 1 ends up on the right.
      const PieceCode c = position.board[file * 10 + rank];
      if (c == 0) {
        row += " ・";
      } else {
        row += (c & DefenderBit) != 0 ? "v" : " ";
        row += text::Cp932ToUtf8(PieceName(c));
      }
    }
    std::printf("%s  %d\n", row.c_str(), rank);
  }
  std::printf("attacker's hand: %s\n", HandText(position.attackerHand).c_str());
}

}  // namespace yaxo::check
