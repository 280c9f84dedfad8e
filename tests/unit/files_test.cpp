// The file services as the platform provides them: under Wine these are the
// real Win32 calls.
#include "text/files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/platform_services.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace yaxo;

// Each test gets its own new directory with one folder and one file, both with a blank in the
// name, and removes it afterwards.
class FileServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = yaxo::test::FreshDirectory("yaxo_fs_");
    ASSERT_FALSE(directory_.empty());
    fs::create_directory(directory_ / "sub dir");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // test starts.
    std::ofstream(directory_ / "existing file.txt", std::ios::binary) << "keep";
  }
  void TearDown() override { fs::remove_all(directory_); }
  std::string In(const char* name) const { return (directory_ / name).string(); }

  fs::path directory_;
};

TEST_F(FileServicesTest, OnlyAFileThatCanBeReadExists) {
  EXPECT_EQ(FileExists(In("existing file.txt").c_str()), 1);
  EXPECT_EQ(FileExists(In("sub dir").c_str()), 0);
  EXPECT_EQ(FileExists(In("missing.txt").c_str()), 0);
  EXPECT_EQ(FileExists(""), 0);
}

// Only the regular files whose names are kept, in byte order of the names; a
// folder named like a kept file is no file.
TEST_F(FileServicesTest, AFolderListsItsKeptFilesInByteOrder) {
  // In byte order digits come before capitals and capitals before small letters, and "10.kif"
  // comes before "2.kif" because '1' is less than '2'.
  for (const char* name : {"b.kif", "A.kif", "10.kif", "2.kif", "d.txt"}) std::ofstream(In(name)) << "x";
  // Its name passes the filter, so only the check for a regular file can keep it out of the list.
  fs::create_directory(directory_ / "c.kif");
  // The old entry must be gone afterwards: the list is replaced, not added to.
  std::vector<std::string> names{"left over"};
  const auto kif = [](const char* name) { return fs::path(name).extension() == ".kif"; };
  ASSERT_TRUE(ListFolder(directory_.string().c_str(), kif, names));
  EXPECT_EQ(names, (std::vector<std::string>{"10.kif", "2.kif", "A.kif", "b.kif"}));
  EXPECT_TRUE(FolderExists(directory_.string().c_str()));
  EXPECT_FALSE(FolderExists(In("b.kif").c_str()));
  EXPECT_FALSE(ListFolder(In("missing").c_str(), kif, names));
  // A separator is added only where the folder lacks one; the name is what follows the last.
  const std::string joined = PathInFolder(directory_.string().c_str(), "b.kif");
  EXPECT_EQ(FileExists(joined.c_str()), 1);
  // The slash already there is not doubled.
  EXPECT_EQ(PathInFolder((directory_.string() + "/").c_str(), "b.kif"), directory_.string() + "/b.kif");
  EXPECT_STREQ(NameInPath(joined.c_str()), "b.kif");
  EXPECT_STREQ(NameInPath("b.kif"), "b.kif");
}

// A device opens like a file, but holds no settings or collection.
#ifdef _WIN32
const char* const Devices[] = {"NUL", "CON", "COM1"};
#else
const char* const Devices[] = {"/dev/null", "/dev/zero"};
#endif

// Opening alone would not tell a device from a file, since /dev/null opens without an error.
TEST_F(FileServicesTest, ADeviceIsNoFileAndCannotBeCreated) {
  for (const char* device : Devices) {
    EXPECT_EQ(FileExists(device), 0) << device;
    EXPECT_FALSE(CanCreateFile(device)) << device;
  }
}

TEST_F(FileServicesTest, TheShortFormNamesTheSameFileAndFailsForAMissingOne) {
  char out[260];
  ASSERT_TRUE(ShortPathName(In("existing file.txt").c_str(), out, sizeof out));
  // Compares the files themselves, as the short form may be spelled differently from the path.
  EXPECT_TRUE(fs::equivalent(out, directory_ / "existing file.txt")) << out;
#ifdef _WIN32
  EXPECT_EQ(std::string(out).find(' '), std::string::npos) << "an 8.3 name holds no blank: " << out;
#else
  EXPECT_EQ(std::string(out), In("existing file.txt"));  // no short names here: the path itself
#endif
  EXPECT_FALSE(ShortPathName(In("missing.txt").c_str(), out, sizeof out));
  // A path that does not fit is a failure, not a shortened result.
  char tiny[4];
  EXPECT_FALSE(ShortPathName(In("existing file.txt").c_str(), tiny, sizeof tiny));
}

TEST_F(FileServicesTest, TheFullPathIsRelativeToTheCurrentDirectory) {
  // The current directory belongs to the whole process. It is put back before the ASSERT, which
  // would leave the function on failure and skip the step.
  const fs::path saved = fs::current_path();
  fs::current_path(directory_);
  char out[260];
  // The file does not exist: a full path can be made for a name that is still to be created.
  const bool made = FullPathName("not yet.ini", out, sizeof out);
  fs::current_path(saved);
  ASSERT_TRUE(made);
  EXPECT_EQ(fs::path(out), directory_ / "not yet.ini");
  char tiny[4];
  EXPECT_FALSE(FullPathName("not yet.ini", tiny, sizeof tiny));
}

TEST_F(FileServicesTest, TheCreateProbeLeavesNoFileAndSparesAnExistingOne) {
  EXPECT_TRUE(CanCreateFile(In("new.ini").c_str()));
  EXPECT_FALSE(fs::exists(directory_ / "new.ini"));
  // False for a file that is already there, so the answer is about creating a new file and not
  // about whether an existing one can be written.
  EXPECT_FALSE(CanCreateFile(In("existing file.txt").c_str()));
  EXPECT_EQ(yaxo::test::ReadFileBytes(In("existing file.txt")), "keep");
  EXPECT_FALSE(CanCreateFile(In("no such dir/new.ini").c_str()));
  EXPECT_FALSE(CanCreateFile(In("sub dir").c_str()));
}

TEST_F(FileServicesTest, AReplacementPutsEveryByteInPlaceAndLeavesNoOtherFile) {
  // CR LF would show a write in text mode, and the 100005 bytes in all would show one that stops
  // early.
  const std::string bytes = "new\r\n" + std::string(100000, 'x');
  ASSERT_TRUE(ReplaceFileContents(In("existing file.txt").c_str(), bytes.data(), bytes.size()));
  EXPECT_EQ(yaxo::test::ReadFileBytes(In("existing file.txt")), bytes);
  // The target need not exist beforehand.
  ASSERT_TRUE(ReplaceFileContents(In("new file.ini").c_str(), "a", 1));
  EXPECT_EQ(yaxo::test::ReadFileBytes(In("new file.ini")), "a");
  // The exact listing would reveal a temporary file left behind. ListFiles names folders too,
  // hence "sub dir".
  EXPECT_EQ(yaxo::test::ListFiles(directory_.string()),
            (std::vector<std::string>{"existing file.txt", "new file.ini", "sub dir"}));
}

// Used as the write limit below: given 5000 bytes it answers 2500, so the write stops part way.
std::size_t halfOfIt(std::size_t size) { return size / 2; }

TEST_F(FileServicesTest, AFailedReplacementLeavesTheOldFileAndNoOther) {
  const std::string bytes(5000, 'y');
  writeLimitHook = halfOfIt;
  EXPECT_FALSE(ReplaceFileContents(In("existing file.txt").c_str(), bytes.data(), bytes.size()));
  // The hook is global and would cut the writes of later tests. EXPECT does not leave the function
  // on failure, so this line is reached either way.
  writeLimitHook = nullptr;
  EXPECT_EQ(yaxo::test::ReadFileBytes(In("existing file.txt")), "keep");
  // No folder to write into; a directory in the file's place.
  EXPECT_FALSE(ReplaceFileContents(In("no such dir/a.ini").c_str(), "a", 1));
  EXPECT_FALSE(ReplaceFileContents(In("sub dir").c_str(), "a", 1));
  // Neither the cut write nor the two refused targets may leave a file behind.
  EXPECT_EQ(yaxo::test::ListFiles(directory_.string()), (std::vector<std::string>{"existing file.txt", "sub dir"}));
}

#ifndef _WIN32
// A real disk that fills part way: the kernel refuses the bytes beyond the
// file-size limit (EFBIG, SIGXFSZ ignored), as it does on a full disk.
TEST_F(FileServicesTest, AFileSizeLimitHitPartWayLeavesTheOldFile) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process; ignored, it lets the write return an error that the
  // code under test can handle.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string bytes(5000, 'z');
  const bool replaced = ReplaceFileContents(In("existing file.txt").c_str(), bytes.data(), bytes.size());
  // Limit and signal handling are restored before the checks, so that a failed one cannot leave
  // them set for the rest of the run.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(yaxo::test::ReadFileBytes(In("existing file.txt")), "keep");
  EXPECT_EQ(yaxo::test::ListFiles(directory_.string()), (std::vector<std::string>{"existing file.txt", "sub dir"}));
}
#endif

// The last argument asks for the folder to be created; with false only the path is worked out.
TEST(FileServices, TheUsersSettingsFileIsInItsOwnYaxoFolder) {
  char path[260];
  ASSERT_TRUE(UserSettingsFile(path, sizeof path, false));
  const fs::path file(path);
  EXPECT_EQ(file.filename(), "yaxo.ini");
  EXPECT_EQ(file.parent_path().filename(), "yaxo");
  char tiny[8];
  EXPECT_FALSE(UserSettingsFile(tiny, sizeof tiny, false));
}

#ifndef _WIN32
// The convention of the native saver, and its folder made on request.
TEST(FileServices, TheUsersSettingsFileFollowsXdgConfigHome) {
  const fs::path home = yaxo::test::FreshDirectory("yaxo_home_");
  // Copied into strings because setenv may invalidate the pointer that getenv returned. Empty
  // stands for unset.
  const std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  char path[260];
  // An absolute XDG_CONFIG_HOME is used as it is, and true creates both missing levels, "xdg" and
  // "yaxo".
  setenv("XDG_CONFIG_HOME", (home / "xdg").c_str(), 1);
  ASSERT_TRUE(UserSettingsFile(path, sizeof path, true));
  EXPECT_EQ(fs::path(path), home / "xdg" / "yaxo" / "yaxo.ini");
  EXPECT_TRUE(fs::is_directory(home / "xdg" / "yaxo"));
  // A relative value is ignored, so the path falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", home.c_str(), 1);
  ASSERT_TRUE(UserSettingsFile(path, sizeof path, false));
  EXPECT_EQ(fs::path(path), home / ".config" / "yaxo" / "yaxo.ini");
  // Called with false, so not even the parent folder may appear.
  EXPECT_FALSE(fs::exists(home / ".config"));
  setenv("HOME", savedHome.c_str(), 1);
  // An empty saved value is restored as unset, which the XDG convention treats alike.
  if (savedXdg.empty())
    unsetenv("XDG_CONFIG_HOME");
  else
    setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  fs::remove_all(home);
}
#endif

// Only part of the command line is compared, since the path before the program's name depends on
// how the tests were started.
TEST(FileServices, TheProcessCommandLineBeginsWithTheProgram) {
  const std::string commandLine = ProcessCommandLine();
  EXPECT_NE(commandLine.find("yaxo_unit_tests"), std::string::npos) << commandLine;
}

TEST(FileServices, TheHookTakesTheMessageBox) {
  // The answer 7 comes back only if the text begins with x and the flags are 0x40, so it shows
  // that both arguments reach the hook and that its result is returned.
  messageBoxHook = [](const char* text, unsigned flags) { return text[0] == 'x' && flags == 0x40 ? 7 : 0; };
  EXPECT_EQ(ShowMessageBox("x", MessageIconInformation), 7);
  // Cleared so that later message boxes do not go to this hook.
  messageBoxHook = nullptr;
}

}  // namespace
