// Annotation objects a user places on a GenoMap (households, organisations,
// text labels, lines, arrows and closed figures) and the separate line a
// family can have for its children.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "tressolind/annotations.h"
#include "tressolind/editing.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Sizes and texts of new boxes.
constexpr double kEntityWidth = 160;
constexpr double kEntityHeight = 80;
constexpr double kLabelWidth = 100;
constexpr double kLabelHeight = 40;
constexpr std::string_view kBoxPadding = "5";
// New lines and arrows reach this far either side of their centre; new
// figures are twice these across and high.
constexpr double kShapeHalfWidth = 100;
constexpr double kFigureHalfHeight = 60;
// A new children's line lies this far below the couple line's centre.
constexpr double kChildrenLineBelow = 30;

std::string mapOrActive(const GenoDocument& doc, std::string_view map) {
  return map.empty() ? doc.activeMap() : std::string(map);
}

// The `Text` of a box: its padding and the text itself.
void appendBoxText(XmlElement& box, std::string_view text) {
  XmlElement& element = box.appendElement("Text");
  element.setAttr("Padding", kBoxPadding);
  setText(element, text);
}

// A new `Position` holding only a point list, named with its map unless that
// is the first one.
void appendOutline(const GenoDocument& doc, XmlElement& object, const std::vector<Point>& points,
                   std::string_view map) {
  XmlElement& position = object.appendElement("Position");
  setText(position.appendElement("Points"), formatPoints(points));
  if (map != doc.defaultMap()) position.setAttr("GenoMap", map);
}

}  // namespace

void requireFinitePoint(Point point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) throw Error("A point needs numbers x and y.");
}

// ---- households ------------------------------------------------------------------------------

std::string addHousehold(GenoDocument& doc, const std::vector<std::string>& ids) {
  // The members, each once, on the map of the first: an outline around
  // positions taken from another sheet would enclose nothing there.
  std::vector<XmlElement*> members;
  std::unordered_set<const XmlElement*> seen;
  std::string map;
  for (const std::string& id : ids) {
    XmlElement* individual = objectOfTag(doc, id, "Individual");
    if (!individual || !seen.insert(individual).second) continue;
    if (members.empty()) {
      map = doc.mapOf(*individual);
    } else if (!doc.onMap(*individual, map)) {
      continue;
    }
    members.push_back(individual);
  }
  if (members.empty()) throw Error("Select the people living together first.");

  double left = std::numeric_limits<double>::infinity();
  double right = -left;
  double top = -left;
  double bottom = left;
  std::string objects;
  for (XmlElement* member : members) {
    const Point p = doc.pos(*member);
    const double margin = halfSize(doc.sizeOf(*member)) + kHouseholdMargin;
    left = std::min(left, p.x - margin);
    right = std::max(right, p.x + margin);
    top = std::max(top, p.y + margin);
    bottom = std::min(bottom, p.y - margin - kHouseholdNameRoom);
    if (!objects.empty()) objects += ", ";
    objects += ensureId(doc, *member);
  }

  auto household = makeElement("Household");
  setText(household->appendElement("Objects"), objects);
  appendOutline(doc, *household, {{left, top}, {right, top}, {right, bottom}, {left, bottom}}, map);
  XmlElement& display = household->appendElement("Display");
  display.setAttr("Pattern", ".");
  XmlElement& colour = display.appendElement("Color");
  colour.setAttr("Line", "#008000");
  colour.setAttr("Fill", "Transparent");
  return objectIdentifier(doc, doc.coll("Households").appendElement(std::move(household)));
}

// ---- organisations and labels -------------------------------------------------------------

std::string addSocialEntity(GenoDocument& doc, Point point, std::string_view map, std::string_view text) {
  requireFinitePoint(point);
  auto entity = makeElement("SocialEntity");
  entity->setAttr("ID", doc.newId("entity", "SocialEntities", "SocialEntity"));
  XmlElement& position = entity->appendElement("Position");
  position.setAttr("Width", jsNumber(kEntityWidth));
  position.setAttr("Height", jsNumber(kEntityHeight));
  // The position is the top-left corner (y up): the box is centred on the point.
  placeOnMap(doc, *entity, Point{point.x - kEntityWidth / 2, point.y + kEntityHeight / 2}, mapOrActive(doc, map));
  appendBoxText(*entity, text.empty() ? "Organization"sv : text);
  XmlElement& colour = entity->appendElement("Display").appendElement("Color");
  colour.setAttr("Fill", "#DDEEFF");
  colour.setAttr("Border", "#000080");
  colour.setAttr("Text", "#000000");
  return doc.coll("SocialEntities").appendElement(std::move(entity)).attrOr("ID");
}

std::string addLabel(GenoDocument& doc, Point point, std::string_view text, std::string_view map) {
  requireFinitePoint(point);
  auto label = makeElement("Label");
  XmlElement& position = label->appendElement("Position");
  position.setAttr("Width", jsNumber(kLabelWidth));
  position.setAttr("Height", jsNumber(kLabelHeight));
  placeOnMap(doc, *label, point, mapOrActive(doc, map));
  appendBoxText(*label, text.empty() ? "Label"sv : text);
  return objectIdentifier(doc, doc.coll("Labels").appendElement(std::move(label)));
}

// ---- lines, arrows and figures -------------------------------------------------------------

std::string addShape(GenoDocument& doc, std::string_view kind, Point point, std::string_view map) {
  const bool line = kind == "line"sv;
  const bool arrow = kind == "arrow"sv;
  const bool figure = kind == "figure"sv;
  if (!line && !arrow && !figure) {
    throw Error("Unknown shape kind \"" + std::string(kind) + "\": use line, arrow or figure.");
  }
  requireFinitePoint(point);
  const double x = snapToGrid(point.x);
  const double y = snapToGrid(point.y);
  const double l = x - kShapeHalfWidth;
  const double r = x + kShapeHalfWidth;
  std::vector<Point> points;
  if (figure) {
    const double t = y + kFigureHalfHeight;
    const double b = y - kFigureHalfHeight;
    // Closed: the last point repeats the first.
    points = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
  } else {
    points = {{l, y}, {r, y}};
  }

  auto shape = makeElement("Shape");
  appendOutline(doc, *shape, points, mapOrActive(doc, map));
  XmlElement& display = shape->appendElement("Display");
  if (arrow) display.appendElement("Arrow").setAttr("End", "Y");
  XmlElement& colour = display.appendElement("Color");
  colour.setAttr("Line", "#000000");
  if (!line) colour.setAttr("Fill", "#DCFFDC");
  return objectIdentifier(doc, doc.coll("Shapes").appendElement(std::move(shape)));
}

// ---- children's line ------------------------------------------------------------------------

bool hasChildrenLine(const GenoDocument& doc, std::string_view familyId) {
  const XmlElement* family = objectOfTag(doc, familyId, "Family");
  if (!family) return false;
  const FamGeom geom = doc.famGeom(*family);
  return geom.bl && geom.br;
}

bool setChildrenLine(GenoDocument& doc, std::string_view familyId, bool on) {
  XmlElement* family = objectOfTag(doc, familyId, "Family");
  if (!family) return false;
  FamGeom geom = doc.famGeom(*family);
  geom.bottom.reset();
  if (!on) {
    // Rewriting the couple line without children's ends drops `Bottom`; a
    // family that has none is left exactly as it is.
    if (!findPath(family, "Position/Bottom")) return true;
    geom.bl.reset();
    geom.br.reset();
    doc.setFamGeom(*family, geom);
    return true;
  }

  // The children standing on the family's own map; hyperlink copies of them
  // elsewhere have positions on other sheets.
  double left = std::numeric_limits<double>::infinity();
  double right = -left;
  const std::string id = family->attrOr("ID");
  const std::string map = doc.mapOf(*family);
  if (!id.empty()) {
    for (const std::string& childId : doc.childrenOf(id)) {
      const XmlElement* child = doc.byId(childId);
      if (!child || child->tag != "Individual"sv || !doc.onMap(*child, map)) continue;
      const double x = doc.pos(*child).x;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (left > right) {
    left = geom.tl.x;
    right = geom.tr.x;
  }
  const double y = geom.c.y - kChildrenLineBelow;
  geom.bl = Point{left, y};
  geom.br = Point{right, y};
  doc.setFamGeom(*family, geom);
  return true;
}

}  // namespace tressolind
