// Copy and paste of many people: every person of a synthetic document of 1k
// people (with their families, links and relationships) copied, and the
// clipboard pasted back into the document it came from; also the two halves
// alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tressolind/clipboard.h"
#include "tressolind/document.h"
#include "tressolind/synth.h"

namespace {

using tressolind::GenoDocument;

const std::string& documentText(int people) {
  static std::string text;
  if (text.empty()) text = tressolind::synthesizeDocument(people, 7).toXml();
  return text;
}

std::vector<std::string> everyone(const GenoDocument& doc) {
  std::vector<std::string> ids;
  for (const tressolind::XmlElement* e : doc.people()) ids.push_back(e->attrOr("ID"));
  return ids;
}

void copyPeople(benchmark::State& state) {
  GenoDocument doc = GenoDocument::parse(documentText(static_cast<int>(state.range(0))));
  std::vector<std::string> ids = everyone(doc);
  for (auto _ : state) {
    std::string clip = tressolind::copySelection(doc, ids);
    benchmark::DoNotOptimize(clip);
  }
}

// `withCopy`: the copy is part of what is measured.
void paste(benchmark::State& state, bool withCopy) {
  const std::string& text = documentText(static_cast<int>(state.range(0)));
  GenoDocument source = GenoDocument::parse(text);
  std::vector<std::string> ids = everyone(source);
  std::string clip = tressolind::copySelection(source, ids);
  size_t pasted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GenoDocument doc = GenoDocument::parse(text);
    state.ResumeTiming();
    if (withCopy) clip = tressolind::copySelection(doc, ids);
    pasted = tressolind::pasteClipboard(doc, clip).size();
    benchmark::DoNotOptimize(pasted);
    state.PauseTiming();
    { GenoDocument gone = std::move(doc); }
    state.ResumeTiming();
  }
  state.counters["pasted"] = static_cast<double>(pasted);
  state.counters["clipboard_bytes"] = static_cast<double>(clip.size());
}

BENCHMARK(copyPeople)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paste, only, false)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paste, copyAndPaste, true)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
