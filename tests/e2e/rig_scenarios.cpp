// The rig checks itself: the driver starts its own copy with a message box of
// known text, icon and buttons, and must read each of them back exactly.
#include <string>
#include <vector>

#include "driver.h"
#include "driver_state.h"

namespace {

struct KnownBox {
  const char* name;
  const char* kind;
  e2e::Icon icon;
  std::vector<int> buttons;
  int answer;
};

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
  if (!e2e::StartProgram(std::string("\"") + self + "\" --message-box " + known.kind, "", process)) return;
  e2e::ExpectMessageBoxes(process, {{e2e::kKnownBoxText, known.icon, known.buttons, known.answer}}, 20000);
  DWORD exitCode = e2e::WaitForExit(process, 20000);
  e2e::Check(exitCode == static_cast<DWORD>(40 + known.answer), "exit code %lu, expected %d", exitCode, 40 + known.answer);
}

const bool registered = [] {
  for (const KnownBox& known : boxes) e2e::RegisterScenario(E2E_GROUP, known.name, ReadKnownBox, &known);
  return true;
}();

}  // namespace
