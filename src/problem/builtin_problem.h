// The built-in 117-move demonstration problem, shown when the collection
// yields none.
#pragma once

#include "display/window_host.h"

namespace yaxo {

// Fills the Problem (which ResetProblem has just emptied). When the move list
// cannot be allocated, shows the memory message owned by the window and
// destroys it.
void LoadBuiltInProblem(WindowHost& window);

}  // namespace yaxo
