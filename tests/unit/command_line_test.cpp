/*
 * Checks how the program's command line becomes a run mode, file names and messages, first in its
 * parts (splitting into tokens, raising letters, finding the program's folder), then through
 * ParseCommandLine as a whole. Messages reach the list shown through messageBoxHook instead of a
 * window. The parser leaves its results in globals such as settings and PreviewParent, and the
 * tokenizer remembers its place, so tests reset both before they parse afresh. The fixture works
 * in a temporary folder, where the files that a test creates decide which names are accepted.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "shell/platform_services.h"
#include "test_files.h"
#include "text/cp932.h"

namespace {

namespace fs = std::filesystem;
using namespace yaxo;

struct Message {
  std::string text;
  unsigned flags;
  bool operator==(const Message&) const = default;
};

// GoogleTest finds this function through the namespace of Message, so it has to stay beside the
// type. Without it a failed comparison would not show the text and flags legibly.
void PrintTo(const Message& m, std::ostream* os) { *os << "{\"" << m.text << "\", 0x" << std::hex << m.flags << "}"; }

std::vector<Message> shown;

// Returns at once, so no test waits for someone to close a window.
int CaptureMessage(const char* text, unsigned flags) {
  shown.push_back({text, flags});
  return 1;
}

const std::string UsageText =
    "usage: yaxo [[/D]<datafile>] [/I<inifile>]\n"
    "            [/C | /S | /P<hwndParent>]";
// Not the same text as above: it starts with a line end, because it follows a sentence, and has a
// blank after /P. Messages are compared exactly, so the two cannot be merged.
const std::string UsageAfterArgument =
    "\nusage: yaxo [[/D]<datafile>] [/I<inifile>]\n"
    "            [/C | /S | /P <hwndParent>]";
const Message UsageMessage{UsageText, MessageIconWarning};

// The token is expected in capitals, since arguments are raised before they are split. This
// message goes with ModeQuit, whereas after the two file messages below parsing goes on.
Message Unrecognised(const std::string& token) {
  return {CP932("解析できない引数 ") + token + CP932(" です") + UsageAfterArgument, MessageIconWarning};
}
Message MissingProblemFile(const std::string& name) {
  return {CP932("入力ファイル ") + name + CP932(" が存在しません"), MessageIconInformation};
}
Message BadSettingsFile(const std::string& name) {
  return {CP932("初期値ファイル ") + name + CP932(" の指定に誤りがあります"), MessageIconInformation};
}

// NextToken takes quotes out inside the buffer it is given, so the text is passed by value and the
// caller's stays whole. The first call hands over the text, later ones pass null to go on in it.
// Tokens are copied out as they come.
std::vector<std::string> Tokens(std::string text, const char* delimiters = " \t\n\r") {
  std::vector<std::string> tokens;
  for (char* t = NextToken(text.data(), delimiters); t != nullptr; t = NextToken(nullptr, delimiters)) {
    EXPECT_TRUE(t >= text.data() && t < text.data() + text.size() + 1) << "token outside the text";
    tokens.emplace_back(t);
  }
  return tokens;
}

TEST(NextToken, SplitsAtDelimitersAndHonoursQuotes) {
  // A single quote opens or closes a quoted stretch, and two in a row stand for one quote
  // character, inside such a stretch or not. So three quotes give one character and an opening,
  // and two alone give a quote, not an empty token.
  const struct {
    std::string text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", {}},
      {" \t\r\n", {}},
      {"  a b\t c\r\nd  ", {"a", "b", "c", "d"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"a b\"y z", {"xa by", "z"}},
      {"\"unclosed a b", {"unclosed a b"}},
      {"\"\"", {"\""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\"\"\"", {"\"\""}},
      {"\"\"\"", {"\""}},
      {"say \"\"\"hi\"\"\" now", {"say", "\"hi\"", "now"}},
      // Trail bytes 0x5C and 0x61 are no delimiters and no quotes.
      {CP932("圭 Ｂ\t\"歩 香\""), {CP932("圭"), CP932("Ｂ"), CP932("歩 香")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << "text: " << c.text;
}

TEST(NextToken, GoesOnOnlyWhereTheLastTextLeftOff) {
  // Earlier tests have left a place in their own text; this forgets it, so that a null text finds
  // nothing to go on with.
  ResetCommandLine();
  EXPECT_EQ(NextToken(nullptr, " "), nullptr);  // no text given yet
  char text[] = "one two";
  EXPECT_STREQ(NextToken(text, " "), "one");
  EXPECT_STREQ(NextToken(nullptr, " "), "two");
  EXPECT_EQ(NextToken(nullptr, " "), nullptr);
  EXPECT_EQ(NextToken(nullptr, " "), nullptr);
  // A new text replaces the finished one, and the delimiters belong to the call, not to the text.
  char other[] = "a,b";
  EXPECT_STREQ(NextToken(other, ","), "a");
  EXPECT_STREQ(NextToken(nullptr, ","), "b");
}

TEST(UpcaseArguments, RaisesAsciiLettersAndSkipsDoubleByteCharacters) {
  // The second case holds the neighbours of the letter ranges, which must stay. In the fourth,
  // 0xE0 is a lead byte, so the 0x61 after it is skipped and only 0x62 is raised.
  const struct {
    std::string text, expected;
  } cases[] = {
      {"/s /p 12 -c:x", "/S /P 12 -C:X"},
      {"azAZ09@[`{", "AZAZ09@[`{"},
      // Ｂ is 0x82 0x61 and 圭 0x8C 0x5C: their trail bytes stay.
      {CP932("Ｂb圭c"), CP932("ＢB圭C")},
      {"\xE0\x61\x62", "\xE0\x61\x42"},
      {"a\x82", "A\x82"},        // a lead byte before the terminator ends the walk
      {"\xA1\x61", "\xA1\x41"},  // half-width katakana are single bytes
  };
  for (const auto& c : cases) {
    // Letters are raised in place, so a copy is used and the table keeps its text for the failure
    // message.
    std::string text = c.text;
    UpcaseArguments(text.data());
    EXPECT_EQ(text, c.expected) << "text: " << c.text;
  }
}

TEST(ProgramDirectory, EndsAtTheLastBackslashOfItsOwn) {
  const struct {
    std::string commandLine, directory;
  } cases[] = {
      {"C:\\Windows\\yaxo.scr /s", "C:\\Windows\\"},
      {"\"C:\\Program Files\\yaxo\\yaxo.scr\" /c", "C:\\Program Files\\yaxo\\"},
      {"yaxo.scr /s", ""},
      {"", ""},
      // The second byte of 圭 is 0x5C: not a directory separator.
      {CP932("C:\\将棋\\圭.scr /s"), CP932("C:\\将棋\\")},
      {CP932("C:\\dir\\圭"), "C:\\dir\\"},
      // Only the first 256 bytes of the command line count.
      {"C:\\" + std::string(253, 'd') + "\\yaxo.scr", "C:\\"},
  };
  for (const auto& c : cases) {
    ResetCommandLine();
    FindProgramDirectory(c.commandLine.c_str());
    EXPECT_EQ(std::string(ProgramDirectory), c.directory) << "command line: " << c.commandLine;
  }
}

// ParseCommandLine runs in a fresh directory of its own, so that the names it
// gets (upper-cased) are relative names there, on every platform.
class ParseCommandLineTest : public ::testing::Test {
 protected:
  // The old folder is noted before the change, and the new one is checked before it is entered.
  void SetUp() override {
    ResetSettings();
    ResetCommandLine();
    shown.clear();
    messageBoxHook = CaptureMessage;
    saved_ = fs::current_path();
    directory_ = yaxo::test::FreshDirectory("yaxo_cl_");
    ASSERT_FALSE(directory_.empty());
    fs::current_path(directory_);
#ifndef _WIN32
    // The user's own settings file of the test's folder, not the machine's.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A copy, because setenv may invalidate the pointer that getenv returned.
    savedXdg_ = xdg != nullptr ? xdg : "";
    // The folder config does not exist yet, so tests can see whether the parser makes it.
    setenv("XDG_CONFIG_HOME", (directory_ / "config").c_str(), 1);
#endif
  }
  // The process leaves the folder before it is removed, because Windows does not delete a
  // process's current folder.
  void TearDown() override {
    messageBoxHook = nullptr;
    fs::current_path(saved_);
    fs::remove_all(directory_);
#ifndef _WIN32
    // An empty copy stands for a variable that was unset or empty; programs that follow the XDG
    // rules treat the two alike.
    if (savedXdg_.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", savedXdg_.c_str(), 1);
#endif
  }
  // Names are given in capitals, because the parser looks for the raised name and Linux tells the
  // cases apart.
  static void Create(const std::string& name) { std::ofstream(name, std::ios::binary) << "x"; }
  // ParseCommandLine, then its messages shown as the entry point shows them.
  static RunMode Parse(const char* arguments) {
    // ParseCommandLine returns its messages without showing them; ShowMessages sends them through
    // the hook into shown.
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    ShowMessages(parsed.messages);
    return parsed.mode;
  }
  // Every test that parses also checks the default settings file, the one
  // that is used when no /I was accepted.
  static std::string DefaultSettingsFile() { return std::string(ProgramDirectory) + "yaxo.ini"; }

  fs::path saved_, directory_;
  std::string savedXdg_;
};

TEST_F(ParseCommandLineTest, ModeSwitches) {
  // The largest handle is 4294967295. One more is held at that value instead of wrapping to 0,
  // which would be refused like /p 0. In "/p 5 /s" the second mode ends the run, but the handle
  // already read stays.
  const struct {
    std::string arguments;
    RunMode mode;
    std::uint32_t parent;
    std::vector<Message> messages;
  } cases[] = {
      {"", ModeNone, 0, {}},
      {"/s", ModeSaver, 0, {}},
      {"/S", ModeSaver, 0, {}},
      {"-S", ModeSaver, 0, {}},
      {"/c:1234", ModeConfigure, 0, {}},
      {"-c", ModeConfigure, 0, {}},
      {"/p 1234", ModePreview, 1234, {}},
      {"/P\t\"987\"", ModePreview, 987, {}},
      {"/p 4294967295", ModePreview, 0xFFFFFFFFu, {}},
      {"/p 4294967296", ModePreview, 0xFFFFFFFFu, {}},
      {"/p 99999999999999999999", ModePreview, 0xFFFFFFFFu, {}},
      {"/p", ModeQuit, 0, {UsageMessage}},
      {"/p 0", ModeQuit, 0, {UsageMessage}},
      {"/p 000", ModeQuit, 0, {UsageMessage}},
      {"/p 12a", ModeQuit, 0, {UsageMessage}},
      {"/p -12", ModeQuit, 0, {UsageMessage}},
      {"/p \"\"", ModeQuit, 0, {UsageMessage}},
      {"/p1234", ModeQuit, 0, {UsageMessage}},
      {"/s /c", ModeQuit, 0, {UsageMessage}},
      {"/s /s", ModeQuit, 0, {UsageMessage}},
      {"/p 5 /s", ModeQuit, 5, {UsageMessage}},
      {"/x", ModeQuit, 0, {Unrecognised("/X")}},
      {"-", ModeQuit, 0, {Unrecognised("-")}},
      {"/", ModeQuit, 0, {Unrecognised("/")}},
      {"/s /quiet", ModeQuit, 0, {Unrecognised("/QUIET")}},
      {CP932("/圭"), ModeQuit, 0, {Unrecognised(CP932("/圭"))}},
      // The /X begins at byte 257 and is cut away.
      {"/s" + std::string(254, ' ') + "/x", ModeSaver, 0, {}},
  };
  // Mode, handle, settings and messages would carry over to the next case, so they are reset for
  // each one.
  for (const auto& c : cases) {
    ResetSettings();
    ResetCommandLine();
    shown.clear();
    EXPECT_EQ(Parse(c.arguments.c_str()), c.mode) << "arguments: " << c.arguments;
    EXPECT_EQ(PreviewParent, c.parent) << "arguments: " << c.arguments;
    EXPECT_EQ(shown, c.messages) << "arguments: " << c.arguments;
    EXPECT_STREQ(settings.problemFile, "") << "arguments: " << c.arguments;
    // For a run that quits, nothing is laid down here about the settings file.
    if (c.mode != ModeQuit) {
      EXPECT_EQ(settings.settingsFile, DefaultSettingsFile()) << "arguments: " << c.arguments;
    }
  }
}

TEST_F(ParseCommandLineTest, AnExistingProblemFileIsTaken) {
  Create("COLL.YKZ");
  EXPECT_EQ(Parse("coll.ykz"), ModeNone);
  EXPECT_TRUE(shown.empty());
  // Asks whether both paths lead to the same file, since the stored path need not be spelled like
  // the argument.
  EXPECT_TRUE(fs::equivalent(settings.problemFile, "COLL.YKZ")) << settings.problemFile;
  EXPECT_EQ(settings.settingsFile, DefaultSettingsFile());
}

TEST_F(ParseCommandLineTest, AMissingProblemFileIsReportedAndTheLastExistingOneWins) {
  Create("A.YKZ");
  Create("B.YKZ");
  // A.YKZ is taken, then replaced by B.YKZ. The missing file is reported but does not displace
  // B.YKZ, and /s after it still counts.
  EXPECT_EQ(Parse("/da.ykz b.ykz \"no such.ykz\" /s"), ModeSaver);
  EXPECT_EQ(shown, (std::vector<Message>{MissingProblemFile("NO SUCH.YKZ")}));
  EXPECT_TRUE(fs::equivalent(settings.problemFile, "B.YKZ")) << settings.problemFile;
}

TEST_F(ParseCommandLineTest, SlashDThenABlankReportsAnEmptyNameAndTakesTheNextToken) {
  Create("COLL.YKZ");
  // The blank ends the token, so /D stands there with an empty name and coll.ykz is read as an
  // argument of its own.
  EXPECT_EQ(Parse("/d coll.ykz"), ModeNone);
  EXPECT_EQ(shown, (std::vector<Message>{MissingProblemFile("")}));
  // Spelled out to show the two blanks that are left around the empty name.
  EXPECT_EQ(shown[0].text, CP932("入力ファイル  が存在しません"));
  EXPECT_TRUE(fs::equivalent(settings.problemFile, "COLL.YKZ")) << settings.problemFile;
}

TEST_F(ParseCommandLineTest, AQuotedNameWithBlanksIsOneName) {
  Create("MY COLL.YKZ");
  EXPECT_EQ(Parse("\"my coll.ykz\" /s"), ModeSaver);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(fs::equivalent(settings.problemFile, "MY COLL.YKZ")) << settings.problemFile;
}

TEST_F(ParseCommandLineTest, ArgumentsAreCutAt256BytesBeforeTheyAreSplit) {
  // "/s " takes 3 of the 256 bytes, so 253 of the 300 letters remain in the name.
  EXPECT_EQ(Parse(("/s " + std::string(300, 'n')).c_str()), ModeSaver);
  EXPECT_EQ(shown, (std::vector<Message>{MissingProblemFile(std::string(253, 'N'))}));
}

TEST_F(ParseCommandLineTest, AnExistingSettingsFileIsTakenInItsFullShortForm) {
  Create("EXIST.INI");
  EXPECT_EQ(Parse("/iexist.ini"), ModeNone);
  EXPECT_TRUE(shown.empty());
  // The argument was a relative name; the stored one must not depend on the current folder.
  EXPECT_TRUE(fs::path(settings.settingsFile).is_absolute()) << settings.settingsFile;
  EXPECT_TRUE(fs::equivalent(settings.settingsFile, directory_ / "EXIST.INI")) << settings.settingsFile;
}

TEST_F(ParseCommandLineTest, ASettingsFileThatCanBeCreatedIsTakenAndNoFileIsLeft) {
  EXPECT_EQ(Parse("/Inew.ini /c"), ModeConfigure);
  EXPECT_TRUE(shown.empty());
  // The paths themselves are compared here, because there is no file to ask for equivalence.
  EXPECT_EQ(fs::path(settings.settingsFile), directory_ / "NEW.INI");
  EXPECT_FALSE(fs::exists("NEW.INI"));
  EXPECT_TRUE(fs::is_empty(directory_));
}

TEST_F(ParseCommandLineTest, AnUnusableSettingsFileFallsBackToTheDefault) {
  // The folder nosuch does not exist, so the file can neither be opened nor created. The run goes
  // on with the default.
  EXPECT_EQ(Parse("/inosuch/x.ini"), ModeNone);
  EXPECT_EQ(shown, (std::vector<Message>{BadSettingsFile("NOSUCH/X.INI")}));
  EXPECT_EQ(settings.settingsFile, DefaultSettingsFile());

  fs::create_directory("DIR.INI");
  shown.clear();
  ResetSettings();
  // The lone /I gives an empty name, and DIR.INI is a folder, not a file. Both are reported, in
  // the order of the arguments.
  EXPECT_EQ(Parse("/I /idir.ini"), ModeNone);
  EXPECT_EQ(shown, (std::vector<Message>{BadSettingsFile(""), BadSettingsFile("DIR.INI")}));
  EXPECT_EQ(settings.settingsFile, DefaultSettingsFile());
}

TEST_F(ParseCommandLineTest, ALaterSettingsFileReplacesAnEarlierOne) {
  Create("ONE.INI");
  Create("TWO.INI");
  // Unlike a missing problem file, a refused settings file also drops the one accepted before it.
  EXPECT_EQ(Parse("/ione.ini /itwo.ini /inosuch/x.ini"), ModeNone);
  EXPECT_EQ(shown, (std::vector<Message>{BadSettingsFile("NOSUCH/X.INI")}));
  // The rejected last one emptied the name: the default is used.
  EXPECT_EQ(settings.settingsFile, DefaultSettingsFile());

  shown.clear();
  ResetSettings();
  EXPECT_EQ(Parse("/ione.ini /itwo.ini"), ModeNone);
  EXPECT_TRUE(fs::equivalent(settings.settingsFile, directory_ / "TWO.INI")) << settings.settingsFile;
}

// Without /I: yaxo.ini beside the program when it is there, else the user's
// own when that is there, else the one beside the program, which can be made
// there; no user's folder is made then.
TEST_F(ParseCommandLineTest, WithoutASettingsFileBesideTheProgramTheUsersOwnIsTaken) {
  char user[260];
  // With false the path is only asked for; the call with true further down also makes the folder,
  // which Create needs.
  ASSERT_TRUE(UserSettingsFile(user, sizeof user, false));
  const fs::path folder = fs::path(user).parent_path();
  if (fs::exists(user)) GTEST_SKIP() << user << " is there already";  // the real one, under Wine
  const bool hadFolder = fs::exists(folder);
  // Neither file exists yet: the one beside the program is chosen, and the user's folder is left
  // as it was.
  EXPECT_EQ(Parse("/c"), ModeConfigure);
  EXPECT_EQ(settings.settingsFile, DefaultSettingsFile());
  EXPECT_EQ(fs::exists(folder), hadFolder);

  ASSERT_TRUE(UserSettingsFile(user, sizeof user, true));
  Create(user);
  ResetSettings();
  EXPECT_EQ(Parse("/c"), ModeConfigure);
  EXPECT_TRUE(fs::equivalent(settings.settingsFile, user)) << settings.settingsFile;

  // Now both files exist, and the one beside the program goes first.
  Create(DefaultSettingsFile());
  ResetSettings();
  EXPECT_EQ(Parse("/c"), ModeConfigure);
  EXPECT_TRUE(fs::equivalent(settings.settingsFile, DefaultSettingsFile())) << settings.settingsFile;
  EXPECT_TRUE(shown.empty());
  fs::remove(DefaultSettingsFile());
  fs::remove(user);
  // The folder may be a real one of the user's, so it is removed only if it was not there before.
  // The file has to go first, since remove takes only an empty folder.
  if (!hadFolder) fs::remove(folder);
}

#ifndef _WIN32
// The program's folder is the current one here (its path holds no
// backslash); /proc takes no new file, also from root.
TEST_F(ParseCommandLineTest, AProgramFolderThatCannotBeWrittenGivesTheUsersOwnFileAndItsFolder) {
  fs::current_path("/proc");
  EXPECT_EQ(Parse("/c"), ModeConfigure);
  // With no file beside the program and none possible there, the user's path is chosen and its
  // missing folders are made, but not the file itself.
  EXPECT_EQ(fs::path(settings.settingsFile), directory_ / "config" / "yaxo" / "yaxo.ini");
  EXPECT_TRUE(fs::is_directory(directory_ / "config" / "yaxo"));
  EXPECT_FALSE(fs::exists(directory_ / "config" / "yaxo" / "yaxo.ini"));
  EXPECT_TRUE(shown.empty());
}
#endif

}  // namespace
