// The renderer and the export picture as the page sees them: a GenoMap of a
// Document drawn as one SVG string (whole, or the editor's view of it), the
// standalone export picture, the page rectangles of a print, and what the
// editor asks of a whole map. Only conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding_support.h"
#include "tressolind/editing.h"
#include "tressolind/export_picture.h"
#include "tressolind/extents.h"
#include "tressolind/line_styles.h"
#include "tressolind/low_detail.h"
#include "tressolind/renderer.h"
#include "tressolind/symbol_tables.h"
#include "tressolind/undo_journal.h"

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
  val view = given["view"];
  if (!view.isNull() && view.typeOf().as<std::string>() == "object") {
    // A view that is not four numbers leaves the whole map drawn.
    auto number = [&](const char* name) { val v = view[name]; return v.isNumber() ? v.as<double>() : NAN; };
    const double x = number("x"), y = number("y"), w = number("w"), h = number("h");
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h))
      o.view = ViewRect{x, y, x + w, y + h};
  }
  val scale = given["scale"];
  if (scale.isNumber()) o.scale = scale.as<double>();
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

// What makes two drawings of a document differ other than the view, the
// selection and the pictures.
std::string drawingKey(const RenderOptions& o) {
  std::string key = o.notation;
  for (bool flag : {o.pictureMode, o.hideEmotional, o.kinship, o.smooth, o.medical.diagonal, o.medical.diamond,
                    o.medical.brackets})
    key += flag ? '1' : '0';
  key += o.today;
  return key;
}

// The editor's drawing: ASCII markup written into one buffer the core keeps
// from drawing to drawing, and read by the page with one TextDecoder straight
// from memory (no copy through the binding layer's string conversion).
//
// With a revision (a number the page changes whenever the document may have
// changed), the renderer is kept and drawn again while the document, its
// revision, the map and the options stay the same: panning, zooming and
// selecting then skip building its indexes and bounds.
struct KeptRenderer {
  const GenoDocument* doc = nullptr;
  double revision = 0;
  std::string map, key;
  std::unique_ptr<GenogramRenderer> renderer;
};

// The editor's kept drawing.
KeptRenderer& editorKept() {
  static KeptRenderer kept;
  return kept;
}

// A drawing written into the buffer the core keeps between drawings, by the
// renderer `kept` holds when it can serve.
const std::string& drawView(KeptRenderer& kept, const GenoDocument& doc, std::string map, val options, val selection,
                            val revision) {
  static std::string buffer;
  RenderOptions o = optionsFrom(std::move(options));
  o.ascii = true;
  const bool keep = revision.isNumber();
  const double r = keep ? revision.as<double>() : 0;
  const std::string key = drawingKey(o);
  if (keep) {
    const bool same = kept.renderer && kept.doc == &doc && kept.revision == r && kept.map == map && kept.key == key;
    try {
      if (same) {
        kept.renderer->setSelection(idsFrom(selection));
        kept.renderer->setView(o.view, o.scale);
        kept.renderer->setPictures(std::move(o.pictures));
      } else {
        kept.renderer.reset();
        kept.renderer = std::make_unique<GenogramRenderer>(doc, map, std::vector<std::string>{}, std::move(o));
        // Selected through the kept path, so this first drawing is remembered.
        kept.renderer->setSelection(idsFrom(selection));
        kept.doc = &doc;
        kept.revision = r;
        kept.map = std::move(map);
        kept.key = key;
      }
      kept.renderer->renderInto(buffer);
    } catch (...) {
      // A drawing that failed part way is not kept.
      kept.renderer.reset();
      throw;
    }
  } else {
    GenogramRenderer(doc, std::move(map), idsFrom(selection), std::move(o)).renderInto(buffer);
  }
  return buffer;
}

// The editor's drawing.
const std::string& drawView(const GenoDocument& doc, std::string map, val options, val selection, val revision) {
  return drawView(editorKept(), doc, std::move(map), std::move(options), std::move(selection), std::move(revision));
}

val renderViewKept(const GenoDocument& doc, std::string map, val options, val selection, val revision) {
  return guarded([&] {
    return tressolind::wasm::toText(drawView(doc, std::move(map), std::move(options), std::move(selection),
                                             std::move(revision)));
  });
}

// The same drawing as its bytes, a view of the core's memory that holds until
// the next drawing, and its top-level elements: {bytes, pieces}, where pieces
// holds start, length and the hash's low and high 32 bits for each element,
// or is null when the markup is not a plain run of elements.
// The editor's low-detail drawing, when the last drawing asked for one: the
// page finds merged objects under the pointer through it.
LowDetailDrawing lowDetail;

// {bytes, pieces} of a drawing; `merged` takes the low-detail drawing when
// `options` ask for one at a scale that has it.
val piecesOf(const std::string& full, const val& options, LowDetailDrawing& merged) {
  static std::vector<uint32_t> words;
  const bool editor = !options.isUndefined() && !options.isNull() && flagOf(options, "lowDetail");
  const double scale = editor && options["scale"].isNumber() ? options["scale"].as<double>() : 0;
  const std::string* drawn = &full;
  if (editor) {
    if (scale > 0 && scale <= kLowDetailScale && lowDetailDrawing(full, scale, merged)) {
      drawn = &merged.markup;
    } else {
      merged = LowDetailDrawing{};
    }
  }
  val out = val::object();
  out.set("bytes", val(emscripten::typed_memory_view(drawn->size(), reinterpret_cast<const unsigned char*>(drawn->data()))));
  const auto pieces = drawingPieces(*drawn);
  if (!pieces) {
    out.set("pieces", val::null());
    return out;
  }
  words.clear();
  words.reserve(pieces->size() * 4);
  for (const DrawingPiece& p : *pieces) {
    words.push_back(p.start);
    words.push_back(p.length);
    words.push_back(static_cast<uint32_t>(p.hash));
    words.push_back(static_cast<uint32_t>(p.hash >> 32));
  }
  out.set("pieces", val(emscripten::typed_memory_view(words.size(), words.data())).call<val>("slice"));
  return out;
}

val renderViewPieces(const GenoDocument& doc, std::string map, val options, val selection, val revision) {
  return guarded([&] {
    // Only the editor's kept drawing (one with a revision) is what the pointer
    // is over; another low-detail drawing (the page readying its code) leaves
    // those hit areas alone.
    static LowDetailDrawing other;
    LowDetailDrawing& merged = revision.isNumber() ? lowDetail : other;
    const std::string& full = drawView(doc, std::move(map), options, std::move(selection), std::move(revision));
    return piecesOf(full, options, merged);
  });
}

// Edits that tell the editor's kept drawing what they changed. When the kept
// renderer shows the document as it stood before the edit (revision `drawn`),
// it is told and then serves revision `next`, the one the page draws the
// change with, so the drawing after the edit does not start over on a large
// map; otherwise the next drawing starts over as after any edit.
GenogramRenderer* keptShowing(const GenoDocument& doc, double drawn) {
  KeptRenderer& kept = editorKept();
  return kept.renderer && kept.doc == &doc && kept.revision == drawn ? kept.renderer.get() : nullptr;
}

// The kept renderer was told what changed (or, when it could not follow, is dropped).
void keepFor(bool followed, double next) {
  if (followed) editorKept().revision = next;
  else editorKept().renderer.reset();
}

// A move (as moveObjects).
void moveObjectsKeepingDrawing(GenoDocument& doc, val ids, double dx, double dy, double drawn, double next) {
  guarded([&] {
    GenogramRenderer* kept = keptShowing(doc, drawn);
    MovedPositions moved;
    moveObjects(doc, tressolind::wasm::toStrings(ids), dx, dy, &moved);
    if (!kept) return;
    kept->positionsChanged(moved.elements());
    keepFor(true, next);
  });
}

// After an undo or redo: whether it only moved objects (each kept its
// element); if so, the kept drawing is told what moved.
bool keepDrawingAfterStep(const UndoJournal& journal, const GenoDocument& doc, double drawn, double next) {
  return guarded([&] {
    const PositionMoves& moves = journal.lastMoves();
    if (!moves.only) return false;
    if (GenogramRenderer* kept = keptShowing(doc, drawn)) {
      kept->positionsChanged(moves.objects);
      keepFor(true, next);
    }
    return true;
  });
}

// After setNames renamed `individual` and nothing else changed.
void keepDrawingAfterRename(const GenoDocument& doc, std::string individual, double drawn, double next) {
  guarded([&] {
    GenogramRenderer* kept = keptShowing(doc, drawn);
    if (!kept) return;
    const XmlElement* person = resolveObject(doc, individual).element;
    const bool known = person && person->tag == "Individual";
    if (known) kept->namesChanged({person});
    keepFor(known, next);
  });
}

// A new person (as addIndividual on the active map, unnamed); returns its ID.
std::string addIndividualKeepingDrawing(GenoDocument& doc, std::string gender, double x, double y, double drawn,
                                        double next) {
  return guarded([&] {
    GenogramRenderer* kept = keptShowing(doc, drawn);
    std::string id = addIndividual(doc, gender, Point{x, y});
    if (kept) {
      const XmlElement* person = doc.byId(id);
      keepFor(person && kept->individualAdded(*person), next);
    }
    return id;
  });
}

// A drag's move shown as it goes: one copy of the document, moved for each
// step and put back before the next, and drawn by a renderer kept for the
// whole drag that is told what moved (copying and drawing a large document
// afresh for every pointer step would make the drag stutter).
class MovePreview {
 public:
  explicit MovePreview(const GenoDocument& doc) : doc_(doc.root().clone()) {}

  void move(val ids, double dx, double dy) {
    guarded([&] {
      try {
        std::vector<const XmlElement*> changed = moved_.elements();
        restorePositions(moved_);
        moveObjects(doc_, tressolind::wasm::toStrings(ids), dx, dy, &moved_);
        for (const XmlElement* e : moved_.elements()) changed.push_back(e);
        if (kept_.renderer) kept_.renderer->positionsChanged(changed);
      } catch (...) {
        kept_.renderer.reset();
        throw;
      }
    });
  }

  // The copy as it now stands, drawn as renderViewPieces draws.
  val draw(std::string map, val options, val selection) {
    return guarded([&] {
      const std::string& full = drawView(kept_, doc_, std::move(map), options, std::move(selection), val(0.0));
      return piecesOf(full, options, merged_);
    });
  }

 private:
  GenoDocument doc_;
  MovedPositions moved_;
  KeptRenderer kept_;
  LowDetailDrawing merged_;
};

std::string drawnObjectAt(double x, double y, double lineWidth) {
  return std::string(lowDetailObjectAt(lowDetail, x, y, lineWidth));
}

val renderViewPiecesOf(const GenoDocument& doc, std::string map, val options, val selection) {
  return renderViewPieces(doc, std::move(map), std::move(options), std::move(selection), val::undefined());
}

val renderViewOf(const GenoDocument& doc, std::string map, val options, val selection) {
  return renderViewKept(doc, std::move(map), std::move(options), std::move(selection), val::undefined());
}

val drawnObjectIdsOf(const GenoDocument& doc, std::string map, val kinds) {
  return guarded([&] { return tressolind::wasm::toArray(drawnObjectIds(doc, map, tressolind::wasm::toStrings(kinds))); });
}

val inkStrokesInBoxOf(const GenoDocument& doc, std::string map, double x1, double y1, double x2, double y2) {
  return guarded([&] { return tressolind::wasm::toArray(inkStrokesInBox(doc, map, Point{x1, y1}, Point{x2, y2})); });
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
  function("renderView", &renderViewOf);
  function("renderView", &renderViewKept);
  function("renderViewPieces", &renderViewPiecesOf);
  function("renderViewPieces", &renderViewPieces);
  function("moveObjectsKeepingDrawing", &moveObjectsKeepingDrawing);
  function("keepDrawingAfterStep", &keepDrawingAfterStep);
  function("keepDrawingAfterRename", &keepDrawingAfterRename);
  function("addIndividualKeepingDrawing", &addIndividualKeepingDrawing);
  emscripten::class_<MovePreview>("MovePreview")
      .constructor<const GenoDocument&>()
      .function("move", &MovePreview::move)
      .function("draw", &MovePreview::draw);
  function("drawnObjectIds", &drawnObjectIdsOf);
  function("drawnObjectAt", &drawnObjectAt);
  function("inkStrokesInBox", &inkStrokesInBoxOf);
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
