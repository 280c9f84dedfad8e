// The modal message box of the X11 host: a small window with the text and OK
// (and Cancel). X11Host::ShowMessage opens one per question; while it waits,
// the events of other windows go back to the host, so the saver window keeps
// being repainted.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <functional>
#include <vector>

#include "display/window_host.h"

namespace yaxo {

inline constexpr int IdCancel = 2;

class X11MessageBox {
 public:
  // Where the box belongs and how its loop reaches the owner.
  struct Owner {
    Display* display;
    Window window;
    int width, height;  // the owner's drawing area, which the box is centred on
    bool transient;     // the owner is our own top-level window
    int stopFd;         // readable ends the question (the SIGTERM self-pipe); -1 for none
    bool gone;          // the owner is already going: the box shows and closes at once
    // Another window's event, for the owner to handle; false when the owner
    // is gone since, which ends the question.
    std::function<bool(XEvent&)> otherEvent;
  };

  // Measures the text and lays out the box and its buttons; flags as for
  // ShowMessage (MbOkCancel gives the second button).
  X11MessageBox(Owner owner, const char* utf8Text, unsigned flags);
  ~X11MessageBox();
  X11MessageBox(const X11MessageBox&) = delete;
  X11MessageBox& operator=(const X11MessageBox&) = delete;

  // Shows the box and waits: Return, Enter or space answer IdOk, Esc, the
  // close box and the box's destruction the dismissing button (Cancel, or OK
  // when it is the only one), a click the button under it.
  int Ask();
  // The question ended because the owner must end: the stop descriptor became
  // readable, the connection broke, or otherEvent said so.
  bool OwnerGone() const { return owner_.gone; }

 private:
  struct Button {
    const char* label;
    int id;
    Rect rect;
  };
  void Measure(const char* utf8Text);
  void LayOut(bool okCancel);
  void Open();
  bool WaitForEvent();
  int Answer(const XEvent& event);
  void Draw();
  void Close();

  Owner owner_;
  const char* text_;
  int dismiss_;
  PangoFontDescription* font_ = nullptr;
  int textWidth_ = 0, textHeight_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<Button> buttons_;
  Window box_ = 0;
  Atom deleteWindow_ = 0;
  Window previousFocus_ = None;
  int previousRevert_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoLayout* layout_ = nullptr;
};

}  // namespace yaxo
