// The saver of /S on two monitors of different sizes (scripts/e2e.sh gives this
// group a 1024x768 primary and an 800x600 monitor to its right, or with
// YAXO_E2E_SECOND_MONITOR=left to its left, with no virtual desktop): the
// window covers the virtual screen, each monitor shows the board laid out for
// its own size, a move repaints on both in step, and input on the second
// monitor ends the saver; with 画面に合わせる each monitor's board fills its
// own height.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver.h"
#include "saver_checks.h"

namespace {

using e2e::Geometry;
using e2e::Image;

std::vector<RECT> Monitors() {
  std::vector<RECT> found;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM parameter) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(parameter)->push_back(info.rcMonitor);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

RECT VirtualScreen() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The rig's second monitor: right of the primary, or left of it at negative x.
RECT SecondMonitor() {
  const char* side = std::getenv("YAXO_E2E_SECOND_MONITOR");
  if (side != nullptr && std::strcmp(side, "left") == 0) return RECT{-800, 0, 0, 600};
  return RECT{1024, 0, 1824, 600};
}

// A point on the second monitor, from a spot near its middle.
POINT OnSecondMonitor(int dx, int dy) { return POINT{SecondMonitor().left + 376 + dx, 300 + dy}; }

// The rig's two monitors, or a failure that says what Wine reports instead.
bool TwoMonitors(std::vector<RECT>& monitors) {
  monitors = Monitors();
  const RECT primary{0, 0, 1024, 768}, second = SecondMonitor();
  bool ok = monitors.size() == 2;
  for (const RECT& m : monitors) ok = ok && (EqualRect(&m, &primary) || EqualRect(&m, &second));
  ok = ok && !EqualRect(&monitors[0], &monitors[1]);
  if (!ok)
    for (const RECT& m : monitors) std::printf("    monitor (%ld, %ld)-(%ld, %ld)\n", m.left, m.top, m.right, m.bottom);
  return e2e::Check(ok, "the rig has %d monitors, not (0, 0)-(1024, 768) and (%ld, %ld)-(%ld, %ld)",
                    static_cast<int>(monitors.size()), second.left, second.top, second.right, second.bottom);
}

bool OnAMonitor(const std::vector<RECT>& monitors, int x, int y) {
  const POINT p{x, y};
  for (const RECT& m : monitors)
    if (PtInRect(&m, p)) return true;
  return false;
}

// Every monitor's grid and title where the layout for its size puts them; the
// part of the virtual screen on no monitor shows the background alone.
void CheckEveryMonitor(const Image& image, const std::vector<RECT>& monitors, const std::u8string& title,
                       const char* when) {
  const RECT screen = VirtualScreen();
  for (size_t i = 0; i < monitors.size(); ++i) {
    const RECT& m = monitors[i];
    const int width = m.right - m.left, height = m.bottom - m.top;
    const Geometry g = e2e::ExpectedGeometry(width, height);
    const e2e::View v{image, m.left - screen.left, m.top - screen.top, width, height, false};
    char where[64];
    std::snprintf(where, sizeof where, "%s, monitor %d (%dx%d)", when, static_cast<int>(i + 1), width, height);
    e2e::CheckGrid(v, g, where);
    e2e::CheckTitle(v, g, title, where);
  }
  const DWORD background = image.At(2, 2);
  int other = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!OnAMonitor(monitors, x + screen.left, y + screen.top)) other += image.At(x, y) != background;
  e2e::Check(other == 0, "%s: %d pixels on no monitor differ from the background", when, other);
}

// The saver's window covers the virtual screen, and each monitor shows the
// built-in problem's board as its layout puts it (the capture saved as shot).
void CheckCoverAndBoards(HWND window, const std::vector<RECT>& monitors, const char* shot, const char* when) {
  RECT r;
  GetWindowRect(window, &r);
  const RECT screen = VirtualScreen();
  e2e::Check(EqualRect(&r, &screen) != 0, "%s the window covers (%ld, %ld)-(%ld, %ld), not the virtual screen", when,
             r.left, r.top, r.right, r.bottom);
  Image image;
  if (e2e::CaptureSteady(image)) {
    e2e::SaveShot(image, shot);
    CheckEveryMonitor(image, monitors, e2e::BuiltInTitle, when);
  }
}

E2E_SCENARIO(each_monitor_shows_its_board) {
  std::vector<RECT> monitors;
  if (!TwoMonitors(monitors)) return;
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  HWND window = e2e::StartSaver(process, "/S");
  if (!window) return;
  CheckCoverAndBoards(window, monitors, "two_monitors", "start");
  e2e::PressKey('Q');
  e2e::ExpectExitZero(process, "a key");
}

// The first move, 22角成(33), takes nothing: only its two squares change.
std::string OneProblem() {
  const std::u8string text =
      u8"詰将棋：一\r\n"
      u8"ＳＳタイトル：第一問\r\n"
      u8"攻方：33角\r\n"
      u8"受方：11玉\r\n"
      u8"攻方持駒：金\r\n"
      u8"作意：\r\n"
      u8"22角成(33) 同玉(11) 23金打 まで\r\n"
      u8"／詰将棋終了\r\n";
  return e2e::Cp932(e2e::Wide(text.c_str()));
}

// The rectangle the playback invalidates for a square: its cell, shifted to
// the attacker's text origin.
RECT SquareRect(const Geometry& g, int file, int rank) {
  const int x = g.boardLeft + static_cast<int>(0.1 * g.piece.cx) + (9 - file) * g.cellWidth;
  const int y = g.boardTop + static_cast<int>(0.15 * g.piece.cy) + (rank - 1) * g.cellHeight;
  return RECT{x, y, x + g.cellWidth, y + g.cellHeight};
}

E2E_SCENARIO(a_move_repaints_on_both_monitors) {
  std::vector<RECT> monitors;
  if (!TwoMonitors(monitors)) return;
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  if (!e2e::StartSaver(process, "p.ykz", e2e::SettingsFile({u8"表示速度=700"}), OneProblem())) return;
  // The start pause holds the initial position for three ticks; the first
  // picture that differs from it shows the first move.
  Image start, moved;
  if (!e2e::CaptureSteady(start)) return;
  bool changed = false;
  for (DWORD begin = GetTickCount(); !changed && GetTickCount() - begin < 5000;) {
    e2e::PumpFor(20);
    if (!e2e::CaptureSteady(moved)) break;
    changed = e2e::Differ(start, moved) > 0;
  }
  e2e::SaveShot(start, "move_before");
  e2e::SaveShot(moved, "move_after");
  if (!e2e::Check(changed, "no move was shown within 5 s")) {
    e2e::Terminate(process);
    return;
  }
  CheckEveryMonitor(moved, monitors, u8"第一問", "after the first move");
  const RECT screen = VirtualScreen();
  for (size_t i = 0; i < monitors.size(); ++i) {
    const RECT& m = monitors[i];
    const Geometry g = e2e::ExpectedGeometry(m.right - m.left, m.bottom - m.top);
    const RECT from = SquareRect(g, 3, 3), to = SquareRect(g, 2, 2);
    int inFrom = 0, inTo = 0, elsewhere = 0;
    for (int y = m.top; y < m.bottom; ++y)
      for (int x = m.left; x < m.right; ++x) {
        const int ix = x - screen.left, iy = y - screen.top;
        if (start.At(ix, iy) == moved.At(ix, iy)) continue;
        const POINT p{x - m.left, y - m.top};
        if (PtInRect(&from, p))
          ++inFrom;
        else if (PtInRect(&to, p))
          ++inTo;
        else
          ++elsewhere;
      }
    e2e::Check(inFrom > 20 && inTo > 20, "monitor %d: the move did not repaint both squares (%d and %d pixels changed)",
               static_cast<int>(i + 1), inFrom, inTo);
    e2e::Check(elsewhere == 0, "monitor %d: %d pixels changed outside the move's squares", static_cast<int>(i + 1),
               elsewhere);
  }
  e2e::PressKey('Q');
  e2e::ExpectExitZero(process, "a key");
}

// A monitor that changes while the saver runs: here the window is first
// moved off the virtual screen, which the message must put right again.
E2E_SCENARIO(display_change_covers_and_lays_out_anew) {
  std::vector<RECT> monitors;
  if (!TwoMonitors(monitors)) return;
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  HWND window = e2e::StartSaver(process, "/S");
  if (!window) return;
  SetWindowPos(window, nullptr, 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  e2e::PumpFor(300);
  const RECT screen = VirtualScreen();
  SendMessageA(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.right - screen.left, screen.bottom - screen.top));
  e2e::PumpFor(700);
  CheckCoverAndBoards(window, monitors, "display_change", "after WM_DISPLAYCHANGE");
  e2e::PressKey('Q');
  e2e::ExpectExitZero(process, "a key");
}

// The grid's frame in one monitor's picture: the first and last rows of
// which at least 30% of the pixels are ink. Only the grid's lines are that
// long, and at a size that fills the monitor they are over half its width.
struct RowSpan {
  int first = -1, last = -1;
};
RowSpan GridRows(const e2e::View& v) {
  RowSpan span;
  for (int y = 0; y < v.visibleHeight; ++y) {
    int ink = 0;
    for (int x = 0; x < v.visibleWidth; ++x) ink += v.Ink(x, y);
    if (ink * 10 < v.visibleWidth * 3) continue;
    if (span.first < 0) span.first = y;
    span.last = y;
  }
  return span;
}

// 画面に合わせる from fonts a third of the usual size: each monitor's grid
// fills its own monitor (a 4:3 one binds by the width, as the hands take
// room at both sides), whole inside it, the two in the ratio of the monitors'
// sizes; at the settings' sizes it would span a quarter of the height. The
// numbers are on too, for the look of the shot.
E2E_SCENARIO(fit_fills_each_monitor) {
  std::vector<RECT> monitors;
  if (!TwoMonitors(monitors)) return;
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  const std::string settings =
      e2e::SettingsFile({u8"題名フォントサイズ=120", u8"駒フォントサイズ=140", u8"画面に合わせる", u8"符号表示"});
  if (!e2e::StartSaver(process, "/S", settings)) return;
  Image image;
  if (e2e::CaptureSteady(image)) {
    e2e::SaveShot(image, "fit_with_numbers");
    const RECT screen = VirtualScreen();
    std::vector<double> shares;
    for (size_t i = 0; i < monitors.size(); ++i) {
      const RECT& m = monitors[i];
      const int height = m.bottom - m.top;
      const e2e::View v{image, m.left - screen.left, m.top - screen.top, m.right - m.left, height, false};
      const RowSpan grid = GridRows(v);
      shares.push_back(static_cast<double>(grid.last - grid.first) / height);
      e2e::Check(grid.first >= 0 && shares.back() >= 0.7 && grid.last <= height - 5,
                 "monitor %d: the grid spans rows %d to %d of %d, not seven tenths of the height inside it",
                 static_cast<int>(i + 1), grid.first, grid.last, height);
    }
    e2e::Check(shares[0] - shares[1] < 0.05 && shares[1] - shares[0] < 0.05,
               "the grids span %.2f and %.2f of their monitors' heights: not each fitted to its own", shares[0],
               shares[1]);
  }
  e2e::PressKey('Q');
  e2e::ExpectExitZero(process, "a key");
}

// Input on the second monitor, with the cursor there from the start.
struct SecondMonitorInput {
  const char* name;
  bool ends;
  std::function<void()> give;
};
void MoveOnSecondMonitor(int dx, int dy) {
  const POINT p = OnSecondMonitor(dx, dy);
  e2e::MoveCursorTo(p.x, p.y);
}

const SecondMonitorInput secondMonitorInputs[] = {
    {"click_on_the_second_monitor_ends", true, [] { e2e::MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }},
    {"right_click_on_the_second_monitor_ends", true,
     [] { e2e::MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }},
    {"key_with_the_cursor_on_the_second_monitor_ends", true, [] { e2e::PressKey('A'); }},
    {"jump_of_30_on_the_second_monitor_ends", true, [] { MoveOnSecondMonitor(30, 0); }},
    // Virtual-screen coordinates: crossing from one monitor to the other in
    // small steps is a drift, wherever the second one lies.
    {"drift_from_the_second_monitor_to_the_first_does_not_end", false,
     [] {
       const int towardPrimary = SecondMonitor().left < 0 ? 1 : -1;
       for (int step = 1; step <= 30; ++step) MoveOnSecondMonitor(towardPrimary * step * 20, step * 5);
     }},
    {"jump_of_29_on_the_second_monitor_does_not_end", false,
     [] {
       MoveOnSecondMonitor(29, 0);
       MoveOnSecondMonitor(29, 29);
     }},
};

void RunSecondMonitorInput(const void* data) {
  const SecondMonitorInput& input = *static_cast<const SecondMonitorInput*>(data);
  std::vector<RECT> monitors;
  if (!TwoMonitors(monitors)) return;
  MoveOnSecondMonitor(0, 0);
  e2e::Process process;
  if (!e2e::StartSaver(process, "/S")) return;
  input.give();
  if (input.ends)
    e2e::ExpectExitZero(process, input.name);
  else
    e2e::ExpectStillRunningThenEnd(process, input.name);
}

const bool inputsRegistered = [] {
  for (const SecondMonitorInput& input : secondMonitorInputs)
    e2e::RegisterScenario(E2E_GROUP, input.name, RunSecondMonitorInput, &input);
  return true;
}();

}  // namespace
