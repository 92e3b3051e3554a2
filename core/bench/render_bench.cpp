// Drawing a GenoMap: the renderer (indexes, geometry and the whole SVG
// fragment) and the export picture on synthetic documents of 1k, 10k and 100k
// people. After the runs it prints how 100k scales against 10k.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "tressolind/export_picture.h"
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
  size_t bytes = 0;
  for (auto _ : state) {
    GenogramRenderer r(doc, map, {}, options);
    std::string svg = r.render();
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svgMB"] = static_cast<double>(bytes) / 1e6;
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
      std::printf("%s: 100k / 10k = %.2f (target at most 12)\n", name, t100->second / t10->second);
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
