// The saver window: one class "yaxo" for the full-screen popup of /S, which
// covers the virtual screen and shows the board on every monitor, and the
// preview child of /P. The procedure only dispatches; the board, the layout
// and the playback live in display/.
#include "shell/saver_window_win32.h"

#include <imm.h>

#include <cstdint>
#include <vector>

#include "display/gdi_canvas_win32.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/playback.h"
#include "display/problem_order.h"
#include "display/saver_input.h"
#include "settings/settings.h"
#include "shell/command_line.h"
#include "shell/window_host_win32.h"

namespace yaxo {
namespace {

constexpr char SaverClassName[] = "yaxo";
constexpr UINT_PTR TimerId = 1;

void StartTimer(HWND window) { SetTimer(window, TimerId, settings.moveInterval, nullptr); }

LRESULT OnCreate(HWND window) {
  // Keys must arrive as plain key messages, with no composition window.
  ImmAssociateContext(window, nullptr);
  Win32WindowHost host(window);
  StartNextProblem(host);
  StartTimer(window);
  return 0;
}

LRESULT OnDestroy(HWND window) {
  KillTimer(window, TimerId);
  ShowCursor(TRUE);
  PostQuitMessage(0);
  return 0;
}

Rect FromRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// Each monitor's picture is drawn with the origin at its corner and clipped to
// it; the parts of the virtual screen on no monitor get the background only.
void PaintMonitors(HDC dc, const RECT& client) {
  SaveDC(dc);
  for (const MonitorLayout& m : monitorLayouts)
    ExcludeClipRect(dc, m.area.left, m.area.top, m.area.right, m.area.bottom);
  GdiCanvas(dc).FillRect(FromRect(client), colourScheme.fill);
  RestoreDC(dc, -1);
  for (const MonitorLayout& m : monitorLayouts) {
    SaveDC(dc);
    IntersectClipRect(dc, m.area.left, m.area.top, m.area.right, m.area.bottom);
    SetViewportOrgEx(dc, m.area.left, m.area.top, nullptr);
    {
      GdiCanvas canvas(dc);
      PaintBoard(canvas, m.layout, Rect{0, 0, m.area.right - m.area.left, m.area.bottom - m.area.top});
    }
    RestoreDC(dc, -1);
  }
}

LRESULT OnPaint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  if (monitorLayouts.empty()) {
    GdiCanvas canvas(dc);
    PaintBoard(canvas, FromRect(r));
  } else {
    PaintMonitors(dc, r);
  }
  EndPaint(window, &ps);
  return 0;
}

// A message box inside a tick (a fatal message) runs a modal loop that still
// dispatches timer 1; a tick started in there would play on beneath the
// message, and a failure that repeats would stack one more box per period.
bool ticking = false;

LRESULT OnTimer(HWND window) {
  if (ticking) return 0;
  ticking = true;
  Win32WindowHost host(window);
  PlaybackTick(host);
  ticking = false;
  return 0;
}

// Refusing deactivation keeps the saver in front; the exit question must be
// allowed to take the activation, or it could not be answered.
LRESULT OnNcActivate(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam != 0 || saverInput.confirmingExit != 0) return DefWindowProcA(window, WM_NCACTIVATE, wParam, lParam);
  return 0;
}

LRESULT OnSysCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  // The low four bits of the command are the system's own.
  const WPARAM command = wParam & 0xFFF0;
  if (command == SC_CLOSE || command == SC_SCREENSAVE) return 0;
  return DefWindowProcA(window, WM_SYSCOMMAND, wParam, lParam);
}

// The exit question stops the playback and shows the cursor while it is up.
class WindowPause final : public SaverPause {
 public:
  explicit WindowPause(HWND window) : window_(window) {}
  void Pause() override {
    KillTimer(window_, TimerId);
    ShowCursor(TRUE);
  }
  void Resume() override {
    ShowCursor(FALSE);
    StartTimer(window_);
  }

 private:
  HWND window_;
};

// The input messages, translated for the saver's input rules: 0 when they
// destroyed the window, otherwise the default.
LRESULT OnInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const SaverEvent& event) {
  Win32WindowHost host(window);
  WindowPause pause(window);
  if (HandleSaverEvent(event, settings.escOnly, host, pause)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

// The mouse test takes the cursor's position on the virtual screen, not the
// message's client one.
LRESULT OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam) {
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  return OnInput(window, WM_MOUSEMOVE, wParam, lParam, MotionEvent(cursor.x, cursor.y));
}

// Measures the drawing area's fonts on the window's own device context, at
// dpiY (0: the device's).
void LayOut(HWND window, int dpiY = 0) {
  HDC dc = GetDC(window);
  {
    GdiCanvas canvas(dc, dpiY);
    ComputeLayout(canvas);
  }
  ReleaseDC(window, dc);
}

RECT VirtualScreen() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// A per-monitor aware program gets the system's DPI from every device context;
// the monitor's own comes from GetDpiForMonitor (Windows 8.1 on, so it is
// looked up), and 0 where there is none.
int MonitorDpi(HMONITOR monitor) {
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    FARPROC found = shcore != nullptr ? GetProcAddress(shcore, "GetDpiForMonitor") : nullptr;
    return reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void*>(found));
  }();
  constexpr int EffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  UINT dpiX = 0, dpiY = 0;
  if (getDpi == nullptr || getDpi(monitor, EffectiveDpi, &dpiX, &dpiY) != S_OK) return 0;
  return static_cast<int>(dpiY);
}

struct FoundMonitor {
  RECT rect;  // on the virtual screen, then in the window's client coordinates
  int dpiY;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
  auto& found = *reinterpret_cast<std::vector<FoundMonitor>*>(parameter);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  // A mirrored display repeats a rectangle: one picture there is enough.
  for (const FoundMonitor& f : found)
    if (EqualRect(&f.rect, &info.rcMonitor)) return TRUE;
  found.push_back({info.rcMonitor, MonitorDpi(monitor)});
  return TRUE;
}

// One layout per monitor, for its size and at its DPI, placed in the window's
// client coordinates. Without any monitor found, the primary screen's size at
// the window's corner, as the single picture had it before.
void LayOutMonitors(HWND window) {
  std::vector<FoundMonitor> found;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&found));
  for (FoundMonitor& f : found) MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&f.rect), 2);
  if (found.empty()) {
    HDC dc = GetDC(window);
    found.push_back({RECT{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)}, 0});
    ReleaseDC(window, dc);
  }
  monitorLayouts.clear();
  for (const FoundMonitor& f : found) {
    layout.screenWidth = f.rect.right - f.rect.left;
    layout.screenHeight = f.rect.bottom - f.rect.top;
    LayOut(window, f.dpiY);
    monitorLayouts.push_back({FromRect(f.rect), layout});
  }
}

// The full-screen window covers the whole virtual screen, topmost.
void CoverVirtualScreen(HWND window) {
  const RECT r = VirtualScreen();
  SetWindowPos(window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

// A monitor came, went or changed its size or scale: the window covers the
// new virtual screen and every monitor is laid out anew. The preview has no
// monitors of its own and keeps its parent's size.
LRESULT OnDisplayChange(HWND window) {
  if (monitorLayouts.empty()) return 0;
  CoverVirtualScreen(window);
  LayOutMonitors(window);
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

}  // namespace

ATOM RegisterSaverClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SaverWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, SaverClassName);
  wc.hIconSm = LoadIconA(instance, SaverClassName);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = SaverClassName;
  return RegisterClassExA(&wc);
}

bool CreateSaverWindow(HINSTANCE instance) {
  // The rectangle is given, not CW_USEDEFAULT and a maximised show: that would
  // cover the primary monitor only.
  const RECT r = VirtualScreen();
  HWND window = CreateWindowExA(0, SaverClassName, "", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return false;
  Win32WindowHost(window).SetClassBackground(colourScheme.fill);
  CoverVirtualScreen(window);
  LayOutMonitors(window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return true;
}

bool CreatePreviewWindow(HINSTANCE instance) {
  // A full-screen saver of this program is running: the preview would only compete with it.
  if (FindWindowA(SaverClassName, nullptr) != nullptr) return false;
  HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(PreviewParent));
  ShowWindow(parent, SW_SHOW);
  RECT r;
  if (!GetWindowRect(parent, &r)) return false;
  layout.screenWidth = r.right - r.left;
  layout.screenHeight = r.bottom - r.top;
  SetPreviewOrder(true);
  HWND window = CreateWindowExA(0, SaverClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, layout.screenWidth,
                                layout.screenHeight, parent, nullptr, instance, nullptr);
  if (window == nullptr) return false;
  Win32WindowHost(window).SetClassBackground(colourScheme.fill);
  LayOut(window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return true;
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_DESTROY:
      return OnDestroy(window);
    case WM_PAINT:
      return OnPaint(window);
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCACTIVATE:
      return OnNcActivate(window, wParam, lParam);
    case WM_SYSCOMMAND:
      return OnSysCommand(window, wParam, lParam);
    case WM_TIMER:
      return OnTimer(window);
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      return OnDisplayChange(window);
    case WM_MOUSEMOVE:
      return OnMouseMove(window, wParam, lParam);
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
      // 27 is both the Esc key's code and the Esc character.
      return OnInput(window, message, wParam, lParam, KeyEvent(wParam == 27));
    case WM_LBUTTONDOWN:
      return OnInput(window, message, wParam, lParam, ButtonEvent(1));
    case WM_MBUTTONDOWN:
      return OnInput(window, message, wParam, lParam, ButtonEvent(2));
    case WM_RBUTTONDOWN:
      return OnInput(window, message, wParam, lParam, ButtonEvent(3));
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace yaxo
