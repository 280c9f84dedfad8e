/*
 * Checks how the settings file is read into the global records settings and colourScheme and
 * written back from them, down to the bytes. The usual path is to reset the records, point
 * settings.settingsFile at a temporary file, read or write, and compare either the file's bytes or
 * a text made of the records. Because the records are shared by all tests in the program, a test
 * must reset them before it relies on a default, and set the path after the reset. The later tests
 * cover the fallback to the default collection, failing writes, and the JSON line of the settings
 * check.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/files.h"

// yaxo-check's settings commands are tested here, with the unit they show;
// the unit-test binary does not link the tool.
#include "../../tools/yaxo_check_settings.cpp"

namespace {

namespace fs = std::filesystem;
using namespace yaxo;
using yaxo::test::TempFile;

// The whole of both records in one text, so that a test sees every field
// that changed, also those it did not expect to.
std::string Describe(const Settings& s, const ColourScheme& c) {
  // Two states are equal for the tests when their texts are equal, so a new field must be added
  // here or a change in it goes unseen. The path in settingsFile is not part of the text, which
  // lets reads of different files be compared.
  std::ostringstream out;
  // std::hex and std::dec stay in force until changed and affect the integers but not the names:
  // sizes and intervals come out in decimal, the colours and the encoding in hexadecimal.
  out << std::hex << "problemFile=" << s.problemFile << " titleFontName=" << s.titleFontName << std::dec
      << " titleFontSize=" << s.titleFontSize << " titleBold=" << s.titleBold << " pieceFontName=" << s.pieceFontName
      << " pieceFontSize=" << s.pieceFontSize << " pieceBold=" << s.pieceBold << " moveInterval=" << s.moveInterval
      << " inversionInterval=" << s.inversionInterval << " escOnly=" << s.escOnly << std::hex << " fill=" << c.fill
      << " textBackground=" << c.textBackground << " line=" << c.line << " text=" << c.text
      << " normal=" << c.normalFill << "," << c.normalTextBackground << "," << c.normalLine << "," << c.normalText
      << " encoding=" << static_cast<int>(s.settingsEncoding);
  const FanOptions& o = s.options;
  // The stream is still in hexadecimal here, so a pause of 600 prints as 258. That does no harm to
  // a comparison, since both sides are printed by the same code. The flags follow as nine digits
  // without separators: fitScreen alone gives 000000001.
  out << " think=" << o.thinkSeconds << " endPause=" << o.endPauseSeconds << " flags=" << o.caption
      << o.lengthInTitle << o.markLastMove << o.coordinates << o.author << o.resume << o.shuffle << o.noAlternation
      << o.fitScreen;
  return out.str();
}

std::string DescribeCurrent() { return Describe(settings, colourScheme); }

// The length must stay below the size of the array, which leaves room for the closing zero. A
// failed ASSERT leaves this helper but not the test that called it.
void UseSettingsFile(const std::string& path) {
  ASSERT_LT(path.size(), sizeof settings.settingsFile);
  std::strcpy(settings.settingsFile, path.c_str());
}

// Taken before any test runs: the records must hold their defaults from
// program start, before anything called ResetSettings.
const std::string AtProgramStart = DescribeCurrent();

TEST(Settings, DefaultsHoldFromProgramStartAndAfterAReset) {
  ResetSettings();
  // The text also covers the fields that have no line of their own below, such as the options and
  // the normal colours.
  EXPECT_EQ(DescribeCurrent(), AtProgramStart);
  EXPECT_STREQ(settings.titleFontName, CP932("HG正楷書体-PRO"));
  EXPECT_STREQ(settings.pieceFontName, CP932("HG正楷書体-PRO"));
  EXPECT_EQ(settings.titleFontSize, 360);
  EXPECT_EQ(settings.pieceFontSize, 420);
  EXPECT_EQ(settings.moveInterval, 1000u);
  EXPECT_EQ(settings.inversionInterval, 100);
  // The OR of the three is 0 just when each of them is 0.
  EXPECT_EQ(settings.titleBold | settings.pieceBold | settings.escOnly, 0);
  EXPECT_EQ(colourScheme.fill, 0xFFFFFFu);
  EXPECT_EQ(colourScheme.textBackground, 0xFFFFFFu);
  EXPECT_EQ(colourScheme.line, 0u);
  EXPECT_EQ(colourScheme.text, 0u);
}

// One small file and what reading it must change. The file is a std::string of raw bytes, so a
// case can mix encodings, line breaks and repeated characters freely.
struct ReadCase {
  const char* name;
  std::string file;
  // Applies the expected changes to copies of the defaults. The lambdas in the table capture
  // nothing, so they convert to this plain function pointer.
  void (*expect)(Settings&, ColourScheme&);
};

// For files whose lines must all be ignored: the copies stay at the defaults.
void Unchanged(Settings&, ColourScheme&) {}

// Each file is read over the defaults; the expectation is the defaults with
// the changes the case names.
const ReadCase ReadCases[] = {
    {"empty file", "", Unchanged},
    {"comments and blank lines", "# a comment\r\n\r\n   \r\n; other\r\nfree text\r\n", Unchanged},
    {"blanks around =", CP932("表示速度 = 500"), [](Settings& s, ColourScheme&) { s.moveInterval = 500; }},
    {"full-width blanks around =", CP932("表示速度　=　500\r\n"),
     [](Settings& s, ColourScheme&) { s.moveInterval = 500; }},
    {"leading blanks and LF breaks", CP932(" \t　表示速度=5\n"),
     [](Settings& s, ColourScheme&) { s.moveInterval = 5; }},
    {"digits then other bytes", CP932("表示速度=500ms"), [](Settings& s, ColourScheme&) { s.moveInterval = 500; }},
    {"no digits", CP932("表示速度=abc"), Unchanged},
    {"no =", CP932("表示速度 500"), Unchanged},
    {"empty value", CP932("表示速度="), Unchanged},
    {"a lone zero", CP932("表示速度=0"), [](Settings& s, ColourScheme&) { s.moveInterval = 0; }},
    {"a zero then a blank", CP932("表示速度=0 ms"), [](Settings& s, ColourScheme&) { s.moveInterval = 0; }},
    {"a zero then trailing blanks", CP932("表示速度=0 \t\r\n"), [](Settings& s, ColourScheme&) { s.moveInterval = 0; }},
    {"two zeros", CP932("表示速度=00"), Unchanged},
    {"a signed zero", CP932("表示速度=-0"), Unchanged},
    {"a zero then a letter", CP932("表示速度=0x10"), Unchanged},
    {"move interval above the limit", CP932("表示速度=20000"),
     [](Settings& s, ColourScheme&) { s.moveInterval = 10000; }},
    {"negative move interval", CP932("表示速度=-1"), [](Settings& s, ColourScheme&) { s.moveInterval = 10000; }},
    {"later line wins", CP932("表示速度=5\r\n表示速度=6\r\n"), [](Settings& s, ColourScheme&) { s.moveInterval = 6; }},
    {"inversion 0", CP932("色彩反転タイミング=0"),
     [](Settings& s, ColourScheme&) { s.inversionInterval = InversionNever; }},
    {"inversion negative", CP932("色彩反転タイミング=-5"),
     [](Settings& s, ColourScheme&) { s.inversionInterval = InversionNever; }},
    {"inversion above the limit", CP932("色彩反転タイミング=5000"),
     [](Settings& s, ColourScheme&) { s.inversionInterval = 1000; }},
    {"inversion 00", CP932("色彩反転タイミング=00"), Unchanged},
    // The limits apply to what a line stored: "00" stores nothing, so the
    // earlier never-invert must not be cut to 1000.
    {"inversion 0 then 00", CP932("色彩反転タイミング=0\r\n色彩反転タイミング=00\r\n"),
     [](Settings& s, ColourScheme&) { s.inversionInterval = InversionNever; }},
    {"inversion in range", CP932("色彩反転タイミング=1"), [](Settings& s, ColourScheme&) { s.inversionInterval = 1; }},
    {"sizes are signed and saturate at 32 bits", CP932("題名フォントサイズ=-120\r\n駒フォントサイズ=99999999999\r\n"),
     [](Settings& s, ColourScheme&) {
       s.titleFontSize = -120;
       // 99999999999 is above 2147483647, the largest 32-bit value, and is cut to it rather than
       // wrapped.
       s.pieceFontSize = 0x7FFFFFFF;
     }},
    {"negative sizes saturate too", CP932("題名フォントサイズ=-2147483649\r\n駒フォントサイズ=+2147483647"),
     [](Settings& s, ColourScheme&) {
       // The smallest int, one above the -2147483649 in the file. It is spelt as a subtraction
       // because 2147483648 itself does not fit in an int.
       s.titleFontSize = -0x7FFFFFFF - 1;
       // +2147483647 is exactly the largest value: it needs no cutting, and the plus sign is
       // accepted.
       s.pieceFontSize = 0x7FFFFFFF;
     }},
    {"a huge move interval reads as the largest and is cut", CP932("表示速度=4294967296"),
     [](Settings& s, ColourScheme&) { s.moveInterval = 10000; }},
    {"bold flags alone", CP932("題名フォント太字\r\n駒フォント太字\r\n"),
     [](Settings& s, ColourScheme&) { s.titleBold = s.pieceBold = 1; }},
    {"bold flag and a blank and text", CP932("題名フォント太字 yes"),
     [](Settings& s, ColourScheme&) { s.titleBold = 1; }},
    {"bold flag with =", CP932("題名フォント太字=1"), Unchanged},
    {"bold flag switched off", CP932("#題名フォント太字\r\n#駒フォント太字"), Unchanged},
    {"text colour with 0X", CP932("文字色=0XFF0000"), [](Settings&, ColourScheme& c) { c.line = c.text = 0xFF0000; }},
    {"text colour bare digits", CP932("文字色=ff0000"), [](Settings&, ColourScheme& c) { c.line = c.text = 0xFF0000; }},
    {"five digits", CP932("文字色=0X12345"), Unchanged},
    {"a hash sign", CP932("文字色=#FF0000"), Unchanged},
    {"a seventh digit belongs to the number", CP932("文字色=0X1234567"),
     [](Settings&, ColourScheme& c) { c.line = c.text = 0x1234567; }},
    {"what follows six digits is not examined", CP932("文字色=123456zz"),
     [](Settings&, ColourScheme& c) { c.line = c.text = 0x123456; }},
    {"large colours saturate", CP932("文字色=FFFFFFFFF"),
     [](Settings&, ColourScheme& c) { c.line = c.text = 0x7FFFFFFF; }},
    // Nine digits whose first eight stay below 0x80000000: the ninth must
    // saturate too, not wrap around 32 bits.
    {"nine digits saturate", CP932("文字色=0X123456789"),
     [](Settings&, ColourScheme& c) { c.line = c.text = 0x7FFFFFFF; }},
    {"nine digits saturate, no prefix", CP932("背景色=100000000"),
     [](Settings&, ColourScheme& c) { c.fill = c.textBackground = 0x7FFFFFFF; }},
    {"background colour with 0x", CP932("背景色 = 0x00ff00"),
     [](Settings&, ColourScheme& c) { c.fill = c.textBackground = 0x00FF00; }},
    {"stop on ESC", CP932("停止条件=ESC"), [](Settings& s, ColourScheme&) { s.escOnly = true; }},
    {"stop on full-width ESC", CP932("停止条件=ＥＳＣです"), [](Settings& s, ColourScheme&) { s.escOnly = true; }},
    {"stop on esc in lower case", CP932("停止条件=esc"), Unchanged},
    {"stop switched off", CP932("#停止条件=ESC"), Unchanged},
    {"font names", CP932("題名フォント名=ＭＳ 明朝 \r\n駒フォント名 =　Arial"),
     [](Settings& s, ColourScheme&) {
       // The blank inside the name stays, while the one after it at the end of the line goes.
       std::strcpy(s.titleFontName, CP932("ＭＳ 明朝"));
       // Here the blanks to drop stand on both sides of the equals sign, a full-width one after
       // it.
       std::strcpy(s.pieceFontName, "Arial");
     }},
    {"an empty font name", CP932("題名フォント名="), Unchanged},
    {"a font name is cut to 64 bytes", CP932("駒フォント名=") + std::string(70, 'f'),
     [](Settings& s, ColourScheme&) { std::strcpy(s.pieceFontName, std::string(64, 'f').c_str()); }},
    {"the first non-empty problem file wins", CP932("棋譜ファイル=\r\n棋譜ファイル=b.ykz\r\n棋譜ファイル=c.ykz"),
     [](Settings& s, ColourScheme&) { std::strcpy(s.problemFile, "b.ykz"); }},
    // 256 bytes of a line, then the rest of it matched on its own.
    {"a long line is read as two", std::string(256, 'x') + CP932("表示速度=7\r\n"),
     [](Settings& s, ColourScheme&) { s.moveInterval = 7; }},
    {"a key cut by the 256-byte piece does not count", std::string(250, 'x') + CP932("表示速度=7\r\n"), Unchanged},
    {"a lone CR is no line break", CP932("表示速度=7\r色彩反転タイミング=5"),
     [](Settings& s, ColourScheme&) { s.moveInterval = 7; }},
    // The options.
    {"the pauses in seconds", CP932("考慮時間=30\r\n詰め上がり時間 = 5"),
     [](Settings& s, ColourScheme&) { s.options.thinkSeconds = 30, s.options.endPauseSeconds = 5; }},
    {"a pause is at most ten minutes and never negative", CP932("考慮時間=601\r\n詰め上がり時間=-1"),
     [](Settings& s, ColourScheme&) { s.options.thinkSeconds = 600; }},
    {"a pause that is no number changes nothing", CP932("考慮時間=abc\r\n詰め上がり時間="), Unchanged},
    {"every flag of the options",
     CP932("棋譜表示\r\n題名に手数\r\n最終手強調\r\n符号表示\r\n作者表示 \r\n  続きから\r\n順序=ランダム\r\n"
           "交互反転しない\r\n画面に合わせる"),
     [](Settings& s, ColourScheme&) {
       // The file gives one line for each of the nine flags. One of them has a blank after it and
       // another has two before it, and both still count.
       s.options.caption = s.options.lengthInTitle = s.options.markLastMove = s.options.coordinates = true;
       s.options.author = s.options.resume = s.options.shuffle = s.options.noAlternation = true;
       s.options.fitScreen = true;
     }},
    {"a flag commented out or with a value glued to it stays off",
     CP932("#棋譜表示\r\n符号表示=1\r\n# 続きから\r\n順序=ファイル順\r\n画面に合わせるx"), Unchanged},
};

// The expectation is built before the file is read, from the same reset records, so a difference
// in the texts comes from the reading alone. EXPECT instead of ASSERT lets the remaining cases run
// after a failure, and the case name tells which one failed.
TEST(ReadSettings, TheValueRulesOverSmallFiles) {
  for (const ReadCase& c : ReadCases) {
    // Without this a value read in one case would still be there in the next, and a case expecting
    // no change could not be judged.
    ResetSettings();
    Settings expectedSettings = settings;
    ColourScheme expectedColours = colourScheme;
    c.expect(expectedSettings, expectedColours);

    TempFile file(c.file, ".ini");
    UseSettingsFile(file.path());
    std::strcpy(expectedSettings.settingsFile, settings.settingsFile);
    // The result tells whether the file could be opened, not whether a line was understood: it is
    // true for the empty file and for lines that match nothing.
    EXPECT_TRUE(ReadSettingsFile()) << c.name;
    EXPECT_EQ(DescribeCurrent(), Describe(expectedSettings, expectedColours)) << c.name;
  }
}

TEST(ReadSettings, TheFlagsAndColoursAreNeverClearedByTheFile) {
  ResetSettings();
  // Set before reading, because the defaults are 0 and would look the same whether the file
  // cleared a flag or left it alone.
  settings.titleBold = settings.pieceBold = 1;
  settings.escOnly = true;
  // Three ways that might be taken for switching off: a commented-out flag, a flag with =0, and a
  // stop condition other than ESC. None of them resets what is already set.
  TempFile file(CP932("#題名フォント太字\r\n駒フォント太字=0\r\n停止条件=NO\r\n"), ".ini");
  UseSettingsFile(file.path());
  ReadSettingsFile();
  EXPECT_EQ(settings.titleBold, 1);
  EXPECT_EQ(settings.pieceBold, 1);
  EXPECT_TRUE(settings.escOnly);
}

TEST(ReadSettings, AProblemFileFromTheCommandLineWins) {
  ResetSettings();
  // Takes the place of the command line, which fills this field before the settings file is read.
  // A problem file line in the settings must then give way.
  std::strcpy(settings.problemFile, "CMD.YKZ");
  TempFile file(CP932("棋譜ファイル=file.ykz\r\n表示速度=3\r\n"), ".ini");
  UseSettingsFile(file.path());
  ReadSettings(ProgramDirectory);
  EXPECT_STREQ(settings.problemFile, "CMD.YKZ");
  // Shows that the file was really read; otherwise the name above would have survived for the
  // wrong reason.
  EXPECT_EQ(settings.moveInterval, 3u);
}

TEST(ReadSettings, AMissingFileKeepsEveryValue) {
  ResetSettings();
  const std::string before = DescribeCurrent();
  // The directory in the middle of the path does not exist, so opening fails whatever the user may
  // do in the temporary directory.
  UseSettingsFile((fs::temp_directory_path() / "yaxo_no_such_dir" / "yaxo.ini").string());
  EXPECT_FALSE(ReadSettingsFile());
  EXPECT_EQ(DescribeCurrent(), before);
}

// A yaxo.ini saved as UTF-8 (a BOM, or valid UTF-8 with a character of more
// than one byte) reads as its Shift-JIS twin does; anything else is Shift-JIS.
struct EncodingCase {
  const char* name;
  std::string file;
  // What the reader must note in settingsEncoding. WriteSettings goes by it later, so a wrong
  // value would change the bytes of the user's file on the next save.
  SettingsEncoding encoding;
  void (*expect)(Settings&, ColourScheme&);
};

const EncodingCase EncodingCases[] = {
    {"UTF-8", "表示速度=3000\n題名フォント名=ＭＳ 明朝\n駒フォント太字\n", SettingsEncoding::Utf8,
     [](Settings& s, ColourScheme&) {
       s.moveInterval = 3000;
       // The record holds CP932 whatever the file's encoding, so the expected name is converted
       // although the file is UTF-8.
       std::strcpy(s.titleFontName, CP932("ＭＳ 明朝"));
       s.pieceBold = 1;
     }},
    {"UTF-8 with a BOM and CR LF", "\xEF\xBB\xBF色彩反転タイミング=5\r\n停止条件=ＥＳＣ\r\n背景色=0X0000FF\r\n",
     SettingsEncoding::Utf8WithBom,
     [](Settings& s, ColourScheme& c) {
       s.inversionInterval = 5;
       s.escOnly = true;
       // One background line sets both the fill and the colour behind the text, as one text colour
       // line sets both line and text.
       c.fill = c.textBackground = 0xFF;
     }},
    {"a BOM alone before ASCII", "\xEF\xBB\xBF#\n", SettingsEncoding::Utf8WithBom, Unchanged},
    // The path is the system's file name: blanks (full-width too) around "=" go, the rest stays as it is.
    {"the collection path", "　棋譜ファイル　=　 詰将棋/第1集.ykz\n", SettingsEncoding::Utf8,
     [](Settings& s, ColourScheme&) {
       // Unlike the font names, the path is not expected in CP932 but in the form the system uses
       // for file names.
       std::strcpy(s.problemFile, text::FileNameFromUtf8("詰将棋/第1集.ykz").c_str());
     }},
    {"a character that CP932 lacks", "題名フォント名=A한\n", SettingsEncoding::Utf8,
     [](Settings& s, ColourScheme&) { std::strcpy(s.titleFontName, "A?"); }},
    {"Shift-JIS", CP932("表示速度=3000\r\n"), SettingsEncoding::ShiftJis,
     [](Settings& s, ColourScheme&) { s.moveInterval = 3000; }},
    {"ASCII alone reads the same either way", "#\r\n", SettingsEncoding::ShiftJis, Unchanged},
    // One Shift-JIS line makes the whole file Shift-JIS: its UTF-8 line then matches no key.
    {"UTF-8 with a Shift-JIS line", "表示速度=3000\n" + std::string(CP932("色彩反転タイミング=5\n")),
     SettingsEncoding::ShiftJis, [](Settings& s, ColourScheme&) { s.inversionInterval = 5; }},
};

TEST(ReadSettings, AUtf8FileReadsAsItsShiftJisTwin) {
  for (const EncodingCase& c : EncodingCases) {
    ResetSettings();
    Settings expectedSettings = settings;
    ColourScheme expectedColours = colourScheme;
    c.expect(expectedSettings, expectedColours);
    // Set apart from the expect function, so that Unchanged serves here too: a file can leave all
    // values alone and still decide the encoding.
    expectedSettings.settingsEncoding = c.encoding;
    TempFile file(c.file, ".ini");
    UseSettingsFile(file.path());
    std::strcpy(expectedSettings.settingsFile, settings.settingsFile);
    EXPECT_TRUE(ReadSettingsFile()) << c.name;
    EXPECT_EQ(DescribeCurrent(), Describe(expectedSettings, expectedColours)) << c.name;
  }
}

#ifndef _WIN32
// A POSIX name is UTF-8 bytes: taken through CP932 it would turn 〜 into ～
// and lose what CP932 lacks.
TEST(ReadSettings, AUtf8CollectionPathKeepsItsBytes) {
  ResetSettings();
  TempFile file("棋譜ファイル=/home/me/詰〜集 é/\n", ".ini");
  UseSettingsFile(file.path());
  ReadSettingsFile();
  // Compared byte by byte: the wave dash and the accented letter must come through as the UTF-8
  // they were in the file.
  EXPECT_STREQ(settings.problemFile, "/home/me/詰〜集 é/");
}
#endif

// The encoding decides the 256-byte pieces after the conversion: a line of
// 100 kanji is 300 bytes in UTF-8 but 200 in CP932, and reads whole.
TEST(ReadSettings, AUtf8LineIsCutAsItsCp932Text) {
  std::string kanji;
  for (int i = 0; i < 100; ++i) kanji += "詰";
  ResetSettings();
  // The name is 32 kanji: 96 bytes in UTF-8 but 64 in CP932, just the most a font name keeps. The
  // second line is 1 + 200 + 10 = 211 bytes in CP932, below 256, so it is read in one piece and
  // the key at its end remains part of the comment.
  TempFile file("題名フォント名=" + kanji.substr(0, 3 * 32) + "\n#" + kanji + "表示速度=7\n", ".ini");
  UseSettingsFile(file.path());
  ReadSettingsFile();
  // All 32 kanji are there; a limit of 64 applied to the UTF-8 bytes would have kept 21 and a part
  // of the next.
  EXPECT_EQ(std::string(settings.titleFontName), text::Utf8ToCp932(kanji.substr(0, 3 * 32)));
  // Still the default, not 7.
  EXPECT_EQ(settings.moveInterval, 1000u);
}

std::string DefaultFile();

// What the dialog's OK writes: a file read as UTF-8 goes back as UTF-8, its BOM
// kept; a Shift-JIS file, and one that did not exist, as Shift-JIS.
TEST(WriteSettings, WritesBackInTheEncodingTheFileWasReadIn) {
  // All cases write the default values, so the expected files differ by encoding and BOM alone.
  const std::string defaults = DefaultFile();
  const std::string utf8 = text::Cp932ToUtf8(defaults);
  const struct {
    const char* name;
    std::string before;  // empty: no file
    std::string written;
  } cases[] = {
      {"UTF-8", "表示速度=1000\n", utf8},
      {"UTF-8 with a BOM", "\xEF\xBB\xBF#\n", "\xEF\xBB\xBF" + utf8},
      {"Shift-JIS", CP932("表示速度=1000\r\n"), defaults},
      {"ASCII", "#\n", defaults},
      {"a new file", "", defaults},
  };
  for (const auto& c : cases) {
    const std::string folder = test::FreshDirectory("yaxo_settings_encoding");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/yaxo.ini";
    // For the new file nothing is created, so the read below fails and the encoding stays at its
    // default. In the other cases the temporary stream has closed the file before it is read.
    if (!c.before.empty()) std::ofstream(path, std::ios::binary) << c.before;
    // Also puts the encoding back, so that the UTF-8 of an earlier case cannot decide how this one
    // is written.
    ResetSettings();
    UseSettingsFile(path);
    ReadSettingsFile();
    EXPECT_TRUE(WriteSettings(false)) << c.name;
    // The whole file is compared, line breaks included: the input may end its lines with LF, but
    // the output has CR LF.
    EXPECT_EQ(test::ReadFileBytes(path), c.written) << c.name;
    fs::remove_all(folder);
  }
}

// The collection path goes back as the name it was read as, a Japanese one too.
TEST(WriteSettings, AUtf8FileReadsBackTheSame) {
  ResetSettings();
  TempFile file("\xEF\xBB\xBF棋譜ファイル=詰将棋/第1集.ykz\n題名フォント名=ＭＳ 明朝\n表示速度=2500\n", ".ini");
  UseSettingsFile(file.path());
  ReadSettingsFile();
  const std::string read = DescribeCurrent();
  EXPECT_TRUE(WriteSettings(false));
  // The first two lines are enough to show the BOM, the path and a converted name; the reading
  // back below covers the remaining values. The LF breaks of the input have become CR LF.
  const std::string start = "\xEF\xBB\xBF棋譜ファイル=詰将棋/第1集.ykz\r\n題名フォント名=ＭＳ 明朝\r\n";
  EXPECT_EQ(file.Contents().substr(0, start.size()), start);
  ResetSettings();
  UseSettingsFile(file.path());
  ReadSettingsFile();
  EXPECT_EQ(DescribeCurrent(), read);
}

// The default collection lies in ProgramDirectory, which a test may point
// at a directory of its own.
class DefaultCollectionTest : public ::testing::Test {
 protected:
  // Resets both the settings and the command line state first, then sets ProgramDirectory, so that
  // a test sees this directory and no name left in problemFile.
  void SetUp() override {
    ResetSettings();
    ResetCommandLine();
    directory_ = yaxo::test::FreshDirectory("yaxo_dc_");
    ASSERT_FALSE(directory_.empty());
    // The separator at the end makes the directory a prefix to which a file name can be added
    // directly.
    const std::string prefix = directory_.string() + static_cast<char>(fs::path::preferred_separator);
    ASSERT_LT(prefix.size(), sizeof ProgramDirectory);
    std::strcpy(ProgramDirectory, prefix.c_str());
  }
  void TearDown() override {
    ResetCommandLine();
    fs::remove_all(directory_);
  }
  // One byte is enough, since these tests look at the path that was chosen and do not read the
  // collection.
  void CreateCollection() { std::ofstream(directory_ / "yaxo.ykz", std::ios::binary) << "x"; }

  fs::path directory_;
};

TEST_F(DefaultCollectionTest, AnEmptyProblemFileLineGivesTheCollectionBesideTheProgram) {
  CreateCollection();
  TempFile file(CP932("棋譜ファイル=\r\n"), ".ini");
  UseSettingsFile(file.path());
  ReadSettings(ProgramDirectory);
  // Stops here if no name was filled in, so that fs::equivalent is not asked about an empty path.
  ASSERT_STRNE(settings.problemFile, "");
  // Asks whether both paths lead to the same file, since the same path may be spelt in different
  // ways.
  EXPECT_TRUE(fs::equivalent(settings.problemFile, directory_ / "yaxo.ykz")) << settings.problemFile;
}

TEST_F(DefaultCollectionTest, IsLookedForAlsoWhenTheSettingsFileCannotBeOpened) {
  CreateCollection();
  UseSettingsFile((directory_ / "missing.ini").string());
  // The missing settings file does not end the search: the default collection is still filled in
  // afterwards.
  ReadSettings(ProgramDirectory);
  ASSERT_STRNE(settings.problemFile, "");
  EXPECT_TRUE(fs::equivalent(settings.problemFile, directory_ / "yaxo.ykz")) << settings.problemFile;
}

TEST_F(DefaultCollectionTest, NeitherReplacesANamedFileNorInventsOne) {
  TempFile file(CP932("棋譜ファイル=named.ykz\r\n"), ".ini");
  UseSettingsFile(file.path());
  ReadSettings(ProgramDirectory);
  EXPECT_STREQ(settings.problemFile, "named.ykz");

  // Clears named.ykz from the first half; with a name still in place the second half would show
  // nothing about the default.
  ResetSettings();
  UseSettingsFile((directory_ / "missing.ini").string());
  ReadSettings(ProgramDirectory);  // no yaxo.ykz in the directory
  EXPECT_STREQ(settings.problemFile, "");
}

// Joins the lines as WriteSettings breaks them: CR LF after each one, the last included.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// The file written from the defaults, in CP932. The order of the twelve lines is part of what the
// tests check. A flag that is off still has its line, but behind a # so that the reader takes it
// for a comment, and the options have no line at all while they are unset.
std::string DefaultFile() {
  return Lines({CP932("棋譜ファイル="), CP932("題名フォント名=HG正楷書体-PRO"), CP932("題名フォントサイズ=360"),
                CP932("#題名フォント太字"), CP932("駒フォント名=HG正楷書体-PRO"), CP932("駒フォントサイズ=420"),
                CP932("#駒フォント太字"), CP932("文字色=0X000000"), CP932("背景色=0XFFFFFF"),
                CP932("色彩反転タイミング=100"), CP932("表示速度=1000"), CP932("#停止条件=ESC")});
}

TEST(WriteSettings, TheDefaultsWithTheBoxClear) {
  ResetSettings();
  // Longer than nothing on purpose: the comparison fails if the new text is added to the old
  // instead of replacing it.
  TempFile file("old contents that must go", ".ini");
  UseSettingsFile(file.path());
  WriteSettings(false);
  EXPECT_EQ(file.Contents(), DefaultFile());
}

TEST(WriteSettings, FlagsNeverInvertAndTheEscArgument) {
  ResetSettings();
  std::strcpy(settings.problemFile, "C:\\YAXO\\A.YKZ");
  settings.titleBold = 3;  // bit 0 counts
  // 2 has bit 0 clear, so this flag is written as off although the value is not zero.
  settings.pieceBold = 2;
  settings.titleFontSize = -5;
  // Written as 0, which the reader turns back into InversionNever.
  settings.inversionInterval = InversionNever;
  settings.moveInterval = 0;
  settings.escOnly = false;  // the argument decides, not the field
  // Colours are padded to six digits but not cut to them: this one appears with all seven, while
  // the fill 0x12 becomes 0X000012.
  colourScheme.line = 0x1234567;
  colourScheme.text = 0xABCDEF;  // the pair is written from line and fill
  colourScheme.fill = 0x12;
  TempFile file("", ".ini");
  UseSettingsFile(file.path());
  WriteSettings(true);
  EXPECT_EQ(file.Contents(), Lines({CP932("棋譜ファイル=C:\\YAXO\\A.YKZ"), CP932("題名フォント名=HG正楷書体-PRO"),
                                    CP932("題名フォントサイズ=-5"), CP932("題名フォント太字"),
                                    CP932("駒フォント名=HG正楷書体-PRO"), CP932("駒フォントサイズ=420"),
                                    CP932("#駒フォント太字"), CP932("文字色=0X1234567"), CP932("背景色=0X000012"),
                                    CP932("色彩反転タイミング=0"), CP932("表示速度=0"), CP932("停止条件=ESC")}));
}

TEST(SettingsKeys, NoKeyBeginsWithAnother) {
  const std::vector<const char*> known = KnownSettingsKeys();
  // Also keeps the loops below from passing on an empty list. A new key changes this number.
  ASSERT_EQ(known.size(), 23u);
  for (std::size_t i = 0; i < known.size(); ++i)
    for (std::size_t j = 0; j < known.size(); ++j)
      if (i != j) {
        // strncmp compares as many bytes as the second key has, so 0 would mean that the first
        // begins with it. The loops take each pair in both orders, and two equal keys fail as
        // well. Keys may share a beginning, as the name and size of the title font do, as long as
        // neither is the whole beginning of the other.
        EXPECT_NE(std::strncmp(known[i], known[j], std::strlen(known[j])), 0)
            << text::Cp932ToUtf8(known[i]) << " begins with " << text::Cp932ToUtf8(known[j]);
      }
}

TEST(WriteSettings, TheOptionsFollowTodaysKeysOnlyWhenSet) {
  ResetSettings();
  TempFile file("", ".ini");
  UseSettingsFile(file.path());
  settings.options.thinkSeconds = 30;
  settings.options.shuffle = settings.options.fitScreen = settings.options.caption = true;
  WriteSettings(false);
  // The options come after the twelve usual lines and in the file's own order: caption stands
  // before shuffle, although it was set after it.
  EXPECT_EQ(file.Contents(), DefaultFile() + Lines({CP932("考慮時間=30"), CP932("棋譜表示"), CP932("順序=ランダム"),
                                                    CP932("画面に合わせる")}));

  // Every option set reads back as it was written.
  settings.options = {600, 7, true, true, true, true, true, true, true, true, true};
  // Taken before the reset, as the state to get back. The 600 seconds are the longest pause the
  // reader accepts, so they return uncut.
  const std::string written = DescribeCurrent();
  WriteSettings(false);
  ResetSettings();
  UseSettingsFile(file.path());
  // After the reset the options can come back from the file alone.
  EXPECT_TRUE(ReadSettingsFile());
  EXPECT_EQ(DescribeCurrent(), written);
}

TEST(WriteSettings, AFileThatCannotBeWrittenIsReported) {
  ResetSettings();
  const fs::path path = fs::temp_directory_path() / "yaxo_no_such_dir" / "yaxo.ini";
  UseSettingsFile(path.string());
  EXPECT_FALSE(WriteSettings(false));
  // The failed write must not create the missing directory or the file on its way.
  EXPECT_FALSE(fs::exists(path));
}

// Outside the test because the hook's lambda captures nothing and can read the limit only from
// here.
std::size_t writeLimit = 0;

// A write that stops part way, as on a full disk, at the first byte, within
// the first line, and one byte before the end: the old file stays whole and
// no new file is left beside it. Then a whole write replaces it.
TEST(WriteSettings, AWriteThatFailsPartWayLeavesTheOldFileAndNoOther) {
  ResetSettings();
  const fs::path folder = yaxo::test::FreshDirectory("yaxo_ws_");
  ASSERT_FALSE(folder.empty());
  const fs::path ini = folder / "yaxo.ini";
  const std::string old = CP932("表示速度=500\r\n");
  std::ofstream(ini, std::ios::binary) << old;
  UseSettingsFile(ini.string());
  // Lists the whole directory, so a temporary file left behind is found whatever its name.
  const auto filesThere = [&folder] { return yaxo::test::ListFiles(folder.string()); };
  writeLimitHook = [](std::size_t) { return writeLimit; };
  // The first line is 13 bytes before its break, so 5 ends inside it. The last limit lacks a
  // single byte, which a check that merely looks for some output would miss.
  for (std::size_t limit : {std::size_t{0}, std::size_t{5}, DefaultFile().size() - 1}) {
    writeLimit = limit;
    EXPECT_FALSE(WriteSettings(false)) << limit;
    EXPECT_EQ(yaxo::test::ReadFileBytes(ini.string()), old) << limit;
    EXPECT_EQ(filesThere(), std::vector<std::string>{"yaxo.ini"}) << limit;
  }
  // Must be cleared before the complete write, and also for the tests that run later, since the
  // hook is global.
  writeLimitHook = nullptr;
  EXPECT_TRUE(WriteSettings(false));
  EXPECT_EQ(yaxo::test::ReadFileBytes(ini.string()), DefaultFile());
  EXPECT_EQ(filesThere(), std::vector<std::string>{"yaxo.ini"});
  fs::remove_all(folder);
}

// The reader takes 256 bytes of a line at once and 棋譜ファイル= is 13 bytes,
// so a path of 243 bytes is the longest that reads back; its line break then
// reads as an empty line of its own.
TEST(ProblemFileLineFits, ExactlyThePathsThatReadBackWhole) {
  // 13 + 243 = 256 bytes just fill one piece; with 244 the last byte of the path falls into the
  // next. 0 and 3 are the empty path and a bare drive, 259 a path well over the limit.
  for (std::size_t length : {0, 3, 242, 243, 244, 259}) {
    // The empty path is a case of its own because length - 3 is unsigned and would wrap around to
    // a huge count.
    std::string path = length == 0 ? "" : "C:\\" + std::string(length - 3, 'a');
    // A double-byte character at the end, whose trail byte is a backslash.
    if (length > 10) path.replace(length - 2, 2, CP932("圭"));
    // The double-byte character replaced two letters, so the length in bytes is unchanged.
    ASSERT_EQ(path.size(), length);
    ResetSettings();
    std::strcpy(settings.problemFile, path.c_str());
    TempFile file("", ".ini");
    UseSettingsFile(file.path());
    ASSERT_TRUE(WriteSettings(false));
    ResetSettings();
    UseSettingsFile(file.path());
    ReadSettingsFile();
    // The prediction and the actual reading below are held to the same limit, so
    // ProblemFileLineFits cannot drift away from what the reader does.
    EXPECT_EQ(ProblemFileLineFits(path.c_str()), length <= 243) << length;
    EXPECT_EQ(settings.problemFile == path, length <= 243) << length;
  }
}

TEST(WriteSettings, ReadingAWrittenFileBackGivesTheSameRecords) {
  ResetSettings();
  std::strcpy(settings.problemFile, CP932("棋譜\\圭.ykz"));
  std::strcpy(settings.titleFontName, CP932("ＭＳ 明朝"));
  settings.titleFontSize = 250;
  settings.titleBold = 1;
  std::strcpy(settings.pieceFontName, "Arial");
  // Written as a lone 0, which the reader accepts as a number, unlike 00.
  settings.pieceFontSize = 0;
  settings.pieceBold = 1;
  // The largest interval the reader leaves uncut.
  settings.moveInterval = 10000;
  settings.inversionInterval = InversionNever;
  settings.escOnly = true;
  // Each pair is set to one value because the file has one line for both; different values could
  // not return.
  colourScheme.line = colourScheme.text = 0x0080FF;
  colourScheme.fill = colourScheme.textBackground = 0x102030;
  TempFile file("", ".ini");
  UseSettingsFile(file.path());
  const std::string written = DescribeCurrent();
  // The argument agrees with escOnly set above. It is the argument that reaches the file, so false
  // here would make the records differ after reading.
  WriteSettings(true);

  ResetSettings();
  UseSettingsFile(file.path());
  EXPECT_TRUE(ReadSettingsFile());
  EXPECT_EQ(DescribeCurrent(), written);

  // And the defaults, with the box clear, read back as the defaults.
  ResetSettings();
  UseSettingsFile(file.path());
  const std::string defaults = DescribeCurrent();
  WriteSettings(false);
  settings.escOnly = false;
  ReadSettingsFile();
  EXPECT_EQ(DescribeCurrent(), defaults);
}

TEST(SaveNormalColours, CopiesTheWorkingColours) {
  ResetSettings();
  // Four different values, so that a colour copied into the wrong field is noticed.
  colourScheme.fill = 1;
  colourScheme.textBackground = 2;
  colourScheme.line = 3;
  colourScheme.text = 4;
  SaveNormalColours();
  EXPECT_EQ(colourScheme.normalFill, 1u);
  EXPECT_EQ(colourScheme.normalTextBackground, 2u);
  EXPECT_EQ(colourScheme.normalLine, 3u);
  EXPECT_EQ(colourScheme.normalText, 4u);
}

TEST(SettingsCheck, PrintsTheRecordsAsOneJsonLine) {
  TempFile file(CP932("棋譜ファイル=圭.ykz\r\n題名フォント名=Ab\r\n駒フォント太字\r\n表示速度=-1\r\n"
                      "色彩反転タイミング=0\r\n文字色=0x0000ff\r\n停止条件=ESC\r\n考慮時間=45\r\n符号表示\r\n"),
                ".ini");
  TempFile out("", ".json");
  // Binary mode keeps the line break at the end of the JSON as it was written.
  std::FILE* stream = std::fopen(out.path().c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  settings.moveInterval = 1;  // the check starts from the defaults
  EXPECT_EQ(RunSettingsCheck(file.path().c_str(), stream), 0);
  // Closing flushes the stream; before that the file might not hold the whole line.
  std::fclose(stream);
  // The values are those after the reader's rules: the interval -1 has become 10000, the inversion
  // 0 the largest int, and the one text colour 255 in both line and text. Names read from
  // Shift-JIS appear as UTF-8, and escOnly shows as -1 when set.
  EXPECT_EQ(
      out.Contents(),
      "{\"encoding\": \"Shift-JIS\", \"problemFile\": \"圭.ykz\", \"titleFontName\": \"Ab\", \"titleFontSize\": 360, "
      "\"titleBold\": 0, \"pieceFontName\": \"HG正楷書体-PRO\", \"pieceFontSize\": 420, "
      "\"pieceBold\": 1, \"moveInterval\": 10000, \"inversionInterval\": 2147483647, \"escOnly\": -1, "
      "\"fill\": 16777215, \"textBackground\": 16777215, \"line\": 255, \"text\": 255, \"thinkSeconds\": 45, "
      "\"endPauseSeconds\": 0, \"caption\": false, \"lengthInTitle\": false, \"markLastMove\": false, "
      "\"coordinates\": true, \"author\": false, \"resume\": false, \"shuffle\": false, \"noAlternation\": false, "
      "\"fitScreen\": false}\n");
}

// Names as text, from a UTF-8 file too, and a quote or a control character in one escaped as JSON does.
TEST(SettingsCheck, PrintsTheNamesOfAUtf8FileAsText) {
  // The escape \x1b ends at the bracket, which is no hexadecimal digit, so the name holds the
  // single control byte 0x1B between its quotes.
  TempFile file("\xEF\xBB\xBF棋譜ファイル=詰将棋.ykz\n題名フォント名=\"A\x1b[0m\"\n駒フォント名=IPA明朝\n", ".ini");
  TempFile out("", ".json");
  std::FILE* stream = std::fopen(out.path().c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(RunSettingsCheck(file.path().c_str(), stream), 0);
  std::fclose(stream);
  const std::string start =
      "{\"encoding\": \"UTF-8 with BOM\", \"problemFile\": \"詰将棋.ykz\", \"titleFontName\": \"\\\"A\\u001b[0m\\\"\", "
      "\"titleFontSize\": 360, \"titleBold\": 0, \"pieceFontName\": \"IPA明朝\", ";
  // Only the start is compared, up to the names and their neighbours; the test above covers the
  // complete line.
  EXPECT_EQ(out.Contents().substr(0, start.size()), start);
}

TEST(SettingsCheck, AFileThatCannotBeOpenedIsAnError) {
  const std::string missing = (fs::temp_directory_path() / "yaxo_no_such_dir" / "yaxo.ini").string();
  EXPECT_EQ(RunSettingsCheck(missing.c_str()), 1);
  EXPECT_EQ(RunWriteDefaultSettings(missing.c_str()), 1);
  // A name of 300 bytes is reported with the same result as a missing file.
  EXPECT_EQ(RunSettingsCheck(std::string(300, 'x').c_str()), 1);
}

TEST(SettingsCheck, WritesTheDefaultFile) {
  TempFile file("old", ".ini");
  settings.titleBold = 1;  // the defaults, whatever the records held
  EXPECT_EQ(RunWriteDefaultSettings(file.path().c_str()), 0);
  // The old contents are gone and the title flag set above has not reached the file.
  EXPECT_EQ(file.Contents(), DefaultFile());
}

}  // namespace
