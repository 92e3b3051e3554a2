// The undo journal on synthetic documents of 10k and 100k people: what one
// edit costs it (the comparison before the change, the edit, the comparison
// and images after it), one undo with its redo, and making its copy of a
// document that was just opened. For scale: serializing the whole document,
// which is what every edit used to cost before the journal.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/editing.h"
#include "tressolind/synth.h"
#include "tressolind/undo_journal.h"

namespace {

using tressolind::GenoDocument;
using tressolind::UndoJournal;

// Parsed from text, as the editor has it after opening a file.
GenoDocument documentOf(int people) {
  static std::map<int, std::string> texts;
  std::string& text = texts[people];
  if (text.empty()) text = tressolind::synthesizeDocument(people, 7).toXml();
  return GenoDocument::parse(text);
}

std::string middlePerson(const GenoDocument& doc) {
  std::vector<tressolind::XmlElement*> people = doc.people();
  return people[people.size() / 2]->attrOr("ID");
}

// One transaction as the editor runs it: begin, the edit, record, and the
// comparison (settle) that the editor makes after showing the change.
void moveOnePerson(benchmark::State& state) {
  GenoDocument doc = documentOf(static_cast<int>(state.range(0)));
  UndoJournal journal;
  journal.reset(doc);
  const std::string id = middlePerson(doc);
  double dx = 10;
  for (auto _ : state) {
    journal.begin(doc);
    tressolind::moveObjects(doc, {id}, dx, 0);
    journal.record(doc);
    journal.settle(doc);
    dx = -dx;
  }
  state.counters["images"] = static_cast<double>(journal.imageCount());
}

void renameOnePerson(benchmark::State& state) {
  GenoDocument doc = documentOf(static_cast<int>(state.range(0)));
  UndoJournal journal;
  journal.reset(doc);
  const std::string id = middlePerson(doc);
  int n = 0;
  for (auto _ : state) {
    journal.begin(doc);
    tressolind::setNames(doc, id, {{"First", "Name" + std::to_string(n++ % 10)}});
    journal.record(doc);
    journal.settle(doc);
  }
}

void undoAndRedo(benchmark::State& state) {
  GenoDocument doc = documentOf(static_cast<int>(state.range(0)));
  UndoJournal journal;
  journal.reset(doc);
  journal.begin(doc);
  tressolind::moveObjects(doc, {middlePerson(doc)}, 40, 0);
  journal.record(doc);
  int label = 0;
  for (auto _ : state) {
    journal.undo(doc, label);
    journal.redo(doc, label);
  }
}

// The journal's copy of a freshly opened document.
void prepareCopy(benchmark::State& state) {
  GenoDocument doc = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    UndoJournal journal;
    journal.prepare(doc);
    benchmark::DoNotOptimize(&journal);
  }
}

// The comparison alone, when nothing changed: begin after a noted change
// outside any step.
void compareUnchanged(benchmark::State& state) {
  GenoDocument doc = documentOf(static_cast<int>(state.range(0)));
  UndoJournal journal;
  journal.reset(doc);
  for (auto _ : state) {
    journal.noteOutsideChange();
    benchmark::DoNotOptimize(journal.begin(doc));
  }
}

void serializeWhole(benchmark::State& state) {
  GenoDocument doc = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string xml = doc.toXml();
    benchmark::DoNotOptimize(xml);
  }
}

}  // namespace

BENCHMARK(moveOnePerson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(renameOnePerson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(undoAndRedo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(compareUnchanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(prepareCopy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(serializeWhole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
