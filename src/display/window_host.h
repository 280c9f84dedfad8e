// What the playback and the built-in problem need of the saver window.
//
// The Win32 host makes the GDI/USER calls (CreateRectRgn, CombineRgn,
// InvalidateRgn, MessageBoxW, DestroyWindow, SetClassLongPtrW); tests use a
// fake that records them. Regions are opaque handles; null is "none".
#pragma once

#include "settings/settings.h"

namespace yaxo {

struct Rect {
  int left, top, right, bottom;
};

using RegionHandle = void*;

// Message box flags, with the Win32 values.
inline constexpr unsigned MbOk = 0x0;
inline constexpr unsigned MbOkCancel = 0x1;
inline constexpr unsigned MbIconQuestion = 0x20;
inline constexpr unsigned MbIconWarning = 0x30;
inline constexpr unsigned MbIconInformation = 0x40;
inline constexpr int IdOk = 1;

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual RegionHandle CreateRectRegion(const Rect& rect) = 0;
  // dest = a | b; false when the union cannot be formed.
  virtual bool CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) = 0;
  virtual void DeleteRegion(RegionHandle region) = 0;
  virtual void InvalidateRegion(RegionHandle region, bool erase) = 0;
  virtual void InvalidateAll(bool erase) = 0;
  // A message box with the caption "yaxo"; owned by this window or by none.
  virtual int ShowMessage(const char* cp932Text, unsigned flags, bool owned) = 0;
  virtual void Destroy() = 0;
  // Makes a solid brush of colour the window class's background (the old one is deleted).
  virtual void SetClassBackground(Colour colour) = 0;
  virtual Rect ClientRect() = 0;
};

}  // namespace yaxo
