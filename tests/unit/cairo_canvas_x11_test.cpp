// The Cairo canvas: pixel rules of its primitives, the font mapping, and the
// built-in problem rendered where the layout says.
#include "display/cairo_canvas_x11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/layout.h"
#include "display/painter.h"
#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "settings/settings.h"
#include "shell/x11_host_x11.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

constexpr Colour Black = 0x000000;
constexpr Colour White = 0xFFFFFF;

// An RGB24 image surface with its own cairo context, white at start.
class Image {
 public:
  Image(int w, int h) : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  ~Image() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // As a COLORREF (red in the low byte).
  Colour At(int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  }
  // Dark pixels (ink of black text) in [left, right) x [top, bottom).
  int Ink(int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if ((At(x, y) & 0xFF) < 128) ++n;
    return n;
  }
  int width, height;
  cairo_surface_t* surface;
  cairo_t* cr;
};

LogicalFont Font(const char* face, int height, int escapement) {
  LogicalFont f{};
  f.lfHeight = height;
  f.lfEscapement = f.lfOrientation = escapement;
  f.lfCharSet = ShiftJisCharset;
  std::strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
  return f;
}

TEST(CairoCanvas, LinesCoverWholePixelsAndStopBeforeTheirEnd) {
  Image image(40, 40);
  CairoCanvas canvas(image.cr);
  canvas.DrawLine(5, 10, 15, 10, Black, 1);   // x 5..14
  canvas.DrawLine(30, 20, 20, 20, Black, 1);  // drawn leftwards: x 21..30
  canvas.DrawLine(8, 25, 8, 35, Black, 2);    // x 7..8, y 25..34
  EXPECT_EQ(image.At(4, 10), White);
  EXPECT_EQ(image.At(5, 10), Black);
  EXPECT_EQ(image.At(14, 10), Black);
  EXPECT_EQ(image.At(15, 10), White);
  EXPECT_EQ(image.At(5, 9), White);
  EXPECT_EQ(image.At(5, 11), White);
  EXPECT_EQ(image.At(20, 20), White);
  EXPECT_EQ(image.At(21, 20), Black);
  EXPECT_EQ(image.At(30, 20), Black);
  EXPECT_EQ(image.At(6, 30), White);
  EXPECT_EQ(image.At(7, 30), Black);
  EXPECT_EQ(image.At(8, 30), Black);
  EXPECT_EQ(image.At(9, 30), White);
  EXPECT_EQ(image.At(8, 24), White);
  EXPECT_EQ(image.At(8, 34), Black);
  EXPECT_EQ(image.At(8, 35), White);
}

TEST(CairoCanvas, FrameOutlinesLeftToRightMinusOne) {
  Image image(40, 40);
  CairoCanvas canvas(image.cr);
  canvas.FrameRect({5, 5, 15, 15}, Black, 1);    // outline through 5..14
  canvas.FrameRect({20, 20, 35, 35}, Black, 2);  // straddles 20 and 34: 19..20 and 33..34
  EXPECT_EQ(image.At(5, 5), Black);
  EXPECT_EQ(image.At(14, 14), Black);
  EXPECT_EQ(image.At(15, 10), White);
  EXPECT_EQ(image.At(10, 15), White);
  EXPECT_EQ(image.At(6, 6), White);  // the interior is not filled
  EXPECT_EQ(image.At(4, 10), White);
  for (int x : {19, 20, 33, 34}) EXPECT_EQ(image.At(x, 27), Black) << x;
  for (int x : {18, 21, 32, 35}) EXPECT_EQ(image.At(x, 27), White) << x;
  for (int y : {19, 20, 33, 34}) EXPECT_EQ(image.At(27, y), Black) << y;
  for (int y : {18, 21, 32, 35}) EXPECT_EQ(image.At(27, y), White) << y;
}

TEST(CairoCanvas, HeightsFollowTheLogicalFontRule) {
  Image image(10, 10);
  CairoCanvas canvas(image.cr);
  // Negative: the em. A full-width character advances by one em, whatever
  // the face's line spacing.
  for (int h : {-32, -48, -56}) {
    canvas.SelectFont(Font("IPAMincho", h, 0));
    const Extent e = canvas.MeasureText(CP932("龍"), 2);
    EXPECT_EQ(e.cx, -h);
    EXPECT_GE(e.cy, -h);
    EXPECT_LE(e.cy, -h * 3 / 2);
  }
  canvas.SelectFont(Font("IPAMincho", -40, 0));
  EXPECT_EQ(canvas.MeasureText(CP932("歩歩"), 4).cx, 80);
  // Positive: the cell height, ascent plus descent.
  for (int h : {30, 60}) {
    canvas.SelectFont(Font("IPAMincho", h, 0));
    const Extent e = canvas.MeasureText(CP932("龍"), 2);
    EXPECT_NEAR(e.cy, h, 1) << h;
  }
}

// A LOGFONT of any height: Pango gets a bounded em, the measure holds, and the
// damage test of a partial repaint (length times em) does not overflow.
TEST(CairoCanvas, AbsurdHeightsAreBounded) {
  Image image(64, 64);
  CairoCanvas canvas(image.cr);
  const std::vector<Rect> damage{Rect{0, 0, 64, 64}};
  canvas.SetDamage(&damage);
  const char* title = CP932("詰棋古典 『煙詰』");
  for (int h : {-133333333, -2147483647 - 1, 2147483647, 133333333}) {
    for (int escapement : {0, 1800}) {
      SCOPED_TRACE(std::to_string(h) + " " + std::to_string(escapement));
      canvas.SelectFont(Font("IPAMincho", h, escapement));
      const Extent e = canvas.MeasureText(CP932("龍"), 2);
      EXPECT_GE(e.cx, 1000);
      EXPECT_LE(e.cx, 4096);
      EXPECT_GE(e.cy, e.cx);
      canvas.DrawText(10, 10, title, static_cast<int>(std::strlen(title)));
    }
  }
}

TEST(CairoCanvas, MissingFaceFallsBackToAJapaneseFace) {
  EXPECT_EQ(ResolveFontFamily(CP932("HG正楷書体-PRO")), "IPAMincho");
  EXPECT_EQ(ResolveFontFamily("No Such Face 123"), "IPAMincho");
  EXPECT_EQ(ResolveFontFamily("IPAGothic"), "IPAGothic");
  EXPECT_EQ(ResolveFontFamily(CP932("IPAゴシック")), "IPAゴシック");
  Image image(10, 10);
  CairoCanvas canvas(image.cr);
  canvas.SelectFont(Font(CP932("HG正楷書体-PRO"), -48, 1800));
  EXPECT_EQ(canvas.SelectedFamily(), "IPAMincho");
  EXPECT_TRUE(canvas.SelectedRotated());
}

// An opaque cell covers exactly the measured extent: right of and below the
// origin upright, left of and above it with escapement 1800.
TEST(CairoCanvas, OpaqueCellsAndTheTurnedText) {
  const int x = 100, y = 100;
  for (int escapement : {0, 1800}) {
    Image image(200, 200);
    CairoCanvas canvas(image.cr);
    canvas.SelectFont(Font("IPAMincho", -40, escapement));
    canvas.SetTextColours(Black, 0x0000FF, true);
    const Extent e = canvas.MeasureText(CP932("な  "), 6);
    canvas.DrawText(x, y, CP932("な  "), 6);
    const int left = escapement ? x - e.cx : x, top = escapement ? y - e.cy : y;
    EXPECT_EQ(image.At(left + e.cx - 1, top + 1), 0x0000FFu);
    EXPECT_EQ(image.At(left + e.cx - 1, top + e.cy - 1), 0x0000FFu);
    EXPECT_EQ(image.At(left - 1, top + 1), White);
    EXPECT_EQ(image.At(left + e.cx, top + 1), White);
    EXPECT_EQ(image.At(left + 1, top - 1), White);
    EXPECT_EQ(image.At(left + 1, top + e.cy), White);
  }
  Image image(200, 200);
  CairoCanvas canvas(image.cr);
  canvas.SelectFont(Font("IPAMincho", -40, 0));
  canvas.SetTextColours(Black, 0x0000FF, false);
  canvas.DrawText(x, y, CP932("  "), 2);
  EXPECT_EQ(image.At(x + 5, y + 5), White);  // transparent: no cell fill
}

// Text turned by escapement 1800 is the upright text turned about its
// origin: the pixel at (x + dx, y + dy) upright is at (x - 1 - dx, y - 1 - dy).
TEST(CairoCanvas, TurnedTextIsTheUprightTextTurnedAboutItsOrigin) {
  Image upright(200, 200), turned(200, 200);
  CairoCanvas a(upright.cr), b(turned.cr);
  a.SelectFont(Font("IPAMincho", -48, 0));
  b.SelectFont(Font("IPAMincho", -48, 1800));
  a.SetTextColours(Black, White, true);
  b.SetTextColours(Black, White, true);
  a.DrawText(100, 100, CP932("龍"), 2);
  b.DrawText(100, 100, CP932("龍"), 2);
  const Extent e = a.MeasureText(CP932("龍"), 2);
  long difference = 0, ink = 0;
  for (int dy = 0; dy < e.cy; ++dy)
    for (int dx = 0; dx < e.cx; ++dx) {
      const int p = upright.At(100 + dx, 100 + dy) & 0xFF;
      const int q = turned.At(99 - dx, 99 - dy) & 0xFF;
      difference += std::abs(p - q);
      ink += 255 - p;
    }
  ASSERT_GT(ink, 255 * 100);
  EXPECT_LT(difference, ink / 20) << "turned glyph differs from the upright one turned";
  EXPECT_EQ(turned.Ink(100, 0, 200, 200) + turned.Ink(0, 100, 100, 200), 0) << "ink right of or below the origin";
}

class RenderedBuiltIn : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    ResetPlayback();
    ResetProblem();
    std::strcpy(settings.titleFontName, "IPAMincho");
    std::strcpy(settings.pieceFontName, "IPAMincho");
    colourScheme.fill = colourScheme.textBackground = White;
    colourScheme.line = colourScheme.text = Black;
    SaveNormalColours();
    host.AttachHeadless(1024, 768, X11HostHooks{});
    LoadBuiltInProblem();
    std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  }
  X11Host host;
};

TEST_F(RenderedBuiltIn, FrameGridAndPiecesStandWhereTheLayoutSays) {
  Image image(1024, 768);
  CairoCanvas canvas(image.cr);
  layout.screenWidth = 1024;
  layout.screenHeight = 768;
  ComputeLayout(canvas);
  PaintBoard(canvas, Rect{0, 0, 1024, 768});
  if (std::getenv("YAXO_KEEP_PNG")) cairo_surface_write_to_png(image.surface, std::getenv("YAXO_KEEP_PNG"));
  const Layout& l = layout;
  ASSERT_GT(l.cellWidth, 20);
  const int right = l.boardLeft + 9 * l.cellWidth, bottom = l.boardTop + 9 * l.cellHeight;
  const int midY = l.boardTop + 4 * l.cellHeight + 2, midX = l.boardLeft + 4 * l.cellWidth + 2;

  // The 2-pixel frame straddles its outline: boardLeft - 1 .. boardLeft and right .. right + 1.
  for (int x : {l.boardLeft - 1, l.boardLeft, right, right + 1}) EXPECT_EQ(image.At(x, midY), Black) << x;
  for (int x : {l.boardLeft - 2, right + 2}) EXPECT_EQ(image.At(x, midY), White) << x;
  for (int y : {l.boardTop - 1, l.boardTop, bottom, bottom + 1}) EXPECT_EQ(image.At(midX, y), Black) << y;
  for (int y : {l.boardTop - 2, bottom + 2}) EXPECT_EQ(image.At(midX, y), White) << y;

  // The 1-pixel grid lines, one pixel wide, in the gap above each cell's piece box.
  for (int i = 1; i <= 8; ++i) {
    const int x = l.boardLeft + i * l.cellWidth, y = l.boardTop + 1;
    EXPECT_EQ(image.At(x, y), Black) << "column line " << i;
    EXPECT_EQ(image.At(x - 1, y), White) << "column line " << i;
    EXPECT_EQ(image.At(x + 1, y), White) << "column line " << i;
    const int gy = l.boardTop + i * l.cellHeight, gx = l.boardLeft + 1;
    EXPECT_EQ(image.At(gx, gy), Black) << "row line " << i;
    EXPECT_EQ(image.At(gx, gy - 1), White) << "row line " << i;
    EXPECT_EQ(image.At(gx, gy + 1), White) << "row line " << i;
  }

  // Every square: ink only inside the glyph box of its piece, none when empty.
  const int pw = l.pieceGlyph.cx, ph = l.pieceGlyph.cy;
  int attackers = 0, defenders = 0;
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) {
      const PieceCode c = currentPosition.board[file * 10 + rank];
      const int col = 9 - file, row = rank - 1;
      const int cellLeft = l.boardLeft + col * l.cellWidth + 1, cellTop = l.boardTop + row * l.cellHeight + 1;
      const int cellRight = cellLeft + l.cellWidth - 2, cellBottom = cellTop + l.cellHeight - 2;
      const int cellInk = image.Ink(cellLeft, cellTop, cellRight, cellBottom);
      if ((c & TypeMask) == 0) {
        EXPECT_EQ(cellInk, 0) << "square " << file * 10 + rank;
        continue;
      }
      int left, top;
      if (IsAttackerPiece(c)) {
        ++attackers;
        left = l.attackerPieceX + col * l.cellWidth;
        top = l.attackerPieceY + row * l.cellHeight;
      } else {
        ++defenders;
        left = l.defenderPieceX + col * l.cellWidth - pw;
        top = l.defenderPieceY + row * l.cellHeight - ph;
      }
      const int boxInk = image.Ink(left, top, left + pw, top + ph);
      EXPECT_GT(boxInk, 20) << "square " << file * 10 + rank;
      EXPECT_EQ(boxInk, cellInk) << "ink outside the glyph box, square " << file * 10 + rank;
    }
  EXPECT_GT(attackers, 0);
  EXPECT_GT(defenders, 0);

  // The title is centred at titleY, above the board.
  EXPECT_GT(image.Ink(0, l.titleY, 1024, l.boardTop - 2), 50);
  EXPECT_EQ(image.Ink(0, 0, 1024, l.titleY), 0);
  // The attacker's labels stand in the hand column right of the board.
  EXPECT_GT(image.Ink(l.attackerLabelX, l.attackerLabelY, l.attackerLabelX + l.titleGlyph.cx,
                      l.attackerLabelY + l.titleGlyph.cy),
            20);
}

// Sizes as the settings file may hold them still give a picture with its title
// and every piece, each where the layout puts it.
TEST_F(RenderedBuiltIn, AbsurdFontSizesStillShowTitleAndPieces) {
  constexpr std::int32_t Max = 2147483647, Min = -Max - 1;
  for (auto [title, piece] : {std::pair{1000000000, 420}, std::pair{1000000000, 1000000000}, std::pair{Max, Min},
                              std::pair{-1000000000, 0}}) {
    SCOPED_TRACE(std::to_string(title) + " " + std::to_string(piece));
    settings.titleFontSize = title;
    settings.pieceFontSize = piece;
    Image image(1024, 768);
    CairoCanvas canvas(image.cr);
    layout.screenWidth = 1024;
    layout.screenHeight = 768;
    ComputeLayout(canvas);
    PaintBoard(canvas, Rect{0, 0, 1024, 768});
    const Layout& l = layout;
    ASSERT_GE(l.titleY, 5);
    ASSERT_LE(l.boardTop + 9 * l.cellHeight, 768 - 5);
    EXPECT_GT(image.Ink(0, l.titleY, 1024, l.boardTop - 2), 50);
    for (int file = 1; file <= 9; ++file)
      for (int rank = 1; rank <= 9; ++rank) {
        if ((currentPosition.board[file * 10 + rank] & TypeMask) == 0) continue;
        const int left = l.boardLeft + (9 - file) * l.cellWidth + 1, top = l.boardTop + (rank - 1) * l.cellHeight + 1;
        EXPECT_GT(image.Ink(left, top, left + l.cellWidth - 2, top + l.cellHeight - 2), 10) << file * 10 + rank;
      }
  }
}

// Repainting only what the playback invalidated gives, move after move, the
// picture that a whole repaint gives: as before the options, and with the
// numbers around the board (the attacker's hand moved out) and the fit.
void ExpectPartialRepaintsMatchWholeRepaints() {
  X11Host partial;
  X11HostHooks hooks;
  hooks.paint = [](Canvas& c, const Rect& client) { PaintBoard(c, client); };
  hooks.resized = [](X11Host& h, Canvas& c) {
    layout.screenWidth = h.ClientRect().right;
    layout.screenHeight = h.ClientRect().bottom;
    ComputeLayout(c);
  };
  partial.AttachHeadless(800, 600, hooks);
  ResetPlayback();
  ResetProblem();
  StartNextProblem(partial);
  partial.PaintDamage();
  const int stride = cairo_image_surface_get_stride(partial.BackBuffer());
  int moves = 0, partialTicks = 0;
  while (moves < problem.moveCount) {
    const int before = playback.moveIndex;
    PlaybackTick(partial);
    ASSERT_FALSE(partial.Destroyed());
    if (playback.moveIndex == before) continue;
    moves = playback.moveIndex;
    if (partial.Damage().size() == 1 && partial.Damage()[0].right - partial.Damage()[0].left == 800) continue;
    ++partialTicks;
    partial.PaintDamage();
    X11Host whole;
    whole.AttachHeadless(800, 600, hooks);
    whole.PaintDamage();
    cairo_surface_flush(partial.BackBuffer());
    cairo_surface_flush(whole.BackBuffer());
    ASSERT_EQ(std::memcmp(cairo_image_surface_get_data(partial.BackBuffer()),
                          cairo_image_surface_get_data(whole.BackBuffer()), static_cast<std::size_t>(stride) * 600),
              0)
        << "after move " << moves;
  }
  EXPECT_GT(partialTicks, 100);
  EXPECT_EQ(partial.LiveRegions(), 0);
}

TEST_F(RenderedBuiltIn, PartialRepaintsMatchWholeRepaints) {
  const struct { bool coordinates, fit; } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.coordinates ? "numbers " : "") + (c.fit ? "fit" : ""));
    settings.options.coordinates = c.coordinates;
    settings.options.fitScreen = c.fit;
    ExpectPartialRepaintsMatchWholeRepaints();
  }
}

}  // namespace
}  // namespace yaxo
