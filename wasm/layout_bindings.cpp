// AutoArrange and the other arrangement commands as the page sees them. Only
// conversions live here: a Document, a map name and identifiers in, plain
// numbers out.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "binding_support.h"
#include "tressolind/layout.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;

namespace {

// A selection of identifiers; null or undefined means the whole map.
std::optional<std::vector<std::string>> selectionFrom(const val& selection) {
  if (selection.isUndefined() || selection.isNull()) return std::nullopt;
  return emscripten::vecFromJSArray<std::string>(selection);
}

void arrangeWith(GenoDocument& doc, std::string map, val selection) {
  guarded([&] { autoArrange(doc, map, {}, selectionFrom(selection)); });
}

void arrangeMap(GenoDocument& doc, std::string map) { arrangeWith(doc, std::move(map), val::undefined()); }

void arrangeActive(GenoDocument& doc) { arrangeWith(doc, std::string(), val::undefined()); }

void trivialMap(GenoDocument& doc, std::string map) {
  guarded([&] { trivialArrange(doc, map); });
}

void trivialActive(GenoDocument& doc) { trivialMap(doc, std::string()); }

val offsetValue(Point p) {
  val out = val::object();
  out.set("dx", p.x);
  out.set("dy", p.y);
  return out;
}

val balanceOffsetOf(const GenoDocument& doc) {
  return guarded([&] { return offsetValue(balanceOffset(doc)); });
}

val balanceTreeOf(GenoDocument& doc) {
  return guarded([&] { return offsetValue(balanceTree(doc)); });
}

int compareNameTexts(std::string first, std::string second) { return compareNames(first, second); }

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_layout) {
  using namespace emscripten;
  // embind checks the argument count, so the optional arguments are overloads.
  function("autoArrange", &arrangeActive);
  function("autoArrange", &arrangeMap);
  function("autoArrange", &arrangeWith);
  function("trivialArrange", &trivialActive);
  function("trivialArrange", &trivialMap);
  function("balanceOffset", &balanceOffsetOf);
  function("balanceTree", &balanceTreeOf);
  function("compareNames", &compareNameTexts);
}
