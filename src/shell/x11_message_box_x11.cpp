/*
 * Asks one question in its own top-level window and blocks until it is answered. The constructor
 * measures the text and places the buttons, Ask opens the window and runs a nested event loop, and
 * the destructor releases everything and returns the focus. Events of other windows are handed to
 * the owner's callback so it can keep repainting, and once the owner is gone the question ends
 * with the dismissing answer.
 */
#include "shell/x11_message_box_x11.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <algorithm>
#include <utility>

#include "shell/x11_host_x11.h"

namespace yaxo {

namespace {

constexpr int ButtonWidth = 110, ButtonHeight = 32;

// Right and bottom edges are exclusive, so touching rectangles never both claim a click.
bool Contains(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// Measuring has to precede the layout, which sizes the box from the text. The text is handed to
// Pango as a plain pointer on every draw, so the caller's string must outlive the box.
X11MessageBox::X11MessageBox(Owner owner, const char* utf8Text, unsigned flags)
    : owner_(std::move(owner)), text_(utf8Text) {
  const bool okCancel = (flags & 0xF) == MbOkCancel;
  // The answer for Esc, the close box or a vanished owner: Cancel where it is offered, otherwise
  // the only answer there is.
  dismiss_ = okCancel ? IdCancel : IdOk;
  Measure(utf8Text);
  LayOut(okCancel);
}

X11MessageBox::~X11MessageBox() { Close(); }

// The text's size in the box's font, measured on a scratch surface before the
// box exists.
void X11MessageBox::Measure(const char* utf8Text) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* scratchCr = cairo_create(scratch);
  PangoLayout* measure = pango_cairo_create_layout(scratchCr);
  font_ = pango_font_description_from_string("sans");
  // An absolute size is in device units, so the text is 16 pixels whatever the font resolution.
  // font_ is kept for the real layout made in Open.
  pango_font_description_set_absolute_size(font_, 16 * PANGO_SCALE);
  pango_layout_set_font_description(measure, font_);
  pango_layout_set_text(measure, utf8Text, -1);
  pango_layout_get_pixel_size(measure, &textWidth_, &textHeight_);
  g_object_unref(measure);
  cairo_destroy(scratchCr);
  cairo_surface_destroy(scratch);
}

// The text 20 pixels in, the buttons along the bottom: OK alone in the middle,
// or OK and Cancel either side of it.
void X11MessageBox::LayOut(bool okCancel) {
  // For a text of 100 by 20 with both buttons, the width is max(140, 280) = 280 and the height 20
  // + 32 + 32 + 20 = 104. The buttons then span 58 to 90 vertically, OK from 22 to 132 and Cancel
  // from 148 to 258.
  width_ = std::max(textWidth_ + 40, okCancel ? 2 * ButtonWidth + 60 : ButtonWidth + 40);
  height_ = textHeight_ + 32 + ButtonHeight + 20;
  const int top = height_ - ButtonHeight - 14, bottom = top + ButtonHeight;
  if (okCancel) {
    buttons_.push_back({"OK", IdOk, {width_ / 2 - ButtonWidth - 8, top, width_ / 2 - 8, bottom}});
    buttons_.push_back({"キャンセル", IdCancel, {width_ / 2 + 8, top, width_ / 2 + 8 + ButtonWidth, bottom}});
  } else {
    buttons_.push_back({"OK", IdOk, {(width_ - ButtonWidth) / 2, top, (width_ + ButtonWidth) / 2, bottom}});
  }
}

// Centred on the owner (on the screen when the owner cannot be placed), mapped
// above it; remembers the focus to give it back.
void X11MessageBox::Open() {
  Display* display = owner_.display;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  int x = (DisplayWidth(display, screen) - width_) / 2, y = (DisplayHeight(display, screen) - height_) / 2;
  Window child;
  int ownerX, ownerY;
  if (XTranslateCoordinates(display, owner_.window, root, 0, 0, &ownerX, &ownerY, &child)) {
    // A box wider than its owner starts left of it: owner at 10, width 100, box 280 gives 10 - 90
    // = -80, which the clamp below turns into 0.
    x = ownerX + (owner_.width - width_) / 2;
    y = ownerY + (owner_.height - height_) / 2;
  }
  XSetWindowAttributes attributes;
  attributes.background_pixel = WhitePixel(display, screen);
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask;
  box_ = XCreateWindow(display, root, std::max(x, 0), std::max(y, 0), width_, height_, 1, CopyFromParent, InputOutput,
                       CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  LabelTopLevelWindow(display, box_, "YaxoMessage");
  deleteWindow_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (owner_.transient) XSetTransientForHint(display, box_, owner_.window);
  XMapRaised(display, box_);
  XGetInputFocus(display, &previousFocus_, &previousRevert_);

  // The box takes its visual from the root window, which uses the screen's default one, so
  // DefaultVisual matches it.
  surface_ = cairo_xlib_surface_create(display, box_, DefaultVisual(display, screen), width_, height_);
  cr_ = cairo_create(surface_);
  layout_ = pango_cairo_create_layout(cr_);
  pango_layout_set_font_description(layout_, font_);
}

int X11MessageBox::Ask() {
  Open();
  // 0 stands for undecided, so a button's id must not be 0.
  int answer = 0;
  while (!answer && !owner_.gone) {
    // False does not mean an event is ready; looping back rechecks owner_.gone and the queue
    // first.
    if (!WaitForEvent()) continue;
    XEvent event;
    XNextEvent(owner_.display, &event);
    if (event.xany.window != box_) {
      if (!owner_.otherEvent(event)) owner_.gone = true;
      continue;
    }
    answer = Answer(event);
  }
  return answer ? answer : dismiss_;
}

// True when an event is queued; otherwise blocks until X or the stop
// descriptor has something (a SIGTERM also ends a question) and says false.
bool X11MessageBox::WaitForEvent() {
  if (XPending(owner_.display) != 0) return true;
  // Without a stop descriptor only the first entry is polled. An interrupted poll leaves both
  // revents at 0, and Ask simply tries again.
  pollfd fds[2] = {{ConnectionNumber(owner_.display), POLLIN, 0}, {owner_.stopFd, POLLIN, 0}};
  poll(fds, owner_.stopFd >= 0 ? 2 : 1, -1);
  if ((owner_.stopFd >= 0 && (fds[1].revents & POLLIN)) || (fds[0].revents & (POLLHUP | POLLERR))) owner_.gone = true;
  return false;
}

// The answer an event of the box gives, or 0 while the question stays open.
int X11MessageBox::Answer(const XEvent& event) {
  switch (event.type) {
    case MapNotify:
      // The server refuses the focus to a window that is not yet viewable, so this waits for
      // MapNotify instead of happening in Open.
      XSetInputFocus(owner_.display, box_, RevertToParent, CurrentTime);
      return 0;
    case Expose:
      // Draw repaints the whole box, so only the last Expose of a series needs it.
      if (event.xexpose.count == 0) Draw();
      return 0;
    case KeyPress: {
      // XLookupKeysym wants a non-const event, hence the copy. Index 0 is the unshifted symbol, so
      // Shift does not change the answer.
      XKeyEvent key = event.xkey;
      const KeySym sym = XLookupKeysym(&key, 0);
      if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space) return IdOk;
      return sym == XK_Escape ? dismiss_ : 0;
    }
    case ButtonPress: {
      int answer = 0;
      if (event.xbutton.button == 1)
        for (const Button& b : buttons_)
          if (Contains(b.rect, event.xbutton.x, event.xbutton.y)) answer = b.id;
      return answer;
    }
    case ClientMessage:
      return static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_ ? dismiss_ : 0;
    case DestroyNotify:
      // The window no longer exists, so Close must not destroy it again.
      box_ = 0;
      return dismiss_;
    default:
      return 0;
  }
}

void X11MessageBox::Draw() {
  cairo_t* cr = cr_;
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // One layout serves the text and the labels. The loop below leaves it holding the last label, so
  // the text is set anew on each draw.
  pango_layout_set_text(layout_, text_, -1);
  cairo_move_to(cr, 20, 16);
  pango_cairo_show_layout(cr, layout_);
  for (const Button& b : buttons_) {
    // The half-pixel offset puts the one-pixel outline on whole pixels: edges 22 and 132 are
    // stroked at 22.5 and 131.5, which fills columns 22 and 131 sharply and stays inside the
    // button.
    cairo_rectangle(cr, b.rect.left + 0.5, b.rect.top + 0.5, b.rect.right - b.rect.left - 1,
                    b.rect.bottom - b.rect.top - 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    pango_layout_set_text(layout_, b.label, -1);
    int w, h;
    pango_layout_get_pixel_size(layout_, &w, &h);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, (b.rect.left + b.rect.right - w) / 2, (b.rect.top + b.rect.bottom - h) / 2);
    pango_cairo_show_layout(cr, layout_);
  }
  cairo_surface_flush(surface_);
}

void X11MessageBox::Close() {
  // cr_ is set only by Open. A box that was never asked just frees its font and touches neither
  // window nor focus.
  const bool opened = cr_ != nullptr;
  if (layout_) g_object_unref(layout_);
  if (font_) pango_font_description_free(font_);
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  if (!opened) return;
  if (box_) XDestroyWindow(owner_.display, box_);
  // Give the keyboard back to where it was, so the next Esc reaches the saver.
  if (previousFocus_ != None && !owner_.gone)
    XSetInputFocus(owner_.display, previousFocus_, previousRevert_, CurrentTime);
  XFlush(owner_.display);
}

}  // namespace yaxo
