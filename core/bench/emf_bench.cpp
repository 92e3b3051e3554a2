// The metafile export: the whole way from a GenoMap (export picture and its
// translation) and the translation alone, on synthetic documents of 2,000 and
// 10,000 people.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "tressolind/emf.h"
#include "tressolind/export_picture.h"
#include "tressolind/synth.h"

namespace {

using namespace tressolind;

// One document is kept per size, synthesized on first use and before any timing loop, with the
// default seed.
const GenoDocument& documentOf(int people) {
  static std::map<int, std::unique_ptr<GenoDocument>> cache;
  auto& slot = cache[people];
  if (!slot) slot = std::make_unique<GenoDocument>(synthesizeDocument(people));
  return *slot;
}

// A fixed `today` value, so every iteration and every run render from the same input.
RenderOptions options() {
  RenderOptions o;
  o.today = "20240601";
  return o;
}

// This times the whole path, from picture to metafile; `emfMB` reports the size of the last
// output.
void BM_ExportEmf(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  const std::string map = doc.defaultMap();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string emf = exportEmf(doc, map, options());
    bytes = emf.size();
    benchmark::DoNotOptimize(emf.data());
  }
  state.counters["emfMB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SvgToEmf(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  // The SVG is built once, outside the loop, so only the translation is timed; the gap to
  // `BM_ExportEmf` is the picture's cost.
  const std::string svg = exportPicture(doc, doc.defaultMap(), options()).svg;
  for (auto _ : state) benchmark::DoNotOptimize(svgToEmf(svg).data());
  state.counters["svgMB"] = static_cast<double>(svg.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_ExportEmf)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgToEmf)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
