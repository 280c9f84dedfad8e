// The built-in 117-move demonstration problem, shown when the collection
// yields none.
#pragma once

namespace yaxo {

// Fills the Problem (which ResetProblem has just emptied); false when the move
// list cannot be allocated, and problem.moves then stays null. What to show
// then is the caller's: the saver window shows its memory message and closes.
bool LoadBuiltInProblem();

}  // namespace yaxo
