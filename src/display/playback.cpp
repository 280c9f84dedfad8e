#include "display/playback.h"

#include <cstring>

#include "display/layout.h"
#include "display/problem_order.h"
#include "problem/builtin_problem.h"
#include "settings/settings.h"

namespace yaxo {

Playback playback = {Phase::StartPause, 3, 0, false, 0};

namespace {

constexpr int StartPauseTicks = 3;
constexpr int EndPauseTicks = 7;
constexpr int MaxHandLines = 7;

// A pause of the options, in seconds, as ticks of the move interval (the
// timer runs no faster than 10 ms a tick); 0 seconds keeps the usual ticks.
int PauseTicks(std::int32_t seconds, int usualTicks) {
  if (seconds <= 0) return usualTicks;
  const std::int64_t tick = settings.moveInterval < 10 ? 10 : settings.moveInterval;
  const std::int64_t ticks = (std::int64_t{seconds} * 1000 + tick - 1) / tick;
  return ticks < 1 ? 1 : static_cast<int>(ticks);
}

// A hand list shows, strongest type first, one line per piece while the hand
// holds at most 7 pieces and one line per type ("歩9") from 8 on, then a blank
// line; an empty hand reads "な", "し". Lines count from 1 at the first one.

// The types held above type (type < u <= 14) and below it (1 <= u < type).
int TypesAbove(const std::uint8_t hand[16], int type) {
  int n = 0;
  for (int u = type + 1; u <= 14; ++u) n += hand[u] > 0 ? 1 : 0;
  return n;
}

int TypesBelow(const std::uint8_t hand[16], int type) {
  int n = 0;
  for (int u = 1; u < type; ++u) n += hand[u] > 0 ? 1 : 0;
  return n;
}

// The first line that reads differently when the list switches between its
// one-line-per-piece and one-line-per-type styles: above it only types held
// once are listed, which read alike in both.
int FirstSwitchedLine(const std::uint8_t hand[16], int type) {
  int line = 1;
  for (int u = 14; u > type; --u) {
    if (hand[u] == 0) continue;
    if (hand[u] >= 2) break;
    ++line;
  }
  return line;
}

// The pieces of type and the stronger types: in the one-line-per-piece style,
// the line of the last piece of type.
int PiecesFrom(const std::uint8_t hand[16], int type) {
  int n = 0;
  for (int u = type; u <= 14; ++u) n += hand[u];
  return n;
}

// The lines a drop of type changes, from the hand after it (piecesHeld pieces,
// heldOfType of the dropped piece's own type). In the per-piece style the
// lines below the dropped piece move up one, down to the closing blank line;
// when 7 are left the list changes style from the first line that reads
// differently to line 7; from 8 on only the type's count changes, or, when
// its last piece went, its line and those of the weaker types move up.
// Examples (types 飛 7, 金 5, 銀 4, 歩 1): 歩 dropped leaving 銀, 歩, 歩: line 4,
// the former third 歩, becomes the blank line; 金 dropped leaving 飛, 歩 9:
// lines 2 and 3, as the 歩 line moves up into the 金 line.
HandLines DropLines(const std::uint8_t hand[16], int piecesHeld, int type, int heldOfType) {
  if (piecesHeld == 0) return {1, 2};
  if (piecesHeld <= 6) {
    const int first = 1 + PiecesFrom(hand, type);
    return {first, piecesHeld + 2 - first};
  }
  if (piecesHeld == 7) {
    const int first = FirstSwitchedLine(hand, type);
    return {first, 8 - first};
  }
  const int first = 1 + TypesAbove(hand, type);
  if (heldOfType > 0) return {first, 1};
  const int below = TypesBelow(hand, type);
  return {first, below == 0 ? 2 : 1 + below};
}

// The lines a capture into the hand changes, from the hand after it: in the
// per-piece style the lines from the new piece down to the last piece move
// down one; at 8 pieces the list changes style from the first line that reads
// differently to line 7; from 9 on only the type's count changes, or, for a
// type new to the hand, its line and those of the weaker types move down.
// Examples (types 飛 7, 角 6, 金 5, 香 2, 歩 1): a 角 taken into 金, 歩: lines 1
// to 3; a 香 taken into 飛, 金 2, 歩 9: lines 3 and 4, the new 香 line and the
// 歩 line below it.
HandLines CaptureLines(const std::uint8_t hand[16], int piecesHeld, int type, int heldOfType) {
  if (piecesHeld == 0) return {1, 0};  // only an unlisted "＊" was taken: the list reads as before
  if (piecesHeld == 1) return {1, 2};
  if (piecesHeld <= 7) {
    const int first = PiecesFrom(hand, type);
    return {first, piecesHeld + 1 - first};
  }
  if (piecesHeld == 8) {
    const int first = FirstSwitchedLine(hand, type);
    return {first, 8 - first};
  }
  const int first = 1 + TypesAbove(hand, type);
  if (heldOfType >= 2) return {first, 1};
  const int below = TypesBelow(hand, type);
  return {first, below == 0 ? 2 : 1 + below};
}

int HandHalfWidth(const Layout& l) { return 3 * l.pieceGlyph.cx; }

Rect SquareRect(const Layout& l, Square square) {
  const int file = square / 10, rank = square % 10;
  const int x = l.attackerPieceX + (9 - file) * l.cellWidth;
  const int y = l.attackerPieceY + (rank - 1) * l.cellHeight;
  return {x, y, x + l.cellWidth, y + l.cellHeight};
}

Rect AttackerHandRect(const Layout& l, int first, int count) {
  const int h = l.pieceGlyph.cy;
  return {l.attackerHandX, l.attackerHandY + (first - 1) * h, l.attackerHandX + HandHalfWidth(l),
          l.attackerHandY + (first - 1 + count) * h};
}

Rect DefenderHandRect(const Layout& l, int first, int count) {
  const int h = l.pieceGlyph.cy;
  return {l.defenderHandX - HandHalfWidth(l), l.defenderHandY - (first - 1 + count) * h, l.defenderHandX,
          l.defenderHandY - (first - 1) * h};
}

// One picture of the board: its layout, and its corner in the window.
struct Placement {
  const Layout& l;
  int x, y;
};

RegionHandle PlacedRegion(WindowHost& window, const Placement& at, const Rect& r) {
  return window.CreateRectRegion({r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y});
}

// The previous move's destination, whose mark goes when move k is applied;
// 0 when it had none or when move k's own squares hold it already.
Square PreviousMark(int k) {
  if (!settings.options.markLastMove || k <= 1) return 0;
  const Square previous = problem.moves[k - 1].to;
  const Move& m = problem.moves[k];
  return previous == m.to || previous == m.from || previous == m.rebirth ? 0 : previous;
}

// Builds and invalidates the region of applied move k in one picture: its
// squares and the mover's changed hand lines, and with the options the
// previous move's mark and the caption band; false when a union failed, and
// nothing is invalidated then.
bool InvalidateMoveRegion(WindowHost& window, const Placement& at, int k) {
  const Move& m = problem.moves[k];
  bool failed = false;
  RegionHandle r = PlacedRegion(window, at, SquareRect(at.l, m.to));
  if (m.from != 0) r = UnionRegions(window, PlacedRegion(window, at, SquareRect(at.l, m.from)), r, &failed);
  if (failed) return false;

  const bool attacker = IsAttackerPiece(m.piece);
  const HandLines lines = ChangedHandLines(m, attacker ? currentPosition.attackerHand : currentPosition.defenderHand);
  if (lines.count > 0) {
    const Rect hand =
        attacker ? AttackerHandRect(at.l, lines.first, lines.count) : DefenderHandRect(at.l, lines.first, lines.count);
    r = UnionRegions(window, r, PlacedRegion(window, at, hand), &failed);
    if (failed) return false;
  }
  if (m.rebirth != 0) {
    r = UnionRegions(window, r, PlacedRegion(window, at, SquareRect(at.l, m.rebirth)), &failed);
    if (failed) return false;
  }
  if (const Square previous = PreviousMark(k); previous != 0) {
    r = UnionRegions(window, r, PlacedRegion(window, at, SquareRect(at.l, previous)), &failed);
    if (failed) return false;
  }
  if (settings.options.caption) {
    r = UnionRegions(window, r, PlacedRegion(window, at, CaptionBandRect(at.l)), &failed);
    if (failed) return false;
  }
  window.InvalidateRegion(r, true);
  window.DeleteRegion(r);
  return true;
}

// Every monitor's picture, or the window's one.
bool InvalidateMoveRegion(WindowHost& window, int k) {
  if (monitorLayouts.empty()) return InvalidateMoveRegion(window, Placement{layout, 0, 0}, k);
  for (const MonitorLayout& monitor : monitorLayouts)
    if (!InvalidateMoveRegion(window, Placement{monitor.layout, monitor.area.left, monitor.area.top}, k)) return false;
  return true;
}

// InvalidateMoveRegion, and its failure's message (owned by no window, as the
// window is about to go).
bool InvalidateMove(WindowHost& window, int k) {
  if (InvalidateMoveRegion(window, k)) return true;
  window.ShowMessage(RegionFailureMessage, MbIconWarning | MbOk, false);
  return false;
}

bool InversionDue(int k) {
  const int interval = settings.inversionInterval;
  if (interval <= 0) return false;  // 0 means never; a division by it must not happen
  return !playback.inversionTick && k > 0 && problem.moves[k + 1].piece != EndOfSolution && k % interval == 0 &&
         (problem.moveCount - k) > interval / 2;
}

void EndPauseTick(WindowHost& window) {
  if (playback.countdown == 0) playback.countdown = PauseTicks(settings.options.endPauseSeconds, EndPauseTicks);
  playback.countdown -= 1;
  if (playback.countdown > 0) return;
  StartNextProblem(window);
}

void PlayingTick(WindowHost& window) {
  const int k = playback.moveIndex;
  if (InversionDue(k)) {
    InvertColours(window);
    window.InvalidateAll(true);
    playback.inversionTick = true;
    return;
  }
  playback.inversionTick = false;
  playback.moveIndex = k + 1;
  switch (ApplyMove(problem.moves[k + 1])) {
    case MoveOutcome::Rejected:
      StartNextProblem(window);
      return;
    case MoveOutcome::Ended:
      playback.phase = Phase::EndPause;
      EndPauseTick(window);
      return;
    case MoveOutcome::Applied:
      if (!InvalidateMove(window, k + 1)) window.Destroy();
      return;
  }
}

}  // namespace

void SetWorkingColours(bool inverted) {
  const Colour x = inverted ? 0xFFFFFF : 0;
  colourScheme.fill = colourScheme.normalFill ^ x;
  colourScheme.textBackground = colourScheme.normalTextBackground ^ x;
  colourScheme.line = colourScheme.normalLine ^ x;
  colourScheme.text = colourScheme.normalText ^ x;
}

void ResetPlayback() { playback = {Phase::StartPause, StartPauseTicks, 0, false, 0}; }

void PlaybackTick(WindowHost& window) {
  switch (playback.phase) {
    case Phase::StartPause:
      playback.countdown -= 1;
      if (playback.countdown > 0) return;
      playback.phase = Phase::Playing;
      [[fallthrough]];
    case Phase::Playing:
      if (problem.moves == nullptr) return;  // the built-in problem got no memory: the window is going
      PlayingTick(window);
      return;
    case Phase::EndPause:
      EndPauseTick(window);
      return;
  }
}

void StartNextProblem(WindowHost& window) {
  // The pause is set first: a tick that runs while the message below is up
  // must find the start pause, not the end pause of the problem before. It
  // is set here, not at program start, so that it follows the settings read since.
  playback.phase = Phase::StartPause;
  playback.countdown = PauseTicks(settings.options.thinkSeconds, StartPauseTicks);
  LoadChosenProblem();
  if (problem.moveCount == 0 && !LoadBuiltInProblem()) {
    window.ShowMessage(NoMemoryMessage, MbIconWarning | MbOk, true);
    window.Destroy();
  }
  AlternateColourScheme();
  std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  playback.moveIndex = 0;
  window.InvalidateAll(true);
}

void AlternateColourScheme() {
  // Kept odd, the normal colours, when problems do not alternate.
  playback.schemeToggle = settings.options.noAlternation ? 1 : playback.schemeToggle ^ 1;
  SetWorkingColours((playback.schemeToggle & 1) == 0);
}

void InvertColours(WindowHost& window) {
  colourScheme.fill ^= 0xFFFFFF;
  colourScheme.textBackground ^= 0xFFFFFF;
  colourScheme.line ^= 0xFFFFFF;
  colourScheme.text ^= 0xFFFFFF;
  window.SetClassBackground(colourScheme.fill);
}

HandLines ChangedHandLines(const Move& move, const std::uint8_t hand[16]) {
  int type;
  bool drop;
  if (move.from == 0) {
    type = move.piece & TypeMask;
    drop = true;
  } else if (move.captured != 0 && move.rebirth == 0) {
    type = move.captured & TypeMask;
    drop = false;
  } else {
    return {1, 0};
  }
  if (type == 0) return {1, 0};  // no type: no hand entry changed

  int piecesHeld = 0;
  for (int u = 1; u <= 14; ++u) piecesHeld += hand[u];
  // "＊" (type 15) is listed nowhere: it takes the lines of type 14, but its
  // own count decides whether its line is new, gone or only recounted.
  const int listed = type > 14 ? 14 : type;
  HandLines lines =
      drop ? DropLines(hand, piecesHeld, listed, hand[type]) : CaptureLines(hand, piecesHeld, listed, hand[type]);
  if (lines.count > MaxHandLines) lines.count = MaxHandLines;
  return lines;
}

RegionHandle SquareRegion(WindowHost& window, Square square) {
  return window.CreateRectRegion(SquareRect(layout, square));
}

RegionHandle AttackerHandRegion(WindowHost& window, int first, int count) {
  return window.CreateRectRegion(AttackerHandRect(layout, first, count));
}

RegionHandle DefenderHandRegion(WindowHost& window, int first, int count) {
  return window.CreateRectRegion(DefenderHandRect(layout, first, count));
}

RegionHandle UnionRegions(WindowHost& window, RegionHandle a, RegionHandle b, bool* failed) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  RegionHandle both = window.CreateRectRegion({0, 0, 1, 1});
  const bool ok = window.CombineRegions(both, a, b);
  window.DeleteRegion(a);
  window.DeleteRegion(b);
  if (ok) return both;
  window.DeleteRegion(both);
  if (failed != nullptr) *failed = true;
  return nullptr;
}

}  // namespace yaxo
