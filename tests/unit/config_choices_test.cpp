/*
 * Checks how text typed for an interval or a pause becomes a bounded number, how a spin step moves
 * the interval, and how a chosen font reaches the layout and the settings. The number tests are
 * tables of text and expected result, with the text printed on failure. The font tests share the
 * global settings and layout, so their fixture puts both into a known state before each test.
 */
#include "settings/config_choices.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/layout.h"
#include "settings/settings.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

// A minus sign wraps as in strtoul, so "-1" becomes a huge value and is cut to 10000, while "-0"
// stays 0. Reading is in base ten and ends at the first non-digit: "0x10" gives 0, "007" gives 7,
// and "- 5" gives 0 because the sign must touch its digits.
TEST(ConfigChoices, MoveIntervalReadsLikeStrtoulAndStopsAt10000) {
  const struct {
    const char* text;
    std::uint32_t expected;
  } cases[] = {
      {"1000", 1000},    {"", 0},          {"abc", 0},
      {"  +500ms", 500}, {"\t250", 250},   {"10000", 10000},
      {"10001", 10000},  {"20000", 10000}, {"99999999999999999999", 10000},
      {"-1", 10000},     {"-0", 0},        {"- 5", 0},
      {"0x10", 0},       {"007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(MoveIntervalFromText(c.text), c.expected) << '"' << c.text << '"';
}

// Unlike the move interval, a negative number here does not wrap to the upper limit: it gives
// InversionNever, as do zero and text without a number.
TEST(ConfigChoices, InversionIntervalNeverInvertsForZeroNegativeOrText) {
  const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"100", 100},
      {"1", 1},
      {"1000", 1000},
      {"1001", 1000},
      {"5000", 1000},
      {"99999999999", 1000},
      {" 7x", 7},
      {"+8", 8},
      {"0", InversionNever},
      {"-5", InversionNever},
      {"-99999999999", InversionNever},
      {"abc", InversionNever},
      {"", InversionNever},
  };
  for (const auto& c : cases) EXPECT_EQ(InversionIntervalFromText(c.text), c.expected) << '"' << c.text << '"';
}

// Negative input ends at the lower limit, 0, and a unit after the digits is ignored.
TEST(ConfigChoices, PauseSecondsAreHeldTo0To600) {
  const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"30", 30},   {"0", 0},   {"600", 600}, {"601", 600}, {"99999999999999999999", 600},
      {"-5", 0},    {"-0", 0},  {"", 0},      {"abc", 0},   {CP932(" +45秒"), 45},
      {"\t12", 12}, {"007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(PauseSecondsFromText(c.text), c.expected) << '"' << c.text << '"';
}

// A negative delta raises the interval. The result is unsigned, so 50 less 100 must stop at 0 and
// not wrap.
TEST(ConfigChoices, SpinStepsBy100Within0To10000) {
  EXPECT_EQ(SteppedMoveInterval(1000, -1), 1100u);
  EXPECT_EQ(SteppedMoveInterval(1000, 1), 900u);
  EXPECT_EQ(SteppedMoveInterval(9900, -1), 10000u);
  EXPECT_EQ(SteppedMoveInterval(9950, -1), 10000u);
  EXPECT_EQ(SteppedMoveInterval(10000, -5), 10000u);
  EXPECT_EQ(SteppedMoveInterval(100, 1), 0u);
  EXPECT_EQ(SteppedMoveInterval(50, 1), 0u);
  EXPECT_EQ(SteppedMoveInterval(0, 3), 0u);
  // A zero delta keeps the value as it is, without rounding it to a multiple of 100.
  EXPECT_EQ(SteppedMoveInterval(1234, 0), 1234u);
}

class ChosenFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    layout = Layout{};
    for (LogicalFont* f :
         {&layout.titleFontUpright, &layout.titleFontRotated, &layout.pieceFontUpright, &layout.pieceFontRotated}) {
      f->lfHeight = -48;
      f->lfCharSet = ShiftJisCharset;
      // A marker name, so that a font the choice should not touch can be recognised afterwards.
      std::strcpy(f->lfFaceName, "old");
    }
    // 1800 tenths of a degree is a half turn, which a new font choice must preserve.
    layout.titleFontRotated.lfEscapement = layout.titleFontRotated.lfOrientation = 1800;
    layout.pieceFontRotated.lfEscapement = layout.pieceFontRotated.lfOrientation = 1800;
  }
};

TEST_F(ChosenFontTest, PieceFontGoesIntoBothLogicalFontsAndTheSettings) {
  SetLayoutFont(TakeChosenFont(FontKind::Piece, {-27, 3, 700, CP932("ＭＳ 明朝"), 200}));
  for (const LogicalFont* f : {&layout.pieceFontUpright, &layout.pieceFontRotated}) {
    EXPECT_EQ(f->lfHeight, -27);
    EXPECT_EQ(f->lfWidth, 3);
    EXPECT_EQ(f->lfWeight, 700);
    EXPECT_STREQ(f->lfFaceName, CP932("ＭＳ 明朝"));
    EXPECT_EQ(f->lfCharSet, ShiftJisCharset);
  }
  EXPECT_EQ(layout.pieceFontUpright.lfEscapement, 0);
  EXPECT_EQ(layout.pieceFontRotated.lfEscapement, 1800);
  EXPECT_EQ(layout.pieceFontRotated.lfOrientation, 1800);
  EXPECT_STREQ(settings.pieceFontName, CP932("ＭＳ 明朝"));
  EXPECT_EQ(settings.pieceFontSize, 200);
  EXPECT_EQ(settings.pieceBold, 1);
  EXPECT_STREQ(layout.titleFontUpright.lfFaceName, "old");
  // The title keeps the size that ResetSettings gave it.
  EXPECT_EQ(settings.titleFontSize, 360);
}

TEST_F(ChosenFontTest, BoldOnlyAboveWeight500) {
  const struct {
    int weight;
    int bold;
  } cases[] = {{0, 0}, {400, 0}, {500, 0}, {501, 1}, {600, 1}, {900, 1}};
  for (const auto& c : cases) {
    // Starts from the opposite value, so a choice that fails to write the flag is caught.
    settings.titleBold = 1 - c.bold;
    SetLayoutFont(TakeChosenFont(FontKind::Title, {-40, 0, c.weight, "Arial", 300}));
    EXPECT_EQ(settings.titleBold, c.bold) << c.weight;
    EXPECT_EQ(layout.titleFontRotated.lfWeight, c.weight);
  }
  EXPECT_EQ(settings.pieceBold, 0);
}

}  // namespace
}  // namespace yaxo
