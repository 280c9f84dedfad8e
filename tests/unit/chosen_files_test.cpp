#include "shell/chosen_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp932.h"

namespace yaxo {
namespace {

// The chooser's answers as it leaves them in its buffer (the rest of which
// stays zero), and the paths taken from them.
TEST(ChosenFilesTest, PathsOfTheAnswer) {
  using namespace std::string_literals;
  const std::string kei = CP932("C:\\将棋\\圭");  // ends in the trail byte 0x5C
  std::string keiAnswer = kei;
  keiAnswer.append("\0a.ykz\0b.ykz\0\0"s);
  const struct {
    const char* what;
    std::string answer;
    std::size_t room;  // the buffer's size beyond the answer, all zero
    bool whole;
    std::vector<std::string> paths;
  } cases[] = {
      {"one file", "C:\\d\\a.ykz\0"s, 8, true, {"C:\\d\\a.ykz"}},
      {"several", "C:\\d\0b.ykz\0a.kif\0\0"s, 8, true, {"C:\\d\\b.ykz", "C:\\d\\a.kif"}},
      {"in a drive's root", "C:\\\0a.ykz\0b.ykz\0\0"s, 0, true, {"C:\\a.ykz", "C:\\b.ykz"}},
      {"in a folder ending in 圭", keiAnswer, 0, true, {kei + "\\a.ykz", kei + "\\b.ykz"}},
      {"nothing", ""s, 4, true, {}},
      {"cut inside a name", "C:\\d\0b.ykz\0a.k"s, 0, false, {}},
      {"cut after a name", "C:\\d\0b.ykz\0a.kif\0"s, 0, false, {}},
      {"cut inside the folder", "C:\\lon"s, 0, false, {}},
  };
  for (const auto& c : cases) {
    std::string buffer = c.answer + std::string(c.room, '\0');
    std::vector<std::string> paths{"left over"};
    EXPECT_EQ(ChosenFiles(buffer.data(), buffer.size(), paths), c.whole) << c.what;
    EXPECT_EQ(paths, c.paths) << c.what;
  }
}

}  // namespace
}  // namespace yaxo
