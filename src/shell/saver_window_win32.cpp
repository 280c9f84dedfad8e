// The saver window: one class "yaxo" for the full-screen popup of /S and the
// preview child of /P. The procedure only dispatches; the board, the layout
// and the playback live in display/.
#include "shell/saver_window_win32.h"

#include <imm.h>

#include <cstdint>

#include "display/gdi_canvas_win32.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/playback.h"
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

LRESULT OnPaint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  {
    RECT r;
    GetClientRect(window, &r);
    GdiCanvas canvas(dc);
    PaintBoard(canvas, Rect{r.left, r.top, r.right, r.bottom});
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

// The mouse test takes the cursor's screen position, not the message's client one.
LRESULT OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam) {
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  return OnInput(window, WM_MOUSEMOVE, wParam, lParam, MotionEvent(cursor.x, cursor.y));
}

// Measures the drawing area's fonts on the window's own device context.
void LayOut(HWND window) {
  HDC dc = GetDC(window);
  {
    GdiCanvas canvas(dc);
    ComputeLayout(canvas);
  }
  ReleaseDC(window, dc);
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
  HWND window = CreateWindowExA(0, SaverClassName, "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return false;
  Win32WindowHost(window).SetClassBackground(colourScheme.fill);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  HDC dc = GetDC(window);
  layout.screenWidth = GetDeviceCaps(dc, HORZRES);
  layout.screenHeight = GetDeviceCaps(dc, VERTRES);
  ReleaseDC(window, dc);
  LayOut(window);
  ShowWindow(window, SW_SHOWMAXIMIZED);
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
