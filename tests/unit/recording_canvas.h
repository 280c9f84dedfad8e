// A Canvas for the tests: records every call, measures text with a fixed
// glyph model (a double-byte character is |lfHeight| square, a single byte
// half as wide), and can clip to a list of rectangles and rasterise into a
// pixel buffer, so a partial paint costs what its area costs.
#pragma once

#include <string>
#include <vector>

#include "display/canvas.h"

namespace yaxo::test {

class RecordingCanvas final : public Canvas {
 public:
  enum class Kind { Fill, Frame, Line, Text, SelectFont, SystemFont, Colours };
  struct Op {
    Kind kind;
    Rect rect;         // fill, frame; for a line its two points; for text its cell box
    int x, y;          // text origin
    std::string text;  // CP932
    LogicalFont font;  // the selected font of a text or a font selection
    Colour colour;     // fill, pen or text colour
    Colour background;
    bool opaque;
    int penWidth;
  };

  RecordingCanvas() = default;
  // With a pixel buffer of this size; it starts at 0.
  RecordingCanvas(int width, int height);

  int DpiY() override { return dpi; }
  int DeviceToLogicalY(int y) override {
    ++deviceToLogicalCalls;
    return y;
  }
  void SelectFont(const LogicalFont& font) override;
  void SelectSystemFont() override;
  Extent MeasureText(const char* text, int length) override;
  void SetTextColours(Colour text, Colour background, bool opaque) override;
  void DrawText(int x, int y, const char* text, int length) override;
  void FillRect(const Rect& rect, Colour colour) override;
  void FrameRect(const Rect& rect, Colour colour, int penWidth) override;
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour, int penWidth) override;

  // The text calls, in order.
  std::vector<Op> Texts() const;
  // The cell box of a text drawn in a font at an origin (rotated fonts lie to
  // the left of and above it).
  static Rect TextBox(const LogicalFont& font, int x, int y, const char* text, int length);
  static Extent GlyphExtent(const LogicalFont& font, const char* text, int length);

  int dpi = 96;
  int deviceToLogicalCalls = 0;
  int fontsCreated = 0;
  int fontsDeleted = 0;
  bool fontSelected = false;  // a created font (not the system font) is selected
  std::vector<Op> ops;
  std::vector<Rect> clip;  // empty: nothing is clipped
  int width = 0, height = 0;
  std::vector<Colour> pixels;  // width * height, row by row, when rasterising

 private:
  bool Visible(const Rect& r) const;
  void Paint(const Rect& r, Colour colour);
  void Record(Op op);
  LogicalFont font_{};
  Colour text_ = 0, background_ = 0xFFFFFF;
  bool opaque_ = true;
};

bool Intersects(const Rect& a, const Rect& b);
// Every pixel of r lies in one of rects.
bool Covered(const Rect& r, const std::vector<Rect>& rects);

}  // namespace yaxo::test
