// The saver window of /S and /P as the screen-saver machinery and its users
// meet it: the picture where the layout puts it (computed here from "龍"
// measured in the same logical fonts), the input that ends it and the input
// that must not, the Esc-only question, the preview, the rhythm of the
// playback over a collection, and resources that stay flat over a long run.
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "driver.h"
#include "driver_state.h"
#include "saver_checks.h"

namespace {

using e2e::BuiltInTitle;
using e2e::Capture;
using e2e::CaptureSteady;
using e2e::CheckGrid;
using e2e::CheckTitle;
using e2e::Differ;
using e2e::ExpectedGeometry;
using e2e::ExpectExitZero;
using e2e::ExpectStillRunningThenEnd;
using e2e::Geometry;
using e2e::Image;
using e2e::IsInk;
using e2e::SaveShot;
using e2e::SettingsFile;
using e2e::StartSaver;
using e2e::StartTimeoutMs;
using e2e::View;

// ---------------------------------------------------------------- the picture

E2E_SCENARIO(full_screen_picture) {
  e2e::Process process;
  if (!StartSaver(process, "/S")) return;
  RECT r;
  GetWindowRect(e2e::FindTopWindow(process.info.dwProcessId, "yaxo"), &r);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  e2e::Check(r.left == 0 && r.top == 0 && r.right == width && r.bottom == height,
             "the window covers (%ld, %ld)-(%ld, %ld), not the screen %dx%d", r.left, r.top, r.right, r.bottom, width,
             height);
  Image image;
  if (Capture(image)) {
    SaveShot(image, "full_screen");
    const Geometry g = ExpectedGeometry(width, height);
    const View v{image, 0, 0, width, height, false};
    CheckGrid(v, g, "full screen");
    CheckTitle(v, g, BuiltInTitle, "full screen");
    e2e::Check(!IsInk(image.At(2, height - 3), false) && !IsInk(image.At(width - 3, 2), false),
               "the first problem is not on the normal white background");
  }
  e2e::PressKey('Q');
  ExpectExitZero(process, "a key");
}

// The last move's cell as the saver tints it on the normal white: the text
// background a quarter of the way to black.
constexpr DWORD MarkTint = 0xBFBFBF;

struct Mark {
  int count = 0;
  int x = 0, y = 0;  // the centre of the tinted pixels
};

Mark FindMark(const Image& image) {
  Mark m;
  long long sx = 0, sy = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((image.At(x, y) & 0xFFFFFF) == MarkTint) {
        ++m.count;
        sx += x;
        sy += y;
      }
  if (m.count > 0) {
    m.x = static_cast<int>(sx / m.count);
    m.y = static_cast<int>(sy / m.count);
  }
  return m;
}

int TintAround(const Image& image, int cx, int cy, int half) {
  int n = 0;
  for (int y = std::max(0, cy - half); y < std::min(image.height, cy + half); ++y)
    for (int x = std::max(0, cx - half); x < std::min(image.width, cx + half); ++x)
      n += (image.At(x, y) & 0xFFFFFF) == MarkTint ? 1 : 0;
  return n;
}

// The row of the grid's bottom edge: the lowest with an unbroken line of
// ink longer than any text.
int GridBottom(const Image& image) {
  for (int y = image.height - 1; y >= 0; --y) {
    int run = 0, longest = 0;
    for (int x = 0; x < image.width; ++x) {
      run = IsInk(image.At(x, y), false) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= image.width / 3) return y;
  }
  return -1;
}

struct Band {
  int ink = 0;
  unsigned long long hash = 1469598103934665603ull;
};

Band BandBelow(const Image& image, int top) {
  Band b;
  for (int y = top; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const DWORD p = image.At(x, y) & 0xFFFFFF;
      b.ink += IsInk(p, false) ? 1 : 0;
      b.hash = (b.hash ^ p) * 1099511628211ull;
    }
  return b;
}

// With 棋譜表示 and 最終手強調 the saver draws the caption below the grid and
// tints the last move's cell; at the next move the caption reads anew and
// the old cell's tint is gone, which the partial repaint must see to.
E2E_SCENARIO(caption_and_last_move_mark) {
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  if (!StartSaver(process, "/S", SettingsFile({u8"表示速度=1500", u8"棋譜表示", u8"最終手強調"}))) return;
  Image start;
  if (!CaptureSteady(start)) return;
  SaveShot(start, "caption_start");
  const int gridBottom = GridBottom(start);
  const Band startBand = BandBelow(start, gridBottom + 1);
  e2e::Check(gridBottom > 0 && gridBottom < start.height - 20, "no room for the caption below the grid (%d)",
             gridBottom);
  e2e::Check(startBand.ink > 100, "no caption below the grid at the start (%d ink pixels)", startBand.ink);
  e2e::Check(FindMark(start).count == 0, "a mark before the first move");

  // Two moves, each a picture that stands for a tick.
  std::vector<Image> moves;
  std::vector<Mark> marks;
  const DWORD begin = GetTickCount();
  while (moves.size() < 2 && GetTickCount() - begin < 15000) {
    e2e::PumpFor(100);
    Image image;
    if (!CaptureSteady(image)) break;
    const Mark m = FindMark(image);
    if (m.count < 400) continue;
    if (!marks.empty() && std::abs(m.x - marks.back().x) + std::abs(m.y - marks.back().y) < 10) continue;
    moves.push_back(std::move(image));
    marks.push_back(m);
  }
  if (!e2e::Check(moves.size() == 2, "saw %d marked moves in 15 s", static_cast<int>(moves.size()))) {
    e2e::Terminate(process);
    return;
  }
  SaveShot(moves[0], "caption_move1");
  SaveShot(moves[1], "caption_move2");
  const Band first = BandBelow(moves[0], gridBottom + 1), second = BandBelow(moves[1], gridBottom + 1);
  e2e::Check(GridBottom(moves[0]) == gridBottom, "the grid moved");
  e2e::Check(first.hash != startBand.hash && second.hash != first.hash, "the caption does not follow the moves");
  e2e::Check(TintAround(moves[1], marks[0].x, marks[0].y, 12) < 20,
             "the first move's mark is still there after the second (%d tinted pixels)",
             TintAround(moves[1], marks[0].x, marks[0].y, 12));
  e2e::PressKey('Q');
  ExpectExitZero(process, "a key");
}

// What Windows reads before the program runs: per-monitor DPI awareness
// (Wine does not scale, so only the file can show it) and common controls 6.
E2E_SCENARIO(manifest_is_embedded) {
  HMODULE module = LoadLibraryExA(e2e::driver.yaxoPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!e2e::Check(module != nullptr, "cannot open %s as a data file", e2e::driver.yaxoPath.c_str())) return;
  std::string manifest;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    if (bytes) manifest.assign(bytes, SizeofResource(module, found));
  }
  FreeLibrary(module);
  if (!e2e::Check(!manifest.empty(), "no application manifest (RT_MANIFEST 1)")) return;
  e2e::Check(manifest.find(">PerMonitorV2, PerMonitor<") != std::string::npos,
             "the manifest asks for no per-monitor DPI awareness");
  e2e::Check(manifest.find(">true/pm<") != std::string::npos,
             "the manifest has no per-monitor fallback for older systems");
  e2e::Check(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") != std::string::npos,
             "the manifest does not ask for common controls 6");
}

// ------------------------------------------------------------- ending by input

void SendMouse(DWORD flags, DWORD data = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  SendInput(1, &input, sizeof input);
  e2e::PumpFor(50);
}

// Each of these is input: the program ends with exit code 0.
struct EndingInput {
  const char* name;
  std::function<void()> give;
};
const EndingInput endingInputs[] = {
    {"key_ends", [] { e2e::PressKey('A'); }},
    {"left_button_ends", [] { e2e::MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }},
    {"right_button_ends", [] { e2e::MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }},
    {"middle_button_ends", [] { e2e::MouseButton(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP); }},
    {"jump_of_30_across_ends",
     [] {
       e2e::MoveCursorTo(500, 400);
       e2e::MoveCursorTo(530, 400);
     }},
    {"jump_of_30_up_ends",
     [] {
       e2e::MoveCursorTo(500, 400);
       e2e::MoveCursorTo(500, 370);
     }},
};

void RunEndingInput(const void* data) {
  const EndingInput& input = *static_cast<const EndingInput*>(data);
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  if (!StartSaver(process, "/S")) return;
  input.give();
  ExpectExitZero(process, input.name);
}

// None of these is input: the program goes on.
const EndingInput ignoredInputs[] = {
    // The window appears under the cursor, far from the top-left corner that
    // "no position yet" would stand for: its first mouse move only records.
    {"first_move_only_records", [] { e2e::MoveCursorTo(502, 401); }},
    {"jumps_of_29_do_not_end",
     [] {
       e2e::MoveCursorTo(500, 400);
       e2e::MoveCursorTo(529, 400);
       e2e::MoveCursorTo(529, 371);
       e2e::MoveCursorTo(500, 342);
     }},
    {"slow_drift_across_the_screen_does_not_end",
     [] {
       // From (500, 400) left, then up across, then down: 24 pixels at a time.
       for (int step = 1; step <= 20; ++step) e2e::MoveCursorTo(500 - step * 24, 400);
       for (int step = 1; step <= 40; ++step) e2e::MoveCursorTo(20 + step * 24, 400 - step * 9);
       for (int step = 1; step <= 30; ++step) e2e::MoveCursorTo(980, 40 + step * 24);
     }},
    {"releases_wheel_and_side_buttons_do_not_end",
     [] {
       SendMouse(MOUSEEVENTF_LEFTUP);
       SendMouse(MOUSEEVENTF_RIGHTUP);
       SendMouse(MOUSEEVENTF_MIDDLEUP);
       SendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(WHEEL_DELTA));
       SendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
       SendMouse(MOUSEEVENTF_XDOWN, XBUTTON1);
       SendMouse(MOUSEEVENTF_XUP, XBUTTON1);
     }},
};

void RunIgnoredInput(const void* data) {
  const EndingInput& input = *static_cast<const EndingInput*>(data);
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  if (!StartSaver(process, "/S")) return;
  input.give();
  ExpectStillRunningThenEnd(process, input.name);
}

const bool inputsRegistered = [] {
  for (const EndingInput& input : endingInputs) e2e::RegisterScenario(E2E_GROUP, input.name, RunEndingInput, &input);
  for (const EndingInput& input : ignoredInputs) e2e::RegisterScenario(E2E_GROUP, input.name, RunIgnoredInput, &input);
  return true;
}();

// ------------------------------------------------------------------ Esc only

void PressAltF4() {
  INPUT inputs[4]{};
  for (INPUT& input : inputs) input.type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = VK_MENU;
  inputs[1].ki.wVk = VK_F4;
  inputs[2].ki.wVk = VK_F4;
  inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
  inputs[3].ki.wVk = VK_MENU;
  inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, inputs, sizeof(INPUT));
  e2e::PumpFor(100);
}

// Waits for the exit question and checks that it is the one question.
HWND ExpectQuestion(e2e::Process& process) {
  HWND box = e2e::WaitForMessageBox(process, 5000);
  if (!e2e::Check(box != nullptr, "Esc asked no question")) return nullptr;
  e2e::MessageBoxInfo info;
  e2e::ReadMessageBox(box, info);
  e2e::Check(info.text == e2e::Wide(u8"終了しますか？"), "the question reads \"%s\"",
             e2e::Printable(info.text).c_str());
  e2e::Check(info.caption == L"yaxo", "the question's caption is \"%s\"", e2e::Printable(info.caption).c_str());
  e2e::Check(info.icon == e2e::Icon::Question, "the question's icon is %s", e2e::IconName(info.icon));
  e2e::Check(info.buttons == std::vector<int>{IDOK, IDCANCEL}, "the question has not OK and Cancel");
  e2e::Check(GetWindow(box, GW_OWNER) == e2e::FindTopWindow(process.info.dwProcessId, "yaxo", false),
             "the question is not owned by the saver window");
  return box;
}

void AnswerAndWait(HWND box, int button) {
  e2e::AnswerMessageBox(box, button);
  for (int i = 0; i < 250 && IsWindow(box); ++i) e2e::PumpFor(20);
  e2e::Check(!IsWindow(box), "the question did not close");
}

int MessageBoxCount(DWORD processId) {
  struct Count {
    DWORD processId;
    int boxes;
  } count{processId, 0};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* c = reinterpret_cast<Count*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == c->processId && IsWindowVisible(window) && e2e::ClassName(window) == "#32770") ++c->boxes;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.boxes;
}

bool CursorShowing() {
  CURSORINFO cursor{};
  cursor.cbSize = sizeof cursor;
  GetCursorInfo(&cursor);
  return (cursor.flags & CURSOR_SHOWING) != 0;
}

E2E_SCENARIO(esc_only_asks_and_cancel_resumes) {
  constexpr int TickMs = 500;
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  HWND window = StartSaver(process, "/S", SettingsFile({u8"停止条件=ESC", u8"表示速度=500"}));
  if (!window) return;
  e2e::PumpFor(4500);  // the start pause and some moves, each repainted in part

  e2e::PressKey('A');
  e2e::PressKey(VK_SPACE);
  e2e::MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  e2e::MouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  e2e::MouseButton(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
  e2e::MoveCursorTo(500, 400);
  e2e::MoveCursorTo(800, 600);
  PressAltF4();
  e2e::PumpFor(800);
  if (!e2e::Check(!e2e::HasEnded(process), "keys, clicks, a jump or Alt+F4 ended the program")) return;
  e2e::Check(e2e::FindTopWindow(process.info.dwProcessId, "#32770") == nullptr, "only Esc may ask the question");
  e2e::Check(IsWindowVisible(window) != 0, "Alt+F4 closed the window");

  Image asked, answered, resumed;
  CaptureSteady(asked);
  e2e::PressKey(VK_ESCAPE);
  HWND box = ExpectQuestion(process);
  if (!box) {
    e2e::Terminate(process);
    return;
  }
  e2e::Check(CursorShowing(), "the cursor is hidden while the question is shown");
  // Five ticks with the question open; meanwhile the whole window is
  // repainted, so what the partial repaints had left must equal a whole paint.
  e2e::PumpFor(5 * TickMs / 2);
  // One press of Esc gives a key and a character message: one question.
  e2e::Check(MessageBoxCount(process.info.dwProcessId) == 1, "%d questions are open at once",
             MessageBoxCount(process.info.dwProcessId));
  InvalidateRect(window, nullptr, TRUE);
  e2e::PumpFor(5 * TickMs / 2);
  const DWORD cancelled = GetTickCount();
  AnswerAndWait(box, IDCANCEL);
  e2e::PumpFor(100);
  CaptureSteady(answered);
  const DWORD capturedAfter = GetTickCount() - cancelled;
  SaveShot(asked, "esc_before");
  SaveShot(answered, "esc_after_cancel");
  if (e2e::Check(capturedAfter < TickMs - 50, "the picture after Cancel came %lu ms late", capturedAfter)) {
    const int differ = Differ(asked, answered);
    e2e::Check(differ == 0,
               "%d pixels changed between Esc and Cancel: the playback went on, or a whole repaint differs from the "
               "partial ones",
               differ);
  }
  e2e::Check(e2e::WaitForMessageBox(process, 1500) == nullptr, "a second question opened after Cancel");
  Capture(resumed);
  SaveShot(resumed, "esc_resumed");
  e2e::Check(Differ(answered, resumed) > 0, "the playback did not go on after Cancel");
  e2e::Check(!CursorShowing(), "the cursor is shown again after Cancel");
  e2e::Check(!e2e::HasEnded(process), "Cancel ended the program");

  e2e::PressKey(VK_ESCAPE);
  box = ExpectQuestion(process);
  if (!box) {
    e2e::Terminate(process);
    return;
  }
  AnswerAndWait(box, IDOK);
  ExpectExitZero(process, "OK to the question");
}

// ------------------------------------------------------------------ preview

// Waits for the preview child in the parent, keeping the parent answering.
HWND WaitForPreview(e2e::Process& process, HWND parent) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < StartTimeoutMs;) {
    if (HWND child = e2e::FindChild(parent, "yaxo")) return child;
    if (e2e::HasEnded(process)) return nullptr;
    e2e::PumpFor(20);
  }
  return nullptr;
}

E2E_SCENARIO(preview_fills_the_parent_and_a_click_ends_it) {
  HWND parent = e2e::CreateParentWindow(400, 300);
  e2e::Sandbox box = e2e::MakeSandbox();
  e2e::Process process;
  if (!parent || !e2e::StartYaxo(box, "/p " + e2e::HandleText(parent), process)) return;
  HWND child = WaitForPreview(process, parent);
  if (!e2e::Check(child != nullptr, "no preview window in the parent")) {
    e2e::Terminate(process);
    DestroyWindow(parent);
    return;
  }
  e2e::PumpFor(800);
  RECT parentRect, childRect, clientRect;
  GetWindowRect(parent, &parentRect);
  GetWindowRect(child, &childRect);
  GetClientRect(parent, &clientRect);
  const int width = parentRect.right - parentRect.left, height = parentRect.bottom - parentRect.top;
  e2e::Check(childRect.right - childRect.left == width && childRect.bottom - childRect.top == height,
             "the preview is %ldx%ld, the parent %dx%d", childRect.right - childRect.left,
             childRect.bottom - childRect.top, width, height);
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  e2e::Check(childRect.left == origin.x && childRect.top == origin.y,
             "the preview does not start at the parent's corner");

  Image image;
  if (Capture(image)) {
    SaveShot(image, "preview");
    const Geometry g = ExpectedGeometry(width, height);
    e2e::Check(g.pieceSize < 420, "the fonts should have been made smaller for %dx%d", width, height);
    const View v{image, origin.x, origin.y, clientRect.right, clientRect.bottom, false};
    // Wine 8 does not put a child window's drawing on the screen when the
    // child belongs to another process than its parent: the area then shows
    // one colour, and only the window's size and its input can be checked.
    bool uniform = true;
    for (int y = 0; y < clientRect.bottom && uniform; ++y)
      for (int x = 0; x < clientRect.right && uniform; ++x)
        uniform = image.At(origin.x + x, origin.y + y) == image.At(origin.x, origin.y);
    if (uniform)
      std::printf("    the preview's drawing is not shown on this screen; its picture is not checked\n");
    else
      CheckGrid(v, g, "preview");
  }
  e2e::ClickAt(origin.x + clientRect.right / 2, origin.y + clientRect.bottom / 2);
  ExpectExitZero(process, "a click in the preview");
  DestroyWindow(parent);
}

E2E_SCENARIO(preview_while_the_saver_runs_ends_at_once) {
  e2e::MoveCursorTo(500, 400);
  e2e::Process saver;
  if (!StartSaver(saver, "/S")) return;
  HWND parent = e2e::CreateParentWindow(300, 200);
  e2e::Sandbox box = e2e::MakeSandbox();
  e2e::Process preview;
  if (parent && e2e::StartYaxo(box, "/p " + e2e::HandleText(parent), preview)) {
    ExpectExitZero(preview, "a preview started while the saver runs");
    e2e::Check(e2e::FindChild(parent, "yaxo") == nullptr, "the refused preview left a window");
  }
  e2e::Check(!e2e::HasEnded(saver), "the refused preview ended the saver");
  // The parent window has the keyboard now; a mouse jump reaches the saver.
  e2e::MoveCursorTo(800, 600);
  ExpectExitZero(saver, "a mouse jump");
  if (parent) DestroyWindow(parent);
}

// -------------------------------------------------- a collection, its rhythm

std::string Collection() {
  const std::u8string text =
      u8"詰将棋：一\r\n"
      u8"ＳＳタイトル：第一問\r\n"
      u8"攻方：33角\r\n"
      u8"受方：11玉 22金\r\n"
      u8"攻方持駒：金\r\n"
      u8"作意：\r\n"
      u8"22角成(33) 同玉(11) 23金打 まで\r\n"
      u8"／詰将棋終了\r\n"
      // The attacker holds no rook: this record fails and is skipped.
      u8"詰将棋：二\r\n"
      u8"ＳＳタイトル：失敗作\r\n"
      u8"攻方：33角\r\n"
      u8"受方：11玉\r\n"
      u8"作意：\r\n"
      u8"55飛打 まで\r\n"
      u8"／詰将棋終了\r\n"
      u8"詰将棋：三\r\n"
      u8"ＳＳタイトル：第三問\r\n"
      u8"攻方：33角\r\n"
      u8"受方：11玉 22金\r\n"
      u8"攻方持駒：金\r\n"
      u8"受方持駒：なし\r\n"
      u8"作意：\r\n"
      u8"22角成(33) 同玉(11) 23金打 まで\r\n"
      u8"／詰将棋終了\r\n";
  return e2e::Cp932(e2e::Wide(text.c_str()));
}

// One stretch of time over which the screen showed the same picture.
struct Run {
  unsigned long long hash;
  DWORD start, end;
  bool inverted;
  Image picture;
};

unsigned long long HashOf(const Image& image) {
  unsigned long long h = 1469598103934665603ull;
  for (DWORD p : image.pixels) h = (h ^ (p & 0xFFFFFF)) * 1099511628211ull;
  return h;
}

E2E_SCENARIO(collection_rhythm_and_inversion) {
  constexpr int TickMs = 400;
  constexpr DWORD WatchMs = 10000;
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  if (!StartSaver(process, "p.ykz", SettingsFile({u8"表示速度=400"}), Collection())) return;

  // Sample the screen until the second shown problem has made two moves.
  std::vector<Run> runs;
  const DWORD begin = GetTickCount();
  DWORD last = 0, widestGap = 0;
  Image image;
  while (GetTickCount() - begin < WatchMs && e2e::CaptureScreen(nullptr, image)) {
    const DWORD now = GetTickCount() - begin;
    widestGap = std::max(widestGap, now - last);
    last = now;
    const unsigned long long hash = HashOf(image);
    if (!runs.empty() && runs.back().hash == hash) {
      runs.back().end = now;
    } else {
      // The inverted colours put black where the normal ones have white.
      runs.push_back({hash, now, now, IsInk(image.At(2, 2), false), image});
    }
    e2e::PumpFor(5);
  }
  if (!e2e::Check(widestGap < TickMs / 4, "the screen was sampled only every %lu ms", widestGap)) {
    e2e::Terminate(process);
    return;
  }
  // A picture replaced within a third of a tick is a paint in progress.
  std::vector<Run> shown;
  for (size_t i = 0; i < runs.size(); ++i) {
    const DWORD next = i + 1 < runs.size() ? runs[i + 1].start : runs[i].end;
    if (static_cast<int>(next - runs[i].start) < TickMs / 3) continue;
    if (!shown.empty() && shown.back().hash == runs[i].hash) {
      shown.back().end = runs[i].end;
    } else {
      shown.push_back(std::move(runs[i]));
    }
  }
  // The first picture started before we looked; from the first move on:
  // moves one tick apart, the final position for seven, the next problem
  // (the failing record skipped) inverted, its start for three ticks.
  const int expectedTicks[] = {3, 1, 1, 7, 3, 1};
  const bool expectedInverted[] = {false, false, false, false, true, true};
  if (!e2e::Check(shown.size() >= 7, "%d pictures in 10 s, expected the two problems' stages",
                  static_cast<int>(shown.size()))) {
    for (const Run& run : shown) std::printf("    picture from %lu to %lu ms\n", run.start, run.end);
    e2e::Terminate(process);
    return;
  }
  for (int i = 0; i < 6; ++i) {
    const Run& run = shown[i];
    // Each stage lasts from its start to the start of the next one.
    const int lasted = static_cast<int>(shown[i + 1].start - run.start);
    if (i > 0)
      e2e::Check(std::abs(lasted - expectedTicks[i] * TickMs) <= TickMs / 2,
                 "stage %d lasted %d ms, expected %d ticks of %d ms", i, lasted, expectedTicks[i], TickMs);
    e2e::Check(run.inverted == expectedInverted[i], "stage %d is %s, expected %s", i,
               run.inverted ? "inverted" : "in the normal colours", expectedInverted[i] ? "inverted" : "normal");
    char name[32];
    std::snprintf(name, sizeof name, "rhythm_%d", i);
    SaveShot(run.picture, name);
  }
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const Geometry g = ExpectedGeometry(width, height);
  CheckTitle(View{shown[0].picture, 0, 0, width, height, false}, g, u8"第一問", "first problem");
  CheckTitle(View{shown[4].picture, 0, 0, width, height, true}, g, u8"第三問", "second shown problem");
  CheckGrid(View{shown[4].picture, 0, 0, width, height, true}, g, "second shown problem");
  e2e::PressKey('Q');
  ExpectExitZero(process, "a key");
}

// A folder on the command line: its files in name order, a record that fails
// skipped, a file of another extension never read.
E2E_SCENARIO(a_folder_collection_shows_its_record_files) {
  e2e::Sandbox box = e2e::MakeSandbox();
  const std::string folder = box.workDir + "probs\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  // A move from an empty square: the record fails.
  e2e::WriteFileBytes(folder + "a.csa", "V2.2\r\nPI\r\n+\r\n+5554FU\r\n");
  const std::u8string kif =
      u8"表題：棋譜の頭金\r\n"
      u8"後手の持駒：なし\r\n"
      u8"  ９ ８ ７ ６ ５ ４ ３ ２ １\r\n"
      u8"+---------------------------+\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・v玉|一\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|二\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ 歩|三\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|八\r\n"
      u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|九\r\n"
      u8"+---------------------------+\r\n"
      u8"先手の持駒：金\r\n"
      u8"手数----指手---------消費時間--\r\n"
      u8"   1 １二金打\r\n"
      u8"   2 詰み\r\n";
  e2e::WriteFileBytes(folder + "b.kif", e2e::Cp932(e2e::Wide(kif.c_str())));
  e2e::WriteFileBytes(folder + "0.txt", e2e::Cp932(e2e::Wide(u8"詰将棋：\r\nＳＳタイトル：読まない\r\n攻方：13歩\r\n"
                                                             u8"受方：11玉\r\n攻方持駒：金\r\n作意：\r\n"
                                                             u8"12金打 まで\r\n／詰将棋終了\r\n")));
  e2e::Process process;
  if (!e2e::StartYaxo(box, "probs", process)) return;
  if (!e2e::Check(e2e::WaitForTopWindow(process, "yaxo", StartTimeoutMs) != nullptr, "no saver window appeared")) {
    e2e::Terminate(process);
    return;
  }
  e2e::PumpFor(700);
  Image image;
  if (Capture(image)) {
    SaveShot(image, "folder_collection");
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const Geometry g = ExpectedGeometry(width, height);
    const View v{image, 0, 0, width, height, false};
    CheckTitle(v, g, u8"棋譜の頭金", "the folder's KIF record");
    CheckGrid(v, g, "the folder's KIF record");
  }
  e2e::PressKey('Q');
  ExpectExitZero(process, "a key");
}

// ------------------------------------------------------------ a long run

// PagefileUsage is the private memory; Wine leaves PrivateUsage at 0.
SIZE_T PrivateBytes(e2e::Process& process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(process.info.hProcess, &counters, sizeof counters);
  return counters.PagefileUsage;
}

E2E_SCENARIO(resources_stay_flat_over_thousands_of_ticks) {
  e2e::MoveCursorTo(500, 400);
  e2e::Process process;
  // The shortest timer period, and an inversion every ten moves: every
  // region, font, pen and class brush of the playback is made again and again.
  if (!StartSaver(process, "/S", SettingsFile({u8"表示速度=1", u8"色彩反転タイミング=10"}))) return;
  // Wine's own caches grow for the first half minute of such a run (some
  // 600 KB) and then stay; a leak of ours would go on growing.
  e2e::PumpFor(36000);
  const DWORD gdiStart = e2e::GuiResources(process, GR_GDIOBJECTS);
  const DWORD userStart = e2e::GuiResources(process, GR_USEROBJECTS);
  const SIZE_T memoryStart = PrivateBytes(process);
  DWORD gdiMax = gdiStart, userMax = userStart;
  SIZE_T memoryMax = memoryStart;
  Image image;
  for (int second = 0; second < 20 && !e2e::HasEnded(process); ++second) {
    e2e::PumpFor(1000);
    gdiMax = std::max(gdiMax, e2e::GuiResources(process, GR_GDIOBJECTS));
    userMax = std::max(userMax, e2e::GuiResources(process, GR_USEROBJECTS));
    memoryMax = std::max(memoryMax, PrivateBytes(process));
  }
  if (Capture(image)) SaveShot(image, "long_run");
  e2e::Check(!e2e::HasEnded(process), "the long run ended by itself");
  // A paint in progress holds a font and a pen or two. Wine 8 counts no
  // objects (GetGuiResources gives 0); there a leak shows in the memory.
  e2e::Check(gdiMax <= gdiStart + 4, "GDI objects grew from %lu to %lu", gdiStart, gdiMax);
  e2e::Check(userMax <= userStart + 1, "USER objects grew from %lu to %lu", userStart, userMax);
  e2e::Check(memoryStart > 0 && memoryMax <= memoryStart + 64 * 1024, "private memory grew from %llu to %llu bytes",
             static_cast<unsigned long long>(memoryStart), static_cast<unsigned long long>(memoryMax));
  std::printf("    GDI %lu..%lu, USER %lu..%lu, private bytes %llu..%llu\n", gdiStart, gdiMax, userStart, userMax,
              static_cast<unsigned long long>(memoryStart), static_cast<unsigned long long>(memoryMax));
  e2e::PressKey('Q');
  ExpectExitZero(process, "a key");
}

}  // namespace
