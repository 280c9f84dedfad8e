// The collection reader over a generated collection of 100,000 records
// (about 50 MB): one load near the start, the middle and the end of the file
// (which must cost the same), a whole pass against a raw read of the file,
// and the memory a whole pass needs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "settings/settings.h"
#include "text/convert.h"
#include "text/text_file.h"

namespace {

constexpr int RecordCount = 100000;

// One record of about 500 bytes: a header, a title, comment lines, both
// sides' pieces and hands, a three-move solution and the end line.
const char RecordUtf8[] =
    "詰将棋：第%d番\n"
    "ＳＳタイトル：生成された問題 %d\n"
    "作者：ベンチマーク\n"
    "この行は読み飛ばされる。この行は読み飛ばされる。この行は読み飛ばされる。この行は読み飛ばされる。\n"
    "この行も読み飛ばされる。この行も読み飛ばされる。この行も読み飛ばされる。この行も読み飛ばされる。\n"
    "この行も読み飛ばされる。この行も読み飛ばされる。この行も読み飛ばされる。この行も読み飛ばされる。\n"
    "攻方：33角 13歩 99香 98桂 97銀\n"
    "受方：11玉 22金 31香 41桂 51銀 61金\n"
    "攻方持駒：金 銀2 歩3\n"
    "作意：\n"
    "22角成(33) 同玉(11) 23金打 まで\n"
    "／詰将棋終了\n";

class Collection {
 public:
  Collection() {
    dir_ = std::filesystem::temp_directory_path() / ("yaxo_bench_" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "collection.ykz").string();
    const std::string format = yaxo::text::Utf8ToCp932(RecordUtf8);
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    char record[1024];
    for (int i = 1; i <= RecordCount; ++i) {
      const int n = std::snprintf(record, sizeof record, format.c_str(), i, i);
      std::fwrite(record, 1, static_cast<std::size_t>(n), f);
    }
    bytes_ = std::ftell(f);
    std::fclose(f);
  }
  ~Collection() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }
  long bytes() const { return bytes_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  long bytes_ = 0;
};

const Collection& TheCollection() {
  static Collection collection;
  return collection;
}

void Use(const Collection& c) {
  yaxo::ResetReader();
  std::strcpy(yaxo::settings.problemFile, c.path().c_str());
}

// One LoadNextProblem at record `first` and the ones after it; the walk to
// `first` is not timed.
void BM_LoadNextProblemAt(benchmark::State& state) {
  const Collection& c = TheCollection();
  Use(c);
  const long first = state.range(0) * (RecordCount - 1000) / 100;
  for (long i = 0; i < first; ++i) yaxo::LoadNextProblem(yaxo::settings.problemFile);
  for (auto _ : state) {
    yaxo::LoadNextProblem(yaxo::settings.problemFile);
    if (yaxo::problem.moveCount != 3) state.SkipWithError("a record did not load");
  }
  state.SetLabel("records from " + std::to_string(first + 1));
  yaxo::ResetReader();
  yaxo::ResetProblem();
}
BENCHMARK(BM_LoadNextProblemAt)->Arg(0)->Arg(50)->Arg(100)->Iterations(1000)->Unit(benchmark::kMicrosecond);

double RawReadSeconds(const Collection& c) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* f = std::fopen(c.path().c_str(), "rb");
  static char buffer[1 << 16];
  std::size_t total = 0;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) total += n;
  std::fclose(f);
  benchmark::DoNotOptimize(total);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double LineReadSeconds(const Collection& c) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* f = yaxo::text::OpenTextFile(c.path().c_str(), "r");
  char line[257];
  long lines = 0;
  while (yaxo::text::ReadLine(f, line, sizeof line)) ++lines;
  std::fclose(f);
  benchmark::DoNotOptimize(lines);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A whole pass: every record once. Counters: the pass against a raw read
// (fread in 64 KB blocks) and against a line-by-line read of the same file,
// and how much the peak memory grew during the pass.
void BM_WholePass(benchmark::State& state) {
  const Collection& c = TheCollection();
  double passSeconds = 0, rawSeconds = 0, lineSeconds = 0;
  long peakBefore = PeakKilobytes(), growth = 0;
  for (auto _ : state) {
    rawSeconds += RawReadSeconds(c);
    lineSeconds += LineReadSeconds(c);
    Use(c);
    peakBefore = PeakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < RecordCount; ++i) yaxo::LoadNextProblem(yaxo::settings.problemFile);
    passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    growth = PeakKilobytes() - peakBefore;
    if (yaxo::problem.moveCount != 3) state.SkipWithError("a record did not load");
  }
  state.counters["fileMB"] = static_cast<double>(c.bytes()) / 1e6;
  state.counters["passSeconds"] = passSeconds / static_cast<double>(state.iterations());
  state.counters["passToRawRead"] = passSeconds / rawSeconds;
  state.counters["passToLineRead"] = passSeconds / lineSeconds;
  state.counters["peakKB"] = static_cast<double>(PeakKilobytes());
  state.counters["peakGrowthKB"] = static_cast<double>(growth);
  yaxo::ResetReader();
  yaxo::ResetProblem();
}
BENCHMARK(BM_WholePass)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
