// The timer-driven sequencer: start pause, one move per tick, colour
// inversion, end pause, next problem; after each move only the changed
// squares and hand lines are invalidated (and, with the options, the previous
// move's mark and the caption band), in the picture of every monitor.
#pragma once

#include "display/window_host.h"
#include "problem/position.h"
#include "text/cp932.h"

namespace yaxo {

enum class Phase { StartPause, Playing, EndPause };

// The saver window's last messages before it closes: the built-in problem got
// no memory, a union of regions failed.
inline constexpr const char* NoMemoryMessage = CP932("作業領域が確保できません\nプログラムを終了します");
inline constexpr const char* RegionFailureMessage =
    CP932("CombineRgn() でエラーが発生しました\nプログラムを終了します");

struct Playback {
  Phase phase;
  int countdown;       // ticks left in the pause
  int moveIndex;       // moves applied to the current Position
  bool inversionTick;  // the previous tick inverted the colours
  int schemeToggle;    // odd: normal colours, even: inverted
};

extern Playback playback;

// Back to the values of program start (tests and tools).
void ResetPlayback();

void PlaybackTick(WindowHost& window);
void StartNextProblem(WindowHost& window);
void AlternateColourScheme();
// The working colours from the saved normal set, as they are or each XOR 0xFFFFFF.
void SetWorkingColours(bool inverted);
void InvertColours(WindowHost& window);

// Lines of a hand list, counted from 1 at its first line (at the hand's y,
// going down for the attacker and up for the defender).
struct HandLines {
  int first;
  int count;  // 0: nothing changed
};
// The lines of the mover's hand list that read differently after move; hand
// holds the mover's counts after it. At most 7 lines.
HandLines ChangedHandLines(const Move& move, const std::uint8_t hand[16]);

RegionHandle SquareRegion(WindowHost& window, Square square);
RegionHandle AttackerHandRegion(WindowHost& window, int first, int count);
RegionHandle DefenderHandRegion(WindowHost& window, int first, int count);
// The union of a and b (either may be null), or null with *failed set when
// CombineRgn fails; a and b are deleted either way. It shows nothing: the
// caller shows RegionFailureMessage.
RegionHandle UnionRegions(WindowHost& window, RegionHandle a, RegionHandle b, bool* failed);

}  // namespace yaxo
