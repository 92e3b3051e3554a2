// Drawing a GenoMap: the renderer (indexes, geometry and the whole SVG
// fragment, written into one buffer reused from run to run as the editor
// does) and the export picture on synthetic documents of 1k, 10k and 100k
// people; and the editor's view of a map: one screen around the map's centre
// with a screen of margin on each side, at 100 % and zoomed out to 10 %.
// After the runs it prints how 100k scales against 10k.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "tressolind/export_picture.h"
#include "tressolind/extents.h"
#include "tressolind/renderer.h"
#include "tressolind/synth.h"

namespace {

using namespace tressolind;

const GenoDocument& documentOf(int people) {
  static std::map<int, std::unique_ptr<GenoDocument>> cache;
  auto& slot = cache[people];
  if (!slot) slot = std::make_unique<GenoDocument>(synthesizeDocument(people));
  return *slot;
}

void BM_Render(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  const std::string map = doc.defaultMap();
  RenderOptions options;
  options.today = "20240601";
  // The buffer has the size of a drawing before the runs, as it has in a
  // program that draws again and again.
  std::string svg;
  GenogramRenderer(doc, map, {}, options).renderInto(svg);
  for (auto _ : state) {
    GenogramRenderer r(doc, map, {}, options);
    r.renderInto(svg);
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svgMB"] = static_cast<double>(svg.size()) / 1e6;
}

// What the editor draws of a map: a 1280 x 800 pixel screen at the map's
// centre at the given scale (percent), with one screen of margin on each
// side, text too small to read left out, as ASCII markup.
void BM_RenderView(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  const std::string map = doc.defaultMap();
  const double scale = static_cast<double>(state.range(1)) / 100;
  const Extent e = mapExtent(doc, map);
  const double w = 1280 / scale, h = 800 / scale;
  const double cx = e.x + e.w / 2, cy = e.y + e.h / 2;
  RenderOptions options;
  options.today = "20240601";
  options.view = ViewRect{cx - 1.5 * w, cy - 1.5 * h, cx + 1.5 * w, cy + 1.5 * h};
  options.scale = scale;
  options.ascii = true;
  std::string svg;
  for (auto _ : state) {
    GenogramRenderer r(doc, map, {}, options);
    r.renderInto(svg);
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svgMB"] = static_cast<double>(svg.size()) / 1e6;
}

void BM_RenderGenoPro(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  const std::string map = doc.defaultMap();
  RenderOptions options;
  options.notation = "genopro";
  options.today = "20240601";
  for (auto _ : state) {
    GenogramRenderer r(doc, map, {}, options);
    benchmark::DoNotOptimize(r.render().data());
  }
}

void BM_ExportPicture(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  const std::string map = doc.defaultMap();
  RenderOptions options;
  options.today = "20240601";
  for (auto _ : state) benchmark::DoNotOptimize(exportPicture(doc, map, options).svg.data());
}

BENCHMARK(BM_Render)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RenderView)
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Args({100000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGenoPro)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPicture)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Collects the mean time of each run so the scaling can be printed at the end.
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* name : {"BM_Render", "BM_ExportPicture"}) {
      std::string base = name;
      auto t10 = times_.find(base + "/10000");
      auto t100 = times_.find(base + "/100000");
      if (t10 == times_.end() || t100 == times_.end() || t10->second <= 0) continue;
      std::printf("%s: 100k / 10k = %.2f (target at most 11)\n", name, t100->second / t10->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
