// Kinship selection on large documents: the whole tree around one person of
// the largest tree, that person's descendants and parents,
// and inverting a one-person selection, on synthetic documents of 10k and
// 100k people. Each run builds its own view of the links, as the editor's
// command does.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/kinship.h"
#include "tressolind/synth.h"

namespace {

using tressolind::GenoDocument;

const GenoDocument& documentOf(int people) {
  static std::map<int, GenoDocument> documents;
  auto it = documents.find(people);
  if (it == documents.end()) {
    // Read back from its text, as a document opened from a file is laid out in memory.
    GenoDocument parsed = GenoDocument::parse(tressolind::synthesizeDocument(people, 7).toXml());
    it = documents.emplace(people, std::move(parsed)).first;
  }
  return it->second;
}

// A person in the largest tree among a sample across the document, so that
// "entire" walks most of the links.
std::vector<std::string> startPerson(const GenoDocument& doc) {
  std::vector<tressolind::XmlElement*> people = doc.people();
  std::string best;
  size_t bestSize = 0;
  for (size_t i = 0; i < people.size(); i += people.size() / 16 + 1) {
    std::string id = people[i]->attrOr("ID");
    size_t size = tressolind::selectKin(doc, {id}, "entire").size();
    if (size > bestSize) {
      bestSize = size;
      best = id;
    }
  }
  return {best};
}

void selectKin(benchmark::State& state, const char* mode) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  std::vector<std::string> start = startPerson(doc);
  size_t selected = 0;
  for (auto _ : state) {
    std::vector<std::string> out = tressolind::selectKin(doc, start, mode);
    selected = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["selected"] = static_cast<double>(selected);
}

void invertSelection(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  std::vector<std::string> start = startPerson(doc);
  for (auto _ : state) {
    std::vector<std::string> out = tressolind::invertSelection(doc, start);
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK_CAPTURE(selectKin, entire, "entire")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(selectKin, descendants, "descendants")->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(selectKin, parents, "parents")->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(invertSelection)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
