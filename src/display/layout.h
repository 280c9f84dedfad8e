// Screen geometry and the four logical fonts, computed from two measured
// glyphs ("龍" in the title and the piece font) for one drawing area.
#pragma once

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
  int titleX, titleY;       // titleX is recomputed by every paint
  int attackerPieceX, attackerPieceY;
  int defenderPieceX, defenderPieceY;
  int attackerLabelX, attackerLabelY;
  int defenderLabelX, defenderLabelY;
  int attackerHandX, attackerHandY;
  int defenderHandX, defenderHandY;
};

extern Layout layout;

LogicalFont BuildLogicalFont(Canvas& canvas, const char* faceName, int sizeInTenths, int angle, int bold);
// Fills layout from screenWidth/screenHeight and the font settings; may lower
// the font sizes in settings until the picture fits, but not below 1 point
// (10 tenths): an area too small even for that keeps the 1-point layout. A
// size of a font taller than the area is first lowered to the area's height.
// Leaves the stock SYSTEM_FONT selected.
void ComputeLayout(Canvas& canvas);

// Puts a chosen font (TakeChosenFont's result) into both logical fonts of its
// kind, upright and rotated.
void SetLayoutFont(const LayoutFontChange& change);

}  // namespace yaxo
