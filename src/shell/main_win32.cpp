// The entry point: the command line picks the run mode, the settings are read,
// the mode's window or dialog is opened, and the one message loop runs until
// that window posts its quit message.
#include <windows.h>

#include "settings/settings.h"
#include "shell/command_line.h"
#include "shell/config_dialog_win32.h"
#include "shell/saver_window_win32.h"

namespace {

// Opens the window or dialog of the mode; false when it could not be opened, and
// the program then ends without a message.
bool StartRunMode(yaxo::RunMode mode, HINSTANCE instance) {
  switch (mode) {
    case yaxo::ModeConfigure:
      if (!yaxo::RegisterConfigClass(instance)) return false;
      yaxo::ReadSettings(yaxo::ProgramDirectory);
      return yaxo::OpenConfigDialog(instance);
    case yaxo::ModePreview:
      if (!yaxo::RegisterSaverClass(instance)) return false;
      yaxo::ReadSettings(yaxo::ProgramDirectory);
      yaxo::SaveNormalColours();
      return yaxo::CreatePreviewWindow(instance);
    case yaxo::ModeSaver:
      if (!yaxo::RegisterSaverClass(instance)) return false;
      yaxo::ReadSettings(yaxo::ProgramDirectory);
      yaxo::SaveNormalColours();
      if (!yaxo::CreateSaverWindow(instance)) return false;
      ShowCursor(FALSE);
      return true;
    default:
      return false;
  }
}

// The command line without the program's name and the blanks after it, taken
// as a GUI program's entry point gets it from the system. MinGW's start-up
// code compares signed chars and so also drops the bytes 0x80 and above that
// follow the name: the lead byte of a Japanese file name given first.
const char* ArgumentsOf(const char* commandLine) {
  const auto* p = reinterpret_cast<const unsigned char*>(commandLine);
  bool quoted = false;
  while (*p > ' ' || (*p != '\0' && quoted)) {
    if (*p == '"') quoted = !quoted;
    ++p;
  }
  while (*p != '\0' && *p <= ' ') ++p;
  return reinterpret_cast<const char*>(p);
}

int RunMessageLoop() {
  MSG message{};
  // GetMessageA gives -1 on failure; ending there keeps the loop from spinning.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (yaxo::HandleConfigDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const yaxo::ParsedCommandLine parsed = yaxo::ParseCommandLine(ArgumentsOf(GetCommandLineA()));
  yaxo::ShowMessages(parsed.messages);
  yaxo::RunMode mode = parsed.mode;
  // Only the command line can have named a collection so far: the settings
  // file is read afterwards, so that the command line wins over its key.
  if (mode == yaxo::ModeNone) mode = yaxo::settings.problemFile[0] != '\0' ? yaxo::ModeSaver : yaxo::ModeConfigure;
  if (mode == yaxo::ModeQuit) return 0;
  if (!StartRunMode(mode, instance)) return 0;
  return RunMessageLoop();
}
