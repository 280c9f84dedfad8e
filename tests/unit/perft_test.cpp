#include "rules/move_generation.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "rules/sfen.h"

namespace yaxo::rules {
namespace {

TEST(PerftTest, OpeningPositionGivesThePublishedCounts) {
  const ShogiPosition start = StartPosition();
  const std::uint64_t published[] = {1, 30, 900, 25470, 719731};
  for (int depth = 0; depth <= 4; ++depth) EXPECT_EQ(Perft(start, depth), published[depth]) << "depth " << depth;
}

struct PerftCase {
  const char* what;
  const char* sfen;
  std::uint64_t counts[4];  // depths 1..4; 0 = not run here
};

// Made by tests/perft_reference.py, a plain generator written from the rules
// apart from src/rules/ (`tests/perft_reference.py 4 "SFEN"`). Depth 1 of the
// knight-and-lance and the tokin positions is also counted by hand below.
const PerftCase PerftCases[] = {
    {"打ち歩詰め on 12, no attacker king, the defender holding the rest",
     "8k/6G2/9/7N1/9/9/9/9/9 b P2r2b3g4s3n4l17p 1",
     {76, 36792, 439398, 0}},
    {"a pinned silver, promotions, 二歩 for both sides",
     "l3k3l/1P5s1/p1p1p1p1p/9/2B1r4/9/P1P1S1P1P/7R1/L3K3L b GNPp 1",
     {171, 8572, 1099279, 0}},
    {"the defender in check from afar, a pinned gold, interpositions by drops",
     "4k4/5g3/9/7+B1/4+R4/9/9/9/8K w Gsp 1",
     {9, 990, 93494, 0}},
    {"a tokin does not count for 二歩; a pawn-drop check that is no mate",
     "4k4/9/4+P4/9/9/9/9/9/4K4 b P 1",
     {81, 166, 3927, 30227}},
    {"drops of every kind around a castle, no attacker king",
     "7nl/6gk1/6ppp/9/9/9/9/9/9 b RBG2S 1",
     {296, 2607, 647353, 0}},
    {"打ち歩詰め by the defender on 98", "9/9/9/9/9/1n7/9/2g6/K8 w Rp 1", {76, 5634, 67772, 0}},
    {"forced promotions of knights and lances of both sides", "4k4/L8/1N7/9/9/9/7n1/8l/4K4 b - 1", {8, 63, 545, 4683}},
    {"a knight that opens a rook's line: double check", "4k4/9/4N4/9/9/9/9/9/4R3K b - 1", {17, 49, 1025, 7658}},
};

TEST(PerftTest, PositionsWithDropsPromotionsAndPinsMatchTheReferenceGenerator) {
  for (const PerftCase& c : PerftCases) {
    ShogiPosition position;
    ASSERT_EQ(ReadSfen(c.sfen, position).fault, SfenFault::None) << c.sfen;
    for (int depth = 1; depth <= 4 && c.counts[depth - 1] != 0; ++depth)
      EXPECT_EQ(Perft(position, depth), c.counts[depth - 1]) << c.what << ", depth " << depth;
  }
}

// By hand: the lance on 92 goes to 91 and must promote (1); the knight on 83
// jumps to 71 or 91 and must promote (2); the king on 59 has five free squares.
// The tokin position: the tokin six moves, the king five, and a pawn drop on
// each of the 70 empty squares off rank 1 (52 checks, but the king escapes).
TEST(PerftTest, DepthOneCountedByHand) {
  ShogiPosition position;
  ASSERT_EQ(ReadSfen("4k4/L8/1N7/9/9/9/7n1/8l/4K4 b - 1", position).fault, SfenFault::None);
  EXPECT_EQ(Perft(position, 1), 1u + 2u + 5u);
  ASSERT_EQ(ReadSfen("4k4/9/4+P4/9/9/9/9/9/4K4 b P 1", position).fault, SfenFault::None);
  EXPECT_EQ(Perft(position, 1), 6u + 5u + 70u);
}

}  // namespace
}  // namespace yaxo::rules
