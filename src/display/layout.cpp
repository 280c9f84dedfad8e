#include "display/layout.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "settings/settings.h"
#include "text/cp932.h"
#include "text/cp932_string.h"

namespace yaxo {

Layout layout;
std::vector<MonitorLayout> monitorLayouts;

namespace {

// The fit loop never takes a size below 1 point: at 0 the font mapper would
// pick its default height, larger than the shrunk one, and the loop would run
// for ever on a very small area.
constexpr int MinFontSize = 10;

// Truncation toward zero; sizes from the settings file have no limits, so the
// result saturates instead of overflowing.
int Trunc(double v) {
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Copies at most 31 bytes of a CP932 name, never keeping the lead byte of a
// character whose trail byte would be cut off.
void CopyFaceName(char (&dest)[32], const char* faceName) {
  const std::size_t n = text::WholeCharsLength(faceName, std::strlen(faceName), sizeof dest - 1);
  std::memset(dest, 0, sizeof dest);
  std::memcpy(dest, faceName, n);
}

// A glyph's extents, whatever the font engine answers: its own arithmetic can
// wrap to negative values for absurd sizes (Pango's near 2^21 pixels). Below
// 2^20 pixels, every sum of a pass stays far inside int.
constexpr int MaxGlyphExtent = 1 << 20;

int BoundedExtent(int v) { return v < 0 ? 0 : v > MaxGlyphExtent ? MaxGlyphExtent : v; }

Extent MeasureDragon(Canvas& canvas, const LogicalFont& font) {
  canvas.SelectFont(font);
  const Extent e = canvas.MeasureText(CP932("龍"), 2);
  return Extent{BoundedExtent(e.cx), BoundedExtent(e.cy)};
}

// One pass at the given sizes: the four fonts, the two glyphs "龍" measured
// in them (PW x PH for the piece font, TW x TH for the title font), and every
// position from those. Cells are 1.2 PW by 1.3 PH; the title band is 1.2 TH
// high, and the band, the 9 x 9 grid and the caption band below it (as high
// as the title's, when there is a caption) are centred together. At 1024 x 768
// with 48 x 48 and 56 x 56 glyphs: cells 67 x 72, titleY 31, boardTop 88,
// boardLeft 210.
void ComputePass(Canvas& canvas, const FittedFontSizes& sizes) {
  Layout& l = layout;
  l.titleFontUpright = BuildLogicalFont(canvas, settings.titleFontName, sizes.title, 0, settings.titleBold);
  l.titleFontRotated = BuildLogicalFont(canvas, settings.titleFontName, sizes.title, 180, settings.titleBold);
  l.pieceFontUpright = BuildLogicalFont(canvas, settings.pieceFontName, sizes.piece, 0, settings.pieceBold);
  l.pieceFontRotated = BuildLogicalFont(canvas, settings.pieceFontName, sizes.piece, 180, settings.pieceBold);

  l.titleGlyph = MeasureDragon(canvas, l.titleFontUpright);
  l.pieceGlyph = MeasureDragon(canvas, l.pieceFontUpright);
  canvas.SelectSystemFont();

  const int pw = l.pieceGlyph.cx, ph = l.pieceGlyph.cy;
  const int tw = l.titleGlyph.cx, th = l.titleGlyph.cy;
  l.cellWidth = Trunc(1.2 * pw);
  l.cellHeight = Trunc(1.3 * ph);

  const int titleBand = Trunc(1.2 * th);
  // At least the text and the grid's 2-pixel frame, for a tiny font.
  l.captionBand = !settings.options.caption ? 0 : titleBand > th + 2 ? titleBand : th + 2;
  l.titleY = (l.screenHeight - 9 * l.cellHeight - titleBand - l.captionBand) / 2;
  l.boardTop = l.titleY + titleBand;
  l.captionY = l.boardTop + 9 * l.cellHeight + (l.captionBand > 0 ? l.captionBand - th : 0);
  l.boardLeft = (l.screenWidth - 9 * l.cellWidth) / 2;

  l.attackerPieceX = l.boardLeft + Trunc(0.1 * pw);
  l.attackerPieceY = l.boardTop + Trunc(0.15 * ph);
  l.defenderPieceX = l.boardLeft + l.cellWidth - Trunc(0.1 * pw);
  l.defenderPieceY = l.boardTop + l.cellHeight - Trunc(0.15 * ph);

  l.attackerHandX = l.boardLeft + 9 * l.cellWidth + Trunc(0.2 * pw);
  l.attackerHandY = l.boardTop + 3 * l.cellHeight;
  l.defenderHandX = l.boardLeft - Trunc(0.2 * pw);
  l.defenderHandY = l.boardTop + 6 * l.cellHeight;

  const int shift = (pw - tw) / 2;
  l.attackerLabelX = l.attackerHandX + shift;
  l.attackerLabelY = l.boardTop + l.cellHeight;
  l.defenderLabelX = l.defenderHandX - shift;
  l.defenderLabelY = l.boardTop + 8 * l.cellHeight;
}

// The font builder takes a negative size as its magnitude; the sizes below
// keep their sign and work on the magnitude, which fits in 32 bits.
std::int64_t Magnitude(std::int32_t size) { return size < 0 ? -std::int64_t{size} : size; }

std::int32_t WithSignOf(std::int32_t size, std::int64_t magnitude) {
  return static_cast<std::int32_t>(size < 0 ? -magnitude : magnitude);
}

// The shrunk size, at least one lower than before (a factor near 1 on a tiny
// area would otherwise keep it) and never below the floor.
std::int32_t ShrunkSize(std::int32_t size, double availableHeight, int needed) {
  const std::int64_t magnitude = Magnitude(size);
  if (magnitude <= MinFontSize) return size;
  std::int64_t shrunk = Trunc(static_cast<double>(magnitude) * availableHeight / needed);
  if (shrunk >= magnitude) shrunk = magnitude - 1;
  return WithSignOf(size, shrunk < MinFontSize ? MinFontSize : shrunk);
}

// A font taller than the whole area can never be shown, and shrinking an
// absurd size in proportion would take the other font down to the floor with
// it: such a font starts as tall as the area.
std::int32_t AtMostAreaHigh(std::int32_t size, int dpiY, int areaHeight) {
  if (dpiY <= 0) return size;
  std::int64_t largest = Trunc(areaHeight * 720.0 / dpiY);
  if (largest < MinFontSize) largest = MinFontSize;
  return Magnitude(size) > largest ? WithSignOf(size, largest) : size;
}

}  // namespace

LogicalFont BuildLogicalFont(Canvas& canvas, const char* faceName, int sizeInTenths, int angle, int bold) {
  const int dpiY = canvas.DpiY();
  const int y = canvas.DeviceToLogicalY(Trunc(static_cast<double>(sizeInTenths) * dpiY / 72));

  LogicalFont font{};
  font.lfHeight = Trunc(-0.5 - 0.1 * std::fabs(static_cast<double>(y)));
  font.lfWidth = 0;
  font.lfEscapement = angle * 10;
  font.lfOrientation = angle * 10;
  font.lfWeight = bold ? 700 : 0;
  font.lfCharSet = ShiftJisCharset;
  CopyFaceName(font.lfFaceName, faceName);
  return font;
}

FittedFontSizes ComputeLayout(Canvas& canvas) {
  const int dpiY = canvas.DpiY();
  FittedFontSizes sizes{AtMostAreaHigh(settings.titleFontSize, dpiY, layout.screenHeight),
                        AtMostAreaHigh(settings.pieceFontSize, dpiY, layout.screenHeight)};
  for (;;) {
    ComputePass(canvas, sizes);
    const int bottom = layout.boardTop + 9 * layout.cellHeight + layout.captionBand;
    if (layout.titleY >= 5 && bottom <= layout.screenHeight - 5) return sizes;

    const int needed = bottom - layout.titleY;
    if (needed <= 0) return sizes;  // nothing measurable left to shrink
    const double available = 0.9 * layout.screenHeight;
    const FittedFontSizes shrunk{ShrunkSize(sizes.title, available, needed),
                                 ShrunkSize(sizes.piece, available, needed)};
    if (shrunk.title == sizes.title && shrunk.piece == sizes.piece) return sizes;  // both at the floor
    sizes = shrunk;
  }
}

void SetLayoutFont(const LayoutFontChange& change) {
  const bool title = change.kind == FontKind::Title;
  for (LogicalFont* font : {title ? &layout.titleFontUpright : &layout.pieceFontUpright,
                            title ? &layout.titleFontRotated : &layout.pieceFontRotated}) {
    font->lfHeight = change.height;
    font->lfWidth = change.width;
    font->lfWeight = change.weight;
    std::snprintf(font->lfFaceName, sizeof font->lfFaceName, "%s", change.faceName);
  }
}

int TitleX(int titleWidth) { return TitleX(layout, titleWidth); }

int TitleX(const Layout& l, int titleWidth) { return (l.screenWidth - titleWidth) / 2; }

Rect CaptionBandRect(const Layout& l) {
  const int top = l.boardTop + 9 * l.cellHeight;
  return {0, top, l.captionBand > 0 ? l.screenWidth : 0, top + l.captionBand};
}

}  // namespace yaxo
