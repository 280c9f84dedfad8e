// Reading one record of each format that other programs write: a tsume of
// nine plies on a board diagram with both hands, in KIF (origins written),
// KI2 (every origin found among the legal moves, 右 among them), CSA and
// SFEN; and the KIF record as UTF-8, detected and converted first. The goal
// is 8 µs or less a record.
//
// Then one long record of each format, and a .ykz solution, from 1 KiB to the
// 16 MiB that a record file may hold: the readers must take the same time per
// byte at every size (timePerGB, the nanoseconds a byte), since a file of one huge record would
// otherwise freeze a saver that reads a folder. Before they read in one pass,
// SFEN and KI2 lines cost the square of their length: 16 times the bytes
// took some 15 times as long a byte (SFEN 94, 1,390 and 20,500 ns a byte at
// 1, 16 and 256 KiB; KI2 15, 310 and 5,000), where now every format stays
// within a fifth of its 16 KiB figure up to 16 MiB. The .ykz figure at 1 KiB
// is mostly opening the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "settings/settings.h"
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
    std::vector<RecordText> records = records::ReadRecords(format, text);
    benchmark::DoNotOptimize(records.data());
    if (!records[0].ok || records[0].moves.size() != 9) {
      state.SkipWithError(("the record does not read: " + records[0].faultReason).c_str());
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
    std::vector<RecordText> records = records::ReadRecords(RecordFormat::Kif, text::TextAsCp932(KifUtf8));
    benchmark::DoNotOptimize(records.data());
    if (!records[0].ok) {
      state.SkipWithError("the record does not read");
      break;
    }
  }
}
BENCHMARK(BM_ReadUtf8KifRecord)->Unit(benchmark::kMicrosecond);

// A long record: rooks shuffling back and forth (sente's 28-27, gote's
// 82-83) until the text has about `bytes` bytes. KI2, SFEN and CSA put every
// move on one line, the hardest case for a reader that rescans a line; KIF
// writes a line a move, as it must.
struct LongRecord {
  std::string text;
  int moves = 0;
};

const char LongBoardUtf8[] =
    "後手の持駒：なし\n"
    "  ９ ８ ７ ６ ５ ４ ３ ２ １\n"
    "+---------------------------+\n"
    "|v玉 ・ ・ ・ ・ ・ ・ ・ ・|一\n"
    "| ・v飛 ・ ・ ・ ・ ・ ・ ・|二\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|三\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\n"
    "| ・ ・ ・ ・ ・ ・ ・ 飛 ・|八\n"
    "| ・ ・ ・ ・ ・ ・ ・ ・ 玉|九\n"
    "+---------------------------+\n"
    "先手の持駒：なし\n";

struct LongShape {
  RecordFormat format;
  const char* head;  // UTF-8, as the rest
  const char* moves[4];
  const char* end;
};

const LongShape LongShapes[] = {
    {RecordFormat::Ki2, LongBoardUtf8, {"▲２七飛　", "△８三飛　", "▲２八飛　", "△８二飛　"}, "\n"},
    {RecordFormat::Kif, LongBoardUtf8, {" ２七飛(28)\n", " ８三飛(82)\n", " ２八飛(27)\n", " ８二飛(83)\n"}, ""},
    {RecordFormat::Sfen, "sfen k8/1r7/9/9/9/9/9/7R1/8K b - 1 moves", {" 2h2g", " 8b8c", " 2g2h", " 8c8b"}, "\n"},
    {RecordFormat::Csa,
     "V2.2\nP1-OU\nP2 * -HI\nP8 *  *  *  *  *  *  * +HI\nP9 *  *  *  *  *  *  *  * +OU\n+\n",
     {"+2827HI,", "-8283HI,", "+2728HI,", "-8382HI,"},
     "%CHUDAN\n"},
    {RecordFormat::Ykz,
     "詰将棋：第1番\n攻方：28飛\n受方：91玉 82飛\n作意：\n",
     {"27飛(28) ", "83飛(82) ", "28飛(27) ", "82飛(83) "},
     "まで\n／詰将棋終了\n"},
};

LongRecord MakeLongRecord(RecordFormat format, std::size_t bytes) {
  const LongShape* shape = &LongShapes[0];
  for (const LongShape& s : LongShapes)
    if (s.format == format) shape = &s;
  LongRecord r;
  r.text = text::Utf8ToCp932(shape->head);
  std::string moves[4];
  for (int i = 0; i < 4; ++i) moves[i] = text::Utf8ToCp932(shape->moves[i]);
  const std::string end = text::Utf8ToCp932(shape->end);
  while (r.text.size() + end.size() + 16 <= bytes) {
    if (format == RecordFormat::Kif) r.text += std::to_string(r.moves + 1);
    r.text += moves[r.moves % 4];
    // The .ykz reader takes lines in pieces of 256 bytes: a line of 16 moves.
    if (format == RecordFormat::Ykz && r.moves % 16 == 15) r.text += '\n';
    ++r.moves;
  }
  r.text += end;
  return r;
}

const LongRecord& CachedLongRecord(RecordFormat format, std::size_t bytes) {
  static std::map<std::pair<RecordFormat, std::size_t>, LongRecord> cache;
  auto it = cache.find({format, bytes});
  if (it == cache.end()) it = cache.emplace(std::pair{format, bytes}, MakeLongRecord(format, bytes)).first;
  return it->second;
}

void ReportPerByte(benchmark::State& state, const LongRecord& r) {
  const double bytes = static_cast<double>(r.text.size()) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // Seconds per gigabyte, which is nanoseconds per byte.
  state.counters["timePerGB"] =
      benchmark::Counter(bytes / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["moves"] = r.moves;
}

void ReadLong(benchmark::State& state, RecordFormat format) {
  const LongRecord& r = CachedLongRecord(format, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<RecordText> records = records::ReadRecords(format, r.text);
    benchmark::DoNotOptimize(records.data());
    if (records.size() != 1 || !records[0].ok || records[0].moves.size() != static_cast<std::size_t>(r.moves)) {
      state.SkipWithError(("the long record does not read: " + records[0].faultReason).c_str());
      break;
    }
  }
  ReportPerByte(state, r);
}

// The .ykz collection reader reads from its file: the record is written to a
// temporary file once, and each iteration loads it from the start.
void BM_ReadLongYkz(benchmark::State& state) {
  const LongRecord& r = CachedLongRecord(RecordFormat::Ykz, static_cast<std::size_t>(state.range(0)));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("yaxo_bench_long_" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "long.ykz").string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(r.text.data(), 1, r.text.size(), f);
  std::fclose(f);
  for (auto _ : state) {
    ResetReader();
    std::strcpy(settings.problemFile, path.c_str());
    LoadNextProblem(settings.problemFile);
    if (problem.moveCount != r.moves) {
      state.SkipWithError("the long .ykz record does not load");
      break;
    }
  }
  ResetReader();
  ResetProblem();
  std::filesystem::remove_all(dir);
  ReportPerByte(state, r);
}

void BM_ReadLongKif(benchmark::State& state) { ReadLong(state, RecordFormat::Kif); }
void BM_ReadLongKi2(benchmark::State& state) { ReadLong(state, RecordFormat::Ki2); }
void BM_ReadLongCsa(benchmark::State& state) { ReadLong(state, RecordFormat::Csa); }
void BM_ReadLongSfen(benchmark::State& state) { ReadLong(state, RecordFormat::Sfen); }

// 1 KiB to the largest record file, by sixteens.
void LongSizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t bytes = 1 << 10; bytes < static_cast<std::int64_t>(MaxRecordFileBytes); bytes *= 16) b->Arg(bytes);
  b->Arg(static_cast<std::int64_t>(MaxRecordFileBytes));
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ReadLongKif)->Apply(LongSizes);
BENCHMARK(BM_ReadLongKi2)->Apply(LongSizes);
BENCHMARK(BM_ReadLongCsa)->Apply(LongSizes);
BENCHMARK(BM_ReadLongSfen)->Apply(LongSizes);
BENCHMARK(BM_ReadLongYkz)->Apply(LongSizes);

}  // namespace
