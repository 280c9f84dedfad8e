// Conversions at the edges: CP932 text to UTF-8 for terminals and JSON, and
// back for tools and tests that hold their text in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace yaxo::text {

// Bytes that are no CP932 character come out as U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
// Characters that CP932 lacks come out as "?".
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace yaxo::text
