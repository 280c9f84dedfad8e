// Partial against whole repaint over the built-in problem at 1920 x 1080: the
// share of the client area a move invalidates, and one tick plus the paint of
// its region (clipped, rasterised by the recording canvas) against a paint of
// the whole window; argument 1 turns on the caption and the last-move mark,
// whose band and previous square each move adds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "display/layout.h"
#include "display/painter.h"
#include "display/playback.h"
#include "problem/position.h"
#include "recording_canvas.h"
#include "records/collection_reader.h"
#include "settings/settings.h"

namespace yaxo {
namespace {

constexpr int Width = 1920, Height = 1080;
constexpr Rect Client{0, 0, Width, Height};

// Keeps the rectangles of the last invalidation.
class BenchHost final : public WindowHost {
 public:
  RegionHandle CreateRectRegion(const Rect& rect) override {
    // Each region is its own heap object, so handles already given out stay valid when regions_
    // grows.
    regions_.push_back(std::make_unique<std::vector<Rect>>(1, rect));
    return regions_.back().get();
  }
  bool CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) override {
    auto* d = static_cast<std::vector<Rect>*>(dest);
    const auto* ra = static_cast<std::vector<Rect>*>(a);
    const auto* rb = static_cast<std::vector<Rect>*>(b);
    // The union is built in a copy because dest may be the same region as a or b. Overlapping
    // rectangles are simply kept side by side; UnionArea counts them once.
    std::vector<Rect> both = *ra;
    both.insert(both.end(), rb->begin(), rb->end());
    *d = both;
    return true;
  }
  void DeleteRegion(RegionHandle region) override {
    std::erase_if(regions_, [&](const auto& r) { return r.get() == region; });
  }
  void InvalidateRegion(RegionHandle region, bool) override {
    all = false;
    // Copied, so the rectangles outlast a DeleteRegion of this handle.
    rects = *static_cast<std::vector<Rect>*>(region);
    ++invalidations;
  }
  void InvalidateAll(bool) override {
    // Marks a whole repaint, which TickToNextMove passes over as not being a move.
    all = true;
    rects.assign(1, Client);
    ++invalidations;
  }
  // Answers at once, so a message cannot hold up a run.
  int ShowMessage(const char*, unsigned, bool) override { return IdOk; }
  void Destroy() override {}
  void SetClassBackground(Colour) override {}
  Rect ClientRect() override { return Client; }

  bool all = false;
  int invalidations = 0;
  std::vector<Rect> rects;

 private:
  std::vector<std::unique_ptr<std::vector<Rect>>> regions_;
};

// The area of a union of rectangles, over the grid of their edges.
long long UnionArea(const std::vector<Rect>& rects) {
  std::vector<int> xs, ys;
  for (const Rect& r : rects) {
    xs.insert(xs.end(), {r.left, r.right});
    ys.insert(ys.end(), {r.top, r.bottom});
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  long long area = 0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
      for (const Rect& r : rects)
        if (xs[i] >= r.left && xs[i + 1] <= r.right && ys[j] >= r.top && ys[j + 1] <= r.bottom) {
          area += static_cast<long long>(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
          // Stops at the first rectangle that covers the cell, or an overlap would count twice.
          break;
        }
  return area;
}

void StartBuiltIn(BenchHost& host, bool captionAndMark = false) {
  ResetSettings();
  settings.options.caption = settings.options.markLastMove = captionAndMark;
  ResetProblem();
  ResetReader();
  ResetPlayback();
  SaveNormalColours();
  layout.screenWidth = Width;
  layout.screenHeight = Height;
  test::RecordingCanvas measure;
  ComputeLayout(measure);
  StartNextProblem(host);
}

// Ticks until a move's region is invalidated (pauses and problem starts in between).
void TickToNextMove(BenchHost& host) {
  for (;;) {
    const int before = host.invalidations;
    PlaybackTick(host);
    // A pause leaves the counter unchanged and a problem start sets all, so both lead to another
    // tick. Only the last invalidation of a tick is looked at.
    if (host.invalidations != before && !host.all) return;
  }
}

void BM_InvalidatedAreaPerMove(benchmark::State& state) {
  BenchHost host;
  double ratioSum = 0;
  int moves = 0;
  for (auto _ : state) {
    StartBuiltIn(host, state.range(0) != 0);
    for (int n = 0; n < 117; ++n) {
      TickToNextMove(host);
      ratioSum += static_cast<double>(UnionArea(host.rects)) / (static_cast<double>(Width) * Height);
      ++moves;
    }
  }
  state.counters["area_ratio"] = ratioSum / moves;
  ResetProblem();
}
BENCHMARK(BM_InvalidatedAreaPerMove)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_TickAndPartialPaint(benchmark::State& state) {
  BenchHost host;
  StartBuiltIn(host, state.range(0) != 0);
  test::RecordingCanvas canvas(Width, Height);
  for (auto _ : state) {
    TickToNextMove(host);
    canvas.ops.clear();
    canvas.clip = host.rects;
    PaintBoard(canvas, Client);
    benchmark::DoNotOptimize(canvas.pixels.data());
  }
  ResetProblem();
}
BENCHMARK(BM_TickAndPartialPaint)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

void BM_WholeWindowPaint(benchmark::State& state) {
  BenchHost host;
  StartBuiltIn(host, state.range(0) != 0);
  test::RecordingCanvas canvas(Width, Height);
  for (auto _ : state) {
    canvas.ops.clear();
    PaintBoard(canvas, Client);
    benchmark::DoNotOptimize(canvas.pixels.data());
  }
  ResetProblem();
}
BENCHMARK(BM_WholeWindowPaint)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

}  // namespace
}  // namespace yaxo
