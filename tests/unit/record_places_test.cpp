// The places of records: a load that starts at one reads what the walk in
// file order reads there, and goes on from it as the walk does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

std::string Title() { return problem.moveCount > 0 ? text::Cp932ToUtf8(problem.title) : "-"; }

std::vector<std::string> Titles(const std::string& path, int calls) {
  std::vector<std::string> titles;
  for (int i = 0; i < calls; ++i) {
    LoadNextProblem(path.c_str());
    titles.push_back(Title());
  }
  return titles;
}

class RecordPlacesTest : public ::testing::TestWithParam<std::pair<const char*, std::size_t>> {
 protected:
  void TearDown() override {
    ResetReader();
    ResetProblem();
    std::strcpy(AttackerKingName, CP932("王"));
    std::strcpy(DefenderKingName, CP932("玉"));
  }
};

// A .ykz with records that fail between those that load, a header inside a
// record, a solution that runs past its end line, pieces of a long line, a
// record file, a folder of mixed formats.
TEST_P(RecordPlacesTest, ALoadAtAPlaceReadsOnAsTheWalkInFileOrder) {
  const std::string path = test::DataPath(GetParam().first);
  const std::size_t loading = GetParam().second;
  ResetReader();
  const std::vector<std::string> walked = Titles(path, static_cast<int>(2 * loading + 1));

  RecordPlaces list;
  ListRecordPlaces(path.c_str(), list);
  ASSERT_EQ(list.places.size(), loading);
  EXPECT_EQ(problem.moveCount, 0);
  for (std::size_t i = 0; i < loading; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(StartAtRecordPlace(path.c_str(), PlaceOf(list, list.places[i])));
    EXPECT_EQ(Titles(path, 2), (std::vector<std::string>{walked[i], walked[i + 1]}));
  }

  // The place after each record, taken up again as by a new run; after the
  // last one the walk wraps although nothing loaded before it in this run.
  ResetReader();
  for (std::size_t i = 0; i < loading; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(StartAtRecordPlace(path.c_str(), PlaceOf(list, list.places[i])));
    LoadNextProblem(path.c_str());
    RecordPlace next;
    ASSERT_TRUE(NextRecordPlace(next));
    ResetReader();
    ASSERT_TRUE(StartAtRecordPlace(path.c_str(), next));
    EXPECT_EQ(Titles(path, 1)[0], walked[i + 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Collections, RecordPlacesTest,
                         ::testing::Values(std::pair{"three_records.ykz", std::size_t{2}},
                                           std::pair{"failures.ykz", std::size_t{3}},
                                           std::pair{"no_solution_end_ahead.ykz", std::size_t{2}},
                                           std::pair{"long_line_between.ykz", std::size_t{1}},
                                           std::pair{"formats/problems.sfen", std::size_t{3}},
                                           std::pair{"mixed_folder", std::size_t{4}}));

TEST(RecordPlaces, APlaceThatIsNotInTheCollectionStartsNothing) {
  const std::string folder = test::DataPath("mixed_folder");
  const std::string sfen = test::DataPath("formats/problems.sfen");
  struct Case {
    std::string collection;
    RecordPlace place;
  } cases[] = {
      {folder, {"gone.kif", 0, 1, false}}, {folder, {"", 0, 1, false}},  // a folder's place names its file
      {sfen, {"a.ykz", 0, 1, false}},                                    // a file's does not
      {sfen, {"", 4, 1, false}},                                         // past its last record
      {folder, {"e.txt", 0, 1, false}},                                  // no collection file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.file + " " + std::to_string(c.place.offset));
    ResetReader();
    EXPECT_FALSE(StartAtRecordPlace(c.collection.c_str(), c.place));
    RecordPlace next;
    EXPECT_FALSE(NextRecordPlace(next));
  }
  // The walk then begins at the first record.
  EXPECT_EQ(Titles(folder, 1)[0], "B");
  ResetReader();
  ResetProblem();
}

// A place past the end of a .ykz (a state file edited by hand) reads nothing
// there, and the walk wraps to the first record.
TEST(RecordPlaces, APlacePastTheEndOfAYkzWrapsToTheFirstRecord) {
  const std::string path = test::DataPath("three_records.ykz");
  ResetReader();
  StartAtRecordPlace(path.c_str(), RecordPlace{"", std::int64_t{1} << 40, 1, false});
  EXPECT_EQ(Titles(path, 2), (std::vector<std::string>{"第一", "第三"}));
  ResetReader();
  ResetProblem();
}

TEST(RecordPlaces, AnEmptyOrMissingCollectionHasNoPlaces) {
  RecordPlaces list;
  list.places.push_back({});
  ListRecordPlaces("", list);
  EXPECT_TRUE(list.places.empty());
  ListRecordPlaces(test::DataPath("no_such.ykz").c_str(), list);
  EXPECT_TRUE(list.places.empty());
  ListRecordPlaces(test::DataPath("formats/bad.sfen").c_str(), list);
  EXPECT_TRUE(list.places.empty());
  static_assert(sizeof(RecordPlaces::Place) == 16, "a large collection keeps 16 bytes a record");
}

}  // namespace
}  // namespace yaxo
