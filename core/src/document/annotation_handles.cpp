// Point lists of lines, shapes and households as the canvas edits them
// (bend points, vertices), and box selection.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tressolind/annotations.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

bool isLine(const XmlElement& element) {
  return element.tag == "PedigreeLink"sv || element.tag == "EmotionalRelationship"sv ||
         element.tag == "SocialRelationship"sv;
}

bool hasOutline(const XmlElement& element) { return element.tag == "Shape"sv || element.tag == "Household"sv; }

// A canvas point (y down) snapped and turned into document coordinates.
Point documentPoint(Point world) { return Point{snapToGrid(world.x), 0.0 - snapToGrid(world.y)}; }

// Whether index is a valid position in a list of count items.
bool inRange(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

bool editOutline(XmlElement& object, HandleKind kind, int index, Point p) {
  std::vector<Point> points = outlinePoints(object);
  const bool closed = isClosedOutline(points);
  // The closing point of a closed outline has no handle of its own.
  const size_t vertices = closed ? points.size() - 1 : points.size();
  const size_t at = static_cast<size_t>(index);
  if (kind == HandleKind::Vertex) {
    if (!inRange(index, vertices)) return false;
    points[at] = p;
    if (closed && at == 0) points.back() = p;
  } else {
    // Segment i runs from point i to point i + 1.
    if (points.empty() || !inRange(index, points.size() - 1)) return false;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at) + 1, p);
  }
  setOutlinePoints(object, points);
  return true;
}

bool editBends(XmlElement& line, HandleKind kind, int index, Point p) {
  std::vector<Point> bends = bendPoints(line);
  const size_t at = static_cast<size_t>(index);
  if (kind == HandleKind::Bend) {
    if (!inRange(index, bends.size())) return false;
    bends[at] = p;
  } else {
    // The route has one more segment than it has bend points.
    if (!inRange(index, bends.size() + 1)) return false;
    bends.insert(bends.begin() + static_cast<std::ptrdiff_t>(at), p);
  }
  setBendPoints(line, bends);
  return true;
}

// Inclusive range test on an interval given by its two ends in any order.
bool between(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

// ---- bend points and outlines -------------------------------------------------------------

std::vector<Point> bendPoints(const XmlElement& line) { return parsePoints(pathText(&line, "Position/Points")); }

void setBendPoints(XmlElement& line, const std::vector<Point>& points) {
  if (!points.empty()) {
    setText(ensurePath(line, "Position/Points"), formatPoints(points));
    return;
  }
  XmlElement* position = firstChild(&line, "Position");
  if (!position) return;
  while (XmlElement* list = firstChild(position, "Points")) removeChild(*position, list);
  // A Position that only held the bends would otherwise linger as an empty element.
  if (position->attrs.empty() && position->kids.empty()) removeChild(line, position);
}

std::vector<Point> bendPoints(const GenoDocument& doc, std::string_view id) {
  const XmlElement* line = resolveObject(doc, id).element;
  return line && isLine(*line) ? bendPoints(*line) : std::vector<Point>{};
}

bool setBendPoints(GenoDocument& doc, std::string_view id, const std::vector<Point>& points) {
  XmlElement* line = resolveObject(doc, id).element;
  if (!line || !isLine(*line)) return false;
  setBendPoints(*line, points);
  return true;
}

std::vector<Point> outlinePoints(const XmlElement& object) {
  return parsePoints(pathText(&object, "Position/Points"));
}

void setOutlinePoints(XmlElement& object, const std::vector<Point>& points) {
  setText(ensurePath(object, "Position/Points"), formatPoints(points));
}

bool isClosedOutline(const std::vector<Point>& points) { return points.size() > 2 && points.back() == points.front(); }

// ---- edit handles -------------------------------------------------------------------------------

std::optional<HandleKind> handleKindOf(std::string_view name) {
  if (name == "vertex"sv) return HandleKind::Vertex;
  if (name == "vseg"sv) return HandleKind::VertexSegment;
  if (name == "bend"sv) return HandleKind::Bend;
  if (name == "seg"sv) return HandleKind::Segment;
  return std::nullopt;
}

bool editHandle(GenoDocument& doc, std::string_view id, HandleKind kind, int index, Point world) {
  XmlElement* object = resolveObject(doc, id).element;
  // A point that is not finite would be written into the document as "NaN".
  if (!object || !std::isfinite(world.x) || !std::isfinite(world.y)) return false;
  const Point p = documentPoint(world);
  if (kind == HandleKind::Vertex || kind == HandleKind::VertexSegment) {
    return hasOutline(*object) && editOutline(*object, kind, index, p);
  }
  return isLine(*object) && editBends(*object, kind, index, p);
}

bool removeHandlePoint(GenoDocument& doc, std::string_view id, HandleKind kind, int index) {
  XmlElement* object = resolveObject(doc, id).element;
  if (!object) return false;
  const size_t at = static_cast<size_t>(index);
  if (kind == HandleKind::Bend) {
    if (!isLine(*object)) return false;
    std::vector<Point> bends = bendPoints(*object);
    if (!inRange(index, bends.size())) return false;
    bends.erase(bends.begin() + static_cast<std::ptrdiff_t>(at));
    setBendPoints(*object, bends);
    return true;
  }
  if (kind != HandleKind::Vertex || !hasOutline(*object)) return false;
  std::vector<Point> points = outlinePoints(*object);
  const bool closed = isClosedOutline(points);
  const size_t vertices = closed ? points.size() - 1 : points.size();
  // An area (closed outline or household) keeps at least a triangle, a line two ends.
  const size_t minimum = closed || object->tag == "Household"sv ? 3 : 2;
  if (vertices <= minimum || !inRange(index, vertices)) return false;
  points.erase(points.begin() + static_cast<std::ptrdiff_t>(at));
  if (closed && at == 0) points.back() = points.front();
  setOutlinePoints(*object, points);
  return true;
}

// ---- box selection ------------------------------------------------------------------------------

std::vector<std::string> objectsInBox(const GenoDocument& doc, std::string_view map, Point corner1, Point corner2) {
  const std::string onMap = map.empty() ? doc.activeMap() : std::string(map);
  auto inside = [&](double x, double y) { return between(x, corner1.x, corner2.x) && between(y, corner1.y, corner2.y); };
  std::vector<std::string> found;
  for (const XmlElement* individual : doc.individuals()) {
    if (!doc.onMap(*individual, onMap)) continue;
    Point p = doc.pos(*individual);
    if (inside(p.x, -p.y)) found.push_back(objectIdentifier(doc, *individual));
  }
  for (const XmlElement* family : doc.families()) {
    if (!doc.onMap(*family, onMap)) continue;
    FamGeom g = doc.famGeom(*family);
    if (inside((g.tl.x + g.tr.x) / 2, -g.c.y)) found.push_back(objectIdentifier(doc, *family));
  }
  return found;
}

}  // namespace tressolind
