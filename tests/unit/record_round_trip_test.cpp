// The conversions both ways, each read back with the readers of the other
// side: ykz → KIF → model (the KIF writer, then the KIF reader) and
// KIF/KI2/CSA/SFEN → ykz → model (the record readers, then the ykz writer and
// the collection reader).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "generated_problems.h"
#include "records/collection_reader.h"
#include "records/record_export.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "records/record_reading.h"
#include "records/ykz_writer.h"
#include "rules/shogi_position.h"
#include "test_files.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/encoding.h"
#include "text/text_file.h"

namespace yaxo {
namespace {

using text::Cp932ToUtf8;

class RecordRoundTripTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetReader();
    ResetProblem();
    text::ServeFromMemory(nullptr, nullptr, 0);
    std::strcpy(AttackerKingName, CP932("王"));
    std::strcpy(DefenderKingName, CP932("玉"));
  }
  // The Problem is g: position, hands, flags, moves, title and author.
  static void ExpectProblem(const test::GeneratedProblem& g) {
    const std::int32_t count = static_cast<std::int32_t>(g.moves.size()) - 2;
    ASSERT_EQ(problem.moveCount, count);
    EXPECT_EQ(std::memcmp(&problem.initial, &g.initial, sizeof(Position)), 0);
    for (std::int32_t i = 1; i <= count + 1; ++i) EXPECT_EQ(problem.moves[i], g.moves[i]) << "move " << i;
    EXPECT_EQ(Cp932ToUtf8(problem.title), Cp932ToUtf8(g.title));
    EXPECT_EQ(Cp932ToUtf8(problem.author), Cp932ToUtf8(g.author));
  }
};

// Random legal problems, half of them with a shown defender's hand and half
// with the rest of the set ("残りすべて" in KIF, flags 0 again when read):
// the KIF text reads back to the same problem. A shown hand of pieces that
// are exactly the rest is written piece by piece, and read as the rest.
TEST_F(RecordRoundTripTest, YkzToKifToModel) {
  std::mt19937 random(1417);
  int shownAfterReading = 0, restAfterReading = 0;
  for (int i = 0; i < 300; ++i) {
    test::GeneratedProblem g = test::RandomProblem(random);
    rules::ShogiPosition start;
    ASSERT_EQ(rules::FromProblemPosition(g.initial, rules::Sente, start).fault, rules::PositionFault::None);
    const bool emptyHand = std::all_of(std::begin(start.hand[rules::Gote]), std::end(start.hand[rules::Gote]),
                                       [](int n) { return n == 0; });
    const bool readAsRest = !emptyHand && records::HoldsTheRest(start, rules::Gote);
    g.title = i % 3 == 0 ? "" : CP932("詰将棋") + std::to_string(i);
    g.author = i % 2 == 0 ? "" : CP932("作者") + std::to_string(i);
    records::ExportedProblem e;
    std::string why;
    ASSERT_TRUE(records::ExportProblem(g.View(), e, why)) << why;
    const std::string kif = records::KifText(e, g.title.c_str(), g.author.c_str());
    const std::vector<RecordText> records = records::ReadRecords(RecordFormat::Kif, kif);
    ASSERT_EQ(records.size(), 1u) << Cp932ToUtf8(kif);
    ASSERT_TRUE(records[0].ok) << records[0].faultLine << " " << records[0].faultReason << "\n" << Cp932ToUtf8(kif);
    // A KIF record without 表題 is named after its file.
    ASSERT_TRUE(LoadRecordText(records[0], CP932("ファイル名")));
    if (g.title.empty()) g.title = CP932("ファイル名");
    if (readAsRest) g.initial.flags = 0;
    ++(g.initial.flags != 0 ? shownAfterReading : restAfterReading);
    SCOPED_TRACE(Cp932ToUtf8(kif));
    ExpectProblem(g);
  }
  EXPECT_GT(shownAfterReading, 30);
  EXPECT_GT(restAfterReading, 30);
}

// Every record of the formats' fixtures that reads, the turned-around gote
// first problem among them, written as .ykz and read back the same.
TEST_F(RecordRoundTripTest, RecordsToYkzToModel) {
  int converted = 0, withAuthor = 0;
  bool turned = false;
  for (const char* name : {"problem.kif", "problem.kifu", "problem_bom.kifu", "problem_crlf.kif", "gote_first.kif",
                           "game.kif", "problem.ki2", "problem.csa", "games.csa", "problems.sfen"}) {
    RecordFormat format = RecordFormat::Ykz;
    ASSERT_TRUE(FormatOfName(name, format)) << name;
    const std::string bytes = test::ReadFileBytes(test::DataPath(std::string("formats/") + name));
    for (const RecordText& record : records::ReadRecords(format, text::TextAsCp932(bytes))) {
      if (!record.ok) continue;
      SCOPED_TRACE(std::string(name) + " line " + std::to_string(record.line));
      ResetProblem();
      ASSERT_TRUE(LoadRecordText(record, CP932("名")));
      const test::GeneratedProblem read = test::CopyOfProblem(problem);
      std::string ykz;
      const YkzWriteResult written = WriteYkzRecord(problem, 1, ykz);
      ASSERT_EQ(written.refusal, YkzRefusal::None) << YkzRefusalText(written.refusal);
      ResetProblem();
      ResetReader();
      text::ServeFromMemory("converted.ykz", ykz.data(), ykz.size());
      LoadNextProblem("converted.ykz");
      ExpectProblem(read);
      turned = turned || record.turned;
      ++converted;
      if (!record.author.empty()) ++withAuthor;
    }
  }
  EXPECT_GE(converted, 10);
  EXPECT_GE(withAuthor, 3);
  EXPECT_TRUE(turned);
}

}  // namespace
}  // namespace yaxo
