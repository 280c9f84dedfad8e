#include "generated_problems.h"

#include <cstring>

#include "../fuzz/fuzz_choices.h"
#include "rules/move_generation.h"
#include "rules/move_judgement.h"
#include "rules/shogi_position.h"

namespace yaxo::test {

using namespace rules;

namespace {

// Draws until it hits a free cell, so it needs at least one; 0 maps to 1,1 and 80 to 9,9.
int RandomEmptyCell(const ShogiPosition& p, std::mt19937& random) {
  std::uniform_int_distribution<int> square(0, 80);
  for (;;) {
    const int s = square(random);
    const int cell = CellOf(s / 9 + 1, s % 9 + 1);
    if (p.cell[cell] == Empty) return cell;
  }
}

// Each of the set's pieces but the kings goes to the board, with a random side
// and sometimes promoted, or to either hand; retried until the position is one
// of shogi with the defender not in check.
ShogiPosition RandomPosition(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  for (;;) {
    ShogiPosition p = EmptyPosition();
    PutPiece(p, RandomEmptyCell(p, random), King | DefenderBit);
    if (percent(random) < 30) PutPiece(p, RandomEmptyCell(p, random), King);
    for (int type = Pawn; type <= Rook; ++type)
      for (int n = 0; n < SetCount[type]; ++n) {
        // One draw picks the place: 0 to 39 the board, 40 to 64 Sente's hand, 65 to 99 Gote's.
        const int where = percent(random);
        if (where < 40) {
          PieceCode piece = static_cast<PieceCode>(type | (percent(random) < 50 ? DefenderBit : 0));
          if (CanPromoteKind(piece) && percent(random) < 25) piece |= PromotedBit;
          PutPiece(p, RandomEmptyCell(p, random), piece);
        } else {
          ++p.hand[where < 65 ? Sente : Gote][type];
        }
      }
    p.toMove = Sente;
    if (CheckPosition(p).fault == PositionFault::None) return p;
  }
}

}  // namespace

Problem GeneratedProblem::View() const { return fuzz::ProblemView(initial, moves, title, author); }

GeneratedProblem RandomProblem(std::mt19937& random) {
  std::uniform_int_distribution<int> length(1, 15), percent(0, 99);
  for (;;) {
    ShogiPosition start = RandomPosition(random);
    const bool shown = percent(random) < 50;
    // Half the shown hands lack a piece of the rest, as a composer may leave one out of the set.
    if (shown && percent(random) < 50)
      for (int type = Rook; type >= Pawn; --type)
        if (start.hand[Gote][type] != 0) {
          --start.hand[Gote][type];
          break;
        }
    GeneratedProblem g;
    g.initial = ToProblemPosition(start);
    if (shown) g.initial.flags = DefenderHandShown;
    g.moves.push_back(Move{});
    ShogiPosition p = start;
    MoveList list;
    for (int n = length(random); n > 0; --n) {
      GenerateLegalMoves(p, list);
      if (list.count == 0) break;
      const ShogiMove m = list.moves[std::uniform_int_distribution<int>(0, list.count - 1)(random)];
      g.moves.push_back(ToProblemMove(p, m));
      MakeMove(p, m);
    }
    if (g.moves.size() == 1) continue;
    g.moves.push_back(EndOfSolutionMove);
    return g;
  }
}

GeneratedProblem CopyOfProblem(const Problem& problem) {
  GeneratedProblem g;
  g.initial = problem.initial;
  g.moves.assign(problem.moves, problem.moves + problem.moveCount + 2);
  g.title = problem.title;
  g.author = problem.author;
  return g;
}

}  // namespace yaxo::test
