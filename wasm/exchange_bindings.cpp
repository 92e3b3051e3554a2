// The Problem Spotter and GEDCOM as the page sees them. Only conversions live
// here: a Document and a date in, one plain array of problems out; bytes in, a
// new Document out; a Document in, GEDCOM text out.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "binding_support.h"
#include "tressolind/gedcom.h"
#include "tressolind/problems.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toText;

namespace {

// Built as one JSON text and parsed once, so a long list crosses in one step.
val parseJson(const std::string& json) { return val::global("JSON").call<val>("parse", toText(json)); }

val problemsOf(const GenoDocument& doc, std::string today) {
  return guarded([&] { return parseJson(problemsJson(findProblems(doc, today))); });
}

GenoDocument* importBytes(const std::string& bytes) {
  return guarded([&] { return new GenoDocument(importGedcom(bytes)); });
}

val exportText(const GenoDocument& doc) {
  return guarded([&] { return toText(exportGedcom(doc)); });
}

val recordsOf(const std::string& text) {
  return guarded([&] { return parseJson(gedcomRecordsJson(parseGedcom(text))); });
}

std::string charsetOf(const std::string& bytes) {
  return guarded([&] { return gedcomCharset(bytes); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_exchange) {
  using namespace emscripten;
  function("findProblems", &problemsOf);
  function("importGedcom", &importBytes, allow_raw_pointers());
  function("exportGedcom", &exportText);
  function("parseGedcom", &recordsOf);
  function("gedcomCharset", &charsetOf);
}
