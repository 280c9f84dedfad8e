// The end-to-end test driver: a Win32 program, run under Wine in the same
// session as the real yaxo.scr, that starts it as the screen-saver machinery
// and its users do, and checks what it shows and what it leaves behind.
//
// Adding scenarios: put them in tests/e2e/<group>_scenarios.cpp (re-run the
// CMake configure step); each file is one CTest test "e2e_<group>" (label
// "wine"), run by scripts/e2e.sh in a fresh Wine prefix and X display. In the
// file, write
//     E2E_SCENARIO(my_case) { Sandbox box = MakeSandbox(); ... Check(...); }
// or register table rows with RegisterScenario (command_line_scenarios.cpp).
// A scenario passes when it calls no Fail/Check that fails. One scenario:
//     scripts/e2e.sh build/windows/tests/e2e/yaxo_e2e_driver.exe
//         build/windows/yaxo.scr GROUP SCENARIO   (one line)
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Registration. The group is the scenario file's stem (E2E_GROUP, set by CMake).
using ScenarioFunction = void (*)(const void* data);
bool RegisterScenario(const char* group, const char* name, ScenarioFunction run, const void* data);

#define E2E_SCENARIO(name)                                                                   \
  static void name##_Scenario();                                                             \
  static const bool name##_registered =                                                      \
      ::e2e::RegisterScenario(E2E_GROUP, #name, [](const void*) { name##_Scenario(); }, nullptr); \
  static void name##_Scenario()

// Failures of the running scenario; printed at once with the scenario's name.
void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Check(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Text: the expected texts are written as UTF-8 in the scenarios.
std::wstring Wide(const char8_t* utf8);
std::string Utf8(const std::wstring& text);
std::string Cp932(const std::wstring& text);  // WideCharToMultiByte(932)
std::string Printable(const std::wstring& text);  // UTF-8, line breaks as \n

// A private folder per scenario under the run's work folder: the program is
// copied into programDir (so no stray yaxo.ini or yaxo.ykz of another case is
// seen) and starts in workDir. Both end in a backslash; names are 8.3, so
// short path names equal the long ones.
struct Sandbox {
  std::string root;
  std::string programDir;
  std::string workDir;
  std::string programPath;
};
// programName: the name (CP932) the program is copied under.
Sandbox MakeSandbox(const char* programName = "yaxo.scr");
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool PathExists(const std::string& path);
// Every file below folder, as paths relative to it, sorted.
std::vector<std::string> ListFiles(const std::string& folder);

// The program under test.
struct Process {
  PROCESS_INFORMATION info{};
  bool running = false;
};
// Starts "<programPath>" arguments (CP932 bytes) in workDir.
bool StartYaxo(const Sandbox& box, const std::string& arguments, Process& process);
bool StartProgram(const std::string& commandLine, const std::string& workDir, Process& process);
// Waits for the end; on timeout the process is terminated and 0xFFFFFFFF returned.
DWORD WaitForExit(Process& process, DWORD timeoutMs);
void Terminate(Process& process);
bool HasEnded(Process& process);

// Waiting that keeps the driver's own windows (the /P parent) answering.
void PumpFor(DWORD ms);

// Windows of the program under test.
HWND FindTopWindow(DWORD processId, const char* className, bool visibleOnly = true);
HWND WaitForTopWindow(Process& process, const char* className, DWORD timeoutMs);
HWND FindChild(HWND parent, const char* className);
std::wstring WindowText(HWND window);
std::string ClassName(HWND window);

// Message boxes.
enum class Icon { None, Warning, Information, Question, Error, Unknown };
const char* IconName(Icon icon);
struct MessageBoxInfo {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
  Icon icon = Icon::Unknown;
  std::vector<int> buttons;  // control ids (IDOK, IDCANCEL, ...) of the visible buttons
};
bool IsMessageBox(HWND window);
// The next message box of the process; nullptr when the process ended first
// or none came within the time.
HWND WaitForMessageBox(Process& process, DWORD timeoutMs);
bool ReadMessageBox(HWND box, MessageBoxInfo& info);
// Presses a button by its id, as a click would.
void AnswerMessageBox(HWND box, int buttonId);

struct ExpectedBox {
  std::u8string text;  // exact
  Icon icon;
  std::vector<int> buttons;
  int answer;
};
// Reads and answers the message boxes the process shows, comparing them in
// order with expected (caption "yaxo" always); fails on a missing, extra or
// different box. Stops after the last expected box has been answered and
// the following wait for another one has run out (or the process ended).
void ExpectMessageBoxes(Process& process, const std::vector<ExpectedBox>& expected, DWORD timeoutMs);

// Input, as the user gives it (SendInput: it goes to the foreground window).
void PressKey(WORD virtualKey);
void MoveCursorTo(int x, int y);  // sets it until it stays (Wine may snap it back)
void MouseButton(DWORD downFlag, DWORD upFlag);  // e.g. MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP
void ClickAt(int x, int y);

// Pixels: 32-bit BGRA rows, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// The screen (window nullptr) or a window's screen rectangle, as shown.
bool CaptureScreen(HWND window, Image& image);
bool CaptureRect(const RECT& screenRect, Image& image);
bool SaveBmp(const Image& image, const std::string& path);
// A 32-bit top-down DIB section of the given size for drawing into; bits receives its pixels.
HBITMAP CreateImageBitmap(HDC dc, int width, int height, void** bits);

// A visible top-level window of the driver's own, for /P; its handle in decimal.
HWND CreateParentWindow(int width, int height);
std::string HandleText(HWND window);

// GetGuiResources of the program (GR_GDIOBJECTS or GR_USEROBJECTS). Wine's is
// a stub that gives 0: the counts mean something only on Windows.
DWORD GuiResources(Process& process, DWORD kind);

}  // namespace e2e
