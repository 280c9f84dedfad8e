#include "display/layout.h"

#include <algorithm>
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

Extent MeasureGlyph(Canvas& canvas, const LogicalFont& font, const char* glyph) {
  canvas.SelectFont(font);
  const Extent e = canvas.MeasureText(glyph, 2);
  return Extent{BoundedExtent(e.cx), BoundedExtent(e.cy)};
}

Extent MeasureDragon(Canvas& canvas, const LogicalFont& font) { return MeasureGlyph(canvas, font, CP932("龍")); }

// The font builder takes a negative size as its magnitude; the sizes below
// keep their sign and work on the magnitude, which fits in 32 bits.
std::int64_t Magnitude(std::int32_t size) { return size < 0 ? -std::int64_t{size} : size; }

std::int32_t WithSignOf(std::int32_t size, std::int64_t magnitude) {
  return static_cast<std::int32_t>(size < 0 ? -magnitude : magnitude);
}

// 符号表示: the numbers are set in the title's face at a share of the piece
// size, so they follow the cell and stay clearly smaller than a piece.
constexpr double CoordinateShare = 0.5;

std::int32_t CoordinateSize(std::int32_t pieceSize) {
  const std::int64_t magnitude = Trunc(static_cast<double>(Magnitude(pieceSize)) * CoordinateShare);
  return static_cast<std::int32_t>(magnitude < MinFontSize ? MinFontSize : magnitude);
}

// The room 符号表示 takes around the grid: a band above it, the number's
// height and a fifth above and below; a column at its right, past the grid's
// 2-pixel frame, the number's width and a fifth on each side. None without it.
struct CoordinateRoom {
  int above, right;
};

CoordinateRoom RoomForCoordinates(const Layout& l) {
  if (!l.coordinates) return {0, 0};
  return {Trunc(1.4 * l.coordinateGlyph.cy), 2 + Trunc(1.4 * l.coordinateGlyph.cx)};
}

void PlaceCoordinates(Layout& l) {
  l.fileNumbersY = l.coordinates ? l.boardTop - Trunc(1.2 * l.coordinateGlyph.cy) : 0;
  l.rankNumbersX = l.coordinates ? l.boardLeft + 9 * l.cellWidth + 2 + Trunc(0.2 * l.coordinateGlyph.cx) : 0;
}

// One pass at the given sizes: the four fonts, the two glyphs "龍" measured
// in them (PW x PH for the piece font, TW x TH for the title font), and every
// position from those. Cells are 1.2 PW by 1.3 PH; the title band is 1.2 TH
// high, and the band, the 9 x 9 grid and the caption band below it (as high
// as the title's, when there is a caption) are centred together. At 1024 x 768
// with 48 x 48 and 56 x 56 glyphs: cells 67 x 72, titleY 31, boardTop 88,
// boardLeft 210. 符号表示 adds its room above and at the right of the grid,
// and the attacker's hand moves out past it.
void ComputePass(Canvas& canvas, const FittedFontSizes& sizes) {
  Layout& l = layout;
  l.titleFontUpright = BuildLogicalFont(canvas, settings.titleFontName, sizes.title, 0, settings.titleBold);
  l.titleFontRotated = BuildLogicalFont(canvas, settings.titleFontName, sizes.title, 180, settings.titleBold);
  l.pieceFontUpright = BuildLogicalFont(canvas, settings.pieceFontName, sizes.piece, 0, settings.pieceBold);
  l.pieceFontRotated = BuildLogicalFont(canvas, settings.pieceFontName, sizes.piece, 180, settings.pieceBold);

  l.titleGlyph = MeasureDragon(canvas, l.titleFontUpright);
  l.pieceGlyph = MeasureDragon(canvas, l.pieceFontUpright);
  l.coordinates = settings.options.coordinates;
  l.coordinateFont = {};
  l.coordinateGlyph = {0, 0};
  if (l.coordinates) {
    l.coordinateFont =
        BuildLogicalFont(canvas, settings.titleFontName, CoordinateSize(sizes.piece), 0, settings.titleBold);
    l.coordinateGlyph = MeasureGlyph(canvas, l.coordinateFont, CP932("９"));
  }
  canvas.SelectSystemFont();

  const int pw = l.pieceGlyph.cx, ph = l.pieceGlyph.cy;
  const int tw = l.titleGlyph.cx, th = l.titleGlyph.cy;
  l.cellWidth = Trunc(1.2 * pw);
  l.cellHeight = Trunc(1.3 * ph);

  const int titleBand = Trunc(1.2 * th);
  const CoordinateRoom room = RoomForCoordinates(l);
  // At least the text and the grid's 2-pixel frame, for a tiny font.
  l.captionBand = !settings.options.caption ? 0 : titleBand > th + 2 ? titleBand : th + 2;
  l.titleY = (l.screenHeight - 9 * l.cellHeight - titleBand - room.above - l.captionBand) / 2;
  l.boardTop = l.titleY + titleBand + room.above;
  l.captionY = l.boardTop + 9 * l.cellHeight + (l.captionBand > 0 ? l.captionBand - th : 0);
  l.boardLeft = (l.screenWidth - 9 * l.cellWidth - room.right) / 2;
  PlaceCoordinates(l);

  l.attackerPieceX = l.boardLeft + Trunc(0.1 * pw);
  l.attackerPieceY = l.boardTop + Trunc(0.15 * ph);
  l.defenderPieceX = l.boardLeft + l.cellWidth - Trunc(0.1 * pw);
  l.defenderPieceY = l.boardTop + l.cellHeight - Trunc(0.15 * ph);

  l.attackerHandX = l.boardLeft + 9 * l.cellWidth + room.right + Trunc(0.2 * pw);
  l.attackerHandY = l.boardTop + 3 * l.cellHeight;
  l.defenderHandX = l.boardLeft - Trunc(0.2 * pw);
  l.defenderHandY = l.boardTop + 6 * l.cellHeight;

  const int shift = (pw - tw) / 2;
  l.attackerLabelX = l.attackerHandX + shift;
  l.attackerLabelY = l.boardTop + l.cellHeight;
  l.defenderLabelX = l.defenderHandX - shift;
  l.defenderLabelY = l.boardTop + 8 * l.cellHeight;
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

// 画面に合わせる leaves this share of the area's height and width to the
// picture: a margin of a twentieth on each side, the shrink rule's own aim.
constexpr double FillShare = 0.9;
// The glyphs follow the sizes closely, so the fit settles in a pass or two
// after its first scaling; the bound only keeps an odd font engine finite.
constexpr int MaxFitPasses = 8;

// A size times factor, kept at the floor and at most as tall as the area.
// A size of 0 is the mapper's default height and has nothing to scale.
std::int32_t ScaledSize(std::int32_t size, double factor, int dpiY, int areaHeight) {
  const std::int64_t magnitude = Magnitude(size);
  if (magnitude == 0) return size;
  std::int64_t scaled = Trunc(static_cast<double>(magnitude) * factor);
  if (scaled < MinFontSize) scaled = MinFontSize;
  return AtMostAreaHigh(WithSignOf(size, scaled), dpiY, areaHeight);
}

// A size lowered by at least one, as ShrunkSize does, so that the fit's
// passes after the first always end.
std::int32_t LoweredSize(std::int32_t size, std::int32_t scaled) {
  const std::int64_t magnitude = Magnitude(size);
  if (magnitude <= MinFontSize || Magnitude(scaled) < magnitude) return scaled;
  return WithSignOf(size, magnitude - 1);
}

// Both sizes scaled by one factor, so that the picture fills FillShare of the
// area's height, or of its width where that is the narrower bound. The first
// pass may grow or shrink the picture; the later ones only shrink it until
// the rounding of the glyphs lets it fit.
FittedFontSizes FilledSizes(Canvas& canvas, FittedFontSizes sizes) {
  const int dpiY = canvas.DpiY();
  const Layout& l = layout;
  for (int pass = 0; pass < MaxFitPasses; ++pass) {
    ComputePass(canvas, sizes);
    const Rect picture = PictureBounds(l);
    const int width = picture.right - picture.left, height = picture.bottom - picture.top;
    if (width <= 0 || height <= 0) return sizes;  // nothing measurable to scale by
    const double factor = std::min(FillShare * l.screenHeight / height, FillShare * l.screenWidth / width);
    if (pass > 0 && factor >= 1) return sizes;
    FittedFontSizes scaled{ScaledSize(sizes.title, factor, dpiY, l.screenHeight),
                           ScaledSize(sizes.piece, factor, dpiY, l.screenHeight)};
    if (pass > 0) scaled = {LoweredSize(sizes.title, scaled.title), LoweredSize(sizes.piece, scaled.piece)};
    if (scaled.title == sizes.title && scaled.piece == sizes.piece) return sizes;
    sizes = scaled;
  }
  return sizes;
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
  return ComputeLayout(canvas, settings.options.fitScreen ? FontSizing::FillArea : FontSizing::Settings);
}

FittedFontSizes ComputeLayout(Canvas& canvas, FontSizing sizing) {
  const int dpiY = canvas.DpiY();
  FittedFontSizes sizes{AtMostAreaHigh(settings.titleFontSize, dpiY, layout.screenHeight),
                        AtMostAreaHigh(settings.pieceFontSize, dpiY, layout.screenHeight)};
  if (sizing == FontSizing::FillArea) sizes = FilledSizes(canvas, sizes);
  for (;;) {
    ComputePass(canvas, sizes);
    const Rect picture = PictureBounds(layout);
    if (picture.top >= 5 && picture.bottom <= layout.screenHeight - 5) return sizes;

    const int needed = picture.bottom - picture.top;
    if (needed <= 0) return sizes;  // nothing measurable left to shrink
    const double available = 0.9 * layout.screenHeight;
    const FittedFontSizes shrunk{ShrunkSize(sizes.title, available, needed),
                                 ShrunkSize(sizes.piece, available, needed)};
    if (shrunk.title == sizes.title && shrunk.piece == sizes.piece) return sizes;  // both at the floor
    sizes = shrunk;
  }
}

Rect PictureBounds(const Layout& l) {
  const int handWidth = 3 * l.pieceGlyph.cx;
  return {l.defenderHandX - handWidth, l.titleY, l.attackerHandX + handWidth,
          l.boardTop + 9 * l.cellHeight + l.captionBand};
}

int FileNumberX(const Layout& l, int file) {
  return l.boardLeft + (9 - file) * l.cellWidth + (l.cellWidth - l.coordinateGlyph.cx) / 2;
}

int RankNumberY(const Layout& l, int rank) {
  return l.boardTop + (rank - 1) * l.cellHeight + (l.cellHeight - l.coordinateGlyph.cy) / 2;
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
