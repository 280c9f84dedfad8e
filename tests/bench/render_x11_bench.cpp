// The Cairo canvas at 1920x1080: a whole repaint against the partial repaint
// of one move, and the frames per second of painting every move of the
// built-in problem as yaxo-render does (with and without the PNG encoding).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/cairo_canvas_x11.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "settings/settings.h"
#include "shell/x11_host_x11.h"
#include "yaxo_render_png.h"

namespace yaxo {
namespace {

constexpr int Width = 1920, Height = 1080;

void Paint(Canvas& canvas, const Rect& client) { PaintBoard(canvas, client); }

void LayOut(X11Host& host, Canvas& canvas) {
  layout.screenWidth = host.ClientRect().right;
  layout.screenHeight = host.ClientRect().bottom;
  ComputeLayout(canvas);
}

// A headless saver at 1920x1080 with the built-in problem, played up to its
// move `moves`; the damage of that last move is left unpainted.
struct Saver {
  explicit Saver(int moves) {
    ResetSettings();
    ResetPlayback();
    ResetProblem();
    SaveNormalColours();
    X11HostHooks hooks;
    hooks.paint = Paint;
    hooks.resized = LayOut;
    host.AttachHeadless(Width, Height, hooks);
    StartNextProblem(host);
    host.PaintDamage();
    while (playback.moveIndex < moves) {
      host.PaintDamage();
      PlaybackTick(host);
    }
    damage = host.Damage();
  }
  X11Host host;
  std::vector<Rect> damage;
};

void RepaintBench(benchmark::State& state, bool partial) {
  Saver saver(40);  // move 40 of the built-in problem: a capture, squares and hand lines
  cairo_t* cr = cairo_create(saver.host.BackBuffer());
  CairoCanvas canvas(cr);
  const Rect client{0, 0, Width, Height};
  long pixels = 0;
  for (const Rect& r : saver.damage) pixels += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
  for (auto _ : state) {
    cairo_save(cr);
    if (partial) {
      ClipToRects(cr, saver.damage);
      canvas.SetDamage(&saver.damage);
    }
    PaintBoard(canvas, client);
    canvas.SetDamage(nullptr);
    cairo_restore(cr);
    cairo_surface_flush(saver.host.BackBuffer());
  }
  cairo_destroy(cr);
  state.counters["rects"] = static_cast<double>(saver.damage.size());
  state.counters["damaged_pixels"] = partial ? static_cast<double>(pixels) : Width * Height;
}

void BM_WholeRepaint(benchmark::State& state) { RepaintBench(state, false); }
void BM_PartialRepaint(benchmark::State& state) { RepaintBench(state, true); }
BENCHMARK(BM_WholeRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialRepaint)->Unit(benchmark::kMillisecond);

// yaxo-render --all-moves: a fresh surface, layout and whole paint per
// move; then the encoding to a file by yaxo-render's writer or by Cairo's.
enum class Output { NoFile, RenderPng, CairoPng };

void AllMoves(benchmark::State& state, Output output) {
  Saver saver(0);
  const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/yaxo_bench.png";
  long frames = 0;
  for (auto _ : state) {
    std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
    for (int m = 0; m <= problem.moveCount; ++m) {
      if (m > 0) ApplyMove(problem.moves[m]);
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
      cairo_t* cr = cairo_create(surface);
      {
        CairoCanvas canvas(cr);
        ComputeLayout(canvas);
        PaintBoard(canvas, Rect{0, 0, Width, Height});
      }
      cairo_destroy(cr);
      if (output == Output::RenderPng) WritePng(surface, file.c_str());
      if (output == Output::CairoPng) cairo_surface_write_to_png(surface, file.c_str());
      cairo_surface_destroy(surface);
      ++frames;
    }
  }
  std::remove(file.c_str());
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_RenderAllMovesPaintOnly(benchmark::State& state) { AllMoves(state, Output::NoFile); }
void BM_RenderAllMovesToPng(benchmark::State& state) { AllMoves(state, Output::RenderPng); }
void BM_RenderAllMovesToCairoPng(benchmark::State& state) { AllMoves(state, Output::CairoPng); }
BENCHMARK(BM_RenderAllMovesPaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAllMovesToPng)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderAllMovesToCairoPng)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace yaxo
