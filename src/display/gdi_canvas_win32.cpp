/*
 * Draws through a borrowed device context, which itself holds the selected font, text colours and
 * background mode between calls. The object adds just the created font, owned until a later
 * selection or the destructor replaces it, and a DPI override. Text is converted from CP932 to
 * UTF-16 on each call, while pens and brushes live for one call.
 */
#include <windows.h>

#include <cstring>

#include "display/gdi_canvas_win32.h"
#include "text/convert.h"

namespace yaxo {

GdiCanvas::GdiCanvas(HDC dc, int dpiY) : dc_(dc), dpiY_(dpiY) {}

// The DC is used here but not released, so it must still be valid when the canvas is destroyed.
GdiCanvas::~GdiCanvas() { SelectSystemFont(); }

int GdiCanvas::DpiY() { return dpiY_ > 0 ? dpiY_ : GetDeviceCaps(dc_, LOGPIXELSY); }

int GdiCanvas::DeviceToLogicalY(int y) {
  // Measured with a clean mapping, whatever the caller left in the DC.
  SaveDC(dc_);
  // ModifyWorldTransform fails outside GM_ADVANCED; RestoreDC brings the former graphics mode back
  // too.
  SetGraphicsMode(dc_, GM_ADVANCED);
  ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  POINT point{0, y};
  DPtoLP(dc_, &point, 1);
  RestoreDC(dc_, -1);
  return point.y;
}

namespace {

// Clamps both signs, since a negative height has its own meaning: -5000 becomes -4096, and 0 stays
// 0.
LONG Bounded(LONG v) { return v < -MaxFontPixels ? -MaxFontPixels : v > MaxFontPixels ? MaxFontPixels : v; }

}  // namespace

void GdiCanvas::SelectFont(const LogicalFont& font) {
  LOGFONTW lf{};
  CopyFontFields(font, lf);
  lf.lfHeight = Bounded(lf.lfHeight);
  lf.lfWidth = Bounded(lf.lfWidth);
  const std::wstring face = text::Cp932ToWide(font.lfFaceName);
  // Leaves room for the terminator: at most 31 of the 32 UTF-16 units hold the name.
  const std::size_t n = face.size() < LF_FACESIZE - 1 ? face.size() : LF_FACESIZE - 1;
  face.copy(lf.lfFaceName, n);
  lf.lfFaceName[n] = L'\0';

  HFONT created = CreateFontIndirectW(&lf);
  // The old font must leave the DC before it is deleted, also when no new one came.
  SelectObject(dc_, created != nullptr ? static_cast<HGDIOBJ>(created) : GetStockObject(SYSTEM_FONT));
  if (font_ != nullptr) DeleteObject(font_);
  font_ = created;
}

void GdiCanvas::SelectSystemFont() {
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  if (font_ != nullptr) DeleteObject(font_);
  font_ = nullptr;
}

Extent GdiCanvas::MeasureText(const char* text, int length) {
  // length counts CP932 bytes, but GDI needs UTF-16 units: the two bytes of "龍" become one.
  const std::wstring wide = text::Cp932ToWide(std::string_view(text, static_cast<std::size_t>(length)));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

void GdiCanvas::SetTextColours(Colour text, Colour background, bool opaque) {
  SetTextColor(dc_, text);
  SetBkColor(dc_, background);
  SetBkMode(dc_, opaque ? OPAQUE : TRANSPARENT);
}

void GdiCanvas::DrawText(int x, int y, const char* text, int length) {
  const std::wstring wide = text::Cp932ToWide(std::string_view(text, static_cast<std::size_t>(length)));
  TextOutW(dc_, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

void GdiCanvas::FillRect(const Rect& rect, Colour colour) {
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  ::FillRect(dc_, &r, brush);
  DeleteObject(brush);
}

void GdiCanvas::FrameRect(const Rect& rect, Colour colour, int penWidth) {
  HPEN pen = CreatePen(PS_SOLID, penWidth, colour);
  HGDIOBJ oldPen = SelectObject(dc_, pen);
  HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
  Rectangle(dc_, rect.left, rect.top, rect.right, rect.bottom);
  // Both old objects go back first, because a pen still selected cannot be deleted properly; the
  // stock brush needs no deletion.
  SelectObject(dc_, oldBrush);
  SelectObject(dc_, oldPen);
  DeleteObject(pen);
}

void GdiCanvas::DrawLine(int x0, int y0, int x1, int y1, Colour colour, int penWidth) {
  HPEN pen = CreatePen(PS_SOLID, penWidth, colour);
  HGDIOBJ oldPen = SelectObject(dc_, pen);
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
  SelectObject(dc_, oldPen);
  DeleteObject(pen);
}

}  // namespace yaxo
