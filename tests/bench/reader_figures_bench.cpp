// The reader's three figures on a generated collection of about 50 MB in
// which about one record in five fails: yaxo-check --json --calls 3000 per loaded
// problem, the whole listing (yaxo-check FILE) against `grep -c` for "まで" on
// the same file, and the collection reader's fuzz target per input on its seeds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The shape of the collection that the goals were set on: 113,389 records
// in 50 MB, 92,678 of which load.
constexpr int RecordCount = 113389;
constexpr int LoadingCount = 92678;
constexpr int CheckCalls = 3000;

// Loads: a three-move solution. Fails: its first move leaves from an empty square.
const char LoadingRecordUtf8[] =
    "詰将棋：第%d番\n"
    "ＳＳタイトル：生成された問題 %d\n"
    "作者：ベンチマーク\n"
    "この行は読み飛ばされる。この行は読み飛ばされる。この行は読み飛ばされる。この行は読み飛ばされる。\n"
    "この行も読み飛ばされる。この行も読み飛ばされる。この行も読み飛ばされる。この行も読み飛ばされる。\n"
    "解説：玉方の応手は一通り。角を捨てて玉を呼び、金を打って詰む。この行も読み飛ばされる。\n"
    "攻方：33角 13歩 99香 98桂 97銀\n"
    "受方：11玉 22金 31香 41桂 51銀 61金\n"
    "攻方持駒：金 銀2 歩3\n"
    "作意：\n"
    "22角成(33) 同玉(11) 23金打 まで\n"
    "／詰将棋終了\n";
const char FailingRecordUtf8[] =
    "詰将棋：第%d番\n"
    "作品名：読めない問題 %d\n"
    "攻方：33角 13歩\n"
    "受方：11玉 22金\n"
    "作意：\n"
    "22角成(44) 同玉(11) 23金打 まで\n"
    "／詰将棋終了\n";

// The file stays under the build directory, for a profiler to read after the run.
class CheckCollection {
 public:
  CheckCollection() {
    std::filesystem::create_directories(YAXO_BENCH_DATA_DIR);
    path_ = std::string(YAXO_BENCH_DATA_DIR) + "/reader_figures.ykz";
    const std::string loading = yaxo::text::Utf8ToCp932(LoadingRecordUtf8);
    const std::string failing = yaxo::text::Utf8ToCp932(FailingRecordUtf8);
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    char record[1024];
    for (int i = 1; i <= RecordCount; ++i) {
      // The failing records spread evenly over the file.
      const bool fails = (static_cast<long long>(i) * (RecordCount - LoadingCount)) / RecordCount !=
                         (static_cast<long long>(i - 1) * (RecordCount - LoadingCount)) / RecordCount;
      const std::string& format = fails ? failing : loading;
      const int n = std::snprintf(record, sizeof record, format.c_str(), i, i);
      std::fwrite(record, 1, static_cast<std::size_t>(n), f);
    }
    bytes_ = std::ftell(f);
    std::fclose(f);
  }
  const std::string& path() const { return path_; }
  long bytes() const { return bytes_; }

 private:
  std::string path_;
  long bytes_ = 0;
};

const CheckCollection& TheCheckCollection() {
  static CheckCollection collection;
  return collection;
}

// Wall time of a shell command, its output thrown away.
double RunSeconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system((command + " >/dev/null").c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall times are the best of the iterations: the machine is shared, and the
// best run is the one least disturbed by other work.
void BM_CheckJsonPerLoadedProblem(benchmark::State& state) {
  const CheckCollection& c = TheCheckCollection();
  const std::string command = std::string(YAXO_CHECK_PATH) + " --json --calls " + std::to_string(CheckCalls) + " " + c.path();
  double best = 1e9;
  for (auto _ : state) {
    const double run = RunSeconds(command);
    if (run < 0) state.SkipWithError("yaxo-check failed");
    best = std::min(best, run);
  }
  // Each call loads one problem: the failing records it steps over count in its time.
  state.counters["usPerLoadedProblem"] = best / CheckCalls * 1e6;
  state.counters["fileMB"] = static_cast<double>(c.bytes()) / 1e6;
}
BENCHMARK(BM_CheckJsonPerLoadedProblem)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_ListingAgainstGrep(benchmark::State& state) {
  const CheckCollection& c = TheCheckCollection();
  const std::string listing = std::string(YAXO_CHECK_PATH) + " " + c.path();
  // LC_ALL=C and the CP932 bytes of "まで": grep counts the lines that hold
  // it, as the reader sees the file. Typed as it stands in a UTF-8 terminal,
  // the command looks for the UTF-8 bytes (and finds none): the second figure.
  const std::string grep = "LC_ALL=C grep -c \"$(printf '\\202\\334\\202\\305')\" " + c.path();
  const std::string grepAsTyped = "LC_ALL=C.UTF-8 grep -c \"まで\" " + c.path();
  double listingBest = 1e9, grepBest = 1e9, grepAsTypedBest = 1e9;
  for (auto _ : state) {
    const double run = RunSeconds(listing), count = RunSeconds(grep), typed = RunSeconds(grepAsTyped + " || true");
    if (run < 0 || count < 0 || typed < 0) state.SkipWithError("yaxo-check or grep failed");
    listingBest = std::min(listingBest, run);
    grepBest = std::min(grepBest, count);
    grepAsTypedBest = std::min(grepAsTypedBest, typed);
  }
  state.counters["listingSeconds"] = listingBest;
  state.counters["grepSeconds"] = grepBest;
  state.counters["listingToGrep"] = listingBest / grepBest;
  state.counters["listingToGrepAsTyped"] = listingBest / grepAsTypedBest;
}
BENCHMARK(BM_ListingAgainstGrep)->Iterations(9)->Unit(benchmark::kMillisecond);

std::vector<std::string> FuzzSeeds() {
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(YAXO_READER_FUZZ_SEEDS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// The fuzz target's function itself, without the fuzzer's instrumentation and
// sanitizers: what the reader costs per input.
void BM_ReaderFuzzInput(benchmark::State& state) {
  const std::vector<std::string> seeds = FuzzSeeds();
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& input = seeds[next++ % seeds.size()];
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  state.counters["inputsPerSecond"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReaderFuzzInput)->Unit(benchmark::kMicrosecond);

}  // namespace
