// The saver's input rules for the X11 front end: a key, a button (1 to 3) or
// a jump of the pointer of 30 pixels or more between two motion events ends
// it; with escOnly only Esc reacts, and it asks first.
#pragma once

namespace yaxo {

enum SaverReaction { ReactIgnore = 0, ReactEnd = 1, ReactAskEnd = 2 };

struct SaverInput {
  // The pointer's root position plus one at the last motion that was no jump;
  // (0, 0) = none recorded, so a pointer at (-1, -1) records nothing.
  int lastMouseX, lastMouseY;
  int confirmingExit;  // -1 while the exit question is shown
};

extern SaverInput saverInput;

void ResetSaverInput();

SaverReaction KeyReaction(bool isEscape, int escOnly);
// X buttons 4 and up are the wheel and extra buttons, which end nothing.
SaverReaction ButtonReaction(unsigned button, int escOnly);
SaverReaction MotionReaction(int rootX, int rootY, int escOnly);

}  // namespace yaxo
