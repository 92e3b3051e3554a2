// The HTML report and its phrases as the page sees them. Only conversions
// live here: a Document and plain options in, the page's text out.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "binding_support.h"
#include "tressolind/renderer.h"
#include "tressolind/report.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toText;

namespace {

// The string members of a plain object; anything else is left out.
ReportPhrases phrasesFrom(const val& given) {
  ReportPhrases phrases;
  if (given.isUndefined() || given.isNull()) return phrases;
  val keys = val::global("Object").call<val>("keys", given);
  const unsigned n = keys["length"].as<unsigned>();
  for (unsigned i = 0; i < n; ++i) {
    const std::string key = keys[i].as<std::string>();
    val text = given[key];
    if (text.isString()) phrases[key] = text.as<std::string>();
  }
  return phrases;
}

std::string textOf(const val& object, const char* name) {
  val v = object[name];
  return v.isString() ? v.as<std::string>() : std::string();
}

// `settings`: { title, generated, phrases, options } (options as renderMap takes them).
val reportOf(const GenoDocument& doc, val settings) {
  return guarded([&] {
    ReportOptions o;
    o.title = textOf(settings, "title");
    o.generated = textOf(settings, "generated");
    o.phrases = phrasesFrom(settings["phrases"]);
    o.render = tressolind::wasm::renderOptionsFrom(settings["options"]);
    return toText(buildReport(doc, o));
  });
}

val phraseRows(val user) {
  return guarded([&] {
    val rows = val::array();
    for (const auto& [key, text] : reportPhraseRows(phrasesFrom(user))) {
      val row = val::object();
      row.set("key", key);
      row.set("text", text);
      rows.call<void>("push", row);
    }
    return rows;
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_report) {
  using namespace emscripten;
  function("buildReport", &reportOf);
  function("reportPhraseRows", &phraseRows);
}
