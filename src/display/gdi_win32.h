// The GDI canvas and the USER window host of the saver window.
#pragma once

#include <windows.h>

#include <string>

#include "display/canvas.h"
#include "display/window_host.h"

namespace yaxo {

class GdiCanvas final : public Canvas {
 public:
  explicit GdiCanvas(HDC dc);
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
  HFONT font_ = nullptr;
};

class Win32WindowHost final : public WindowHost {
 public:
  explicit Win32WindowHost(HWND window) : window_(window) {}
  RegionHandle CreateRectRegion(const Rect& rect) override;
  bool CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) override;
  void DeleteRegion(RegionHandle region) override;
  void InvalidateRegion(RegionHandle region, bool erase) override;
  void InvalidateAll(bool erase) override;
  int ShowMessage(const char* cp932Text, unsigned flags, bool owned) override;
  void Destroy() override;
  void SetClassBackground(Colour colour) override;
  Rect ClientRect() override;

 private:
  HWND window_;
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

// CP932 to UTF-16 (code page 932), for everything the W functions show.
std::wstring WideFromCp932(const char* text, int length = -1);

}  // namespace yaxo
