// The undo journal as the page sees it: one journal per editor, handed the
// current document on every call. Undo and redo change that document in place,
// so the page's handle stays the same.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "binding_support.h"
#include "tressolind/document.h"
#include "tressolind/undo_journal.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;

namespace {

bool beginB(UndoJournal& journal, const GenoDocument& doc) {
  return guarded([&] { return journal.begin(doc); });
}

void resetB(UndoJournal& journal, const GenoDocument& doc) {
  guarded([&] { journal.reset(doc); });
}

void prepareB(UndoJournal& journal, const GenoDocument& doc) {
  guarded([&] { journal.prepare(doc); });
}

void recordB(UndoJournal& journal, const GenoDocument& doc) {
  guarded([&] { journal.record(doc); });
}

void settleB(UndoJournal& journal, const GenoDocument& doc) {
  guarded([&] { journal.settle(doc); });
}

void recordReplacementB(UndoJournal& journal, int label) {
  guarded([&] { journal.recordReplacement(label); });
}

void recordOpenedB(UndoJournal& journal, GenoDocument& previous, int label) {
  guarded([&] { journal.recordOpened(previous, label); });
}

void recordTextB(UndoJournal& journal, const std::string& xml, int label) {
  guarded([&] { journal.recordText(xml, label); });
}

// null when there was nothing to undo (redo), else the label of the document
// now current (the given one unless a whole document came back).
val stepB(UndoJournal& journal, GenoDocument& doc, int label, bool forward) {
  return guarded([&] {
    bool done = forward ? journal.redo(doc, label) : journal.undo(doc, label);
    return done ? val(label) : val::null();
  });
}

val undoB(UndoJournal& journal, GenoDocument& doc, int label) { return stepB(journal, doc, label, false); }
val redoB(UndoJournal& journal, GenoDocument& doc, int label) { return stepB(journal, doc, label, true); }

double undoCountB(const UndoJournal& journal) { return static_cast<double>(journal.undoCount()); }
double redoCountB(const UndoJournal& journal) { return static_cast<double>(journal.redoCount()); }
double imageCountB(const UndoJournal& journal) { return static_cast<double>(journal.imageCount()); }

double objectCountB(const GenoDocument& doc) { return static_cast<double>(topLevelObjectCount(doc)); }

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_undo) {
  using namespace emscripten;
  class_<UndoJournal>("UndoJournal")
      .constructor<>()
      .function("reset", &resetB)
      .function("noteOutsideChange", &UndoJournal::noteOutsideChange)
      .function("begin", &beginB)
      .function("prepare", &prepareB)
      .function("record", &recordB)
      .function("settle", &settleB)
      .function("recordReplacement", &recordReplacementB)
      .function("recordOpened", &recordOpenedB)
      .function("recordText", &recordTextB)
      .function("undo", &undoB)
      .function("redo", &redoB)
      .function("undoCount", &undoCountB)
      .function("redoCount", &redoCountB)
      .function("imageCount", &imageCountB);
  function("topLevelObjectCount", &objectCountB);
}
