// Blanks as the collection and the settings file see them.
#pragma once

namespace yaxo::text {

// The first position at or after p that is neither ASCII white space nor part
// of a full-width space "　".
const char* SkipBlanks(const char* p);

}  // namespace yaxo::text
