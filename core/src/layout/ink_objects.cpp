// Ink shapes in the document: storing a finished stroke's outline, and
// turning selected ink into the person or relationship it was drawn to mean.
// A conversion checks everything before it changes anything, so a refused
// one leaves the ink and the rest of the document exactly as they were.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "tressolind/annotations.h"
#include "tressolind/editing.h"
#include "tressolind/ink.h"
#include "tressolind/jsformat.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// The numbers of a point list written as whole numbers ("x,y, x,y, ..."), or
// nothing when any of them is not one: converted ink must come from the
// editor's own rounding, not from a list the point readers would misread.
std::optional<std::vector<Point>> wholePoints(std::string_view text) {
  std::vector<double> numbers;
  size_t i = 0;
  while (i <= text.size()) {
    size_t comma = text.find(',', i);
    if (comma == std::string_view::npos) comma = text.size();
    std::string token = trim(text.substr(i, comma - i));
    // Optional sign, digits, and an optional fraction that must be zero.
    size_t j = 0;
    if (j < token.size() && (token[j] == '-' || token[j] == '+')) ++j;
    const size_t digits = j;
    while (j < token.size() && token[j] >= '0' && token[j] <= '9') ++j;
    if (j == digits) return std::nullopt;
    if (j < token.size() && token[j] == '.') {
      ++j;
      while (j < token.size() && token[j] == '0') ++j;
    }
    if (j != token.size()) return std::nullopt;
    const double value = std::strtod(token.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    numbers.push_back(value + 0.0);
    i = comma + 1;
  }
  if (numbers.size() % 2 != 0) return std::nullopt;
  std::vector<Point> points;
  points.reserve(numbers.size() / 2);
  for (size_t k = 0; k < numbers.size(); k += 2) points.push_back(Point{numbers[k], numbers[k + 1]});
  return points;
}

// The selected ink shapes, each once, in selection order; empty when the
// selection does not qualify for conversion.
struct SelectedInk {
  std::vector<XmlElement*> shapes;
  std::vector<XmlElement*> collections;  // the collection holding each shape
  InkBounds bounds;
};

std::optional<SelectedInk> selectedInk(const GenoDocument& doc, const std::vector<std::string>& ids) {
  SelectedInk out;
  std::unordered_set<const XmlElement*> seen;
  double left = std::numeric_limits<double>::infinity();
  double right = -left;
  double bottom = left;
  double top = -left;
  for (const std::string& id : ids) {
    const ResolvedObject resolved = resolveObject(doc, id);
    XmlElement* shape = resolved.element;
    if (!shape || !isInkShape(*shape) || !doc.onMap(*shape)) return std::nullopt;
    if (!seen.insert(shape).second) continue;
    const std::optional<std::vector<Point>> points = wholePoints(pathText(shape, "Position/Points"));
    if (!points || points->size() < 3) return std::nullopt;
    for (const Point& p : *points) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
    out.shapes.push_back(shape);
    out.collections.push_back(resolved.collection);
    out.bounds.shapes.push_back(id);
  }
  if (out.shapes.empty()) return std::nullopt;
  out.bounds.left = left;
  out.bounds.right = right;
  out.bounds.bottom = bottom;
  out.bounds.top = top;
  return out;
}

// Non-empty comments joined by line feeds: first `own`, then the strokes'.
std::string joinedComments(std::string_view own, const std::vector<XmlElement*>& shapes) {
  std::string out(own);
  for (const XmlElement* shape : shapes) {
    const std::string comment = pathText(shape, "Comment");
    if (comment.empty()) continue;
    if (!out.empty()) out += '\n';
    out += comment;
  }
  return out;
}

void removeShapes(const SelectedInk& ink) {
  for (size_t i = 0; i < ink.shapes.size(); ++i) removeChild(*ink.collections[i], ink.shapes[i]);
}

// An individual that may be an end of converted ink: not a legend symbol,
// standing on the active map.
XmlElement* convertiblePerson(const GenoDocument& doc, std::string_view id) {
  XmlElement* person = objectOfTag(doc, id, "Individual");
  if (!person || person->attrOr("IsLabel") == "Y"sv || !doc.onMap(*person)) return nullptr;
  return person;
}

}  // namespace

bool isInkShape(const XmlElement& element) { return element.tag == "Shape"sv && element.attrOr("Ink") == "Y"sv; }

std::string addInkShape(GenoDocument& doc, std::span<const Point> outline, std::string_view colour,
                        std::string_view map) {
  std::vector<Point> points;
  points.reserve(outline.size() + 1);
  for (const Point& p : outline) {
    requireFinitePoint(p);
    // Whole units, y up: the outline comes in canvas orientation.
    const Point rounded{jsRound(p.x) + 0.0, -jsRound(p.y) + 0.0};
    if (!points.empty() && points.back() == rounded) continue;
    points.push_back(rounded);
  }
  // A polygon needs three corners that differ: an outline that has rounded
  // to a back-and-forth between two points would be an invisible sliver.
  const Point* second = nullptr;
  bool third = false;
  for (const Point& p : points) {
    if (p == points.front()) continue;
    if (!second) {
      second = &p;
    } else if (p != *second) {
      third = true;
      break;
    }
  }
  if (!third) return {};
  if (points.back() != points.front()) points.push_back(points.front());

  const std::string onMap = map.empty() ? doc.activeMap() : std::string(map);
  const std::string_view fill = colour.empty() ? kDefaultInkColour : colour;
  auto shape = makeElement("Shape");
  shape->setAttr("Ink", "Y");
  XmlElement& position = shape->appendElement("Position");
  setText(position.appendElement("Points"), formatPoints(points));
  if (onMap != doc.defaultMap()) position.setAttr("GenoMap", onMap);
  XmlElement& colours = shape->appendElement("Display").appendElement("Color");
  colours.setAttr("Line", fill);
  colours.setAttr("Fill", fill);
  return objectIdentifier(doc, doc.coll("Shapes").appendElement(std::move(shape)));
}

std::string inkColour(const GenoDocument& doc, std::string_view id) {
  const XmlElement* shape = resolveObject(doc, id).element;
  if (!shape || !isInkShape(*shape)) return {};
  const XmlElement* colours = findPath(shape, "Display/Color");
  return colours ? colours->attrOr("Fill") : std::string();
}

int setInkColour(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view colour) {
  int changed = 0;
  std::unordered_set<const XmlElement*> seen;
  for (const std::string& id : ids) {
    XmlElement* shape = resolveObject(doc, id).element;
    if (!shape || !isInkShape(*shape) || !seen.insert(shape).second) continue;
    XmlElement& colours = ensurePath(*shape, "Display/Color");
    colours.setAttr("Line", colour);
    colours.setAttr("Fill", colour);
    ++changed;
  }
  return changed;
}

std::optional<InkBounds> inkBounds(const GenoDocument& doc, const std::vector<std::string>& ids) {
  std::optional<SelectedInk> ink = selectedInk(doc, ids);
  if (!ink) return std::nullopt;
  return std::move(ink->bounds);
}

std::string inkToPerson(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view gender) {
  if (gender != "M"sv && gender != "F"sv) {
    throw Error("Unknown gender \"" + std::string(gender) + "\" for converted ink: use M or F.");
  }
  const std::optional<SelectedInk> ink = selectedInk(doc, ids);
  if (!ink) return {};
  const InkBounds& b = ink->bounds;

  // The size whose half-size is nearest half the drawing's larger side;
  // medium unless another is strictly nearer.
  const double wanted = std::max(b.right - b.left, b.top - b.bottom) / 2;
  const std::span<const SizeInfo> table = sizes();
  const SizeInfo* best = &*std::find_if(table.begin(), table.end(), [](const SizeInfo& s) { return s.letter == "M"sv; });
  for (const SizeInfo& size : table) {
    if (std::abs(size.half - wanted) < std::abs(best->half - wanted)) best = &size;
  }

  const Point centre{(b.left + b.right) / 2, (b.bottom + b.top) / 2};
  const std::string id = addIndividual(doc, gender, centre, doc.activeMap());
  XmlElement& person = *doc.byId(id);
  if (best->letter != "M"sv) ensurePath(person, "Position").setAttr("Size", best->letter);
  const XmlElement* colours = findPath(ink->shapes.front(), "Display/Color");
  const std::string symbol = colours ? colours->attrOr("Line") : std::string();
  ensurePath(person, "Display/Colors/Gender").setAttr("Symbol", symbol.empty() ? "#000000"sv : symbol);
  setPathText(person, "Comment", joinedComments({}, ink->shapes));
  removeShapes(*ink);
  return id;
}

std::vector<std::string> coupleLinesBetween(const GenoDocument& doc, std::string_view person1,
                                            std::string_view person2) {
  std::vector<std::string> out;
  const XmlElement* a = objectOfTag(doc, person1, "Individual");
  const XmlElement* b = objectOfTag(doc, person2, "Individual");
  if (!a || !b) return out;
  const std::string idA = a->attrOr("ID");
  const std::string idB = b->attrOr("ID");
  if (idA.empty() || idB.empty()) return out;
  for (const XmlElement* family : doc.families()) {
    const std::string id = family->attrOr("ID");
    if (id.empty() || !doc.onMap(*family)) continue;
    const std::vector<std::string> parents = doc.parentsOf(id);
    const bool hasA = std::find(parents.begin(), parents.end(), idA) != parents.end();
    const bool hasB = std::find(parents.begin(), parents.end(), idB) != parents.end();
    if (hasA && hasB) out.push_back(id);
  }
  return out;
}

std::string inkToRelationship(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view from,
                              std::string_view to, std::string_view type, std::string_view kind) {
  const bool family = type == "family"sv;
  if (!family && type != "emotional"sv) {
    throw Error("Unknown relationship type \"" + std::string(type) + "\" for converted ink: use family or emotional.");
  }
  const std::optional<SelectedInk> ink = selectedInk(doc, ids);
  if (!ink) return {};
  XmlElement* first = convertiblePerson(doc, from);
  XmlElement* second = convertiblePerson(doc, to);
  if (!first || !second || first == second) return {};
  if (!family && kind.empty()) return {};

  XmlElement* relationship = nullptr;
  std::string result;
  if (family) {
    // One couple line of exactly these two is the one the ink redraws;
    // several would leave it to chance which one changes.
    const std::vector<std::string> lines = coupleLinesBetween(doc, from, to);
    if (lines.size() > 1) return {};
    if (lines.size() == 1) {
      if (doc.parentsOf(lines.front()).size() != 2) return {};
      relationship = doc.byId(lines.front());
      setPathText(*relationship, "Relation", kind);
    } else {
      const std::string parents[] = {ensureId(doc, *first), ensureId(doc, *second)};
      relationship = doc.byId(addFamily(doc, {parents[0], parents[1]}, doc.activeMap(), kind));
      // Level with the drawn line rather than below the two people.
      const double y = snapToGrid((ink->bounds.bottom + ink->bounds.top) / 2);
      FamGeom geom = doc.famGeom(*relationship);
      geom.c.y = y;
      geom.tl.y = y;
      geom.tr.y = y;
      doc.setFamGeom(*relationship, geom);
    }
  } else {
    const std::string identifier = addEmotionalRelationship(doc, from, to, kind);
    relationship = resolveObject(doc, identifier).element;
  }

  setPathText(*relationship, "Comment", joinedComments(pathText(relationship, "Comment"), ink->shapes));
  removeShapes(*ink);
  return objectIdentifier(doc, *relationship);
}

}  // namespace tressolind
