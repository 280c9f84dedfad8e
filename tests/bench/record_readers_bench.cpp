// Reading one record of each format that other programs write: a tsume of
// nine plies on a board diagram with both hands, in KIF (origins written),
// KI2 (every origin found among the legal moves, 右 among them), CSA and
// SFEN; and the KIF record as UTF-8, detected and converted first. The goal
// is 8 µs or less a record.
#include <benchmark/benchmark.h>

#include <string>

#include "rules/record_readers.h"
#include "text/convert.h"
#include "text/encoding.h"

namespace {

using namespace yaxo;

// Times the reading of one nine-move record from four notations, so that the results can be
// compared move for move. The constants spell the same start position and the same line, and must
// be changed together. ReadOne runs the timed loop for the four format benchmarks, whose text is
// made ready before the loop starts. The last benchmark has its own loop, because there the
// conversion to CP932 is part of what is measured.
const char BoardUtf8[] =
    "後手の持駒：飛二　角　金　銀三　桂三　香三　歩十七\n"
    "  ９ ８ ７ ６ ５ ４ ３ ２ １\n"
    "+---------------------------+\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・v香|一\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・v玉|二\n"
    "|v歩 ・ ・ ・ ・ ・ ・ ・ ・|三\n"
    "| ・ ・ ・ ・ ・ ・ 銀 ・ ・|四\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\n"
    "| 金 ・ ・ ・ ・ ・ ・ ・ ・|八\n"
    "| 角 ・ 金 ・ ・ ・ ・ ・ ・|九\n"
    "+---------------------------+\n"
    "先手の持駒：金　桂\n";

// The closing 中断 line is numbered 10 but is no move, so nine moves are expected from this text.
const std::string KifUtf8 = std::string("表題：読む速さ\n作者：作者名\n") + BoardUtf8 +
                            "手数----指手---------消費時間--\n"
                            "   1 ２三銀不成(34)   ( 0:00/00:00:00)\n"
                            "   2 同　玉(12)   ( 0:00/00:00:00)\n"
                            "   3 ３三角成(99)   ( 0:00/00:00:00)\n"
                            "   4 同　玉(23)   ( 0:00/00:00:00)\n"
                            "   5 ４五桂打   ( 0:00/00:00:00)\n"
                            "   6 ２二玉(33)   ( 0:00/00:00:00)\n"
                            "   7 ３三桂不成(45)   ( 0:00/00:00:00)\n"
                            "   8 ９四歩(93)   ( 0:00/00:00:00)\n"
                            "   9 ８八金(79)   ( 0:00/00:00:00)\n"
                            "  10 中断   ( 0:00/00:00:00)\n"
                            "まで9手で中断\n";

// In the last move both golds, on 9八 and 7九, can reach ８八; 右 picks the one on 7九, the same move as
// ８八金(79) in the KIF text.
const std::string Ki2Utf8 = std::string("表題：読む速さ\n") + BoardUtf8 +
                            "▲２三銀不成　△同　玉　▲３三角成　△同　玉　▲４五桂打\n"
                            "△２二玉　▲３三桂不成　△９四歩　▲８八金右\n"
                            "まで9手で中断\n";

// A drop has 00 as its origin, as in +0045KE, and a promotion shows as the new piece, as in
// +9933UM. P-00AL gives all pieces not yet placed to the second player's hand.
const char Csa[] =
    "V2.2\n$EVENT:speed\n"
    "P1 *  *  *  *  *  *  *  * -KY\nP2 *  *  *  *  *  *  *  * -OU\nP3-FU *  *  *  *  *  *  *  * \n"
    "P4 *  *  *  *  *  * +GI *  * \nP5 *  *  *  *  *  *  *  *  * \nP6 *  *  *  *  *  *  *  *  * \n"
    "P7 *  *  *  *  *  *  *  *  * \nP8+KI *  *  *  *  *  *  *  * \nP9+KA * +KI *  *  *  *  *  * \n"
    "P+00KI00KE\nP-00AL\n+\n"
    "+3423GI\nT1\n-1223OU\nT1\n+9933UM\nT1\n-2333OU\nT1\n+0045KE\nT1\n-3322OU\nT1\n+4533KE\nT1\n"
    "-9394FU\nT1\n+7988KI\nT1\n%CHUDAN\n";

const char Sfen[] =
    "sfen 8l/8k/p8/6S2/9/9/9/G8/B1G6 b GN2rbg3s3n3l17p 1 moves 3d2c 1b2c 9i3c+ 2c3c N*4e 3c2b 4e3c 9c9d 7i8h\n";

void ReadOne(benchmark::State& state, RecordFormat format, const std::string& text) {
  for (auto _ : state) {
    std::vector<RecordText> records = rules::ReadRecords(format, text);
    benchmark::DoNotOptimize(records.data());
    // The move count is tested as well as ok, so a reader that stops early without reporting a
    // fault cannot pass as a fast one.
    if (!records[0].ok || records[0].moves.size() != 9) {
      state.SkipWithError(("the record does not read: " + records[0].faultReason).c_str());
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
}

void BM_ReadKifRecord(benchmark::State& state) { ReadOne(state, RecordFormat::Kif, text::Utf8ToCp932(KifUtf8)); }
BENCHMARK(BM_ReadKifRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadKi2Record(benchmark::State& state) { ReadOne(state, RecordFormat::Ki2, text::Utf8ToCp932(Ki2Utf8)); }
BENCHMARK(BM_ReadKi2Record)->Unit(benchmark::kMicrosecond);

// The CSA and SFEN texts are plain ASCII, which has the same bytes in CP932, so they need no
// conversion.
void BM_ReadCsaRecord(benchmark::State& state) { ReadOne(state, RecordFormat::Csa, Csa); }
BENCHMARK(BM_ReadCsaRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadSfenRecord(benchmark::State& state) { ReadOne(state, RecordFormat::Sfen, Sfen); }
BENCHMARK(BM_ReadSfenRecord)->Unit(benchmark::kMicrosecond);

// A .kifu: the encoding found and the text converted to CP932, then read.
void BM_ReadUtf8KifRecord(benchmark::State& state) {
  for (auto _ : state) {
    // KifUtf8 is converted anew in each iteration, so the time above that of BM_ReadKifRecord is
    // roughly the cost of detection and conversion.
    std::vector<RecordText> records = rules::ReadRecords(RecordFormat::Kif, text::TextAsCp932(KifUtf8));
    benchmark::DoNotOptimize(records.data());
    if (!records[0].ok) {
      state.SkipWithError("the record does not read");
      break;
    }
  }
}
BENCHMARK(BM_ReadUtf8KifRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
