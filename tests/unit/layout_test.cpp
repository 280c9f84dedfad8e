#include "display/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recording_canvas.h"
#include "settings/settings.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

using test::RecordingCanvas;

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  // The heights of the fonts selected to measure "龍", in order.
  static std::vector<int> MeasuredHeights(const RecordingCanvas& canvas) {
    std::vector<int> heights;
    for (const auto& op : canvas.ops)
      if (op.kind == RecordingCanvas::Kind::SelectFont) heights.push_back(op.font.lfHeight);
    return heights;
  }
};

TEST_F(LayoutTest, WorkedExampleAt1024By768) {
  RecordingCanvas canvas;
  layout.screenWidth = 1024;
  layout.screenHeight = 768;
  const FittedFontSizes fitted = ComputeLayout(canvas);

  EXPECT_EQ(layout.titleGlyph.cx, 48);
  EXPECT_EQ(layout.titleGlyph.cy, 48);
  EXPECT_EQ(layout.pieceGlyph.cx, 56);
  EXPECT_EQ(layout.pieceGlyph.cy, 56);
  EXPECT_EQ(layout.cellWidth, 67);
  EXPECT_EQ(layout.cellHeight, 72);
  EXPECT_EQ(TitleX(1024), 0);
  EXPECT_EQ(TitleX(4 * 48), 416);
  EXPECT_EQ(layout.titleY, 31);
  EXPECT_EQ(layout.boardTop, 88);
  EXPECT_EQ(layout.boardLeft, 210);
  EXPECT_EQ(layout.attackerPieceX, 215);
  EXPECT_EQ(layout.attackerPieceY, 96);
  EXPECT_EQ(layout.defenderPieceX, 272);
  EXPECT_EQ(layout.defenderPieceY, 152);
  EXPECT_EQ(layout.attackerHandX, 824);
  EXPECT_EQ(layout.attackerHandY, 304);
  EXPECT_EQ(layout.attackerLabelX, 828);
  EXPECT_EQ(layout.attackerLabelY, 160);
  EXPECT_EQ(layout.defenderHandX, 199);
  EXPECT_EQ(layout.defenderHandY, 520);
  EXPECT_EQ(layout.defenderLabelX, 195);
  EXPECT_EQ(layout.defenderLabelY, 664);

  // It fits at once: one pass, sizes untouched, the system font selected at the end.
  EXPECT_EQ(MeasuredHeights(canvas), (std::vector<int>{-48, -56}));
  EXPECT_EQ(fitted.title, 360);
  EXPECT_EQ(fitted.piece, 420);
  EXPECT_EQ(canvas.ops.back().kind, RecordingCanvas::Kind::SystemFont);
  EXPECT_EQ(canvas.fontsCreated, canvas.fontsDeleted);
  EXPECT_EQ(canvas.deviceToLogicalCalls, 4);

  // The rotated fonts differ from the upright ones in escapement and orientation only.
  for (auto [upright, rotated] : {std::pair{layout.titleFontUpright, layout.titleFontRotated},
                                  std::pair{layout.pieceFontUpright, layout.pieceFontRotated}}) {
    EXPECT_EQ(upright.lfEscapement, 0);
    EXPECT_EQ(upright.lfOrientation, 0);
    EXPECT_EQ(rotated.lfEscapement, 1800);
    EXPECT_EQ(rotated.lfOrientation, 1800);
    rotated.lfEscapement = rotated.lfOrientation = 0;
    EXPECT_EQ(std::memcmp(&upright, &rotated, sizeof upright), 0);
  }
  EXPECT_STREQ(layout.titleFontUpright.lfFaceName, CP932("HG正楷書体-PRO"));
}

TEST_F(LayoutTest, LowAreaShrinksBothSizesInProportionUntilItFits) {
  RecordingCanvas canvas;
  layout.screenWidth = 1024;
  layout.screenHeight = 600;
  const FittedFontSizes fitted = ComputeLayout(canvas);

  // First pass: titleY -52, needed 705; 360 and 420 become 275 and 321, which fit.
  EXPECT_EQ(MeasuredHeights(canvas), (std::vector<int>{-48, -56, -37, -43}));
  EXPECT_EQ(fitted.title, 275);
  EXPECT_EQ(fitted.piece, 321);
  // The settings keep the sizes as read: the caller decides whether to keep the fitted ones.
  EXPECT_EQ(settings.titleFontSize, 360);
  EXPECT_EQ(settings.pieceFontSize, 420);
  EXPECT_EQ(layout.pieceGlyph.cy, 43);
  EXPECT_EQ(layout.cellHeight, 55);
  EXPECT_EQ(layout.titleY, 30);
  EXPECT_GE(layout.titleY, 5);
  EXPECT_LE(layout.boardTop + 9 * layout.cellHeight, 600 - 5);
}

TEST_F(LayoutTest, TinyAreasEndAtTheSizeFloor) {
  for (const bool fit : {false, true})
    for (int height : {120, 60, 20, 4, 0}) {
      SCOPED_TRACE(std::to_string(height) + (fit ? " fitted" : ""));
      settings.options.fitScreen = fit;
      RecordingCanvas canvas;
      layout.screenWidth = 152;
      layout.screenHeight = height;
      const FittedFontSizes fitted = ComputeLayout(canvas);
      EXPECT_GE(fitted.title, 10);
      EXPECT_GE(fitted.piece, 10);
      EXPECT_LE(layout.pieceFontUpright.lfHeight, -1);  // never the mapper's default height
      EXPECT_EQ(canvas.ops.back().kind, RecordingCanvas::Kind::SystemFont);
    }
}

// The caption band is as high as the title band, right below the grid, with
// the caption's text at its foot; title band, grid and caption band are
// centred together and fit the area as a whole, shrinking where they would not.
TEST_F(LayoutTest, CaptionBandBelowTheGridIsCentredAndFitted) {
  struct Case {
    int height;
    std::int32_t titleSize, pieceSize;  // fitted with the caption
  } cases[] = {{1000, 360, 420}, {768, 326, 380}, {600, 255, 297}, {120, 51, 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    layout.screenWidth = 1024;
    layout.screenHeight = c.height;
    settings.options.caption = false;
    RecordingCanvas plain;
    const FittedFontSizes without = ComputeLayout(plain);
    EXPECT_EQ(layout.captionBand, 0);
    EXPECT_EQ(CaptionBandRect(layout).right, 0);  // nothing to invalidate

    settings.options.caption = true;
    RecordingCanvas canvas;
    const FittedFontSizes fitted = ComputeLayout(canvas);
    EXPECT_EQ(fitted.title, c.titleSize);
    EXPECT_EQ(fitted.piece, c.pieceSize);
    EXPECT_LE(fitted.title, without.title);
    const int th = layout.titleGlyph.cy;
    const int gridBottom = layout.boardTop + 9 * layout.cellHeight;
    // As high as the title band, but never too low for its text below the frame.
    EXPECT_EQ(layout.boardTop - layout.titleY, static_cast<int>(1.2 * th));
    EXPECT_EQ(layout.captionBand, std::max(static_cast<int>(1.2 * th), th + 2));
    EXPECT_EQ(layout.captionY + th, gridBottom + layout.captionBand);
    EXPECT_GE(layout.captionY, gridBottom + 2);  // clear of the grid's 2-pixel frame
    EXPECT_GE(layout.titleY, 5);
    EXPECT_LE(gridBottom + layout.captionBand, c.height - 5);
    const int below = c.height - (gridBottom + layout.captionBand);
    EXPECT_LE(std::abs(below - layout.titleY), 1);

    const Rect band = CaptionBandRect(layout);
    EXPECT_EQ((std::vector<int>{band.left, band.top, band.right, band.bottom}),
              (std::vector<int>{0, gridBottom, 1024, gridBottom + layout.captionBand}));
  }
}

// Sizes as the settings file may hold them: the layout ends, fits, and keeps
// both fonts readable however absurd one of them is.
TEST_F(LayoutTest, AnySizeFromTheFileGivesAFittingLayout) {
  constexpr std::int32_t Max = 2147483647, Min = -Max - 1;
  struct Case {
    std::int32_t title, piece;
    int minimumPieceHeight;  // of the final piece font, in pixels
  } cases[] = {{1000000000, 420, 20},
               {420, 1000000000, 20},
               {1000000000, 1000000000, 40},
               {Max, Max, 40},
               {Min, Min, 40},
               {Max, Min, 40},
               {-1000000000, 420, 20},
               {-360, -420, 56},
               {0, 420, 56},
               {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.title) + " " + std::to_string(c.piece));
    settings.titleFontSize = c.title;
    settings.pieceFontSize = c.piece;
    RecordingCanvas canvas;
    layout.screenWidth = 1024;
    layout.screenHeight = 768;
    const FittedFontSizes fitted = ComputeLayout(canvas);
    EXPECT_GE(layout.titleY, 5);
    EXPECT_LE(layout.boardTop + 9 * layout.cellHeight, 768 - 5);
    EXPECT_GE(-layout.pieceFontUpright.lfHeight, c.minimumPieceHeight);
    // A size keeps its sign: the font builder reads a negative one as its magnitude.
    EXPECT_EQ(fitted.title < 0, c.title < 0);
    EXPECT_EQ(fitted.piece < 0, c.piece < 0);
    EXPECT_EQ(canvas.ops.back().kind, RecordingCanvas::Kind::SystemFont);
  }
}

// A font engine's answer for absurd sizes can wrap (Pango's extents do near
// 2^21 pixels): the layout still ends with numbers that hold.
TEST_F(LayoutTest, WildGlyphMeasuresStayBounded) {
  class WildCanvas final : public Canvas {
   public:
    explicit WildCanvas(Extent answer) : answer_(answer) {}
    int DpiY() override { return 96; }
    int DeviceToLogicalY(int y) override { return y; }
    void SelectFont(const LogicalFont&) override {}
    void SelectSystemFont() override {}
    Extent MeasureText(const char*, int) override { return answer_; }
    void SetTextColours(Colour, Colour, bool) override {}
    void DrawText(int, int, const char*, int) override {}
    void FillRect(const Rect&, Colour) override {}
    void FrameRect(const Rect&, Colour, int) override {}
    void DrawLine(int, int, int, int, Colour, int) override {}

   private:
    Extent answer_;
  };
  for (const Extent answer : {Extent{2147483647, 2147483647}, Extent{-2097152, -2097152}, Extent{64, -5}}) {
    SCOPED_TRACE(std::to_string(answer.cx) + " " + std::to_string(answer.cy));
    WildCanvas canvas(answer);
    layout.screenWidth = 1024;
    layout.screenHeight = 768;
    const FittedFontSizes fitted = ComputeLayout(canvas);
    for (const Extent& glyph : {layout.titleGlyph, layout.pieceGlyph}) {
      EXPECT_GE(glyph.cx, 0);
      EXPECT_GE(glyph.cy, 0);
      EXPECT_LE(glyph.cx, 1 << 20);
      EXPECT_LE(glyph.cy, 1 << 20);
    }
    EXPECT_GE(fitted.piece, 10);
  }
}

// 符号表示 on an area where the picture fits either way: the same cells, the
// title band followed by the numbers' band, the attacker's hand moved out by
// the numbers' column, and the larger picture centred again.
TEST_F(LayoutTest, CoordinatesAddABandAboveAndAColumnRightAndRecentre) {
  auto layOut = [](bool coordinates) {
    settings.options.coordinates = coordinates;
    RecordingCanvas canvas;
    layout.screenWidth = 1600;
    layout.screenHeight = 1200;
    const FittedFontSizes fitted = ComputeLayout(canvas);
    EXPECT_EQ(fitted.piece, 420);  // no shrinking
    return layout;
  };
  const Layout off = layOut(false), on = layOut(true);
  EXPECT_FALSE(off.coordinates);
  ASSERT_TRUE(on.coordinates);
  EXPECT_EQ(on.cellWidth, off.cellWidth);
  EXPECT_EQ(on.cellHeight, off.cellHeight);
  EXPECT_EQ(on.coordinateFont.lfFaceName, std::string(settings.titleFontName));
  EXPECT_EQ(on.coordinateFont.lfHeight, -28);  // half the piece font's 56

  const int band = on.boardTop - on.titleY - (off.boardTop - off.titleY);
  const int column = (on.attackerHandX - on.boardLeft) - (off.attackerHandX - off.boardLeft);
  EXPECT_GT(band, on.coordinateGlyph.cy);
  EXPECT_GT(column, on.coordinateGlyph.cx + 2);
  EXPECT_EQ(on.attackerLabelX - on.attackerHandX, off.attackerLabelX - off.attackerHandX);
  EXPECT_EQ(on.defenderHandX - on.boardLeft, off.defenderHandX - off.boardLeft);
  EXPECT_EQ(on.fileNumbersY + on.coordinateGlyph.cy < on.boardTop, true);
  EXPECT_GE(on.fileNumbersY, on.titleY + on.titleGlyph.cy);

  for (const Layout& l : {off, on}) {
    const Rect p = PictureBounds(l);
    EXPECT_NEAR(p.left, 1600 - p.right, 1);
    EXPECT_NEAR(p.top, 1200 - p.bottom, 1);
  }
  EXPECT_EQ(PictureBounds(on).bottom - PictureBounds(on).top,
            PictureBounds(off).bottom - PictureBounds(off).top + band);
}

// 画面に合わせる for areas large, small, wide and narrow, at the default sizes
// and with the settings' sizes far from the area's: the picture fills nine
// tenths of the area's height or width, whichever binds, keeps the sizes'
// ratio and still meets the shrink rule; with the numbers' bands too. (A size
// taller than the whole area is first lowered on its own, as without the fit.)
TEST_F(LayoutTest, FitFillsTheAreaWhateverTheSettingsSizes) {
  struct Area {
    int width, height;
  } areas[] = {{3840, 2160}, {1920, 1080}, {1024, 768}, {1024, 600}, {600, 1000}, {800, 600}, {320, 240}};
  for (const bool coordinates : {false, true})
    for (const Area a : areas)
      for (const auto& [title, piece] : {std::pair{360, 420}, std::pair{60, 70}, std::pair{-1200, -1400}}) {
        SCOPED_TRACE(std::to_string(a.width) + "x" + std::to_string(a.height) + " " + std::to_string(title) + "/" +
                     std::to_string(piece) + (coordinates ? " with numbers" : ""));
        settings.options.fitScreen = true;
        settings.options.coordinates = coordinates;
        settings.titleFontSize = title;
        settings.pieceFontSize = piece;
        RecordingCanvas canvas;
        layout.screenWidth = a.width;
        layout.screenHeight = a.height;
        const FittedFontSizes fitted = ComputeLayout(canvas);
        const Rect p = PictureBounds(layout);
        EXPECT_GE(p.top, 5);
        EXPECT_LE(p.bottom, a.height - 5);
        EXPECT_GE(p.left, 0);
        EXPECT_LE(p.right, a.width);
        const double filled = std::max(double(p.bottom - p.top) / a.height, double(p.right - p.left) / a.width);
        EXPECT_GE(filled, 0.85);
        EXPECT_LE(filled, 0.9);
        EXPECT_NEAR(double(fitted.title) / fitted.piece, double(title) / piece, 0.02);
        EXPECT_EQ(settings.titleFontSize, title);
        EXPECT_EQ(settings.pieceFontSize, piece);
      }
}

// The grid itself spans most of a 4K screen's height, where the default
// sizes fill a third of it.
TEST_F(LayoutTest, FitGrowsTheGridOnALargeScreen) {
  for (const bool fit : {false, true}) {
    settings.options.fitScreen = fit;
    RecordingCanvas canvas;
    layout.screenWidth = 3840;
    layout.screenHeight = 2160;
    ComputeLayout(canvas);
    const double share = 9.0 * layout.cellHeight / 2160;
    if (fit)
      EXPECT_GT(share, 0.8);
    else
      EXPECT_LT(share, 0.31);
  }
}

// The dialog lays out with the settings' sizes whatever 画面に合わせる says,
// so that OK saves the user's sizes and not one screen's fitted ones.
TEST_F(LayoutTest, SettingsSizingIgnoresTheFit) {
  settings.options.fitScreen = true;
  RecordingCanvas canvas;
  layout.screenWidth = 3840;
  layout.screenHeight = 2160;
  const FittedFontSizes fitted = ComputeLayout(canvas, FontSizing::Settings);
  EXPECT_EQ(fitted.title, 360);
  EXPECT_EQ(fitted.piece, 420);
  EXPECT_EQ(MeasuredHeights(canvas), (std::vector<int>{-48, -56}));
  EXPECT_GT(ComputeLayout(canvas).piece, 1000);
}

TEST(BuildLogicalFontTest, HeightRule) {
  struct Case {
    int dpi, size, height;
  };
  // The last two saturate y at 2147483647 tenths of a pixel.
  const Case cases[] = {{96, 360, -48},
                        {96, 420, -56},
                        {96, 300, -40},
                        {96, 240, -32},
                        {96, 275, -37},
                        {96, 321, -43},
                        {120, 360, -60},
                        {120, 420, -70},
                        {96, 0, 0},
                        {96, -360, -48},
                        {96, 1000000000, -133333333},
                        {96, 2147483647, -214748365},
                        {96, -2147483647 - 1, -214748365}};
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    canvas.dpi = c.dpi;
    EXPECT_EQ(BuildLogicalFont(canvas, "MS Mincho", c.size, 0, 0).lfHeight, c.height) << c.dpi << " " << c.size;
  }
}

TEST(BuildLogicalFontTest, Fields) {
  RecordingCanvas canvas;
  const LogicalFont bold = BuildLogicalFont(canvas, "Face", 360, 180, 1);
  EXPECT_EQ(bold.lfWidth, 0);
  EXPECT_EQ(bold.lfEscapement, 1800);
  EXPECT_EQ(bold.lfOrientation, 1800);
  EXPECT_EQ(bold.lfWeight, 700);
  EXPECT_EQ(bold.lfCharSet, 128);
  EXPECT_EQ(bold.lfItalic + bold.lfUnderline + bold.lfStrikeOut, 0);
  EXPECT_EQ(bold.lfOutPrecision + bold.lfClipPrecision + bold.lfQuality + bold.lfPitchAndFamily, 0);
  EXPECT_STREQ(bold.lfFaceName, "Face");
  EXPECT_EQ(BuildLogicalFont(canvas, "Face", 360, 0, 0).lfWeight, 0);
  EXPECT_EQ(canvas.deviceToLogicalCalls, 2);
}

TEST(BuildLogicalFontTest, FaceCutTo31BytesWithoutHalfACharacter) {
  RecordingCanvas canvas;
  const std::string ascii(40, 'A');
  EXPECT_EQ(BuildLogicalFont(canvas, ascii.c_str(), 360, 0, 0).lfFaceName, std::string(31, 'A'));

  // "A" and fifteen double-byte characters end on byte 31 exactly; one more
  // "A" in front would put a lead byte at byte 31, which is dropped.
  std::string wide;
  for (int i = 0; i < 16; ++i) wide += CP932("龍");
  for (const std::string prefix : {"A", "AA"}) {
    std::string name = prefix;
    name += wide;  // not prefix + wide: GCC 12 warns falsely (-Wrestrict) on that form
    const std::size_t kept = prefix.size() == 1 ? 31 : 30;
    EXPECT_EQ(std::string(BuildLogicalFont(canvas, name.c_str(), 360, 0, 0).lfFaceName), name.substr(0, kept));
  }
}

}  // namespace
}  // namespace yaxo
