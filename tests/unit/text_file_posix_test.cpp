// A FIFO given as a collection or a settings file, also one put in the
// collection's place between two loads: every reader ends at once, as for a
// file that cannot be opened. A watchdog alarm ends a test that blocks.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/record_readers.h"
#include "settings/settings.h"
#include "test_files.h"
#include "text/text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace yaxo;

class FifoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = yaxo::test::FreshDirectory("yaxo_fifo_");
    ASSERT_FALSE(directory_.empty());
    fifo_ = (directory_ / "fifo").string();
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    alarm(20);
  }
  void TearDown() override {
    alarm(0);
    ResetReader();
    ResetProblem();
    ResetSettings();
    fs::remove_all(directory_);
  }
  fs::path directory_;
  std::string fifo_;
};

TEST_F(FifoTest, DoesNotOpenInAnyMode) {
  for (const char* mode : {"r", "w", "a"}) {
    EXPECT_EQ(text::OpenTextFile(fifo_.c_str(), mode), nullptr) << mode;
    EXPECT_STREQ(text::OpenFailureText(), "not a regular file") << mode;
  }
}

TEST_F(FifoTest, AsTheSettingsFileReadsNothing) {
  ResetSettings();
  for (const char* path : {fifo_.c_str(), "/dev/zero", directory_.c_str()}) {
    std::strcpy(settings.settingsFile, path);
    EXPECT_FALSE(ReadSettingsFile()) << path;
  }
}

TEST_F(FifoTest, InTheCollectionsPlaceBetweenTwoLoads) {
  const std::string collection = (directory_ / "c.ykz").string();
  fs::copy_file(yaxo::test::DataPath("example.ykz"), collection);
  ResetSettings();
  std::strcpy(settings.problemFile, collection.c_str());
  ResetReader();
  LoadNextProblem(settings.problemFile);
  ASSERT_EQ(problem.moveCount, 1);
  // The next load reaches the end and opens the file anew.
  fs::remove(collection);
  ASSERT_EQ(mkfifo(collection.c_str(), 0600), 0);
  LoadNextProblem(settings.problemFile);
  EXPECT_EQ(problem.moveCount, 0);
}

}  // namespace
