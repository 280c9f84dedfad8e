// What the configuration dialog's fields, spin and font chooser do to the
// records, apart from the Win32 calls: the rules are here so that they can be
// tested without a dialog.
#pragma once

#include <cstdint>

namespace yaxo {

// The move interval typed in the dialog, as strtoul reads it (blanks, a sign,
// digits up to the first other byte; nothing gives 0), at most 10000.
std::uint32_t MoveIntervalFromText(const char* text);
// The inversion interval typed in the dialog, as strtol reads it; above 1000
// gives 1000, 0 or less InversionNever.
std::int32_t InversionIntervalFromText(const char* text);
// A pause typed in the dialog (考慮時間, 詰め上がり時間), as strtol reads it,
// held to 0..MaxPauseSeconds: text or a negative number gives 0.
std::int32_t PauseSecondsFromText(const char* text);
// One step of the move-interval arrows: a negative delta (up) adds 100 up to
// 10000, a positive one takes 100 off down to 0, zero changes nothing.
std::uint32_t SteppedMoveInterval(std::uint32_t interval, int delta);

enum class FontKind { Title, Piece };

// What the font chooser returns, in LOGFONT terms.
struct ChosenFont {
  std::int32_t height;
  std::int32_t width;
  std::int32_t weight;
  const char* faceName;       // CP932
  std::int32_t sizeInTenths;  // the chooser's point size, in tenths of a point
};

// What a chosen font changes in the layout: both logical fonts of the kind
// take this height, width, weight and face (SetLayoutFont writes them).
struct LayoutFontChange {
  FontKind kind;
  std::int32_t height;
  std::int32_t width;
  std::int32_t weight;
  const char* faceName;  // CP932; the chooser's, so used at once
};

// Puts the face, size and bold flag (weight above 500) into the settings and
// returns what the layout takes of the font.
LayoutFontChange TakeChosenFont(FontKind kind, const ChosenFont& font);

}  // namespace yaxo
