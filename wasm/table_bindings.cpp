// The Table Layout, its CSV and the XML diff as the page sees them. Only
// conversions live here: tables and differences cross as one JSON text each,
// parsed once on the JavaScript side.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "binding_support.h"
#include "tressolind/diff.h"
#include "tressolind/tables.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toText;

namespace {

val parseJson(const std::string& json) { return val::global("JSON").call<val>("parse", toText(json)); }

val kindsOfTables() {
  return guarded([] {
    val out = val::array();
    for (const TableKind& kind : tableKinds()) {
      val entry = val::object();
      entry.set("key", std::string(kind.key));
      entry.set("title", std::string(kind.title));
      out.call<void>("push", entry);
    }
    return out;
  });
}

val tableOf(const GenoDocument& doc, std::string key) {
  return guarded([&] { return parseJson(tableJson(tableDefinition(key, doc))); });
}

void setCell(GenoDocument& doc, std::string key, std::string object, std::string column, std::string value) {
  guarded([&] { setTableCell(doc, key, object, column, value); });
}

val csvOf(const GenoDocument& doc, std::string key) {
  return guarded([&] { return toText(tableCsv(doc, key)); });
}

val differences(const GenoDocument& first, const GenoDocument& second) {
  return guarded([&] { return parseJson(diffJson(diffDocuments(first, second))); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_tables) {
  using namespace emscripten;
  function("tableKinds", &kindsOfTables);
  function("tableData", &tableOf);
  function("setTableCell", &setCell);
  function("tableCsv", &csvOf);
  function("diffDocuments", &differences);
}
