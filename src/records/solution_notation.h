// The solution section of a record: tokens in from-to or traditional
// notation, up to the token "まで", each applied as it is parsed.
#pragma once

namespace yaxo {

// Where the first pass over a section stopped: at the token "まで", or before
// any at the record's end line or at the end of the file.
enum class SolutionEnd { Found, AtEndLine, AtFileEnd };

// The collection file is positioned just after the "作意：" line; rule is the record's rule
// text (may be empty). Sets problem.moveCount and problem.moves; moveCount is
// 0 on failure. The shared line buffer holds the last line read.
SolutionEnd ParseSolution(const char* rule);

// Reads on from the line in lineBuffer, which counts too, to the first line
// that holds the token "まで" standing alone, split into tokens as a
// solution is; false when the file ends first.
bool ReadOnToSolutionEnd();

}  // namespace yaxo
