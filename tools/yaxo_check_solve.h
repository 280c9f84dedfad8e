// yaxo-check --solve: each record's mate proved by the solver and compared
// with the record's own line: sound, a cook, a shorter mate, a longer
// defence, no mate, or unknown within the limits. A record that gives a
// position and no line has its shortest mate found and printed as the line.
#pragma once

#include "solver/tsume_solver.h"

namespace yaxo::check {

struct SolveOptions {
  bool json = false;
  bool progress = false;  // --progress: the progress lines even when stderr is no terminal
  unsigned jobs = 0;      // --jobs: threads solving a collection's records; 0: one a core
  solver::SolverLimits limits;  // tableBytes is shared among the threads
};

// `--solve [--json] FILE`: one line (or JSON object) a record, in record
// order, then a summary.
int SolveCollection(const char* path, const SolveOptions& options);
// `--solve [--json] --builtin`.
int SolveBuiltIn(const SolveOptions& options);
// `--solve [--json] --sfen SFEN`: a position, or a position and its moves as
// an SFEN line of a file gives them; -1 (a usage error, its reason printed)
// for text that is no such line.
int SolveSfen(const char* sfen, const SolveOptions& options);

// Whether stderr is a terminal (the platform's half).
bool StderrIsTerminal();

}  // namespace yaxo::check
