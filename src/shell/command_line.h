// The command line of the screen saver: /S, /P <hwnd>, /C, /D<file> or a bare
// file name, /I<file>; switches begin with "/" or "-" and ignore case.
#pragma once

#include <cstdint>

namespace yaxo {

enum RunMode : std::uint8_t {
  ModeNone = 0,
  ModeConfigure = 'C',
  ModePreview = 'P',
  ModeSaver = 'S',
  ModeQuit = 255,
};

extern char ProgramDirectory[257];  // ends in a backslash, or empty
extern std::uint32_t PreviewParent;

// Back to the values of program start (tests and tools).
void ResetCommandLine();

// Sets ProgramDirectory from a whole command line, whose first token is the
// program's own path; ParseCommandLine calls it with ProcessCommandLine().
void FindProgramDirectory(const char* commandLine);

// arguments: the command line without the program's own name, as WinMain gets it.
RunMode ParseCommandLine(const char* arguments);

// Splits a writable text in place: a text starts a new split, null goes on.
char* NextToken(char* text, const char* delimiters);
void UpcaseArguments(char* text);

}  // namespace yaxo
