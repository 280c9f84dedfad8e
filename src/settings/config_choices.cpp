/*
 * Turns what the dialog hands over (a typed number, an arrow step, a chosen font) into values
 * within the limits of the settings. The three text readers share ReadNumber, which gives sign and
 * magnitude apart, and each narrows the 64-bit magnitude only after holding it to its own limit.
 * They and SteppedMoveInterval only return a value; TakeChosenFont also writes the global
 * settings.
 */
#include "settings/config_choices.h"

#include <cstdio>

#include "settings/settings.h"
#include "text/decimal.h"

namespace yaxo {
namespace {

constexpr std::uint32_t MoveIntervalMax = 10000;
constexpr std::uint32_t MoveIntervalStep = 100;
constexpr std::int32_t InversionIntervalMax = 1000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Blanks, a sign and the digits, as strtoul and strtol see them; the
// magnitude saturates, so an overflow stays above every limit.
const char* ReadNumber(const char* p, bool& negative, std::uint64_t& magnitude) {
  while (IsBlank(*p)) ++p;
  negative = false;
  const text::Decimal number = text::ReadDecimal(p);
  negative = number.negative;
  magnitude = number.magnitude;
  return number.end;
}

}  // namespace

std::uint32_t MoveIntervalFromText(const char* text) {
  bool negative;
  std::uint64_t magnitude;
  ReadNumber(text, negative, magnitude);
  // strtoul negates a signed number in unsigned arithmetic: "-1" is the
  // largest value, and so the limit, whatever the width of long.
  if (negative && magnitude != 0) return MoveIntervalMax;
  // "250" gives 250 and "25000" gives 10000; the cast cannot lose bits, as only values up to the
  // limit reach it.
  return magnitude > MoveIntervalMax ? MoveIntervalMax : static_cast<std::uint32_t>(magnitude);
}

std::int32_t InversionIntervalFromText(const char* text) {
  bool negative;
  std::uint64_t magnitude;
  ReadNumber(text, negative, magnitude);
  // "-5", "0" and "abc" all end here, so 0 is never returned as an interval.
  if (negative || magnitude == 0) return InversionNever;
  return magnitude > static_cast<std::uint64_t>(InversionIntervalMax) ? InversionIntervalMax
                                                                      : static_cast<std::int32_t>(magnitude);
}

std::int32_t PauseSecondsFromText(const char* text) {
  bool negative;
  std::uint64_t magnitude;
  ReadNumber(text, negative, magnitude);
  if (negative) return 0;
  return magnitude > static_cast<std::uint64_t>(MaxPauseSeconds) ? MaxPauseSeconds
                                                                 : static_cast<std::int32_t>(magnitude);
}

std::uint32_t SteppedMoveInterval(std::uint32_t interval, int delta) {
  // The limit is tested before the addition, so a huge interval cannot wrap: 9850 gives 9950, 9950
  // gives 10000.
  if (delta < 0) return interval >= MoveIntervalMax - MoveIntervalStep ? MoveIntervalMax : interval + MoveIntervalStep;
  // The subtraction is unsigned: 50 must stop at 0 here, or it would wrap to a huge interval.
  if (delta > 0) return interval <= MoveIntervalStep ? 0 : interval - MoveIntervalStep;
  return interval;
}

LayoutFontChange TakeChosenFont(FontKind kind, const ChosenFont& font) {
  const bool title = kind == FontKind::Title;
  char* name = title ? settings.titleFontName : settings.pieceFontName;
  // The title field's size bounds the copy into either field, so both arrays must keep the same
  // length; a longer face name is cut.
  std::snprintf(name, sizeof settings.titleFontName, "%s", font.faceName);
  (title ? settings.titleFontSize : settings.pieceFontSize) = font.sizeInTenths;
  (title ? settings.titleBold : settings.pieceBold) = font.weight > 500 ? 1 : 0;
  return {kind, font.height, font.width, font.weight, font.faceName};
}

}  // namespace yaxo
