// Decimal numbers in the program's texts and arguments, read the same way on
// every platform: strtol and strtoul depend on the width of long.
#pragma once

#include <cstdint>

namespace yaxo::text {

// Just above every 32-bit value: a magnitude saturates here, so that an
// overflow stays above every 32-bit limit and never wraps.
inline constexpr std::uint64_t DecimalSaturation = 0x100000000u;

struct Decimal {
  bool negative;
  bool anyDigit;
  std::uint64_t magnitude;  // at most DecimalSaturation
  const char* end;          // the first byte after the digits
};

// An optional sign, then the digits up to the first other byte; no blanks.
Decimal ReadDecimal(const char* p);

// Signed decimal from p on, as strtol reads it where long has 32 bits: an
// optional sign, then digits up to the first other byte, saturating at the
// 32-bit limits also where long is wider.
std::int32_t ParseDecimal(const char* p);

}  // namespace yaxo::text
