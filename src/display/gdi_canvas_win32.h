// The GDI canvas, which draws the saver window and the dialog's samples,
// and the two conversions that every Win32 drawing of our text needs.
#pragma once

#include <windows.h>

#include <string>

#include "display/canvas.h"

namespace yaxo {

class GdiCanvas final : public Canvas {
 public:
  // dpiY: the DPI of the monitor that is drawn on, which a per-monitor aware
  // program does not get from the device (0: the device's LOGPIXELSY).
  explicit GdiCanvas(HDC dc, int dpiY = 0);
  ~GdiCanvas() override;  // selects SYSTEM_FONT back and deletes the font it created
  int DpiY() override;
  int DeviceToLogicalY(int y) override;
  void SelectFont(const LogicalFont& font) override;
  void SelectSystemFont() override;
  Extent MeasureText(const char* text, int length) override;
  void SetTextColours(Colour text, Colour background, bool opaque) override;
  void DrawText(int x, int y, const char* text, int length) override;
  void FillRect(const Rect& rect, Colour colour) override;
  void FrameRect(const Rect& rect, Colour colour, int penWidth) override;
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour, int penWidth) override;

 private:
  HDC dc_;
  int dpiY_;
  HFONT font_ = nullptr;
};

// Every field of a LogicalFont but the face into a LOGFONTA or LOGFONTW.
template <class LogFont>
void CopyFontFields(const LogicalFont& from, LogFont& to) {
  to.lfHeight = from.lfHeight;
  to.lfWidth = from.lfWidth;
  to.lfEscapement = from.lfEscapement;
  to.lfOrientation = from.lfOrientation;
  to.lfWeight = from.lfWeight;
  to.lfItalic = from.lfItalic;
  to.lfUnderline = from.lfUnderline;
  to.lfStrikeOut = from.lfStrikeOut;
  to.lfCharSet = from.lfCharSet;
  to.lfOutPrecision = from.lfOutPrecision;
  to.lfClipPrecision = from.lfClipPrecision;
  to.lfQuality = from.lfQuality;
  to.lfPitchAndFamily = from.lfPitchAndFamily;
}

}  // namespace yaxo
