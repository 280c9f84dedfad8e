#include "display/saver_input.h"

#include "display/window_host.h"
#include "text/cp932.h"

namespace yaxo {

SaverInput saverInput = {0, 0, 0};

void ResetSaverInput() { saverInput = SaverInput{0, 0, 0}; }

namespace {

// A move of this many pixels or more between two pointer events is input.
constexpr int MouseJump = 30;

// A slow drift is followed step by step and never counts; a jump between two
// successive pointer events does, and leaves the record where it was, so the
// next small move is measured from it.
bool IsJump(int screenX, int screenY) {
  const std::int32_t x = screenX + 1;
  const std::int32_t y = screenY + 1;
  if (saverInput.lastMouseX == 0 && saverInput.lastMouseY == 0) {
    saverInput.lastMouseX = x;
    saverInput.lastMouseY = y;
    return false;
  }
  const std::int32_t dx = saverInput.lastMouseX - x;
  const std::int32_t dy = saverInput.lastMouseY - y;
  if (-MouseJump < dx && dx < MouseJump && -MouseJump < dy && dy < MouseJump) {
    saverInput.lastMouseX = x;
    saverInput.lastMouseY = y;
    return false;
  }
  return true;
}

}  // namespace

SaverReaction ReactionTo(const SaverEvent& event, bool escOnly) {
  bool isInput = false;
  switch (event.kind) {
    case SaverEventKind::Key:
      isInput = true;
      break;
    case SaverEventKind::Button:
      isInput = event.button >= 1 && event.button <= 3;
      break;
    case SaverEventKind::Motion:
      isInput = IsJump(event.x, event.y);
      break;
  }
  if (!isInput) return SaverReaction::Ignore;
  if (!escOnly) return SaverReaction::End;
  // The key-down and the character of one Esc would otherwise ask twice, the
  // second time from inside the first question's own message loop.
  const bool isEsc = event.kind == SaverEventKind::Key && event.isEscape;
  return isEsc && saverInput.confirmingExit == 0 ? SaverReaction::AskToEnd : SaverReaction::Ignore;
}

bool HandleSaverEvent(const SaverEvent& event, bool escOnly, WindowHost& host, SaverPause& pause) {
  switch (ReactionTo(event, escOnly)) {
    case SaverReaction::Ignore:
      return false;
    case SaverReaction::End:
      host.Destroy();
      return true;
    case SaverReaction::AskToEnd:
      break;
  }
  pause.Pause();
  saverInput.confirmingExit = -1;
  if (host.ShowMessage(CP932("終了しますか？"), MbIconQuestion | MbOkCancel, true) == IdOk) {
    host.Destroy();
    return true;
  }
  saverInput.confirmingExit = 0;
  pause.Resume();
  return false;
}

}  // namespace yaxo
