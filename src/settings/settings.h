// The user's choices (Settings), the colours (ColourScheme), and the
// settings file yaxo.ini that holds them between runs: Shift-JIS, or UTF-8
// when it was written so by hand.
//
// Both records are process-wide and start with their defaults; ReadSettings
// runs once after the command line, WriteSettings at the dialog's OK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/buffered_reader.h"

namespace yaxo {

// How the settings file was read, and so how WriteSettings writes it back:
// a file kept in UTF-8 stays UTF-8 (its BOM too); a Shift-JIS or new file is
// written in Shift-JIS, the file's own format.
enum class SettingsEncoding { ShiftJis, Utf8, Utf8WithBom };

// A platform colour value (COLORREF): red in the low byte, then green, blue.
using Colour = std::uint32_t;

inline constexpr std::int32_t InversionNever = 0x7FFFFFFF;

// The options for a tsume fan. Each is off (0) by default, and a settings
// file that names none reads, and is written back, exactly as before they
// existed.
struct FanOptions {
  std::int32_t thinkSeconds;     // 考慮時間: how long the start position stands, 0..600; 0 = the usual pause
  std::int32_t endPauseSeconds;  // 詰め上がり時間: how long the mate stands, 0..600; 0 = the usual pause
  bool caption;                  // 棋譜表示: the move in words below the board
  bool lengthInTitle;            // 題名に手数: the solution's length after the title
  bool markLastMove;             // 最終手強調: the last move's destination marked
  bool coordinates;              // 符号表示: file and rank numbers around the board
  bool author;                   // 作者表示: the record's author after the title
  bool resume;                   // 続きから: start where the last run left the collection
  bool shuffle;                  // 順序=ランダム: the records in random order
  bool noAlternation;            // 交互反転しない: every problem starts in the normal colours
  bool fitScreen;                // 画面に合わせる: the fonts scaled to fill the drawing area's height
  friend bool operator==(const FanOptions&, const FanOptions&) = default;
};

inline constexpr std::int32_t MaxPauseSeconds = 600;

struct Settings {
  char problemFile[260];  // empty = no collection
  char settingsFile[260];
  char titleFontName[65];
  std::int32_t titleFontSize;  // tenths of a point
  std::int32_t titleBold;      // bit 0
  char pieceFontName[65];
  std::int32_t pieceFontSize;
  std::int32_t pieceBold;
  std::uint32_t moveInterval;         // milliseconds, 0..10000
  std::int32_t inversionInterval;     // 1..1000 or InversionNever, never 0
  bool escOnly;                       // only Esc ends the saver, after a question
  SettingsEncoding settingsEncoding;  // of settingsFile, as ReadSettingsFile found it
  FanOptions options;
};

struct ColourScheme {
  Colour fill;
  Colour textBackground;
  Colour line;
  Colour text;
  Colour normalFill;  // the saved normal set, taken before the first problem
  Colour normalTextBackground;
  Colour normalLine;
  Colour normalText;
};

extern Settings settings;
extern ColourScheme colourScheme;

// Back to the values of program start (tests and tools).
void ResetSettings();

// The settings file is read in pieces of at most this many bytes (after the
// CR LF translation): a longer line reads as several.
inline constexpr std::size_t SettingsLinePiece = 256;

// programDirectory: where the program lives (ProgramDirectory of the command
// line), ending in its separator or empty.
void ReadSettings(const char* programDirectory);
// The two halves of ReadSettings: the lines of settingsFile (true when it could
// be opened), then the default collection yaxo.ykz in programDirectory when
// no problem file is known yet.
bool ReadSettingsFile();
void FindDefaultCollection(const char* programDirectory);

// A settings file in UTF-8 is told from a Shift-JIS one as a collection is:
// a BOM, or valid UTF-8 that holds a character of more than one byte. One
// larger than this is read as Shift-JIS.
inline constexpr std::size_t SettingsUtf8Limit = std::size_t{1} << 20;
// Opens the settings file on reader as the lines ReadSettingsFile reads:
// CP932, a UTF-8 file converted into converted (which must stay while reader
// reads), its collection path (棋譜ファイル=) as the system's file
// functions take it. False when it cannot be opened.
bool OpenSettingsText(text::BufferedReader& reader, std::string& converted, SettingsEncoding& encoding);

// The value readers of ReadSettings. line begins with key; each returns true
// when it stored a value and leaves its field unchanged otherwise.
bool ReadIntegerValue(const char* line, const char* key, std::int32_t* field);
// capacity counts the terminator.
bool ReadTextValue(const char* line, const char* key, char* field, std::size_t capacity);
bool ReadColourValue(const char* line, const char* key, Colour* first, Colour* second);

// The keys that ReadSettingsFile knows, in the order it tries them: no key
// begins with another, so that the order never decides.
std::vector<const char*> KnownSettingsKeys();

// Copies the four working colours into the saved normal set; runs after
// ReadSettings and before the saver window starts the first problem.
void SaveNormalColours();
// Writes settingsFile whole or not at all, in settings.settingsEncoding;
// false when it could not be written, and the file is then as it was.
bool WriteSettings(bool stopOnEscOnly);
// Whether the line that WriteSettings makes of path (棋譜ファイル=path) fits
// one piece of the reader, so that path reads back whole.
bool ProblemFileLineFits(const char* path);
// The longest such path, in bytes: the piece less the 13 bytes of the key
// and "=". The line break may fall into the next piece, which then reads as
// an empty line.
inline constexpr std::size_t ProblemFilePathMax = SettingsLinePiece - 13;

}  // namespace yaxo
