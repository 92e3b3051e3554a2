// Presets, display flags, special symbols, households, organisations, labels,
// shapes, children's lines, bend points, edit handles, box selection and the
// size, stacking and grid commands as the page calls them. Only conversions
// live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "binding_support.h"
#include "tressolind/annotations.h"
#include "tressolind/appearance.h"
#include "tressolind/document.h"
#include "tressolind/values.h"
#include "tressolind/xml.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toArray;
using tressolind::wasm::toStrings;

namespace {

// [{x, y}, ...] in document coordinates.
std::vector<Point> toPoints(const val& array) {
  // Undefined or null gives an empty list. Any element without finite numbers x and y throws
  // Error, so no partial list is returned.
  std::vector<Point> out;
  if (array.isUndefined() || array.isNull()) return out;
  unsigned length = array["length"].as<unsigned>();
  out.reserve(length);
  for (unsigned i = 0; i < length; ++i) {
    val item = array[i];
    val x = item["x"];
    val y = item["y"];
    // A point that is not two numbers would be written into the document as "NaN".
    if (!x.isNumber() || !y.isNumber() || !std::isfinite(x.as<double>()) || !std::isfinite(y.as<double>())) {
      throw Error("A point needs numbers x and y.");
    }
    out.push_back(Point{x.as<double>(), y.as<double>()});
  }
  return out;
}

// The result has the shape toPoints reads, an array of {x, y} objects in the same order, so a
// value from bendPoints can be passed back to setBendPoints.
val fromPoints(const std::vector<Point>& points) {
  val out = val::array();
  for (const Point& p : points) {
    val item = val::object();
    item.set("x", p.x);
    item.set("y", p.y);
    out.call<void>("push", item);
  }
  return out;
}

// An unknown name throws with the accepted names instead of reaching the document code.
HandleKind handleKind(const std::string& name) {
  std::optional<HandleKind> kind = handleKindOf(name);
  if (!kind) throw Error("Unknown edit handle \"" + name + "\": use vertex, vseg, bend or seg.");
  return *kind;
}

// label and group are wrapped in std::string so each is set on the object as a string.
val conditionPresetsB() {
  return guarded([&] {
    val out = val::array();
    for (const ConditionPreset& preset : conditionPresets()) {
      val item = val::object();
      item.set("code", preset.code);
      item.set("label", std::string(preset.label));
      item.set("group", std::string(preset.group));
      out.call<void>("push", item);
    }
    return out;
  });
}

// The sizes in menu order: letter and the menu's word for it.
val sizeMenuB() {
  // The result has one {letter, label} entry per size, in the order sizes() returns them.
  val out = val::array();
  for (const SizeInfo& size : sizes()) {
    val item = val::object();
    item.set("letter", std::string(size.letter));
    item.set("label", std::string(size.menuName));
    out.call<void>("push", item);
  }
  return out;
}

// ids is a JavaScript array converted by toStrings. code is passed on unchecked.
void applyConditionB(GenoDocument& doc, val ids, int code) {
  guarded([&] { applyCondition(doc, toStrings(ids), code); });
}

std::string displayFlagsB(GenoDocument& doc, std::string id) {
  return guarded([&] { return displayFlags(doc, id); });
}

void setDisplayFlagB(GenoDocument& doc, std::string id, std::string letter, bool on) {
  guarded([&] { setDisplayFlag(doc, id, letter, on); });
}

void toggleIndexPersonB(GenoDocument& doc, val ids) {
  guarded([&] { toggleIndexPerson(doc, toStrings(ids)); });
}

std::string addSymbolB(GenoDocument& doc, std::string kind, double x, double y, std::string map) {
  return guarded([&] { return addSymbol(doc, kind, Point{x, y}, map); });
}

std::string mapOfB(GenoDocument& doc, std::string id) {
  return guarded([&] { return mapOf(doc, id); });
}

val bendPointsB(GenoDocument& doc, std::string id) {
  return guarded([&] { return fromPoints(bendPoints(doc, id)); });
}

void setBendPointsB(GenoDocument& doc, std::string id, val points) {
  guarded([&] { setBendPoints(doc, id, toPoints(points)); });
}

// handleKind runs while the arguments are evaluated, before editHandle, so an unknown kind throws
// before the document is touched.
void editHandleB(GenoDocument& doc, std::string id, std::string kind, int index, double x, double y) {
  guarded([&] { editHandle(doc, id, handleKind(kind), index, Point{x, y}); });
}

// The result of removeHandlePoint is returned unchanged.
bool removeHandlePointB(GenoDocument& doc, std::string id, std::string kind, int index) {
  return guarded([&] { return removeHandlePoint(doc, id, handleKind(kind), index); });
}

// The box is given by two corners that are passed on as given. toArray turns the resulting list
// into a JavaScript array.
val objectsInBoxB(GenoDocument& doc, std::string map, double x1, double y1, double x2, double y2) {
  return guarded([&] { return toArray(objectsInBox(doc, map, Point{x1, y1}, Point{x2, y2})); });
}

// ---- annotation objects ----

std::string addHouseholdB(GenoDocument& doc, val ids) {
  return guarded([&] { return addHousehold(doc, toStrings(ids)); });
}

std::string addSocialEntityB(GenoDocument& doc, double x, double y, std::string map, std::string text) {
  return guarded([&] { return addSocialEntity(doc, Point{x, y}, map, text); });
}

std::string addLabelB(GenoDocument& doc, double x, double y, std::string text, std::string map) {
  return guarded([&] { return addLabel(doc, Point{x, y}, text, map); });
}

std::string addShapeB(GenoDocument& doc, std::string kind, double x, double y, std::string map) {
  return guarded([&] { return addShape(doc, kind, Point{x, y}, map); });
}

bool hasChildrenLineB(GenoDocument& doc, std::string family) {
  return guarded([&] { return hasChildrenLine(doc, family); });
}

bool setChildrenLineB(GenoDocument& doc, std::string family, bool on) {
  return guarded([&] { return setChildrenLine(doc, family, on); });
}

// ---- size, stacking order, grid and scale ----

// A step (a whole number, 1 or -1 from the menu) or a size text.
void resizeObjectsB(GenoDocument& doc, val ids, val how) {
  // A number must be a finite whole number and is clamped to the range -8 to 8. For example, 20
  // becomes 8, -3 stays -3, and 1.5 throws. A string is passed on as a size text, and any other
  // value throws.
  guarded([&] {
    if (how.isNumber()) {
      double step = how.as<double>();
      if (!std::isfinite(step) || step != std::trunc(step)) throw Error("A size step must be a whole number.");
      // Eight steps cross the whole size order; more change nothing further.
      resizeObjects(doc, toStrings(ids), static_cast<int>(std::clamp(step, -8.0, 8.0)));
    } else if (how.isString()) {
      resizeObjects(doc, toStrings(ids), how.as<std::string>());
    } else {
      throw Error("A size needs a step or a size text.");
    }
  });
}

std::string sharedSizeB(GenoDocument& doc, val ids) {
  return guarded([&] { return sharedSize(doc, toStrings(ids)); });
}

void reorderObjectsB(GenoDocument& doc, val ids, std::string how) {
  guarded([&] { reorderObjects(doc, toStrings(ids), how); });
}

void resnapObjectsB(GenoDocument& doc, val ids) {
  guarded([&] { resnapObjects(doc, toStrings(ids)); });
}

void scaleObjectsB(GenoDocument& doc, val ids, double factor) {
  guarded([&] { scaleObjects(doc, toStrings(ids), factor); });
}

}  // namespace

// Each JavaScript name is the C++ function's name without the trailing B.
EMSCRIPTEN_BINDINGS(tressolind_annotations) {
  using emscripten::function;

  function("conditionPresets", &conditionPresetsB);
  function("applyCondition", &applyConditionB);
  function("sizeMenu", &sizeMenuB);
  function("displayFlags", &displayFlagsB);
  function("setDisplayFlag", &setDisplayFlagB);
  function("toggleIndexPerson", &toggleIndexPersonB);
  function("addSymbol", &addSymbolB);
  function("mapOf", &mapOfB);
  function("bendPoints", &bendPointsB);
  function("setBendPoints", &setBendPointsB);
  function("editHandle", &editHandleB);
  function("removeHandlePoint", &removeHandlePointB);
  function("objectsInBox", &objectsInBoxB);
  function("addHousehold", &addHouseholdB);
  function("addSocialEntity", &addSocialEntityB);
  function("addLabel", &addLabelB);
  function("addShape", &addShapeB);
  function("hasChildrenLine", &hasChildrenLineB);
  function("setChildrenLine", &setChildrenLineB);
  function("resizeObjects", &resizeObjectsB);
  function("sharedSize", &sharedSizeB);
  function("reorderObjects", &reorderObjectsB);
  function("resnapObjects", &resnapObjectsB);
  function("scaleObjects", &scaleObjectsB);
}
