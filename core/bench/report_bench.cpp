// The HTML report of a whole document: a synthetic document of 2,147 people
// spread over 16 GenoMaps (one picture each, then the three tables), and of
// 10,000 people on the synthetic document's own maps.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "tressolind/report.h"
#include "tressolind/synth.h"

namespace {

using namespace tressolind;

// The synthetic document with its people, families and boxes dealt out over
// `maps` GenoMaps in document order, so each map holds a slice of the tree.
GenoDocument spreadOver(GenoDocument doc, int maps) {
  XmlElement& list = doc.coll("GenoMaps");
  list.kids.clear();
  for (int m = 1; m <= maps; ++m) list.appendElement("GenoMap").setAttr("Name", "Map " + std::to_string(m));
  for (auto collection : {&GenoDocument::individuals, &GenoDocument::families, &GenoDocument::labels}) {
    std::vector<XmlElement*> items = (doc.*collection)();
    for (size_t i = 0; i < items.size(); ++i) {
      XmlElement* position = firstChild(items[i], "Position");
      if (!position) continue;
      const size_t m = i * static_cast<size_t>(maps) / items.size();
      if (m == 0) position->removeAttr("GenoMap");
      else position->setAttr("GenoMap", "Map " + std::to_string(m + 1));
    }
  }
  return doc;
}

const GenoDocument& documentOf(int people, int maps) {
  static std::map<std::pair<int, int>, std::unique_ptr<GenoDocument>> cache;
  auto& slot = cache[{people, maps}];
  if (!slot) {
    GenoDocument doc = synthesizeDocument(people);
    slot = std::make_unique<GenoDocument>(maps > 0 ? spreadOver(std::move(doc), maps) : std::move(doc));
  }
  return *slot;
}

void BM_Report(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ReportOptions options;
  options.title = "Synthetic";
  options.generated = "15/12/2026, 12:00:00";
  options.render.today = "20260101";
  std::string html;
  for (auto _ : state) {
    html = buildReport(doc, options);
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["htmlMB"] = static_cast<double>(html.size()) / 1e6;
  size_t pictures = 0;
  for (size_t at = html.find("<section"); at != std::string::npos; at = html.find("<section", at + 1)) ++pictures;
  state.counters["pictures"] = static_cast<double>(pictures);
}

}  // namespace

BENCHMARK(BM_Report)->Args({2147, 16})->Args({10000, 0})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
