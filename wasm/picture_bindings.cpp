// The metafile export and the legends as the page sees them. Only
// conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>
#include <vector>

#include "binding_support.h"
#include "tressolind/emf.h"
#include "tressolind/jsformat.h"
#include "tressolind/legend.h"
#include "tressolind/renderer.h"
#include "tressolind/symbol_tables.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toArray;
using tressolind::wasm::toBytes;

namespace {

// Decoded pictures from an object mapping each href to {width, height, data}
// (data: the RGBA bytes, row by row from the top). Entries that are not such
// objects are left out.
EmfPictures picturesFrom(const val& given) {
  EmfPictures out;
  // Anything that is not a non-null object, such as a string or a number, yields no pictures
  // rather than an error. Only the object's own enumerable keys, as listed by Object.keys, are
  // visited.
  if (given.isUndefined() || given.isNull() || given.typeOf().as<std::string>() != "object") return out;
  const val keys = val::global("Object").call<val>("keys", given);
  const unsigned n = keys["length"].as<unsigned>();
  for (unsigned i = 0; i < n; ++i) {
    const std::string href = keys[i].as<std::string>();
    const val entry = given[href];
    if (entry.isUndefined() || entry.isNull()) continue;
    const val data = entry["data"];
    // An entry without numeric width and height, or without data, is skipped without an error, and
    // the other pictures are still read.
    if (!entry["width"].isNumber() || !entry["height"].isNumber() || data.isUndefined() || data.isNull()) continue;
    EmfPicture picture;
    picture.width = entry["width"].as<int>();
    picture.height = entry["height"].as<int>();
    // The buffer is sized from data's own length; a 2 by 3 picture arrives as 2 × 3 × 4 = 24
    // bytes.
    const unsigned length = data["length"].as<unsigned>();
    picture.rgba.resize(length);
    // One copy straight into the core's memory.
    val(emscripten::typed_memory_view(length, reinterpret_cast<unsigned char*>(picture.rgba.data())))
        .call<void>("set", data);
    // The keys come from Object.keys and so are distinct, which means emplace never meets an href
    // already present.
    out.emplace(href, std::move(picture));
  }
  return out;
}

val svgToEmfBytes(std::string svg, val pictures) {
  return guarded([&] { return toBytes(svgToEmf(svg, picturesFrom(pictures))); });
}

// The one-argument form converts with no decoded pictures.
val svgToEmfPlain(std::string svg) { return svgToEmfBytes(std::move(svg), val::undefined()); }

// `options` are the export picture's, plus `images`: the decoded pictures.
val exportEmfOf(const GenoDocument& doc, std::string map, val options) {
  return guarded([&] {
    EmfPictures pictures;
    // Options given as JSON text, which renderOptionsFrom also accepts, carry no images. Only an
    // object is searched for "images".
    if (!options.isUndefined() && !options.isNull() && !options.isString()) pictures = picturesFrom(options["images"]);
    return toBytes(exportEmf(doc, map, wasm::renderOptionsFrom(options), pictures));
  });
}

val exportEmfPlain(const GenoDocument& doc, std::string map) {
  return exportEmfOf(doc, std::move(map), val::undefined());
}

// Lists the hrefs in the SVG; these are the keys picturesFrom looks up when decoded pictures are
// passed back.
val imageHrefsOf(std::string svg) {
  return guarded([&] { return toArray(imageHrefs(svg)); });
}

val addLegendWith(GenoDocument& doc, std::string map, std::string kind, double x, double y, std::string notation) {
  return guarded([&] {
    LegendOptions o;
    o.map = std::move(map);
    // An empty notation means the document's own Global/Display/SymbolNotation, lowercased. An
    // explicit notation or the document's one then goes through resolveNotation.
    if (notation.empty()) notation = jsLower(pathText(&doc.root(), "Global/Display/SymbolNotation"));
    o.notation = std::string(resolveNotation(notation));
    return toArray(generateLegend(doc, kind, Point{x, y}, o));
  });
}

// The legend in the document's own notation.
val addLegend(GenoDocument& doc, std::string map, std::string kind, double x, double y) {
  // The empty notation is what makes addLegendWith read the document's setting.
  return addLegendWith(doc, std::move(map), std::move(kind), x, y, "");
}

// Each legend kind becomes {key, menuLabel, popupLabel}, in the order legendKinds gives them.
val legendKindList() {
  val list = val::array();
  for (const LegendKind& k : legendKinds()) {
    val entry = val::object();
    entry.set("key", std::string(k.key));
    entry.set("menuLabel", std::string(k.menuLabel));
    entry.set("popupLabel", std::string(k.popupLabel));
    list.call<void>("push", entry);
  }
  return list;
}

}  // namespace

// The shorter and longer forms share one name; embind chooses between them by the number of
// arguments.
EMSCRIPTEN_BINDINGS(tressolind_picture) {
  using namespace emscripten;
  function("exportEmf", &exportEmfPlain);
  function("exportEmf", &exportEmfOf);
  function("svgToEmf", &svgToEmfPlain);
  function("svgToEmf", &svgToEmfBytes);
  function("imageHrefs", &imageHrefsOf);
  function("addLegend", &addLegend);
  function("addLegend", &addLegendWith);
  function("legendKinds", &legendKindList);
}
