// The command lines that the screen-saver settings and users give: for each,
// the message boxes (text, caption, icon, buttons), the exit code, and that no
// file is left behind.
#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"

namespace {

using e2e::ExpectedBox;
using e2e::Icon;

// What an accepted command line goes on to. SaverEscOnly: the saver, with
// settings that let only Esc end it; ConfigureOk: the dialog, left with OK.
enum class Opens { Nothing, Configure, Saver, Preview, SaverEscOnly, ConfigureOk };

struct ProgramFile {
  const char* name;
  std::u8string text;  // written in CP932
};

struct Case {
  const char* name;
  std::string arguments;  // CP932 bytes; "<parent>" stands for the handle of a window of the driver
  std::vector<const char*> workFiles;  // made empty in the working folder before the start
  std::vector<ExpectedBox> boxes;
  Opens opens;
  std::vector<ProgramFile> programFiles = {};  // beside the program
  const char* programName = "yaxo.scr";        // CP932
  const char* createdFile = nullptr;           // the one file the run leaves, below the sandbox
};

const std::u8string usage = u8"usage: yaxo [[/D]<datafile>] [/I<inifile>]\n            [/C | /S | /P<hwndParent>]";
const std::u8string usageAfterArgument =
    u8"\nusage: yaxo [[/D]<datafile>] [/I<inifile>]\n            [/C | /S | /P <hwndParent>]";

ExpectedBox Usage() { return {usage, Icon::Warning, {IDOK}, IDOK}; }
ExpectedBox Unrecognised(const std::u8string& token) {
  return {u8"解析できない引数 " + token + u8" です" + usageAfterArgument, Icon::Warning, {IDOK}, IDOK};
}
ExpectedBox MissingProblemFile(const std::u8string& name) {
  return {u8"入力ファイル " + name + u8" が存在しません", Icon::Information, {IDOK}, IDOK};
}
ExpectedBox BadSettingsFile(const std::u8string& name) {
  return {u8"初期値ファイル " + name + u8" の指定に誤りがあります", Icon::Information, {IDOK}, IDOK};
}

// 256 bytes reach the parser; the rest of the arguments is cut off.
const std::string longName(300, 'a');
const std::string switchBeyondCut = "/s" + std::string(254, ' ') + "/x";

const Case cases[] = {
    {"no_arguments", "", {}, {}, Opens::Configure},
    {"slash_s", "/s", {}, {}, Opens::Saver},
    {"slash_upper_s", "/S", {}, {}, Opens::Saver},
    {"dash_upper_s", "-S", {}, {}, Opens::Saver},
    {"configure_with_handle", "/c:1234", {}, {}, Opens::Configure},
    {"preview_own_window", "/p <parent>", {}, {}, Opens::Preview},
    {"preview_last_token", "/p", {}, {Usage()}, Opens::Nothing},
    {"preview_zero", "/p 0", {}, {Usage()}, Opens::Nothing},
    {"preview_not_digits", "/p 12a", {}, {Usage()}, Opens::Nothing},
    {"preview_glued_handle", "/p1234", {}, {Usage()}, Opens::Nothing},
    {"saver_then_configure", "/s /c", {}, {Usage()}, Opens::Nothing},
    {"saver_twice", "/s /s", {}, {Usage()}, Opens::Nothing},
    {"unknown_switch", "/x", {}, {Unrecognised(u8"/X")}, Opens::Nothing},
    {"lone_dash", "-", {}, {Unrecognised(u8"-")}, Opens::Nothing},
    {"existing_collection", "p.ykz", {"p.ykz"}, {}, Opens::Saver},
    {"empty_d_then_name", "/d p.ykz", {"p.ykz"}, {MissingProblemFile(u8"")}, Opens::Saver},
    {"missing_collection", "nothere.ykz", {}, {MissingProblemFile(u8"NOTHERE.YKZ")}, Opens::Configure},
    {"missing_then_unknown", "nothere.ykz /x", {}, {MissingProblemFile(u8"NOTHERE.YKZ"), Unrecognised(u8"/X")}, Opens::Nothing},
    {"quoted_missing_name", "\"my problems.ykz\"", {}, {MissingProblemFile(u8"MY PROBLEMS.YKZ")}, Opens::Configure},
    {"quoted_existing_name", "\"my problems.ykz\"", {"my problems.ykz"}, {}, Opens::Saver},
    // ヂ is 0x83 0x61: its trail byte is "a" and stays as it is.
    {"double_byte_name", "\x83\x61" "a.ykz", {}, {MissingProblemFile(u8"ヂA.YKZ")}, Opens::Configure},
    {"settings_file_to_create", "/Inew.ini", {}, {}, Opens::Configure},
    // The accepted name is a full path: OK writes the file where it was named.
    {"settings_file_created_at_ok", "/Inew.ini", {}, {}, Opens::ConfigureOk, {}, "yaxo.scr", "cwd\\NEW.INI"},
    {"settings_file_existing", "/Iold.ini", {"old.ini"}, {}, Opens::Configure},
    {"settings_file_missing_folder", "/Inodir\\x.ini", {}, {BadSettingsFile(u8"NODIR\\X.INI")}, Opens::Configure},
    {"arguments_cut_in_name", longName, {}, {MissingProblemFile(std::u8string(256, u8'A'))}, Opens::Configure},
    {"arguments_cut_before_switch", switchBeyondCut, {}, {}, Opens::Saver},
    // Saturates at 0xFFFFFFFF, which names no window: the preview cannot open.
    {"preview_handle_beyond_32_bits", "/p 99999999999", {}, {}, Opens::Nothing},
    // 圭 is 0x8C 0x5C: its trail byte is no folder separator, so the settings
    // beside the program are found.
    {"program_name_ending_in_5c", "/s", {}, {}, Opens::SaverEscOnly, {{"yaxo.ini", u8"停止条件=ESC\r\n"}}, "\x8C\x5C.scr"},
};

constexpr DWORD BoxTimeoutMs = 20000;
constexpr DWORD WindowTimeoutMs = 20000;
constexpr DWORD ExitTimeoutMs = 20000;

// The mode's window: the full-screen saver, the preview inside the driver's
// window, or the dialog; nullptr when the program ended or none came.
HWND WaitForModeWindow(Opens opens, e2e::Process& process, HWND parent) {
  DWORD start = GetTickCount();
  while (!e2e::HasEnded(process) && GetTickCount() - start < WindowTimeoutMs) {
    HWND window = nullptr;
    if (opens == Opens::Saver || opens == Opens::SaverEscOnly)
      window = e2e::FindTopWindow(process.info.dwProcessId, "yaxo");
    if (opens == Opens::Preview) window = e2e::FindChild(parent, "yaxo");
    if (opens == Opens::Configure || opens == Opens::ConfigureOk)
      window = e2e::FindTopWindow(process.info.dwProcessId, "CONFIG");
    if (window) return window;
    e2e::PumpFor(20);
  }
  return nullptr;
}

// Follows an accepted command line into its mode and ends the program as the
// mode's user would: a key for the saver, a click in the preview, Cancel in
// the dialog.
void FollowRunMode(Opens opens, e2e::Process& process, HWND parent) {
  if (opens == Opens::Nothing) return;
  HWND window = WaitForModeWindow(opens, process, parent);
  if (!e2e::Check(window != nullptr, "the window of the mode did not appear")) return;
  switch (opens) {
    case Opens::Saver:
      PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
      break;
    case Opens::Preview:
      PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
      break;
    case Opens::Configure:
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      break;
    case Opens::ConfigureOk:
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      break;
    case Opens::SaverEscOnly:
      PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
      e2e::PumpFor(1000);
      if (!e2e::Check(!e2e::HasEnded(process), "a key other than Esc ended the saver")) return;
      // The Esc character alone: a posted key-down would bring a second one.
      PostMessageA(window, WM_CHAR, VK_ESCAPE, 0);
      e2e::ExpectMessageBoxes(process, {{u8"終了しますか？", Icon::Question, {IDOK, IDCANCEL}, IDOK}}, BoxTimeoutMs);
      break;
    case Opens::Nothing:
      break;
  }
}

std::string Substitute(std::string arguments, HWND parent) {
  const std::string placeholder = "<parent>";
  size_t at = arguments.find(placeholder);
  if (at != std::string::npos) arguments.replace(at, placeholder.size(), e2e::HandleText(parent));
  return arguments;
}

void RunCase(const void* data) {
  const Case& c = *static_cast<const Case*>(data);
  e2e::Sandbox box = e2e::MakeSandbox(c.programName);
  for (const char* name : c.workFiles) e2e::WriteFileBytes(box.workDir + name, "");
  for (const ProgramFile& file : c.programFiles)
    e2e::WriteFileBytes(box.programDir + file.name, e2e::Cp932(e2e::Wide(file.text.c_str())));
  HWND parent = c.arguments.find("<parent>") != std::string::npos ? e2e::CreateParentWindow(320, 240) : nullptr;
  std::vector<std::string> filesBefore = e2e::ListFiles(box.root);

  e2e::Process process;
  if (!e2e::StartYaxo(box, Substitute(c.arguments, parent), process)) return;
  e2e::ExpectMessageBoxes(process, c.boxes, BoxTimeoutMs);
  FollowRunMode(c.opens, process, parent);
  DWORD exitCode = e2e::WaitForExit(process, ExitTimeoutMs);
  e2e::Check(exitCode == 0, "exit code %lu, expected 0", exitCode);

  std::vector<std::string> filesAfter = e2e::ListFiles(box.root);
  if (c.createdFile) {
    filesBefore.push_back(c.createdFile);
    std::sort(filesBefore.begin(), filesBefore.end());
    std::string written;
    e2e::ReadFileBytes(box.root + c.createdFile, written);
    const std::string firstLine = e2e::Cp932(e2e::Wide(u8"棋譜ファイル="));
    e2e::Check(written.compare(0, firstLine.size(), firstLine) == 0, "%s does not begin with the settings' first key",
               c.createdFile);
  }
  if (!e2e::Check(filesAfter == filesBefore, "the files changed")) {
    for (const std::string& name : filesAfter) std::printf("    now: %s\n", name.c_str());
  }
  if (parent) DestroyWindow(parent);
}

const bool registered = [] {
  for (const Case& c : cases) e2e::RegisterScenario(E2E_GROUP, c.name, RunCase, &c);
  return true;
}();

}  // namespace
