#include "shell/command_line.h"

#include <cstdio>
#include <cstring>

#include "settings/settings.h"
#include "shell/platform_services.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/decimal.h"
#include "text/files.h"

namespace yaxo {

using text::CopyCut;

char ProgramDirectory[257];
std::uint32_t PreviewParent;

namespace {

// Where the next NextToken(nullptr, …) goes on; null when the text is used up.
char* tokenContinuation = nullptr;

constexpr const char* Delimiters = " \t\n\r";
constexpr std::size_t ArgumentBytes = 256;

constexpr const char* UsageText =
    "usage: yaxo [[/D]<datafile>] [/I<inifile>]\n"
    "            [/C | /S | /P<hwndParent>]";
constexpr const char* UsageAfterArgument =
    "\nusage: yaxo [[/D]<datafile>] [/I<inifile>]\n"
    "            [/C | /S | /P <hwndParent>]";

bool IsDelimiter(char c, const char* delimiters) { return c != '\0' && std::strchr(delimiters, c) != nullptr; }

using Messages = std::vector<CommandLineMessage>;

void ReportWithName(Messages& messages, const char* format, const char* name, unsigned flags) {
  char text[640];
  std::snprintf(text, sizeof text, format, name);
  messages.push_back({text, flags});
}

// Base 10, unsigned, saturating at the largest 32-bit value (as strtoul does
// where long has 32 bits); 0 unless the token is all digits.
std::uint32_t ParseWindowHandle(const char* token) {
  if (token == nullptr || *token < '0' || *token > '9') return 0;
  const text::Decimal handle = text::ReadDecimal(token);
  if (*handle.end != '\0') return 0;
  return handle.magnitude > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(handle.magnitude);
}

// A bare name or the rest of /D: stored in its short form when the file
// exists; otherwise reported, and problemFile keeps what it held.
void TakeProblemFile(const char* name, Messages& messages) {
  char shortName[sizeof settings.problemFile];
  if (ShortPathName(name, shortName, sizeof shortName)) {
    std::memcpy(settings.problemFile, shortName, sizeof shortName);
    return;
  }
  ReportWithName(messages, CP932("入力ファイル %s が存在しません"), name, MessageIconInformation);
}

// The rest of /I: an existing file, or a place where one can be created.
void TakeSettingsFile(const char* name, Messages& messages) {
  CopyCut(settings.settingsFile, name, sizeof settings.settingsFile - 1);
  if (!FileExists(name) && !CanCreateFile(name)) {
    ReportWithName(messages, CP932("初期値ファイル %s の指定に誤りがあります"), name, MessageIconInformation);
    settings.settingsFile[0] = '\0';
    return;
  }
  char fullName[sizeof settings.settingsFile];
  if (!FullPathName(name, fullName, sizeof fullName)) return;  // keep the name as given
  char shortName[sizeof settings.settingsFile];
  if (ShortPathName(fullName, shortName, sizeof shortName)) {
    std::memcpy(settings.settingsFile, shortName, sizeof shortName);
  } else {
    std::memcpy(settings.settingsFile, fullName, sizeof fullName);
  }
}

// ProgramDirectory + "yaxo.ini" when it exists; else the user's own
// yaxo.ini when that exists; else the one beside the program when it can be
// made there, and the user's (its folder made now) when the program's folder
// cannot be written, as with a screen saver in the system folder. An
// existing file is taken in its short form. A directory so long that the
// name does not fit leaves settingsFile empty rather than name some other file.
void TakeDefaultSettingsFile() {
  char path[sizeof ProgramDirectory + 16];
  std::snprintf(path, sizeof path, "%syaxo.ini", ProgramDirectory);
  if (FileExists(path) && ShortPathName(path, settings.settingsFile, sizeof settings.settingsFile)) return;
  char user[sizeof settings.settingsFile];
  const bool haveUser = UserSettingsFile(user, sizeof user, false);
  if (haveUser && FileExists(user) && ShortPathName(user, settings.settingsFile, sizeof settings.settingsFile)) return;
  const bool fits = std::strlen(path) < sizeof settings.settingsFile;
  if (haveUser && !(fits && CanCreateFile(path)) && UserSettingsFile(user, sizeof user, true)) {
    std::memcpy(settings.settingsFile, user, sizeof user);
  } else if (fits) {
    std::memcpy(settings.settingsFile, path, std::strlen(path) + 1);
  } else {
    settings.settingsFile[0] = '\0';
  }
}

}  // namespace

void ResetCommandLine() {
  ProgramDirectory[0] = '\0';
  PreviewParent = 0;
  tokenContinuation = nullptr;
}

char* NextToken(char* text, const char* delimiters) {
  char* p = text != nullptr ? text : tokenContinuation;
  tokenContinuation = nullptr;
  if (p == nullptr) return nullptr;
  while (IsDelimiter(*p, delimiters)) ++p;
  if (*p == '\0') return nullptr;

  char* const token = p;
  bool quoted = false;
  for (; *p != '\0'; ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else if (!quoted && IsDelimiter(*p, delimiters)) {
      break;
    }
  }
  if (*p != '\0') {
    *p = '\0';
    tokenContinuation = p + 1;
  }

  // Each quote goes, except one that directly follows a removed quote: "" is
  // one quote character.
  char* out = token;
  bool previousRemoved = false;
  for (const char* q = token; *q != '\0'; ++q) {
    if (*q == '"' && !previousRemoved) {
      previousRemoved = true;
      continue;
    }
    previousRemoved = false;
    *out++ = *q;
  }
  *out = '\0';
  return token;
}

// Double-byte characters are skipped whole: their trail byte may be a
// lower-case letter (0x61-0x7A) that must stay as it is.
void UpcaseArguments(char* text) {
  for (char* p = text; *p != '\0'; p += text::CharLength(p))
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

// The last backslash that is a character of its own: 圭 and others end in
// the byte 0x5C.
void FindProgramDirectory(const char* commandLine) {
  char line[ArgumentBytes + 1];
  CopyCut(line, commandLine, ArgumentBytes);
  ProgramDirectory[0] = '\0';
  const char* path = NextToken(line, Delimiters);
  if (path == nullptr) return;
  const char* lastBackslash = text::FindLastChar(path, '\\');
  if (lastBackslash != nullptr) CopyCut(ProgramDirectory, path, static_cast<std::size_t>(lastBackslash - path + 1));
}

namespace {

RunMode ParseArguments(const char* arguments, Messages& messages) {
  char line[ArgumentBytes + 1];
  CopyCut(line, arguments != nullptr ? arguments : "", ArgumentBytes);
  UpcaseArguments(line);

  RunMode mode = ModeNone;
  for (char* token = NextToken(line, Delimiters); token != nullptr; token = NextToken(nullptr, Delimiters)) {
    if (token[0] != '/' && token[0] != '-') {
      TakeProblemFile(token, messages);
      continue;
    }
    switch (token[1]) {
      case 'C':
      case 'P':
      case 'S':
        if (mode != ModeNone) {
          messages.push_back({UsageText, MessageIconWarning});
          return ModeQuit;
        }
        mode = static_cast<RunMode>(token[1]);
        if (mode == ModePreview) {
          const std::uint32_t handle = ParseWindowHandle(NextToken(nullptr, Delimiters));
          if (handle == 0) {
            messages.push_back({UsageText, MessageIconWarning});
            return ModeQuit;
          }
          PreviewParent = handle;
        }
        break;
      case 'D':
        TakeProblemFile(token + 2, messages);
        break;
      case 'I':
        TakeSettingsFile(token + 2, messages);
        break;
      default: {
        char text[640];
        const int length = std::snprintf(text, sizeof text, CP932("解析できない引数 %s です"), token);
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s", UsageAfterArgument);
        messages.push_back({text, MessageIconWarning});
        return ModeQuit;
      }
    }
  }

  if (settings.settingsFile[0] == '\0') TakeDefaultSettingsFile();
  return mode;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const char* arguments) {
  FindProgramDirectory(ProcessCommandLine());
  ParsedCommandLine parsed{ModeNone, {}};
  parsed.mode = ParseArguments(arguments, parsed.messages);
  return parsed;
}

void ShowMessages(const std::vector<CommandLineMessage>& messages) {
  for (const CommandLineMessage& m : messages) ShowMessageBox(m.text.c_str(), m.flags);
}

}  // namespace yaxo
