/*
 * Turns key, button and pointer events into a reaction that the caller carries out; only motion
 * depends on earlier events, through saverInput.
 */
#include "shell/saver_input_x11.h"

namespace yaxo {

SaverInput saverInput = {0, 0, 0};

void ResetSaverInput() { saverInput = SaverInput{0, 0, 0}; }

namespace {

SaverReaction AsInput(int escOnly) { return escOnly ? ReactIgnore : ReactEnd; }

}  // namespace

SaverReaction KeyReaction(bool isEscape, int escOnly) {
  if (!escOnly) return ReactEnd;
  return isEscape ? ReactAskEnd : ReactIgnore;
}

SaverReaction ButtonReaction(unsigned button, int escOnly) {
  if (button < 1 || button > 3) return ReactIgnore;
  return AsInput(escOnly);
}

SaverReaction MotionReaction(int rootX, int rootY, int escOnly) {
  // Plus one stores a pointer at root (0, 0) as (1, 1), distinct from none recorded.
  const int x = rootX + 1;
  const int y = rootY + 1;
  if (saverInput.lastMouseX == 0 && saverInput.lastMouseY == 0) {
    saverInput.lastMouseX = x;
    saverInput.lastMouseY = y;
    return ReactIgnore;
  }
  const int dx = saverInput.lastMouseX - x;
  const int dy = saverInput.lastMouseY - y;
  // From a recorded 101, x = 130 gives dx = -29 and is followed; x = 131 gives -30, a jump.
  if (dx > -30 && dx < 30 && dy > -30 && dy < 30) {
    saverInput.lastMouseX = x;
    saverInput.lastMouseY = y;
    return ReactIgnore;
  }
  // A jump: the recorded position stays, so the next small move is measured from it.
  return AsInput(escOnly);
}

}  // namespace yaxo
