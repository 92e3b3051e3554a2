// The renderer and the export picture as the page sees them: a GenoMap of a
// Document drawn as one SVG string, the standalone export picture, and the
// page rectangles of a print. Only conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>
#include <vector>

#include "binding_support.h"
#include "tressolind/export_picture.h"
#include "tressolind/extents.h"
#include "tressolind/line_styles.h"
#include "tressolind/renderer.h"
#include "tressolind/symbol_tables.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;

namespace {

bool flagOf(const val& object, const char* name) {
  val v = object[name];
  return !v.isUndefined() && !v.isNull() && v.as<bool>();
}

std::string textOf(const val& object, const char* name) {
  val v = object[name];
  return v.isString() ? v.as<std::string>() : std::string();
}

// Renderer options from a plain object or its JSON text. `pictures` may be a
// function from picture ID to URL or an object mapping IDs to URLs.
RenderOptions optionsFrom(val given) {
  RenderOptions o;
  if (given.isUndefined() || given.isNull()) return o;
  if (given.isString()) given = val::global("JSON").call<val>("parse", given);
  o.notation = textOf(given, "notation");
  o.pictureMode = flagOf(given, "pictureMode");
  o.hideEmotional = flagOf(given, "hideEmotional");
  o.kinship = flagOf(given, "kinship");
  o.smooth = flagOf(given, "smooth");
  o.today = textOf(given, "today");
  val medical = given["medical"];
  if (!medical.isUndefined() && !medical.isNull()) {
    o.medical.diagonal = flagOf(medical, "diagonal");
    o.medical.diamond = flagOf(medical, "diamond");
    o.medical.brackets = flagOf(medical, "brackets");
  }
  val pictures = given["pictures"];
  if (pictures.typeOf().as<std::string>() == "function") {
    o.pictures = [pictures](const std::string& id) {
      val url = pictures(id);
      return url.isString() ? url.as<std::string>() : std::string();
    };
  } else if (pictures.typeOf().as<std::string>() == "object" && !pictures.isNull()) {
    o.pictures = [pictures](const std::string& id) {
      val url = pictures[id];
      return url.isString() ? url.as<std::string>() : std::string();
    };
  }
  return o;
}

std::vector<std::string> idsFrom(const val& selection) {
  if (selection.isUndefined() || selection.isNull()) return {};
  return emscripten::vecFromJSArray<std::string>(selection);
}

std::string renderMap(const GenoDocument& doc, std::string map, val options, val selection) {
  return guarded([&] { return GenogramRenderer(doc, std::move(map), idsFrom(selection), optionsFrom(options)).render(); });
}

std::string renderMapPlain(const GenoDocument& doc, std::string map) {
  return renderMap(doc, std::move(map), val::undefined(), val::undefined());
}

std::string renderMapWith(const GenoDocument& doc, std::string map, val options) {
  return renderMap(doc, std::move(map), std::move(options), val::undefined());
}

val exportPictureOf(const GenoDocument& doc, std::string map, val options) {
  return guarded([&] {
    ExportPicture pic = exportPicture(doc, map, optionsFrom(options));
    val out = val::object();
    out.set("svg", pic.svg);
    out.set("w", pic.w);
    out.set("h", pic.h);
    return out;
  });
}

val exportPictureOfPlain(const GenoDocument& doc, std::string map) {
  return exportPictureOf(doc, std::move(map), val::undefined());
}

val extentValue(const Extent& e) {
  val out = val::object();
  out.set("x", e.x);
  out.set("y", e.y);
  out.set("w", e.w);
  out.set("h", e.h);
  return out;
}

val mapExtentOf(const GenoDocument& doc, std::string map) {
  return guarded([&] { return extentValue(mapExtent(doc, map)); });
}

val paginateExtent(val extent, val layout) {
  return guarded([&] {
    Extent e{extent["x"].as<double>(), extent["y"].as<double>(), extent["w"].as<double>(),
             extent["h"].as<double>()};
    PageLayout l;
    if (!layout.isUndefined() && !layout.isNull()) {
      if (layout["paper"].isString()) l.paper = layout["paper"].as<std::string>();
      if (!layout["landscape"].isUndefined()) l.landscape = layout["landscape"].as<bool>();
      if (layout["pagesWide"].isNumber()) l.pagesWide = layout["pagesWide"].as<int>();
      if (!layout["title"].isUndefined()) l.title = layout["title"].as<bool>();
    }
    val pages = val::array();
    for (const Extent& page : paginate(e, l)) pages.call<void>("push", extentValue(page));
    return pages;
  });
}

val objectUrlsOf(std::string svg) {
  return guarded([&] {
    val urls = val::array();
    for (const auto& u : objectUrls(svg)) urls.call<void>("push", u);
    return urls;
  });
}

// `replacements`: an array of [from, to] pairs.
std::string replaceUrlsIn(std::string svg, val replacements) {
  return guarded([&] {
    std::vector<std::pair<std::string, std::string>> pairs;
    const unsigned n = replacements["length"].as<unsigned>();
    for (unsigned i = 0; i < n; ++i) {
      val pair = replacements[i];
      pairs.emplace_back(pair[0].as<std::string>(), pair[1].as<std::string>());
    }
    return replaceUrls(svg, pairs);
  });
}

val paperSizeList() {
  val list = val::array();
  for (const PaperSize& p : paperSizes()) {
    val entry = val::object();
    entry.set("name", std::string(p.name));
    entry.set("width", p.width);
    entry.set("height", p.height);
    list.call<void>("push", entry);
  }
  return list;
}

val notationList() {
  val list = val::array();
  for (const NotationInfo& n : notations()) {
    val entry = val::object();
    entry.set("key", std::string(n.key));
    entry.set("title", std::string(n.title));
    list.call<void>("push", entry);
  }
  return list;
}

// The emotional relationship types in catalogue order with their names and
// descriptions, for toolbars, menus and the details panel.
val emotionalTypeList() {
  val list = val::array();
  for (const EmotionalType& t : emotionalTypes()) {
    val entry = val::object();
    entry.set("value", std::string(t.value));
    entry.set("name", std::string(t.name));
    entry.set("description", std::string(t.description));
    list.call<void>("push", entry);
  }
  return list;
}

}  // namespace

RenderOptions tressolind::wasm::renderOptionsFrom(val given) { return optionsFrom(std::move(given)); }

EMSCRIPTEN_BINDINGS(tressolind_render) {
  using namespace emscripten;
  // embind checks the argument count, so the optional arguments are overloads.
  function("renderMap", &renderMapPlain);
  function("renderMap", &renderMapWith);
  function("renderMap", &renderMap);
  function("exportPicture", &exportPictureOfPlain);
  function("exportPicture", &exportPictureOf);
  function("paginate", &paginateExtent);
  function("mapExtent", &mapExtentOf);
  function("objectUrls", &objectUrlsOf);
  function("replaceUrls", &replaceUrlsIn);
  function("paperSizes", &paperSizeList);
  function("symbolNotations", &notationList);
  function("emotionalTypes", &emotionalTypeList);
}
