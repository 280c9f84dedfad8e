// The saver window over Xlib: a back buffer painted through a CairoCanvas,
// damage gathered from invalidations and repainted clipped, one timer run by
// the event loop (poll on the X connection), modal message boxes.
//
// Without a display (yaxo-render, or no X server) the host keeps its regions
// and damage the same way and shows its messages on the terminal.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "display/cairo_canvas_x11.h"
#include "display/window_host.h"

namespace yaxo {

class X11Host;

enum class AttachResult : std::uint8_t { Attached, NoWindow, InputOnlyWindow };

// What the host calls back into the saver; any member may be null.
struct X11HostHooks {
  void (*tick)(X11Host& host) = nullptr;
  void (*paint)(Canvas& canvas, const Rect& client) = nullptr;
  // The drawing area has its first or a new size: lay it out again.
  void (*resized)(X11Host& host, Canvas& canvas) = nullptr;
  // A KeyPress, ButtonPress or MotionNotify of the window (only with
  // takeInput), or the window manager's WM_DELETE_WINDOW for our own window.
  void (*input)(X11Host& host, XEvent& event) = nullptr;
};

class X11Host final : public WindowHost {
 public:
  X11Host() = default;
  ~X11Host() override;
  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;

  // Draws into window from now on. ownWindow: the host created it (it may
  // set its background and destroys it at the end). takeInput: select key,
  // button and motion events; refused by the server when another client has
  // them, which leaves the window without input. Refused when the window does
  // not exist or is one that nothing can be drawn in.
  AttachResult Attach(Display* display, Window window, bool ownWindow, bool takeInput, X11HostHooks hooks);
  // Headless: a drawing area of this size, no window (yaxo-render, tests).
  void AttachHeadless(int width, int height, X11HostHooks hooks);

  RegionHandle CreateRectRegion(const Rect& rect) override;
  bool CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) override;
  void DeleteRegion(RegionHandle region) override;
  void InvalidateRegion(RegionHandle region, bool erase) override;
  void InvalidateAll(bool erase) override;
  int ShowMessage(const char* cp932Text, unsigned flags, bool owned) override;
  void Destroy() override { destroyed_ = true; }
  void SetClassBackground(Colour colour) override;
  Rect ClientRect() override { return Rect{0, 0, width_, height_}; }

  // SetTimer / KillTimer of the one timer; a period of 0 runs at 10 ms as USER's does.
  void StartTimer(unsigned milliseconds);
  void StopTimer();
  bool TimerRunning() const { return timerRunning_; }

  // The event loop: until Destroy, the window's destruction, a lost X
  // connection, or stopFd becoming readable (the SIGTERM self-pipe).
  void Run(int stopFd);
  // Paints the damage into the back buffer and copies it to the window.
  void PaintDamage();

  bool Destroyed() const { return destroyed_; }
  // The window was destroyed under us (its owner closed it): the loop ended by that.
  bool WindowLost() const { return windowLost_; }
  cairo_surface_t* BackBuffer() { return back_; }
  Canvas& DrawingCanvas() { return *canvas_; }
  const std::vector<Rect>& Damage() const { return damage_; }
  int LiveRegions() const { return liveRegions_; }
  Display* XDisplay() { return display_; }
  Window XWindow() { return window_; }
  Colour Background() const { return background_; }
  // The drawing resolution used for fonts (Xft.dpi, or 96).
  void SetDpi(int dpi) { dpi_ = dpi; }

 private:
  struct Region {
    std::vector<Rect> rects;
  };
  void AddDamage(const Rect& rect);
  void MakeBuffers(int width, int height);
  void FreeBuffers();
  void HandleEvent(XEvent& event);
  void CopyToWindow(const std::vector<Rect>& rects);
  int MessageWindow(const char* utf8Text, unsigned flags);
  int MessageTerminal(const char* utf8Text, unsigned flags);
  std::int64_t Now() const;

  Display* display_ = nullptr;
  Window window_ = 0;
  bool ownWindow_ = false;
  Visual* visual_ = nullptr;
  X11HostHooks hooks_;
  int width_ = 0, height_ = 0;
  int dpi_ = 96;
  cairo_surface_t* back_ = nullptr;
  cairo_t* backCr_ = nullptr;
  CairoCanvas* canvas_ = nullptr;
  cairo_surface_t* windowSurface_ = nullptr;
  std::vector<Rect> damage_;
  int liveRegions_ = 0;
  bool destroyed_ = false;
  bool windowLost_ = false;
  bool painted_ = false;
  Colour background_ = 0xFFFFFF;
  bool timerRunning_ = false;
  unsigned period_ = 0;
  std::int64_t nextTick_ = 0;
  int messageDepth_ = 0;
  int stopFd_ = -1;
};

// Names a top-level window "yaxo" with the given class and asks the window
// manager's close box to send WM_DELETE_WINDOW instead of killing the client.
void LabelTopLevelWindow(Display* display, Window window, const char* resClass);

}  // namespace yaxo
