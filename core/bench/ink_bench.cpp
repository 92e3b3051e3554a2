// The ink stroke engine on long strokes: the live preview recomputes the
// whole outline from every sampled point on each pointer move, so the cost of
// one stroke of 2,000 points (a long, slow scribble) is what a move costs at
// the end of such a stroke. Measured for a mouse or finger (simulated
// pressure) and a pen (device pressure), the outline alone and with its path
// data.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <string>
#include <vector>

#include "tressolind/ink.h"

namespace {

using tressolind::InkInputPoint;

// A looping scribble sampled about every 2 units, with turns sharp enough to
// make corners now and then and a pressure that rises and falls.
std::vector<InkInputPoint> scribble(int count) {
  std::vector<InkInputPoint> points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double t = i * 0.05;
    const double x = 2.0 * i * 0.4 + 30 * std::sin(t * 1.7);
    const double y = 40 * std::sin(t) + 12 * std::cos(t * 5.3);
    points.push_back({x, y, 0.5 + 0.4 * std::sin(t * 0.7)});
  }
  return points;
}

void strokeOutline(benchmark::State& state, bool pen) {
  const std::vector<InkInputPoint> input = scribble(static_cast<int>(state.range(0)));
  const tressolind::InkOptions options = tressolind::editorInkOptions(1, pen, false);
  size_t outline = 0;
  for (auto _ : state) {
    std::vector<tressolind::Point> points = tressolind::inkStroke(input, options);
    outline = points.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["outline points"] = static_cast<double>(outline);
}

void strokePath(benchmark::State& state) {
  const std::vector<InkInputPoint> input = scribble(static_cast<int>(state.range(0)));
  const tressolind::InkOptions options = tressolind::editorInkOptions(1, false, false);
  for (auto _ : state) {
    std::string d = tressolind::inkPathData(tressolind::inkStroke(input, options));
    benchmark::DoNotOptimize(d);
  }
}

BENCHMARK_CAPTURE(strokeOutline, mouse, false)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(strokeOutline, pen, true)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(strokePath)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The page's WebAssembly heap never hands memory back, so a preview reuses
// the same pages on every move. Natively, glibc would return the freed
// outline to the system after each iteration and fault it in again, which
// on a virtual machine costs several times the geometry; keep it instead.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
