// Emotional and social relationship lines: the guide line between the two
// objects (fanned out when several join the same pair, clipped at their
// outlines), rails, zigzags, repeated rungs or rings, a marker and an arrow.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "render/line_geometry.h"
#include "tressolind/line_styles.h"
#include "tressolind/renderer.h"

namespace tressolind {
namespace {

// Where a line attaches to an object: a person's symbol centre, or the centre
// of an organisation's or label's box on this map.
std::optional<Point> anchor(const GenogramRenderer& r, const std::string& id) {
  // An empty id has no anchor. A person's geometry is tried before the element index, so an id
  // that is both a person and another object attaches to the person. Other objects count only when
  // they are on this map. Their box defaults to 100 by 40, and the document's y is negated for the
  // canvas: a box at (10, -20) with no Width or Height anchors at (60, 40).
  if (id.empty()) return std::nullopt;
  if (const IndGeom* g = r.geometry(id)) return Point{g->x, g->y};
  auto it = r.elementsById.find(id);
  if (it == r.elementsById.end() || !r.onMap(*it->second)) return std::nullopt;
  const XmlElement& e = *it->second;
  const XmlElement* pos = firstChild(&e, "Position");
  double w = numberOr(pos ? pos->attr("Width") : nullptr, 100);
  double h = numberOr(pos ? pos->attr("Height") : nullptr, 40);
  Point at = r.doc.pos(e);
  return Point{at.x + w / 2, -at.y + h / 2};
}

// The line of one relationship: its ends and the polyline through its bends.
struct Route {
  std::string id1, id2;
  Polyline control;  // start anchor, bend points, end anchor
  // Sideways shift from pairOffset; it stays zero unless the relationship shares its pair of ends
  // with others and has no bends.
  double offset = 0;
};

// Gives no route when either end has no anchor, because the id is empty, unknown or off this map.
// Otherwise the control polyline runs from the Entity1 anchor, through the stored bends converted
// by canvasPoints, to the Entity2 anchor.
std::optional<Route> routeOf(GenogramRenderer& r, const XmlElement& rel) {
  Route route;
  route.id1 = rel.attrOr("Entity1");
  route.id2 = rel.attrOr("Entity2");
  std::optional<Point> a = anchor(r, route.id1);
  std::optional<Point> b = anchor(r, route.id2);
  if (!a || !b) return std::nullopt;
  Polyline bends = canvasPoints(pathText(&rel, "Position/Points"));
  route.control.reserve(bends.size() + 2);
  route.control.push_back(*a);
  route.control.insert(route.control.end(), bends.begin(), bends.end());
  route.control.push_back(*b);
  route.offset = r.pairOffset(rel);
  return route;
}

// The line cut where it leaves the first object's outline and where it enters
// the second's.
Polyline clipLine(const GenogramRenderer& r, const Route& route, const Polyline& points) {
  Polyline line;
  line.reserve(points.size() + 2);
  line.push_back(route.control.front());
  line.insert(line.end(), points.begin(), points.end());
  line.push_back(route.control.back());
  line = clipWhile(line, [&](Point p) { return r.inside(route.id1, p); });
  // Reversing lets the same front-trimming call cut the second end; the second reverse restores
  // the first-to-second direction.
  std::reverse(line.begin(), line.end());
  line = clipWhile(line, [&](Point p) { return r.inside(route.id2, p); });
  std::reverse(line.begin(), line.end());
  return line;
}

// The curved line, its offset growing from nothing at the ends to the full
// offset in the middle so that fanned lines meet at the objects.
Polyline smoothLine(const GenogramRenderer& r, const Route& route, double offset) {
  Polyline curve = smoothCurve(route.control);
  Polyline shifted = offsetPolyline(curve, offset);
  double total = polylineLength(curve);
  // A curve of one point, or of coincident points, would divide by zero; with 1 every f is 0 and
  // the curve stays unshifted.
  if (total == 0) total = 1;
  double run = 0;
  for (size_t i = 0; i < curve.size(); ++i) {
    if (i > 0) run += std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y);
    double f = std::sin(std::numbers::pi * run / total);
    curve[i].x += (shifted[i].x - curve[i].x) * f;
    curve[i].y += (shifted[i].y - curve[i].y) * f;
  }
  return clipLine(r, route, curve);
}

// The smooth option gives a faded-offset curve. The GenoPro notation passes the offset line to
// insetEnds with 14 instead of outline clipping. Every other case clips the straight offset
// polyline at both outlines.
Polyline guideLine(const GenogramRenderer& r, const Route& route, const Polyline& offsetLine) {
  if (r.opts.smooth) return smoothLine(r, route, route.offset);
  if (r.genopro()) return insetEnds(offsetLine, 14);
  return clipLine(r, route, offsetLine);
}

// Extra attributes are appended raw, so the caller passes them already formatted, each with its
// leading space.
void appendPath(std::string& out, const Polyline& points, std::string_view extra = {}) {
  out += "<path";
  appendAttr(out, "d", pathData(points));
  out += extra;
  out += "/>";
}

void appendCircle(std::string& out, double x, double y, double radius) {
  out += "<circle";
  appendAttr(out, "cx", x);
  appendAttr(out, "cy", y);
  appendAttr(out, "r", radius);
  out += "/>";
}

// Shapes drawn in line coordinates (along, across) around a point of the line.
struct Frame {
  LinePoint at;
  Point map(double along, double across) const {
    return {at.x + at.ux * along - at.uy * across, at.y + at.uy * along + at.ux * across};
  }
  Polyline shape(std::initializer_list<std::pair<double, double>> points) const {
    Polyline out;
    for (const auto& [along, across] : points) out.push_back(map(along, across));
    return out;
  }
};

void appendMarker(std::string& out, const std::string& d, std::string_view extra = {}) {
  out += "<path";
  appendAttr(out, "d", d);
  out += " data-part=\"marker\"";
  out += extra;
  out += "/>";
}

// Nothing is drawn when an end has no anchor, or when the clipped guide has fewer than two points.
// A Display Color on the relationship overrides the notation's colour for the type, and
// "Transparent" becomes none.
void drawEmotionalLine(GenogramRenderer& r, const XmlElement& rel, std::string_view type) {
  std::optional<Route> route = routeOf(r, rel);
  if (!route) return;
  const Polyline offsetLine = offsetPolyline(route->control, route->offset);
  const Polyline d = guideLine(r, *route, offsetLine);
  if (d.size() < 2) return;

  const EmotionalStyle style = emotionalStyle(type, r.notation);
  const XmlElement* display = firstChild(&rel, "Display");
  const std::string own = display ? display->attrOr("Color") : std::string();
  const std::string c = colorOr(own, emotionalColor(type, r.notation));

  std::string group;
  // The route written out is the unclipped offset line, not the trimmed guide.
  appendAttr(group, "data-route", routeString(offsetLine));
  appendAttr(group, "stroke", c);
  group += " fill=\"none\"";
  appendAttr(group, "stroke-width", r.genopro() ? 1.5 : 1.0);
  group += " stroke-linecap=\"butt\" stroke-linejoin=\"miter\"";
  r.openObject("emo", rel, group);
  std::string& out = r.out;
  // With the smooth option the hit path follows the curved guide; otherwise it follows the offset
  // line before clipping.
  appendPath(out, r.opts.smooth ? d : offsetLine, " class=\"hit\"");

  // h is the marker half-size: at most 4, and a tenth of the length on short lines. The marker
  // sits at g, which is mid-line, or a third of the way along when an arrow would crowd it. For m
  // = 30, h = 3 and g is 15, or 10 with an arrow.
  const double m = polylineLength(d);
  const double h = std::min(4.0, m / 10);
  const bool arrow = !style.arrow.empty();
  const double g = arrow && !style.marker.empty() ? m / 3 : m / 2;
  // gap is the half-width of the break cut in the rails around the marker. A cutoff breaks them
  // only in the GenoPro notation, and unlisted markers leave them whole.
  double gap = 0;
  if (style.marker == "rings") {
    gap = 1.6 * h;
  } else if (style.marker == "cutoff") {
    gap = r.genopro() ? h + 1 : 0;
  } else if (style.marker == "repaired") {
    gap = h + 1;
  } else if (style.marker == "ring" || style.marker == "diamond" || style.marker == "neverMet" ||
             style.marker == "question") {
    gap = h;
  }
  // Rails stop where the arrowhead begins: its length min(8, m/3) is cut from the end. For m = 60
  // they stop at 52.
  const double b = arrow ? std::max(0.0, m - std::min(8.0, m / 3)) : m;
  std::vector<std::pair<double, double>> pieces;
  if (gap > 0) {
    // Two pieces either side of the marker, kept within the line; a piece that ends up empty is
    // skipped below. For a ring with m = 60 and no arrow: h = 4, gap = 4 and g = 30, giving [0,
    // 26] and [34, 60].
    pieces = {{0, std::max(0.0, g - gap)}, {std::min(b, g + gap), b}};
  } else {
    pieces = {{0, b}};
  }

  // Rails.
  std::vector<double> railOffsets;
  // A style with any other number of lines draws no rails.
  if (style.lines == 1) railOffsets = {0};
  if (style.lines == 2) railOffsets = style.zigzag ? std::vector<double>{-4, 4} : std::vector<double>{-2.5, 2.5};
  if (style.lines == 3) railOffsets = {-4, 0, 4};
  std::string railAttrs;
  // The style's rail colour applies only when the relationship sets no colour of its own. The
  // stroke is written only when it differs from the group's.
  std::string railColour = own.empty() && !style.railColor.empty() ? std::string(style.railColor) : c;
  if (railColour != c) appendAttr(railAttrs, "stroke", railColour);
  if (!style.dash.empty()) appendAttr(railAttrs, "stroke-dasharray", style.dash);
  for (double railOffset : railOffsets) {
    Polyline rail;
    // Each rail is built like the guide, with its own offset added. In GenoPro it is an offset of
    // the already inset guide.
    if (r.opts.smooth) {
      rail = smoothLine(r, *route, route->offset + railOffset);
    } else if (r.genopro()) {
      rail = offsetPolyline(d, railOffset);
    } else {
      rail = clipLine(r, *route, offsetPolyline(route->control, route->offset + railOffset));
    }
    if (rail.size() < 2) continue;
    // Rails beside a bend or curve are longer or shorter than the guide, so distances measured on
    // the guide are scaled. A rail of 66 beside a guide of 60 gives scale 1.1, and [34, 60]
    // becomes [37.4, 66].
    double scale = m > 0 ? polylineLength(rail) / m : 0;
    for (const auto& [from, to] : pieces) {
      if (to <= from) continue;
      appendPath(out, subPolyline(rail, from * scale, to * scale), railAttrs);
    }
  }

  // The zigzag runs along the guide up to the arrowhead. The double style adds a second path with
  // the opposite sign.
  if (style.zigzag > 0) {
    Polyline along = subPolyline(d, 0, b);
    out += "<path";
    appendAttr(out, "d", zigzagPath(along, style.zigzag, 1));
    out += "/>";
    if (style.doubleZigzag) {
      out += "<path";
      appendAttr(out, "d", zigzagPath(along, style.zigzag, -1));
      out += "/>";
    }
  }

  if (!style.repeat.empty()) {
    bool rings = style.repeat == "rings";
    // One ring per 8 units or one rung per 5, at least one and at most 2048, each centred in its
    // share of the length. For rungs with m = 42: round(8.4) = 8, placed at 2.625, 7.875 and so
    // on. A ring's radius is at most half its spacing m/n, so neighbouring rings do not overlap.
    double n = std::min(2048.0, std::max(1.0, std::round(m / (rings ? 8 : 5))));
    std::string rungs;
    for (int k = 0; k < static_cast<int>(n); ++k) {
      Frame f{pointAt(d, m * (k + 0.5) / n)};
      if (rings) {
        appendCircle(out, f.at.x, f.at.y, std::min(4.0, m / (2 * n)));
      } else {
        // All rungs, each 10 units across, are collected into one marker path.
        rungs += pathData(f.shape({{0, -5}, {0, 5}}));
      }
    }
    if (!rungs.empty()) appendMarker(out, rungs);
  }

  const std::string_view marker = style.marker;
  if (!marker.empty()) {
    Frame f{pointAt(d, g)};
    if (marker == "ring") {
      appendCircle(out, f.at.x, f.at.y, h);
    } else if (marker == "rings") {
      // Two rings of radius h, with centres 1.2h apart, overlap around g.
      for (double at : {g - 0.6 * h, g + 0.6 * h}) {
        LinePoint p = pointAt(d, at);
        appendCircle(out, p.x, p.y, h);
      }
    } else if (marker == "cutoff" || marker == "repaired") {
      // A cutoff has two bars at plus and minus 0.6h. A repaired line has its bars at plus and
      // minus (h + 1), which is its rail gap, with a circle of radius 0.8h between them.
      double e = marker == "cutoff" ? 0.6 * h : h + 1;
      appendMarker(out, pathData(f.shape({{-e, -5}, {-e, 5}})) + pathData(f.shape({{e, -5}, {e, 5}})));
      if (marker == "repaired") appendCircle(out, f.at.x, f.at.y, 0.8 * h);
    } else if (marker == "cross" || marker == "boxedCross" || marker == "neverMet") {
      std::string path = pathData(f.shape({{-h, -h}, {h, h}})) + pathData(f.shape({{-h, h}, {h, -h}}));
      // The boxed cross and never-met markers add a closed square of side 2h around the cross.
      if (marker != "cross") path += pathData(f.shape({{-h, -h}, {h, -h}, {h, h}, {-h, h}})) + "Z";
      appendMarker(out, path);
    } else if (marker == "diamond") {
      appendMarker(out, pathData(f.shape({{-h, 0}, {0, -h}, {h, 0}, {0, h}})) + "Z");
    } else if (marker == "question") {
      // The question mark goes through the renderer's text, which leaves it out when textShown
      // rejects size 10.
      out += r.text(f.at.x, f.at.y + 3, "?", 10, c, "middle");
    }
  }

  if (arrow) {
    // The tip is at the end of the guide, and a = min(8, m/3) matches the length cut from the
    // rails. Triangle and filled heads are closed. Double adds a second chevron behind the first.
    // Filled sets its own fill, because the group's fill is none.
    Frame f{pointAt(d, m)};
    double a = std::min(8.0, m / 3);
    std::string path = pathData(f.shape({{-a, -a / 2}, {0, 0}, {-a, a / 2}}));
    bool closed = style.arrow == "triangle" || style.arrow == "filled";
    if (closed) path += "Z";
    if (style.arrow == "double") path += pathData(f.shape({{-1.6 * a, -a / 2}, {-0.6 * a, 0}, {-1.6 * a, a / 2}}));
    std::string extra;
    if (style.arrow == "filled") appendAttr(extra, "fill", c);
    appendMarker(out, path, extra);
  }
  // Closes the group opened by openObject.
  out += "</g>";
}

}  // namespace

bool GenogramRenderer::relationshipMeetsView(const XmlElement& relationship) {
  return meetsView(relationship, &GenogramRenderer::relationshipBounds);
}

ViewRect GenogramRenderer::relationshipBounds(const XmlElement& relationship) {
  std::optional<Route> route = routeOf(*this, relationship);
  // Not drawn at all: a box that meets nothing.
  if (!route) return ViewRect{INFINITY, INFINITY, -INFINITY, -INFINITY};
  // The box covers the control points only: the anchors and bends, before any offset or smoothing.
  double left = route->control.front().x, right = left, top = route->control.front().y, bottom = top;
  for (const Point& p : route->control) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Fanning, rails, zigzags, markers and arrows stay near the line; a smooth
  // curve through bends may swing out past them.
  double pad = 40 + std::abs(route->offset);
  // For a route spanning 200 by 100 with offset 9, smooth and one bend, the pad is 40 + 9 + 100 =
  // 149.
  if (opts.smooth && route->control.size() > 2) pad += std::max(right - left, bottom - top) / 2;
  return ViewRect{left - pad, top - pad, right + pad, bottom + pad};
}

// The table is built on the first call for all relationships at once. Only relationships without
// bends are fanned. The key ignores direction, so A-B and B-A share a group. Members sit 9 apart
// around zero: three get -9, 0 and 9, and two get -4.5 and 4.5. Lone relationships have no entry
// and get 0.
double GenogramRenderer::pairOffset(const XmlElement& relationship) {
  if (!pairOffsetsBuilt) {
    pairOffsetsBuilt = true;
    // Groups by unordered pair of ends, in document order: emotional first.
    std::unordered_map<std::string, std::vector<const XmlElement*>> groups;
    std::vector<std::string> order;
    auto collect = [&](const std::vector<XmlElement*>& list) {
      for (const XmlElement* rel : list) {
        if (!parsePoints(pathText(rel, "Position/Points")).empty()) continue;
        std::string a = rel->attrOr("Entity1"), b = rel->attrOr("Entity2");
        std::string key = a < b ? a + "|" + b : b + "|" + a;
        auto [it, added] = groups.try_emplace(key);
        if (added) order.push_back(key);
        it->second.push_back(rel);
      }
    };
    collect(doc.emotional());
    collect(doc.socialRel());
    for (const std::string& key : order) {
      const auto& group = groups[key];
      if (group.size() < 2) continue;
      double n = static_cast<double>(group.size());
      for (size_t k = 0; k < group.size(); ++k) {
        double offset = (static_cast<double>(k) - (n - 1) / 2) * 9;
        // The sign follows the sorted pair and not the line's own direction. offsetPolyline shifts
        // toward opposite sides for reversed lines, so without this a reversed member would land
        // on its neighbour.
        if (!(group[k]->attrOr("Entity1") < group[k]->attrOr("Entity2"))) offset = -offset;
        pairOffsets[group[k]] = offset;
      }
    }
  }
  auto it = pairOffsets.find(&relationship);
  return it == pairOffsets.end() ? 0 : it->second;
}

void GenogramRenderer::drawEmotionalRelationship(const XmlElement& relationship) {
  std::string type = relationship.attrOr("EmotionalLink");
  // A relationship without an EmotionalLink is drawn in the Plain style.
  drawEmotionalLine(*this, relationship, type.empty() ? "Plain" : type);
}

void GenogramRenderer::drawSocialRelationship(const XmlElement& relationship) {
  // A caretaker connection uses the emotional line drawing under the type "Caretaker". Every other
  // social link is a single line: colour from Display/Color Line (default #000080), dash from
  // Display Pattern, and an arrowhead when Display has an Arrow child.
  if (relationship.attrOr("Connection") == "Caretaker") {
    drawEmotionalLine(*this, relationship, "Caretaker");
    return;
  }
  std::optional<Route> route = routeOf(*this, relationship);
  if (!route) return;
  const Polyline offsetLine = offsetPolyline(route->control, route->offset);
  const Polyline d = guideLine(*this, *route, offsetLine);
  if (d.size() < 2) return;

  const XmlElement* display = firstChild(&relationship, "Display");
  const XmlElement* colours = firstChild(display, "Color");
  const std::string colour = colorOr(colours ? colours->attrOr("Line") : std::string(), "#000080");
  const std::string_view dash = socialDash(display ? display->attrOr("Pattern") : std::string());

  std::string group;
  appendAttr(group, "data-route", routeString(offsetLine));
  appendAttr(group, "stroke", colour);
  group += " fill=\"none\" stroke-width=\"1.5\"";
  openObject("soc", relationship, group);
  appendPath(out, d, " class=\"hit\"");
  std::string extra;
  if (!dash.empty()) appendAttr(extra, "stroke-dasharray", dash);
  appendPath(out, d, extra);
  if (firstChild(display, "Arrow")) out += arrowHead(d, colour);
  out += "</g>";
}

}  // namespace tressolind
