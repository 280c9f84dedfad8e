// A mate the solver reports must be one. A position built from the input's
// choices (the defender's king, a few pieces of each side, most of them near
// it, a few in the attacker's hand, perhaps the attacker's king; the
// defender holds the rest of the set) is solved with small limits as
// yaxo-check --solve solves it (ShortestMate, then PrincipalLine), and the
// answer is checked with the rules engine and a brute-force search alone.
// The convention is the solver's: a defender's drop on the line of a check
// that the checking piece takes (無駄合) costs no ply.
// - No mate is denied, and none reported longer than 1, where a check mates at once.
// - A reported mate has an odd length, and the brute-force search finds a
//   mate within it by the convention (where it can within its bound).
// - Its line is legal move by move, every attacker move checks, no position
//   comes twice on it (a mate may not rest on a repetition), and its length
//   less two for each futile drop and capture on it is the reported one.
// - After the line the defender is mated by the convention: in check with
//   no reply, or with drops on the line only, each of which the checking
//   piece takes into a position mated again so.
// Known limits of the solver are let pass, each where it shows: a mate
// whose last reply is only futile drops is proved only with a budget larger
// than its length, so the length may not be the shortest (and may then count
// some of the futile drops on the line: let pass where the brute-force
// search finds the shorter mate), and
// the line walker finds no line for such a mate nor for a position where one
// first move mates so (it compares the mating first moves and fails with
// any one of them). The longest defence is not asked about.
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fuzz_choices.h"
#include "rules/move_generation.h"
#include "rules/shogi_position.h"
#include "solver/tsume_solver.h"

namespace {

using namespace yaxo;
using fuzz::Broken;
using rules::Gote;
using rules::MoveList;
using rules::Sente;
using rules::ShogiMove;
using rules::ShogiPosition;

constexpr PieceCode BoardKinds[] = {Pawn,
                                    Lance,
                                    Knight,
                                    Silver,
                                    Gold,
                                    Bishop,
                                    Rook,
                                    Pawn | PromotedBit,
                                    Lance | PromotedBit,
                                    Knight | PromotedBit,
                                    Silver | PromotedBit,
                                    Bishop | PromotedBit,
                                    Rook | PromotedBit};

// Most choices put a piece within two files and ranks of the king; the rest
// let the next choice put it anywhere, so that a long-range piece can check
// from afar. 0 off the board.
int Where(int king, fuzz::Choices& choices) {
  const std::uint8_t choice = choices.Next();
  if (choice >= 200) return fuzz::CellOfIndex(choices.Pick(81));
  const int file = rules::FileOf(king) + choice % 5 - 2, rank = rules::RankOf(king) + choice / 5 % 5 - 2;
  if (file < 1 || file > 9 || rank < 1 || rank > 9) return 0;
  return rules::CellOf(file, rank);
}

ShogiPosition Build(fuzz::Choices& choices) {
  const std::uint8_t header = choices.Next();
  const bool attackerKing = (header & 1) != 0;
  const int defenders = (header >> 1) & 3, attackers = 1 + ((header >> 3) & 3), inHand = (header >> 5) & 3;
  ShogiPosition p = rules::EmptyPosition();
  const int king = fuzz::CellOfIndex(choices.Pick(81));
  rules::PutPiece(p, king, KingType | DefenderBit);
  for (int i = 0; i < defenders + attackers; ++i) {
    const PieceCode kind = BoardKinds[choices.Pick(sizeof BoardKinds)];
    const int cell = Where(king, choices);
    if (cell != 0) fuzz::TryPut(p, cell, static_cast<PieceCode>(kind | (i < defenders ? DefenderBit : 0)));
  }
  for (int i = 0; i < inHand; ++i) {
    const int type = 1 + choices.Pick(7);
    int left[rules::HandTypes];
    fuzz::CountOutOfPlay(p, left);
    if (left[type] > 0) ++p.hand[Sente][type];
  }
  if (attackerKing) fuzz::TryPut(p, fuzz::CellOfIndex(choices.Pick(81)), KingType);
  int left[rules::HandTypes];
  fuzz::CountOutOfPlay(p, left);
  for (int t = 1; t < rules::HandTypes; ++t) p.hand[Gote][t] = static_cast<std::uint8_t>(left[t]);
  return p;
}

bool IsLegal(const ShogiPosition& p, const ShogiMove& m) {
  MoveList legal;
  rules::GenerateLegalMoves(p, legal);
  for (const ShogiMove& l : legal)
    if (l == m) return true;
  return false;
}

bool MatesAtOnce(const ShogiPosition& p) {
  MoveList checks;
  rules::GenerateChecks(p, checks);
  for (const ShogiMove& m : checks) {
    ShogiPosition next = p;
    rules::MakeMove(next, m);
    if (rules::IsCheckmate(next)) return true;
  }
  return false;
}

// The piece whose check a drop on `to` interposes: the first one beyond it, seen from the king.
int CheckerBeyond(const ShogiPosition& p, int to) {
  const int king = p.kingCell[Gote];
  const int df = rules::FileOf(to) - rules::FileOf(king), dr = rules::RankOf(to) - rules::RankOf(king);
  const int step = (dr > 0 ? 10 : dr < 0 ? -10 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
  int cell = to + step;
  while (p.cell[cell] == rules::Empty) cell += step;
  return cell;
}

using PositionKey = std::array<std::uint8_t, rules::CellCount + 2 * rules::HandTypes + 1>;

PositionKey KeyOf(const ShogiPosition& p) {
  PositionKey key;
  std::memcpy(key.data(), p.cell, rules::CellCount);
  std::memcpy(key.data() + rules::CellCount, p.hand, 2 * rules::HandTypes);
  key.back() = p.toMove;
  return key;
}

enum class Mated { Yes, No, Unjudged };

// Mates searched by brute force, by the convention (futileDrops: a drop on
// the line that the checking piece takes costs no ply) or plainly, every ply
// counted; past a bound on the positions visited the answer is Unjudged. The
// solver's answers are checked against this, which knows nothing of proof
// numbers. It knows no repetition rule either: within the few plies it
// searches, a mate that repeats a position has a shorter one.
struct ConventionSearch {
  bool futileDrops = true;
  int work = 1000;
  std::set<PositionKey> mated;  // defender's positions mated with no ply left to count

  // Whether the attacker, to move in p, mates within `plies` counted plies.
  Mated AttackerMates(const ShogiPosition& p, int plies) {
    if (plies < 1) return Mated::No;
    MoveList checks;
    rules::GenerateChecks(p, checks);
    Mated result = Mated::No;
    for (const ShogiMove& m : checks) {
      ShogiPosition next = p;
      rules::MakeMove(next, m);
      const Mated r = DefenderLost(next, plies - 1);
      if (r == Mated::Yes) return r;
      if (r == Mated::Unjudged) result = r;
    }
    return result;
  }

  // Whether the defender, to move in check in p, is mated within `plies`
  // counted plies: every reply is answered, and a drop on the line that the
  // checking piece takes costs no ply.
  Mated DefenderLost(const ShogiPosition& p, int plies) {
    const bool finalPosition = plies == 0;
    if (finalPosition && mated.count(KeyOf(p)) != 0) return Mated::Yes;
    if (--work < 0) return Mated::Unjudged;
    MoveList replies;
    rules::GenerateEvasions(p, replies);
    for (const ShogiMove& reply : replies) {
      ShogiPosition next = p;
      rules::MakeMove(next, reply);
      Mated answered = Mated::No;
      if (reply.from == 0 && futileDrops) answered = TakeDrop(p, next, reply.to, plies);
      if (answered == Mated::No && plies >= 2) answered = AttackerMates(next, plies - 1);
      if (answered != Mated::Yes) return answered;
    }
    if (finalPosition) mated.insert(KeyOf(p));
    return Mated::Yes;
  }

  // The checking piece takes the piece dropped on `to`, the plies left unchanged.
  Mated TakeDrop(const ShogiPosition& before, const ShogiPosition& dropped, int to, int plies) {
    const int checker = CheckerBeyond(before, to);
    MoveList answers;
    rules::GenerateLegalMoves(dropped, answers);
    Mated result = Mated::No;
    for (const ShogiMove& a : answers) {
      if (a.from != checker || a.to != to) continue;
      ShogiPosition next = dropped;
      rules::MakeMove(next, a);
      const Mated r = DefenderLost(next, plies);
      if (r == Mated::Yes) return r;
      if (r == Mated::Unjudged) result = r;
    }
    return result;
  }
};

// Whether a first move mates within plies by the convention but not plainly
// (or the search cannot tell within its bound).
bool SomeMateNeedsFutileDrops(const ShogiPosition& root, int plies) {
  MoveList checks;
  rules::GenerateChecks(root, checks);
  for (const ShogiMove& m : checks) {
    ShogiPosition next = root;
    rules::MakeMove(next, m);
    ConventionSearch plain;
    plain.futileDrops = false;
    const Mated byConvention = ConventionSearch{}.DefenderLost(next, plies - 1);
    const Mated plainly = byConvention == Mated::No ? Mated::No : plain.DefenderLost(next, plies - 1);
    if (byConvention == Mated::Unjudged || (byConvention == Mated::Yes && plainly != Mated::Yes)) return true;
  }
  return false;
}

std::string Context(const ShogiPosition& root, const solver::MateSearch& mate, const std::vector<ShogiMove>& line) {
  return "position: sfen " + fuzz::SfenOf(root) + "\nreported: mate in " + std::to_string(mate.length) +
         (line.empty() ? std::string() : ", line " + fuzz::UsiLine(line));
}

void CheckLine(const ShogiPosition& root, const solver::MateSearch& mate, const std::vector<ShogiMove>& line) {
  const std::string context = Context(root, mate, line);
  ShogiPosition p = root;
  std::set<PositionKey> seen{KeyOf(p)};
  int futilePairs = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const ShogiMove& m = line[i];
    if (!IsLegal(p, m)) Broken("every move of the line is legal", "move " + std::to_string(i + 1) + "\n" + context);
    const bool attacker = p.toMove == Sente;
    if (!attacker && m.from == 0 && i + 1 < line.size() && line[i + 1].from == CheckerBeyond(p, m.to) &&
        line[i + 1].to == m.to)
      ++futilePairs;
    rules::MakeMove(p, m);
    if (attacker && !rules::InCheck(p))
      Broken("every attacker move checks", "move " + std::to_string(i + 1) + "\n" + context);
    if (!seen.insert(KeyOf(p)).second)
      Broken("no position comes twice on the line", "after move " + std::to_string(i + 1) + "\n" + context);
  }
  const int size = static_cast<int>(line.size()), counted = size - 2 * futilePairs;
  // Where the solver misses the shorter mate that futile drops make (a known
  // limit), its length counts some of the futile drops on its line: let pass
  // where the brute-force search confirms the shorter mate.
  const bool missedShorter = futilePairs > 0 && mate.length > counted && mate.length <= size &&
                             ConventionSearch{}.AttackerMates(root, mate.length - 2) != Mated::No;
  if (counted != mate.length && !missedShorter)
    Broken("the line's length less its futile interpositions is the reported one",
           std::to_string(futilePairs) + " futile pairs\n" + context);
  if (!rules::InCheck(p) || ConventionSearch{}.DefenderLost(p, 0) == Mated::No)
    Broken("the line ends in mate", context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choices choices(data, size);
  const ShogiPosition root = Build(choices);
  solver::SolverLimits limits;
  limits.tableBytes = std::size_t{1} << 16;
  limits.maxNodes = 1024;
  limits.maxSeconds = 0;
  solver::TsumeSolver solver(limits);
  const solver::MateSearch mate = solver.ShortestMate(root);
  if (mate.status == solver::SolveStatus::Unknown) return 0;
  const bool atOnce = MatesAtOnce(root);
  if (mate.status == solver::SolveStatus::NoMate) {
    if (atOnce) Broken("a check that mates at once is a mate", Context(root, mate, {}));
    return 0;
  }
  if (mate.length < 1 || mate.length % 2 == 0) Broken("an odd length", Context(root, mate, {}));
  if (atOnce && mate.length != 1) Broken("a check that mates at once is a mate in 1", Context(root, mate, {}));
  if (ConventionSearch{}.AttackerMates(root, mate.length) == Mated::No)
    Broken("a reported mate is one by brute force", Context(root, mate, {}));
  const std::vector<ShogiMove> line = solver.PrincipalLine(root, mate.length);
  if (line.empty()) {
    if (solver.Stopped()) return 0;
    // The line walker fails on a mate whose last reply is only futile drops
    // (a known limit: the search proves it only with a budget larger than
    // its length), and with it on any other first move it compares it with.
    if (!SomeMateNeedsFutileDrops(root, mate.length))
      Broken("a proved mate has a line unless a mate needs futile drops", Context(root, mate, {}));
    return 0;
  }
  CheckLine(root, mate, line);
  return 0;
}
