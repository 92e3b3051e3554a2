// Comparing two documents of 10,000 people (and 1,000): a document with an
// unchanged copy of itself, with a copy in which every tenth person moved and
// was renamed, and with a different document of the same size (every item
// differs or is new). Also the Table Layout's people and links tables built
// and written as the JSON the page reads, and as CSV.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "tressolind/diff.h"
#include "tressolind/document.h"
#include "tressolind/editing.h"
#include "tressolind/synth.h"
#include "tressolind/tables.h"

namespace {

using tressolind::GenoDocument;

// Read back from text, as documents opened from files are laid out in memory.
GenoDocument synth(int people, uint32_t seed) {
  return GenoDocument::parse(tressolind::synthesizeDocument(people, seed).toXml());
}

const GenoDocument& documentOf(int people, uint32_t seed) {
  static std::map<std::pair<int, uint32_t>, GenoDocument> documents;
  auto key = std::make_pair(people, seed);
  auto it = documents.find(key);
  if (it == documents.end()) it = documents.emplace(key, synth(people, seed)).first;
  return it->second;
}

const GenoDocument& editedCopy(int people) {
  static std::map<int, GenoDocument> documents;
  auto it = documents.find(people);
  if (it == documents.end()) {
    GenoDocument doc = synth(people, 7);
    std::vector<tressolind::XmlElement*> all = doc.people();
    for (size_t i = 0; i < all.size(); i += 10) {
      tressolind::XmlElement& person = *all[i];
      tressolind::Point p = doc.pos(person);
      doc.setPos(person, {p.x + 5, p.y});
      tressolind::setNames(doc, person.attrOr("ID"), {{"First", "Changed"}});
    }
    it = documents.emplace(people, std::move(doc)).first;
  }
  return it->second;
}

void diffSame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const GenoDocument& a = documentOf(n, 7);
  GenoDocument b = synth(n, 7);
  for (auto _ : state) benchmark::DoNotOptimize(tressolind::diffDocuments(a, b));
}

void diffEdited(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const GenoDocument& a = documentOf(n, 7);
  const GenoDocument& b = editedCopy(n);
  size_t entries = 0;
  for (auto _ : state) entries = tressolind::diffDocuments(a, b).size();
  state.counters["entries"] = static_cast<double>(entries);
}

void diffOther(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const GenoDocument& a = documentOf(n, 7);
  const GenoDocument& b = documentOf(n, 8);
  size_t entries = 0;
  for (auto _ : state) entries = tressolind::diffDocuments(a, b).size();
  state.counters["entries"] = static_cast<double>(entries);
}

void tableJson(benchmark::State& state, const char* key) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)), 7);
  for (auto _ : state) {
    std::string json = tressolind::tableJson(tressolind::tableDefinition(key, doc));
    benchmark::DoNotOptimize(json);
  }
}

void tableCsv(benchmark::State& state) {
  const GenoDocument& doc = documentOf(static_cast<int>(state.range(0)), 7);
  for (auto _ : state) benchmark::DoNotOptimize(tressolind::tableCsv(doc, "individuals"));
}

}  // namespace

BENCHMARK(diffSame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(diffEdited)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(diffOther)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tableJson, individuals, "individuals")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tableJson, links, "links")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(tableCsv)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
