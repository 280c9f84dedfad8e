#include "settings/settings.h"

namespace yaxo {

// Stands in for the settings record until the settings unit lands; a strong
// definition there takes precedence.
[[gnu::weak]] Settings settings{};

}  // namespace yaxo
