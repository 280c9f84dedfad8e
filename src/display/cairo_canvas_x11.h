// The Canvas over Cairo and Pango, for the X11 saver and yaxo-render.
//
// It draws like the GDI canvas: LOGFONT heights (negative = character height
// in pixels), escapement 1800 as a 180-degree turn about the text origin,
// opaque character cells, and pen lines that cover whole pixels.
#pragma once

#include <cairo.h>

#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "display/canvas.h"

namespace yaxo {

// The family that Pango will really use for a face name: the name itself when
// fontconfig knows it, otherwise an installed Japanese face. faceName is CP932.
std::string ResolveFontFamily(const char* faceName);

class CairoCanvas final : public Canvas {
 public:
  // cr stays owned by the caller and must outlive the canvas.
  explicit CairoCanvas(cairo_t* cr, int dpiY = 96);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int DpiY() override { return dpiY_; }
  int DeviceToLogicalY(int y) override { return y; }
  void SelectFont(const LogicalFont& font) override;
  void SelectSystemFont() override;
  Extent MeasureText(const char* text, int length) override;
  void SetTextColours(Colour text, Colour background, bool opaque) override;
  void DrawText(int x, int y, const char* text, int length) override;
  void FillRect(const Rect& rect, Colour colour) override;
  void FrameRect(const Rect& rect, Colour colour, int penWidth) override;
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour, int penWidth) override;

  // The damage that the caller clipped cr to (null: none). Text wholly
  // outside it is then not even laid out, which is most of a partial
  // repaint's cost. The rectangles must outlive the setting.
  void SetDamage(const std::vector<Rect>* damage) { damage_ = damage; }

  // The family of the selected font, as Pango was given it (UTF-8).
  std::string SelectedFamily() const;
  bool SelectedRotated() const { return rotated_; }

 private:
  void SetLayoutText(const char* text, int length);
  Extent LayoutExtent();
  void SetSource(Colour colour);
  bool OutsideDamage(int x, int y, int length) const;
  // A pen of width w on the pixel row or column p covers p - w/2 .. p - w/2 + w - 1.
  void PenBand(int p, int w, int* first, int* count) const;

  cairo_t* cr_;
  int dpiY_;
  PangoLayout* layout_;
  PangoFontDescription* font_ = nullptr;
  bool rotated_ = false;
  Colour textColour_ = 0;
  Colour backgroundColour_ = 0xFFFFFF;
  bool opaque_ = true;
  std::string utf8_;
  const std::vector<Rect>* damage_ = nullptr;
  int emPixels_ = 16;
};

// Restricts drawing on cr to the union of the rectangles (an empty list
// clips everything away); cairo_reset_clip undoes it.
void ClipToRects(cairo_t* cr, const std::vector<Rect>& rects);

}  // namespace yaxo
