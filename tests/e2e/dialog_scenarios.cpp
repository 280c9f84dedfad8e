// The configuration dialog of /C, used as a user does: its texts and their
// places, typed values and the arrows, OK, Cancel and the close box, the
// choosers with their captions, appending one collection to another, and
// the 詳細… page of the options for a tsume fan. What OK saved is
// compared byte for byte with the settings file that the dialog must write.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "driver.h"
#include "driver_state.h"

namespace {

constexpr DWORD WaitMs = 20000;

// Ids of the dialog's controls.
constexpr int Ok = 1, CancelButton = 2, ChooseFileButton = 3, AppendFile = 4, TitleFont = 5, PieceFont = 6,
              TextColour = 7, BackgroundColour = 8, DetailsButton = 9, InversionEdit = 1003, MoveEdit = 1005,
              MoveSpin = 1006, EscOnlyCheck = 1007;
// Ids inside the common dialogs of the chooser: the red, green and blue
// fields of the colour chooser; face, style and size of the font chooser;
// the file-name field of the open-file dialog (a combo box in the Explorer
// style, an edit in the old one).
constexpr int RedEdit = 0x2C2, GreenEdit = 0x2C3, BlueEdit = 0x2C4, AddCustomColour = 0x2C8, CustomColours = 0x2D1;
constexpr int FaceCombo = 0x470, StyleCombo = 0x471, SizeCombo = 0x472;
constexpr int FileNameCombo = 0x47C, FileNameEdit = 0x480, FilterCombo = 0x470;

std::string Cp932(const char8_t* utf8) { return e2e::Cp932(e2e::Wide(utf8)); }
std::string Cp932(const std::string& utf8) { return Cp932(reinterpret_cast<const char8_t*>(utf8.c_str())); }

// The settings that the dialog starts from, and the file that WriteSettings
// makes of them. Small fonts, so that the dialog's layout of the screen never
// has to shrink them and the saved sizes are the ones given.
struct Ini {
  std::string problemFile;                   // CP932
  std::string titleFont = "HG正楷書体-PRO";  // UTF-8
  int titleSize = 120;
  bool titleBold = false;
  std::string pieceFont = "HG正楷書体-PRO";
  int pieceSize = 140;
  bool pieceBold = false;
  unsigned text = 0x000000;
  unsigned background = 0xFFFFFF;
  int inversion = 100;  // 0: never
  unsigned move = 1000;
  bool escOnly = false;
  std::string options;  // UTF-8 lines, each ending in CR LF: after today's keys
};

std::string IniText(const Ini& ini) {
  char numbers[512];
  std::snprintf(numbers, sizeof numbers, "文字色=0X%06X\r\n背景色=0X%06X\r\n色彩反転タイミング=%d\r\n表示速度=%u\r\n",
                ini.text, ini.background, ini.inversion, ini.move);
  return Cp932(u8"棋譜ファイル=") + ini.problemFile + "\r\n" +
         Cp932("題名フォント名=" + ini.titleFont + "\r\n題名フォントサイズ=" + std::to_string(ini.titleSize) + "\r\n" +
               (ini.titleBold ? "" : "#") + "題名フォント太字\r\n") +
         Cp932("駒フォント名=" + ini.pieceFont + "\r\n駒フォントサイズ=" + std::to_string(ini.pieceSize) + "\r\n" +
               (ini.pieceBold ? "" : "#") + "駒フォント太字\r\n" + numbers + (ini.escOnly ? "" : "#") +
               "停止条件=ESC\r\n" + ini.options);
}

std::string Shown(const std::string& cp932) {
  std::wstring wide(cp932.size(), L'\0');
  int n = MultiByteToWideChar(932, 0, cp932.data(), static_cast<int>(cp932.size()), wide.data(),
                              static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n : 0);
  return e2e::Printable(wide);
}

// Runs the Windows build of yaxo-check (beside yaxo.scr) with arguments and
// gives what it printed; false when it did not end with 0.
bool RunYaxoCheck(const std::string& arguments, const std::string& outputPath, std::string& output) {
  const std::string program =
      e2e::driver.yaxoPath.substr(0, e2e::driver.yaxoPath.find_last_of('\\') + 1) + "yaxo-check.exe";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  if (!e2e::Check(out != INVALID_HANDLE_VALUE, "cannot make %s", outputPath.c_str())) return false;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  std::string line = "\"" + program + "\" " + arguments;
  PROCESS_INFORMATION info{};
  const bool started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
  CloseHandle(out);
  if (!e2e::Check(started, "cannot start %s (error %lu)", program.c_str(), GetLastError())) return false;
  DWORD exitCode = 1;
  if (WaitForSingleObject(info.hProcess, WaitMs) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &exitCode);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  e2e::ReadFileBytes(outputPath, output);
  return e2e::Check(exitCode == 0, "yaxo-check %s ended with %lu: %s", arguments.c_str(), exitCode, output.c_str());
}

// A number field of yaxo-check's JSON line; -1 when it is missing.
long long JsonNumber(const std::string& json, const char* field) {
  const std::string key = std::string("\"") + field + "\": ";
  const size_t at = json.find(key);
  return at == std::string::npos ? -1 : std::atoll(json.c_str() + at + key.size());
}

// One run of the dialog on a settings file beside the program.
struct DialogRun {
  e2e::Sandbox box = e2e::MakeSandbox();
  e2e::Process process;
  HWND dialog = nullptr;
  std::string iniPath = box.programDir + "yaxo.ini";
  std::string iniBefore;

  bool Start(const Ini& ini, const std::string& arguments = "/C") {
    iniBefore = IniText(ini);
    e2e::WriteFileBytes(iniPath, iniBefore);
    return Open(arguments);
  }
  bool Open(const std::string& arguments) {
    if (!e2e::StartYaxo(box, arguments, process)) return false;
    dialog = e2e::WaitForTopWindow(process, "CONFIG", WaitMs);
    if (!e2e::Check(dialog != nullptr, "no CONFIG dialog for \"%s\"", arguments.c_str())) return false;
    e2e::PumpFor(300);
    return true;
  }
  HWND Control(int id) const { return GetDlgItem(dialog, id); }
  std::string Text(int id) const { return e2e::Printable(e2e::WindowText(Control(id))); }
  void SetText(int id, const char8_t* text) const {
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e2e::Wide(text).c_str()));
  }
  // A click, as the button gives it; posted, since a chooser runs its own loop.
  void Press(int id) const { PostMessageW(Control(id), BM_CLICK, 0, 0); }
  // Ends the dialog with the button and waits for the exit code 0.
  void End(int id) {
    Press(id);
    Finish();
  }
  void Finish() {
    DWORD exitCode = e2e::WaitForExit(process, WaitMs);
    e2e::Check(exitCode == 0, "exit code %lu, expected 0", exitCode);
  }
  std::string Ini() const {
    std::string bytes;
    e2e::ReadFileBytes(iniPath, bytes);
    return bytes;
  }
  void CheckIni(const std::string& expected, const char* what) const {
    const std::string written = Ini();
    if (!e2e::Check(written == expected, "%s: the settings file differs", what)) {
      std::printf("    expected: %s\n    written:  %s\n", Shown(expected).c_str(), Shown(written).c_str());
    }
  }
  // The chooser that the last command opened: a dialog of the process other than CONFIG.
  HWND WaitForChooser() {
    HWND chooser = nullptr;
    for (DWORD start = GetTickCount(); !chooser && GetTickCount() - start < WaitMs;) {
      chooser = e2e::FindTopWindow(process.info.dwProcessId, "#32770");
      if (!chooser) e2e::PumpFor(50);
    }
    if (e2e::Check(chooser != nullptr, "no chooser opened")) e2e::PumpFor(500);
    return chooser;
  }
};

// The dialog's controls in template order: their texts and where they lie,
// in dialog units. 詳細… has a row of its own below ｷｬﾝｾﾙ (the room at the
// top right is the painted name's), so that no other control moves.
struct TemplateControl {
  const char8_t* text;
  int x, y, width, height;
};
const TemplateControl templateControls[] = {
    {u8"OK", 208, 94, 41, 14},
    {u8"ｷｬﾝｾﾙ", 208, 113, 41, 14},
    {u8"詳細…", 208, 132, 41, 14},
    {u8"棋譜ﾌｧｲﾙ", 7, 7, 97, 35},
    {u8"指定", 18, 20, 32, 14},
    {u8"追加", 61, 20, 32, 14},
    {u8"ﾌｫﾝﾄ", 115, 7, 97, 35},
    {u8"ﾀｲﾄﾙ", 126, 20, 32, 14},
    {u8"駒", 169, 20, 32, 14},
    {u8"色彩", 7, 49, 97, 78},
    {u8"文字", 18, 62, 32, 14},
    {u8"背景", 61, 62, 32, 14},
    {u8"色彩反転ﾀｲﾐﾝｸﾞ", 115, 49, 66, 35},
    {u8"", 126, 61, 32, 14},
    {u8"Spin1", 152, 60, 6, 15},
    {u8"手", 164, 65, 11, 9},
    {u8"表示速度", 115, 92, 77, 35},
    {u8"", 126, 104, 37, 14},
    {u8"Spin1", 157, 102, 6, 15},
    {u8"ﾐﾘ秒", 169, 107, 16, 9},
    {u8"停止方法", 191, 49, 66, 35},
    {u8" ESCｷｰのみ", 198, 61, 50, 16},
    {u8"通常表示および反転表示例", 13, 113, 85, 11},
};
constexpr int DialogWidthUnits = 266, DialogHeightUnits = 154;
constexpr int DetailsIndex = 2, InversionIndex = 13, MoveIndex = 17;

// A control's rectangle in the client coordinates of its dialog.
RECT ClientRect(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Whether the controls lie where the template puts them: the client area is
// the template's size, so a unit is its width (height) over the units. The
// up-downs place themselves beside their edits, which they narrow.
void CheckControlPlaces(HWND dialog, const std::vector<HWND>& children) {
  RECT client;
  GetClientRect(dialog, &client);
  const double unitX = static_cast<double>(client.right) / DialogWidthUnits;
  const double unitY = static_cast<double>(client.bottom) / DialogHeightUnits;
  for (size_t i = 0; i < children.size() && i < std::size(templateControls); ++i) {
    const TemplateControl& t = templateControls[i];
    const std::string kind = e2e::ClassName(children[i]);
    if (kind == "msctls_updown32") continue;
    const RECT r = ClientRect(dialog, children[i]);
    const bool sizeKept = kind != "Edit";
    const auto closeTo = [](long pixels, double units) { return std::abs(pixels - units) <= 1.5; };
    e2e::Check(
        closeTo(r.left, t.x * unitX) && closeTo(r.top, t.y * unitY) &&
            (!sizeKept || (closeTo(r.right, (t.x + t.width) * unitX) && closeTo(r.bottom, (t.y + t.height) * unitY))),
        "control %d (\"%s\") lies at (%ld, %ld)-(%ld, %ld), not at %d, %d, %d, %d units", static_cast<int>(i),
        reinterpret_cast<const char*>(t.text), r.left, r.top, r.right, r.bottom, t.x, t.y, t.width, t.height);
  }
  if (children.size() <= DetailsIndex) return;
  const RECT details = ClientRect(dialog, children[DetailsIndex]);
  e2e::Check(details.left >= 0 && details.top >= 0 && details.right <= client.right && details.bottom <= client.bottom,
             "詳細… lies outside the client area");
  for (size_t i = 0; i < children.size(); ++i) {
    RECT other = ClientRect(dialog, children[i]), overlap;
    e2e::Check(i == DetailsIndex || !IntersectRect(&overlap, &details, &other), "詳細… overlaps control %d",
               static_cast<int>(i));
  }
}

void CheckDialogTexts(const DialogRun& run, const Ini& ini) {
  e2e::Check(e2e::WindowText(run.dialog) == e2e::Wide(u8"yaxo－設定変更"), "caption \"%s\"",
             e2e::Printable(e2e::WindowText(run.dialog)).c_str());
  std::vector<HWND> children;
  std::vector<std::string> texts;
  for (HWND child = GetWindow(run.dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
    texts.push_back(e2e::Printable(e2e::WindowText(child)));
  }
  std::vector<std::string> expected;
  for (const TemplateControl& t : templateControls) expected.push_back(reinterpret_cast<const char*>(t.text));
  expected[InversionIndex] = ini.inversion == 0 ? "0" : std::to_string(ini.inversion);
  expected[MoveIndex] = std::to_string(ini.move);
  if (!e2e::Check(texts == expected, "the controls' texts differ")) {
    for (const std::string& t : texts) std::printf("    shown: \"%s\"\n", t.c_str());
  }
  CheckControlPlaces(run.dialog, children);
  const LRESULT checked = SendMessageW(run.Control(EscOnlyCheck), BM_GETCHECK, 0, 0);
  e2e::Check(checked == (ini.escOnly ? BST_CHECKED : BST_UNCHECKED), "check box state %ld", static_cast<long>(checked));
}

E2E_SCENARIO(slash_c_opens_the_dialog_and_the_close_box_writes_nothing) {
  DialogRun run;
  Ini ini;
  ini.move = 2500;
  ini.inversion = 7;
  ini.escOnly = true;
  if (!run.Start(ini, "/c")) return;
  CheckDialogTexts(run, ini);
  run.SetText(MoveEdit, u8"300");
  PostMessageW(run.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  run.Finish();
  run.CheckIni(run.iniBefore, "after the close box");
}

E2E_SCENARIO(no_arguments_open_the_dialog_and_cancel_writes_nothing) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini, "")) return;
  CheckDialogTexts(run, ini);
  run.SetText(InversionEdit, u8"5");
  run.End(CancelButton);
  run.CheckIni(run.iniBefore, "after Cancel");
}

E2E_SCENARIO(ok_writes_the_settings_unchanged) {
  DialogRun run;
  Ini ini;
  ini.problemFile = "C:\\E2E\\P.YKZ";
  ini.titleBold = true;
  ini.text = 0x123456;
  ini.background = 0xABCDEF;
  ini.escOnly = true;
  if (!run.Start(ini)) return;
  // An empty file first: OK must write it anew, not leave it.
  e2e::WriteFileBytes(run.iniPath, "");
  run.End(Ok);
  run.CheckIni(run.iniBefore, "after OK");
}

// The size that a settings text gives for a key; -1 when it has none.
int SizeOf(const std::string& file, const char8_t* key) {
  const std::string bytes = Cp932(key);
  const size_t at = file.find(bytes);
  return at == std::string::npos ? -1 : std::atoi(file.c_str() + at + bytes.size());
}

// Fonts too large for the screen are made smaller when the dialog lays out
// its screen; OK saves the smaller sizes, both by the same factor.
bool CheckShrunkSizes(const std::string& written, int titleBefore, int pieceBefore) {
  const int title = SizeOf(written, u8"題名フォントサイズ="), piece = SizeOf(written, u8"駒フォントサイズ=");
  const int titleInProportion = static_cast<int>(static_cast<long long>(piece) * titleBefore / pieceBefore);
  return e2e::Check(
      title > 0 && title < titleBefore && piece > 0 && piece < pieceBefore && std::abs(title - titleInProportion) <= 2,
      "font sizes %d and %d saved for %d and %d", title, piece, titleBefore, pieceBefore);
}

// Without a settings file the dialog starts from the defaults, and OK writes
// yaxo-check's file of the defaults, with font sizes that fit the screen.
E2E_SCENARIO(ok_without_settings_file_writes_the_defaults) {
  DialogRun run;
  if (!run.Open("/C")) return;
  e2e::Check(run.Text(MoveEdit) == "1000" && run.Text(InversionEdit) == "100", "defaults shown: %s, %s",
             run.Text(MoveEdit).c_str(), run.Text(InversionEdit).c_str());
  run.End(Ok);
  std::string defaults, printed;
  const std::string defaultsPath = run.box.root + "defaults.ini";
  if (!RunYaxoCheck("--write-default-settings " + defaultsPath, run.box.root + "check.txt", printed)) return;
  e2e::ReadFileBytes(defaultsPath, defaults);
  std::string written = run.Ini();
  // The 1024 x 768 screen of the rig is too low for the default fonts.
  if (SizeOf(written, u8"題名フォントサイズ=") != 360 || SizeOf(written, u8"駒フォントサイズ=") != 420) {
    CheckShrunkSizes(written, 360, 420);
    const struct {
      const char8_t* key;
      int size;
    } fonts[] = {{u8"題名フォントサイズ=", 360}, {u8"駒フォントサイズ=", 420}};
    for (const auto& font : fonts) {
      const std::string from = Cp932(font.key) + std::to_string(SizeOf(written, font.key)) + "\r\n";
      if (size_t at = written.find(from); at != std::string::npos)
        written.replace(at, from.size(), Cp932(font.key) + std::to_string(font.size) + "\r\n");
    }
  }
  if (!e2e::Check(written == defaults, "OK on the defaults: the settings file differs"))
    std::printf("    expected: %s\n    written:  %s\n", Shown(defaults).c_str(), Shown(written).c_str());
}

// The UTF-8 text of a CP932 one, as an editor on Linux saves yaxo.ini.
std::string Utf8Of(const std::string& cp932) {
  std::wstring wide(cp932.size(), L'\0');
  const int n = MultiByteToWideChar(932, 0, cp932.data(), static_cast<int>(cp932.size()), wide.data(),
                                    static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n : 0);
  return e2e::Utf8(wide);
}

// A yaxo.ini in UTF-8, with a BOM and without: the dialog starts from its
// values, and OK writes it back in UTF-8, the BOM kept and a Japanese
// collection path as it was.
E2E_SCENARIO(ok_writes_a_utf8_settings_file_back_in_utf8) {
  for (const bool bom : {false, true}) {
    DialogRun run;
    Ini ini;
    ini.problemFile = Cp932(u8"C:\\E2E\\詰将棋.YKZ");
    ini.move = 2500;
    ini.inversion = 7;
    ini.titleBold = true;
    const std::string start = bom ? "\xEF\xBB\xBF" : "";
    run.iniBefore = start + Utf8Of(IniText(ini));
    e2e::WriteFileBytes(run.iniPath, run.iniBefore);
    if (!run.Open("/C")) return;
    e2e::Check(run.Text(MoveEdit) == "2500" && run.Text(InversionEdit) == "7", "shown from the UTF-8 file: %s, %s",
               run.Text(MoveEdit).c_str(), run.Text(InversionEdit).c_str());
    run.SetText(MoveEdit, u8"300");
    run.End(Ok);
    ini.move = 300;
    const std::string expected = start + Utf8Of(IniText(ini));
    if (!e2e::Check(run.Ini() == expected, "%s: the settings file differs", bom ? "UTF-8 with a BOM" : "UTF-8"))
      std::printf("    expected: %s\n    written:  %s\n", expected.c_str(), run.Ini().c_str());
  }
}

E2E_SCENARIO(ok_takes_the_stop_condition_from_the_check_box) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  run.Press(EscOnlyCheck);
  e2e::PumpFor(300);
  run.End(Ok);
  ini.escOnly = true;
  run.CheckIni(IniText(ini), "after ticking ESC only");
}

struct TypedCase {
  const char* name;
  const char8_t* move;
  const char8_t* inversion;
  unsigned savedMove;
  int savedInversion;  // as written: 0 is never
};

const TypedCase typedCases[] = {
    {"typed_plain_values", u8"500", u8"7", 500, 7},
    {"typed_limits", u8"10000", u8"1000", 10000, 1000},
    {"typed_above_limits", u8"10001", u8"1001", 10000, 1000},
    {"typed_far_above_limits", u8"99999999999", u8"5000", 10000, 1000},
    {"typed_text", u8"abc", u8"abc", 0, 0},
    {"typed_zero_and_empty", u8"", u8"0", 0, 0},
    {"typed_negative", u8"-1", u8"-5", 10000, 0},
    {"typed_blanks_sign_and_tail", u8"  +750ms", u8" 12手", 750, 12},
};

void RunTypedCase(const void* data) {
  const TypedCase& c = *static_cast<const TypedCase*>(data);
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  run.SetText(MoveEdit, c.move);
  run.SetText(InversionEdit, c.inversion);
  run.End(Ok);
  ini.move = c.savedMove;
  ini.inversion = c.savedInversion;
  run.CheckIni(IniText(ini), c.name);
  // And what the next run reads from it: 0 there is never.
  std::string json;
  if (!RunYaxoCheck("--settings " + run.iniPath, run.box.root + "check.json", json)) return;
  const long long readInversion = c.savedInversion == 0 ? 0x7FFFFFFF : c.savedInversion;
  e2e::Check(JsonNumber(json, "moveInterval") == c.savedMove, "read back: %s", json.c_str());
  e2e::Check(JsonNumber(json, "inversionInterval") == readInversion, "read back: %s", json.c_str());
}

const bool typedRegistered = [] {
  for (const TypedCase& c : typedCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunTypedCase, &c);
  return true;
}();

E2E_SCENARIO(inversion_saved_as_never_shows_as_0_next_time) {
  Ini ini;
  {
    DialogRun first;
    if (!first.Start(ini)) return;
    first.SetText(InversionEdit, u8"-3");
    first.End(Ok);
    ini.inversion = 0;
    first.CheckIni(IniText(ini), "never saved");
  }
  DialogRun next;
  if (!next.Start(ini)) return;
  e2e::Check(next.Text(InversionEdit) == "0", "inversion shown as \"%s\", expected \"0\"",
             next.Text(InversionEdit).c_str());
  next.End(CancelButton);
}

// Clicks one arrow of an up-down control, as the user does.
void ClickArrow(HWND spin, bool up) {
  RECT r;
  GetWindowRect(spin, &r);
  const int x = (r.left + r.right) / 2;
  const int y = up ? r.top + (r.bottom - r.top) / 4 : r.bottom - 1 - (r.bottom - r.top) / 4;
  e2e::ClickAt(x, y);
  e2e::PumpFor(300);
}

struct SpinCase {
  const char* name;
  unsigned start;
  bool up;
  std::vector<const char*> shown;  // the edit after each click
};

const SpinCase spinCases[] = {
    {"arrows_step_up_by_100_and_stop_at_10000", 9800, true, {"9900", "10000", "10000"}},
    {"arrows_step_down_by_100_and_stop_at_0", 150, false, {"50", "0", "0"}},
};

void RunSpinCase(const void* data) {
  const SpinCase& c = *static_cast<const SpinCase*>(data);
  DialogRun run;
  Ini ini;
  ini.move = c.start;
  if (!run.Start(ini)) return;
  SetForegroundWindow(run.dialog);
  for (size_t i = 0; i < c.shown.size(); ++i) {
    ClickArrow(run.Control(MoveSpin), c.up);
    e2e::Check(run.Text(MoveEdit) == c.shown[i], "after click %d the move interval shows \"%s\", expected \"%s\"",
               static_cast<int>(i + 1), run.Text(MoveEdit).c_str(), c.shown[i]);
  }
  run.End(Ok);
  ini.move = static_cast<unsigned>(std::stoul(c.shown.back()));
  run.CheckIni(IniText(ini), c.name);
}

const bool spinRegistered = [] {
  for (const SpinCase& c : spinCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunSpinCase, &c);
  return true;
}();

struct ChooserCase {
  const char* name;
  int command;
  const char8_t* caption;
};

const ChooserCase chooserCases[] = {
    {"text_colour_chooser_caption", TextColour, u8"文字の色彩の指定"},
    {"background_colour_chooser_caption", BackgroundColour, u8"背景の色彩の指定"},
    {"title_font_chooser_caption", TitleFont, u8"ﾀｲﾄﾙﾌｫﾝﾄの指定"},
    {"piece_font_chooser_caption", PieceFont, u8"駒ﾌｫﾝﾄの指定"},
    {"problem_file_chooser_caption", ChooseFileButton, u8"棋譜ﾌｧｲﾙの指定"},
    {"append_file_chooser_caption", AppendFile, u8"棋譜ﾃﾞｰﾀの追加"},
};

// Each chooser opens with its caption; cancelled, it changes nothing, and
// Cancel of the dialog afterwards writes nothing.
void RunChooserCase(const void* data) {
  const ChooserCase& c = *static_cast<const ChooserCase*>(data);
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  run.Press(c.command);
  HWND chooser = run.WaitForChooser();
  if (!chooser) return;
  e2e::Check(e2e::WindowText(chooser) == e2e::Wide(c.caption), "chooser caption \"%s\"",
             e2e::Printable(e2e::WindowText(chooser)).c_str());
  PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
  e2e::PumpFor(500);
  e2e::Check(!IsWindow(chooser), "the chooser did not close");
  run.End(Ok);
  run.CheckIni(IniText(ini), "OK after a cancelled chooser");
}

const bool chooserRegistered = [] {
  for (const ChooserCase& c : chooserCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunChooserCase, &c);
  return true;
}();

// Types a colour's red, green and blue into the colour chooser.
void TypeColour(HWND chooser, unsigned colour) {
  const int parts[] = {RedEdit, GreenEdit, BlueEdit};
  for (int i = 0; i < 3; ++i) {
    const std::wstring value = std::to_wstring((colour >> (8 * i)) & 0xFF);
    SendMessageW(GetDlgItem(chooser, parts[i]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
  }
  e2e::PumpFor(200);
}

// Chooses a colour in the colour chooser, as typed into it.
void ChooseColour(DialogRun& run, int command, unsigned colour) {
  run.Press(command);
  HWND chooser = run.WaitForChooser();
  if (!chooser) return;
  TypeColour(chooser, colour);
  PostMessageW(GetDlgItem(chooser, IDOK), BM_CLICK, 0, 0);
  e2e::PumpFor(800);
  e2e::Check(!IsWindow(chooser), "the colour chooser did not close");
}

DWORD Pixel(const e2e::Image& image, int x, int y) { return image.At(x, y) & 0xFFFFFF; }
DWORD ScreenColour(unsigned colourref) {  // a COLORREF as the captured pixels hold it
  return ((colourref & 0xFF) << 16) | (colourref & 0xFF00) | ((colourref >> 16) & 0xFF);
}
bool AnyPixel(const e2e::Image& image, int left, int top, int right, int bottom, DWORD bgr) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (Pixel(image, x, y) == bgr) return true;
  return false;
}

// The sample in the dialog's client area: the normal square at (41, 122) and
// the inverted one at (114, 122), a bishop on each from x + 4. The buttons
// above overlap the squares' top rows, so the squares are looked at lower down.
void CheckSample(const DialogRun& run, unsigned text, unsigned background, const char* what) {
  POINT origin{0, 0};
  ClientToScreen(run.dialog, &origin);
  e2e::Image image;
  if (!e2e::Check(e2e::CaptureRect({origin.x, origin.y, origin.x + 200, origin.y + 180}, image), "capture")) return;
  const DWORD normalBack = ScreenColour(background), invertedBack = ScreenColour(background ^ 0xFFFFFF);
  bool ok = e2e::Check(Pixel(image, 42, 145) == normalBack, "%s: normal square %06lX, expected %06lX", what,
                       Pixel(image, 42, 145), normalBack);
  ok &= e2e::Check(Pixel(image, 115, 145) == invertedBack, "%s: inverted square %06lX, expected %06lX", what,
                   Pixel(image, 115, 145), invertedBack);
  ok &= e2e::Check(AnyPixel(image, 45, 126, 77, 158, ScreenColour(text)), "%s: no bishop in the text colour", what);
  ok &= e2e::Check(AnyPixel(image, 118, 126, 150, 158, ScreenColour(text ^ 0xFFFFFF)),
                   "%s: no bishop in the inverted text colour", what);
  if (!ok) {
    const std::string path = run.box.root + "sample.bmp";
    e2e::SaveBmp(image, path);
    std::printf("    the sample is in %s\n", path.c_str());
  }
}

E2E_SCENARIO(chosen_colours_repaint_the_sample_and_are_saved) {
  DialogRun run;
  Ini ini;
  ini.text = 0x000080;
  ini.background = 0xC0FFC0;
  if (!run.Start(ini)) return;
  CheckSample(run, ini.text, ini.background, "at the start");

  ChooseColour(run, TextColour, 0x1020F0);
  CheckSample(run, 0x1020F0, ini.background, "after the text colour");
  ChooseColour(run, BackgroundColour, 0x563412);
  CheckSample(run, 0x1020F0, 0x563412, "after the background colour");
  run.End(Ok);
  ini.text = 0x1020F0;
  ini.background = 0x563412;
  run.CheckIni(IniText(ini), "chosen colours");
}

// Whether the colour chooser's custom colours show the colour.
bool ShowsCustomColour(HWND chooser, unsigned colour) {
  RECT r;
  GetWindowRect(GetDlgItem(chooser, CustomColours), &r);
  e2e::Image image;
  if (!e2e::Check(e2e::CaptureRect(r, image), "capture of the custom colours")) return false;
  return AnyPixel(image, 0, 0, image.width, image.height, ScreenColour(colour));
}

// A custom colour added in the text chooser is there when it opens again,
// and not in the background chooser, which has a set of its own.
E2E_SCENARIO(custom_colours_are_kept_for_each_chooser) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  const unsigned custom = 0x2040C0;
  run.Press(TextColour);
  HWND chooser = run.WaitForChooser();
  if (!chooser) return;
  e2e::Check(!ShowsCustomColour(chooser, custom), "the custom colour is there before it was added");
  TypeColour(chooser, custom);
  SendMessageW(GetDlgItem(chooser, AddCustomColour), BM_CLICK, 0, 0);
  e2e::PumpFor(300);
  PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
  e2e::PumpFor(500);

  const struct {
    int command;
    bool shows;
  } reopened[] = {{TextColour, true}, {BackgroundColour, false}};
  for (const auto& again : reopened) {
    run.Press(again.command);
    chooser = run.WaitForChooser();
    if (!chooser) return;
    e2e::Check(ShowsCustomColour(chooser, custom) == again.shows, "chooser %d %s the custom colour", again.command,
               again.shows ? "lost" : "shows");
    PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
    e2e::PumpFor(500);
  }
  run.End(CancelButton);
}

E2E_SCENARIO(cancel_after_choices_writes_nothing) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  ChooseColour(run, BackgroundColour, 0x00FFFF);
  run.End(CancelButton);
  run.CheckIni(run.iniBefore, "Cancel after a colour");
}

std::wstring ComboItem(HWND combo, LRESULT index) {
  wchar_t text[256] = L"";
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
  if (length > 0 && length < 256) SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

// Selects an item of a combo box of the chooser, as a click in its list does.
void SelectComboItem(HWND chooser, int id, LRESULT index) {
  HWND combo = GetDlgItem(chooser, id);
  SendMessageW(combo, CB_SETCURSEL, index, 0);
  SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  e2e::PumpFor(200);
}

struct FontCase {
  const char* name;
  int command;
  int weight;  // of the style chosen
  const char8_t* size;
  int sizeInTenths;
};

const FontCase fontCases[] = {
    {"piece_font_bold_is_saved", PieceFont, 700, u8"20", 200},
    {"title_font_regular_is_saved_not_bold", TitleFont, 400, u8"11", 110},
};

// Chooses a face, the style of the weight and
// a size; OK then saves that face, the size in tenths and bold only above 500.
void RunFontCase(const void* data) {
  const FontCase& c = *static_cast<const FontCase*>(data);
  DialogRun run;
  Ini ini;
  const bool title = c.command == TitleFont;
  (title ? ini.pieceBold : ini.titleBold) = true;             // the other kind keeps its flag
  (title ? ini.titleBold : ini.pieceBold) = c.weight <= 500;  // and this one must change
  if (!run.Start(ini)) return;
  run.Press(c.command);
  HWND chooser = run.WaitForChooser();
  if (!chooser) return;

  HWND faces = GetDlgItem(chooser, FaceCombo);
  const LRESULT count = SendMessageW(faces, CB_GETCOUNT, 0, 0);
  LRESULT faceIndex = -1;
  std::wstring face;
  // A Japanese TrueType face of the rig, else another scalable one: every size and bold.
  for (const wchar_t* wanted : {L"IPA", L"DejaVu Sans"}) {
    for (LRESULT i = 0; i < count && faceIndex < 0; ++i) {
      face = ComboItem(faces, i);
      if (face.rfind(wanted, 0) == 0) faceIndex = i;
    }
  }
  if (!e2e::Check(faceIndex >= 0, "the font chooser lists no face")) return;
  SelectComboItem(chooser, FaceCombo, faceIndex);

  HWND styles = GetDlgItem(chooser, StyleCombo);
  LRESULT styleIndex = -1;
  for (LRESULT i = 0; i < SendMessageW(styles, CB_GETCOUNT, 0, 0) && styleIndex < 0; ++i) {
    const LRESULT data = SendMessageW(styles, CB_GETITEMDATA, i, 0);
    if (LOWORD(data) == c.weight && HIWORD(data) == 0) styleIndex = i;
  }
  if (!e2e::Check(styleIndex >= 0, "no style of weight %d for %s", c.weight, e2e::Utf8(face).c_str())) return;
  SelectComboItem(chooser, StyleCombo, styleIndex);

  HWND sizes = GetDlgItem(chooser, SizeCombo);
  const LRESULT sizeIndex = SendMessageW(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(e2e::Wide(c.size).c_str()));
  if (!e2e::Check(sizeIndex >= 0, "no size %s", reinterpret_cast<const char*>(c.size))) return;
  SelectComboItem(chooser, SizeCombo, sizeIndex);

  PostMessageW(GetDlgItem(chooser, IDOK), BM_CLICK, 0, 0);
  e2e::PumpFor(800);
  e2e::Check(!IsWindow(chooser), "the font chooser did not close");
  run.End(Ok);

  (title ? ini.titleFont : ini.pieceFont) = e2e::Utf8(face);
  (title ? ini.titleSize : ini.pieceSize) = c.sizeInTenths;
  (title ? ini.titleBold : ini.pieceBold) = c.weight > 500;
  run.CheckIni(IniText(ini), c.name);
}

const bool fontRegistered = [] {
  for (const FontCase& c : fontCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunFontCase, &c);
  return true;
}();

// The chooser starts from the layout's upright piece font: its face, its
// size and its weight; OK there changes nothing that the file holds.
E2E_SCENARIO(font_chooser_starts_from_the_layout_font) {
  DialogRun run;
  Ini ini;
  ini.pieceFont = "IPAゴシック";
  ini.pieceSize = 140;
  ini.pieceBold = true;
  if (!run.Start(ini)) return;
  run.Press(PieceFont);
  HWND chooser = run.WaitForChooser();
  if (!chooser) return;
  const std::string face = e2e::Printable(e2e::WindowText(GetDlgItem(chooser, FaceCombo)));
  const std::string size = e2e::Printable(e2e::WindowText(GetDlgItem(chooser, SizeCombo)));
  HWND styles = GetDlgItem(chooser, StyleCombo);
  const LRESULT style = SendMessageW(styles, CB_GETITEMDATA, SendMessageW(styles, CB_GETCURSEL, 0, 0), 0);
  e2e::Check(face == ini.pieceFont, "the chooser starts with the face \"%s\"", face.c_str());
  e2e::Check(size == "14", "the chooser starts with the size \"%s\"", size.c_str());
  e2e::Check(LOWORD(style) == 700, "the chooser starts with the weight %d", LOWORD(style));
  PostMessageW(GetDlgItem(chooser, IDOK), BM_CLICK, 0, 0);
  e2e::PumpFor(800);
  run.End(Ok);
  run.CheckIni(IniText(ini), "the font chooser's OK on the start font");
}

E2E_SCENARIO(ok_saves_the_font_sizes_that_fit_the_screen) {
  DialogRun run;
  Ini ini;
  ini.titleSize = 3600;
  ini.pieceSize = 4200;
  if (!run.Start(ini)) return;
  run.End(Ok);
  CheckShrunkSizes(run.Ini(), 3600, 4200);
}

// With 画面に合わせる OK saves the sizes the user gave, not the ones fitted to
// this screen (about three times these small ones): the fit scales whatever
// sizes are saved, and another screen fits them anew.
E2E_SCENARIO(ok_with_the_fit_saves_the_sizes_given) {
  DialogRun run;
  run.iniBefore = IniText(Ini{}) + Cp932(u8"画面に合わせる\r\n");
  e2e::WriteFileBytes(run.iniPath, run.iniBefore);
  if (!run.Open("/C")) return;
  run.End(Ok);
  run.CheckIni(run.iniBefore, "after OK with 画面に合わせる");
}

// Types a path into the open file dialog that is open and presses its OK;
// filter (from 0) is the file type chosen first, -1 leaves the one it opens with.
void AnswerChooser(DialogRun& run, const std::string& path, int filter = -1) {
  HWND chooser = run.WaitForChooser();
  if (!chooser) return;
  if (filter >= 0) {
    HWND types = GetDlgItem(chooser, FilterCombo);
    if (!e2e::Check(types != nullptr, "the file chooser has no file-type list")) return;
    SendMessageW(types, CB_SETCURSEL, filter, 0);
    // As a click in the list does: Windows acts on the change, Wine on the end of the choice.
    for (WORD notification : {CBN_SELCHANGE, CBN_SELENDOK})
      SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(FilterCombo, notification), reinterpret_cast<LPARAM>(types));
    e2e::PumpFor(200);
  }
  const std::wstring wide(path.begin(), path.end());
  HWND field = GetDlgItem(chooser, FileNameCombo);
  if (!field) field = GetDlgItem(chooser, FileNameEdit);
  if (!e2e::Check(field != nullptr, "the file chooser has no file-name field")) return;
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  e2e::PumpFor(200);
  PostMessageW(GetDlgItem(chooser, IDOK), BM_CLICK, 0, 0);
  for (DWORD start = GetTickCount(); IsWindow(chooser) && GetTickCount() - start < WaitMs;) e2e::PumpFor(50);
  e2e::Check(!IsWindow(chooser), "the file chooser did not close");
}

// Opens the chooser of command and answers it.
void ChooseFile(DialogRun& run, int command, const std::string& path, int filter = -1) {
  run.Press(command);
  AnswerChooser(run, path, filter);
}

// Waits until the dialog takes messages again: what the last choice set off
// (appending thousands of files) is then done.
void WaitUntilIdle(const DialogRun& run) {
  DWORD_PTR result = 0;
  e2e::Check(SendMessageTimeoutW(run.dialog, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) != 0,
             "the dialog does not answer");
}

E2E_SCENARIO(chosen_problem_file_is_saved) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  const std::string chosen = run.box.workDir + "p.ykz";
  e2e::WriteFileBytes(chosen, "");
  ChooseFile(run, ChooseFileButton, chosen);
  run.End(Ok);
  ini.problemFile = chosen;
  run.CheckIni(IniText(ini), "chosen problem file");
}

// 指定 on the file type "ﾌｫﾙﾀﾞ全体" takes the folder of the file chosen; the
// chooser then opens in that folder, on that type.
E2E_SCENARIO(a_file_chosen_on_the_folder_type_names_its_folder) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  const std::string folder = run.box.workDir + "probs";
  CreateDirectoryA(folder.c_str(), nullptr);
  e2e::WriteFileBytes(folder + "\\a.kif", "");
  ChooseFile(run, ChooseFileButton, folder + "\\a.kif", 1);
  // A bare name now lies in the folder and keeps the folder type.
  e2e::WriteFileBytes(folder + "\\b.csa", "");
  ChooseFile(run, ChooseFileButton, "b.csa");
  run.End(Ok);
  ini.problemFile = folder;
  run.CheckIni(IniText(ini), "the chosen folder");
}

// A bare name typed into the chooser is taken in the folder it starts in:
// the problem file's folder, or the current folder when there is none.
struct StartFolderCase {
  const char* name;
  const char* problemFolder;  // below the sandbox; nullptr: no problem file
};

const StartFolderCase startFolderCases[] = {
    {"file_chooser_starts_in_the_problem_file_folder", "data\\"},
    // 表 is 0x95 0x5C: its trail byte is a backslash that does not end the folder.
    {"file_chooser_starts_in_a_folder_with_a_backslash_trail_byte", "\x95\x5C\\"},
    {"file_chooser_starts_in_the_current_folder_without_problem_file", nullptr},
};

void RunStartFolderCase(const void* data) {
  const StartFolderCase& c = *static_cast<const StartFolderCase*>(data);
  DialogRun run;
  Ini ini;
  std::string folder = run.box.workDir;
  if (c.problemFolder) {
    folder = run.box.root + c.problemFolder;
    CreateDirectoryA(folder.c_str(), nullptr);
    ini.problemFile = folder + "p.ykz";
    e2e::WriteFileBytes(ini.problemFile, "");
  }
  if (!run.Start(ini)) return;
  ChooseFile(run, ChooseFileButton, "q.ykz");
  run.End(Ok);
  ini.problemFile = folder + "q.ykz";
  run.CheckIni(IniText(ini), c.name);
}

const bool startFolderRegistered = [] {
  for (const StartFolderCase& c : startFolderCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunStartFolderCase, &c);
  return true;
}();

E2E_SCENARIO(append_copies_every_line_and_a_last_line_without_break) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  const std::string appended = run.box.workDir + "more.ykz";
  const std::string before = "first\r\n";
  const std::string longLine(600, 'x');
  const std::string more = Cp932(u8"#詰将棋\r\n") + longLine + "\r\nlf only\nlast line";
  e2e::WriteFileBytes(target, before);
  e2e::WriteFileBytes(appended, more);
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, appended);
  e2e::PumpFor(300);
  std::string after;
  e2e::ReadFileBytes(target, after);
  const std::string expected = before + Cp932(u8"#詰将棋\r\n") + longLine + "\r\nlf only\r\nlast line";
  if (!e2e::Check(after == expected, "the problem file after appending differs"))
    std::printf("    now: %s\n", Shown(after).c_str());
  // Appending is done at once; Cancel leaves it and writes no settings.
  run.End(CancelButton);
  run.CheckIni(run.iniBefore, "Cancel after appending");
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The problem file appended to itself: what it held is copied once. Reading
// on into the lines just written would never end (and fill the disk), so the
// program is stopped as soon as the file outgrows twice its size.
E2E_SCENARIO(append_of_the_problem_file_to_itself_copies_it_once) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  std::string before;
  for (int i = 0; i < 3000; ++i) before += "line " + std::to_string(i) + "\r\n";  // more than a file buffer
  before += "last line";
  e2e::WriteFileBytes(target, before);
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, target);
  for (DWORD start = GetTickCount(); GetTickCount() - start < 3000; e2e::PumpFor(20)) {
    if (FileSize(target) > 2 * static_cast<long long>(before.size())) {
      e2e::Terminate(run.process);
      e2e::Fail("appending the problem file to itself does not end: %lld bytes", FileSize(target));
      return;
    }
  }
  std::string after;
  e2e::ReadFileBytes(target, after);
  e2e::Check(after == before + before, "the problem file has %d bytes, expected %d", static_cast<int>(after.size()),
             static_cast<int>(2 * before.size()));
  run.End(CancelButton);
}

E2E_SCENARIO(append_of_an_unreadable_file_says_open_error_and_appends_nothing) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  const std::string locked = run.box.workDir + "locked.ykz";
  e2e::WriteFileBytes(target, "first\r\n");
  e2e::WriteFileBytes(locked, "never copied\r\n");
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  // Held open without sharing: it exists, but the program cannot read it.
  HANDLE hold = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  e2e::Check(hold != INVALID_HANDLE_VALUE, "cannot hold %s", locked.c_str());
  ChooseFile(run, AppendFile, locked);
  const std::u8string message = std::u8string(locked.begin(), locked.end()) + u8" open error";
  e2e::ExpectMessageBoxes(run.process, {{message, e2e::Icon::None, {IDOK}, IDOK}}, 5000);
  CloseHandle(hold);
  std::string after;
  e2e::ReadFileBytes(target, after);
  e2e::Check(after == "first\r\n", "the problem file changed: %s", Shown(after).c_str());
  run.End(CancelButton);
}

E2E_SCENARIO(append_to_a_problem_file_that_cannot_be_opened_says_open_error) {
  DialogRun run;
  Ini ini;
  const std::string appended = run.box.workDir + "more.ykz";
  e2e::WriteFileBytes(appended, "line\r\n");
  ini.problemFile = run.box.workDir + "nodir\\p.ykz";
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, appended);
  const std::u8string message = std::u8string(ini.problemFile.begin(), ini.problemFile.end()) + u8" open error";
  e2e::ExpectMessageBoxes(run.process, {{message, e2e::Icon::None, {IDOK}, IDOK}}, 10000);
  e2e::Check(!e2e::PathExists(ini.problemFile), "%s was made", ini.problemFile.c_str());
  run.End(CancelButton);
}

// Several files chosen at once, as the chooser takes them: quoted names in
// its folder. Each is appended in the order chosen.
E2E_SCENARIO(append_of_several_files_at_once_copies_each_in_turn) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  e2e::WriteFileBytes(target, "first\r\n");
  e2e::WriteFileBytes(run.box.workDir + "a.ykz", "from a\r\n");
  e2e::WriteFileBytes(run.box.workDir + "b.ykz", "from b\r\n");
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, "\"b.ykz\" \"a.ykz\"");
  e2e::PumpFor(300);
  std::string after;
  e2e::ReadFileBytes(target, after);
  e2e::Check(after == "first\r\nfrom b\r\nfrom a\r\n" || after == "first\r\nfrom a\r\nfrom b\r\n",
             "the problem file after appending two files: %s", Shown(after).c_str());
  run.End(CancelButton);
}

// Files of the given name length in the work folder, each holding its own
// name as a line; names gives them as the chooser takes several, expected
// what appending them in that order adds.
void WriteNamedFiles(const DialogRun& run, int count, std::size_t nameLength, std::string& names,
                     std::string& expected) {
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(10000 + i) + "_";
    name += std::string(nameLength - name.size() - 4, 'n') + ".ykz";
    e2e::WriteFileBytes(run.box.workDir + name, name + "\r\n");
    names += "\"" + name + "\" ";
    expected += name + "\r\n";
  }
}

void CheckAppendedNames(const std::string& target, const std::string& expected) {
  std::string after;
  e2e::ReadFileBytes(target, after);
  if (!e2e::Check(after == expected, "%d bytes appended, expected %d", static_cast<int>(after.size()),
                  static_cast<int>(expected.size())))
    std::printf("    ends: %s\n", Shown(after.substr(after.size() > 120 ? after.size() - 120 : 0)).c_str());
}

// More names than a chooser's answer of 32 KiB or 64 KiB holds (some 85 KB):
// each file is appended once, none is cut or dropped.
E2E_SCENARIO(append_of_thousands_of_files_appends_every_one) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  e2e::WriteFileBytes(target, "");
  std::string names, expected;
  WriteNamedFiles(run, 2500, 32, names, expected);
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, names);
  WaitUntilIdle(run);
  CheckAppendedNames(target, expected);
  run.End(CancelButton);
}

// A choice whose names outgrow even the larger answer (some 280 KB): the
// user is told that nothing was appended and chooses again, and the second
// answer, with room for them, appends every file.
E2E_SCENARIO(append_of_more_files_than_the_answer_holds_asks_again) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  e2e::WriteFileBytes(target, "");
  std::string names, expected;
  WriteNamedFiles(run, 1400, 200, names, expected);
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, names);
  const std::u8string told =
      u8"選んだファイルが多すぎて受け取れません。\n何も追加していません。もう一度選んでください";
  e2e::ExpectMessageBoxes(run.process, {{told, e2e::Icon::Warning, {IDOK}, IDOK}}, 20000);
  std::string after;
  e2e::ReadFileBytes(target, after);
  e2e::Check(after.empty(), "%d bytes appended from the cut answer", static_cast<int>(after.size()));
  AnswerChooser(run, names);
  WaitUntilIdle(run);
  CheckAppendedNames(target, expected);
  run.End(CancelButton);
}

// A KIF problem: its record is appended as .ykz text, which the saver reads.
const char8_t kifProblem[] =
    u8"表題：頭金\r\n後手の持駒：なし\r\n  ９ ８ ７ ６ ５ ４ ３ ２ １\r\n+---------------------------+\r\n"
    u8"| ・ ・ ・ ・ ・ ・ ・ ・v玉|一\r\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|二\r\n| ・ ・ ・ ・ ・ ・ ・ ・ 歩|三\r\n"
    u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\r\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\r\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\r\n"
    u8"| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\r\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|八\r\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|九\r\n"
    u8"+---------------------------+\r\n先手の持駒：金\r\n手数----指手---------消費時間--\r\n"
    u8"   1 １二金打\r\n   2 詰み\r\n";

E2E_SCENARIO(append_of_a_kif_file_appends_its_record_as_ykz) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  const std::string kif = run.box.workDir + "tsume.kif";
  e2e::WriteFileBytes(target, "first\r\n");
  e2e::WriteFileBytes(kif, Cp932(kifProblem));
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, kif);
  e2e::PumpFor(300);
  std::string after;
  e2e::ReadFileBytes(target, after);
  const std::string expected =
      "first\r\n" + Cp932(u8"詰将棋：第1番\r\nＳＳタイトル：頭金\r\n攻方：13歩\r\n受方：11玉\r\n攻方持駒：金\r\n"
                          u8"受方持駒：なし\r\n作意：\r\n▲12金打 まで\r\n／詰将棋終了\r\n");
  if (!e2e::Check(after == expected, "the problem file after appending a KIF file differs"))
    std::printf("    now: %s\n", Shown(after).c_str());
  run.End(CancelButton);
}

// A KIF file of which no record converts is one that cannot be read.
E2E_SCENARIO(append_of_a_kif_file_without_a_problem_says_open_error) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  const std::string kif = run.box.workDir + "broken.kif";
  e2e::WriteFileBytes(target, "first\r\n");
  std::string broken = Cp932(kifProblem);
  broken.replace(broken.find(Cp932(u8"１二金打")), Cp932(u8"１二金打").size(), Cp932(u8"１二銀打"));
  e2e::WriteFileBytes(kif, broken);
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, kif);
  const std::u8string message = std::u8string(kif.begin(), kif.end()) + u8" open error";
  e2e::ExpectMessageBoxes(run.process, {{message, e2e::Icon::None, {IDOK}, IDOK}}, 5000);
  std::string after;
  e2e::ReadFileBytes(target, after);
  e2e::Check(after == "first\r\n", "the problem file changed: %s", Shown(after).c_str());
  run.End(CancelButton);
}

// A one-move record of .ykz text, in UTF-8, with the given title.
std::string YkzRecord(const std::string& title, const std::string& mark = "▲") {
  return "詰将棋：第1番\r\nＳＳタイトル：" + title + "\r\n攻方：13歩\r\n受方：11玉\r\n攻方持駒：金\r\n" +
         "受方持駒：なし\r\n作意：\r\n" + mark + "12金打 まで\r\n／詰将棋終了\r\n";
}
const std::string Bom = "\xEF\xBB\xBF";

// What is appended is written in the collection's own encoding, as the
// reader takes it; otherwise the file as a whole reads as neither, and the
// records of one of the two encodings stop loading. An empty collection takes
// the text as it is.
struct EncodingCase {
  const char* name;
  std::string collection;  // the bytes of p.ykz
  const char* appendedName;
  std::string appended;
  std::string expected;  // p.ykz afterwards
  const char* checked;   // yaxo-check's count line on it
};
const EncodingCase encodingCases[] = {
    {"append_of_a_cp932_record_onto_a_utf8_collection_writes_utf8", YkzRecord("一番"), "more.ykz",
     Cp932(YkzRecord("二番")), YkzRecord("一番") + YkzRecord("二番"), "2 records, 2 load"},
    {"append_of_a_utf8_record_onto_a_cp932_collection_writes_cp932", Cp932(YkzRecord("一番")), "more.ykz",
     Bom + YkzRecord("二番", "☗"), Cp932(YkzRecord("一番") + YkzRecord("二番")), "2 records, 2 load"},
    {"append_onto_a_utf8_collection_with_a_bom_drops_the_appended_bom", Bom + YkzRecord("一番"), "more.ykz",
     Bom + YkzRecord("二番"), Bom + YkzRecord("一番") + YkzRecord("二番"), "2 records, 2 load"},
    {"append_of_a_kif_file_onto_a_utf8_collection_writes_utf8", YkzRecord("一番"), "tsume.kif", Cp932(kifProblem),
     YkzRecord("一番") + YkzRecord("頭金"), "2 records, 2 load"},
    {"append_onto_an_empty_collection_copies_the_text_as_it_is", "", "more.ykz", Bom + YkzRecord("二番"),
     Bom + YkzRecord("二番"), "1 record, 1 loads"},
};

void RunEncodingCase(const void* data) {
  const EncodingCase& c = *static_cast<const EncodingCase*>(data);
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  const std::string appended = run.box.workDir + c.appendedName;
  e2e::WriteFileBytes(target, c.collection);
  e2e::WriteFileBytes(appended, c.appended);
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, appended);
  WaitUntilIdle(run);
  run.End(CancelButton);
  std::string after;
  e2e::ReadFileBytes(target, after);
  if (!e2e::Check(after == c.expected, "%s: the problem file differs", c.name))
    std::printf("    now: %s\n    expected: %s\n", Shown(after).c_str(), Shown(c.expected).c_str());
  std::string listing;
  if (!RunYaxoCheck(target, run.box.root + "check.txt", listing)) return;
  e2e::Check(listing.find(c.checked) != std::string::npos, "%s: yaxo-check says %s", c.name, listing.c_str());
}

const bool encodingRegistered = [] {
  for (const EncodingCase& c : encodingCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunEncodingCase, &c);
  return true;
}();

// Onto an empty collection the first file comes as it is, and decides the
// encoding of those after it in the same choice.
E2E_SCENARIO(append_of_files_of_both_encodings_onto_an_empty_collection_writes_one) {
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + "p.ykz";
  e2e::WriteFileBytes(target, "");
  e2e::WriteFileBytes(run.box.workDir + "a.ykz", YkzRecord("一番"));
  e2e::WriteFileBytes(run.box.workDir + "b.ykz", Cp932(YkzRecord("二番")));
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  ChooseFile(run, AppendFile, "\"a.ykz\" \"b.ykz\"");
  WaitUntilIdle(run);
  run.End(CancelButton);
  std::string after;
  e2e::ReadFileBytes(target, after);
  // In the order chosen, or in the order the chooser lists them.
  const std::string utf8 = YkzRecord("一番") + YkzRecord("二番");
  const std::string cp932 = Cp932(YkzRecord("二番") + YkzRecord("一番"));
  if (!e2e::Check(after == utf8 || after == cp932, "the problem file mixes encodings"))
    std::printf("    now: %s\n", Shown(after).c_str());
  std::string listing;
  if (!RunYaxoCheck(target, run.box.root + "check.txt", listing)) return;
  e2e::Check(listing.find("2 records, 2 load") != std::string::npos, "yaxo-check says %s", listing.c_str());
}

// A collection of another format would read .ykz text as its own and never
// load it: 追加 says so before anything is chosen, and leaves it as it was.
struct OtherFormatCase {
  const char* name;
  const char* collection;
};
const OtherFormatCase otherFormatCases[] = {
    {"append_onto_a_kif_collection_is_refused", "tsume.kif"},
    {"append_onto_a_csa_collection_in_capitals_is_refused", "GAME.CSA"},
};

void RunOtherFormatCase(const void* data) {
  const OtherFormatCase& c = *static_cast<const OtherFormatCase*>(data);
  DialogRun run;
  Ini ini;
  const std::string target = run.box.workDir + c.collection;
  const std::string before = Cp932(kifProblem);
  e2e::WriteFileBytes(target, before);
  ini.problemFile = target;
  if (!run.Start(ini)) return;
  run.Press(AppendFile);
  const std::u8string path(target.begin(), target.end());
  e2e::ExpectMessageBoxes(
      run.process,
      {{u8"棋譜ファイル " + path + u8" は .ykz ファイルではないので追加できません", e2e::Icon::Warning, {IDOK}, IDOK}},
      5000);
  e2e::Check(e2e::FindTopWindow(run.process.info.dwProcessId, "#32770") == nullptr, "%s: a chooser opened", c.name);
  std::string after;
  e2e::ReadFileBytes(target, after);
  e2e::Check(after == before, "%s: the collection changed: %s", c.name, Shown(after).c_str());
  run.End(CancelButton);
}

const bool otherFormatRegistered = [] {
  for (const OtherFormatCase& c : otherFormatCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunOtherFormatCase, &c);
  return true;
}();

// The keyboard, as a dialog is used: Tab and Shift+Tab move the focus between
// the controls, Esc is Cancel, Enter is OK.
HWND Focus(const DialogRun& run) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(run.process.info.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

void PressShiftTab() {
  INPUT inputs[4]{};
  const WORD keys[] = {VK_SHIFT, VK_TAB, VK_TAB, VK_SHIFT};
  for (int i = 0; i < 4; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i];
    inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, inputs, sizeof(INPUT));
  e2e::PumpFor(100);
}

enum class Tab { Forward, Backward };

// Presses Tab or Shift+Tab and checks where the focus went: to a control
// of the CONFIG dialog, or of dialog when one is given.
bool MoveFocus(const DialogRun& run, Tab tab, int expectedId, HWND dialog = nullptr) {
  if (tab == Tab::Backward)
    PressShiftTab();
  else
    e2e::PressKey(VK_TAB);
  e2e::PumpFor(200);
  HWND focus = Focus(run);
  return e2e::Check(focus == GetDlgItem(dialog ? dialog : run.dialog, expectedId),
                    "after %s the focus is on control %d, expected %d", tab == Tab::Backward ? "Shift+Tab" : "Tab",
                    focus ? GetDlgCtrlID(focus) : 0, expectedId);
}

bool StartForKeyboard(DialogRun& run, const Ini& ini) {
  if (!run.Start(ini)) return false;
  SetForegroundWindow(run.dialog);
  e2e::PumpFor(300);
  HWND focus = Focus(run);
  return e2e::Check(focus == run.Control(Ok), "the focus starts on control %d, expected OK",
                    focus ? GetDlgCtrlID(focus) : 0);
}

E2E_SCENARIO(keyboard_tab_moves_the_focus_and_esc_writes_nothing) {
  DialogRun run;
  Ini ini;
  if (!StartForKeyboard(run, ini)) return;
  if (!MoveFocus(run, Tab::Forward, CancelButton) || !MoveFocus(run, Tab::Forward, DetailsButton) ||
      !MoveFocus(run, Tab::Forward, ChooseFileButton) || !MoveFocus(run, Tab::Backward, DetailsButton) ||
      !MoveFocus(run, Tab::Backward, CancelButton) || !MoveFocus(run, Tab::Backward, Ok) ||
      !MoveFocus(run, Tab::Backward, EscOnlyCheck))
    return run.End(CancelButton);
  e2e::PressKey(VK_SPACE);  // ticked, but Esc must not save it
  e2e::PressKey(VK_ESCAPE);
  run.Finish();
  run.CheckIni(run.iniBefore, "after Esc");
}

E2E_SCENARIO(keyboard_enter_writes_what_was_typed) {
  DialogRun run;
  Ini ini;
  if (!StartForKeyboard(run, ini)) return;
  if (!MoveFocus(run, Tab::Backward, EscOnlyCheck)) return run.End(CancelButton);
  e2e::PressKey(VK_SPACE);
  // Tabbing into an edit selects its text, so typing replaces it.
  if (!MoveFocus(run, Tab::Backward, MoveEdit)) return run.End(CancelButton);
  for (WORD key : {'7', '0', '0'}) e2e::PressKey(key);
  e2e::PressKey(VK_RETURN);
  run.Finish();
  ini.move = 700;
  ini.escOnly = true;
  run.CheckIni(IniText(ini), "after Enter");
}

// The options for a tsume fan, in the modal dialog that 詳細… opens: what
// its OK takes, the CONFIG dialog's OK writes after today's keys; its
// ｷｬﾝｾﾙ, Esc, or the CONFIG dialog's ｷｬﾝｾﾙ afterwards writes none of it.
constexpr int ThinkEdit = 1101, EndPauseEdit = 1103, ResumeBox = 1111, ShuffleBox = 1112, CaptionBox = 1113,
              LengthBox = 1114, AuthorBox = 1115, MarkBox = 1116, CoordinatesBox = 1117, NoAlternationBox = 1118,
              FitBox = 1119;
const int optionBoxes[] = {ResumeBox, ShuffleBox,     CaptionBox,       LengthBox, AuthorBox,
                           MarkBox,   CoordinatesBox, NoAlternationBox, FitBox};
// Every option on, as WriteSettings orders the lines.
const char everyOption[] =
    "考慮時間=120\r\n詰め上がり時間=5\r\n棋譜表示\r\n題名に手数\r\n最終手強調\r\n符号表示\r\n作者表示\r\n"
    "続きから\r\n順序=ランダム\r\n交互反転しない\r\n画面に合わせる\r\n";

// Presses 詳細… and gives the dialog it opens, modal and owned by CONFIG.
HWND OpenDetails(DialogRun& run) {
  run.Press(DetailsButton);
  HWND details = run.WaitForChooser();
  if (!details) return nullptr;
  e2e::Check(e2e::WindowText(details) == e2e::Wide(u8"yaxo－詳細設定"), "details caption \"%s\"",
             e2e::Printable(e2e::WindowText(details)).c_str());
  e2e::Check(GetWindow(details, GW_OWNER) == run.dialog && !IsWindowEnabled(run.dialog),
             "the details dialog is not modal to the CONFIG dialog");
  return details;
}

void CloseDetails(HWND details, int button) {
  PostMessageW(GetDlgItem(details, button), BM_CLICK, 0, 0);
  for (DWORD start = GetTickCount(); IsWindow(details) && GetTickCount() - start < WaitMs;) e2e::PumpFor(50);
  e2e::Check(!IsWindow(details), "the details dialog did not close");
}

void TypeIn(HWND dialog, int id, const char8_t* text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e2e::Wide(text).c_str()));
}

// What the details dialog shows: the two pauses and whether every box is ticked.
void CheckDetailsShow(HWND details, const char* think, const char* endPause, bool ticked, const char* what) {
  const std::string shownThink = e2e::Printable(e2e::WindowText(GetDlgItem(details, ThinkEdit)));
  const std::string shownEnd = e2e::Printable(e2e::WindowText(GetDlgItem(details, EndPauseEdit)));
  e2e::Check(shownThink == think && shownEnd == endPause, "%s: the pauses show \"%s\" and \"%s\"", what,
             shownThink.c_str(), shownEnd.c_str());
  for (int box : optionBoxes)
    e2e::Check((IsDlgButtonChecked(details, box) == BST_CHECKED) == ticked, "%s: box %d is %sticked", what, box,
               ticked ? "not " : "");
}

// The dialogs' font, as the template names it, made here: Wine and Windows
// give the driver the face they give the dialog.
struct DialogFont {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET,
                           0, 0, 0, 0, e2e::Wide(u8"ＭＳ Ｐゴシック").c_str());
  HGDIOBJ old = SelectObject(dc, font);
  ~DialogFont() {
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
  int Width(const std::wstring& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
};

bool IsGroupBox(HWND control) {
  return e2e::ClassName(control) == "Button" && (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The details dialog as a user sees it: inside its client area, no control
// over another (but an up-down on its own edit), and every label whole,
// beside the box of a check box.
void CheckDetailsLayout(HWND details) {
  RECT client;
  GetClientRect(details, &client);
  std::vector<HWND> controls;
  for (HWND child = GetWindow(details, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (!IsGroupBox(child)) controls.push_back(child);
  const DialogFont font;
  const int checkBox = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  for (size_t i = 0; i < controls.size(); ++i) {
    const RECT r = ClientRect(details, controls[i]);
    const int id = GetDlgCtrlID(controls[i]);
    e2e::Check(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom,
               "details: control %d lies outside the client area", id);
    for (size_t j = i + 1; j < controls.size(); ++j) {
      RECT other = ClientRect(details, controls[j]), overlap;
      const bool buddies = reinterpret_cast<HWND>(SendMessageW(controls[i], UDM_GETBUDDY, 0, 0)) == controls[j] ||
                           reinterpret_cast<HWND>(SendMessageW(controls[j], UDM_GETBUDDY, 0, 0)) == controls[i];
      e2e::Check(buddies || !IntersectRect(&overlap, &r, &other), "details: controls %d and %d overlap", id,
                 GetDlgCtrlID(controls[j]));
    }
    const std::string kind = e2e::ClassName(controls[i]);
    const bool check = kind == "Button" && (GetWindowLongW(controls[i], GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
    if (kind != "Static" && !check) continue;
    const int needed = font.Width(e2e::WindowText(controls[i])) + (check ? checkBox : 0);
    e2e::Check(needed <= r.right - r.left, "details: \"%s\" needs %d pixels, its control has %ld",
               e2e::Printable(e2e::WindowText(controls[i])).c_str(), needed, r.right - r.left);
  }
}

// Pictures of the two dialogs, for a look (scripts/e2e.sh with YAXO_E2E_KEEP=1).
void SaveDialogShot(HWND dialog, const char* name) {
  const std::string folder = e2e::driver.workRoot + "shots\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  e2e::PumpFor(1000);
  e2e::Image image;
  if (e2e::CaptureScreen(dialog, image)) e2e::SaveBmp(image, folder + name + ".bmp");
}

struct DetailsCase {
  const char* name;
  bool fromEveryOption;  // the file the dialog starts from has everyOption, else none
  std::vector<int> clicked;
  const char8_t* think;
  const char8_t* endPause;
  const char* written;  // the options that OK, OK writes
};

const std::vector<int> everyBox(std::begin(optionBoxes), std::end(optionBoxes));

const DetailsCase detailsCases[] = {
    {"details_ok_writes_the_ticked_options_after_todays_keys",
     false,
     {CaptionBox, MarkBox, ShuffleBox},
     u8"30",
     u8"0",
     "考慮時間=30\r\n棋譜表示\r\n最終手強調\r\n順序=ランダム\r\n"},
    {"details_ok_writes_every_option_and_clamps_the_pauses", false, everyBox, u8"9999", u8"-5",
     "考慮時間=600\r\n棋譜表示\r\n題名に手数\r\n最終手強調\r\n符号表示\r\n作者表示\r\n続きから\r\n"
     "順序=ランダム\r\n交互反転しない\r\n画面に合わせる\r\n"},
    {"details_start_from_the_file_and_everything_off_writes_todays_file", true, everyBox, u8"abc", u8"", ""},
};

void RunDetailsCase(const void* data) {
  const DetailsCase& c = *static_cast<const DetailsCase*>(data);
  DialogRun run;
  Ini ini;
  if (c.fromEveryOption) ini.options = everyOption;
  if (!run.Start(ini)) return;
  HWND details = OpenDetails(run);
  if (!details) return run.End(CancelButton);
  if (c.fromEveryOption)
    CheckDetailsShow(details, "120", "5", true, c.name);
  else
    CheckDetailsShow(details, "0", "0", false, c.name);
  CheckDetailsLayout(details);
  for (int box : c.clicked) PostMessageW(GetDlgItem(details, box), BM_CLICK, 0, 0);
  TypeIn(details, ThinkEdit, c.think);
  TypeIn(details, EndPauseEdit, c.endPause);
  e2e::PumpFor(300);
  CloseDetails(details, IDOK);
  e2e::Check(IsWindowEnabled(run.dialog), "the CONFIG dialog stays disabled");
  run.End(Ok);
  ini.options = c.written;
  run.CheckIni(IniText(ini), c.name);
}

const bool detailsRegistered = [] {
  for (const DetailsCase& c : detailsCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunDetailsCase, &c);
  return true;
}();

// The arrows of the pauses step by a second, up with the up arrow, and stay
// within 0..600.
struct PauseSpinCase {
  const char* name;
  const char* before;  // the pauses of the file
  int spin;
  int edit;
  bool up;
  std::vector<const char*> shown;  // the edit after each click
  const char* written;
};

const PauseSpinCase pauseSpinCases[] = {
    {"details_think_arrow_steps_up_and_stops_at_600",
     "考慮時間=599\r\n",
     1102,
     ThinkEdit,
     true,
     {"600", "600"},
     "考慮時間=600\r\n"},
    {"details_end_pause_arrow_steps_down_and_stops_at_0",
     "詰め上がり時間=1\r\n",
     1104,
     EndPauseEdit,
     false,
     {"0", "0"},
     ""},
};

void RunPauseSpinCase(const void* data) {
  const PauseSpinCase& c = *static_cast<const PauseSpinCase*>(data);
  DialogRun run;
  Ini ini;
  ini.options = c.before;
  if (!run.Start(ini)) return;
  HWND details = OpenDetails(run);
  if (!details) return run.End(CancelButton);
  SetForegroundWindow(details);
  for (size_t i = 0; i < c.shown.size(); ++i) {
    ClickArrow(GetDlgItem(details, c.spin), c.up);
    const std::string shown = e2e::Printable(e2e::WindowText(GetDlgItem(details, c.edit)));
    e2e::Check(shown == c.shown[i], "after click %d the pause shows \"%s\", expected \"%s\"", static_cast<int>(i + 1),
               shown.c_str(), c.shown[i]);
  }
  CloseDetails(details, IDOK);
  run.End(Ok);
  ini.options = c.written;
  run.CheckIni(IniText(ini), c.name);
}

const bool pauseSpinRegistered = [] {
  for (const PauseSpinCase& c : pauseSpinCases) e2e::RegisterScenario(E2E_GROUP, c.name, RunPauseSpinCase, &c);
  return true;
}();

// Cancelled, the details change nothing: they open again as they were, and
// OK writes today's file unchanged.
E2E_SCENARIO(details_cancel_changes_nothing_and_ok_writes_todays_file) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  SaveDialogShot(run.dialog, "config-dialog");
  HWND details = OpenDetails(run);
  if (!details) return run.End(CancelButton);
  for (int box : optionBoxes) PostMessageW(GetDlgItem(details, box), BM_CLICK, 0, 0);
  TypeIn(details, ThinkEdit, u8"30");
  TypeIn(details, EndPauseEdit, u8"40");
  e2e::PumpFor(300);
  CloseDetails(details, IDCANCEL);
  details = OpenDetails(run);
  if (!details) return run.End(CancelButton);
  CheckDetailsShow(details, "0", "0", false, "opened again after Cancel");
  SaveDialogShot(details, "details-dialog");
  PostMessageW(details, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box cancels too
  for (DWORD start = GetTickCount(); IsWindow(details) && GetTickCount() - start < WaitMs;) e2e::PumpFor(50);
  run.End(Ok);
  run.CheckIni(run.iniBefore, "OK after the details were cancelled");
}

E2E_SCENARIO(details_ok_then_config_cancel_writes_nothing) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  HWND details = OpenDetails(run);
  if (!details) return run.End(CancelButton);
  PostMessageW(GetDlgItem(details, CaptionBox), BM_CLICK, 0, 0);
  TypeIn(details, ThinkEdit, u8"30");
  CloseDetails(details, IDOK);
  run.End(CancelButton);
  run.CheckIni(run.iniBefore, "Cancel after the details' OK");
}

// The details by the keyboard alone: Space presses 詳細…, the focus starts on
// the first pause and Tab goes through the controls as they read, left to
// right and row by row; Esc cancels, Space ticks, Enter is OK.
E2E_SCENARIO(details_keyboard_tab_order_esc_and_enter) {
  DialogRun run;
  Ini ini;
  if (!StartForKeyboard(run, ini)) return;
  if (!MoveFocus(run, Tab::Forward, CancelButton) || !MoveFocus(run, Tab::Forward, DetailsButton))
    return run.End(CancelButton);
  e2e::PressKey(VK_SPACE);
  HWND details = run.WaitForChooser();
  if (!details) return run.End(CancelButton);
  HWND focus = Focus(run);
  if (!e2e::Check(focus == GetDlgItem(details, ThinkEdit), "the focus starts on control %d, expected %d",
                  focus ? GetDlgCtrlID(focus) : 0, ThinkEdit))
    return run.End(CancelButton);
  const int order[] = {EndPauseEdit,   ResumeBox,        ShuffleBox, CaptionBox, LengthBox, AuthorBox, MarkBox,
                       CoordinatesBox, NoAlternationBox, FitBox,     IDOK,       IDCANCEL,  ThinkEdit};
  for (int id : order)
    if (!MoveFocus(run, Tab::Forward, id, details)) return run.End(CancelButton);
  for (WORD key : {'4', '5'}) e2e::PressKey(key);
  e2e::PressKey(VK_ESCAPE);
  for (DWORD start = GetTickCount(); IsWindow(details) && GetTickCount() - start < WaitMs;) e2e::PumpFor(50);
  if (!e2e::Check(!IsWindow(details), "Esc did not close the details")) return run.End(CancelButton);

  e2e::PumpFor(300);
  e2e::PressKey(VK_SPACE);  // the focus is back on 詳細…
  details = run.WaitForChooser();
  if (!details) return run.End(CancelButton);
  CheckDetailsShow(details, "0", "0", false, "opened again after Esc");
  for (WORD key : {'4', '5'}) e2e::PressKey(key);
  if (!MoveFocus(run, Tab::Forward, EndPauseEdit, details) || !MoveFocus(run, Tab::Forward, ResumeBox, details))
    return run.End(CancelButton);
  e2e::PressKey(VK_SPACE);
  e2e::PressKey(VK_RETURN);
  for (DWORD start = GetTickCount(); IsWindow(details) && GetTickCount() - start < WaitMs;) e2e::PumpFor(50);
  e2e::Check(!IsWindow(details), "Enter did not close the details");
  run.End(Ok);
  ini.options = "考慮時間=45\r\n続きから\r\n";
  run.CheckIni(IniText(ini), "after the details by the keyboard");
}

// Where the settings go when OK cannot write them: the dialog says so, names
// the file and stays open, and the file stays as it was.

std::u8string U8(const std::string& text) { return std::u8string(text.begin(), text.end()); }

// The user's own settings file, %APPDATA%\yaxo\yaxo.ini (the driver finds it
// by the variable, the program by the known folder). Gone before and after
// a scenario, so that no other scenario finds it.
struct UsersIni {
  std::string folder, path;
  UsersIni() {
    char appData[MAX_PATH] = "";
    GetEnvironmentVariableA("APPDATA", appData, sizeof appData);
    folder = std::string(appData) + "\\yaxo";
    path = folder + "\\yaxo.ini";
    Remove();
    e2e::Check(appData[0] != '\0' && !e2e::PathExists(folder), "cannot clear %s", folder.c_str());
  }
  ~UsersIni() { Remove(); }
  void Remove() const {
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  std::string Bytes() const {
    std::string bytes;
    e2e::ReadFileBytes(path, bytes);
    return bytes;
  }
};

// A file that another program holds open without FILE_SHARE_DELETE can be
// read but not replaced: OK names it, and the dialog stays for a new try.
E2E_SCENARIO(ok_on_a_settings_file_that_cannot_be_replaced_says_so_and_stays_open) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  HANDLE hold = CreateFileA(run.iniPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  e2e::Check(hold != INVALID_HANDLE_VALUE, "cannot hold %s", run.iniPath.c_str());
  run.SetText(MoveEdit, u8"2500");
  run.Press(Ok);
  e2e::ExpectMessageBoxes(
      run.process, {{u8"初期値ファイル " + U8(run.iniPath) + u8" を保存できません", e2e::Icon::Warning, {IDOK}, IDOK}},
      3000);
  e2e::Check(!e2e::HasEnded(run.process) && IsWindowVisible(run.dialog), "the dialog did not stay open");
  run.CheckIni(run.iniBefore, "after the failed OK");
  e2e::Check(e2e::ListFiles(run.box.programDir) == std::vector<std::string>{"yaxo.ini", "yaxo.scr"},
             "a file was left beside the settings file");
  CloseHandle(hold);
  run.End(Ok);
  ini.move = 2500;
  run.CheckIni(IniText(ini), "after OK once the file was free");
}

// The reader takes 256 bytes of the 棋譜ファイル line, 13 of them for the
// key and "=": a chosen path of 244 bytes would read back cut, so OK refuses
// it and stays open; one of 243 bytes is saved.
E2E_SCENARIO(ok_refuses_a_collection_path_that_would_read_back_cut) {
  DialogRun run;
  Ini ini;
  if (!run.Start(ini)) return;
  const std::string folder = run.box.workDir + std::string(200, 'D') + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string tooLong = folder + std::string(244 - folder.size() - 4, 'L') + ".ykz";
  const std::string longest = folder + std::string(243 - folder.size() - 4, 'F') + ".ykz";
  e2e::WriteFileBytes(tooLong, "");
  e2e::WriteFileBytes(longest, "");
  ChooseFile(run, ChooseFileButton, tooLong);
  run.Press(Ok);
  e2e::ExpectMessageBoxes(
      run.process,
      {{u8"棋譜ファイル名 " + U8(tooLong) + u8" が長すぎて初期値ファイルに保存できません (243 ﾊﾞｲﾄまで)",
        e2e::Icon::Warning,
        {IDOK},
        IDOK}},
      3000);
  e2e::Check(!e2e::HasEnded(run.process) && IsWindowVisible(run.dialog), "the dialog did not stay open");
  run.CheckIni(run.iniBefore, "after the refused OK");
  ChooseFile(run, ChooseFileButton, longest);
  run.End(Ok);
  ini.problemFile = longest;
  run.CheckIni(IniText(ini), "with a path of 243 bytes");
}

// Started as from a folder that takes no new file (Z:\proc, which the
// program's own command line names as its folder): without a yaxo.ini there
// the settings go to the user's folder, made for them, and are read from
// there the next time.
E2E_SCENARIO(the_default_in_a_folder_that_cannot_be_written_goes_to_the_users_folder) {
  UsersIni users;
  e2e::Sandbox box = e2e::MakeSandbox();
  const auto start = [&box](e2e::Process& process) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string line = "\"Z:\\proc\\yaxo.scr\" /C";
    process = e2e::Process{};
    process.running = CreateProcessA(box.programPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     box.workDir.c_str(), &startup, &process.info) != 0;
    HWND dialog = process.running ? e2e::WaitForTopWindow(process, "CONFIG", WaitMs) : nullptr;
    if (e2e::Check(dialog != nullptr, "no CONFIG dialog")) e2e::PumpFor(300);
    return dialog;
  };
  e2e::Process process;
  HWND dialog = start(process);
  if (!dialog) return;
  SendMessageW(GetDlgItem(dialog, MoveEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2500"));
  PostMessageW(GetDlgItem(dialog, Ok), BM_CLICK, 0, 0);
  e2e::Check(e2e::WaitForExit(process, WaitMs) == 0, "OK did not end the dialog");
  const std::string saved = users.Bytes();
  e2e::Check(saved.find(Cp932(u8"\r\n表示速度=2500\r\n")) != std::string::npos &&
                 saved.rfind(Cp932(u8"棋譜ファイル=\r\n"), 0) == 0,
             "the user's settings file holds: %s", Shown(saved).c_str());

  dialog = start(process);
  if (!dialog) return;
  e2e::Check(e2e::Printable(e2e::WindowText(GetDlgItem(dialog, MoveEdit))) == "2500", "the next run shows %s",
             e2e::Printable(e2e::WindowText(GetDlgItem(dialog, MoveEdit))).c_str());
  PostMessageW(GetDlgItem(dialog, CancelButton), BM_CLICK, 0, 0);
  e2e::WaitForExit(process, WaitMs);
}

// Reading follows the same order: yaxo.ini beside the program when it is
// there, else the user's own; OK writes the file that was read.
E2E_SCENARIO(the_users_settings_are_used_unless_a_file_lies_beside_the_program) {
  UsersIni users;
  Ini ini;
  ini.move = 3000;
  CreateDirectoryA(users.folder.c_str(), nullptr);
  e2e::WriteFileBytes(users.path, IniText(ini));
  {
    DialogRun run;
    if (!run.Open("/C")) return;
    e2e::Check(run.Text(MoveEdit) == "3000", "the user's file not read: %s", run.Text(MoveEdit).c_str());
    run.SetText(MoveEdit, u8"4000");
    run.End(Ok);
    ini.move = 4000;
    e2e::Check(users.Bytes() == IniText(ini), "the user's file holds: %s", Shown(users.Bytes()).c_str());
    e2e::Check(!e2e::PathExists(run.iniPath), "a file was written beside the program");
  }
  DialogRun run;
  Ini beside;
  beside.move = 1500;
  if (!run.Start(beside)) return;
  e2e::Check(run.Text(MoveEdit) == "1500", "the file beside the program not read: %s", run.Text(MoveEdit).c_str());
  run.End(Ok);
  run.CheckIni(IniText(beside), "beside the program");
  e2e::Check(users.Bytes() == IniText(ini), "the user's file changed: %s", Shown(users.Bytes()).c_str());
}

}  // namespace
