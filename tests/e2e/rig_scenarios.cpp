// The rig checks itself: the driver starts its own copy with a message box of
// known text, icon and buttons, and must read each of them back exactly.
#include <string>
#include <vector>

#include "driver.h"
#include "driver_state.h"

namespace {

// Tests the driver's own helpers against windows whose content is known beforehand. The message
// box and file dialog cases start a second copy of the driver's executable and learn from its exit
// code how the dialog ended. The input and capture cases use windows of this process instead, so
// messages are pumped here before results are read. Table rows are registered during static
// initialisation, before main walks the scenario list.
struct KnownBox {
  const char* name;
  const char* kind;
  e2e::Icon icon;
  std::vector<int> buttons;
  int answer;
};

// Must stay above the registration below: initialisation runs in order within a file, and each
// scenario keeps a pointer to its row.
const KnownBox boxes[] = {
    {"reads_warning_box", "warning", e2e::Icon::Warning, {IDOK}, IDOK},
    {"reads_information_box", "information", e2e::Icon::Information, {IDOK}, IDOK},
    {"reads_question_box", "question", e2e::Icon::Question, {IDOK, IDCANCEL}, IDCANCEL},
    {"reads_error_box", "error", e2e::Icon::Error, {IDOK}, IDOK},
    {"reads_box_without_icon", "none", e2e::Icon::None, {IDOK}, IDOK},
};

void ReadKnownBox(const void* data) {
  const KnownBox& known = *static_cast<const KnownBox*>(data);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  e2e::Process process;
  // The quotes keep a path with blanks as one argument.
  if (!e2e::StartProgram(std::string("\"") + self + "\" --message-box " + known.kind, "", process)) return;
  e2e::ExpectMessageBoxes(process, {{e2e::KnownBoxText, known.icon, known.buttons, known.answer}}, 20000);
  DWORD exitCode = e2e::WaitForExit(process, 20000);
  // The child returns 40 plus the pressed button's id, so IDOK (1) gives 41 and IDCANCEL (2) gives
  // 42. A timeout gives 0xFFFFFFFF and fails here too.
  e2e::Check(exitCode == static_cast<DWORD>(40 + known.answer), "exit code %lu, expected %d", exitCode, 40 + known.answer);
}

const bool registered = [] {
  for (const KnownBox& known : boxes) e2e::RegisterScenario(E2E_GROUP, known.name, ReadKnownBox, &known);
  return true;
}();

}  // namespace

namespace {

// Never reset, so the exact counts hold only for one run of the input scenario per process.
int clicks = 0;
int keys = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) ++clicks;
  if (message == WM_KEYDOWN && wParam == 'A') ++keys;
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateCountingWindow() {
  WNDCLASSA cls{};
  cls.lpfnWndProc = CountingProc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  cls.lpszClassName = "yaxo_e2e_counting";
  RegisterClassA(&cls);
  // A popup without a frame covers (100, 100)-(300, 250), which puts its centre at (200, 175),
  // where the scenario clicks.
  HWND window = CreateWindowExA(0, cls.lpszClassName, "input", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                                nullptr, cls.hInstance, nullptr);
  // SendInput's keys go to the foreground window, so this one has to be in front first.
  SetForegroundWindow(window);
  e2e::PumpFor(200);
  return window;
}

}  // namespace

// The helpers that later scenarios give their input with reach a window.
E2E_SCENARIO(input_reaches_window) {
  HWND window = CreateCountingWindow();
  e2e::ClickAt(200, 175);
  e2e::PressKey('A');
  // The window belongs to this thread, so the counters rise only once its queued input is
  // dispatched.
  e2e::PumpFor(200);
  e2e::Check(clicks == 1, "%d clicks arrived, expected 1", clicks);
  e2e::Check(keys == 1, "%d key presses arrived, expected 1", keys);
  POINT at;
  GetCursorPos(&at);
  e2e::Check(at.x == 200 && at.y == 175, "the cursor is at (%ld, %ld)", at.x, at.y);
  DestroyWindow(window);
}

// A capture shows the window's pixels, and a saved BMP holds them.
E2E_SCENARIO(captures_window) {
  HWND window = e2e::CreateParentWindow(320, 240);
  RECT client;
  GetClientRect(window, &client);
  POINT centre{client.right / 2, client.bottom / 2};
  ClientToScreen(window, &centre);
  e2e::Image screen;
  if (!e2e::Check(e2e::CaptureScreen(nullptr, screen), "no capture of the screen")) return;
  e2e::Check(screen.width == 1024 && screen.height == 768, "screen %dx%d, expected 1024x768", screen.width, screen.height);
  // Drops the top byte, which holds no colour.
  DWORD pixel = screen.At(centre.x, centre.y) & 0xFFFFFF;
  e2e::Check(pixel == 0x808080, "centre pixel 0x%06lx, expected the gray background", pixel);

  std::string path = e2e::driver.workRoot + "capture.bmp";
  std::string bytes;
  e2e::SaveBmp(screen, path);
  // A 14-byte file header and a 40-byte info header make 54; 32-bit rows need no padding, so the
  // total is 3145782 bytes.
  e2e::Check(e2e::ReadFileBytes(path, bytes) && bytes.size() == 54 + 1024 * 768 * 4 && bytes.compare(0, 2, "BM") == 0,
             "the saved BMP has %d bytes", static_cast<int>(bytes.size()));
  DeleteFileA(path.c_str());
  DestroyWindow(window);
}

// The open-file dialog shares the message box's class; it must not be taken
// for one (its buttons do not answer it).
E2E_SCENARIO(file_dialog_is_no_message_box) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  e2e::Process process;
  if (!e2e::StartProgram(std::string("\"") + self + "\" --file-dialog", "", process)) return;
  HWND dialog = e2e::WaitForTopWindow(process, "#32770", 20000);
  if (e2e::Check(dialog != nullptr, "no file dialog appeared")) {
    e2e::PumpFor(300);
    e2e::Check(!e2e::IsMessageBox(dialog), "the file dialog is taken for a message box");
    e2e::Check(e2e::WaitForMessageBox(process, 500) == nullptr, "a message box is found beside the file dialog");
    // Cancelling makes GetOpenFileNameA return zero, which the child reports as 42; a chosen file
    // would give 41.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  DWORD exitCode = e2e::WaitForExit(process, 20000);
  e2e::Check(exitCode == 42, "exit code %lu, expected 42 (cancelled)", exitCode);
}
