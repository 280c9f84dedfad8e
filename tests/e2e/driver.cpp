// The driver's helpers: processes, files, windows, message boxes, input and
// pixels, over plain Win32 calls.
#include "driver.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "driver_state.h"

namespace e2e {

// Scenarios run a program in a sandbox folder, then watch and steer it from outside by polling for
// its windows, reading their controls, posting answers and sending input. Failures do not unwind:
// Check and Fail print a line, raise the count in the shared driver state and return, so the
// caller decides whether to go on. Waits go through PumpFor, which keeps this thread's own windows
// answering while the other process works. A Process goes from StartProgram to WaitForExit or
// Terminate, which close its handles and clear the running flag that the other helpers test first.
// Screen captures serve both to tell icons apart and to keep pictures of failures.
DriverState driver;

// The constant result lets a call initialize a static variable, so a scenario can register itself
// before main runs.
bool RegisterScenario(const char* group, const char* name, ScenarioFunction run, const void* data) {
  Scenarios().push_back({group, name, run, data});
  return true;
}

// The list is built on the first call, so registrations made by static initializers in other
// translation units find it ready whatever order they run in.
std::vector<ScenarioEntry>& Scenarios() {
  static std::vector<ScenarioEntry> all;
  return all;
}

static void Report(const char* format, va_list args) {
  // Must be read before the count goes up. With both counts at 3 this is the first failure; it
  // leaves 4 against 3, so the next one takes no picture.
  bool first = driver.failures == driver.failuresBefore;
  // Raised before the capture below: a SaveBmp that cannot write reports through Check and enters
  // here again, and the higher count makes that inner call skip the picture instead of recursing
  // on.
  ++driver.failures;
  std::printf("  FAIL %s: ", driver.scenario.c_str());
  std::vprintf(format, args);
  std::printf("\n");
  // Flushed at once so that the line is not lost if the driver is killed or hangs later.
  std::fflush(stdout);
  // The screen as it was at the scenario's first failure, for a look later
  // (scripts/e2e.sh keeps it with YAXO_E2E_KEEP=1).
  if (first && !driver.workRoot.empty()) {
    std::string name = driver.scenario;
    // A slash in the scenario name would otherwise be taken as a folder separator in the file
    // name.
    std::replace(name.begin(), name.end(), '/', '-');
    Image screen;
    if (CaptureScreen(nullptr, screen)) SaveBmp(screen, driver.workRoot + name + "-failed.bmp");
  }
}

void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(format, args);
  va_end(args);
}

// Hands the condition back so that callers can stop or return on it. The message arguments are
// evaluated even when the condition holds.
bool Check(bool condition, const char* format, ...) {
  if (condition) return true;
  va_list args;
  va_start(args, format);
  Report(format, args);
  va_end(args);
  return false;
}

// Text that is not valid UTF-8 gives an empty string and reports nothing.
std::wstring Wide(const char8_t* utf8) {
  const char* bytes = reinterpret_cast<const char*>(utf8);
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, -1, nullptr, 0);
  if (length <= 0) return L"";
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, -1, text.data(), length);
  // A source length of -1 makes the count include the terminator: "ab" gives 3, and the string is
  // cut back to 2.
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

// The length is passed explicitly, so no terminator is counted. Empty text returns early because
// the conversion call treats a length of 0 as an error. With flags of 0, characters that the code
// page lacks become a substitute instead of failing.
static std::string Narrow(const std::wstring& text, UINT codePage) {
  if (text.empty()) return "";
  int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::string Utf8(const std::wstring& text) { return Narrow(text, CP_UTF8); }
std::string Cp932(const std::wstring& text) { return Narrow(text, 932); }

// Going byte by byte is sound here: in UTF-8 the bytes of a longer sequence are 0x80 or above, so
// none can be mistaken for a line break.
std::string Printable(const std::wstring& text) {
  std::string out;
  for (char c : Utf8(text)) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Files.

static bool MakeFolder(const std::string& path) {
  // A folder that exists already counts as made, and what it holds stays there.
  return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// A failed step is reported but the box is returned all the same, so the scenario goes on with its
// failure counted. The work root must end in a backslash, since names are simply appended to it.
Sandbox MakeSandbox(const char* programName) {
  Sandbox box;
  char number[16];
  // The counter is raised first, so the first sandbox is s001 and each call gets a folder of its
  // own.
  std::snprintf(number, sizeof number, "s%03d", ++driver.sandboxCount);
  box.root = driver.workRoot + number + "\\";
  box.programDir = box.root + "prog\\";
  box.workDir = box.root + "cwd\\";
  box.programPath = box.programDir + programName;
  // The root comes first: CreateDirectoryA makes only the last part of a path, and the other two
  // lie inside it.
  bool made = MakeFolder(box.root) && MakeFolder(box.programDir) && MakeFolder(box.workDir);
  Check(made, "cannot make the folders of %s", box.root.c_str());
  Check(CopyFileA(driver.yaxoPath.c_str(), box.programPath.c_str(), FALSE) != 0, "cannot copy %s to %s (error %lu)",
        driver.yaxoPath.c_str(), box.programPath.c_str(), GetLastError());
  return box;
}

// Replaces an existing file. A short write is reported as a failure just like a file that cannot
// be opened.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Check(false, "cannot write %s", path.c_str());
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return Check(ok, "cannot write %s", path.c_str());
}

// Unlike writing, a file that cannot be opened is not reported: the result is false and the bytes
// are left empty. As only read sharing is allowed, opening also fails while another process holds
// the file open for writing.
bool ReadFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return true;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Walks the tree depth first. The folder must end in a backslash; the prefix is the same place
// relative to the start. A folder "a" holding "b.txt" adds "a\" and then "a\b.txt".
static void ListInto(const std::string& folder, const std::string& prefix, std::vector<std::string>& out) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    // Following these two entries would recurse into the same folder or climb out of it.
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out.push_back(prefix + name + "\\");
      ListInto(folder + name + "\\", prefix + name + "\\", out);
    } else {
      out.push_back(prefix + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  ListInto(folder, "", names);
  // The search order depends on the file system; sorting gives lists that can be compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Processes.

bool StartProgram(const std::string& commandLine, const std::string& workDir, Process& process) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // CreateProcess takes the command line as a writable buffer, so it gets a terminated copy and
  // not the caller's string.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  // Overwrites old handles without closing them, so a Process must have gone through WaitForExit
  // or Terminate before it is used again.
  process = Process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.empty() ? nullptr : workDir.c_str(),
                      &startup, &process.info))
    return Check(false, "CreateProcessA failed (error %lu) for %s", GetLastError(), commandLine.c_str());
  process.running = true;
  return true;
}

bool StartYaxo(const Sandbox& box, const std::string& arguments, Process& process) {
  // No separate program name is passed to CreateProcessA, so the path is parsed from the line and
  // needs the quotes if it contains spaces.
  std::string line = "\"" + box.programPath + "\"";
  if (!arguments.empty()) line += " " + arguments;
  return StartProgram(line, box.workDir, process);
}

// A Process that is not running counts as ended. The handles stay open, so WaitForExit or
// Terminate is still needed afterwards.
bool HasEnded(Process& process) {
  return !process.running || WaitForSingleObject(process.info.hProcess, 0) == WAIT_OBJECT_0;
}

// With 0 ms it still empties the message queue once.
void PumpFor(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // The unsigned difference stays right when the tick count wraps around to zero.
    DWORD spent = GetTickCount() - start;
    if (spent >= ms) return;
    // Wakes early for new messages and otherwise after at most 20 ms; with 45 of 50 ms spent it
    // waits just 5, so the total is hardly overrun.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(ms - spent, 20), QS_ALLINPUT);
  }
}

// Closes the handles on the way out, so the exit code can be had once. 0xFFFFFFFF stands for no
// exit code: the process was not running or did not end in time. A timeout is also reported, and
// the program is killed.
DWORD WaitForExit(Process& process, DWORD timeoutMs) {
  if (!process.running) return 0xFFFFFFFF;
  DWORD start = GetTickCount();
  while (WaitForSingleObject(process.info.hProcess, 0) != WAIT_OBJECT_0) {
    if (GetTickCount() - start >= timeoutMs) {
      Fail("the program did not end within %lu ms", timeoutMs);
      Terminate(process);
      return 0xFFFFFFFF;
    }
    // Pumping rather than blocking matters when the program has a window inside one of this
    // thread's windows: messages it sends here would otherwise go unanswered and could keep it
    // from ending.
    PumpFor(20);
  }
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(process.info.hProcess, &code);
  CloseHandle(process.info.hProcess);
  CloseHandle(process.info.hThread);
  process.running = false;
  return code;
}

void Terminate(Process& process) {
  if (!process.running) return;
  TerminateProcess(process.info.hProcess, 0xDEAD);
  // TerminateProcess returns before the process is gone, so give it up to 5 seconds before the
  // caller goes on.
  WaitForSingleObject(process.info.hProcess, 5000);
  CloseHandle(process.info.hProcess);
  CloseHandle(process.info.hThread);
  process.running = false;
}

// Windows.

std::string ClassName(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::wstring WindowText(HWND window) {
  // Stays empty if the window does not answer in time; text longer than 4095 characters is cut.
  wchar_t text[4096] = L"";
  // WM_GETTEXT is marshalled between processes; GetWindowTextW of a window of
  // another process would not ask it.
  SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, nullptr);
  return text;
}

namespace {
// Carries the question and the answer through the callback's single parameter. It can live on the
// caller's stack because EnumWindows returns only after its last callback.
struct TopSearch {
  DWORD processId;
  const char* className;
  bool visibleOnly;
  HWND found;
};
}  // namespace

// Gives the first match, or null. A null class name accepts a window of whatever class.
HWND FindTopWindow(DWORD processId, const char* className, bool visibleOnly) {
  TopSearch search{processId, className, visibleOnly, nullptr};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<TopSearch*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s->processId) return TRUE;
        if (s->visibleOnly && !IsWindowVisible(window)) return TRUE;
        if (s->className && ClassName(window) != s->className) return TRUE;
        s->found = window;
        // Stops the enumeration, so a later window cannot replace this match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForTopWindow(Process& process, const char* className, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (!process.running) return nullptr;
    if (HWND window = FindTopWindow(process.info.dwProcessId, className)) return window;
    // Tested after the search, so even a timeout of 0 gets one look. Running out of time is not
    // reported; the caller gets null.
    if (HasEnded(process) || GetTickCount() - start >= timeoutMs) return nullptr;
    PumpFor(20);
  }
}

// Looks at direct children only, unlike ChildWindows, which goes through all levels below.
HWND FindChild(HWND parent, const char* className) { return FindWindowExA(parent, nullptr, className, nullptr); }

// Message boxes.

const char* IconName(Icon icon) {
  switch (icon) {
    case Icon::None: return "none";
    case Icon::Warning: return "warning";
    case Icon::Information: return "information";
    case Icon::Question: return "question";
    case Icon::Error: return "error";
    default: return "unknown";
  }
}

namespace {
struct WindowList {
  std::vector<HWND> windows;
};
}  // namespace

static std::vector<HWND> ChildWindows(HWND parent) {
  WindowList children;
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM parameter) -> BOOL {
        reinterpret_cast<WindowList*>(parameter)->windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children.windows;
}

// Collects all top-level windows first and then keeps those owned by the process, hidden ones
// included.
static std::vector<HWND> TopWindows(DWORD processId) {
  WindowList all;
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        reinterpret_cast<WindowList*>(parameter)->windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> own;
  for (HWND window : all.windows) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) own.push_back(window);
  }
  return own;
}

// A message box is a dialog of statics and buttons only; the common dialogs
// (file, font, colour choosers) share its class but have edits and lists.
bool IsMessageBox(HWND window) {
  // #32770 is the system's dialog class. One child of another class, such as an edit, is enough to
  // reject the dialog, and so is having no button.
  if (!IsWindowVisible(window) || ClassName(window) != "#32770") return false;
  bool hasButton = false;
  for (HWND child : ChildWindows(window)) {
    std::string cls = ClassName(child);
    if (cls == "Button") hasButton = true;
    else if (cls != "Static") return false;
  }
  return hasButton;
}

// Returns null without a report if the process ends or time runs out. Windows are searched before
// either is tested, so a box already up is found even with a timeout of 0.
HWND WaitForMessageBox(Process& process, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (!process.running) return nullptr;
    for (HWND window : TopWindows(process.info.dwProcessId)) {
      if (IsMessageBox(window)) {
        PumpFor(100);  // the box is read once its text and icon are drawn
        return window;
      }
    }
    if (HasEnded(process) || GetTickCount() - start >= timeoutMs) return nullptr;
    PumpFor(20);
  }
}

// The icon handle of a box in another process means nothing here, so the
// icon is told by its pixels: each system icon is drawn the way the static
// control draws it, over the control's own background, and compared.
static Icon IconOfStatic(HWND control, bool reportMismatch) {
  RECT rect;
  GetWindowRect(control, &rect);
  // A box wider than the screen (a long name) starts left of it: bring the
  // icon into view to see its pixels.
  if (rect.left < 0 || rect.top < 0) {
    SetWindowPos(GetParent(control), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(200);
    // Moving the box moved the control too, so the old rectangle no longer covers the icon.
    GetWindowRect(control, &rect);
  }
  Image shown;
  if (!CaptureRect(rect, shown) || shown.width <= 0 || shown.height <= 0) return Icon::Unknown;
  const struct {
    Icon icon;
    LPCSTR id;
  } candidates[] = {{Icon::Warning, IDI_WARNING}, {Icon::Information, IDI_INFORMATION}, {Icon::Question, IDI_QUESTION},
                    {Icon::Error, IDI_ERROR}};
  // The corner pixel is taken as the background, which relies on the icon being transparent there.
  DWORD background = shown.At(0, 0);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateImageBitmap(screen, shown.width, shown.height, &bits);
  HGDIOBJ old = SelectObject(memory, bitmap);
  Icon best = Icon::Unknown;
  size_t bestDifference = static_cast<size_t>(-1);
  for (const auto& candidate : candidates) {
    // System icons loaded this way are shared and must not be destroyed.
    HICON icon = LoadIconA(nullptr, candidate.id);
    auto* pixels = static_cast<DWORD*>(bits);
    // Clears away the previous candidate, whose pixels would otherwise show through the
    // transparent parts of this one.
    std::fill(pixels, pixels + shown.pixels.size(), background);
    DrawIconEx(memory, 0, 0, icon, shown.width, shown.height, 0, nullptr, DI_NORMAL);
    // GDI may batch its drawing; the flush makes sure that it has reached the bitmap before the
    // pixels are read directly.
    GdiFlush();
    size_t difference = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i)
      if ((pixels[i] & 0xFFFFFF) != (shown.pixels[i] & 0xFFFFFF)) ++difference;
    if (difference < bestDifference) {
      bestDifference = difference;
      best = candidate.icon;
    }
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // Only an exact match names the icon.
  if (bestDifference == 0) return best;
  // While the caller still means to try again, a mismatch stays quiet; when asked to, it prints
  // the closest candidate and saves a picture of the whole box.
  if (!reportMismatch) return Icon::Unknown;
  std::printf("    icon of %dx%d at (%ld, %ld): closest %s, %d pixels differ\n", shown.width, shown.height, rect.left,
              rect.top, IconName(best), static_cast<int>(bestDifference));
  Image whole;
  RECT boxRect;
  GetWindowRect(GetParent(control), &boxRect);
  if (CaptureRect(boxRect, whole)) SaveBmp(whole, driver.workRoot + "unknown-icon-box.bmp");
  return Icon::Unknown;
}

// Fills the result from the box's child controls. If several visible statics hold text, the last
// non-empty one wins.
bool ReadMessageBox(HWND box, MessageBoxInfo& info) {
  info = MessageBoxInfo{};
  info.window = box;
  info.caption = WindowText(box);
  bool iconSeen = false;
  for (HWND child : ChildWindows(box)) {
    std::string cls = ClassName(child);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if (cls == "Button") {
      if (IsWindowVisible(child)) info.buttons.push_back(GetDlgCtrlID(child));
    } else if (cls == "Static") {
      if ((style & SS_TYPEMASK) == SS_ICON) {
        iconSeen = true;
        // The handle's value means nothing here, but whether there is one does.
        bool hasIcon = IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0) != 0;
        info.icon = Icon::None;
        // On a busy machine the box may be shown before its icon is painted.
        for (int attempt = 0; hasIcon && attempt < 10; ++attempt) {
          // Only the tenth and last attempt reports a mismatch, so a slow paint leaves no noise in
          // the output.
          info.icon = IconOfStatic(child, attempt == 9);
          if (info.icon != Icon::Unknown) break;
          PumpFor(200);
        }
      } else if (IsWindowVisible(child)) {
        std::wstring text = WindowText(child);
        if (!text.empty()) info.text = text;
      }
    }
  }
  if (!iconSeen) info.icon = Icon::None;
  // Sorted by id so that the order of the controls does not matter; ExpectMessageBoxes sorts its
  // expected list likewise.
  std::sort(info.buttons.begin(), info.buttons.end());
  return true;
}

// Sends the box the same command a click on the button would, so neither focus nor cursor position
// matters. It is posted, so the call returns before the box has acted on it; WaitForClose watches
// for the result.
void AnswerMessageBox(HWND box, int buttonId) {
  HWND button = GetDlgItem(box, buttonId);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

static std::string ButtonList(const std::vector<int>& buttons) {
  std::string list;
  for (int id : buttons) {
    if (!list.empty()) list += ',';
    list += std::to_string(id);
  }
  return list.empty() ? "{}" : "{" + list + "}";
}

// Waits for an answered box to go, so that it is not read twice.
static bool WaitForClose(HWND box) {
  DWORD start = GetTickCount();
  while (IsWindow(box) && IsWindowVisible(box) && GetTickCount() - start < 5000) PumpFor(20);
  // Tested again because the loop also ends after 5 seconds, with the box possibly still up.
  return !IsWindow(box) || !IsWindowVisible(box);
}

// Reads and answers the boxes in order. With two expected, rounds 0 and 1 wait up to the given
// timeout and round 2 waits 1500 ms for an extra one. A missing box ends the check at once, so
// those after it are not looked for.
void ExpectMessageBoxes(Process& process, const std::vector<ExpectedBox>& expected, DWORD timeoutMs) {
  for (size_t i = 0;; ++i) {
    // After the expected boxes, a short wait is enough to see an extra one
    // appear before the program goes on to its window or its end.
    HWND box = WaitForMessageBox(process, i < expected.size() ? timeoutMs : 1500);
    if (!box) {
      if (i < expected.size())
        Fail("message box %d (\"%s\") did not appear", static_cast<int>(i + 1), Printable(Wide(expected[i].text.c_str())).c_str());
      return;
    }
    MessageBoxInfo shown;
    ReadMessageBox(box, shown);
    if (i >= expected.size()) {
      Fail("unexpected message box \"%s\" (caption \"%s\", icon %s, buttons %s)", Printable(shown.text).c_str(),
           Printable(shown.caption).c_str(), IconName(shown.icon), ButtonList(shown.buttons).c_str());
      // An extra box is answered with its lowest button id so that the program is not left waiting
      // on it.
      AnswerMessageBox(box, shown.buttons.empty() ? IDOK : shown.buttons.front());
      // Bounds a program that keeps opening boxes: with two expected, the last extra one handled
      // is at index 12, the eleventh.
      if (!WaitForClose(box) || i >= expected.size() + 10) return;
      continue;
    }
    const ExpectedBox& want = expected[i];
    std::wstring text = Wide(want.text.c_str());
    Check(shown.text == text, "message box %d: text \"%s\", expected \"%s\"", static_cast<int>(i + 1), Printable(shown.text).c_str(),
          Printable(text).c_str());
    Check(Cp932(shown.text) == Cp932(text), "message box %d: the CP932 bytes differ", static_cast<int>(i + 1));
    Check(shown.caption == L"yaxo", "message box %d: caption \"%s\"", static_cast<int>(i + 1), Printable(shown.caption).c_str());
    Check(shown.icon == want.icon, "message box %d: icon %s, expected %s", static_cast<int>(i + 1), IconName(shown.icon), IconName(want.icon));
    std::vector<int> buttons = want.buttons;
    std::sort(buttons.begin(), buttons.end());
    Check(shown.buttons == buttons, "message box %d: buttons %s, expected %s", static_cast<int>(i + 1), ButtonList(shown.buttons).c_str(),
          ButtonList(buttons).c_str());
    AnswerMessageBox(box, want.answer);
    // A box that stays up would be taken for the next expected one, so the check stops here.
    if (!Check(WaitForClose(box), "message box %d did not close after its answer", static_cast<int>(i + 1))) return;
  }
}

// Input.

static void Send(INPUT* inputs, UINT count) { SendInput(count, inputs, sizeof(INPUT)); }

// Press and release go in one call, so no other input can come between them. The key reaches
// whichever window has the focus, so the target must be in front.
void PressKey(WORD virtualKey) {
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = virtualKey;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  Send(inputs, 2);
  PumpFor(50);
}

// Accepts the position only if it still holds 50 ms later, and sets it again otherwise, up to 50
// times. A failure is reported but not returned, so ClickAt clicks anyway.
void MoveCursorTo(int x, int y) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    SetCursorPos(x, y);
    PumpFor(20);
    POINT at;
    GetCursorPos(&at);
    if (at.x == x && at.y == y) {
      PumpFor(50);
      GetCursorPos(&at);
      if (at.x == x && at.y == y) return;
    }
  }
  Fail("the cursor does not stay at (%d, %d)", x, y);
}

// The events carry no movement, so the press and release land where the cursor already is.
void MouseButton(DWORD downFlag, DWORD upFlag) {
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = downFlag;
  inputs[1].mi.dwFlags = upFlag;
  Send(inputs, 2);
  PumpFor(50);
}

void ClickAt(int x, int y) {
  MoveCursorTo(x, y);
  MouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

// Pixels.

HBITMAP CreateImageBitmap(HDC dc, int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first, so the pixel at (x, y) is at index y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Copies what is on the screen, including whatever covers the wanted window. An empty or inverted
// rectangle gives false and no pixels.
bool CaptureRect(const RECT& r, Image& image) {
  image.width = r.right - r.left;
  image.height = r.bottom - r.top;
  // Negative sizes are clamped to 0 first; converted to size_t as they are, they would ask for a
  // huge buffer.
  image.pixels.assign(static_cast<size_t>(std::max(image.width, 0)) * std::max(image.height, 0), 0);
  if (image.width <= 0 || image.height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateImageBitmap(screen, image.width, image.height, &bits);
  HGDIOBJ old = SelectObject(memory, bitmap);
  bool ok = BitBlt(memory, 0, 0, image.width, image.height, screen, r.left, r.top, SRCCOPY) != 0;
  GdiFlush();
  // The copy must come before the bitmap is deleted, because its pixel memory goes with it.
  if (ok) std::copy_n(static_cast<DWORD*>(bits), image.pixels.size(), image.pixels.begin());
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool CaptureScreen(HWND window, Image& image) {
  RECT r;
  if (window) {
    GetWindowRect(window, &r);
  } else {
    // The virtual screen spans all monitors, and its origin can be negative. From -1920 with a
    // width of 3840, the right edge comes to 1920.
    r = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  return CaptureRect(r, image);
}

bool SaveBmp(const Image& image, const std::string& path) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = image.width;
  header.biHeight = -image.height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  // At four bytes a pixel, each row is already a multiple of four bytes, so no row padding is
  // needed.
  header.biSizeImage = static_cast<DWORD>(image.pixels.size() * 4);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  // The headers take 14 and 40 bytes, so a 10 by 10 image starts at offset 54 and the file is 454
  // bytes long.
  file.bfSize = file.bfOffBits + header.biSizeImage;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(image.pixels.data()), header.biSizeImage);
  return WriteFileBytes(path, bytes);
}

// The /P parent.

static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateParentWindow(int width, int height) {
  static ATOM atom = 0;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // The class is registered once per process; registering the same name again would fail.
  if (!atom) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = ParentProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    cls.lpszClassName = "yaxo_e2e_parent";
    atom = RegisterClassA(&cls);
  }
  // Width and height include the caption and border, so the client area is smaller. Clipping
  // children keeps the parent's background from painting over a window placed inside it.
  HWND window = CreateWindowExA(0, "yaxo_e2e_parent", "preview parent", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN,
                                50, 50, width, height, nullptr, nullptr, instance, nullptr);
  Check(window != nullptr, "cannot create the parent window");
  PumpFor(100);
  return window;
}

// Gives the handle in decimal. Window handles have 32 significant bits even in a 64-bit process,
// so the upper half is dropped: 0x1A2B becomes "6699".
std::string HandleText(HWND window) {
  return std::to_string(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)) & 0xFFFFFFFFu);
}

// The kind is passed on to GetGuiResources and picks which objects are counted. A process that is
// no longer running gives 0, so a count must be taken before WaitForExit or Terminate.
DWORD GuiResources(Process& process, DWORD kind) {
  return process.running ? GetGuiResources(process.info.hProcess, kind) : 0;
}

}  // namespace e2e
