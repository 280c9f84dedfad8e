// A problem of standard shogi written for other programs: as a KIF record
// (header, board diagram with both hands, move lines with origins) and as an
// SFEN line with its USI moves. Used by yaxo-check --to-kif and --to-sfen.
//
// Both need a problem that the rules engine accepts: standard pieces, a
// position of shogi with the first mover to move, and legal moves; the
// defender's hand of a problem that shows none is the rest of the set.
#pragma once

#include <string>
#include <vector>

#include "problem/position.h"
#include "rules/move_generation.h"
#include "rules/shogi_position.h"

namespace yaxo::records {

// Records are read and written in the rules engine's vocabulary: positions,
// cells, pieces and legal moves.
using namespace rules;

struct ExportedProblem {
  ShogiPosition start;  // the first mover to move
  std::vector<ShogiMove> moves;
  bool defenderHandIsRest;  // the problem shows no defender's hand: it holds the rest of the set
};

// The problem on the rules engine's terms; false with why in plain words
// (ASCII) when it is not standard shogi, e.g. "fairy pieces" or "move 3
// (23金打): no such piece in the mover's hand".
bool ExportProblem(const Problem& problem, ExportedProblem& out, std::string& why,
                   const char* attackerKingName = AttackerKingName, const char* defenderKingName = DefenderKingName);

// The KIF text (CP932, CR LF line ends): 表題 from the title, 作者 from the
// author (each left out when empty), the diagram with
// 後手の持駒 above and 先手の持駒 below ("残りすべて" for the rest of the set),
// 後手番 when the defender moves first, numbered move lines ("２二角成(33)",
// "同　玉(11)", "２三金打", "不成" where it could have promoted), and 詰み with
// "まで3手で詰み" when the last move mates.
std::string KifText(const ExportedProblem& problem, const char* title, const char* author = "");

// "sfen <position> moves <usi>…" in one line, without a line end; no "moves"
// when there are none.
std::string SfenLine(const ExportedProblem& problem);

}  // namespace yaxo::records
