// A record without a title of its own is named after its file. File names on
// Linux are UTF-8, whose bytes read as CP932 would hide the folder's "/".
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/record_readers.h"
#include "settings/settings.h"
#include "test_files.h"
#include "text/convert.h"

namespace {

namespace fs = std::filesystem;
using namespace yaxo;

TEST(CollectionReaderPosix, AnUntitledRecordIsNamedAfterItsFileInAUtf8Folder) {
  const fs::path directory = test::FreshDirectory("yaxo_names_");
  ASSERT_FALSE(directory.empty());
  const std::string folder = directory.string() + "/棋譜";
  fs::create_directory(folder);
  std::ofstream(folder + "/頭金.sfen") << "sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b\n";
  for (const std::string& collection : {folder + "/頭金.sfen", folder}) {
    ResetReader();
    std::strcpy(settings.problemFile, collection.c_str());
    LoadNextProblem(settings.problemFile);
    ASSERT_EQ(problem.moveCount, 1) << collection;
    EXPECT_EQ(text::Cp932ToUtf8(problem.title), "頭金") << collection;
  }
  ResetReader();
  ResetProblem();
  settings.problemFile[0] = '\0';
  fs::remove_all(directory);
}

}  // namespace
