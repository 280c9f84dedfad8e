/*
 * Tests the shogi move generators, the check tests and MakeMove against answers found another way.
 * A table of small positions states by hand whether one move is legal; for larger sets
 * PlainLegalMoves builds the expected list from Reaches, MakeMove and IsAttacked, one candidate at
 * a time. Moves are compared as USI text: sorted when just the set matters, in place when the
 * order does. The order tests share one large set of positions, built on first use by OrderSet
 * from the built-in problem, generated mates, random boards and two plies beyond each. Lower
 * bounds on counters make a test fail if its positions stop containing the situations it is about.
 */
#include "rules/move_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "rules/move_judgement.h"
#include "rules/sfen.h"
#include "solver/short_mate_generator.h"

namespace yaxo::rules {
namespace {

// A fault is reported with the SFEN text but does not stop the test, since EXPECT carries on; the
// caller then works with whatever ReadSfen left in the position.
ShogiPosition Read(const char* sfen) {
  ShogiPosition position;
  const SfenResult read = ReadSfen(sfen, position);
  EXPECT_EQ(read.fault, SfenFault::None) << sfen << ": " << DescribeSfenResult(read);
  return position;
}

// Sorting makes two lists equal when they hold the same moves in different orders. Duplicates are
// kept, so a move generated twice still shows up as a difference.
std::vector<std::string> Texts(const MoveList& list) {
  std::vector<std::string> texts;
  for (const ShogiMove& m : list) texts.push_back(UsiMove(m));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The comparison is by text, so usi must be spelled exactly as UsiMove writes it, with a trailing
// + for a promotion and a form such as P*9e for a drop. A different spelling counts as not legal.
bool IsLegal(const ShogiPosition& position, const std::string& usi) {
  MoveList list;
  GenerateLegalMoves(position, list);
  const std::vector<std::string> texts = Texts(list);
  return std::find(texts.begin(), texts.end(), usi) != texts.end();
}

struct RuleCase {
  const char* rule;
  const char* sfen;
  const char* move;  // USI
  bool legal;
};

// Several rows come in pairs that differ in one detail, so a failure points at one rule. For the
// pawn-drop mate, the king on 1a faces a pawn on 1b: the knight on 2d guards 1b and the gold on 3b
// covers 2a and 2b, so the drop is refused. The next row removes the knight, the king can take the
// pawn, and the same drop becomes legal.
const RuleCase RuleCases[] = {
    {"a pawn to the last rank must promote", "4k4/P8/9/9/9/9/9/9/4K4 b - 1", "9b9a", false},
    {"a pawn to the last rank, promoted", "4k4/P8/9/9/9/9/9/9/4K4 b - 1", "9b9a+", true},
    {"a lance to rank 2 may stay unpromoted", "4k4/9/L8/9/9/9/9/9/4K4 b - 1", "9c9b", true},
    {"a lance to rank 1 must promote", "4k4/9/L8/9/9/9/9/9/4K4 b - 1", "9c9a", false},
    {"a knight to rank 2 must promote", "4k4/9/9/1N7/9/9/9/9/4K4 b - 1", "8d7b", false},
    {"a knight to rank 2, promoted", "4k4/9/9/1N7/9/9/9/9/4K4 b - 1", "8d7b+", true},
    {"a knight to rank 3 may stay unpromoted", "4k4/9/9/9/1N7/9/9/9/4K4 b - 1", "8e7c", true},
    {"a knight to rank 3 may promote", "4k4/9/9/9/1N7/9/9/9/4K4 b - 1", "8e7c+", true},
    {"a gote pawn to rank 9 must promote", "4k4/9/9/9/9/9/9/p8/4K4 w - 1", "9h9i", false},
    {"no promotion outside the zone", "4k4/9/9/9/9/4S4/9/9/4K4 b - 1", "5f5e+", false},
    {"a silver moving out of the zone may promote", "4k4/9/4S4/9/9/9/9/9/4K4 b - 1", "5c6d+", true},
    {"a gold never promotes", "4k4/9/4G4/9/9/9/9/9/4K4 b - 1", "5c5b+", false},
    {"no pawn drop on the last rank", "4k4/9/9/9/9/9/9/9/4K4 b P 1", "P*9a", false},
    {"no lance drop on the last rank", "4k4/9/9/9/9/9/9/9/4K4 b L 1", "L*9a", false},
    {"no knight drop on rank 2", "4k4/9/9/9/9/9/9/9/4K4 b N 1", "N*9b", false},
    {"a knight drop on rank 3", "4k4/9/9/9/9/9/9/9/4K4 b N 1", "N*9c", true},
    {"no gote knight drop on rank 8", "4k4/9/9/9/9/9/9/9/4K4 w n 1", "N*9h", false},
    {"a gold drop on the last rank", "4k4/9/9/9/9/9/9/9/4K4 b G 1", "G*9a", true},
    {"二歩: a second pawn on a file", "4k4/9/9/9/9/9/P8/9/4K4 b P 1", "P*9e", false},
    {"a tokin does not count for 二歩", "4k4/9/9/9/9/9/+P8/9/4K4 b P 1", "P*9e", true},
    {"the opponent's pawn does not count for 二歩", "4k4/9/p8/9/9/9/9/9/4K4 b P 1", "P*9e", true},
    {"打ち歩詰め", "8k/6G2/9/7N1/9/9/9/9/9 b P 1", "P*1b", false},
    {"a pawn drop that mates where the king can capture the pawn is no mate", "8k/6G2/9/9/9/9/9/9/9 b P 1", "P*1b",
     true},
    {"a pawn-drop check that is no mate", "4k4/9/4+P4/9/9/9/9/9/4K4 b P 1", "P*5b", true},
    {"a mate by dropping another piece is fine", "8k/6G2/9/7N1/9/9/9/9/9 b L 1", "L*1b", true},
    {"打ち歩詰め by gote", "9/9/9/9/9/1n7/9/2g6/K8 w p 1", "P*9h", false},
    {"a pinned silver may not leave the line", "4k4/9/9/9/4r4/9/4S4/9/4K4 b - 1", "5g4f", false},
    {"a pinned silver may move along the line", "4k4/9/9/9/4r4/9/4S4/9/4K4 b - 1", "5g5f", true},
    {"a pinned knight cannot move", "4k4/9/9/9/4r4/9/4N4/9/4K4 b - 1", "5g4e", false},
    {"a pinned rook takes its pinner", "4k4/9/9/9/4r4/9/4R4/9/4K4 b - 1", "5g5e", true},
    {"a bishop pinned on a diagonal moves along it", "4k4/9/9/9/b8/9/2B6/9/4K4 b - 1", "7g8f", true},
    {"a bishop pinned on a diagonal cannot leave it", "4k4/9/9/9/b8/9/2B6/9/4K4 b - 1", "7g6f", false},
    {"the king cannot step into a rook's line", "4k4/9/9/9/9/9/9/3r5/4K4 b - 1", "5i5h", false},
    {"the king takes an unguarded rook", "4k4/9/9/9/9/9/9/3r5/4K4 b - 1", "5i6h", true},
    {"the king cannot retreat along the line of the rook checking it", "4k4/9/9/9/9/9/9/9/r3K4 b - 1", "5i4i", false},
    {"the king steps off the line", "4k4/9/9/9/9/9/9/9/r3K4 b - 1", "5i4h", true},
    {"the kings cannot meet", "9/9/9/9/4k4/9/4K4/9/9 b - 1", "5g5f", false},
    {"in check, a drop must interpose", "4k4/9/9/9/9/9/9/9/r3K4 b G 1", "G*1a", false},
    {"in check, an interposing drop", "4k4/9/9/9/9/9/9/9/r3K4 b G 1", "G*6i", true},
    {"in double check only the king moves", "4k4/9/9/9/9/9/5n3/4r4/3GK4 b - 1", "6i5h", false},
    {"without its king a side moves anything", "4k4/9/9/9/4r4/9/4S4/9/9 b - 1", "5g4f", true},
};

TEST(MoveGenerationTest, EachRule) {
  for (const RuleCase& c : RuleCases) EXPECT_EQ(IsLegal(Read(c.sfen), c.move), c.legal) << c.rule << ": " << c.move;
}

// Positions for the generators: the opening, the perft table's positions, and
// a few in check.
const char* const Positions[] = {
    StartSfen,
    "8k/6G2/9/7N1/9/9/9/9/9 b P2r2b3g4s3n4l17p 1",
    "l3k3l/1P5s1/p1p1p1p1p/9/2B1r4/9/P1P1S1P1P/7R1/L3K3L b GNPp 1",
    "4k4/5g3/9/7+B1/4+R4/9/9/9/8K w Gsp 1",
    "7nl/6gk1/6ppp/9/9/9/9/9/9 b RBG2S 1",
    "4k4/9/4N4/9/9/9/9/9/4R3K b - 1",
    "4k4/9/9/9/9/9/5n3/4r4/3GK4 b - 1",
    "ln1g1g1nl/1ks2r3/1pppp1bpp/p4pp2/9/P1P1P1PP1/1P1PSP2P/1BK1G2R1/LNSG3NL b s 1",
    "4k4/2+R6/4+B4/9/9/9/9/9/4K4 b 2G 1",
};

// What GivesCheck and InCheck say, worked out by making the move.
bool ChecksAfterMaking(const ShogiPosition& position, const ShogiMove& m) {
  // The copy keeps the caller's position unchanged. MakeMove passes the turn, so InCheck then
  // speaks of the side that has to answer m.
  ShogiPosition next = position;
  MakeMove(next, m);
  return InCheck(next);
}

TEST(MoveGenerationTest, ChecksAreTheLegalMovesThatGiveCheck) {
  for (const char* sfen : Positions) {
    const ShogiPosition position = Read(sfen);
    MoveList legal, checks, expected;
    GenerateLegalMoves(position, legal);
    for (const ShogiMove& m : legal) {
      // GivesCheck must answer from the position before the move, and it is tested on quiet moves
      // as well as on checks, so a false alarm fails here too.
      EXPECT_EQ(GivesCheck(position, m), ChecksAfterMaking(position, m)) << sfen << " " << UsiMove(m);
      if (ChecksAfterMaking(position, m)) expected.moves[expected.count++] = m;
    }
    GenerateChecks(position, checks);
    // Sorted texts, so this compares the set of checks and leaves their order to a later test.
    EXPECT_EQ(Texts(checks), Texts(expected)) << sfen;
  }
}

// Counts ranks from the far edge as the side sees it, so 1 is its last rank and 1 to 3 its
// promotion zone. For Gote, rank 9 gives 10 - 9 = 1 and rank 8 gives 2, which is why a Gote knight
// may not be dropped on 9h.
int Ahead(int cell, Side side) { return side == Sente ? RankOf(cell) : 10 - RankOf(cell); }

// True for a piece left with no further move: a pawn or lance on the last rank, a knight on the
// last two. The kind must keep its promoted bit, because a tokin then differs from Pawn and may
// stand on the last rank.
bool CouldNeverMove(int kind, int cell, Side side) {
  return ((kind == Pawn || kind == Lance) && Ahead(cell, side) == 1) || (kind == Knight && Ahead(cell, side) <= 2);
}

// The king's cell is read after the move, so a king move is tested on its new square. The attacker
// is next.toMove, the opponent whose turn it has become. A king cell of 0 means the side has no
// king, and then no move can expose it.
bool KingSafeAfter(const ShogiPosition& position, const ShogiMove& m) {
  ShogiPosition next = position;
  MakeMove(next, m);
  const int king = next.kingCell[position.toMove];
  return king == 0 || !IsAttacked(next, king, next.toMove);
}

// The legal moves by the plain rules, one candidate at a time: each square the
// piece reaches with and without promotion, each drop on each empty square,
// kept when the rule allows it and the mover's king is not attacked after it.
std::vector<std::string> PlainLegalMoves(const ShogiPosition& position) {
  const Side us = position.toMove;
  std::vector<std::string> moves;
  for (int from = 0; from < CellCount; ++from) {
    const PieceCode c = position.cell[from];
    if (c == Empty || c == Wall || SideOf(c) != us) continue;
    for (int to = 0; to < CellCount; ++to) {
      const PieceCode x = position.cell[to];
      if (x == Wall || (x != Empty && SideOf(x) == us) || !Reaches(position, from, to)) continue;
      // Either end of the move in the zone is enough. A Sente silver going from 5c to 6d has Ahead
      // 3 and then 4, so it may promote on the way out.
      const bool zone = Ahead(from, us) <= 3 || Ahead(to, us) <= 3;
      for (bool promote : {false, true}) {
        // The two passes have separate conditions: promoting needs a kind that can promote and a
        // move touching the zone, while staying as it is needs a square from which the piece can
        // move again. A pawn reaching the last rank therefore yields just its promoted move.
        if (promote ? !(CanPromoteKind(c) && zone) : CouldNeverMove(c & (TypeMask | PromotedBit), to, us)) continue;
        const ShogiMove m{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), c, promote};
        if (KingSafeAfter(position, m)) moves.push_back(UsiMove(m));
      }
    }
  }
  for (int type = Pawn; type <= Rook; ++type) {
    if (position.hand[us][type] == 0) continue;
    for (int file = 1; file <= 9; ++file) {
      bool pawnOnFile = false;
      // The exact comparison is what makes the two-pawn rule come out right: a tokin carries the
      // promoted bit and an opponent's pawn the other side's bit, so neither equals this code.
      for (int rank = 1; rank <= 9; ++rank) pawnOnFile |= position.cell[CellOf(file, rank)] == (Pawn | SideBit(us));
      for (int rank = 1; rank <= 9; ++rank) {
        const int to = CellOf(file, rank);
        if (position.cell[to] != Empty || CouldNeverMove(type, to, us) || (type == Pawn && pawnOnFile)) continue;
        // A from of 0 marks a drop, and the piece code carries the mover's side bit but no
        // promoted bit.
        const ShogiMove m{0, static_cast<std::uint8_t>(to), static_cast<PieceCode>(type | SideBit(us)), false};
        if (!KingSafeAfter(position, m)) continue;
        ShogiPosition next = position;
        MakeMove(next, m);
        // A checking pawn drop is refused when the opponent has no legal reply, found by calling
        // this function on the position after it. If the opponent was not already in check, the
        // recursion stops there: no drop can answer a check from an adjacent pawn, so
        // KingSafeAfter rejects each reply drop before this line is reached again.
        if (type == Pawn && InCheck(next) && PlainLegalMoves(next).empty()) continue;  // 打ち歩詰め
        moves.push_back(UsiMove(m));
      }
    }
  }
  // The same ordering as Texts, so the two results can be compared directly.
  std::sort(moves.begin(), moves.end());
  return moves;
}

// The positions above and every position one move from them.
std::vector<ShogiPosition> PositionsAndTheirChildren() {
  std::vector<ShogiPosition> positions;
  for (const char* sfen : Positions) {
    const ShogiPosition root = Read(sfen);
    positions.push_back(root);
    MoveList list;
    GenerateLegalMoves(root, list);
    for (const ShogiMove& m : list) {
      // The root is copied in first and the move made on the copy in the vector, so every child
      // starts from the unchanged root.
      positions.push_back(root);
      MakeMove(positions.back(), m);
    }
  }
  return positions;
}

TEST(MoveGenerationTest, LegalMovesAreThoseOfThePlainRules) {
  for (const ShogiPosition& position : PositionsAndTheirChildren()) {
    MoveList list;
    GenerateLegalMoves(position, list);
    // ASSERT stops at the first position that differs; its SFEN in the message is enough to
    // reproduce the failure.
    ASSERT_EQ(Texts(list), PlainLegalMoves(position)) << WriteSfen(position);
  }
}

TEST(MoveGenerationTest, EvasionsAreTheLegalMovesInCheck) {
  int inCheck = 0;
  for (const ShogiPosition& position : PositionsAndTheirChildren()) {
    if (!InCheck(position)) continue;
    ++inCheck;
    MoveList evasions;
    GenerateEvasions(position, evasions);
    ASSERT_EQ(Texts(evasions), PlainLegalMoves(position)) << WriteSfen(position);
  }
  // Positions not in check are skipped above, so without this bound the test could pass having
  // compared nothing.
  EXPECT_GT(inCheck, 20);
}

// Positions for the order of the check and evasion generators: the built-in
// problem along its line, a few generated short mates along theirs, random
// positions of every kind, and two plies from each of those.
std::vector<ShogiPosition> LinePositions(ShogiPosition p, const std::vector<ShogiMove>& line) {
  // The starting position is included, so a line of n moves gives n + 1 positions.
  std::vector<ShogiPosition> positions{p};
  for (const ShogiMove& m : line) {
    MakeMove(p, m);
    positions.push_back(p);
  }
  return positions;
}

// Works through the global problem, which is reset before loading and again afterwards so that no
// other test sees it. The root and the line are local copies by then, so LinePositions can still
// use them.
std::vector<ShogiPosition> BuiltInLine() {
  ResetProblem();
  EXPECT_TRUE(LoadBuiltInProblem());
  // The defender's hand is trimmed on a copy, before the conversion, so the loaded problem keeps
  // its own hand.
  Position start = problem.initial;
  TrimDefenderHandToRemainder(start);
  ShogiPosition root;
  EXPECT_EQ(FromProblemPosition(start, Sente, root).fault, PositionFault::None);
  std::vector<ShogiMove> line;
  ShogiPosition p = root;
  for (int i = 1; i <= problem.moveCount; ++i) {
    // Moves are numbered from 1. Each recorded move is judged against the position reached so far,
    // which gives the ShogiMove form, so p must advance in step with the loop.
    const MoveJudgement j = JudgeMove(p, problem.moves[i]);
    EXPECT_EQ(j.fault, MoveFault::None) << "move " << i;
    line.push_back(j.move);
    MakeMove(p, j.move);
  }
  ResetProblem();
  return LinePositions(root, line);
}

// Any pieces anywhere, promoted or not, the rest in either hand; sometimes an
// attacker's king, sometimes the defender to move. Kept when legal, which
// leaves the side to move in check now and then.
std::vector<ShogiPosition> RandomPositions(int count, std::uint32_t seed) {
  // A fixed seed repeats the same positions from run to run. The standard fixes the engine's
  // numbers but not how the distributions map them, so another standard library may produce a
  // different set.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> percent(0, 99), cell(0, 80);
  const auto emptyCell = [&](const ShogiPosition& p) {
    for (;;) {
      // One number from 0 to 80 names a square: 40 gives file 40 / 9 + 1 = 5 and rank 40 % 9 + 1 =
      // 5. Occupied squares are drawn again, which ends because a full shogi set fills fewer than
      // half of the 81 squares.
      const int s = cell(random), c = CellOf(s / 9 + 1, s % 9 + 1);
      if (p.cell[c] == Empty) return c;
    }
  };
  std::vector<ShogiPosition> positions;
  while (static_cast<int>(positions.size()) < count) {
    ShogiPosition p = EmptyPosition();
    PutPiece(p, emptyCell(p), King | DefenderBit);
    if (percent(random) < 40) PutPiece(p, emptyCell(p), King);
    // Ranges from 0 / 2 + 5 = 5 to 99 / 2 + 5 = 54, the percentage of pieces that land on this
    // board.
    const int onBoard = percent(random) / 2 + 5;  // sparse tsume boards and crowded ones
    for (int type = Pawn; type <= Rook; ++type)
      for (int n = 0; n < SetCount[type]; ++n) {
        // One draw decides where the piece goes. With onBoard at 30, values 0 to 29 put it on the
        // board, 30 to 74 in Sente's hand and 75 to 99 in Gote's. As onBoard is at most 54, both
        // hands keep a share.
        const int where = percent(random);
        if (where < onBoard) {
          PieceCode piece = static_cast<PieceCode>(type | (percent(random) < 50 ? DefenderBit : 0));
          if (CanPromoteKind(piece) && percent(random) < 30) piece |= PromotedBit;
          PutPiece(p, emptyCell(p), piece);
        } else if (where < 75) {
          ++p.hand[Sente][type];
        } else {
          ++p.hand[Gote][type];
        }
      }
    p.toMove = percent(random) < 20 ? Gote : Sente;
    // Rejected boards are not counted, so the loop goes on until count positions have been kept.
    if (CheckPosition(p).fault == PositionFault::None) positions.push_back(p);
  }
  return positions;
}

std::vector<ShogiPosition> OrderPositions() {
  std::vector<ShogiPosition> roots = BuiltInLine();
  for (const solver::GeneratedMate& g : solver::GenerateShortMates(2, 5, 22)) {
    const std::vector<ShogiPosition> line = LinePositions(g.position, g.line);
    roots.insert(roots.end(), line.begin(), line.end());
  }
  for (const char* sfen : Positions) roots.push_back(Read(sfen));
  // No legal position, but what a caller may hand over: the king they check
  // is in check already, from a rook that may move along the line.
  ShogiPosition checked = EmptyPosition();
  // The rook on 5e looks up the empty file and the bishop on 3c looks through 4b, so both lines
  // already end at the king on 5a. The gold in hand adds drops to the moves.
  PutPiece(checked, CellOf(5, 1), King | DefenderBit);
  PutPiece(checked, CellOf(5, 5), Rook);
  PutPiece(checked, CellOf(3, 3), Bishop);
  checked.hand[Sente][Gold] = 1;
  roots.push_back(checked);
  const std::vector<ShogiPosition> random = RandomPositions(150, 22);
  roots.insert(roots.end(), random.begin(), random.end());
  // Two plies on, every eleventh move at each, to keep the set some tens of thousands.
  std::vector<ShogiPosition> positions;
  MoveList first, second;
  for (const ShogiPosition& root : roots) {
    positions.push_back(root);
    GenerateLegalMoves(root, first);
    // Takes moves 0, 11, 22 and so on. A list of 30 moves gives three children, and a list with
    // any move at all gives at least its first.
    for (int i = 0; i < first.count; i += 11) {
      ShogiPosition one = root;
      MakeMove(one, first.moves[i]);
      positions.push_back(one);
      GenerateLegalMoves(one, second);
      for (int k = 0; k < second.count; k += 11) {
        positions.push_back(one);
        MakeMove(positions.back(), second.moves[k]);
      }
    }
  }
  return positions;
}

// Built once, on the first call, and shared by the order tests because it is costly to make. The
// expectations inside the building code are therefore reported under whichever test asks first.
const std::vector<ShogiPosition>& OrderSet() {
  static const std::vector<ShogiPosition> positions = OrderPositions();
  return positions;
}

// Runs to the end of the longer list, so a missing or surplus move at the end appears as "(none)"
// against the other list's move. why is written only when the lists differ.
bool SameList(const MoveList& got, const MoveList& expected, std::string& why) {
  for (int i = 0; i < std::max(got.count, expected.count); ++i) {
    const std::string g = i < got.count ? UsiMove(got.moves[i]) : "(none)";
    const std::string e = i < expected.count ? UsiMove(expected.moves[i]) : "(none)";
    if (g != e) {
      why = "move " + std::to_string(i) + ": " + g + ", expected " + e;
      return false;
    }
  }
  return true;
}

// The checks come in the legal generator's order, the solver's first of equals.
TEST(MoveGenerationTest, ChecksAreTheLegalMovesThatCheckInTheSameOrder) {
  int withChecks = 0, attackerKing = 0, attackerInCheck = 0, discovered = 0;
  MoveList legal, expected, checks;
  for (const ShogiPosition& position : OrderSet()) {
    GenerateLegalMoves(position, legal);
    // expected is declared outside the loop and filled by hand, so it has to be emptied for each
    // position.
    expected.count = 0;
    for (const ShogiMove& m : legal)
      if (GivesCheck(position, m)) {
        expected.moves[expected.count++] = m;
        // Counts discovered checks: a board move by a piece that did not reach the opposing king
        // before moving and does not reach it afterwards either. The check must then come from a
        // piece behind it whose line was opened.
        if (m.from != 0 && !Reaches(position, m.from, position.kingCell[Opponent(position.toMove)])) {
          ShogiPosition next = position;
          MakeMove(next, m);
          discovered += next.cell[m.to] != Empty && !Reaches(next, m.to, next.kingCell[next.toMove]) ? 1 : 0;
        }
      }
    GenerateChecks(position, checks);
    std::string why;
    // Compared move by move without sorting, so the right checks in another order fail here.
    ASSERT_TRUE(SameList(checks, expected, why)) << WriteSfen(position) << ": " << why;
    withChecks += expected.count > 0 ? 1 : 0;
    attackerKing += position.kingCell[position.toMove] != 0 ? 1 : 0;
    attackerInCheck += InCheck(position) ? 1 : 0;
  }
  // The set holds what the generator must get right.
  EXPECT_GT(withChecks, 10000);
  EXPECT_GT(attackerKing, 10000);
  EXPECT_GT(attackerInCheck, 1000);
  EXPECT_GT(discovered, 100);
}

// Board moves in the scan's order, then drops by cell and, on a cell, rook first.
TEST(MoveGenerationTest, EvasionsKeepTheLegalOrderAndHasLegalMoveAgrees) {
  int inCheck = 0, interpositions = 0, pawnMates = 0;
  MoveList evasions;
  for (const ShogiPosition& position : OrderSet()) {
    GenerateLegalMoves(position, evasions);
    ASSERT_EQ(HasLegalMove(position), evasions.count > 0) << WriteSfen(position);
    // Stops at the first drop, whose from is 0. Equal origins are allowed, since one piece usually
    // has several moves and may move with or without promotion.
    for (int i = 1; i < evasions.count && evasions.moves[i].from != 0; ++i)
      ASSERT_GE(evasions.moves[i].from, evasions.moves[i - 1].from) << WriteSfen(position) << ": move " << i;
    if (!InCheck(position)) continue;
    ++inCheck;
    GenerateEvasions(position, evasions);
    ASSERT_EQ(Texts(evasions), PlainLegalMoves(position)) << WriteSfen(position);
    int lastDrop = -1;
    for (const ShogiMove& m : evasions) {
      if (m.from == 0) {
        // The cell outweighs the piece, because 15 minus the type stays below 16. With pawn 1 and
        // rook 7, a rook on cell 50 gives 808 and a pawn there 814, while a rook on cell 51 gives
        // 824. Keys must rise strictly, so a repeated drop fails as well.
        const int key = m.to * 16 + (15 - (m.piece & TypeMask));
        ASSERT_GT(key, lastDrop) << WriteSfen(position) << ": " << UsiMove(m);
        lastDrop = key;
        ++interpositions;
      } else {
        // lastDrop is still -1 until a drop has been seen, so this holds board moves to the front
        // of the list.
        ASSERT_EQ(lastDrop, -1) << WriteSfen(position) << ": a board move after a drop";
      }
    }
  }
  // The set also holds positions where a pawn dropped before the king would
  // mate (打ち歩詰め), which both generators must leave out.
  for (const ShogiPosition& position : OrderSet()) {
    const int king = position.kingCell[Opponent(position.toMove)];
    if (king == 0 || position.hand[position.toMove][Pawn] == 0) continue;
    // One rank is ten cells. A Sente pawn attacks towards rank 1, so it checks from the rank below
    // the king, and a Gote pawn from the rank above.
    const int front = king + (position.toMove == Sente ? 10 : -10);
    const ShogiMove drop{0, static_cast<std::uint8_t>(front), static_cast<PieceCode>(Pawn | SideBit(position.toMove)),
                         false};
    if (position.cell[front] != Empty || RankOf(front) == (position.toMove == Sente ? 1 : 9)) continue;
    ShogiPosition next = position;
    MakeMove(next, drop);
    // PlainLegalMoves lists the opponent's replies to the pawn, so an empty list means the drop
    // would have left no answer.
    pawnMates += PlainLegalMoves(next).empty() ? 1 : 0;
  }
  EXPECT_GT(inCheck, 1000);
  EXPECT_GT(interpositions, 1000);
  EXPECT_GT(pawnMates, 10);
}

// InCheck and IsCheckmate both speak of the side to move. The rows keep them apart: a check that
// can be answered is no mate, and a side that is not in check is never mated, whether or not it
// has a king.
TEST(MoveGenerationTest, CheckAndCheckmate) {
  struct Case {
    const char* sfen;
    bool inCheck, mate;
  };
  const Case cases[] = {
      {"4k4/4G4/4P4/9/9/9/9/9/9 w - 1", true, true},  // a guarded gold on the king's head
      {"4k4/4G4/9/9/9/9/9/9/9 w - 1", true, false},   // the king takes it
      {"8k/6G1P/9/7N1/9/9/9/9/9 w - 1", true, true},  // the mate a pawn drop would have given
      {"4k4/9/9/9/9/9/9/9/4K4 b - 1", false, false},
      {"4k4/9/9/9/9/9/9/9/9 b - 1", false, false},        // no king: never in check
      {"3+Rk4/9/4+B4/9/9/9/9/9/4K4 w - 1", true, false},  // the king takes the dragon
      {"k8/2G6/1P7/9/9/9/9/9/9 w - 1", false, false},     // not in check: no mate
      // The corner 99: a knight that attacks it would stand one cell past the last row.
      {"9/9/9/9/9/9/9/9/k8 w - 1", false, false},
  };
  for (const Case& c : cases) {
    const ShogiPosition position = Read(c.sfen);
    EXPECT_EQ(InCheck(position), c.inCheck) << c.sfen;
    EXPECT_EQ(IsCheckmate(position), c.mate) << c.sfen;
  }
}

TEST(MoveGenerationTest, MakeMoveTakesCapturesIntoHandUnpromoted) {
  ShogiPosition position = Read("4k4/9/4+r4/9/2B6/9/9/9/4K4 b - 1");
  ShogiMove m;
  // Each text is read against the current position, so every read has to follow the MakeMove
  // before it. ASSERT ends the test when a read fails, because the later moves depend on it.
  ASSERT_TRUE(ReadUsiMove(position, "7e5c+", m));
  MakeMove(position, m);
  // The bishop goes from 7e through 6d to 5c and takes a promoted rook, which must appear in
  // Sente's hand as a plain R. The turn passes to Gote and the move number rises from 1 to 2.
  EXPECT_EQ(WriteSfen(position), "4k4/9/4+B4/9/9/9/9/9/4K4 w R 2");
  ASSERT_TRUE(ReadUsiMove(position, "5a4a", m));
  MakeMove(position, m);
  ASSERT_TRUE(ReadUsiMove(position, "R*5b", m));
  MakeMove(position, m);
  // Dropping the rook empties the hand again, shown as "-", and it stands on 5b unpromoted. Three
  // moves from number 1 give 4.
  EXPECT_EQ(WriteSfen(position), "5k3/4R4/4+B4/9/9/9/9/9/4K4 w - 4");
}

}  // namespace
}  // namespace yaxo::rules
