#include "display/playback.h"

#include <cstring>

#include "display/layout.h"
#include "problem/builtin_problem.h"
#include "problem/collection_reader.h"
#include "settings/settings.h"
#include "text/cp932.h"

namespace yaxo {

Playback playback = {Phase::StartPause, 3, 0, false, 0};

namespace {

constexpr int kStartPause = 3;
constexpr int kEndPause = 7;
constexpr int kMaxHandLines = 7;

// Types listed above k (k < u <= 14) and below it (1 <= u < k).
int TypesAbove(const std::uint8_t h[16], int k) {
  int n = 0;
  for (int u = k + 1; u <= 14; ++u) n += h[u] > 0 ? 1 : 0;
  return n;
}

int TypesBelow(const std::uint8_t h[16], int k) {
  int n = 0;
  for (int u = 1; u < k; ++u) n += h[u] > 0 ? 1 : 0;
  return n;
}

// The first line that reads differently when the list switches between its
// one-line-per-piece and one-line-per-type styles: above it only types held
// once are listed, which read alike in both.
int FirstSwitchedLine(const std::uint8_t h[16], int k) {
  int r = 1;
  for (int u = 14; u > k; --u) {
    if (h[u] == 0) continue;
    if (h[u] >= 2) break;
    ++r;
  }
  return r;
}

int PiecesFrom(const std::uint8_t h[16], int k) {
  int n = 0;
  for (int u = k; u <= 14; ++u) n += h[u];
  return n;
}

// The rows of the hand-line table for a drop and for a capture into the hand.
// k is the listed type (at most 14); held is H of the real type, which differs
// for the unlisted type 15.
HandLines DropLines(const std::uint8_t h[16], int s, int k, int held) {
  if (s == 0) return {1, 2};
  if (s <= 6) {
    const int f = 1 + PiecesFrom(h, k);
    return {f, s + 2 - f};
  }
  if (s == 7) {
    const int f = FirstSwitchedLine(h, k);
    return {f, 8 - f};
  }
  const int f = 1 + TypesAbove(h, k);
  if (held > 0) return {f, 1};
  const int below = TypesBelow(h, k);
  return {f, below == 0 ? 2 : 1 + below};
}

HandLines CaptureLines(const std::uint8_t h[16], int s, int k, int held) {
  if (s == 0) return {1, 0};  // only an unlisted "＊" was taken: the list reads as before
  if (s == 1) return {1, 2};
  if (s <= 7) {
    const int f = PiecesFrom(h, k);
    return {f, s + 1 - f};
  }
  if (s == 8) {
    const int f = FirstSwitchedLine(h, k);
    return {f, 8 - f};
  }
  const int f = 1 + TypesAbove(h, k);
  if (held >= 2) return {f, 1};
  const int below = TypesBelow(h, k);
  return {f, below == 0 ? 2 : 1 + below};
}

int HandHalfWidth() { return 3 * layout.pieceGlyph.cx; }

// Builds and invalidates the region of an applied move; false when a union
// failed (the message has been shown and nothing is invalidated).
bool InvalidateMove(WindowHost& window, const Move& m) {
  bool failed = false;
  RegionHandle r = SquareRegion(window, m.to);
  if (m.from != 0) r = UnionRegions(window, SquareRegion(window, m.from), r, &failed);
  if (failed) return false;

  const bool attacker = IsAttackerPiece(m.piece);
  const HandLines lines = ChangedHandLines(m, attacker ? currentPosition.attackerHand : currentPosition.defenderHand);
  if (lines.count > 0) {
    RegionHandle hand = attacker ? AttackerHandRegion(window, lines.first, lines.count)
                                 : DefenderHandRegion(window, lines.first, lines.count);
    r = UnionRegions(window, r, hand, &failed);
    if (failed) return false;
  }
  if (m.rebirth != 0) {
    r = UnionRegions(window, r, SquareRegion(window, m.rebirth), &failed);
    if (failed) return false;
  }
  window.InvalidateRegion(r, true);
  window.DeleteRegion(r);
  return true;
}

bool InversionDue(int k) {
  const int interval = settings.inversionInterval;
  if (interval <= 0) return false;  // 0 means never; a division by it must not happen
  return !playback.inversionTick && k > 0 && problem.moves[k + 1].piece != EndOfSolution && k % interval == 0 &&
         (problem.moveCount - k) > interval / 2;
}

void StartOver(WindowHost& window) {
  playback.phase = Phase::StartPause;
  playback.countdown = kStartPause;
  StartNextProblem(window);
}

void EndPauseTick(WindowHost& window) {
  if (playback.countdown == 0) playback.countdown = kEndPause;
  playback.countdown -= 1;
  if (playback.countdown > 0) return;
  StartOver(window);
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
  Move& m = problem.moves[k + 1];
  switch (ApplyMove(m)) {
    case MoveOutcome::Rejected:
      StartOver(window);
      return;
    case MoveOutcome::Ended:
      playback.phase = Phase::EndPause;
      EndPauseTick(window);
      return;
    case MoveOutcome::Applied:
      if (!InvalidateMove(window, m)) window.Destroy();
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

void ResetPlayback() { playback = {Phase::StartPause, kStartPause, 0, false, 0}; }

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
  LoadNextProblem();
  if (problem.moveCount == 0) LoadBuiltInProblem(window);
  AlternateColourScheme();
  std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  playback.moveIndex = 0;
  window.InvalidateAll(true);
}

void AlternateColourScheme() {
  playback.schemeToggle ^= 1;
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
  int k;
  bool drop;
  if (move.from == 0) {
    k = move.piece & kTypeMask;
    drop = true;
  } else if (move.captured != 0 && move.rebirth == 0) {
    k = move.captured & kTypeMask;
    drop = false;
  } else {
    return {1, 0};
  }
  if (k == 0) return {1, 0};  // no type: no hand entry changed

  int s = 0;
  for (int u = 1; u <= 14; ++u) s += hand[u];
  // "＊" (type 15) is listed nowhere: it takes the lines of type 14, but its
  // own count decides between the rows.
  const int listed = k > 14 ? 14 : k;
  HandLines lines = drop ? DropLines(hand, s, listed, hand[k]) : CaptureLines(hand, s, listed, hand[k]);
  if (lines.count > kMaxHandLines) lines.count = kMaxHandLines;
  return lines;
}

RegionHandle SquareRegion(WindowHost& window, Square square) {
  const int file = square / 10, rank = square % 10;
  const int x = layout.attackerPieceX + (9 - file) * layout.cellWidth;
  const int y = layout.attackerPieceY + (rank - 1) * layout.cellHeight;
  return window.CreateRectRegion({x, y, x + layout.cellWidth, y + layout.cellHeight});
}

RegionHandle AttackerHandRegion(WindowHost& window, int first, int count) {
  const int h = layout.pieceGlyph.cy;
  return window.CreateRectRegion({layout.attackerHandX, layout.attackerHandY + (first - 1) * h,
                                  layout.attackerHandX + HandHalfWidth(),
                                  layout.attackerHandY + (first - 1 + count) * h});
}

RegionHandle DefenderHandRegion(WindowHost& window, int first, int count) {
  const int h = layout.pieceGlyph.cy;
  return window.CreateRectRegion({layout.defenderHandX - HandHalfWidth(),
                                  layout.defenderHandY - (first - 1 + count) * h, layout.defenderHandX,
                                  layout.defenderHandY - (first - 1) * h});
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
  window.ShowMessage(CP932("CombineRgn() でエラーが発生しました\nプログラムを終了します"), kMbIconWarning | kMbOk,
                     false);
  if (failed != nullptr) *failed = true;
  return nullptr;
}

}  // namespace yaxo
