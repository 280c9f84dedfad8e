/*
 * Implements the recording canvas, with its text measuring, clipping and painting into an optional
 * pixel buffer. A drawing call works out its box, returns without a trace if the clip hides it,
 * and otherwise is appended to ops and painted through Paint. Font and colour calls are recorded
 * whatever the clip is, and set the state that later text calls use, so they must come before the
 * text they apply to.
 */
#include "recording_canvas.h"

#include <algorithm>
#include <cstdlib>

namespace yaxo::test {

// Right and bottom edges are exclusive, so rectangles that merely touch, such as 0 to 10 and 10 to
// 20, do not intersect.
bool Intersects(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Goes pixel by pixel, because several rectangles may cover r together when none does alone. An
// empty r counts as covered.
bool Covered(const Rect& r, const std::vector<Rect>& rects) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      bool in = false;
      for (const Rect& c : rects)
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
          in = true;
          break;
        }
      if (!in) return false;
    }
  return true;
}

// The factors are widened before the multiplication, so a large canvas does not overflow int.
RecordingCanvas::RecordingCanvas(int w, int h)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}

Extent RecordingCanvas::GlyphExtent(const LogicalFont& font, const char* text, int length) {
  const int em = std::abs(font.lfHeight);
  int cx = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // Lead bytes of CP932 are 0x81-0x9F and 0xE0-0xFC. One at the very end has no trail byte and
    // counts as a single byte. At height -16, a letter and a kanji measure 8 + 16 = 24 wide and 16
    // high.
    const bool lead = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < length;
    cx += lead ? em : em / 2;
    if (lead) ++i;
  }
  return {cx, em};
}

Rect RecordingCanvas::TextBox(const LogicalFont& font, int x, int y, const char* text, int length) {
  const Extent e = GlyphExtent(font, text, length);
  // Escapement is in tenths of a degree, so 1800 is upside down: a 32 by 16 text at (100, 50)
  // covers {68, 34, 100, 50}. Any other angle is measured as if upright.
  if (font.lfEscapement == 1800) return {x - e.cx, y - e.cy, x, y};
  return {x, y, x + e.cx, y + e.cy};
}

bool RecordingCanvas::Visible(const Rect& r) const {
  if (clip.empty()) return true;
  return std::any_of(clip.begin(), clip.end(), [&](const Rect& c) { return Intersects(r, c); });
}

void RecordingCanvas::Paint(const Rect& r, Colour colour) {
  if (pixels.empty()) return;
  auto paintPart = [&](Rect p) {
    p.left = std::max(p.left, 0);
    p.top = std::max(p.top, 0);
    p.right = std::min(p.right, width);
    p.bottom = std::min(p.bottom, height);
    for (int y = p.top; y < p.bottom; ++y)
      std::fill(pixels.begin() + y * width + p.left, pixels.begin() + y * width + std::max(p.left, p.right), colour);
  };
  if (clip.empty()) return paintPart(r);
  for (const Rect& c : clip)
    paintPart(
        {std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right), std::min(r.bottom, c.bottom)});
}

void RecordingCanvas::Record(Op op) { ops.push_back(std::move(op)); }

void RecordingCanvas::SelectFont(const LogicalFont& font) {
  ++fontsCreated;
  // Replacing a created font counts as deleting it, so created minus deleted is 1 while one is
  // selected and 0 once the system font is back.
  if (fontSelected) ++fontsDeleted;
  fontSelected = true;
  font_ = font;
  Record({Kind::SelectFont, {}, 0, 0, {}, font, 0, 0, false, 0});
}

void RecordingCanvas::SelectSystemFont() {
  if (fontSelected) ++fontsDeleted;
  fontSelected = false;
  font_ = LogicalFont{};
  font_.lfHeight = -16;
  Record({Kind::SystemFont, {}, 0, 0, {}, font_, 0, 0, false, 0});
}

Extent RecordingCanvas::MeasureText(const char* text, int length) { return GlyphExtent(font_, text, length); }

void RecordingCanvas::SetTextColours(Colour text, Colour background, bool opaque) {
  text_ = text;
  background_ = background;
  opaque_ = opaque;
  Record({Kind::Colours, {}, 0, 0, {}, {}, text, background, opaque, 0});
}

void RecordingCanvas::DrawText(int x, int y, const char* text, int length) {
  const Rect box = TextBox(font_, x, y, text, length);
  if (!Visible(box)) return;
  Record({Kind::Text, box, x, y, std::string(text, static_cast<std::size_t>(length)), font_, text_, background_,
          opaque_, 0});
  if (opaque_) Paint(box, background_);
  // A stroke per non-blank byte stands for the glyph, so different texts give different pixels.
  const int em = std::abs(font_.lfHeight);
  // Keeps the divisor em - 2 below from being zero or negative.
  if (em < 4) return;
  for (int i = 0; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == ' ') continue;
    // The row stays between the first and last pixel rows of the box. At em 16, an A (65) at index
    // 0 gives 455 % 14 = 7, so top + 8; the index makes the same letters in another order differ.
    const int row = box.top + 1 + (b * 7 + i) % (em - 2);
    Paint({box.left + 1, row, box.right - 1, row + 1}, text_);
  }
}

void RecordingCanvas::FillRect(const Rect& rect, Colour colour) {
  if (!Visible(rect)) return;
  Record({Kind::Fill, rect, 0, 0, {}, {}, colour, 0, false, 0});
  Paint(rect, colour);
}

void RecordingCanvas::FrameRect(const Rect& rect, Colour colour, int penWidth) {
  if (!Visible(rect)) return;
  Record({Kind::Frame, rect, 0, 0, {}, {}, colour, 0, false, penWidth});
  // Four bands inside the rectangle, overlapping at the corners; the interior keeps its pixels.
  Paint({rect.left, rect.top, rect.right, rect.top + penWidth}, colour);
  Paint({rect.left, rect.bottom - penWidth, rect.right, rect.bottom}, colour);
  Paint({rect.left, rect.top, rect.left + penWidth, rect.bottom}, colour);
  Paint({rect.right - penWidth, rect.top, rect.right, rect.bottom}, colour);
}

void RecordingCanvas::DrawLine(int x0, int y0, int x1, int y1, Colour colour, int penWidth) {
  // Horizontal and vertical lines only (all the painter draws); the end point is left out.
  const Rect span{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + (x0 == x1 ? penWidth : 0),
                  std::max(y0, y1) + (y0 == y1 ? penWidth : 0)};
  if (!Visible(span)) return;
  // The end points are recorded as given, while clipping and painting use the span: (2, 5) to (10,
  // 5) with pen 1 paints x from 2 to 9 in row 5.
  Record({Kind::Line, {x0, y0, x1, y1}, 0, 0, {}, {}, colour, 0, false, penWidth});
  Paint(span, colour);
}

std::vector<RecordingCanvas::Op> RecordingCanvas::Texts() const {
  std::vector<Op> texts;
  for (const Op& op : ops)
    if (op.kind == Kind::Text) texts.push_back(op);
  return texts;
}

}  // namespace yaxo::test
