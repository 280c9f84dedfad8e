/*
 * Runs a window, or a headless drawing area, from one loop: queued X events are handled first, the
 * damage they and the hooks left is painted, and then poll sleeps until X, the stop descriptor or
 * the timer has work. Painting goes to a back buffer and from there to the window, so a later
 * exposure needs only a copy. An attach must come before any painting, because it creates the
 * buffers and the canvas; a resize replaces them and hands the new canvas to the resized hook.
 */
#include "shell/x11_host_x11.h"

#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "shell/x11_message_box_x11.h"

#include "text/convert.h"

namespace yaxo {

namespace {

// More damage rectangles than this are merged into their bounding box.
constexpr std::size_t MaxDamageRects = 64;

// Xlib error handlers are process-wide and take no user pointer, hence a file-level variable.
// Errors arrive asynchronously: clear it before a request and read it only after a round trip such
// as XSync.
int lastXError = 0;

// Returning at all is what matters here, since Xlib's default handler would end the process. The
// handler stays installed after Attach.
int RecordXError(Display*, XErrorEvent* error) {
  lastXError = error->error_code;
  return 0;
}

// Counts the zero bits below the mask: 0xF800 gives 11. A zero mask gives 0 instead of looping for
// ever.
int ChannelShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Colour holds red in its lowest byte. Each channel is scaled from 0..255 to the width of its mask
// with rounding: 128 under red mask 0xF800 has max 31, so (128 * 31 + 127) / 255 = 16, shifted by
// 11 to 0x8000. Without a visual or a red mask the pixel is 0.
unsigned long PixelOf(Visual* visual, Colour colour) {
  if (!visual || visual->red_mask == 0) return 0;
  auto channel = [](unsigned value, unsigned long mask) {
    const int shift = ChannelShift(mask);
    const unsigned long max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
  };
  return channel(colour & 0xFF, visual->red_mask) | channel((colour >> 8) & 0xFF, visual->green_mask) |
         channel((colour >> 16) & 0xFF, visual->blue_mask);
}

// Rectangles that do not meet give an inverted result, which IsEmpty reports as empty.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

X11Host::~X11Host() {
  // Cairo keeps per-display state (its xlib device) until the device is
  // finished: do it here, before the caller closes the display.
  cairo_device_t* device = windowSurface_ ? cairo_device_reference(cairo_surface_get_device(windowSurface_)) : nullptr;
  // The extra reference taken above keeps the device alive while the window surface is released
  // here, so that it can still be finished afterwards.
  FreeBuffers();
  if (device) {
    cairo_device_finish(device);
    cairo_device_destroy(device);
  }
  // window_ is 0 once the server has reported the window destroyed, which prevents a second
  // destroy.
  if (display_ && ownWindow_ && window_) XDestroyWindow(display_, window_);
  if (display_) XFlush(display_);
}

// Milliseconds on the monotonic clock, so setting the system time neither stalls nor rushes the
// timer.
std::int64_t X11Host::Now() const {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Overwrites the buffer pointers without releasing them, so a resize must call FreeBuffers first.
// Surfaces are at least 1 by 1, while width_ and height_ keep the real size, so a zero-sized
// client area collects no damage.
void X11Host::MakeBuffers(int width, int height) {
  width_ = width;
  height_ = height;
  back_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
  backCr_ = cairo_create(back_);
  canvas_ = new CairoCanvas(backCr_, dpi_);
  if (display_ && window_)
    windowSurface_ = cairo_xlib_surface_create(display_, window_, visual_, std::max(width, 1), std::max(height, 1));
  // The new back buffer has no picture yet, so exposures must lead to painting until PaintDamage
  // has run.
  painted_ = false;
}

// The canvas goes before the cairo context it draws with, and the context before its surface.
// Pointers are cleared, so a second call does nothing.
void X11Host::FreeBuffers() {
  delete canvas_;
  canvas_ = nullptr;
  if (backCr_) cairo_destroy(backCr_);
  backCr_ = nullptr;
  if (back_) cairo_surface_destroy(back_);
  back_ = nullptr;
  if (windowSurface_) cairo_surface_destroy(windowSurface_);
  windowSurface_ = nullptr;
}

// Checks that the window exists and can be drawn in, selects its events, then builds the buffers.
// On failure window_ is reset to 0, so the destructor will not destroy the window even with
// ownWindow set.
AttachResult X11Host::Attach(Display* display, Window window, bool ownWindow, bool takeInput, X11HostHooks hooks) {
  display_ = display;
  window_ = window;
  ownWindow_ = ownWindow;
  hooks_ = hooks;
  XSetErrorHandler(RecordXError);
  lastXError = 0;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window_, &attributes) || lastXError) {
    window_ = 0;
    return AttachResult::NoWindow;
  }
  if (attributes.c_class == InputOnly) {
    window_ = 0;
    return AttachResult::InputOnlyWindow;
  }
  visual_ = attributes.visual;
  const long always = ExposureMask | StructureNotifyMask;
  long mask = always;
  if (takeInput) mask |= KeyPressMask | ButtonPressMask | PointerMotionMask;
  XSelectInput(display_, window_, mask);
  // Forces the server to process the selection, so that a refusal has reached lastXError before it
  // is tested.
  XSync(display_, False);
  if (lastXError == BadAccess) {
    // Button presses of a window go to one client only; keep the rest.
    lastXError = 0;
    XSelectInput(display_, window_, mask & ~ButtonPressMask);
    XSync(display_, False);
  }
  if (lastXError == BadWindow) {
    window_ = 0;
    return AttachResult::NoWindow;
  }
  lastXError = 0;
  MakeBuffers(attributes.width, attributes.height);
  // Layout comes before the invalidation; nothing is drawn until PaintDamage runs.
  if (hooks_.resized) hooks_.resized(*this, *canvas_);
  InvalidateAll(true);
  return AttachResult::Attached;
}

// display_ and window_ stay null, so no window surface is made and PaintDamage ends in the back
// buffer.
void X11Host::AttachHeadless(int width, int height, X11HostHooks hooks) {
  hooks_ = hooks;
  MakeBuffers(width, height);
  if (hooks_.resized) hooks_.resized(*this, *canvas_);
  InvalidateAll(true);
}

// A region is just a list of rectangles. liveRegions_ goes up here and down in DeleteRegion, so a
// balance above zero means regions still held.
RegionHandle X11Host::CreateRectRegion(const Rect& rect) {
  Region* region = new Region;
  region->rects.push_back(rect);
  ++liveRegions_;
  return region;
}

// Joins the two lists without removing overlaps. The result is built in a separate vector first,
// so dest may be the same region as a or b.
bool X11Host::CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) {
  if (!dest || !a || !b) return false;
  std::vector<Rect> rects = static_cast<Region*>(a)->rects;
  const std::vector<Rect>& more = static_cast<Region*>(b)->rects;
  rects.insert(rects.end(), more.begin(), more.end());
  static_cast<Region*>(dest)->rects = std::move(rects);
  return true;
}

void X11Host::DeleteRegion(RegionHandle region) {
  if (!region) return;
  delete static_cast<Region*>(region);
  --liveRegions_;
}

// Keeps only the part inside the client area. The 65th rectangle collapses the list to one
// bounding box, which may repaint pixels nobody invalidated but keeps the clip short.
void X11Host::AddDamage(const Rect& rect) {
  const Rect r = Intersect(rect, ClientRect());
  if (IsEmpty(r)) return;
  damage_.push_back(r);
  if (damage_.size() > MaxDamageRects) {
    Rect box = damage_.front();
    for (const Rect& d : damage_)
      box = Rect{std::min(box.left, d.left), std::min(box.top, d.top), std::max(box.right, d.right),
                 std::max(box.bottom, d.bottom)};
    damage_.assign(1, box);
  }
}

// The painter fills the whole client area first, so erasing it beforehand
// with the background brush would change no pixel: erase is not needed.
void X11Host::InvalidateRegion(RegionHandle region, bool) {
  if (!region) return;
  for (const Rect& r : static_cast<Region*>(region)->rects) AddDamage(r);
}

void X11Host::InvalidateAll(bool) {
  damage_.clear();
  AddDamage(ClientRect());
}

void X11Host::SetClassBackground(Colour colour) {
  background_ = colour;
  // Only our own window: a window lent to us keeps the owner's background.
  if (display_ && window_ && ownWindow_) XSetWindowBackground(display_, window_, PixelOf(visual_, colour));
}

void X11Host::StartTimer(unsigned milliseconds) {
  period_ = milliseconds < 10 ? 10 : milliseconds;
  timerRunning_ = true;
  nextTick_ = Now() + period_;
}

void X11Host::StopTimer() { timerRunning_ = false; }

void X11Host::CopyToWindow(const std::vector<Rect>& rects) {
  if (!windowSurface_ || !back_) return;
  cairo_t* cr = cairo_create(windowSurface_);
  ClipToRects(cr, rects);
  cairo_set_source_surface(cr, back_, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(windowSurface_);
}

// The hook draws clipped to the damage, and save and restore keep that clip from leaking into the
// next paint. The canvas borrows damage_ only during the hook and is detached before the list is
// cleared.
void X11Host::PaintDamage() {
  if (damage_.empty() || !backCr_) return;
  cairo_save(backCr_);
  ClipToRects(backCr_, damage_);
  canvas_->SetDamage(&damage_);
  if (hooks_.paint) hooks_.paint(*canvas_, ClientRect());
  canvas_->SetDamage(nullptr);
  cairo_restore(backCr_);
  cairo_surface_flush(back_);
  CopyToWindow(damage_);
  damage_.clear();
  // Holds for the whole buffer, because everything is invalidated each time new buffers are made.
  painted_ = true;
}

void X11Host::HandleEvent(XEvent& event) {
  if (event.xany.window != window_) return;
  switch (event.type) {
    case Expose: {
      const Rect r{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                   event.xexpose.y + event.xexpose.height};
      // The back buffer holds the whole picture once painted: exposure is a copy.
      if (painted_)
        CopyToWindow(std::vector<Rect>(1, r));
      else
        AddDamage(r);
      break;
    }
    case ConfigureNotify:
      // ConfigureNotify also reports moves and restacking; only a change of size needs new buffers
      // and a new layout.
      if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
        FreeBuffers();
        MakeBuffers(event.xconfigure.width, event.xconfigure.height);
        if (hooks_.resized) hooks_.resized(*this, *canvas_);
        InvalidateAll(true);
      }
      break;
    case DestroyNotify:
      // With window_ at 0 the destructor skips XDestroyWindow and later messages go to the
      // terminal.
      window_ = 0;
      destroyed_ = true;
      windowLost_ = true;
      break;
    case ClientMessage:
      // The window manager's close box on our own window reads as input.
      if (!ownWindow_ || static_cast<Atom>(event.xclient.data.l[0]) != XInternAtom(display_, "WM_DELETE_WINDOW", False))
        break;
      [[fallthrough]];
    case KeyPress:
    case ButtonPress:
    case MotionNotify:
      // While a message box is up the window's input is not acted on, so one
      // Esc never opens a second question.
      if (messageDepth_ == 0 && hooks_.input) hooks_.input(*this, event);
      break;
    default:
      break;
  }
}

void X11Host::Run(int stopFd) {
  stopFd_ = stopFd;
  while (!destroyed_) {
    while (display_ && XPending(display_) > 0 && !destroyed_) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
      HandleEvent(event);
    }
    if (destroyed_) break;
    // Painting only after the queue is drained merges the invalidations of many events into one
    // repaint.
    PaintDamage();
    if (display_) {
      XFlush(display_);
      // Events already read into Xlib's queue no longer make the socket readable, so polling now
      // could sleep on them.
      if (XQLength(display_) > 0) continue;
    }
    int timeout = -1;
    // An overdue tick gives 0, so poll returns at once; with no timer, -1 waits without limit.
    if (timerRunning_) timeout = static_cast<int>(std::max<std::int64_t>(0, nextTick_ - Now()));
    pollfd fds[2];
    int count = 0;
    if (display_) fds[count++] = pollfd{ConnectionNumber(display_), POLLIN, 0};
    if (stopFd >= 0) fds[count++] = pollfd{stopFd, POLLIN, 0};
    // A signal may interrupt poll. The revents fields start at 0, so that case reads as nothing
    // ready and the loop goes on.
    if (poll(fds, count, timeout) < 0 && errno != EINTR) break;
    for (int i = 0; i < count; ++i)
      if (fds[i].fd == stopFd && (fds[i].revents & POLLIN)) return;
    if (display_ && (fds[0].revents & (POLLHUP | POLLERR))) break;
    if (timerRunning_ && Now() >= nextTick_) {
      // Advancing from the due time keeps the rhythm. With a period of 100 and a tick due at 1000,
      // waking at 1030 sets 1100; waking at 1250 finds 1100 already past and sets 1350.
      nextTick_ += period_;
      // After a stall the timer does not catch up with a burst of ticks.
      if (nextTick_ <= Now()) nextTick_ = Now() + period_;
      if (hooks_.tick) hooks_.tick(*this);
    }
  }
}

int X11Host::ShowMessage(const char* cp932Text, unsigned flags, bool) {
  const std::string text = text::Cp932ToUtf8(cp932Text);
  ++messageDepth_;
  const int answer = display_ && window_ ? MessageWindow(text.c_str(), flags) : MessageTerminal(text.c_str(), flags);
  --messageDepth_;
  return answer;
}

// The low four flag bits select the buttons. Anything but an OK/Cancel question is answered OK at
// once; a question without a terminal on stdin, or at end of input, counts as Cancel. Only the
// first character typed is looked at.
int X11Host::MessageTerminal(const char* utf8Text, unsigned flags) {
  std::fprintf(stderr, "yaxo: %s\n", utf8Text);
  if ((flags & 0xF) != MbOkCancel) return IdOk;
  if (!isatty(STDIN_FILENO)) return IdCancel;
  std::fprintf(stderr, "[y = OK, anything else = Cancel] ");
  char answer[16] = "";
  if (!std::fgets(answer, sizeof answer, stdin)) return IdCancel;
  return answer[0] == 'y' || answer[0] == 'Y' ? IdOk : IdCancel;
}

// A small modal window: the text, OK (and Cancel); Return answers OK, Esc
// Cancel. The saver window keeps being repainted meanwhile.
int X11Host::MessageWindow(const char* utf8Text, unsigned flags) {
  // The box runs its own loop inside this call, so Run serves no timer ticks until it returns.
  // Events of other windows come back through the callback, which returns false once the host is
  // destroyed and so ends the question.
  X11MessageBox::Owner owner{
      display_, window_, width_, height_, ownWindow_, stopFd_, destroyed_, [this](XEvent& event) {
        HandleEvent(event);
        PaintDamage();
        return !destroyed_;
      }};
  X11MessageBox box(std::move(owner), utf8Text, flags);
  const int answer = box.Ask();
  // Passes on a stop request or lost connection noticed by the box, so that Run ends too.
  if (box.OwnerGone()) destroyed_ = true;
  return answer;
}

void LabelTopLevelWindow(Display* display, Window window, const char* resClass) {
  XStoreName(display, window, "yaxo");
  XClassHint classHint;
  char resName[] = "yaxo";
  classHint.res_name = resName;
  classHint.res_class = const_cast<char*>(resClass);  // Xlib only reads it
  XSetClassHint(display, window, &classHint);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
}

}  // namespace yaxo
