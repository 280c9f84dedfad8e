#include "shell/saver_window_win32.h"

#include <gtest/gtest.h>

#include "display/playback.h"
#include "problem/move_list.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "settings/settings.h"

namespace yaxo {
namespace {

// What the playback looked like after a modal loop ran inside a tick.
Playback seenDuringMessage{};
bool messageSeen = false;

// Stands in for the modal loop of the message box that follows a failed
// allocation: it dispatches whatever arrives, timer 1 included, for a while.
void* PumpThenFail(std::size_t, std::size_t) {
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < 200) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(5);
  }
  seenDuringMessage = playback;
  messageSeen = true;
  return nullptr;
}

// A message box shown inside a tick runs a modal loop while timer 1 goes on:
// no further tick may run until that tick has finished.
TEST(SaverWindowTest, NoTickRunsWhileATickShowsItsMessage) {
  ResetSettings();
  settings.moveInterval = 10;
  settings.problemFile[0] = '\0';
  ResetReader();
  ResetProblem();
  ResetPlayback();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  ASSERT_NE(RegisterSaverClass(instance), 0);
  // A message-only window (no display here), so no paint needs a layout; creation starts the built-in problem and timer 1.
  HWND window = CreateWindowExA(0, "yaxo", "", WS_POPUP, 0, 0, 200, 100, HWND_MESSAGE, nullptr, instance, nullptr);
  ASSERT_NE(window, nullptr);

  // The end pause is over at the next tick, whose next problem gets no memory.
  playback.phase = Phase::EndPause;
  playback.countdown = 1;
  const MoveListAllocator saved = moveListAllocator;
  moveListAllocator = PumpThenFail;
  messageSeen = false;
  SendMessageA(window, WM_TIMER, 1, 0);
  moveListAllocator = saved;

  ASSERT_TRUE(messageSeen);
  EXPECT_EQ(seenDuringMessage.phase, Phase::StartPause);
  EXPECT_EQ(seenDuringMessage.countdown, 3);
  EXPECT_FALSE(IsWindow(window));  // OK on the memory message ends the program

  MSG quit;
  EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  ShowCursor(FALSE);  // the destruction showed the cursor
  UnregisterClassA("yaxo", instance);
  ResetProblem();
  ResetPlayback();
  ResetSettings();
}

}  // namespace
}  // namespace yaxo
