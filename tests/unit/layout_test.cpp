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
  for (int height : {120, 60, 20, 4, 0}) {
    SCOPED_TRACE(height);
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
