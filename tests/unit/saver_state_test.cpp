// The state file: entries read back as written, the last used first, at most
// MaxStateEntries; what does not read is passed over.
#include "settings/saver_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/settings.h"
#include "test_files.h"
#include "text/convert.h"

namespace yaxo {
namespace {

// Each test gets a fresh directory, removed again in TearDown. The state file is not created there
// beforehand, so a test's first RememberCollection also covers starting without a file.
class SaverStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshDirectory("yaxo_state_");
    ASSERT_FALSE(dir_.empty());
    path_ = dir_ + "/yaxo-state.ini";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The place is given as file, offset, line and cutInText in that order. Fields not set here keep
  // the defaults of CollectionState, so two entries differ by name and offset unless a test
  // changes more.
  static CollectionState Entry(const std::string& collection, std::int64_t offset) {
    CollectionState entry;
    entry.collection = collection;
    entry.next = {"", offset, 7, false};
    entry.stamp = {1234, 5678};
    return entry;
  }
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "c" + std::to_string(i).
  static std::string Name(std::size_t i) {
    std::string name = "c";
    name += std::to_string(i);
    return name;
  }
  std::string dir_, path_;
};

TEST_F(SaverStateTest, EntriesReadBackAsWrittenTheLastUsedFirst) {
  CollectionState folder = Entry(text::Utf8ToCp932("/詰将棋/集"), 3);
  folder.next.file = text::Utf8ToCp932("第二.kif");
  folder.next.line = 1;
  // An offset of 1099511627776 does not fit in 32 bits, so a narrower number anywhere on the way
  // through the file would show.
  CollectionState shuffled = Entry("C:\\tsume\\a.ykz", 1LL << 40);
  shuffled.next.cutInText = true;
  shuffled.shuffled = true;
  // Above 0x7FFFFFFFFFFFFFFF, as is the fingerprint below, so both need the full unsigned 64 bits.
  shuffled.seed = 0xFEDCBA9876543210ull;
  shuffled.shown = 41;
  shuffled.fingerprint = 0xCBF29CE484222325ull;
  ASSERT_TRUE(RememberCollection(path_.c_str(), folder));
  ASSERT_TRUE(RememberCollection(path_.c_str(), shuffled));
  EXPECT_EQ(ReadSaverState(path_.c_str()), (std::vector<CollectionState>{shuffled, folder}));
  // Used again, an entry moves to the front in place of its old one.
  folder.next.offset = 4;
  ASSERT_TRUE(RememberCollection(path_.c_str(), folder));
  // Still two entries: the changed offset does not make folder a new one.
  EXPECT_EQ(ReadSaverState(path_.c_str()), (std::vector<CollectionState>{folder, shuffled}));
}

TEST_F(SaverStateTest, OnlyTheLastUsedCollectionsAreKept) {
  // Three more than fit: c0, c1 and c2 are pushed out, the newest stands first and c3 is the
  // oldest left.
  for (std::size_t i = 0; i < MaxStateEntries + 3; ++i)
    ASSERT_TRUE(RememberCollection(path_.c_str(), Entry(Name(i), static_cast<std::int64_t>(i))));
  const std::vector<CollectionState> entries = ReadSaverState(path_.c_str());
  ASSERT_EQ(entries.size(), MaxStateEntries);
  EXPECT_EQ(entries.front().collection, Name(MaxStateEntries + 2));
  EXPECT_EQ(entries.back().collection, "c3");
}

TEST_F(SaverStateTest, UnknownLinesAreIgnoredAndAnEntryWithoutAPlaceIsDropped) {
  const std::string sjis = text::Utf8ToCp932(
      "# a note\r\n"
      "棋譜ファイル=a.ykz\r\n続き=100,9,0\r\n新しい鍵=1\r\nサイズ=5\r\n日時=6\r\n"
      "棋譜ファイル=b.ykz\r\n続き=12,x,0\r\n"                    // a place that does not read
      "棋譜ファイル=c.ykz\r\n続き=-1,1,0\r\n"                    // nor one before the file
      "棋譜ファイル=d.ykz\r\n続き=0,1,0\r\nランダム=zz,1,2\r\n"  // a round that does not read: none
      "棋譜ファイル=e.ykz\r\n");
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is read.
  std::ofstream(path_, std::ios::binary) << sjis;
  const std::vector<CollectionState> entries = ReadSaverState(path_.c_str());
  // a and d remain: b and c have a place that does not read, e has none, and the damaged round
  // costs d just its shuffle.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].collection, "a.ykz");
  EXPECT_EQ(entries[0].next, (RecordPlace{"", 100, 9, false}));
  EXPECT_EQ(entries[0].stamp, (FileStamp{5, 6}));
  EXPECT_EQ(entries[1].collection, "d.ykz");
  EXPECT_FALSE(entries[1].shuffled);
  EXPECT_TRUE(ReadSaverState((dir_ + "/none.ini").c_str()).empty());
}

TEST_F(SaverStateTest, TheStateFileLiesBesideTheSettingsFile) {
  ResetSettings();
  EXPECT_EQ(StateFilePath(), "");
  std::strcpy(settings.settingsFile, "/home/fan/.config/yaxo/yaxo.ini");
  EXPECT_EQ(StateFilePath(), "/home/fan/.config/yaxo/yaxo-state.ini");
  // A settings file named without a directory gives a state file named without one.
  std::strcpy(settings.settingsFile, "yaxo.ini");
  EXPECT_EQ(StateFilePath(), "yaxo-state.ini");
  ResetSettings();
}

}  // namespace
}  // namespace yaxo
