// AutoArrange on synthetic documents of 1k, 10k and 100k people, and on a
// document in which cousins marry generation after generation (every family
// then sits on a cycle of links, so the sweeps run their longest).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tressolind/document.h"
#include "tressolind/layout.h"
#include "tressolind/synth.h"

namespace {

using tressolind::GenoDocument;

// Generation after generation of `width` couples with a son and a daughter
// each; the son of couple i marries the daughter of couple i + 1, so from the
// third generation on every couple are cousins.
std::string cousinDocument(int width, int generations) {
  std::string people, families, links;
  auto person = [&](const std::string& id, const char* gender, int x, int y) {
    people += "<Individual ID=\"" + id + "\"><Gender>" + gender + "</Gender><Position>" + std::to_string(x) + "," +
              std::to_string(y) + "</Position></Individual>";
  };
  auto link = [&](const std::string& ind, const std::string& fam, const char* kind) {
    links += "<PedigreeLink PedigreeLink=\"" + std::string(kind) + "\" Family=\"" + fam + "\" Individual=\"" + ind +
             "\"/>";
  };
  for (int g = 0; g < generations; ++g) {
    for (int i = 0; i < width; ++i) {
      const std::string fam = "f" + std::to_string(g) + "_" + std::to_string(i);
      const int y = -200 * g;
      families += "<Family ID=\"" + fam + "\"><Position>" + std::to_string(200 * i + 30) + "," + std::to_string(y - 50) +
                  "</Position></Family>";
      std::string husband, wife;
      if (g == 0) {
        husband = "h" + std::to_string(i);
        wife = "w" + std::to_string(i);
        person(husband, "M", 200 * i, y);
        person(wife, "F", 200 * i + 60, y);
      } else {
        husband = "s" + std::to_string(g - 1) + "_" + std::to_string(i);
        wife = "d" + std::to_string(g - 1) + "_" + std::to_string((i + 1) % width);
      }
      link(husband, fam, "Parent");
      link(wife, fam, "Parent");
      const std::string son = "s" + std::to_string(g) + "_" + std::to_string(i);
      const std::string daughter = "d" + std::to_string(g) + "_" + std::to_string(i);
      person(son, "M", 200 * i, y - 100);
      person(daughter, "F", 200 * i + 60, y - 100);
      link(son, fam, "Biological");
      link(daughter, fam, "Biological");
    }
  }
  return "<GenoPro><Individuals>" + people + "</Individuals><Families>" + families + "</Families><PedigreeLinks>" +
         links + "</PedigreeLinks></GenoPro>";
}

void runArrange(benchmark::State& state, const GenoDocument& source, const std::string& map) {
  for (auto _ : state) {
    state.PauseTiming();
    GenoDocument doc(source.root().clone());
    state.ResumeTiming();
    tressolind::autoArrange(doc, map);
    benchmark::DoNotOptimize(doc.root().kids.size());
    state.PauseTiming();
    { GenoDocument discard(std::move(doc)); }
    state.ResumeTiming();
  }
}

void BM_AutoArrangeSynthetic(benchmark::State& state) {
  static int cachedPeople = -1;
  static std::unique_ptr<GenoDocument> cached;
  const int people = static_cast<int>(state.range(0));
  if (people != cachedPeople) {
    cached = std::make_unique<GenoDocument>(tressolind::synthesizeDocument(people));
    cachedPeople = people;
  }
  const std::string map = cached->genoMaps().empty() ? std::string() : cached->genoMaps().front()->attrOr("Name");
  runArrange(state, *cached, map);
  state.counters["individuals"] = static_cast<double>(cached->individuals().size());
}
BENCHMARK(BM_AutoArrangeSynthetic)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AutoArrangeCousinMarriages(benchmark::State& state) {
  const GenoDocument doc = GenoDocument::parse(cousinDocument(static_cast<int>(state.range(0)), 10));
  runArrange(state, doc, std::string());
  state.counters["individuals"] = static_cast<double>(doc.individuals().size());
}
// 11,000 and 22,000 people: twice the people should take about twice the time.
BENCHMARK(BM_AutoArrangeCousinMarriages)->Arg(50)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
