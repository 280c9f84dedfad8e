/*
 * Draws random positions and keeps those whose shortest mate has a single first move. Each draw
 * scatters pieces around a king, gives the defender what remains of the set and must pass the
 * position check. A solver then looks for the shortest mate, its line and any rival first check; a
 * draw that fails a step or runs out of nodes is dropped.
 */
#include "solver/short_mate_generator.h"

#include <random>

#include "solver/tsume_solver.h"

namespace yaxo::solver {
namespace {

using rules::ShogiPosition;

constexpr PieceCode BoardKinds[] = {Pawn,  Lance, Knight, Silver, Gold, Bishop, Rook,
                                    Pawn | PromotedBit, Silver | PromotedBit, Bishop | PromotedBit,
                                    Rook | PromotedBit};

// A cell within two squares of the king, or 0 when the draw falls off the board.
int Near(std::mt19937_64& random, int king, int reach) {
  std::uniform_int_distribution<int> step(-reach, reach);
  const int file = rules::FileOf(king) + step(random), rank = rules::RankOf(king) + step(random);
  if (file < 1 || file > 9 || rank < 1 || rank > 9) return 0;
  return rules::CellOf(file, rank);
}

int CountOnBoard(const ShogiPosition& p, int type) {
  int n = 0;
  // The range crosses border cells between ranks, hence the Wall test; TypeMask counts a promoted
  // piece as its base type.
  for (int c = rules::CellOf(1, 1); c <= rules::CellOf(9, 9); ++c)
    if (p.cell[c] != rules::Empty && p.cell[c] != rules::Wall && (p.cell[c] & TypeMask) == type) ++n;
  return n;
}

bool Draw(std::mt19937_64& random, ShogiPosition& p) {
  p = rules::EmptyPosition();
  std::uniform_int_distribution<int> file(1, 9), rank(1, 3), kind(0, 10), few(1, 3), type(1, 7);
  const int king = rules::CellOf(file(random), rank(random));
  rules::PutPiece(p, king, static_cast<PieceCode>(KingType | DefenderBit));
  const int defenders = few(random) - 1, attackers = few(random);
  for (int i = 0; i < defenders + attackers; ++i) {
    const int cell = Near(random, king, i < defenders ? 1 : 2);
    // The king's own square can come up too, so fewer pieces than drawn may be placed.
    if (cell == 0 || p.cell[cell] != rules::Empty) continue;
    const PieceCode side = i < defenders ? DefenderBit : 0;
    rules::PutPiece(p, cell, static_cast<PieceCode>(BoardKinds[kind(random)] | side));
  }
  const int hand = few(random);
  for (int i = 0; i < hand; ++i) ++p.hand[rules::Sente][type(random)];
  for (int t = 1; t < rules::HandTypes; ++t) {
    // Three bishops drawn from a set of two leave -1, which rejects the position.
    const int left = rules::SetCount[t] - CountOnBoard(p, t) - p.hand[rules::Sente][t];
    if (left < 0) return false;
    p.hand[rules::Gote][t] = static_cast<std::uint8_t>(left);
  }
  return rules::CheckPosition(p).fault == rules::PositionFault::None;
}

}  // namespace

std::vector<GeneratedMate> GenerateShortMates(int count, int maxLength, std::uint64_t seed, int tries) {
  std::mt19937_64 random(seed);
  std::vector<GeneratedMate> out;
  SolverLimits limits;
  limits.tableBytes = std::size_t{16} << 20;
  // Longer mates get more room; a draw that needs more is dropped.
  limits.maxNodes = static_cast<std::uint64_t>(2000) * static_cast<std::uint64_t>(maxLength * maxLength);
  limits.maxSeconds = 0;
  // Rejected draws use up tries too, so the result may hold fewer than count.
  for (int n = 0; static_cast<int>(out.size()) < count && (tries == 0 || n < tries); ++n) {
    ShogiPosition p;
    if (!Draw(random, p)) continue;
    // The node count and stop flag last as long as the solver; a new one gives each draw the full
    // allowance.
    TsumeSolver solver(limits);
    const MateSearch mate = solver.ShortestMate(p);
    if (mate.status != SolveStatus::Mate || mate.length < 3 || mate.length > maxLength) continue;
    const std::vector<rules::ShogiMove> line = solver.PrincipalLine(p, mate.length);
    // The line is empty when the nodes ran out, and longer than the mate when it includes a free
    // capture.
    if (static_cast<int>(line.size()) != mate.length) continue;
    // One first move only: no other check mates within the length.
    rules::MoveList checks;
    rules::GenerateChecks(p, checks);
    bool unique = true;
    for (const rules::ShogiMove& m : checks) {
      if (m == line[0]) continue;
      ShogiPosition next = p;
      rules::MakeMove(next, m);
      // For a mate in 3, every other check must be refuted within 2 further moves; Unknown also
      // drops the draw.
      if (solver.Prove(next, mate.length - 1, {p}).status != SolveStatus::NoMate) unique = false;
      if (!unique) break;
    }
    if (unique) out.push_back({p, line});
  }
  return out;
}

}  // namespace yaxo::solver
