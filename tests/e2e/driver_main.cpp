// yaxo_e2e_driver.exe --yaxo PATH --work FOLDER [--group G] [--only NAME]
//                     [--list] [--warmup] [--message-box ICON] [--file-dialog]
// Runs the registered scenarios one after the other and prints one line for
// each; the exit code is the number of failed scenarios (at most 100).
#include <windows.h>

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver_state.h"

namespace {

// Lets a new prefix set up its fonts and desktop before anything is timed.
int WarmUp() {
  HWND window = e2e::CreateParentWindow(200, 100);
  HDC dc = GetDC(window);
  HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, L"MS Gothic");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size;
  GetTextExtentPoint32W(dc, L"\u738b\u5c06", 2, &size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(window, dc);
  DestroyWindow(window);
  return 0;
}

// For the rig's own scenarios: a box of known text, icon and buttons.
int ShowKnownBox(const std::string& kind) {
  UINT flags = MB_OK;
  if (kind == "warning") flags = MB_OK | MB_ICONWARNING;
  else if (kind == "information") flags = MB_OK | MB_ICONINFORMATION;
  else if (kind == "question") flags = MB_OKCANCEL | MB_ICONQUESTION;
  else if (kind == "error") flags = MB_OK | MB_ICONERROR;
  int answer = MessageBoxW(nullptr, e2e::Wide(e2e::KnownBoxText).c_str(), L"yaxo", flags);
  return 40 + answer;
}

// For the rig's own scenarios: a common dialog, which is no message box.
int ShowFileDialog() {
  char name[MAX_PATH] = "";
  OPENFILENAMEA open{};
  open.lStructSize = sizeof open;
  open.lpstrFile = name;
  open.nMaxFile = sizeof name;
  open.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  return GetOpenFileNameA(&open) ? 41 : 42;
}

std::string WithBackslash(std::string path) {
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  std::string group;
  std::string only;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--yaxo" && hasValue) e2e::driver.yaxoPath = argv[++i];
    else if (arg == "--work" && hasValue) e2e::driver.workRoot = WithBackslash(argv[++i]);
    else if (arg == "--group" && hasValue) group = argv[++i];
    else if (arg == "--only" && hasValue) only = argv[++i];
    else if (arg == "--list") list = true;
    else if (arg == "--warmup") return WarmUp();
    else if (arg == "--message-box" && hasValue) return ShowKnownBox(argv[++i]);
    else if (arg == "--file-dialog") return ShowFileDialog();
    else {
      std::fprintf(stderr, "yaxo_e2e_driver: unknown argument %s\n", arg.c_str());
      return 100;
    }
  }
  int ran = 0;
  int failed = 0;
  for (const e2e::ScenarioEntry& entry : e2e::Scenarios()) {
    if (!group.empty() && entry.group != group) continue;
    if (!only.empty() && entry.name != only) continue;
    if (list) {
      std::printf("%s %s\n", entry.group.c_str(), entry.name.c_str());
      continue;
    }
    if (e2e::driver.yaxoPath.empty() || e2e::driver.workRoot.empty()) {
      std::fprintf(stderr, "yaxo_e2e_driver: --yaxo and --work are needed\n");
      return 100;
    }
    e2e::driver.scenario = entry.group + "/" + entry.name;
    int before = e2e::driver.failuresBefore = e2e::driver.failures;
    DWORD start = GetTickCount();
    entry.run(entry.data);
    bool passed = e2e::driver.failures == before;
    std::printf("%s %s (%.1f s)\n", passed ? "ok  " : "FAIL", e2e::driver.scenario.c_str(), (GetTickCount() - start) / 1000.0);
    std::fflush(stdout);
    ++ran;
    if (!passed) ++failed;
  }
  if (list) return 0;
  if (ran == 0) {
    std::fprintf(stderr, "yaxo_e2e_driver: no scenario matches\n");
    return 100;
  }
  std::printf("%d of %d scenarios passed\n", ran - failed, ran);
  return failed > 100 ? 100 : failed;
}
