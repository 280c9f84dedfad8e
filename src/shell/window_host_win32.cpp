/*
 * Each request of the window interface becomes one or two GDI or USER calls on the stored HWND.
 * Region handles are HRGNs passed around as opaque handles: a caller creates them, may merge them,
 * invalidates with them and still has to delete them afterwards, because invalidating does not
 * consume a region.
 */
#include "shell/window_host_win32.h"

#include "display/gdi_canvas_win32.h"
#include "text/convert.h"

namespace yaxo {

RegionHandle Win32WindowHost::CreateRectRegion(const Rect& rect) {
  return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

// The result is the union, written into dest, which must already be an existing region. An empty
// union still counts as success, since only ERROR gives false.
bool Win32WindowHost::CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) {
  return CombineRgn(static_cast<HRGN>(dest), static_cast<HRGN>(a), static_cast<HRGN>(b), RGN_OR) != ERROR;
}

void Win32WindowHost::DeleteRegion(RegionHandle region) { DeleteObject(static_cast<HRGN>(region)); }

void Win32WindowHost::InvalidateRegion(RegionHandle region, bool erase) {
  InvalidateRgn(window_, static_cast<HRGN>(region), erase ? TRUE : FALSE);
}

void Win32WindowHost::InvalidateAll(bool erase) { InvalidateRect(window_, nullptr, erase ? TRUE : FALSE); }

// With owned false the box has no owner, so the saver window is not disabled while it is up.
int Win32WindowHost::ShowMessage(const char* cp932Text, unsigned flags, bool owned) {
  return MessageBoxW(owned ? window_ : nullptr, text::Cp932ToWide(cp932Text).c_str(), L"yaxo", flags);
}

void Win32WindowHost::Destroy() { DestroyWindow(window_); }

void Win32WindowHost::SetClassBackground(Colour colour) {
  // The class keeps the brush while it is installed; the one it replaces is ours to delete.
  HBRUSH brush = CreateSolidBrush(colour);
  const LONG_PTR old = SetClassLongPtrW(window_, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
  if (old != 0) DeleteObject(reinterpret_cast<HGDIOBJ>(old));
}

Rect Win32WindowHost::ClientRect() {
  RECT r{0, 0, 0, 0};
  GetClientRect(window_, &r);
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace yaxo
