// The solution section of a record: tokens in from-to or traditional
// notation, up to the token "まで", each applied as it is parsed.
#pragma once

#include <cstdio>

namespace yaxo {

// file is positioned just after the "作意：" line; rule is the record's rule
// text (may be empty). Sets problem.moveCount and problem.moves; moveCount is
// 0 on failure. The shared line buffer holds the last line read.
void ParseSolution(std::FILE* file, const char* rule);

}  // namespace yaxo
