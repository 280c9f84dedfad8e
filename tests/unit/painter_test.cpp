#include "display/painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/layout.h"
#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/move_caption.h"
#include "problem/position.h"
#include "recording_canvas.h"
#include "settings/settings.h"
#include "text/convert.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

using test::RecordingCanvas;
using Kind = RecordingCanvas::Kind;

constexpr Rect Client{0, 0, 1024, 768};

// Puts the globals into a known state before each test, so that no test depends on what another
// one left.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    ResetProblem();
    std::memcpy(&currentPosition, &PositionTemplate, sizeof currentPosition);
    // The template's defender hand is cleared, so tests that show this hand count just the pieces
    // they put there.
    std::memset(currentPosition.defenderHand, 0, sizeof currentPosition.defenderHand);
    std::strcpy(problem.title, CP932("詰棋古典"));
    // Four different values, so that a colour used in the wrong place is noticed.
    colourScheme.fill = 0x101010;
    colourScheme.textBackground = 0x202020;
    colourScheme.line = 0x303030;
    colourScheme.text = 0x404040;
    RecordingCanvas measure;
    // ComputeLayout works from the screen size in the global layout, so the size must be set
    // first. The canvas serves for measuring here and is then dropped.
    layout.screenWidth = 1024;
    layout.screenHeight = 768;
    ComputeLayout(measure);  // the worked example's layout
  }

  // Starts with an empty canvas each time, so a test may change the globals and paint again
  // without mixing the two recordings.
  RecordingCanvas Paint() {
    RecordingCanvas canvas;
    PaintBoard(canvas, Client);
    return canvas;
  }

  // The texts drawn in a font with the given escapement, as "x,y:text".
  static std::vector<std::string> TextsAt(const RecordingCanvas& canvas, const LogicalFont& font) {
    std::vector<std::string> out;
    // The whole font record is compared byte by byte, not just its angle, so title and piece fonts
    // of the same direction are kept apart by their height.
    for (const auto& op : canvas.Texts())
      if (std::memcmp(&op.font, &font, sizeof font) == 0)
        out.push_back(std::to_string(op.x) + "," + std::to_string(op.y) + ":" + op.text);
    return out;
  }

  // Builds the same "x,y:text" form that TextsAt returns.
  static std::string At(int x, int y, const char* text) {
    return std::to_string(x) + "," + std::to_string(y) + ":" + text;
  }
};

TEST_F(PainterTest, StepsInOrderWithGridEndPoints) {
  currentPosition.board[55] = 0x07;
  const RecordingCanvas canvas = Paint();
  const auto& ops = canvas.ops;
  // The fill, the colours, the frame and 16 grid lines make 19 calls. ASSERT keeps the indices
  // below, up to ops[18], inside the vector.
  ASSERT_GE(ops.size(), 19u);

  EXPECT_EQ(ops[0].kind, Kind::Fill);
  EXPECT_EQ(ops[0].colour, 0x101010u);
  EXPECT_EQ(ops[0].rect.right, 1024);
  EXPECT_EQ(ops[0].rect.bottom, 768);
  EXPECT_EQ(ops[1].kind, Kind::Colours);
  EXPECT_EQ(ops[1].colour, 0x404040u);
  EXPECT_EQ(ops[1].background, 0x202020u);
  EXPECT_TRUE(ops[1].opaque);

  EXPECT_EQ(ops[2].kind, Kind::Frame);
  EXPECT_EQ(ops[2].penWidth, 2);
  EXPECT_EQ(ops[2].colour, 0x303030u);
  EXPECT_EQ(ops[2].rect.left, 210);
  EXPECT_EQ(ops[2].rect.top, 88);
  EXPECT_EQ(ops[2].rect.right, 210 + 603 + 2);
  EXPECT_EQ(ops[2].rect.bottom, 88 + 648 + 2);
  // Horizontal and vertical lines alternate after the frame, so line pair i is at 1 + 2i and 2 +
  // 2i. For i = 1 the horizontal runs from 210, 160 to 814, 160 and the vertical from 277, 88 to
  // 277, 737, each ending one past the board's width or height.
  for (int i = 1; i <= 8; ++i) {
    const auto& h = ops[1 + 2 * i];
    const auto& v = ops[2 + 2 * i];
    ASSERT_EQ(h.kind, Kind::Line);
    ASSERT_EQ(v.kind, Kind::Line);
    EXPECT_EQ(h.penWidth, 1);
    EXPECT_EQ(h.colour, 0x303030u);
    EXPECT_EQ((std::vector<int>{h.rect.left, h.rect.top, h.rect.right, h.rect.bottom}),
              (std::vector<int>{210, 88 + 72 * i, 210 + 603 + 1, 88 + 72 * i}));
    EXPECT_EQ((std::vector<int>{v.rect.left, v.rect.top, v.rect.right, v.rect.bottom}),
              (std::vector<int>{210 + 67 * i, 88, 210 + 67 * i, 88 + 648 + 1}));
  }

  // Fonts: title upright (title, labels), piece upright, piece rotated, then the system font.
  std::vector<int> escapements;
  // Packs height and angle into one number. The angle is in tenths of a degree, so the rotated
  // piece font gives -560000 + 1800, a turn of 180 degrees.
  for (const auto& op : ops)
    if (op.kind == Kind::SelectFont) escapements.push_back(op.font.lfHeight * 10000 + op.font.lfEscapement);
  EXPECT_EQ(escapements, (std::vector<int>{-48 * 10000, -56 * 10000, -56 * 10000 + 1800}));
  // Ending on the system font means that no created font is still selected, and the equal counts
  // below mean that each one created was deleted.
  EXPECT_EQ(ops.back().kind, Kind::SystemFont);
  EXPECT_EQ(canvas.fontsCreated, canvas.fontsDeleted);

  // Four characters of 48 make the title 192 wide, so it starts at (1024 - 192) / 2 = 416. The two
  // label characters share the title font and stand 56 apart.
  EXPECT_EQ(TextsAt(canvas, layout.titleFontUpright),
            (std::vector<std::string>{At((1024 - 4 * 48) / 2, 31, CP932("詰棋古典")), At(828, 160, CP932("持")),
                                      At(828, 216, CP932("駒"))}));
  EXPECT_EQ(TitleX(4 * 48), 416);
}

TEST_F(PainterTest, WorkedExamplePiecesOn55AndHandLines) {
  // Empty lines mark the case of exactly 7 pieces, which is checked by a loop instead of a written
  // list.
  struct Case {
    std::uint8_t rooks, pawns;
    std::vector<std::string> lines;
  };
  const std::string blank = "    ";
  const Case cases[] = {
      {1,
       3,
       {At(824, 304, CP932("飛")), At(824, 360, CP932("歩")), At(824, 416, CP932("歩")), At(824, 472, CP932("歩")),
        At(824, 528, "    ")}},
      // 7 pieces: one line per piece; 8: one line per type with counts.
      {1, 6, {}},
      {1, 7, {At(824, 304, CP932("飛  ")), At(824, 360, CP932("歩7 ")), At(824, 416, "    ")}},
      {0, 10, {At(824, 304, CP932("歩10 ")), At(824, 360, "    ")}},
      {0, 0, {At(824, 304, CP932("な  ")), At(824, 360, CP932("し  ")), At(824, 416, "    ")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rooks) + " rooks, " + std::to_string(c.pawns) + " pawns");
    currentPosition.board[55] = 0x07;
    currentPosition.attackerHand[7] = c.rooks;
    currentPosition.attackerHand[1] = c.pawns;
    RecordingCanvas canvas = Paint();
    std::vector<std::string> upright = TextsAt(canvas, layout.pieceFontUpright);
    ASSERT_FALSE(upright.empty());
    // The rook on 55 comes first, as the board is drawn before the hand. A 56 high character in a
    // 67 by 72 cell is inset by 5 and 8: 210 + 5 + 4 * 67 = 483 and 88 + 8 + 4 * 72 = 384. It is
    // then removed, so that the hand lines remain.
    EXPECT_EQ(upright.front(), At(483, 384, CP932("飛")));
    upright.erase(upright.begin());
    if (c.lines.empty()) {
      ASSERT_EQ(upright.size(), 8u);  // 7 piece lines and the closing blank line
      EXPECT_EQ(upright[0], At(824, 304, CP932("飛")));
      for (int i = 1; i <= 6; ++i) EXPECT_EQ(upright[i], At(824, 304 + 56 * i, CP932("歩")));
      EXPECT_EQ(upright[7], At(824, 304 + 56 * 7, "    "));
    } else {
      EXPECT_EQ(upright, c.lines);
    }
  }

  // Rotated text runs left and up from its origin, so the origin lies at the opposite corner of
  // the character: 540, 440 instead of the 483, 384 of an upright piece in the same cell.
  currentPosition.board[55] = 0x26;  // a defender's bishop, rotated
  const RecordingCanvas canvas = Paint();
  EXPECT_EQ(TextsAt(canvas, layout.pieceFontRotated), (std::vector<std::string>{At(540, 440, CP932("角"))}));
}

TEST_F(PainterTest, BoardVisitsFileByFileWithEachSidesFont) {
  currentPosition.board[11] = 0x28;  // defender's king: DefenderKingName
  currentPosition.board[99] = 0x16;  // attacker's 馬
  currentPosition.board[91] = 0x3F;  // defender's promoted star
  const RecordingCanvas canvas = Paint();
  std::vector<std::string> upright = TextsAt(canvas, layout.pieceFontUpright);
  // Square 99 is the bottom left cell, with file 9 in the leftmost column. Just the first text is
  // compared because the attacker's hand lines follow in the same font.
  EXPECT_EQ(upright.front(), At(215 + 0 * 67, 96 + 8 * 72, CP932("馬")));
  // The expected order shows the path over the board: 11 at the right comes before 91 at the left,
  // so file 1 is visited before file 9.
  EXPECT_EQ(TextsAt(canvas, layout.pieceFontRotated),
            (std::vector<std::string>{At(272 + 8 * 67, 152, DefenderKingName), At(272, 152, CP932("＊"))}));
}

TEST_F(PainterTest, DefenderLabelsAndHandOnlyWithTheFlag) {
  currentPosition.board[51] = 0x21;
  currentPosition.defenderHand[6] = 1;
  currentPosition.defenderHand[1] = 2;
  // The defender's hand is filled but the flag is not set, so the pawn on 51 must be the one
  // rotated text.
  RecordingCanvas without = Paint();
  EXPECT_TRUE(TextsAt(without, layout.titleFontRotated).empty());
  EXPECT_EQ(TextsAt(without, layout.pieceFontRotated), (std::vector<std::string>{At(272 + 4 * 67, 152, CP932("歩"))}));

  problem.initial.flags = DefenderHandShown;
  RecordingCanvas with = Paint();
  EXPECT_EQ(TextsAt(with, layout.titleFontRotated),
            (std::vector<std::string>{At(195, 664, CP932("持")), At(195, 608, CP932("駒"))}));
  // The defender's hand runs up the screen, in steps of 56 from 520 to 352, since it is read from
  // the other side. The bishop comes before the pawns, and a blank line closes the list.
  EXPECT_EQ(TextsAt(with, layout.pieceFontRotated),
            (std::vector<std::string>{At(272 + 4 * 67, 152, CP932("歩")), At(199, 520, CP932("角")),
                                      At(199, 464, CP932("歩")), At(199, 408, CP932("歩")), At(199, 352, "    ")}));

  std::memset(currentPosition.defenderHand, 0, sizeof currentPosition.defenderHand);
  RecordingCanvas empty = Paint();
  const auto rotated = TextsAt(empty, layout.pieceFontRotated);
  // Skips the pawn on 51, which is still on the board and is drawn before the hand.
  EXPECT_EQ(std::vector<std::string>(rotated.begin() + 1, rotated.end()),
            (std::vector<std::string>{At(199, 520, CP932("な  ")), At(199, 464, CP932("し  ")), At(199, 408, "    ")}));
}

// One monitor's picture comes from the layout it is given, whatever the
// window's own layout holds: the same calls as a window laid out that way.
TEST_F(PainterTest, PaintsWithTheLayoutItIsGiven) {
  currentPosition.board[55] = 0x07;
  problem.initial.flags = DefenderHandShown;
  currentPosition.defenderHand[1] = 2;
  // Turns each call into one string of its kind, rectangle, font height and text, so two paintings
  // can be compared as plain lists.
  auto calls = [](const RecordingCanvas& canvas) {
    std::vector<std::string> out;
    for (const auto& op : canvas.ops)
      out.push_back(std::to_string(static_cast<int>(op.kind)) + " " + std::to_string(op.rect.left) + "," +
                    std::to_string(op.rect.top) + "," + std::to_string(op.rect.right) + "," +
                    std::to_string(op.rect.bottom) + " " + std::to_string(op.font.lfHeight) + " " + op.text);
    return out;
  };
  // ComputeLayout writes the global layout, so the window's layout is saved, the 800 by 600 one is
  // computed in its place and copied, and the first is put back before the painting under test.
  const Layout window = layout;
  RecordingCanvas measure;
  layout.screenWidth = 800;
  layout.screenHeight = 600;
  ComputeLayout(measure);
  const Layout monitor = layout;
  RecordingCanvas alone;
  // The reference picture: painted while the global layout itself is the small one.
  PaintBoard(alone, Rect{0, 0, 800, 600});

  layout = window;
  RecordingCanvas given;
  // The global layout is the window's again here, so the small sizes can come from the argument
  // alone.
  PaintBoard(given, monitor, Rect{0, 0, 800, 600});
  EXPECT_EQ(calls(given), calls(alone));
  // Shows that the comparison can tell the two layouts apart; otherwise a painter that ignored its
  // argument could pass.
  EXPECT_NE(calls(given), calls(Paint()));
}

TEST_F(PainterTest, WideTitleStartsLeftOfTheWindowAndLeavesTheBoard) {
  std::string title;
  for (int i = 0; i < 30; ++i) title += CP932("龍");
  std::strcpy(problem.title, title.c_str());
  const RecordingCanvas canvas = Paint();
  // Thirty characters of 48 are 1440 wide, so centring gives (1024 - 1440) / 2 = -208. The
  // negative start is kept, not clamped to 0, and the board's left edge stays at 210.
  EXPECT_EQ(TitleX(30 * 48), (1024 - 30 * 48) / 2);
  EXPECT_LT(TitleX(30 * 48), 0);
  EXPECT_EQ(TextsAt(canvas, layout.titleFontUpright).front(), At(-208, 31, title.c_str()));
  EXPECT_EQ(layout.boardLeft, 210);
}

// 符号表示, with both hands full and the defender's shown: ９ … １ over the
// columns and 一 … 九 beside the rows, in a font of their own, each centred on
// its column or row and clear of the grid, the title, the labels and every
// hand line; the shrink rule fits the larger picture.
TEST_F(PainterTest, CoordinatesStandClearOfTheGridTheTitleAndBothHands) {
  settings.options.coordinates = true;
  problem.initial.flags = DefenderHandShown;
  for (int k = 1; k <= 7; ++k) currentPosition.attackerHand[k] = 1;
  currentPosition.attackerHand[1] = 9;  // 15 pieces: one line per type, 歩9 the widest
  currentPosition.defenderHand[1] = 3;
  currentPosition.defenderHand[5] = 2;
  RecordingCanvas measure;
  ComputeLayout(measure);
  const Layout& l = layout;
  ASSERT_GE(l.titleY, 5);
  ASSERT_LE(l.boardTop + 9 * l.cellHeight, 768 - 5);
  const RecordingCanvas canvas = Paint();

  std::vector<RecordingCanvas::Op> numbers, others;
  for (const auto& op : canvas.Texts())
    (std::memcmp(&op.font, &l.coordinateFont, sizeof op.font) == 0 ? numbers : others).push_back(op);
  ASSERT_EQ(numbers.size(), 18u);
  const char* const expected[] = {CP932("９"), CP932("８"), CP932("７"), CP932("６"), CP932("５"), CP932("４"),
                                  CP932("３"), CP932("２"), CP932("１"), CP932("一"), CP932("二"), CP932("三"),
                                  CP932("四"), CP932("五"), CP932("六"), CP932("七"), CP932("八"), CP932("九")};
  const int gridRight = l.boardLeft + 9 * l.cellWidth, gridBottom = l.boardTop + 9 * l.cellHeight;
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const RecordingCanvas::Op& n = numbers[i];
    EXPECT_EQ(n.text, expected[i]);
    if (i < 9) {  // over column i, in the band between the title and the grid
      EXPECT_NEAR(n.rect.left + n.rect.right, 2 * l.boardLeft + (2 * i + 1) * l.cellWidth, 1);
      EXPECT_GE(n.rect.top, l.titleY + l.titleGlyph.cy);
      EXPECT_LT(n.rect.bottom, l.boardTop);
    } else {  // beside row i - 9, right of the grid's 2-pixel frame
      EXPECT_NEAR(n.rect.top + n.rect.bottom, 2 * l.boardTop + (2 * (i - 9) + 1) * l.cellHeight, 1);
      EXPECT_GT(n.rect.left, gridRight + 2);
    }
    for (const auto& o : others)
      EXPECT_FALSE(test::Intersects(n.rect, o.rect)) << o.text << " at " << o.x << "," << o.y;
    EXPECT_FALSE(test::Intersects(n.rect, Rect{l.boardLeft, l.boardTop, gridRight + 2, gridBottom + 2}));
  }
  // Readable, and clearly smaller than a piece.
  EXPECT_GE(l.coordinateGlyph.cy, l.pieceGlyph.cy * 2 / 5);
  EXPECT_LE(l.coordinateGlyph.cy, l.pieceGlyph.cy * 3 / 5);
  // The attacker's hand lines and labels start right of the rank numbers.
  EXPECT_GT(l.attackerHandX, numbers[9].rect.right);
  EXPECT_GT(l.attackerLabelX, numbers[9].rect.right);
}

// The built-in problem after k of its moves, as the playback shows it.
void ShowBuiltInAfter(int k) {
  ResetProblem();
  ASSERT_TRUE(LoadBuiltInProblem());
  std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  for (int n = 1; n <= k && n <= problem.moveCount; ++n) ASSERT_EQ(ApplyMove(problem.moves[n]), MoveOutcome::Applied);
  playback.moveIndex = k;
}

class PainterOptionsTest : public PainterTest {
 protected:
  void TearDown() override {
    ResetPlayback();
    ResetProblem();
  }
  static void LayOut(int width, int height) {
    RecordingCanvas measure;
    layout.screenWidth = width;
    layout.screenHeight = height;
    ComputeLayout(measure);
  }
};

// The caption is the last text, centred in the title font at the band's
// foot, and reads the moves played; one past the last move (the playback's
// count at the end marker) still reads the last one.
TEST_F(PainterOptionsTest, CaptionInTheBandFollowsTheMoves) {
  settings.options.caption = true;
  LayOut(1024, 768);
  const Rect band = CaptionBandRect(layout);
  std::vector<std::string> captions;
  for (int k : {0, 1, 2, 117, 118}) {
    SCOPED_TRACE(k);
    ShowBuiltInAfter(k);
    const RecordingCanvas canvas = Paint();
    const RecordingCanvas::Op caption = canvas.Texts().back();
    EXPECT_EQ(caption.text, CaptionLine(k < 117 ? k : 117));
    EXPECT_EQ(std::memcmp(&caption.font, &layout.titleFontUpright, sizeof caption.font), 0);
    EXPECT_EQ(caption.x, TitleX(caption.rect.right - caption.rect.left));
    EXPECT_EQ(caption.y, layout.captionY);
    EXPECT_GE(caption.rect.top, band.top + 2);
    EXPECT_EQ(caption.rect.bottom, band.bottom);
    EXPECT_LE(band.bottom, 768 - 5);
    captions.push_back(caption.text);
  }
  EXPECT_NE(captions[0], captions[1]);
  EXPECT_NE(captions[1], captions[2]);
  EXPECT_EQ(captions[3], captions[4]);
  EXPECT_NE(captions[3].find(CP932("まで117手詰")), std::string::npos);

  settings.options.caption = false;
  for (const auto& op : Paint().Texts()) EXPECT_EQ(op.text.find(CP932("手目")), std::string::npos) << op.text;
}

TEST_F(PainterOptionsTest, TitleCarriesTheAuthorAndTheLengthWhenAsked) {
  struct Case {
    bool author, length;
    const char* own;    // the record's title
    const char* named;  // the record's author
    const char* title;
  } cases[] = {
      {false, false, "詰棋古典", "作者名", "詰棋古典"},
      {true, false, "詰棋古典", "", "詰棋古典"},
      {true, false, "詰棋古典", "作者名", "詰棋古典　作者名"},
      {false, true, "詰棋古典", "作者名", "詰棋古典　117手詰"},
      {true, true, "詰棋古典", "作者名", "詰棋古典　作者名　117手詰"},
      {true, true, "詰棋古典", "", "詰棋古典　117手詰"},
      {true, true, "", "作者名", "作者名　117手詰"},  // an untitled record starts with no space
      {false, true, "", "", "117手詰"},
  };
  ShowBuiltInAfter(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::strcpy(problem.title, text::Utf8ToCp932(c.own).c_str());
    std::strcpy(problem.author, text::Utf8ToCp932(c.named).c_str());
    settings.options.author = c.author;
    settings.options.lengthInTitle = c.length;
    const std::string expected = text::Utf8ToCp932(c.title);
    const RecordingCanvas::Op title = Paint().Texts().front();
    EXPECT_EQ(title.text, expected);
    EXPECT_EQ(title.y, 31);
    EXPECT_EQ(title.x,
              TitleX(RecordingCanvas::GlyphExtent(title.font, expected.c_str(), static_cast<int>(expected.size())).cx));
  }
}

// The last move's destination is tinted a quarter of the way from the text
// background to the text colour, inside the cell's grid lines with equal
// margins, and inside the square's region of the partial repaint; the piece
// there is drawn again on the tint, in its side's font. No move, no mark.
TEST_F(PainterOptionsTest, LastMoveMarkTintsTheDestinationInsideItsRegion) {
  settings.options.markLastMove = true;
  struct Case {
    int width, height, k;
    bool inverted;
    Colour tint;
  } cases[] = {
      {1024, 768, 3, false, 0x282828},  // the attacker's 香成 to 71
      {1024, 768, 2, false, 0x282828},  // the defender's king to 81
      {1024, 768, 2, true, 0xD7D7D7},
      {160, 120, 3, false, 0x282828},  // a preview's cells, margins of a pixel or none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.k) + (c.inverted ? " inverted" : ""));
    LayOut(c.width, c.height);
    ShowBuiltInAfter(c.k);
    colourScheme.normalFill = colourScheme.normalTextBackground = 0x202020;
    colourScheme.normalLine = colourScheme.normalText = 0x404040;
    SetWorkingColours(c.inverted);
    RecordingCanvas canvas;
    PaintBoard(canvas, {0, 0, c.width, c.height});

    std::vector<RecordingCanvas::Op> tints;
    std::size_t tintAt = 0;
    for (std::size_t i = 1; i < canvas.ops.size(); ++i)
      if (canvas.ops[i].kind == Kind::Fill) {
        tints.push_back(canvas.ops[i]);
        tintAt = i;
      }
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(tints[0].colour, c.tint);
    const Rect t = tints[0].rect;

    const Square to = problem.moves[c.k].to;
    const int column = 9 - to / 10, row = to % 10 - 1;
    const int cellLeft = layout.boardLeft + column * layout.cellWidth;
    const int cellTop = layout.boardTop + row * layout.cellHeight;
    EXPECT_GT(t.left, cellLeft);
    EXPECT_GT(t.top, cellTop);
    EXPECT_LE(t.right, cellLeft + layout.cellWidth);
    EXPECT_LE(t.bottom, cellTop + layout.cellHeight);
    if (layout.attackerPieceX - layout.boardLeft > 1) {
      EXPECT_EQ(t.left - cellLeft - 1, cellLeft + layout.cellWidth - t.right);
      EXPECT_EQ(t.top - cellTop - 1, cellTop + layout.cellHeight - t.bottom);
    }
    const int regionLeft = layout.attackerPieceX + column * layout.cellWidth;
    const int regionTop = layout.attackerPieceY + row * layout.cellHeight;
    EXPECT_TRUE(
        test::Covered(t, {{regionLeft, regionTop, regionLeft + layout.cellWidth, regionTop + layout.cellHeight}}));

    const bool defender = (currentPosition.board[to] & DefenderBit) != 0;
    const RecordingCanvas::Op& piece = canvas.ops[tintAt + 3];
    ASSERT_EQ(piece.kind, Kind::Text);
    EXPECT_EQ(piece.text, PieceName(currentPosition.board[to]));
    EXPECT_EQ(piece.font.lfEscapement, defender ? 1800 : 0);
    EXPECT_EQ(piece.background, c.tint);
    // A glyph of a tiny layout touches the grid lines already; a real one lies on the tint.
    if (layout.attackerPieceX - layout.boardLeft > 1) {
      EXPECT_TRUE(test::Covered(piece.rect, {t}));
    }
    const RecordingCanvas::Op& restored = canvas.ops[tintAt + 4];
    ASSERT_EQ(restored.kind, Kind::Colours);
    EXPECT_EQ(restored.background, colourScheme.textBackground);
  }

  ShowBuiltInAfter(0);
  int fills = 0;
  for (const auto& op : Paint().ops) fills += op.kind == Kind::Fill ? 1 : 0;
  EXPECT_EQ(fills, 1);  // the background only
}

}  // namespace
}  // namespace yaxo
