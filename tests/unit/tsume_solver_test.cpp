#include "solver/tsume_solver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/sfen.h"

namespace yaxo::solver {
namespace {

using rules::ShogiPosition;

ShogiPosition Read(const char* sfen) {
  ShogiPosition position;
  const rules::SfenResult read = rules::ReadSfen(sfen, position);
  EXPECT_EQ(read.fault, rules::SfenFault::None) << sfen << ": " << rules::DescribeSfenResult(read);
  return position;
}

std::string Usi(const std::vector<rules::ShogiMove>& line) {
  std::string out;
  for (const rules::ShogiMove& m : line) {
    if (!out.empty()) out += ' ';
    out += rules::UsiMove(m);
  }
  return out;
}

SolverLimits Small(std::size_t tableBytes = std::size_t{1} << 20) {
  SolverLimits limits;
  limits.tableBytes = tableBytes;
  limits.maxNodes = 1000000;  // a fault shows as Unknown, not as a hung test
  limits.maxSeconds = 0;
  return limits;
}

struct MateCase {
  const char* what;
  const char* sfen;
  SolveStatus status;
  const char* line;  // USI; its length is the mate's; null: any mate line of `length`, more than one mating
  int length = 0;
  const char* lineStart = "";  // with a null line: how the line must begin
};

// Whether line, played from p, is legal, checks with each attacker move and ends in mate.
bool IsMateLine(ShogiPosition p, const std::vector<rules::ShogiMove>& line) {
  for (const rules::ShogiMove& m : line) {
    rules::MoveList legal;
    rules::GenerateLegalMoves(p, legal);
    bool found = false;
    for (const rules::ShogiMove& l : legal) found = found || l == m;
    const bool attacker = p.toMove == rules::Sente;
    if (!found) return false;
    rules::MakeMove(p, m);
    if (attacker && !rules::InCheck(p)) return false;
  }
  return rules::IsCheckmate(p);
}

// Problems of the short-mate generator (each with one first move only) and
// positions built by hand for the rules the search must keep.
const MateCase MateCases[] = {
    {"mate in 3", "9/9/k8/9/N8/9/9/9/9 b RGr2b3g4s3n3l18p 1", SolveStatus::Mate, "R*8c 9c9b G*8b"},
    {"mate in 5", "9/9/kb7/9/1LR6/9/9/9/9 b SNrb4g3s3n3l18p 1", SolveStatus::Mate,
     "S*8d 9c9b 8d8c+ 9b9a 8c8b"},
    // Move 5 may be N*2e or S*1d alike.
    {"mate in 9", "5R3/4B4/6k2/4S4/9/9/9/9/9 b 2SNrb4gs3n4l18p 1", SolveStatus::Mate, nullptr, 9},
    // The defender's golds dropped on file 1 are taken by the dragon or the silver with mate: 無駄合, not counted.
    {"futile interpositions", "7lk/7p1/7S1/9/4+R4/9/9/9/9 b g 1", SolveStatus::Mate, "5e1e"},
    // The pawn drop on 12 would mate, which the rules forbid; nothing else mates.
    {"only a pawn-drop mate", "6G1k/9/9/6NN1/9/9/9/9/9 b P 1", SolveStatus::NoMate, ""},
    {"the same with a lance", "6G1k/9/9/6NN1/9/9/9/9/9 b L 1", SolveStatus::Mate, "L*1b"},
    // The dragon checks on ranks 1 and 2 for ever: perpetual check is no mate.
    {"perpetual check", "8k/9/8p/9/6+R2/9/9/9/9 b - 1", SolveStatus::NoMate, ""},
    // After 8e8a+ the defender can only drop on rank 1, each piece taken at once with mate: 無駄合.
    {"a mate whose last replies are futile drops", "7g1/3+L1k1r1/6P2/6+S2/1R7/9/9/9/9 b G2b2g3s4n3l17p 1",
     SolveStatus::Mate, "G*5b 4b3a 8e8a+"},
    // The drops between the dragon on 9g and the king are taken by it or by the dragon on 8e, with mate;
    // the attacker's own king on 1a changes nothing.
    {"futile drops on a file, the attacker with a king", "2G5K/9/k8/9/1+R7/9/3+R5/9/9 b 3P2b3g4s4n4l15p 1",
     SolveStatus::Mate, "6g9g"},
    {"futile drops on a file, defended squares", "8K/9/8k/6+R2/9/9/7G1/4+R4/9 b 2P2b3g4s4n4l16p 1",
     SolveStatus::Mate, "5h5c"},
    // After S*5c 4b3a 4e3e a piece dropped on 3b is taken by the dragon, which the king takes back: no
    // futile drop, and the line and its length both count those plies.
    {"drops that the king takes back count", "9/5k3/9/4n+S1L1/5+R3/9/9/9/9 b BSrb4g2s3n3l18p 1",
     SolveStatus::Mate, nullptr, 9, "S*5c 4b3a"},
    {"no check at all", "4k4/9/9/9/9/9/9/9/P8 b - 1", SolveStatus::NoMate, ""},
};

TEST(TsumeSolverTest, ProvesTheShortestMateAndItsLine) {
  for (const MateCase& c : MateCases) {
    SCOPED_TRACE(c.what);
    TsumeSolver solver(Small());
    const ShogiPosition p = Read(c.sfen);
    const MateSearch mate = solver.ShortestMate(p);
    ASSERT_EQ(mate.status, c.status);
    if (c.status != SolveStatus::Mate) continue;
    const std::vector<rules::ShogiMove> line = solver.PrincipalLine(p, mate.length);
    if (c.line != nullptr) {
      EXPECT_EQ(Usi(line), c.line);
    } else {
      EXPECT_EQ(mate.length, c.length);
      EXPECT_TRUE(IsMateLine(p, line)) << Usi(line);
      EXPECT_EQ(Usi(line).rfind(c.lineStart, 0), 0u) << Usi(line);
    }
    EXPECT_EQ(static_cast<int>(line.size()), mate.length);
  }
}

// Each case: the mate within its length, none within two plies fewer, and the position after
// the last move mated with no ply left, for the defender's drops there are futile.
TEST(TsumeSolverTest, FutileDropsFitTheBudgetOfTheMate) {
  const struct {
    const char* sfen;
    const char* line;
  } cases[] = {
      {"7g1/3+L1k1r1/6P2/6+S2/1R7/9/9/9/9 b G2b2g3s4n3l17p 1", "G*5b 4b3a 8e8a+"},
      {"2G5K/9/k8/9/1+R7/9/3+R5/9/9 b 3P2b3g4s4n4l15p 1", "6g9g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sfen);
    ShogiPosition p = Read(c.sfen);
    TsumeSolver solver(Small());
    int plies = 0;
    History history;
    for (const char* m = c.line; *m != '\0';) {
      const char* end = m;
      while (*end != '\0' && *end != ' ') ++end;
      rules::ShogiMove move{};
      ASSERT_TRUE(rules::ReadUsiMove(p, std::string(m, end).c_str(), move));
      history.push_back(p);
      rules::MakeMove(p, move);
      ++plies;
      m = *end == ' ' ? end + 1 : end;
    }
    const ShogiPosition start = Read(c.sfen);
    EXPECT_EQ(solver.Prove(start, plies).status, SolveStatus::Mate);
    if (plies > 2) {
      EXPECT_EQ(solver.Prove(start, plies - 2).status, SolveStatus::NoMate);
    }
    ASSERT_FALSE(rules::IsCheckmate(p));
    const MateSearch end = solver.Prove(p, 0, history);
    EXPECT_EQ(end.status, SolveStatus::Mate);
    EXPECT_EQ(end.length, 0);
  }
}

TEST(TsumeSolverTest, ADropTheKingTakesBackIsNoFutileOne) {
  // The rook on 1i checks. A gold dropped on 1c..1h is futile: the rook takes it and mates.
  // Dropped on 1b, the rook takes it and the king takes the rook: no mate with no ply left.
  TsumeSolver solver(Small());
  EXPECT_EQ(solver.Prove(Read("8k/6G2/9/9/9/9/9/9/8R w g 1"), 0).status, SolveStatus::NoMate);
  // With 1b guarded by a gold on 2c the king cannot take back, and every drop is futile.
  EXPECT_EQ(solver.Prove(Read("8k/6G2/7G1/9/9/9/9/9/8R w g 1"), 0).status, SolveStatus::Mate);
}

// A proof keeps the pieces its own moves need: the mate with a silver to spare serves the
// position without it, which the table then answers at once.
TEST(TsumeSolverTest, AProofServesAHandWithoutThePiecesItDoesNotUse) {
  TsumeSolver solver(Small());
  ASSERT_EQ(solver.Prove(Read("9/9/k8/9/N8/9/9/9/9 b RGSr2b3g3s3n3l18p 1"), 3).status, SolveStatus::Mate);
  solver.Restart();
  const MateSearch without = solver.Prove(Read("9/9/k8/9/N8/9/9/9/9 b RGr2b3g4s3n3l18p 1"), 3);
  EXPECT_EQ(without.status, SolveStatus::Mate);
  EXPECT_EQ(without.length, 3);
  EXPECT_EQ(solver.Nodes(), 0u);
}

TEST(TsumeSolverTest, RestartCountsTheLimitsAgainAndKeepsTheTable) {
  SolverLimits limits = Small();
  limits.maxNodes = 50;
  TsumeSolver solver(limits);
  const ShogiPosition p = Read("5R3/4B4/6k2/4S4/9/9/9/9/9 b 2SNrb4gs3n4l18p 1");
  EXPECT_EQ(solver.Prove(p, 9).status, SolveStatus::Unknown);
  solver.Restart();
  EXPECT_FALSE(solver.Stopped());
  EXPECT_EQ(solver.Nodes(), 0u);
  limits.maxNodes = 0;
  TsumeSolver unlimited(limits);
  ASSERT_EQ(unlimited.Prove(p, 9).status, SolveStatus::Mate);
  unlimited.Restart();
  EXPECT_EQ(unlimited.Prove(p, 9).status, SolveStatus::Mate);
  EXPECT_EQ(unlimited.Nodes(), 0u);
}

TEST(TsumeSolverTest, ABudgetBelowTheMateIsNoMateWithinIt) {
  TsumeSolver solver(Small());
  const ShogiPosition p = Read("9/9/kb7/9/1LR6/9/9/9/9 b SNrb4g3s3n3l18p 1");
  EXPECT_EQ(solver.Prove(p, 3).status, SolveStatus::NoMate);
  const MateSearch five = solver.Prove(p, 5);
  EXPECT_EQ(five.status, SolveStatus::Mate);
  EXPECT_EQ(five.length, 5);
}

TEST(TsumeSolverTest, SolvesWithTheDefenderToMove) {
  // After R*8c of the mate in 3 the defender is in check, and mated in two more.
  TsumeSolver solver(Small());
  ShogiPosition p = Read("9/9/k8/9/N8/9/9/9/9 b RGr2b3g4s3n3l18p 1");
  rules::ShogiMove first{};
  ASSERT_TRUE(rules::ReadUsiMove(p, "R*8c", first));
  const ShogiPosition before = p;
  rules::MakeMove(p, first);
  const MateSearch mate = solver.ShortestMate(p, {before});
  ASSERT_EQ(mate.status, SolveStatus::Mate);
  EXPECT_EQ(mate.length, 2);
  EXPECT_EQ(Usi(solver.PrincipalLine(p, mate.length, {before})), "9c9b G*8b");
}

TEST(TsumeSolverTest, AMateThatRepeatsTheHistoryIsNone) {
  // R*8c 9c9b G*8b mates; had the position after G*8b already stood on the
  // line, the attacker could not play it.
  const ShogiPosition start = Read("9/9/k8/9/N8/9/9/9/9 b RGr2b3g4s3n3l18p 1");
  TsumeSolver solver(Small());
  EXPECT_EQ(solver.Prove(start, 3).status, SolveStatus::Mate);
  ShogiPosition p = start;
  rules::ShogiMove m{};
  ASSERT_TRUE(rules::ReadUsiMove(p, "R*8c", m));
  rules::MakeMove(p, m);
  ASSERT_TRUE(rules::ReadUsiMove(p, "9c9b", m));
  const ShogiPosition afterCheck = p;
  rules::MakeMove(p, m);
  // The only mate is G*8b; a history holding the position after it forbids it.
  ShogiPosition mated = p;
  ASSERT_TRUE(rules::ReadUsiMove(mated, "G*8b", m));
  rules::MakeMove(mated, m);
  TsumeSolver fresh(Small());
  EXPECT_EQ(fresh.Prove(p, 1, {afterCheck}).status, SolveStatus::Mate);
  TsumeSolver repeated(Small());
  EXPECT_EQ(repeated.Prove(p, 1, {mated, afterCheck}).status, SolveStatus::NoMate);
}

TEST(TsumeSolverTest, ATinyTableReplacesEntriesAndStillProves) {
  TsumeSolver solver(Small(std::size_t{128} << 10));
  const ShogiPosition p = Read("5R3/4B4/6k2/4S4/9/9/9/9/9 b 2SNrb4gs3n4l18p 1");
  const MateSearch mate = solver.ShortestMate(p);
  ASSERT_EQ(mate.status, SolveStatus::Mate);
  EXPECT_EQ(mate.length, 9);
  EXPECT_LE(solver.TableUse(), 1.0);
}

TEST(TsumeSolverTest, ANodeLimitStopsTheSearchAsUnknown) {
  SolverLimits limits = Small();
  limits.maxNodes = 2000;
  TsumeSolver solver(limits);
  const ShogiPosition p = Read("5R3/4B4/6k2/4S4/9/9/9/9/9 b 2SNrb4gs3n4l18p 1");
  EXPECT_EQ(solver.ShortestMate(p).status, SolveStatus::Unknown);
  EXPECT_TRUE(solver.Stopped());
  EXPECT_LT(solver.Nodes(), 4000u);
}

// The limit is exact, also below the 1024 nodes between two looks at the clock; 0 is none.
TEST(TsumeSolverTest, ANodeLimitIsExactAndZeroIsNone) {
  const ShogiPosition p = Read("5R3/4B4/6k2/4S4/9/9/9/9/9 b 2SNrb4gs3n4l18p 1");
  for (const std::uint64_t limit : {1u, 10u, 1023u, 1025u, 2000u}) {
    SolverLimits limits = Small();
    limits.maxNodes = limit;
    TsumeSolver solver(limits);
    EXPECT_EQ(solver.ShortestMate(p).status, SolveStatus::Unknown) << limit;
    EXPECT_EQ(solver.Nodes(), limit);
  }
  SolverLimits unlimited = Small();
  unlimited.maxNodes = 0;
  unlimited.maxSeconds = 0;
  TsumeSolver solver(unlimited);
  EXPECT_EQ(solver.ShortestMate(p).length, 9);
  EXPECT_FALSE(solver.Stopped());
}

}  // namespace
}  // namespace yaxo::solver
