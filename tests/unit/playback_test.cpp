#include "display/playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>

#include "display/layout.h"
#include "display/painter.h"
#include "fake_window_host.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "recording_canvas.h"
#include "records/collection_reader.h"
#include "settings/settings.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

using test::FakeWindowHost;
using test::RecordingCanvas;

TEST(ChangedHandLinesTest, Table) {
  struct Case {
    const char* what;
    Move move;
    // The counts describe the hand once the move is done, so the state before it has to be worked
    // back from the move: a dropped piece was one more, a captured one was one fewer.
    std::vector<std::pair<int, int>> hand;  // type, count after the move
    int first, count;                       // count 0: nothing to check for first
  };
  const Move dropPawn{0x01, 0, 55, 0, 0x01, 0};
  const Move dropGold{0x05, 0, 55, 0, 0x05, 0};
  const Move takeBishop{0x07, 59, 55, 0x26, 0x07, 0};
  const Move takePawn{0x07, 59, 55, 0x21, 0x07, 0};
  const Move takeLance{0x07, 59, 55, 0x22, 0x07, 0};
  const Case cases[] = {
      {"drop 歩, 銀 1 歩 2", dropPawn, {{4, 1}, {1, 2}}, 4, 1},
      {"capture 角, 角 1 金 1 歩 1", takeBishop, {{6, 1}, {5, 1}, {1, 1}}, 1, 3},
      {"drop 歩, 飛 1 歩 6 (8 to 7)", dropPawn, {{7, 1}, {1, 6}}, 2, 6},
      {"capture 歩, 角 1 銀 1 歩 6 (7 to 8)", takePawn, {{6, 1}, {4, 1}, {1, 6}}, 3, 5},
      {"drop 金, 飛 1 金 1 歩 9", dropGold, {{7, 1}, {5, 1}, {1, 9}}, 2, 1},
      {"drop 金, 飛 1 歩 9", dropGold, {{7, 1}, {1, 9}}, 2, 2},
      {"capture 香, 飛 1 金 2 香 1 歩 9", takeLance, {{7, 1}, {5, 2}, {2, 1}, {1, 9}}, 3, 2},
      {"capture 香, 飛 2 金 3 銀 3 香 1", takeLance, {{7, 2}, {5, 3}, {4, 3}, {2, 1}}, 4, 2},
      {"drop of the last piece", dropPawn, {}, 1, 2},
      {"capture into an empty hand", takePawn, {{1, 1}}, 1, 2},
      {"drop 歩, 歩 17", dropPawn, {{1, 17}}, 1, 1},
      {"drop 歩 to 7 pieces, six types held once above it",
       dropPawn,
       {{7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}},
       7,
       1},
      {"drop of type 14 with ten types below it: C 11 limited to 7",
       Move{0x0E, 0, 55, 0, 0x0E, 0},
       {{13, 1}, {12, 1}, {11, 1}, {10, 1}, {9, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 1}, {1, 2}},
       1,
       7},
      {"capture with a rebirth square", Move{0x07, 59, 55, 0x26, 0x07, 51}, {{6, 1}}, 0, 0},
      {"board move without capture", Move{0x07, 59, 55, 0, 0x07, 0}, {{6, 1}}, 0, 0},
      {"capture with captured 0 (from-to notation)", Move{0x07, 59, 55, 0, 0x07, 0}, {{6, 1}}, 0, 0},
      {"defender's drop reads its type", Move{0x21, 0, 55, 0, 0x21, 0}, {{4, 1}, {1, 2}}, 4, 1},
      // "＊" takes the lines of type 14; its own count decides the row.
      {"drop ＊, 14 empty, ＊ left 1, 飛 1 歩 7", Move{0x0F, 0, 55, 0, 0x0F, 0}, {{15, 1}, {7, 1}, {1, 7}}, 1, 1},
      {"drop ＊, none left, 飛 1 歩 7", Move{0x0F, 0, 55, 0, 0x0F, 0}, {{7, 1}, {1, 7}}, 1, 3},
      {"drop ＊ with only ＊ left", Move{0x0F, 0, 55, 0, 0x0F, 0}, {{15, 2}}, 1, 2},
      {"capture ＊ into an otherwise empty hand", Move{0x07, 59, 55, 0x2F, 0x07, 0}, {{15, 1}}, 0, 0},
      {"capture ＊, 飛 1 歩 3", Move{0x07, 59, 55, 0x2F, 0x07, 0}, {{15, 1}, {7, 1}, {1, 3}}, 0, 5},
  };
  for (const Case& c : cases) {
    std::uint8_t hand[16] = {};
    // The hand is indexed by piece type. Types that a case doesn't list stay zero from the
    // initialiser above.
    for (auto [type, n] : c.hand) hand[type] = static_cast<std::uint8_t>(n);
    const HandLines lines = ChangedHandLines(c.move, hand);
    EXPECT_EQ(lines.count, c.count) << c.what;
    // With a count of 0 there is no line to redraw, so the value of first has no meaning and isn't
    // compared.
    if (c.count > 0) {
      EXPECT_EQ(lines.first, c.first) << c.what;
    }
  }
}

class PlaybackTest : public ::testing::Test {
 protected:
  // Order matters here: SaveNormalColours comes after ResetSettings so that it works on the reset
  // state, and the screen size must be set before ComputeLayout reads it. The pixel positions
  // expected in HandRegionsSpanTheirLines hold for this 1024 by 768 layout.
  void SetUp() override {
    ResetSettings();
    ResetProblem();
    ResetReader();
    ResetPlayback();
    SaveNormalColours();
    layout.screenWidth = 1024;
    layout.screenHeight = 768;
    RecordingCanvas measure;
    ComputeLayout(measure);
  }
  void TearDown() override {
    ResetProblem();
    ResetReader();
    ResetPlayback();
    // Entries left here would make the next test play back per monitor instead of using the single
    // layout, and SetUp doesn't clear them.
    monitorLayouts.clear();
  }

  // One character per tick: '.' nothing invalidated, 'm' a move's region, 'A' the whole window.
  std::string Ticks(int n) {
    std::string trace;
    for (int i = 0; i < n; ++i) {
      // Comparing the number of recorded invalidations before and after the tick tells what that
      // tick did. A tick may add at most one, which holds only for the single layout; with several
      // monitors a move adds one for each, so MoveInvalidations calls PlaybackTick itself.
      const std::size_t before = host.invalidations.size();
      PlaybackTick(host);
      if (host.invalidations.size() == before) {
        trace += '.';
      } else {
        EXPECT_EQ(host.invalidations.size(), before + 1);
        EXPECT_TRUE(host.invalidations.back().erase);
        trace += host.invalidations.back().all ? 'A' : 'm';
      }
    }
    return trace;
  }

  // The built-in problem's ticks from its start to the start of the next one.
  static std::string BuiltInRhythm(int interval) {
    // The countdown starts at 3, so two ticks pass silently and the third plays the first move.
    std::string trace = "..";
    for (int k = 0; k < 117; ++k) {
      // Here k is the number of moves already played. An inversion comes at each multiple of the
      // interval, but only while more than half an interval of moves remains. With interval 10 the
      // last one is at k = 110, because 117 - 110 = 7 is more than 5.
      if (k > 0 && k % interval == 0 && 117 - k > interval / 2) trace += 'A';
      trace += 'm';
    }
    // After the last move come six silent ticks, and the seventh starts the next problem with a
    // full redraw.
    return trace + "......A";
  }

  FakeWindowHost host;
};

TEST_F(PlaybackTest, RhythmOfTheBuiltInProblem) {
  StartNextProblem(host);
  ASSERT_EQ(problem.moveCount, 117);
  ASSERT_EQ(host.invalidations.size(), 1u);
  EXPECT_TRUE(host.invalidations[0].all);
  EXPECT_EQ(playback.phase, Phase::StartPause);
  EXPECT_EQ(playback.countdown, 3);

  // The test sets no interval itself, so the settings left by ResetSettings must give the same
  // rhythm as an interval of 100.
  const std::string expected = BuiltInRhythm(100);
  EXPECT_EQ(expected.find('A'), 2 + 117 + 6);  // no inversion at 100: 117 - 100 is not more than 50
  EXPECT_EQ(Ticks(static_cast<int>(expected.size())), expected);
  EXPECT_EQ(playback.phase, Phase::StartPause);
  EXPECT_EQ(playback.countdown, 3);
  EXPECT_EQ(playback.moveIndex, 0);
  // The last tick of the trace has already begun the next problem, so the position must be back at
  // its initial set-up, byte for byte.
  EXPECT_EQ(std::memcmp(&currentPosition, &problem.initial, sizeof currentPosition), 0);
  EXPECT_EQ(Ticks(3), "..m");  // the second problem starts like the first
  EXPECT_TRUE(host.classBackgrounds.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PlaybackTest, InversionsEveryTenMovesEachOnItsOwnTick) {
  settings.inversionInterval = 10;
  StartNextProblem(host);
  const std::string expected = BuiltInRhythm(10);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), 'A'), 12);  // eleven inversions and the next problem
  // Each inversion takes a tick of its own instead of sharing one with a move, so eleven
  // inversions make the trace eleven ticks longer.
  EXPECT_EQ(expected.size(), BuiltInRhythm(100).size() + 11);
  EXPECT_EQ(expected.substr(0, 2 + 10 + 2), "..mmmmmmmmmmAm");

  EXPECT_EQ(Ticks(static_cast<int>(expected.size())), expected);
  ASSERT_EQ(host.classBackgrounds.size(), 11u);
  // Each inversion also passes a new background to the window class. The first one turns the
  // normal white into black, the second turns it back, and so on.
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(host.classBackgrounds[i], i % 2 == 0 ? 0x000000u : 0xFFFFFFu);
}

TEST_F(PlaybackTest, NoInversionWhenNever) {
  settings.inversionInterval = InversionNever;
  StartNextProblem(host);
  EXPECT_EQ(Ticks(static_cast<int>(BuiltInRhythm(100).size())), BuiltInRhythm(100));
  EXPECT_TRUE(host.classBackgrounds.empty());
}

TEST_F(PlaybackTest, NoInversionRightAfterAnotherOrBeforeTheFirstMove) {
  settings.inversionInterval = 1;
  StartNextProblem(host);
  // Interval 1 is the tightest case: an inversion is due after every move, yet two never follow
  // each other and none comes before move 1. The trace is 3 + 116 * 2 = 235 ticks long. The extra
  // tick asked for below is silent because no moves remain after the last one, so the end pause
  // has begun.
  std::string expected = "..m";
  for (int k = 1; k < 117; ++k) expected += "Am";
  EXPECT_EQ(Ticks(static_cast<int>(expected.size()) + 1), expected + ".");
  EXPECT_EQ(playback.phase, Phase::EndPause);
}

TEST_F(PlaybackTest, ProblemsAlternateNormalAndInvertedColours) {
  colourScheme.normalFill = colourScheme.normalTextBackground = 0x123456;
  colourScheme.normalLine = colourScheme.normalText = 0x0000FF;
  // Eleven inversions leave the colours flipped, and starting a problem doesn't set them back.
  // That is why odd problems begin in normal colours and even ones inverted.
  settings.inversionInterval = 10;  // an odd number of inversions within each problem
  const int ticks = static_cast<int>(BuiltInRhythm(10).size());
  StartNextProblem(host);
  for (int problemNumber = 1; problemNumber <= 4; ++problemNumber) {
    SCOPED_TRACE(problemNumber);
    // Inverting is an exclusive or with 0xFFFFFF, so a second inversion restores the value
    // exactly: 0x123456 becomes 0xEDCBA9 and then 0x123456 again.
    const Colour x = problemNumber % 2 == 1 ? 0 : 0xFFFFFF;
    EXPECT_EQ(colourScheme.fill, 0x123456u ^ x);
    EXPECT_EQ(colourScheme.textBackground, 0x123456u ^ x);
    EXPECT_EQ(colourScheme.line, 0x0000FFu ^ x);
    EXPECT_EQ(colourScheme.text, 0x0000FFu ^ x);
    Ticks(ticks);
  }
  // The normal colours are the base that the user's choice is kept in, so inversions must leave
  // them alone.
  EXPECT_EQ(colourScheme.normalFill, 0x123456u);
  EXPECT_EQ(colourScheme.normalText, 0x0000FFu);
}

TEST_F(PlaybackTest, WithoutAlternationEveryProblemStartsInTheNormalColours) {
  colourScheme.normalFill = colourScheme.normalTextBackground = 0x000000;
  colourScheme.normalLine = colourScheme.normalText = 0xFFFFFF;
  settings.options.noAlternation = true;
  settings.inversionInterval = 10;  // the inversions within a problem still follow their setting
  StartNextProblem(host);
  for (int problemNumber = 1; problemNumber <= 3; ++problemNumber) {
    SCOPED_TRACE(problemNumber);
    EXPECT_EQ(colourScheme.fill, 0x000000u);
    EXPECT_EQ(colourScheme.text, 0xFFFFFFu);
    EXPECT_EQ(Ticks(static_cast<int>(BuiltInRhythm(10).size())), BuiltInRhythm(10));
  }
  EXPECT_EQ(host.classBackgrounds.size(), 3 * 11u);
}

// The pauses in seconds become ticks of the move interval, rounded up; a
// timer of less than 10 ms ticks every 10 ms.
TEST_F(PlaybackTest, ThePausesOfTheOptionsLastTheirSeconds) {
  struct Case {
    std::uint32_t interval;
    std::int32_t think, endPause;
    int startTicks, endTicks;
  } cases[] = {
      {1000, 30, 0, 30, 7}, {1000, 0, 5, 3, 5}, {300, 1, 1, 4, 4}, {0, 1, 2, 100, 200}, {10000, 600, 3, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interval << " ms, " << c.think << " s, " << c.endPause << " s");
    SetUp();
    settings.moveInterval = c.interval;
    settings.options.thinkSeconds = c.think;
    settings.options.endPauseSeconds = c.endPause;
    StartNextProblem(host);
    const std::string expected = std::string(c.startTicks - 1, '.') + std::string(117, 'm') +
                                 std::string(c.endTicks - 1, '.') + 'A' + std::string(c.startTicks - 1, '.') + 'm';
    EXPECT_EQ(Ticks(static_cast<int>(expected.size())), expected);
    host.invalidations.clear();
    TearDown();
  }
}

// The texts a paint draws: cell box, bytes, rotation and colours.
using DrawnText = std::tuple<int, int, int, int, std::string, int, Colour, Colour>;

std::vector<DrawnText> PaintedTexts() {
  RecordingCanvas canvas;
  PaintBoard(canvas, {0, 0, 1024, 768});
  std::vector<DrawnText> texts;
  for (const auto& op : canvas.Texts())
    texts.emplace_back(op.rect.left, op.rect.top, op.rect.right, op.rect.bottom, op.text, op.font.lfEscapement,
                       op.colour, op.background);
  // Sorting is required by std::set_symmetric_difference, which compares two of these lists, and
  // it makes the result independent of the drawing order.
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST_F(PlaybackTest, EveryMoveInvalidatesWhatChanged) {
  StartNextProblem(host);
  // This uses up the start pause, so each tick in the loop below plays exactly one move.
  Ticks(2);
  const Move* moves = problem.moves;
  int changedTexts = 0;
  for (int n = 1; n <= 117; ++n) {
    SCOPED_TRACE("move " + std::to_string(n));
    const std::vector<DrawnText> before = PaintedTexts();
    ASSERT_EQ(Ticks(1), "m");
    const std::vector<DrawnText> after = PaintedTexts();
    const std::vector<Rect>& rects = host.invalidations.back().rects;

    std::vector<DrawnText> changed;
    // The symmetric difference keeps texts found on one side only. A piece that leaves a square
    // thus appears with its old box, and the piece that arrives with its new one, and both boxes
    // must be invalidated.
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    for (const DrawnText& t : changed) {
      // A blank line in the fill colour that comes or goes looks like no line at all.
      const std::string& text = std::get<4>(t);
      if (text.find_first_not_of(' ') == std::string::npos && std::get<7>(t) == colourScheme.fill) continue;
      const Rect box{std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t)};
      EXPECT_TRUE(test::Covered(box, rects)) << "left out: " << box.left << "," << box.top << " " << std::get<4>(t);
    }
    changedTexts += static_cast<int>(changed.size());

    // The squares and, for a drop or a capture, one rectangle of hand lines.
    const Move& m = moves[n];
    // A drop has origin 0 and takes a piece out of a hand; a capture adds one to a hand. A plain
    // board move gives two rectangles, a drop gives one square plus the hand lines, and a capture
    // gives two squares plus the hand lines.
    const bool handChanges = m.from == 0 || m.captured != 0;
    EXPECT_EQ(rects.size(), (m.from != 0 ? 2u : 1u) + (handChanges ? 1u : 0u));
    if (n == 68) {  // the defender's drop: its list is not shown, but its lines are invalidated
      EXPECT_EQ(rects.back().right, layout.defenderHandX);
      EXPECT_EQ(rects.back().left, layout.defenderHandX - 3 * layout.pieceGlyph.cx);
    }
    // Regions are handles that must be released, so a count above 0 after a tick would mean that
    // playback leaks one per move.
    EXPECT_EQ(host.LiveRegions(), 0);
  }
  // Without this the loop could pass with nothing painted at all, since an empty difference
  // satisfies the coverage check.
  EXPECT_GT(changedTexts, 117 * 2);
}

// The captured gold goes to the rebirth square 51 instead of a hand, so that square is redrawn and
// the hand lines are not.
TEST_F(PlaybackTest, CaptureWithRebirthInvalidatesThreeSquaresAndNoHandLine) {
  ResetProblem();
  problem.moveCount = 1;
  problem.initial.board[59] = 0x07;
  problem.initial.board[54] = 0x25;
  // Three entries are needed: moves count from 1, so slot 0 stays zero, slot 1 holds the move and
  // slot 2 the end marker.
  problem.moves = static_cast<Move*>(std::calloc(3, sizeof(Move)));
  problem.moves[1] = {0x07, 59, 54, 0x25, 0x07, 51};
  problem.moves[2] = EndOfSolutionMove;
  std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  // Setting the phase to Playing directly skips the start pause, so the very first tick plays the
  // move.
  playback = {Phase::Playing, 0, 0, false, 1};

  EXPECT_EQ(Ticks(1), "m");
  EXPECT_EQ(currentPosition.board[51], 0x25);
  EXPECT_EQ(currentPosition.board[54], 0x07);
  EXPECT_EQ(currentPosition.attackerHand[5], 0);
  // A square number is file times ten plus rank, and file 9 is the leftmost column. Square 59
  // therefore lies (9 - 5) = 4 cells to the right of the board's origin and (9 - 1) = 8 cells
  // down.
  auto square = [](int s) {
    const int x = layout.attackerPieceX + (9 - s / 10) * layout.cellWidth;
    const int y = layout.attackerPieceY + (s % 10 - 1) * layout.cellHeight;
    return std::vector<int>{x, y, x + layout.cellWidth, y + layout.cellHeight};
  };
  std::vector<std::vector<int>> got;
  for (const Rect& r : host.invalidations.back().rects) got.push_back({r.left, r.top, r.right, r.bottom});
  // The comparison also fixes the order of the rectangles: origin, target, then rebirth square.
  EXPECT_EQ(got, (std::vector<std::vector<int>>{square(59), square(54), square(51)}));
}

TEST_F(PlaybackTest, HandRegionsSpanTheirLines) {
  const int h = layout.pieceGlyph.cy, w = 3 * layout.pieceGlyph.cx;
  RegionHandle a = AttackerHandRegion(host, 2, 3);
  RegionHandle d = DefenderHandRegion(host, 2, 3);
  bool failed = false;
  // A null region stands for nothing to add, and the union then hands back the other handle
  // itself, so no new region is made.
  EXPECT_EQ(UnionRegions(host, a, nullptr, &failed), a);
  EXPECT_EQ(UnionRegions(host, nullptr, d, &failed), d);
  host.InvalidateRegion(UnionRegions(host, a, d, &failed), true);
  EXPECT_FALSE(failed);
  const auto& rects = host.invalidations.back().rects;
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ((std::vector<int>{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom}),
            (std::vector<int>{824, 304 + h, 824 + w, 304 + 4 * h}));
  EXPECT_EQ((std::vector<int>{rects[1].left, rects[1].top, rects[1].right, rects[1].bottom}),
            (std::vector<int>{199 - w, 520 - 4 * h, 199, 520 - h}));
  // Two regions went in and one is left alive, so the union releases what it no longer needs. The
  // survivor is the one this test holds.
  EXPECT_EQ(host.LiveRegions(), 1);
}

TEST_F(PlaybackTest, RegionFailureShowsTheMessageAndEndsTheProgram) {
  StartNextProblem(host);
  // The two pause ticks combine nothing. The failure shows on the third, when the first move has
  // to unite its squares, and that tick invalidates nothing.
  host.failCombine = true;
  EXPECT_EQ(Ticks(3), "...");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, CP932("CombineRgn() でエラーが発生しました\nプログラムを終了します"));
  EXPECT_EQ(host.messages[0].flags, MbIconWarning | MbOk);
  EXPECT_FALSE(host.messages[0].owned);
  EXPECT_TRUE(host.destroyed);
  EXPECT_EQ(host.LiveRegions(), 0);
}

// Lays out an area of the given size with the test canvas.
Layout LayoutFor(int width, int height) {
  layout.screenWidth = width;
  layout.screenHeight = height;
  RecordingCanvas measure;
  ComputeLayout(measure);
  return layout;
}

// The rectangles of every move's invalidations over the built-in problem, one
// entry per InvalidateRegion call.
std::vector<std::vector<std::vector<int>>> MoveInvalidations() {
  // One test calls this several times, so each run starts from a clean state and its own host. The
  // layout and monitorLayouts are deliberately left as the caller set them.
  ResetProblem();
  ResetReader();
  ResetPlayback();
  FakeWindowHost host;
  StartNextProblem(host);
  for (int tick = 0; tick < 2 + 117; ++tick) PlaybackTick(host);
  std::vector<std::vector<std::vector<int>>> out;
  for (const FakeWindowHost::Invalidation& i : host.invalidations) {
    // Whole-window redraws, such as the one at the start of the problem, are no moves and would
    // upset the count of 117.
    if (i.all) continue;
    std::vector<std::vector<int>> rects;
    for (const Rect& r : i.rects) rects.push_back({r.left, r.top, r.right, r.bottom});
    out.push_back(rects);
  }
  EXPECT_EQ(host.LiveRegions(), 0);
  return out;
}

std::vector<std::vector<int>> Shifted(std::vector<std::vector<int>> rects, int dx, int dy) {
  for (std::vector<int>& r : rects) r = {r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy};
  return rects;
}

// With a monitor on each side of the primary, every move invalidates, on each
// monitor, what the one-window playback invalidates for that monitor's layout,
// moved to the monitor's corner.
// The same holds with the mark and the caption, whose band each monitor's
// layout places.
TEST_F(PlaybackTest, EveryMoveInvalidatesItsSquaresAndHandLinesOnEveryMonitor) {
  for (const bool options : {false, true}) {
    SCOPED_TRACE(options ? "with the mark and the caption" : "without the options");
    settings.options.caption = settings.options.markLastMove = options;
    monitorLayouts.clear();
    const struct {
      Rect area;
      Layout layout;
    } monitors[] = {
        {{0, 0, 1024, 768}, LayoutFor(1024, 768)},
        {{1024, 0, 1824, 600}, LayoutFor(800, 600)},
        {{-1280, -200, 0, 824}, LayoutFor(1280, 1024)},
    };
    std::vector<std::vector<std::vector<std::vector<int>>>> alone;
    for (const auto& m : monitors) {
      layout = m.layout;
      alone.push_back(MoveInvalidations());
      ASSERT_EQ(alone.back().size(), 117u);
    }
    EXPECT_NE(alone[0], alone[1]);  // the layouts differ

    layout = LayoutFor(640, 480);  // the one-window layout is not used
    for (const auto& m : monitors) monitorLayouts.push_back({m.area, m.layout});
    const auto all = MoveInvalidations();
    ASSERT_EQ(all.size(), 3 * 117u);
    for (std::size_t move = 0; move < 117; ++move)
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(all[3 * move + k], Shifted(alone[k][move], monitors[k].area.left, monitors[k].area.top))
            << "move " << move + 1 << ", monitor " << k + 1;
  }
}

// With the mark, a move also invalidates the previous move's destination
// unless its own squares hold it; with the caption, the caption band; and
// nothing else beyond today's squares and hand lines.
TEST_F(PlaybackTest, TheOptionsAddThePreviousMarkAndTheCaptionBandToAMovesRegion) {
  auto rect = [](const Rect& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
  auto square = [](Square s) {
    const int x = layout.attackerPieceX + (9 - s / 10) * layout.cellWidth;
    const int y = layout.attackerPieceY + (s % 10 - 1) * layout.cellHeight;
    return std::vector<int>{x, y, x + layout.cellWidth, y + layout.cellHeight};
  };
  for (auto [mark, caption] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    SCOPED_TRACE(std::string(mark ? "mark " : "") + (caption ? "caption" : ""));
    settings.options.caption = caption;
    LayoutFor(1024, 768);
    settings.options.caption = settings.options.markLastMove = false;
    const auto today = MoveInvalidations();
    settings.options.caption = caption;
    settings.options.markLastMove = mark;
    const auto got = MoveInvalidations();
    ASSERT_EQ(got.size(), 117u);
    int marksAdded = 0;
    for (int k = 1; k <= 117; ++k) {
      const Move& m = problem.moves[k];
      auto expected = today[k - 1];
      const Square previous = k > 1 ? problem.moves[k - 1].to : 0;
      if (mark && previous != 0 && previous != m.to && previous != m.from && previous != m.rebirth) {
        expected.push_back(square(previous));
        ++marksAdded;
      }
      if (caption) expected.push_back(rect(CaptionBandRect(layout)));
      EXPECT_EQ(got[k - 1], expected) << "move " << k;
    }
    if (mark) {
      EXPECT_GT(marksAdded, 30);
      EXPECT_LT(marksAdded, 116);  // a piece that moves on, or a capture on the same square, adds nothing
    }
  }
}

// What the saver shows after each tick's repaint, clipped to the region the
// tick invalidated, is the picture of a whole repaint: with the mark and the
// caption every changed pixel lies in the region. The rhythm is today's: the
// options invalidate nothing in the pauses or at the end marker.
TEST_F(PlaybackTest, APartialRepaintWithTheMarkAndTheCaptionIsTheWholePicture) {
  settings.options.caption = settings.options.markLastMove = true;
  constexpr int W = 640, H = 480;
  LayoutFor(W, H);
  const Rect client{0, 0, W, H};
  StartNextProblem(host);
  RecordingCanvas screen(W, H);
  PaintBoard(screen, client);
  const std::string rhythm = BuiltInRhythm(100);
  std::string trace;
  for (std::size_t tick = 0; tick < rhythm.size(); ++tick) {
    trace += Ticks(1);
    if (trace.back() == '.') continue;
    if (trace.back() == 'm') screen.clip = host.invalidations.back().rects;
    PaintBoard(screen, client);
    screen.clip.clear();
    RecordingCanvas whole(W, H);
    PaintBoard(whole, client);
    ASSERT_TRUE(screen.pixels == whole.pixels) << "tick " << tick + 1 << ", move " << playback.moveIndex;
  }
  EXPECT_EQ(trace, rhythm);
}

// A failed union on any monitor ends the program with one message, not one
// per monitor, and leaves no region behind.
TEST_F(PlaybackTest, RegionFailureOnMonitorsShowsOneMessage) {
  // LayoutFor overwrites the global layout, but with monitorLayouts filled playback takes its
  // layouts from there.
  monitorLayouts = {{{0, 0, 1024, 768}, LayoutFor(1024, 768)}, {{1024, 0, 1824, 600}, LayoutFor(800, 600)}};
  StartNextProblem(host);
  host.failCombine = true;
  EXPECT_EQ(Ticks(3), "...");
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.destroyed);
  EXPECT_EQ(host.LiveRegions(), 0);
}

TEST_F(PlaybackTest, RejectedMoveStartsTheNextProblemInTheSameTick) {
  StartNextProblem(host);
  problem.moves[2].from = 11;  // the defender's king is not there
  // Move 1 plays normally on the third tick. The fourth finds move 2 impossible and redraws the
  // whole window at once, without an end pause in between.
  EXPECT_EQ(Ticks(4), "..mA");
  EXPECT_EQ(playback.phase, Phase::StartPause);
  EXPECT_EQ(playback.countdown, 3);
  EXPECT_EQ(playback.moveIndex, 0);
}

}  // namespace
}  // namespace yaxo
