// A family: couple line with its marks, the partners' drops, the children's
// line, one child line per child and the twins' apexes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/line_geometry.h"
#include "tressolind/jsformat.h"
#include "tressolind/line_styles.h"
#include "tressolind/renderer.h"
#include "tressolind/text_metrics.h"

namespace tressolind {
namespace {

// Appends `<path d="..."` + extra + `/>`.
void appendPath(std::string& out, std::string_view d, std::string_view extra = {}) {
  // An empty d writes nothing at all, so callers can pass marks or events that came out empty
  // without producing an empty path element.
  if (d.empty()) return;
  out += "<path";
  appendAttr(out, "d", d);
  out += extra;
  out += "/>";
}

// Segments are path strings that start with their own move, so several can be concatenated into
// one d and drawn as a single element.
std::string segment(double ax, double ay, double bx, double by) { return pathData({{ax, ay}, {bx, by}}); }

// A slash (rising to the right) and a back-slash centred at x on the line p.
std::string slash(double x, double p, double e) { return segment(x + e, p - e, x - e, p + e); }
// The slash runs from (x+e, p-e) to (x-e, p+e); canvas y grows downward, so it rises to the right.
// The back-slash is its mirror, and together they form an X.
std::string backSlash(double x, double p, double e) { return segment(x - e, p - e, x + e, p + e); }

// Used for marks whose colour and width differ from the family group's stroke.
std::string strokeAttrs(std::string_view colour, double width) {
  std::string s;
  appendAttr(s, "stroke", colour);
  appendAttr(s, "stroke-width", width);
  return s;
}

// No pattern returns no attributes, so the line keeps the group's solid stroke. Butt caps override
// the group's square caps so that each dash keeps the length the pattern gives it.
std::string dashAttrs(std::string_view dash) {
  if (dash.empty()) return {};
  std::string s;
  appendAttr(s, "stroke-dasharray", dash);
  s += " stroke-linecap=\"butt\"";
  return s;
}

// The leading whole number of a text (sign allowed), as the apex x of twins is
// stored; false when the text does not start with one.
bool leadingInteger(std::string_view text, double& value) {
  // Trimming first allows leading spaces. For example, " -120,40" gives -120 and stops at the
  // comma, while "abc" or a lone "-" returns false and leaves value unchanged.
  std::string t = trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  size_t digits = i;
  double v = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = v * 10 + (t[i++] - '0');
  // digits marks the first position after any sign; if nothing was consumed past it, there is no
  // number.
  if (i == digits) return false;
  value = negative ? -v : v;
  return true;
}

// One separation or divorce mark of the `Relationships` text.
struct EventMark {
  char kind;        // s, r, d, m
  double distance;  // from the left end, rounded as the marks are drawn
};

// Reads tokens such as s40d95.5; anything that is not a mark letter followed by
// digits is skipped, so a damaged text never stops the drawing.
std::vector<EventMark> eventMarks(std::string_view text) {
  std::vector<EventMark> marks;
  size_t i = 0;
  while (i < text.size()) {
    // Every character is consumed as a candidate letter before anything else, so each pass
    // advances by at least one and the loop always ends.
    char kind = text[i++];
    if (kind != 's' && kind != 'r' && kind != 'd' && kind != 'm') continue;
    size_t start = i;
    double n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i++] - '0');
    // A letter with no digits, as in "sd", is dropped. Because i was not advanced, the next
    // character is read again as a letter.
    if (i == start) continue;
    // Only one decimal digit is read, and it rounds half up. For example, "s40d95.5" gives s at 40
    // and d at 96, while "d95.4" gives 95. Any further digits are then skipped one by one as
    // non-letters.
    if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
      if (text[i + 1] >= '5') n += 1;
      i += 2;
    }
    marks.push_back({kind, n});
  }
  return marks;
}

// Pairs a pedigree link with its individual's geometry, so child lines can read the link's
// attributes and the person's position together.
struct ChildLink {
  const XmlElement* link;
  const IndGeom* g;
};

}  // namespace

// familyBounds is passed as the bounds function, so meetsView decides from the padded box computed
// below.
bool GenogramRenderer::familyMeetsView(const XmlElement& family) {
  return meetsView(family, &GenogramRenderer::familyBounds);
}

ViewRect GenogramRenderer::familyBounds(const XmlElement& family) {
  const FamGeom fg = doc.famGeom(family);
  // Document points, y negated, and canvas points widen the box.
  double left = fg.tl.x, right = fg.tl.x, top = -fg.tl.y, bottom = -fg.tl.y;
  auto add = [&](double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  // The top-right and centre points always exist; the bottom points are optional and only widen
  // the box when present.
  add(fg.tr.x, -fg.tr.y);
  add(fg.c.x, -fg.c.y);
  for (const auto& p : {fg.bl, fg.br, fg.bottom})
    if (p) add(p->x, -p->y);
  // Lines run to the partners and children on this map, through the bends of
  // child links and the stored apex of twins.
  const std::string famId = family.attrOr("ID");
  // A family without an ID skips the lookup and is bounded by its own points only.
  auto linksIt = famId.empty() ? linksByFamily.end() : linksByFamily.find(famId);
  if (linksIt != linksByFamily.end()) {
    for (const XmlElement* link : linksIt->second) {
      const IndGeom* g = geometry(link->attrOr("Individual"));
      if (!g) continue;
      // The top and bottom edges of the symbol are included, because partner drops and child lines
      // end on one of them.
      add(g->x, g->y - g->h);
      add(g->x, g->y + g->h);
      for (const Point& bend : canvasPoints(pathText(link, "Position/Points"))) add(bend.x, bend.y);
      const std::string twin = link->attrOr("Twin");
      if (twin.empty()) continue;
      auto twinIt = elementsById.find(twin);
      double stored = 0;
      // Only the stored apex x is known, so it is paired with the child's y, which lies below the
      // apex.
      if (twinIt != elementsById.end() && leadingInteger(pathText(twinIt->second, "Position"), stored))
        add(stored, g->y);
    }
  }
  // Marks, brackets and the house sit beside the lines; a caption above the
  // couple line is allowed its widest glyphs.
  const int size = doc.sizeOf(family);
  // For example, a three-byte caption at font 10 gives caption 45 and pad at least 45+30+30 = 105.
  // Counting bytes rather than glyphs gives multi-byte text extra room.
  double pad = 30 + 3 * strokeWidth(size);
  const double f = fontSizeFor(size);
  const double caption = static_cast<double>(pathText(&family, "DisplayText").size()) * f * 1.5;
  if (caption > 0) pad = std::max(pad, caption + 3 * f + 30);
  return ViewRect{left - pad, top - pad, right + pad, bottom + pad};
}

void GenogramRenderer::drawFamily(const XmlElement& family) {
  const FamGeom fg = doc.famGeom(family);
  const std::string relation = pathText(&family, "Relation");
  const RelationStyle style = effectiveRelationStyle(relation, notation);
  const XmlElement* display = firstChild(&family, "Display");
  // GenoPro takes its colour from the relation; the other notations use grey when the relation is
  // empty and black otherwise.
  std::string_view fallback = genopro() ? relationColorGenoPro(relation) : relation.empty() ? "#808080" : "#000000";
  const std::string u = colorOr(display ? display->attrOr("Color") : std::string(), fallback);
  const int size = doc.sizeOf(family);
  const double sw = strokeWidth(size);
  // p is the canvas y of the couple line, which is the document y of the centre negated.
  const double p = -fg.c.y;
  // x1 and x2 are ordered left to right, whichever partner sits at tl.
  const double x1 = std::min(fg.tl.x, fg.tr.x);
  const double x2 = std::max(fg.tl.x, fg.tr.x);

  // Partners and children on this map, in link order.
  std::vector<const IndGeom*> partners;
  std::vector<ChildLink> children;
  const std::string famId = family.attrOr("ID");
  auto linksIt = famId.empty() ? linksByFamily.end() : linksByFamily.find(famId);
  if (linksIt != linksByFamily.end()) {
    for (const XmlElement* link : linksIt->second) {
      const IndGeom* g = geometry(link->attrOr("Individual"));
      if (!g) continue;
      // Only "Parent" links are partners; any other value, including an empty one, is treated as a
      // child.
      if (link->attrOr("PedigreeLink") == "Parent") {
        partners.push_back(g);
      } else {
        children.push_back({link, g});
      }
    }
  }

  // When both bottom points exist, children hang from their own line at sy. Otherwise they hang
  // from the couple line, which is then widened to reach them.
  const bool childLine = fg.bl && fg.br;
  double xl = x1, xr = x2;
  double sy = p, kidLeft = 0, kidRight = 0;
  if (childLine) {
    sy = -fg.bl->y;
    kidLeft = std::min(fg.bl->x, fg.br->x);
    kidRight = std::max(fg.bl->x, fg.br->x);
  } else {
    // xl and xr stretch the couple line over every child's x, so no child line starts in empty
    // space.
    for (const ChildLink& c : children) {
      xl = std::min(xl, c.g->x);
      xr = std::max(xr, c.g->x);
    }
  }

  std::string group;
  appendAttr(group, "stroke", u);
  appendAttr(group, "stroke-width", sw);
  group += " fill=\"none\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"";
  // Everything drawn until the final "</g>" inherits this stroke, width, empty fill and square
  // joins unless it overrides them.
  openObject("fam", family, group);

  // An invisible strip 6 units above and below the couple line, covering its full length, makes
  // the thin line easy to hit.
  out += "<rect class=\"hit\"";
  appendAttr(out, "x", x1 - 6);
  appendAttr(out, "y", p - 6);
  appendAttr(out, "width", x2 - x1 + 12);
  appendAttr(out, "height", 12);
  out += "/>";

  for (const IndGeom* g : partners) {
    // The drop starts at the symbol's bottom edge when the partner is above the line and at its
    // top edge otherwise, then ends on the line.
    double from = g->y < p ? g->y + g->h : g->y - g->h;
    appendPath(out, segment(g->x, from, g->x, p));
  }

  const std::string dash = dashAttrs(dashPattern(style.pattern));
  // The double line is two strokes, 2 units above and 2 units below p.
  if (style.doubleLine) {
    appendPath(out, segment(x1, p - 2, x2, p - 2) + segment(x1, p + 2, x2, p + 2), dash);
  } else {
    appendPath(out, segment(x1, p, x2, p), dash);
  }

  // Draws an open-topped U from 10 above the line to 5 below it, reaching 4 beyond each end.
  if (mcgoldrick() && relation.starts_with("CommittedRelationship")) {
    appendPath(out, pathData({{x1 - 4, p - 10}, {x1 - 4, p + 5}, {x2 + 4, p + 5}, {x2 + 4, p - 10}}));
  }

  // w is where child lines and twin apexes start: the children's line when there is one, otherwise
  // the couple line.
  double w = p;
  if (childLine) {
    // The vertical joins the couple line to the children's line at the bottom point's x, or at the
    // centre when there is no bottom point.
    double dx = fg.bottom ? fg.bottom->x : fg.c.x;
    appendPath(out, segment(dx, p, dx, sy) + segment(kidLeft, sy, kidRight, sy), " stroke=\"#000\"");
    w = sy;
  } else {
    // Extensions are drawn in black and only outside x1..x2, so the styled couple line is not
    // overdrawn.
    if (xl < x1) appendPath(out, segment(xl, p, x1, p), " stroke=\"#000\"");
    if (xr > x2) appendPath(out, segment(x2, p, xr, p), " stroke=\"#000\"");
  }

  // Child lines; twins hang from a shared apex instead.
  std::vector<std::pair<std::string, std::vector<const IndGeom*>>> twinGroups;
  // Twins are grouped by their Twin attribute in first-seen order. They get no line or object of
  // their own here and are drawn by the apex loop below.
  for (const ChildLink& c : children) {
    std::string twin = c.link->attrOr("Twin");
    if (!twin.empty()) {
      auto it = std::find_if(twinGroups.begin(), twinGroups.end(), [&](const auto& t) { return t.first == twin; });
      if (it == twinGroups.end()) {
        twinGroups.push_back({twin, {c.g}});
      } else {
        it->second.push_back(c.g);
      }
      continue;
    }
    std::string kind = c.link->attrOr("PedigreeLink");
    // Adopted links are dashed "6 3" and foster links "1.5 3" in GenoPro or "3 3" elsewhere; all
    // other kinds are solid.
    std::string_view linkDash = kind == "Adopted" ? "6 3" : kind == "Foster" ? (genopro() ? "1.5 3" : "3 3") : "";
    const XmlElement* linkDisplay = firstChild(c.link, "Display");
    std::string colour = colorOr(linkDisplay ? linkDisplay->attrOr("Color") : std::string(),
                                 mcgoldrick() && !linkDash.empty() ? "#FF0000" : "#000");
    Polyline bends = canvasPoints(pathText(c.link, "Position/Points"));
    Polyline route;
    route.reserve(bends.size() + 2);
    // The route starts on line w at the first bend's x, so the first leg is vertical. With no
    // bends it drops straight from w to the top of the child's symbol.
    route.push_back({bends.empty() ? c.g->x : bends.front().x, w});
    route.insert(route.end(), bends.begin(), bends.end());
    route.push_back({c.g->x, c.g->y - c.g->h});

    std::string extra;
    appendAttr(extra, "data-route", routeString(route));
    // Each child line is its own object carrying its route. The wide invisible hit path is written
    // before the visible stroke, and the object is closed right after.
    openObject("ped", *c.link, extra);
    std::string d = pathData(route);
    appendPath(out, d, " class=\"hit\"");
    std::string visible;
    appendAttr(visible, "stroke", isSelected(*c.link) ? "var(--sel)" : colour);
    visible += dashAttrs(linkDash);
    appendPath(out, d, visible);
    out += "</g>";
  }

  for (const auto& [twinId, members] : twinGroups) {
    // The apex x defaults to the first member's x. It is replaced by the stored number only when
    // the ID names a Twin element whose Position starts with one.
    double apexX = members.front()->x;
    auto twinIt = elementsById.find(twinId);
    const XmlElement* twin = twinIt != elementsById.end() && twinIt->second->tag == "Twin" ? twinIt->second : nullptr;
    double stored = 0;
    if (twin && leadingInteger(pathText(twin, "Position"), stored)) apexX = stored;
    // drop is the smallest distance from w down to any member's top edge, and the apex sits 15% of
    // it below w. For example, w=100 and tops at 180 and 160 give drop 60 and apexY 109.
    double drop = members.front()->y - members.front()->h - w;
    for (const IndGeom* g : members) drop = std::min(drop, g->y - g->h - w);
    double apexY = w + 0.15 * drop;
    std::string d = segment(apexX, w, apexX, apexY);
    for (const IndGeom* g : members) d += segment(apexX, apexY, g->x, g->y - g->h);
    // For identical twins, a bar joins the midpoints of the first and last members' legs; it needs
    // at least two members.
    if (twin && twin->attrOr("TwinLink") == "Identical" && members.size() >= 2) {
      const IndGeom* a = members.front();
      const IndGeom* b = members.back();
      d += segment((apexX + a->x) / 2, (apexY + a->y - a->h) / 2, (apexX + b->x) / 2, (apexY + b->y - b->h) / 2);
    }
    appendPath(out, d, " stroke=\"#000\"");
  }

  // Mark sizes follow the stroke width. For example, sw=3 gives E=3, e=2 (trunc 1.5 = 1) and mark
  // width 2; sw=1 gives E=2, e=1 and mark width 1.
  const double T = (x1 + x2) / 2;
  const double E = std::trunc(sw / 2) + 2;
  const double e = std::trunc(sw / 2) + 1;
  const double markWidth = std::max(1.0, sw - 1);

  if (style.house) {
    // A closed pentagon sits above the line: walls from p-E-2 up to p-3E-2, with the peak at
    // p-4E-2.
    appendPath(out,
               pathData({{T - 2 * E + 1, p - E - 2},
                         {T - 2 * E + 1, p - 3 * E - 2},
                         {T, p - 4 * E - 2},
                         {T + 2 * E - 1, p - 3 * E - 2},
                         {T + 2 * E - 1, p - E - 2}}) +
                   "Z",
               " stroke-width=\"1\"");
  }

  if (mcgoldrick() && relation.starts_with("LoveAffair")) {
    appendPath(out, pathData({{T - 4, p - 5}, {T, p - 13}, {T + 4, p - 5}}) + "Z",
               " fill=\"#FF0000\" stroke=\"none\"");
  }

  std::string marks;
  // A marks value not listed here leaves marks empty, so nothing is drawn.
  if (style.marks == "\\") {
    marks = backSlash(T, p, E);
  } else if (style.marks == "/") {
    marks = slash(T, p, E);
  } else if (style.marks == "//") {
    marks = slash(T - e, p, E) + slash(T + e, p, E);
  } else if (style.marks == "///") {
    marks = slash(T - 2 * E, p, E) + slash(T, p, E) + slash(T + 2 * E, p, E);
  } else if (style.marks == "X") {
    marks = slash(T, p, E) + backSlash(T, p, E);
  }
  // Outside GenoPro, style marks are always red; in GenoPro they take the family colour.
  appendPath(out, marks, strokeAttrs(genopro() ? std::string_view(u) : "#FF0000", markWidth));

  std::string events;
  for (const EventMark& mark : eventMarks(pathText(&family, "Relationships"))) {
    // Distances count from x1 and are clamped at x2, so no mark passes the right end. For example,
    // x1=100, x2=200: d96 gives x=196 and d150 gives x=200.
    double x = std::min(x1 + mark.distance, x2);
    // s and r draw one slash, d and m draw two slashes 2e apart, and r and m add a back-slash that
    // crosses them.
    if (mark.kind == 's' || mark.kind == 'r') {
      events += slash(x, p, E);
    } else {
      events += slash(x - e, p, E) + slash(x + e, p, E);
    }
    if (mark.kind == 'r' || mark.kind == 'm') events += backSlash(x, p, E);
  }
  appendPath(out, events, strokeAttrs(u, markWidth));

  const std::string lineMark = pathText(&family, "FamilyLine");
  // End-of-line marks sit near the right end of the children's line if there is one, otherwise
  // near the right end of the couple line.
  const double O = childLine ? kidRight : x2;
  const double Y = childLine ? sy : p;
  // Each mark sits 3 units below the line and ends 3 to 8 units short of its right end: a filled
  // 5×5 square, a plus, or an X.
  if (lineMark == "NoMoreChildren") {
    out += "<rect";
    appendAttr(out, "x", O - 8);
    appendAttr(out, "y", Y + 3);
    appendAttr(out, "width", 5);
    appendAttr(out, "height", 5);
    appendAttr(out, "fill", u);
    out += " stroke=\"none\"/>";
  } else if (lineMark == "PossiblyMoreChildren") {
    appendPath(out, segment(O - 6, Y + 3, O - 6, Y + 10) + segment(O - 9, Y + 6, O - 3, Y + 6),
               " stroke-width=\"1\"");
  } else if (lineMark == "ToBeCompleted") {
    appendPath(out, segment(O - 9, Y + 3, O - 3, Y + 9) + segment(O - 3, Y + 3, O - 9, Y + 9),
               " stroke-width=\"1\"");
  }

  const std::string caption = pathText(&family, "DisplayText");
  if (!caption.empty()) {
    int f = fontSizeFor(size);
    double gap;
    if (style.house) {
      gap = size < 5 ? 8 : 10;
    } else {
      gap = size < 5 ? 4 : size < 10 ? 3 : 5;
      // Only the exact relation "CommittedRelationship" doubles the gap; the house has its own
      // larger gap.
      if (relation == "CommittedRelationship") gap *= 2;
    }
    // Subtracting the part of the line height below the ascent lifts the text so the bottom of its
    // line box sits gap units above the couple line.
    out += text(T, p - gap - (lineHeight(f) - ascent(f)), caption, f, "#000", "middle");
  }
  out += "</g>";
}

}  // namespace tressolind
