// The clipboard, kinship selection and the recentring of twins as the page
// calls them: a Document handle, identifiers and the clipboard text in,
// identifiers out. Only conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>

#include "binding_support.h"
#include "tressolind/clipboard.h"
#include "tressolind/document.h"
#include "tressolind/kinship.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toArray;
using tressolind::wasm::toStrings;
using tressolind::wasm::toText;

namespace {

// The identifiers pass through toStrings, so undefined or null copies an empty selection. The
// clipboard text comes back through toText, so it is decoded straight from the core's memory
// rather than copied as a std::string first.
val copySelectionB(const GenoDocument& doc, val ids) {
  return guarded([&] { return toText(copySelection(doc, toStrings(ids))); });
}

// The overload that takes every argument; pasteOffset and pasteDefault both end here with an empty
// map name. The identifiers pasteClipboard returns become a JavaScript array, and a failure
// reaches the page as an Error.
val pasteAt(GenoDocument& doc, std::string text, double dx, double dy, std::string map) {
  return guarded([&] { return toArray(pasteClipboard(doc, text, dx, dy, map)); });
}

val pasteOffset(GenoDocument& doc, std::string text, double dx, double dy) {
  return pasteAt(doc, std::move(text), dx, dy, std::string());
}

// With no offset given, the paste is shifted by the fixed (40, -40).
val pasteDefault(GenoDocument& doc, std::string text) { return pasteAt(doc, std::move(text), 40, -40, std::string()); }

// Needs no Document: the offset comes from the clipboard text and the point alone. It returns {dx,
// dy}, for example {dx: offset.x, dy: offset.y} from the Point that pasteOffsetAt gives.
val pasteOffsetAtB(std::string text, double x, double y) {
  return guarded([&] {
    Point offset = pasteOffsetAt(text, Point{x, y});
    val out = val::object();
    out.set("dx", offset.x);
    out.set("dy", offset.y);
    return out;
  });
}

// The same {dx, dy} shape as pasteOffsetAtB, but the offset depends on the document and on the
// named map.
val pasteCascadeOn(const GenoDocument& doc, std::string text, std::string map) {
  return guarded([&] {
    Point offset = pasteCascadeOffset(doc, text, map);
    val out = val::object();
    out.set("dx", offset.x);
    out.set("dy", offset.y);
    return out;
  });
}

// The two-argument form passes an empty map name to pasteCascadeOffset.
val pasteCascadeActive(const GenoDocument& doc, std::string text) { return pasteCascadeOn(doc, std::move(text), std::string()); }

// The mode text goes to selectKin unchanged; the choices the page offers come from kinshipModesB.
val selectKinB(const GenoDocument& doc, val ids, std::string mode) {
  return guarded([&] { return toArray(selectKin(doc, toStrings(ids), mode)); });
}

val invertOnMap(const GenoDocument& doc, val ids, std::string map) {
  return guarded([&] { return toArray(invertSelection(doc, toStrings(ids), map)); });
}

// The two-argument form of invertSelection passes an empty map name.
val invertActive(const GenoDocument& doc, val ids) { return invertOnMap(doc, ids, std::string()); }

// Not guarded: it only copies the core's fixed table into an array of {mode, label}, in table
// order.
val kinshipModesB() {
  val out = val::array();
  for (const KinshipMode& m : kinshipModes()) {
    val item = val::object();
    item.set("mode", std::string(m.mode));
    item.set("label", std::string(m.label));
    out.call<void>("push", item);
  }
  return out;
}

// An empty map name is resolved to the active map here, before updateTwins is called, so the core
// always receives a named map.
void updateTwinsOn(GenoDocument& doc, std::string map) {
  guarded([&] { doc.updateTwins(map.empty() ? doc.activeMap() : map); });
}

void updateTwinsActive(GenoDocument& doc) { updateTwinsOn(doc, std::string()); }

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_clipboard) {
  using namespace emscripten;
  function("copySelection", &copySelectionB);
  // embind checks the argument count, so the optional arguments are overloads.
  function("pasteClipboard", &pasteDefault);
  // The registered counts are 2, 4 and 5 (the Document counts as one), so a call with three
  // arguments matches none of them.
  function("pasteClipboard", &pasteOffset);
  function("pasteClipboard", &pasteAt);
  function("pasteOffsetAt", &pasteOffsetAtB);
  function("pasteCascadeOffset", &pasteCascadeActive);
  function("pasteCascadeOffset", &pasteCascadeOn);
  function("selectKin", &selectKinB);
  function("invertSelection", &invertActive);
  function("invertSelection", &invertOnMap);
  function("kinshipModes", &kinshipModesB);
  function("updateTwins", &updateTwinsActive);
  function("updateTwins", &updateTwinsOn);
}
