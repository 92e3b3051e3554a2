// The People list is rebuilt on every render and every keystroke in the
// search field: the whole list, a search that matches many people (every
// field is looked at), one that matches few, and one with a space (which
// searches the joined fields), on synthetic documents of 1k and 10k people;
// and searching an index already built, as typing does.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "tressolind/details.h"
#include "tressolind/document.h"
#include "tressolind/synth.h"

namespace {

using tressolind::GenoDocument;

const GenoDocument& documentOf(int people) {
  static std::map<int, GenoDocument> documents;
  auto it = documents.find(people);
  if (it == documents.end()) {
    // Read back from its text, as a document opened from a file is laid out
    // in memory.
    GenoDocument parsed = GenoDocument::parse(tressolind::synthesizeDocument(people, 7).toXml());
    it = documents.emplace(people, std::move(parsed)).first;
  }
  return it->second;
}

void peopleList(benchmark::State& state, const char* search) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tressolind::PeopleListing listing = tressolind::peopleList(doc, search);
    benchmark::DoNotOptimize(listing);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Typing a search: the index of the document is built once, then searched
// keystroke by keystroke.
void peopleIndexSearch(benchmark::State& state, const char* search) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  tressolind::PeopleIndex index(doc);
  index.list("x");  // the lower-cased search texts made once, as after the first keystroke
  for (auto _ : state) {
    tressolind::PeopleListing listing = index.list(search);
    benchmark::DoNotOptimize(listing);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void peopleListJson(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string json = tressolind::peopleListJson(tressolind::peopleList(doc, ""));
    benchmark::DoNotOptimize(json);
  }
}

BENCHMARK_CAPTURE(peopleList, everybody, "")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(peopleList, many, "a")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(peopleList, few, "zzq")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(peopleList, withSpace, "an s")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(peopleIndexSearch, typed, "an")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(peopleIndexSearch, everybody, "")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(peopleListJson)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
