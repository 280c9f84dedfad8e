#include "display/cairo_canvas_x11.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "text/convert.h"

namespace yaxo {

namespace {

// Faces tried in this order when the settings name one that is not installed.
// A Mincho face comes first: the default face is a brush-style Mincho.
constexpr const char* FallbackFamilies[] = {"IPAMincho",  "IPAPMincho",        "IPAGothic",
                                            "IPAPGothic", "Noto Serif CJK JP", "Noto Sans CJK JP"};

bool FontconfigHasFamily(const std::string& family) {
  if (family.empty()) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  if (match) {
    FcChar8* name = nullptr;
    for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      found = strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

// Pango has no escapement: a font of 90 to 270 degrees is drawn turned by 180.
bool IsRotated(const LogicalFont& font) {
  const int tenths = ((font.lfEscapement % 3600) + 3600) % 3600;
  return tenths > 900 && tenths < 2700;
}

}  // namespace

std::string ResolveFontFamily(const char* faceName) {
  static std::map<std::string, std::string> resolved;
  const std::string requested = text::Cp932ToUtf8(faceName);
  auto it = resolved.find(requested);
  if (it != resolved.end()) return it->second;
  std::string family = requested;
  if (!FontconfigHasFamily(family)) {
    family = "serif";
    for (const char* candidate : FallbackFamilies)
      if (FontconfigHasFamily(candidate)) {
        family = candidate;
        break;
      }
  }
  resolved.emplace(requested, family);
  return family;
}

void ClipToRects(cairo_t* cr, const std::vector<Rect>& rects) {
  cairo_new_path(cr);
  for (const Rect& r : rects)
    if (r.right > r.left && r.bottom > r.top) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  // An empty path clips everything away, as an empty region would.
  cairo_clip(cr);
}

CairoCanvas::CairoCanvas(cairo_t* cr, int dpiY) : cr_(cr), dpiY_(dpiY) {
  layout_ = pango_cairo_create_layout(cr_);
  // Unhinted metrics keep widths the same upright and turned, and at any scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout_);
  SelectSystemFont();
}

CairoCanvas::~CairoCanvas() {
  if (font_) pango_font_description_free(font_);
  g_object_unref(layout_);
}

void CairoCanvas::SelectFont(const LogicalFont& font) {
  char face[sizeof font.lfFaceName + 1];
  std::memcpy(face, font.lfFaceName, sizeof font.lfFaceName);
  face[sizeof font.lfFaceName] = '\0';
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, ResolveFontFamily(face).c_str());
  pango_font_description_set_weight(desc, font.lfWeight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  if (font.lfItalic) pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
  // Negative: the character (em) height; positive: the cell height, ascent
  // plus descent, which needs the face's metrics; 0: the mapper's default.
  double em = 16.0;
  if (font.lfHeight < 0) {
    em = -static_cast<double>(font.lfHeight);
  } else if (font.lfHeight > 0) {
    pango_font_description_set_absolute_size(desc, 1000.0 * PANGO_SCALE);
    PangoFontMetrics* metrics = pango_context_get_metrics(pango_layout_get_context(layout_), desc, nullptr);
    const double cell = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    em = cell > 0 ? font.lfHeight * 1000.0 * PANGO_SCALE / cell : font.lfHeight;
  }
  if (em > MaxFontPixels) em = MaxFontPixels;
  pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
  emPixels_ = static_cast<int>(std::ceil(em));
  if (font_) pango_font_description_free(font_);
  font_ = desc;
  rotated_ = IsRotated(font);
  pango_layout_set_font_description(layout_, font_);
}

void CairoCanvas::SelectSystemFont() {
  PangoFontDescription* desc = pango_font_description_from_string("sans bold");
  pango_font_description_set_absolute_size(desc, 16.0 * PANGO_SCALE);
  emPixels_ = 16;
  if (font_) pango_font_description_free(font_);
  font_ = desc;
  rotated_ = false;
  pango_layout_set_font_description(layout_, font_);
}

std::string CairoCanvas::SelectedFamily() const {
  const char* family = pango_font_description_get_family(font_);
  return family ? family : "";
}

void CairoCanvas::SetLayoutText(const char* text, int length) {
  utf8_ = text::Cp932ToUtf8(std::string_view(text, static_cast<std::size_t>(length)));
  pango_layout_set_text(layout_, utf8_.data(), static_cast<int>(utf8_.size()));
}

// The advance width of the text and the height of the font's cell (ascent
// plus descent), as GetTextExtentPoint32 gives them.
Extent CairoCanvas::LayoutExtent() {
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  return Extent{static_cast<int>(std::lround(static_cast<double>(logical.width) / PANGO_SCALE)),
                static_cast<int>(std::lround(static_cast<double>(logical.height) / PANGO_SCALE))};
}

Extent CairoCanvas::MeasureText(const char* text, int length) {
  if (length <= 0) {
    SetLayoutText("", 0);
    return Extent{0, LayoutExtent().cy};
  }
  SetLayoutText(text, length);
  return LayoutExtent();
}

void CairoCanvas::SetTextColours(Colour text, Colour background, bool opaque) {
  textColour_ = text;
  backgroundColour_ = background;
  opaque_ = opaque;
}

void CairoCanvas::SetSource(Colour colour) {
  cairo_set_source_rgb(cr_, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// A box that surely holds the text: no CP932 byte is wider than an em, and
// no line taller than two. In 64 bits: the caller's origin and length are
// any int.
bool CairoCanvas::OutsideDamage(int x, int y, int length) const {
  if (!damage_) return false;
  const std::int64_t w = std::int64_t{length} * emPixels_ + 2, h = 2 * std::int64_t{emPixels_} + 2;
  const std::int64_t left = rotated_ ? x - w : x - 2, top = rotated_ ? y - h : y - 2;
  const std::int64_t right = rotated_ ? x + 2 : x + w, bottom = rotated_ ? y + 2 : y + h;
  for (const Rect& r : *damage_)
    if (left < r.right && r.left < right && top < r.bottom && r.top < bottom) return false;
  return true;
}

void CairoCanvas::DrawText(int x, int y, const char* text, int length) {
  if (length <= 0 || OutsideDamage(x, y, length)) return;
  SetLayoutText(text, length);
  const Extent extent = LayoutExtent();
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  // Escapement 1800: the text runs to the left of the origin, its cells above it.
  if (rotated_) cairo_rotate(cr_, M_PI);
  pango_cairo_update_layout(cr_, layout_);
  if (opaque_) {
    SetSource(backgroundColour_);
    cairo_rectangle(cr_, 0, 0, extent.cx, extent.cy);
    cairo_fill(cr_);
  }
  SetSource(textColour_);
  cairo_move_to(cr_, 0, 0);
  pango_cairo_show_layout(cr_, layout_);
  cairo_restore(cr_);
  if (rotated_) pango_cairo_update_layout(cr_, layout_);
}

void CairoCanvas::FillRect(const Rect& rect, Colour colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  SetSource(colour);
  cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(cr_);
}

void CairoCanvas::PenBand(int p, int w, int* first, int* count) const {
  if (w < 1) w = 1;
  *first = p - w / 2;
  *count = w;
}

// Rectangle with NULL_BRUSH: the outline runs through the pixels left..right-1
// and top..bottom-1, a wider pen straddling it.
void CairoCanvas::FrameRect(const Rect& rect, Colour colour, int penWidth) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const int right = rect.right - 1;
  const int bottom = rect.bottom - 1;
  int first, count;
  PenBand(0, penWidth, &first, &count);
  const int outerLeft = rect.left + first, outerTop = rect.top + first;
  const int outerRight = right + first + count, outerBottom = bottom + first + count;
  FillRect(Rect{outerLeft, outerTop, outerRight, rect.top + first + count}, colour);
  FillRect(Rect{outerLeft, bottom + first, outerRight, outerBottom}, colour);
  FillRect(Rect{outerLeft, outerTop, rect.left + first + count, outerBottom}, colour);
  FillRect(Rect{right + first, outerTop, outerRight, outerBottom}, colour);
}

// LineTo: the pixels from the start point up to, not including, the end point.
void CairoCanvas::DrawLine(int x0, int y0, int x1, int y1, Colour colour, int penWidth) {
  int first, count;
  if (y0 == y1) {
    PenBand(y0, penWidth, &first, &count);
    const int from = x0 < x1 ? x0 : x1 + 1;
    const int to = x0 < x1 ? x1 : x0 + 1;
    FillRect(Rect{from, first, to, first + count}, colour);
  } else if (x0 == x1) {
    PenBand(x0, penWidth, &first, &count);
    const int from = y0 < y1 ? y0 : y1 + 1;
    const int to = y0 < y1 ? y1 : y0 + 1;
    FillRect(Rect{first, from, first + count, to}, colour);
  } else {
    // The painter draws no slanted lines; they get a plain stroke through pixel centres.
    cairo_save(cr_);
    SetSource(colour);
    cairo_set_line_width(cr_, penWidth < 1 ? 1 : penWidth);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr_, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr_);
    cairo_restore(cr_);
  }
}

}  // namespace yaxo
