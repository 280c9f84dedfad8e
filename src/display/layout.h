// Screen geometry and the four logical fonts, computed from two measured
// glyphs ("龍" in the title and the piece font) for one drawing area; with
// 符号表示 also the numbers' font and its glyph "９". The saver windows, the
// dialog, yaxo-render and the tests lay out through ComputeLayout.
#pragma once

#include <cstdint>
#include <vector>

#include "display/canvas.h"
#include "settings/config_choices.h"

namespace yaxo {

struct Layout {
  int screenWidth, screenHeight;  // set by the caller before ComputeLayout
  LogicalFont titleFontUpright, titleFontRotated;
  LogicalFont pieceFontUpright, pieceFontRotated;
  Extent titleGlyph;
  Extent pieceGlyph;  // its height is also the line step of the hand lists
  int cellWidth, cellHeight;
  int boardLeft, boardTop;  // top-left corner of the grid (file 9, rank 1)
  int titleY;               // the title's x depends on its width: TitleX
  int attackerPieceX, attackerPieceY;
  int defenderPieceX, defenderPieceY;
  int attackerLabelX, attackerLabelY;
  int defenderLabelX, defenderLabelY;
  int attackerHandX, attackerHandY;
  int defenderHandX, defenderHandY;
  // 符号表示: the file numbers' row above the grid and the rank numbers'
  // column at its right, in coordinateFont; the rest is laid out around them.
  bool coordinates;
  LogicalFont coordinateFont;
  Extent coordinateGlyph;  // "９" in coordinateFont: every number is one such cell
  int fileNumbersY;        // the text origin row of ９ … １
  int rankNumbersX;        // the text origin column of 一 … 九
  // The caption band below the grid (棋譜表示): captionBand high, 0 without
  // the caption; its text starts at captionY, as far below the grid as the
  // title is above it.
  int captionBand;
  int captionY;
};

extern Layout layout;

// The full-screen window of the Windows saver shows one picture per monitor,
// each laid out for its monitor's size, in coordinates from its monitor's
// corner. The list is empty for every other window, which is one area laid
// out in layout; the painter's caller and the playback's invalidation go
// through the list when it has entries.
struct MonitorLayout {
  Rect area;  // the monitor, in the window's client coordinates
  Layout layout;
};

extern std::vector<MonitorLayout> monitorLayouts;

// The font sizes, in tenths of a point, that a layout was fitted with.
struct FittedFontSizes {
  std::int32_t title, piece;
};

// How ComputeLayout picks its font sizes: the settings' sizes (shrunk only
// when the picture does not fit), or those sizes scaled by one factor to fill
// the area (画面に合わせる).
enum class FontSizing { Settings, FillArea };

LogicalFont BuildLogicalFont(Canvas& canvas, const char* faceName, int sizeInTenths, int angle, int bold);
// Fills layout from screenWidth/screenHeight, starting from the font sizes of
// the settings, which it leaves as they are; it lowers the sizes it works
// with until the picture fits, but not below 1 point (10 tenths): an area too
// small even for that keeps the 1-point layout. A size of a font taller than
// the area is first lowered to the area's height. Returns the sizes it ended
// with: the configuration dialog keeps them, so that OK saves what it shows.
// Leaves the stock SYSTEM_FONT selected.
// With FontSizing::FillArea, both sizes are first scaled by one factor so
// that the picture (PictureBounds) fills the area's height less a margin and
// fits its width; the shrink rule above then still applies. The one-argument
// form takes the sizing from settings.options.fitScreen.
FittedFontSizes ComputeLayout(Canvas& canvas);
FittedFontSizes ComputeLayout(Canvas& canvas, FontSizing sizing);
// What a laid-out picture covers: from the title band's top to the bottom of
// the grid, or of the caption band under it; from the defender's hand to the
// attacker's (each 3 piece glyphs wide, the width the playback invalidates of
// a hand line).
Rect PictureBounds(const Layout& l);
// The text origins of the file number over a file (1..9) and of the rank
// number beside a rank (1..9), each centred on its column or row.
int FileNumberX(const Layout& l, int file);
int RankNumberY(const Layout& l, int rank);
// Where a title of the given width starts: centred on the area, truncated
// toward zero, so that a title wider than the area starts left of it.
int TitleX(int titleWidth);
int TitleX(const Layout& l, int titleWidth);
// The caption band across the area's whole width, where a caption of any
// length is drawn: what a move invalidates for the caption. Empty without it.
Rect CaptionBandRect(const Layout& l);

// Puts a chosen font (TakeChosenFont's result) into both logical fonts of its
// kind, upright and rotated.
void SetLayoutFont(const LayoutFontChange& change);

}  // namespace yaxo
