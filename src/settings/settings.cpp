#include "settings/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/buffered_reader.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/decimal.h"
#include "text/encoding.h"
#include "text/files.h"
#include "text/skip_blanks.h"
#include "text/text_file.h"

namespace yaxo {

using text::CopyCut;
using text::ParseDecimal;
using text::StartsWith;

namespace {

constexpr const char* DefaultFontName = CP932("HG正楷書体-PRO");

constexpr Settings DefaultSettings() {
  Settings defaults{};
  for (int i = 0; DefaultFontName[i] != '\0'; ++i)
    defaults.titleFontName[i] = defaults.pieceFontName[i] = DefaultFontName[i];
  defaults.titleFontSize = 360;
  defaults.titleBold = 0;
  defaults.pieceFontSize = 420;
  defaults.pieceBold = 0;
  defaults.moveInterval = 1000;
  defaults.inversionInterval = 100;
  defaults.escOnly = false;
  return defaults;
}

// The saved normal set stays 0 until SaveNormalColours.
constexpr ColourScheme DefaultColours() {
  ColourScheme defaults{};
  defaults.fill = defaults.textBackground = 0xFFFFFF;
  defaults.line = defaults.text = 0x000000;
  return defaults;
}

}  // namespace

// Constant-initialised: the defaults hold from program start.
Settings settings = DefaultSettings();
ColourScheme colourScheme = DefaultColours();

namespace {

// The program's texts are CP932: <cctype> would depend on the locale and on
// the signedness of char.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int HexDigitValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// After the key: blanks, "=", blanks, then the value up to the line's end.
// Null when the "=" is missing.
const char* ValueOf(const char* line, const char* key) {
  const char* p = text::SkipBlanks(line + std::strlen(key));
  if (*p != '=') return nullptr;
  return text::SkipBlanks(p + 1);
}

// Hexadecimal from the start, a leading 0x or 0X allowed, as a signed 32-bit
// number: anything larger reads as 0x7FFFFFFF.
Colour ParseHexColour(const char* p) {
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2])) p += 2;
  // 64 bits, so that the step past 0x7FFFFFFF cannot wrap before it is seen.
  std::uint64_t value = 0;
  for (; IsHexDigit(*p); ++p) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigitValue(*p));
    if (value > 0x7FFFFFFFu) return 0x7FFFFFFFu;
  }
  return static_cast<Colour>(value);
}

bool HasSixHexDigits(const char* p) {
  for (int i = 0; i < 6; ++i)
    if (!IsHexDigit(p[i])) return false;
  return true;
}

// A flag key: set when the key stands alone or is followed by a blank;
// "=" or anything else glued to it changes nothing.
bool FlagLine(const char* line, const char* key) {
  const char after = line[std::strlen(key)];
  return after == '\0' || IsAsciiSpace(after);
}

void ReadProblemFile(const char* line, const char* key) {
  if (settings.problemFile[0] == '\0') ReadTextValue(line, key, settings.problemFile, sizeof settings.problemFile);
}

void ReadTitleFontName(const char* line, const char* key) {
  ReadTextValue(line, key, settings.titleFontName, sizeof settings.titleFontName);
}

void ReadTitleFontSize(const char* line, const char* key) { ReadIntegerValue(line, key, &settings.titleFontSize); }

void ReadTitleBold(const char* line, const char* key) {
  if (FlagLine(line, key)) settings.titleBold = 1;
}

void ReadPieceFontName(const char* line, const char* key) {
  ReadTextValue(line, key, settings.pieceFontName, sizeof settings.pieceFontName);
}

void ReadPieceFontSize(const char* line, const char* key) { ReadIntegerValue(line, key, &settings.pieceFontSize); }

void ReadPieceBold(const char* line, const char* key) {
  if (FlagLine(line, key)) settings.pieceBold = 1;
}

// The limits apply to what the line stored; a line that stored nothing
// leaves the earlier value as it was.
void ReadMoveInterval(const char* line, const char* key) {
  std::int32_t value;
  if (!ReadIntegerValue(line, key, &value)) return;
  const std::uint32_t interval = static_cast<std::uint32_t>(value);  // a negative number is above 10000
  settings.moveInterval = interval > 10000 ? 10000 : interval;
}

void ReadInversionInterval(const char* line, const char* key) {
  std::int32_t value;
  if (!ReadIntegerValue(line, key, &value)) return;
  if (value < 0) value = 0;
  if (value > 1000) value = 1000;
  settings.inversionInterval = value == 0 ? InversionNever : value;
}

void ReadTextColour(const char* line, const char* key) {
  ReadColourValue(line, key, &colourScheme.line, &colourScheme.text);
}

void ReadBackgroundColour(const char* line, const char* key) {
  ReadColourValue(line, key, &colourScheme.fill, &colourScheme.textBackground);
}

void ReadStopCondition(const char* line, const char* key) {
  char value[129];
  if (!ReadTextValue(line, key, value, sizeof value)) return;
  if (StartsWith(value, "ESC") || StartsWith(value, CP932("ＥＳＣ"))) settings.escOnly = true;
}

// Seconds of a pause, from 0 to MaxPauseSeconds.
void ReadPauseSeconds(const char* line, const char* key, std::int32_t* field) {
  std::int32_t value;
  if (!ReadIntegerValue(line, key, &value)) return;
  *field = value < 0 ? 0 : value > MaxPauseSeconds ? MaxPauseSeconds : value;
}

void ReadThinkSeconds(const char* line, const char* key) {
  ReadPauseSeconds(line, key, &settings.options.thinkSeconds);
}

void ReadEndPauseSeconds(const char* line, const char* key) {
  ReadPauseSeconds(line, key, &settings.options.endPauseSeconds);
}

// The order's one value besides the file's own: as for 停止条件, another value changes nothing.
constexpr const char* RandomOrder = CP932("ランダム");

void ReadOrder(const char* line, const char* key) {
  char value[129];
  if (ReadTextValue(line, key, value, sizeof value) && StartsWith(value, RandomOrder)) settings.options.shuffle = true;
}

constexpr const char* ProblemFileName = CP932("棋譜ファイル");
constexpr const char* ThinkKey = CP932("考慮時間");
constexpr const char* EndPauseKey = CP932("詰め上がり時間");
constexpr const char* OrderKey = CP932("順序");

constexpr const char* ShuffleLine = CP932("順序=ランダム");

// The lines of the on-off options as they are written, in order; all but
// 順序=ランダム, which ReadOrder reads by its key, are flags that stand alone.
struct OptionLine {
  const char* text;
  bool FanOptions::*flag;
};
constexpr OptionLine OptionLines[] = {
    {CP932("棋譜表示"), &FanOptions::caption},
    {CP932("題名に手数"), &FanOptions::lengthInTitle},
    {CP932("最終手強調"), &FanOptions::markLastMove},
    {CP932("符号表示"), &FanOptions::coordinates},
    {CP932("作者表示"), &FanOptions::author},
    {CP932("続きから"), &FanOptions::resume},
    {ShuffleLine, &FanOptions::shuffle},
    {CP932("交互反転しない"), &FanOptions::noAlternation},
    {CP932("画面に合わせる"), &FanOptions::fitScreen},
};

struct KeyRule {
  const char* key;
  void (*read)(const char* line, const char* key);
};

// Tried in this order; no key begins with another.
const KeyRule KeyRules[] = {
    {ProblemFileName, ReadProblemFile},
    {CP932("題名フォント名"), ReadTitleFontName},
    {CP932("題名フォントサイズ"), ReadTitleFontSize},
    {CP932("題名フォント太字"), ReadTitleBold},
    {CP932("駒フォント名"), ReadPieceFontName},
    {CP932("駒フォントサイズ"), ReadPieceFontSize},
    {CP932("駒フォント太字"), ReadPieceBold},
    {CP932("表示速度"), ReadMoveInterval},
    {CP932("色彩反転タイミング"), ReadInversionInterval},
    {CP932("文字色"), ReadTextColour},
    {CP932("背景色"), ReadBackgroundColour},
    {CP932("停止条件"), ReadStopCondition},
    {ThinkKey, ReadThinkSeconds},
    {EndPauseKey, ReadEndPauseSeconds},
    {OrderKey, ReadOrder},
};

bool IsFlagLine(const OptionLine& option) { return option.flag != &FanOptions::shuffle; }

void ReadSettingsLine(char* line) {
  if (char* lineFeed = std::strchr(line, '\n')) *lineFeed = '\0';
  std::size_t length = std::strlen(line);
  while (length > 0 && IsAsciiSpace(line[length - 1])) line[--length] = '\0';
  const char* start = text::SkipBlanks(line);
  for (const KeyRule& rule : KeyRules) {
    if (StartsWith(start, rule.key)) {
      rule.read(start, rule.key);
      return;
    }
  }
  for (const OptionLine& option : OptionLines) {
    if (IsFlagLine(option) && StartsWith(start, option.text)) {
      if (FlagLine(start, option.text)) settings.options.*option.flag = true;
      return;
    }
  }
}

// Appends a formatted line with its line break written as CR LF.
__attribute__((format(printf, 2, 3))) void WriteLine(std::string& out, const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
}

constexpr const char* ProblemFileKey = CP932("棋譜ファイル=");

// Blanks in UTF-8: ASCII white space and the full-width space U+3000.
std::size_t Utf8BlanksLength(std::string_view text) {
  std::size_t n = 0;
  for (;;) {
    if (n < text.size() && IsAsciiSpace(text[n])) {
      ++n;
    } else if (text.substr(n, 3) == "\xE3\x80\x80") {
      n += 3;
    } else {
      return n;
    }
  }
}

// One line of a UTF-8 settings file as CP932. The value of 棋譜ファイル= is a
// path: it becomes the system's file name, not CP932 text, which on POSIX
// would lose what CP932 lacks and turn 〜 into ～.
void AppendUtf8LineAsCp932(std::string& out, std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals != std::string_view::npos) {
    const std::string head = text::Utf8ToCp932(line.substr(0, equals));
    if (StartsWith(text::SkipBlanks(head.c_str()), ProblemFileName)) {
      const std::string_view value = line.substr(equals + 1);
      const std::size_t blanks = Utf8BlanksLength(value);
      out += head;
      out += '=';
      out += text::Utf8ToCp932(value.substr(0, blanks));
      out += text::FileNameFromUtf8(value.substr(blanks));
      return;
    }
  }
  out += text::Utf8ToCp932(line);
}

std::string Utf8SettingsAsCp932(std::string_view utf8) {
  if (text::HasUtf8Bom(utf8)) utf8.remove_prefix(3);
  std::string out;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    const std::size_t length = end == std::string_view::npos ? utf8.size() : end + 1;
    AppendUtf8LineAsCp932(out, utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
  return out;
}

// The file's bytes up to limit + 1, after the CR LF translation.
std::string ReadStart(text::BufferedReader& reader, std::size_t limit) {
  std::string bytes;
  char piece[64 * 1024];
  std::size_t n;
  while (bytes.size() <= limit && (n = reader.ReadPiece(piece, sizeof piece)) > 0) bytes.append(piece, n);
  return bytes;
}

}  // namespace

void ResetSettings() {
  settings = DefaultSettings();
  colourScheme = DefaultColours();
}

bool ReadIntegerValue(const char* line, const char* key, std::int32_t* field) {
  const char* value = ValueOf(line, key);
  if (value == nullptr) return false;
  const std::int32_t number = ParseDecimal(value);
  // A zero counts only when written as a lone "0": "00", "0x10" or "abc" also read as 0.
  if (number == 0 && !(value[0] == '0' && (value[1] == '\0' || IsAsciiSpace(value[1])))) return false;
  *field = number;
  return true;
}

bool ReadTextValue(const char* line, const char* key, char* field, std::size_t capacity) {
  const char* value = ValueOf(line, key);
  if (value == nullptr || *value == '\0' || capacity == 0) return false;
  CopyCut(field, value, capacity - 1);
  return true;
}

bool ReadColourValue(const char* line, const char* key, Colour* first, Colour* second) {
  const char* rest = ValueOf(line, key);
  if (rest == nullptr) return false;
  char value[129];
  CopyCut(value, rest, sizeof value - 1);
  const bool prefixed = value[0] == '0' && (value[1] == 'X' || value[1] == 'x') && HasSixHexDigits(value + 2);
  if (!prefixed && !HasSixHexDigits(value)) return false;
  *first = *second = ParseHexColour(value);
  return true;
}

bool OpenSettingsText(text::BufferedReader& reader, std::string& converted, SettingsEncoding& encoding) {
  encoding = SettingsEncoding::ShiftJis;
  if (!reader.Open(settings.settingsFile)) return false;
  const std::string start = ReadStart(reader, SettingsUtf8Limit);
  if (start.size() > SettingsUtf8Limit || !text::LooksLikeUtf8(start)) return reader.Seek(0);
  encoding = text::HasUtf8Bom(start) ? SettingsEncoding::Utf8WithBom : SettingsEncoding::Utf8;
  converted = Utf8SettingsAsCp932(start);
  reader.Close();
  reader.OpenBytes(converted.data(), converted.size());
  return true;
}

bool ReadSettingsFile() {
  text::BufferedReader file;
  std::string converted;
  if (!OpenSettingsText(file, converted, settings.settingsEncoding)) return false;
  char line[SettingsLinePiece + 1];
  while (file.ReadLine(line, sizeof line)) ReadSettingsLine(line);
  return true;
}

void FindDefaultCollection(const char* programDirectory) {
  if (settings.problemFile[0] != '\0') return;
  const std::string path = std::string(programDirectory) + "yaxo.ykz";
  if (!FileExists(path.c_str())) return;
  char shortName[sizeof settings.problemFile];
  if (ShortPathName(path.c_str(), shortName, sizeof shortName))
    std::memcpy(settings.problemFile, shortName, sizeof shortName);
}

// The default collection is looked for even when the settings file cannot be
// opened: a first run, before any yaxo.ini was written, then shows the
// collection that lies beside the program.
void ReadSettings(const char* programDirectory) {
  ReadSettingsFile();
  FindDefaultCollection(programDirectory);
}

void SaveNormalColours() {
  colourScheme.normalFill = colourScheme.fill;
  colourScheme.normalTextBackground = colourScheme.textBackground;
  colourScheme.normalLine = colourScheme.line;
  colourScheme.normalText = colourScheme.text;
}

static_assert(std::char_traits<char>::length(ProblemFileKey) + ProblemFilePathMax == SettingsLinePiece);

std::vector<const char*> KnownSettingsKeys() {
  std::vector<const char*> keys;
  for (const KeyRule& rule : KeyRules) keys.push_back(rule.key);
  for (const OptionLine& option : OptionLines)
    if (IsFlagLine(option)) keys.push_back(option.text);
  return keys;
}

bool ProblemFileLineFits(const char* path) { return std::strlen(path) <= ProblemFilePathMax; }

namespace {

// After today's keys, each option only when it differs from its default: a
// file of defaults is the file of before, and an older yaxo, which ignores
// keys it does not know, reads a newer file.
void WriteOptions(std::string& file) {
  const FanOptions& o = settings.options;
  if (o.thinkSeconds != 0) WriteLine(file, "%s=%d\n", ThinkKey, static_cast<int>(o.thinkSeconds));
  if (o.endPauseSeconds != 0) WriteLine(file, "%s=%d\n", EndPauseKey, static_cast<int>(o.endPauseSeconds));
  for (const OptionLine& line : OptionLines)
    if (o.*line.flag) WriteLine(file, "%s\n", line.text);
}

}  // namespace

// Written whole or not at all, so that a failure part way (a full disk)
// never leaves a cut file in place of the old one.
bool WriteSettings(bool stopOnEscOnly) {
  std::string file;
  const std::int32_t inversion = settings.inversionInterval == InversionNever ? 0 : settings.inversionInterval;
  WriteLine(file, "%s%s\n", CP932("題名フォント名="), settings.titleFontName);
  WriteLine(file, "%s%d\n", CP932("題名フォントサイズ="), static_cast<int>(settings.titleFontSize));
  WriteLine(file, "%s%s\n", (settings.titleBold & 1) ? "" : "#", CP932("題名フォント太字"));
  WriteLine(file, "%s%s\n", CP932("駒フォント名="), settings.pieceFontName);
  WriteLine(file, "%s%d\n", CP932("駒フォントサイズ="), static_cast<int>(settings.pieceFontSize));
  WriteLine(file, "%s%s\n", (settings.pieceBold & 1) ? "" : "#", CP932("駒フォント太字"));
  WriteLine(file, "%s0X%06X\n", CP932("文字色="), static_cast<unsigned>(colourScheme.line));
  WriteLine(file, "%s0X%06X\n", CP932("背景色="), static_cast<unsigned>(colourScheme.fill));
  WriteLine(file, "%s%d\n", CP932("色彩反転タイミング="), static_cast<int>(inversion));
  WriteLine(file, "%s%u\n", CP932("表示速度="), static_cast<unsigned>(settings.moveInterval));
  WriteLine(file, "%s%s\n", stopOnEscOnly ? "" : "#", CP932("停止条件=ESC"));
  WriteOptions(file);
  // The collection path is a file name, not text: in UTF-8 it is written as the system's name reads in UTF-8.
  std::string out;
  if (settings.settingsEncoding == SettingsEncoding::ShiftJis) {
    WriteLine(out, "%s%s\n", ProblemFileKey, settings.problemFile);
    out += file;
  } else {
    if (settings.settingsEncoding == SettingsEncoding::Utf8WithBom) out = text::Utf8Bom;
    out += text::Cp932ToUtf8(ProblemFileKey);
    out += text::FileNameAsUtf8(settings.problemFile);
    out += "\r\n";
    out += text::Cp932ToUtf8(file);
  }
  return ReplaceFileContents(settings.settingsFile, out.data(), out.size());
}

}  // namespace yaxo
