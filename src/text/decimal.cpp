/*
 * Reads a sign and digits into a saturating magnitude, which ParseDecimal then clamps to 32 bits.
 */
#include "text/decimal.h"

namespace yaxo::text {

Decimal ReadDecimal(const char* p) {
  Decimal d{false, false, 0, p};
  if (*p == '+' || *p == '-') d.negative = *p++ == '-';
  for (; *p >= '0' && *p <= '9'; ++p) {
    d.anyDigit = true;
    d.magnitude = d.magnitude * 10 + static_cast<unsigned>(*p - '0');
    // Clamped at each digit, so the next multiplication by 10 cannot overflow 64 bits, however
    // many digits follow.
    if (d.magnitude > DecimalSaturation) d.magnitude = DecimalSaturation;
  }
  d.end = p;
  return d;
}

std::int32_t ParseDecimal(const char* p) {
  const Decimal d = ReadDecimal(p);
  if (d.negative) return d.magnitude >= 0x80000000u ? INT32_MIN : -static_cast<std::int32_t>(d.magnitude);
  return d.magnitude > 0x7FFFFFFFu ? INT32_MAX : static_cast<std::int32_t>(d.magnitude);
}

}  // namespace yaxo::text
