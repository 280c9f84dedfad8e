// The command line of the screen saver: /S, /P <hwnd>, /C, /D<file> or a bare
// file name, /I<file>; switches begin with "/" or "-" and ignore case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// A message box that the command line asks for: CP932 text and the
// MessageBox flags.
struct CommandLineMessage {
  std::string text;
  unsigned flags;
};

struct ParsedCommandLine {
  RunMode mode;
  std::vector<CommandLineMessage> messages;  // to be shown in this order, before anything else
};

// arguments: the command line without the program's own name, as WinMain gets
// it. Fills the settings' file names and PreviewParent; shows nothing.
ParsedCommandLine ParseCommandLine(const char* arguments);
// Shows the messages in order, each in a message box of its own.
void ShowMessages(const std::vector<CommandLineMessage>& messages);

// Splits a writable text in place: a text starts a new split, null goes on.
char* NextToken(char* text, const char* delimiters);
void UpcaseArguments(char* text);

}  // namespace yaxo
