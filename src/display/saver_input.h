// The saver's input rules, the same for every front end: a key, a button (1
// to 3) or a jump of the pointer of 30 pixels or more between two pointer
// events ends it; with escOnly only Esc reacts, and it asks first. The front
// ends only translate their events into SaverEvents and supply the pause
// around the question (their timer, their pointer).
#pragma once

#include <cstdint>

namespace yaxo {

class WindowHost;

enum class SaverEventKind : std::uint8_t { Key, Button, Motion };

struct SaverEvent {
  SaverEventKind kind;
  bool isEscape;    // Key: the Esc key or the Esc character
  unsigned button;  // Button: 1 left, 2 middle, 3 right; 4 and up are the wheel and extra buttons
  int x, y;         // Motion: the pointer's position on the screen
};

inline SaverEvent KeyEvent(bool isEscape) { return {SaverEventKind::Key, isEscape, 0, 0, 0}; }
inline SaverEvent ButtonEvent(unsigned button) { return {SaverEventKind::Button, false, button, 0, 0}; }
inline SaverEvent MotionEvent(int x, int y) { return {SaverEventKind::Motion, false, 0, x, y}; }

enum class SaverReaction : std::uint8_t { Ignore, End, AskToEnd };

struct SaverInput {
  // The pointer's position plus one at the last motion that was no jump;
  // (0, 0) = none recorded, so a pointer at (-1, -1) records nothing.
  std::int32_t lastMouseX, lastMouseY;
  std::int32_t confirmingExit;  // -1 while the exit question is shown
};

// Process-wide: there is one saver window per run, and a new window does not reset it.
extern SaverInput saverInput;

void ResetSaverInput();

// What the event asks for; a motion that is no jump is recorded. While the
// exit question is shown, Esc asks nothing more.
SaverReaction ReactionTo(const SaverEvent& event, bool escOnly);

// The front end's part of the exit question.
class SaverPause {
 public:
  virtual ~SaverPause() = default;
  // Before the question: stop the playback's timer (and show the pointer).
  virtual void Pause() = 0;
  // After Cancel: the playback goes on one full period later.
  virtual void Resume() = 0;
};

// Acts on the event: destroys the window through host, or asks first (with
// the pause around the question). True when the window was destroyed.
bool HandleSaverEvent(const SaverEvent& event, bool escOnly, WindowHost& host, SaverPause& pause);

}  // namespace yaxo
