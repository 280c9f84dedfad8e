#include "yaxo_check_settings.h"

#include <cstring>
#include <string>

#include "settings/settings.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/skip_blanks.h"
#include "text/text_file.h"

namespace yaxo {

namespace {

// Texts go out as the lower-case hex of their CP932 bytes: JSON then
// carries any byte, also one that is no character.
std::string Hex(const char* text) {
  static const char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char b = static_cast<unsigned char>(*p);
    hex += Digits[b >> 4];
    hex += Digits[b & 0xF];
  }
  return hex;
}

bool UseSettingsFile(const char* path) {
  if (std::strlen(path) >= sizeof settings.settingsFile) {
    std::fprintf(stderr, "yaxo-check: %s: a settings file name has at most %u bytes\n", path,
                 static_cast<unsigned>(sizeof settings.settingsFile - 1));
    return false;
  }
  std::strcpy(settings.settingsFile, path);
  return true;
}

// The reader takes a line in pieces of 256 bytes: a longer one is read cut,
// and its rest as lines of their own, which may even set another key.
void WarnOfCutLines(const char* path) {
  std::FILE* file = text::OpenTextFile(path, "r");
  if (file == nullptr) return;
  const char* const problemFileKey = CP932("棋譜ファイル");
  char piece[SettingsLinePiece + 1];
  long lineNumber = 1;
  bool lineStart = true, cut = false, warned = false, problemFileLine = false;
  while (text::ReadLine(file, piece, sizeof piece)) {
    // This piece goes on the line that the last one cut; a line break alone
    // reads as an empty line and changes nothing.
    if (cut && !warned && std::strcmp(piece, "\n") != 0) {
      std::fprintf(
          stderr, "yaxo-check: %s: warning: line %ld is longer than 256 bytes: %s, and the rest as a line of its own\n",
          path, lineNumber, problemFileLine ? "its collection path (棋譜ファイル) is read cut" : "it is read cut");
      warned = true;
    }
    if (lineStart) {
      problemFileLine = text::StartsWith(text::SkipBlanks(piece), problemFileKey);
      warned = false;
    }
    const std::size_t length = std::strlen(piece);
    lineStart = piece[length - 1] == '\n';
    cut = !lineStart && length == SettingsLinePiece;
    if (lineStart) ++lineNumber;
  }
  std::fclose(file);
}

}  // namespace

int RunSettingsCheck(const char* file, std::FILE* out) {
  ResetSettings();
  if (!UseSettingsFile(file)) return 1;
  if (!ReadSettingsFile()) {
    std::fprintf(stderr, "yaxo-check: %s: cannot be opened\n", file);
    return 1;
  }
  WarnOfCutLines(file);
  // A set escOnly is written as -1, the number this output has always given it.
  std::fprintf(out,
               "{\"problemFile\": \"%s\", \"titleFontName\": \"%s\", \"titleFontSize\": %d, \"titleBold\": %d, "
               "\"pieceFontName\": \"%s\", \"pieceFontSize\": %d, \"pieceBold\": %d, \"moveInterval\": %u, "
               "\"inversionInterval\": %d, \"escOnly\": %d, \"fill\": %u, \"textBackground\": %u, \"line\": %u, "
               "\"text\": %u}\n",
               Hex(settings.problemFile).c_str(), Hex(settings.titleFontName).c_str(),
               static_cast<int>(settings.titleFontSize), static_cast<int>(settings.titleBold),
               Hex(settings.pieceFontName).c_str(), static_cast<int>(settings.pieceFontSize),
               static_cast<int>(settings.pieceBold), static_cast<unsigned>(settings.moveInterval),
               static_cast<int>(settings.inversionInterval), settings.escOnly ? -1 : 0,
               static_cast<unsigned>(colourScheme.fill), static_cast<unsigned>(colourScheme.textBackground),
               static_cast<unsigned>(colourScheme.line), static_cast<unsigned>(colourScheme.text));
  return 0;
}

int RunWriteDefaultSettings(const char* out) {
  ResetSettings();
  if (!UseSettingsFile(out)) return 1;
  if (!WriteSettings(false)) {
    std::fprintf(stderr, "yaxo-check: %s: cannot be written\n", out);
    return 1;
  }
  return 0;
}

}  // namespace yaxo
