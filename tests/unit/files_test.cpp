// The file services as the platform provides them: under Wine these are the
// real Win32 calls.
#include "shell/file_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace yaxo;

class FileServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = yaxo::test::FreshDirectory("yaxo_fs_");
    ASSERT_FALSE(directory_.empty());
    fs::create_directory(directory_ / "sub dir");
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

TEST_F(FileServicesTest, TheShortFormNamesTheSameFileAndFailsForAMissingOne) {
  char out[260];
  ASSERT_TRUE(ShortPathName(In("existing file.txt").c_str(), out, sizeof out));
  EXPECT_TRUE(fs::equivalent(out, directory_ / "existing file.txt")) << out;
#ifdef _WIN32
  EXPECT_EQ(std::string(out).find(' '), std::string::npos) << "an 8.3 name holds no blank: " << out;
#else
  EXPECT_EQ(std::string(out), In("existing file.txt"));  // no short names here: the path itself
#endif
  EXPECT_FALSE(ShortPathName(In("missing.txt").c_str(), out, sizeof out));
  char tiny[4];
  EXPECT_FALSE(ShortPathName(In("existing file.txt").c_str(), tiny, sizeof tiny));
}

TEST_F(FileServicesTest, TheFullPathIsRelativeToTheCurrentDirectory) {
  const fs::path saved = fs::current_path();
  fs::current_path(directory_);
  char out[260];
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
  EXPECT_FALSE(CanCreateFile(In("existing file.txt").c_str()));
  EXPECT_EQ(yaxo::test::ReadFileBytes(In("existing file.txt")), "keep");
  EXPECT_FALSE(CanCreateFile(In("no such dir/new.ini").c_str()));
  EXPECT_FALSE(CanCreateFile(In("sub dir").c_str()));
}

TEST(FileServices, TheProcessCommandLineBeginsWithTheProgram) {
  const std::string commandLine = ProcessCommandLine();
  EXPECT_NE(commandLine.find("yaxo_unit_tests"), std::string::npos) << commandLine;
}

TEST(FileServices, TheHookTakesTheMessageBox) {
  messageBoxHook = [](const char* text, unsigned flags) { return text[0] == 'x' && flags == 0x40 ? 7 : 0; };
  EXPECT_EQ(ShowMessageBox("x", MessageIconInformation), 7);
  messageBoxHook = nullptr;
}

}  // namespace
