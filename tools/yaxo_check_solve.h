// yaxo-check --solve: each record's mate proved by the solver and compared
// with the record's own line: sound, a cook, a shorter mate, a longer
// defence, no mate, or unknown within the limits.
#pragma once

#include "solver/tsume_solver.h"

namespace yaxo::check {

struct SolveOptions {
  bool json = false;
  bool progress = false;  // --progress: the progress lines even when stderr is no terminal
  solver::SolverLimits limits;
};

// `--solve [--json] FILE`: one line (or JSON object) a record, then a summary.
int SolveCollection(const char* path, const SolveOptions& options);
// `--solve [--json] --builtin`.
int SolveBuiltIn(const SolveOptions& options);

// Whether stderr is a terminal (the platform's half).
bool StderrIsTerminal();

}  // namespace yaxo::check
