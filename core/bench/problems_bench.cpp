// The Problem Spotter runs after every drawing of the editor, so it must stay
// well inside a frame: synthetic documents of 1k, 10k and 100k people, read
// back from their text as an opened file is laid out in memory.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/problems.h"
#include "tressolind/synth.h"

namespace {

using tressolind::GenoDocument;

const GenoDocument& documentOf(int people) {
  static std::map<int, GenoDocument> documents;
  auto it = documents.find(people);
  if (it == documents.end()) {
    GenoDocument parsed = GenoDocument::parse(tressolind::synthesizeDocument(people, 3).toXml());
    it = documents.emplace(people, std::move(parsed)).first;
  }
  return it->second;
}

void BM_FindProblems(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  size_t found = 0;
  for (auto _ : state) {
    std::vector<tressolind::Problem> problems = tressolind::findProblems(doc, "20250601");
    found = problems.size();
    benchmark::DoNotOptimize(problems);
  }
  state.counters["problems"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindProblems)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
