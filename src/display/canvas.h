// The drawing seam: what the layout and the painter need of a device.
//
// Contract: a Canvas is a stateful device like a GDI device context. The
// selected font, the text colours and the background mode stay until changed.
// Coordinates are device pixels, y down. Text is CP932. A text origin is the
// top-left corner of its first character cell for upright fonts; a font with
// escapement 1800 draws rotated by 180 degrees about that origin, so its glyphs
// lie to the left of and above it. Implementations: GDI (gdi_canvas_win32.cpp),
// Cairo (cairo_canvas_x11.cpp) and a recording canvas for the tests.
#pragma once

#include <cstdint>

#include "display/window_host.h"
#include "settings/settings.h"

namespace yaxo {

// The fields of a Win32 LOGFONTA, by the same names.
struct LogicalFont {
  std::int32_t lfHeight;  // negative: a character height in pixels
  std::int32_t lfWidth;
  std::int32_t lfEscapement;  // tenths of a degree
  std::int32_t lfOrientation;
  std::int32_t lfWeight;
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  char lfFaceName[32];  // CP932, NUL-terminated
};

inline constexpr std::uint8_t ShiftJisCharset = 128;

// The largest character height or width in pixels that a canvas asks of its
// font engine; a LOGFONT beyond it is drawn at it. A board of such glyphs is
// taller than any screen (X allows 32767 pixels), so no picture that fits is
// changed; beyond it FreeType cannot size a face (it fails at 65536 pixels)
// and Pango's 32-bit extents, in 1/1024 pixel, no longer hold a long title.
inline constexpr int MaxFontPixels = 4096;

struct Extent {
  int cx, cy;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // GetDeviceCaps(LOGPIXELSY).
  virtual int DpiY() = 0;
  // The font builder's device-to-logical step, with the device's state saved,
  // an identity world transform and zero origins, and restored afterwards.
  virtual int DeviceToLogicalY(int y) = 0;

  // Creates a font from the description (its height and width bounded to
  // MaxFontPixels) and selects it; the font selected by an earlier call is
  // deleted. SelectSystemFont selects the stock SYSTEM_FONT and deletes the
  // last created font.
  virtual void SelectFont(const LogicalFont& font) = 0;
  virtual void SelectSystemFont() = 0;

  // GetTextExtentPoint32 in the selected font (the W form, of the text converted from 932).
  virtual Extent MeasureText(const char* text, int length) = 0;
  // SetTextColor, SetBkColor and SetBkMode (OPAQUE or TRANSPARENT).
  virtual void SetTextColours(Colour text, Colour background, bool opaque) = 0;
  // TextOut (the W form, converted from 932) at an origin in the selected font;
  // opaque text fills its cells first.
  virtual void DrawText(int x, int y, const char* text, int length) = 0;

  // FillRect with a solid brush made for the call.
  virtual void FillRect(const Rect& rect, Colour colour) = 0;
  // Rectangle with NULL_BRUSH and a solid pen of the given width: the outline only.
  virtual void FrameRect(const Rect& rect, Colour colour, int penWidth) = 0;
  // MoveToEx and LineTo with a solid pen: the end point itself is not drawn.
  virtual void DrawLine(int x0, int y0, int x1, int y1, Colour colour, int penWidth) = 0;
};

}  // namespace yaxo
