// The shuffled order over a generated collection of 100,000 records: the one
// pass that lists the places (against a pass of plain loads), the memory the
// list keeps, and a load at a random place against the next load in file order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "display/problem_order.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "settings/settings.h"
#include "text/convert.h"

namespace {

constexpr int RecordCount = 100000;

const char RecordUtf8[] =
    "詰将棋：第%d番\n"
    "ＳＳタイトル：生成された問題 %d\n"
    "攻方：33角 13歩 99香 98桂 97銀\n"
    "受方：11玉 22金 31香 41桂 51銀 61金\n"
    "攻方持駒：金 銀2 歩3\n"
    "作意：\n"
    "22角成(33) 同玉(11) 23金打 まで\n"
    "／詰将棋終了\n";

class Collection {
 public:
  Collection() {
    dir_ = std::filesystem::temp_directory_path() / ("yaxo_order_bench_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "collection.ykz").string();
    const std::string format = yaxo::text::Utf8ToCp932(RecordUtf8);
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    char record[1024];
    for (int i = 1; i <= RecordCount; ++i) {
      const int n = std::snprintf(record, sizeof record, format.c_str(), i, i);
      std::fwrite(record, 1, static_cast<std::size_t>(n), f);
    }
    std::fclose(f);
  }
  ~Collection() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

const Collection& TheCollection() {
  static Collection collection;
  return collection;
}

// A file of 20,000 SFEN records (about 1.7 MB), which the record readers read
// whole when it opens.
class SfenFile {
 public:
  SfenFile() {
    dir_ = std::filesystem::temp_directory_path() / ("yaxo_order_bench_sfen_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "problems.sfen").string();
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    for (int i = 0; i < SfenCount; ++i)
      std::fputs("sfen 8l/8k/9/6S2/9/9/9/9/B8 b GN2rb3g3s3n3l18p 1 moves 3d2c 1b2c 9i3c+ 2c3c N*4e 3c2b 4e3c+\n", f);
    std::fclose(f);
  }
  ~SfenFile() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }
  static constexpr int SfenCount = 20000;

 private:
  std::filesystem::path dir_;
  std::string path_;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The list of a round: its time against a pass of LoadNextProblem over the
// same records, and its bytes for each record.
void BM_ListPlaces(benchmark::State& state) {
  const Collection& c = TheCollection();
  yaxo::RecordPlaces list;
  double listSeconds = 0, passSeconds = 0;
  for (auto _ : state) {
    yaxo::ResetReader();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < RecordCount; ++i) yaxo::LoadNextProblem(c.path().c_str());
    passSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    yaxo::ListRecordPlaces(c.path().c_str(), list);
    listSeconds += Seconds(start);
    if (list.places.size() != RecordCount) state.SkipWithError("a record was not listed");
  }
  state.counters["listSeconds"] = listSeconds / static_cast<double>(state.iterations());
  state.counters["listToPass"] = listSeconds / passSeconds;
  state.counters["listKB"] = static_cast<double>(list.places.capacity() * sizeof list.places[0]) / 1024.0;
  state.counters["bytesPerRecord"] =
      static_cast<double>(list.places.capacity() * sizeof list.places[0]) / static_cast<double>(RecordCount);
  yaxo::ResetReader();
  yaxo::ResetProblem();
}
BENCHMARK(BM_ListPlaces)->Iterations(2)->Unit(benchmark::kMillisecond);

// A shuffled load (a seek to a random place of the file) against the next
// load in file order, in a .ykz and in one large record file.
void BM_ShuffledLoad(benchmark::State& state) {
  static const SfenFile sfen;
  const std::string& path = state.range(1) != 0 ? sfen.path() : TheCollection().path();
  yaxo::ResetSettings();
  std::strcpy(yaxo::settings.problemFile, path.c_str());
  yaxo::settings.options.shuffle = state.range(0) != 0;
  yaxo::ResetReader();
  yaxo::ResetProblemOrder();
  yaxo::SeedProblemOrder(7);
  yaxo::LoadChosenProblem();  // the list, not timed
  for (auto _ : state) {
    yaxo::LoadChosenProblem();
    if (yaxo::problem.moveCount != (state.range(1) != 0 ? 7 : 3)) state.SkipWithError("a record did not load");
  }
  state.SetLabel(std::string(state.range(0) != 0 ? "shuffled" : "file order") +
                 (state.range(1) != 0 ? ", 20,000 SFEN records in one file" : ", 100,000 .ykz records"));
  yaxo::ResetProblemOrder();
  yaxo::ResetReader();
  yaxo::ResetProblem();
  yaxo::ResetSettings();
}
BENCHMARK(BM_ShuffledLoad)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
