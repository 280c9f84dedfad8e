#include "display/layout.h"

#include <cmath>
#include <cstring>

#include "settings/settings.h"
#include "text/cp932.h"

namespace yaxo {

Layout layout;

namespace {

// The fit loop never takes a size below 1 point: at 0 the font mapper would
// pick its default height, larger than the shrunk one, and the loop would run
// for ever on a very small area.
constexpr int kMinFontSize = 10;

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
  std::size_t n = 0;
  while (faceName[n] != '\0') {
    const bool lead = text::IsLeadByte(static_cast<unsigned char>(faceName[n])) && faceName[n + 1] != '\0';
    const std::size_t width = lead ? 2 : 1;
    if (n + width > sizeof dest - 1) break;
    n += width;
  }
  std::memset(dest, 0, sizeof dest);
  std::memcpy(dest, faceName, n);
}

Extent MeasureDragon(Canvas& canvas, const LogicalFont& font) {
  canvas.SelectFont(font);
  return canvas.MeasureText(CP932("龍"), 2);
}

// Steps 1 to 8 of one pass, from the current font settings.
void ComputePass(Canvas& canvas) {
  Layout& l = layout;
  l.titleFontUpright = BuildLogicalFont(canvas, settings.titleFontName, settings.titleFontSize, 0, settings.titleBold);
  l.titleFontRotated =
      BuildLogicalFont(canvas, settings.titleFontName, settings.titleFontSize, 180, settings.titleBold);
  l.pieceFontUpright = BuildLogicalFont(canvas, settings.pieceFontName, settings.pieceFontSize, 0, settings.pieceBold);
  l.pieceFontRotated =
      BuildLogicalFont(canvas, settings.pieceFontName, settings.pieceFontSize, 180, settings.pieceBold);

  l.titleGlyph = MeasureDragon(canvas, l.titleFontUpright);
  l.pieceGlyph = MeasureDragon(canvas, l.pieceFontUpright);
  canvas.SelectSystemFont();

  const int pw = l.pieceGlyph.cx, ph = l.pieceGlyph.cy;
  const int tw = l.titleGlyph.cx, th = l.titleGlyph.cy;
  l.cellWidth = Trunc(1.2 * pw);
  l.cellHeight = Trunc(1.3 * ph);
  l.titleX = 0;

  const int titleBand = Trunc(1.2 * th);
  l.titleY = (l.screenHeight - 9 * l.cellHeight - titleBand) / 2;
  l.boardTop = l.titleY + titleBand;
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

// The shrunk size, at least one lower than before (a factor near 1 on a tiny
// area would otherwise keep it) and never below the floor.
std::int32_t ShrunkSize(std::int32_t size, double availableHeight, int needed) {
  if (size <= kMinFontSize) return size;
  int shrunk = Trunc(size * availableHeight / needed);
  if (shrunk >= size) shrunk = size - 1;
  return shrunk < kMinFontSize ? kMinFontSize : shrunk;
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
  font.lfCharSet = kShiftJisCharset;
  CopyFaceName(font.lfFaceName, faceName);
  return font;
}

void ComputeLayout(Canvas& canvas) {
  for (;;) {
    ComputePass(canvas);
    const int bottom = layout.boardTop + 9 * layout.cellHeight;
    if (layout.titleY >= 5 && bottom <= layout.screenHeight - 5) return;

    const int needed = bottom - layout.titleY;
    if (needed <= 0) return;  // nothing measurable left to shrink
    const double available = 0.9 * layout.screenHeight;
    const std::int32_t title = ShrunkSize(settings.titleFontSize, available, needed);
    const std::int32_t piece = ShrunkSize(settings.pieceFontSize, available, needed);
    if (title == settings.titleFontSize && piece == settings.pieceFontSize) return;  // both at the floor
    settings.titleFontSize = title;
    settings.pieceFontSize = piece;
  }
}

}  // namespace yaxo
