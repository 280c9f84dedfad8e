#include "yaxo_check_settings.h"

#include <cstring>
#include <string>
#include <utility>

#include "settings/settings.h"
#include "text/buffered_reader.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/skip_blanks.h"
#include "text/visible_text.h"

namespace yaxo {

namespace {

// The names as UTF-8 text. The collection path is a file name: from a UTF-8
// file it is the system's name, from a Shift-JIS one the file's CP932 bytes.
std::string NameText(const char* cp932) { return text::JsonString(text::Cp932ToUtf8(cp932)); }

std::string PathText(const char* path) {
  const bool utf8 = settings.settingsEncoding != SettingsEncoding::ShiftJis;
  return text::JsonString(utf8 ? text::FileNameAsUtf8(path) : text::Cp932ToUtf8(path));
}

const char* EncodingName(SettingsEncoding encoding) {
  switch (encoding) {
    case SettingsEncoding::ShiftJis:
      return "Shift-JIS";
    case SettingsEncoding::Utf8:
      return "UTF-8";
    case SettingsEncoding::Utf8WithBom:
      return "UTF-8 with BOM";
  }
  return "";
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
// It reads the lines the reader reads: those of a UTF-8 file after its conversion.
void WarnOfCutLines(const char* path) {
  text::BufferedReader file;
  std::string converted;
  SettingsEncoding encoding;
  if (!OpenSettingsText(file, converted, encoding)) return;
  const char* const problemFileKey = CP932("棋譜ファイル");
  char piece[SettingsLinePiece + 1];
  long lineNumber = 1;
  bool lineStart = true, cut = false, warned = false, problemFileLine = false;
  while (file.ReadLine(piece, sizeof piece)) {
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
}

// The options, after the records of before, by their field names.
std::string OptionsText(const FanOptions& o) {
  std::string out = "\"thinkSeconds\": " + std::to_string(o.thinkSeconds) +
                    ", \"endPauseSeconds\": " + std::to_string(o.endPauseSeconds);
  const std::pair<const char*, bool> flags[] = {
      {"caption", o.caption},       {"lengthInTitle", o.lengthInTitle}, {"markLastMove", o.markLastMove},
      {"coordinates", o.coordinates}, {"author", o.author},             {"resume", o.resume},
      {"shuffle", o.shuffle},       {"noAlternation", o.noAlternation}, {"fitScreen", o.fitScreen},
  };
  for (const auto& [name, on] : flags) out += std::string(", \"") + name + "\": " + (on ? "true" : "false");
  return out;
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
               "{\"encoding\": \"%s\", \"problemFile\": %s, \"titleFontName\": %s, \"titleFontSize\": %d, "
               "\"titleBold\": %d, \"pieceFontName\": %s, \"pieceFontSize\": %d, \"pieceBold\": %d, "
               "\"moveInterval\": %u, \"inversionInterval\": %d, \"escOnly\": %d, \"fill\": %u, "
               "\"textBackground\": %u, \"line\": %u, \"text\": %u, %s}\n",
               EncodingName(settings.settingsEncoding), PathText(settings.problemFile).c_str(),
               NameText(settings.titleFontName).c_str(), static_cast<int>(settings.titleFontSize),
               static_cast<int>(settings.titleBold), NameText(settings.pieceFontName).c_str(),
               static_cast<int>(settings.pieceFontSize), static_cast<int>(settings.pieceBold),
               static_cast<unsigned>(settings.moveInterval), static_cast<int>(settings.inversionInterval),
               settings.escOnly ? -1 : 0, static_cast<unsigned>(colourScheme.fill),
               static_cast<unsigned>(colourScheme.textBackground), static_cast<unsigned>(colourScheme.line),
               static_cast<unsigned>(colourScheme.text), OptionsText(settings.options).c_str());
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
