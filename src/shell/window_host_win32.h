// The saver window's WindowHost: the GDI/USER calls on its HWND.
#pragma once

#include <windows.h>

#include "display/window_host.h"

namespace yaxo {

// A thin adapter with no state beyond the window handle. Destroying the object leaves the window
// standing; only Destroy ends it, so the two lifetimes are managed separately.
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
  // Borrowed from the constructor's caller and never reassigned, so the host must not be used once
  // this window is gone.
  HWND window_;
};

}  // namespace yaxo
