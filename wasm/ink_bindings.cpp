// The ink stroke engine and the ink operations as the page calls them. Points
// cross as flat number arrays (x, y, pressure for input; x, y for outlines),
// since the live preview sends every sampled point on every pointer move.
// Only conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <string>
#include <vector>

#include "binding_support.h"
#include "tressolind/document.h"
#include "tressolind/ink.h"
#include "tressolind/xml.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toArray;
using tressolind::wasm::toStrings;

namespace {

// A missing array (undefined or null) counts as empty, so the callers' length checks pass and an
// absent stroke or outline has zero points rather than raising an error.
std::vector<double> toNumbers(const val& array) {
  if (array.isUndefined() || array.isNull()) return {};
  return emscripten::convertJSArrayToNumberVector<double>(array);
}

// [x, y, pressure, x, y, pressure, ...] in canvas coordinates; a negative
// pressure means the device gave none.
std::vector<InkInputPoint> toInput(const val& array) {
  const std::vector<double> numbers = toNumbers(array);
  // The length is checked before the loop, so reading numbers[i + 1] and numbers[i + 2] never runs
  // past the end: [1, 2, 3, 4] throws here, and [] gives no points.
  if (numbers.size() % 3 != 0) throw Error("Ink points come as x, y and pressure.");
  std::vector<InkInputPoint> out;
  out.reserve(numbers.size() / 3);
  for (size_t i = 0; i < numbers.size(); i += 3) {
    // A non-finite coordinate (NaN or Infinity) rejects the whole stroke. A non-finite pressure is
    // only replaced by -1, the no-pressure marker, so [5, 6, NaN] yields the point (5, 6) with
    // pressure -1.
    if (!std::isfinite(numbers[i]) || !std::isfinite(numbers[i + 1])) throw Error("A point needs numbers x and y.");
    const double pressure = std::isfinite(numbers[i + 2]) ? numbers[i + 2] : -1;
    out.push_back({numbers[i], numbers[i + 1], pressure});
  }
  return out;
}

// [x, y, x, y, ...].
std::vector<Point> toOutline(const val& array) {
  const std::vector<double> numbers = toNumbers(array);
  // As with input points, an odd count throws and a missing array gives an empty outline.
  if (numbers.size() % 2 != 0) throw Error("Outline points come as x and y.");
  std::vector<Point> out;
  out.reserve(numbers.size() / 2);
  for (size_t i = 0; i < numbers.size(); i += 2) out.push_back({numbers[i], numbers[i + 1]});
  return out;
}

// The points (1, 2) and (3, 4) become [1, 2, 3, 4]. The typed_memory_view is a Float64Array over
// the local vector's memory, which is gone once this returns, so slice copies it into an array the
// page owns.
val fromOutline(const std::vector<Point>& outline) {
  std::vector<double> flat;
  flat.reserve(outline.size() * 2);
  for (const Point& p : outline) {
    flat.push_back(p.x);
    flat.push_back(p.y);
  }
  return val(emscripten::typed_memory_view(flat.size(), flat.data())).call<val>("slice");
}

// A missing or null option keeps the default. A present value that is not a number throws, so
// {size: "8"} fails with "The ink option size must be a number."
double numberOr(const val& options, const char* name, double fallback) {
  const val v = options[name];
  if (v.isUndefined() || v.isNull()) return fallback;
  if (!v.isNumber()) throw Error(std::string("The ink option ") + name + " must be a number.");
  return v.as<double>();
}

// Unlike numberOr, there is no type check here: any present, non-null value goes through as<bool>.
bool flagOr(const val& options, const char* name, bool fallback) {
  const val v = options[name];
  return v.isUndefined() || v.isNull() ? fallback : v.as<bool>();
}

// Fields start from InkOptions' own defaults, so each option the page leaves out keeps its
// default, and undefined or null options give all defaults.
InkOptions toOptions(const val& options) {
  InkOptions out;
  if (options.isUndefined() || options.isNull()) return out;
  out.size = numberOr(options, "size", out.size);
  out.thinning = numberOr(options, "thinning", out.thinning);
  out.smoothing = numberOr(options, "smoothing", out.smoothing);
  out.streamline = numberOr(options, "streamline", out.streamline);
  out.simulatePressure = flagOr(options, "simulatePressure", out.simulatePressure);
  out.last = flagOr(options, "last", out.last);
  return out;
}

// Uses the same six keys that toOptions reads, so the object editorInkOptions returns can be
// passed back as options unchanged.
val fromOptions(const InkOptions& options) {
  val out = val::object();
  out.set("size", options.size);
  out.set("thinning", options.thinning);
  out.set("smoothing", options.smoothing);
  out.set("streamline", options.streamline);
  out.set("simulatePressure", options.simulatePressure);
  out.set("last", options.last);
  return out;
}

val editorInkOptionsB(double zoom, bool pen, bool last) {
  return guarded([&] { return fromOptions(editorInkOptions(zoom, pen, last)); });
}

// Each stroke point becomes its own object, with the vector split into vx and vy. Outlines, by
// contrast, cross as one flat array.
val inkStrokePointsB(val input, val options) {
  return guarded([&] {
    val out = val::array();
    for (const InkStrokePoint& p : inkStrokePoints(toInput(input), toOptions(options))) {
      val item = val::object();
      item.set("x", p.point.x);
      item.set("y", p.point.y);
      item.set("pressure", p.pressure);
      item.set("vx", p.vector.x);
      item.set("vy", p.vector.y);
      item.set("distance", p.distance);
      item.set("runningLength", p.runningLength);
      out.call<void>("push", item);
    }
    return out;
  });
}

// The page receives the outline as a Float64Array of x, y pairs built by fromOutline.
val inkStrokeB(val input, val options) {
  return guarded([&] { return fromOutline(inkStroke(toInput(input), toOptions(options))); });
}

// Strokes and turns the outline into path data in one call, so the outline never crosses into the
// page.
std::string inkStrokePathB(val input, val options) {
  return guarded([&] { return inkPathData(inkStroke(toInput(input), toOptions(options))); });
}

// For an outline the page already holds as a flat x, y array.
std::string inkPathDataB(val outline) {
  return guarded([&] { return inkPathData(toOutline(outline)); });
}

std::string addInkShapeB(GenoDocument& doc, val outline, std::string colour, std::string map) {
  return guarded([&] { return addInkShape(doc, toOutline(outline), colour, map); });
}

std::string inkColourB(GenoDocument& doc, std::string id) {
  return guarded([&] { return inkColour(doc, id); });
}

int setInkColourB(GenoDocument& doc, val ids, std::string colour) {
  return guarded([&] { return setInkColour(doc, toStrings(ids), colour); });
}

// The page gets null when the core reports no bounds. Otherwise it gets an object with the shapes
// array and the four edges.
val inkBoundsB(GenoDocument& doc, val ids) {
  return guarded([&] {
    std::optional<InkBounds> bounds = inkBounds(doc, toStrings(ids));
    if (!bounds) return val::null();
    val out = val::object();
    out.set("shapes", toArray(bounds->shapes));
    out.set("left", bounds->left);
    out.set("right", bounds->right);
    out.set("bottom", bounds->bottom);
    out.set("top", bounds->top);
    return out;
  });
}

std::string inkToPersonB(GenoDocument& doc, val ids, std::string gender) {
  return guarded([&] { return inkToPerson(doc, toStrings(ids), gender); });
}

val coupleLinesBetweenB(GenoDocument& doc, std::string person1, std::string person2) {
  return guarded([&] { return toArray(coupleLinesBetween(doc, person1, person2)); });
}

std::string inkToRelationshipB(GenoDocument& doc, val ids, std::string from, std::string to, std::string type,
                               std::string kind) {
  return guarded([&] { return inkToRelationship(doc, toStrings(ids), from, to, type, kind); });
}

}  // namespace

// Each page-facing name drops the B suffix and is bound to exactly one wrapper, so every call must
// pass all of that wrapper's arguments.
EMSCRIPTEN_BINDINGS(tressolind_ink) {
  using emscripten::function;

  function("editorInkOptions", &editorInkOptionsB);
  function("inkStrokePoints", &inkStrokePointsB);
  function("inkStroke", &inkStrokeB);
  function("inkStrokePath", &inkStrokePathB);
  function("inkPathData", &inkPathDataB);
  function("addInkShape", &addInkShapeB);
  function("inkColour", &inkColourB);
  function("setInkColour", &setInkColourB);
  function("inkBounds", &inkBoundsB);
  function("inkToPerson", &inkToPersonB);
  function("coupleLinesBetween", &coupleLinesBetweenB);
  function("inkToRelationship", &inkToRelationshipB);
}
