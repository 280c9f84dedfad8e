// The saver's problem order: file order as before with both options off,
// resumed across runs from the state file, shuffled rounds.
#include "display/problem_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "settings/saver_state.h"
#include "settings/settings.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/files.h"

namespace yaxo {
namespace {

// count records named 問first..; the one named 問broken (when given) has a
// move that does not fit its position, so it never loads.
std::string Records(int first, int count, int broken = 0) {
  std::string utf8;
  for (int n = first; n < first + count; ++n) {
    utf8 += "詰将棋：" + std::to_string(n) + "\nＳＳタイトル：問" + std::to_string(n) +
            "\n攻方：13歩\n受方：11玉\n攻方持駒：金\n作意：\n" + (n == broken ? "12角打" : "12金打") +
            " まで\n／詰将棋終了\n";
  }
  return text::Utf8ToCp932(utf8);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProblemOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshDirectory("yaxo_order_");
    ASSERT_FALSE(dir_.empty());
    ResetSettings();
    SetSettingsFile(dir_ + "/yaxo.ini");
    NewRun();
  }
  void TearDown() override {
    NewRun();
    ResetSettings();
    writeLimitHook = nullptr;
    std::filesystem::remove_all(dir_);
  }
  static void SetSettingsFile(const std::string& path) {
    ASSERT_LT(path.size(), sizeof settings.settingsFile);
    std::strcpy(settings.settingsFile, path.c_str());
  }
  void Use(const std::string& collection) {
    const std::string path = dir_ + "/" + collection;
    ASSERT_LT(path.size(), sizeof settings.problemFile);
    std::strcpy(settings.problemFile, path.c_str());
  }
  // What a new process starts with: the reader, the order and the Problem afresh.
  static void NewRun() {
    ResetReader();
    ResetProblemOrder();
    ResetProblem();
  }
  static std::vector<std::string> Shown(int count) {
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) {
      LoadChosenProblem();
      titles.push_back(problem.moveCount > 0 ? text::Cp932ToUtf8(problem.title) : "-");
    }
    return titles;
  }
  std::string StatePath() const { return dir_ + "/yaxo-state.ini"; }
  bool StateWritten() const { return std::filesystem::exists(StatePath()); }

  std::string dir_;
};

using Titles = std::vector<std::string>;

TEST_F(ProblemOrderTest, WithBothOptionsOffTheOrderIsTheFileOrderAndNothingIsKept) {
  WriteFile(dir_ + "/c.ykz", Records(1, 3, 2));
  Use("c.ykz");
  EXPECT_EQ(StateFilePath(), StatePath());
  EXPECT_EQ(Shown(4), (Titles{"問1", "問3", "問1", "問3"}));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  EXPECT_FALSE(StateWritten());
}

TEST_F(ProblemOrderTest, ResumeStartsANewRunAtTheNextProblem) {
  WriteFile(dir_ + "/c.ykz", Records(1, 4, 2));
  Use("c.ykz");
  settings.options.resume = true;
  EXPECT_EQ(Shown(2), (Titles{"問1", "問3"}));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問4"}));
  // After the last record the next run wraps to the first.
  NewRun();
  EXPECT_EQ(Shown(2), (Titles{"問1", "問3"}));
  // Turned off, the place is neither read nor written.
  settings.options.resume = false;
  NewRun();
  const std::string before = test::ReadFileBytes(StatePath());
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  EXPECT_EQ(test::ReadFileBytes(StatePath()), before);
}

TEST_F(ProblemOrderTest, AChangedCollectionStartsFromItsBeginning) {
  WriteFile(dir_ + "/c.ykz", Records(1, 4));
  Use("c.ykz");
  settings.options.resume = true;
  EXPECT_EQ(Shown(2), (Titles{"問1", "問2"}));
  WriteFile(dir_ + "/c.ykz", Records(1, 5));  // another size
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  // The same size, another time.
  const auto time = std::filesystem::last_write_time(dir_ + "/c.ykz");
  WriteFile(dir_ + "/c.ykz", Records(5, 5));
  std::filesystem::last_write_time(dir_ + "/c.ykz", time + std::chrono::seconds(5));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問5"}));
}

TEST_F(ProblemOrderTest, AFolderResumesInTheFileItLeftUnlessThatFileChanged) {
  std::filesystem::create_directory(dir_ + "/f");
  WriteFile(dir_ + "/f/a.ykz", Records(1, 2));
  WriteFile(dir_ + "/f/b.ykz", Records(3, 3));
  Use("f");
  settings.options.resume = true;
  EXPECT_EQ(Shown(3), (Titles{"問1", "問2", "問3"}));
  // A file added before it changes nothing: the place is by name.
  WriteFile(dir_ + "/f/0.ykz", Records(9, 1));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問4"}));
  WriteFile(dir_ + "/f/b.ykz", Records(3, 4));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問9"}));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  NewRun();  // Windows removes no file that is open
  std::filesystem::remove(dir_ + "/f/a.ykz");
  EXPECT_EQ(Shown(1), (Titles{"問9"}));
}

TEST_F(ProblemOrderTest, AStateFileThatCannotBeWrittenIsNoFailure) {
  WriteFile(dir_ + "/c.ykz", Records(1, 3));
  Use("c.ykz");
  settings.options.resume = true;
  // A folder that cannot be made: a file stands in its place.
  WriteFile(dir_ + "/file", "");
  SetSettingsFile(dir_ + "/file/yaxo.ini");
  EXPECT_EQ(Shown(4), (Titles{"問1", "問2", "問3", "問1"}));
  // A write that fails part way leaves the state of before.
  SetSettingsFile(dir_ + "/yaxo.ini");
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  const std::string before = test::ReadFileBytes(StatePath());
  writeLimitHook = [](std::size_t size) { return size / 2; };
  EXPECT_EQ(Shown(2), (Titles{"問2", "問3"}));
  writeLimitHook = nullptr;
  EXPECT_EQ(test::ReadFileBytes(StatePath()), before);
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問2"}));
}

TEST_F(ProblemOrderTest, APreviewStartsAtTheRememberedPlaceAndMovesItNot) {
  WriteFile(dir_ + "/c.ykz", Records(1, 4));
  Use("c.ykz");
  settings.options.resume = true;
  SetPreviewOrder(true);
  EXPECT_EQ(Shown(2), (Titles{"問1", "問2"}));
  EXPECT_FALSE(StateWritten());
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  NewRun();
  SetPreviewOrder(true);
  EXPECT_EQ(Shown(2), (Titles{"問2", "問3"}));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問2"}));
}

// A first run on Linux, before any yaxo.ini: ~/.config/yaxo is made for the state.
TEST_F(ProblemOrderTest, TheSettingsFolderIsMadeForTheState) {
  WriteFile(dir_ + "/c.ykz", Records(1, 3));
  Use("c.ykz");
  settings.options.resume = true;
  SetSettingsFile(dir_ + "/config/yaxo/yaxo.ini");
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/config/yaxo/yaxo-state.ini"));
  NewRun();
  EXPECT_EQ(Shown(1), (Titles{"問2"}));
}

TEST_F(ProblemOrderTest, EachCollectionKeepsItsOwnPlace) {
  WriteFile(dir_ + "/a.ykz", Records(1, 3));
  WriteFile(dir_ + "/b.ykz", Records(11, 3));
  settings.options.resume = true;
  Use("a.ykz");
  EXPECT_EQ(Shown(1), (Titles{"問1"}));
  NewRun();
  Use("b.ykz");
  EXPECT_EQ(Shown(2), (Titles{"問11", "問12"}));
  NewRun();
  Use("a.ykz");
  EXPECT_EQ(Shown(1), (Titles{"問2"}));
  NewRun();
  Use("b.ykz");
  EXPECT_EQ(Shown(1), (Titles{"問13"}));
}

// count distinct records (one more that never loads), shown for rounds.
class ShuffleTest : public ProblemOrderTest {
 protected:
  static constexpr int Count = 12;
  void SetUp() override {
    ProblemOrderTest::SetUp();
    WriteFile(dir_ + "/c.ykz", Records(1, Count + 1, 5));
    Use("c.ykz");
    settings.options.shuffle = true;
    SeedProblemOrder(21);
    for (int n = 1; n <= Count + 1; ++n)
      if (n != 5) all_.insert("問" + std::to_string(n));
  }
  std::set<std::string> all_;
};

TEST_F(ShuffleTest, EveryRecordThatLoadsOnceARoundInANewOrderEachRound) {
  std::vector<Titles> rounds;
  for (int r = 0; r < 3; ++r) rounds.push_back(Shown(Count));
  for (const Titles& round : rounds) EXPECT_EQ(std::set<std::string>(round.begin(), round.end()), all_);
  EXPECT_NE(rounds[0], rounds[1]);
  EXPECT_NE(rounds[1], rounds[2]);
  // A round never begins with the problem that ended the one before.
  for (int r = 1; r < 3; ++r) EXPECT_NE(rounds[r].front(), rounds[r - 1].back());
  // The order keeps the places only: one of 16 bytes for each record that loads.
  EXPECT_EQ(ShuffledPlaces().places.size(), static_cast<std::size_t>(Count));
  EXPECT_TRUE(ShuffledPlaces().files.empty());
  EXPECT_FALSE(StateWritten());
}

TEST_F(ShuffleTest, TheSameSeedGivesTheSameOrderAndAnotherSeedAnother) {
  const Titles first = Shown(Count);
  NewRun();
  SeedProblemOrder(21);
  EXPECT_EQ(Shown(Count), first);
  NewRun();
  SeedProblemOrder(22);
  EXPECT_NE(Shown(Count), first);
}

TEST_F(ShuffleTest, WithResumeANewRunGoesOnWithTheRound) {
  settings.options.resume = true;
  Titles seen = Shown(5);
  NewRun();
  SeedProblemOrder(99);  // the round's own seed comes from the state file
  const Titles rest = Shown(Count - 5);
  seen.insert(seen.end(), rest.begin(), rest.end());
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), all_);
  // The round that the last run ended: the next run's round, whatever its
  // seed, begins with another problem.
  const std::string ended = test::ReadFileBytes(StatePath());
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    WriteFile(StatePath(), ended);
    NewRun();
    SeedProblemOrder(seed);
    EXPECT_NE(Shown(1)[0], seen.back()) << seed;
  }
  // A changed collection starts a new round of its new records.
  WriteFile(dir_ + "/c.ykz", Records(1, Count + 2, 5));
  NewRun();
  all_.insert("問" + std::to_string(Count + 2));
  const Titles round = Shown(Count + 1);
  EXPECT_EQ(std::set<std::string>(round.begin(), round.end()), all_);
}

TEST_F(ShuffleTest, AFolderIsShuffledAcrossItsFiles) {
  std::filesystem::create_directory(dir_ + "/f");
  WriteFile(dir_ + "/f/a.ykz", Records(1, 3));
  WriteFile(dir_ + "/f/b.ykz", Records(4, 3));
  Use("f");
  const Titles round = Shown(6);
  EXPECT_EQ(std::set<std::string>(round.begin(), round.end()),
            (std::set<std::string>{"問1", "問2", "問3", "問4", "問5", "問6"}));
  EXPECT_EQ(ShuffledPlaces().files, (std::vector<std::string>{"a.ykz", "b.ykz"}));
  // A file gone: its places are listed again, and the show goes on. (The
  // reader is closed first: Windows removes no file that is open.)
  ResetReader();
  std::filesystem::remove(dir_ + "/f/a.ykz");
  for (const std::string& title : Shown(4)) EXPECT_NE(title, "-");
  EXPECT_EQ(ShuffledPlaces().places.size(), 3u);
}

TEST_F(ShuffleTest, NothingThatLoadsLeavesTheProblemEmpty) {
  WriteFile(dir_ + "/c.ykz", Records(5, 1, 5));
  EXPECT_EQ(Shown(2), (Titles{"-", "-"}));
  settings.problemFile[0] = '\0';
  EXPECT_EQ(Shown(1), (Titles{"-"}));
}

}  // namespace
}  // namespace yaxo
