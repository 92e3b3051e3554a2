// What AutoArrange moves takes along what belongs to it: the bend points of
// the child lines and relationship lines between moved people, the outlines
// of households around them, and the special symbols, secrets and text labels
// set beside a person. Without this, lines would run to where nobody stands
// any more and outlines would enclose empty paper.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "layout/auto_arrange_engine.h"
#include "tressolind/annotations.h"

namespace tressolind::layout {

namespace {

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// One end of a line: where it was and how it moved.
struct End {
  Point at;
  Point delta;
};

double distance2(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Each bend point moves with the end it was nearer to, so the part of a
// route drawn around one person or family stays with it, and a line whose
// ends moved alike moves as a whole.
void carryBends(XmlElement& line, const End& start, const End& end) {
  if (same(start.delta, Point{}) && same(end.delta, Point{})) return;
  std::vector<Point> points = bendPoints(line);
  if (points.empty()) return;
  for (Point& p : points) {
    const Point d = distance2(p, start.at) <= distance2(p, end.at) ? start.delta : end.delta;
    p.x += d.x;
    p.y += d.y;
  }
  setBendPoints(line, points);
}

// Every x,y pair of a point text moved by (dx, dy), everything around the
// pairs kept as written.
std::string shiftedText(std::string_view text, double dx, double dy) {
  std::string out;
  size_t done = 0;
  forEachPointInText(text, [&](size_t begin, size_t end, Point p) {
    out.append(text.substr(done, begin - done));
    out += formatPoint({p.x + dx, p.y + dy});
    done = end;
  });
  out.append(text.substr(done));
  return out;
}

// IDs separated by commas and white space.
std::vector<std::string_view> splitIds(std::string_view text) {
  std::vector<std::string_view> out;
  size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && (text[k] == ',' || std::isspace(static_cast<unsigned char>(text[k])))) ++k;
    const size_t start = k;
    while (k < text.size() && text[k] != ',' && !std::isspace(static_cast<unsigned char>(text[k]))) ++k;
    if (k > start) out.push_back(text.substr(start, k - start));
  }
  return out;
}

void carryHousehold(XmlElement& household, const std::unordered_map<std::string_view, const PersonMove*>& people) {
  XmlElement* points = findPath(&household, "Position/Points");
  if (!points) return;
  std::vector<const PersonMove*> members;
  for (std::string_view id : splitIds(pathText(&household, "Objects"))) {
    const auto found = people.find(id);
    if (found != people.end()) members.push_back(found->second);
  }
  if (members.empty()) return;
  double mx = 0, my = 0;
  for (const PersonMove* m : members) {
    mx += m->delta.x;
    my += m->delta.y;
  }
  mx /= static_cast<double>(members.size());
  my /= static_cast<double>(members.size());
  double spread = 0;
  for (const PersonMove* m : members) spread = std::max({spread, std::abs(m->delta.x - mx), std::abs(m->delta.y - my)});
  if (spread == 0 && mx == 0 && my == 0) return;
  // Members that kept their places relative to each other keep the outline
  // as drawn; otherwise it is drawn anew around them.
  if (spread <= 10) {
    setText(*points, shiftedText(textOf(points), std::round(mx), std::round(my)));
    return;
  }
  int left = members.front()->rect.l, right = members.front()->rect.r;
  int top = members.front()->rect.t, bottom = members.front()->rect.b;
  for (const PersonMove* m : members) {
    left = std::min(left, m->rect.l);
    right = std::max(right, m->rect.r);
    top = std::min(top, m->rect.t);
    bottom = std::max(bottom, m->rect.b);
  }
  // Canvas rectangle to document corners: top-left, top-right, bottom-right,
  // bottom-left, as a new household is drawn.
  const double l = left, r = right, t = -top, b = -bottom;
  setText(*points, formatPoints({{l, t}, {r, t}, {r, b}, {l, b}}));
}

// People by their place before the arrangement, in cells, to find who a
// symbol or label was set beside.
class PlaceIndex {
 public:
  // For a few questions a scan over everybody is cheaper than the cells.
  PlaceIndex(const std::vector<PersonMove>& people, size_t questions)
      : people_(people), scan_(questions <= 16) {
    if (scan_) return;
    for (size_t k = 0; k < people.size(); ++k) {
      if (!people[k].legend) cells_[key(cell(people[k].before.x), cell(people[k].before.y))].push_back(k);
    }
  }

  // Among the people within `reach` horizontally and vertically of the box
  // [x0, x1] x [y0, y1] (document coordinates), the one nearest its middle.
  const PersonMove* nearest(double x0, double y0, double x1, double y1, double reach) const {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const PersonMove* best = nullptr;
    double bestDist = 0;
    auto consider = [&](const PersonMove& m) {
      const Point p = m.before;
      if (m.legend || p.x < x0 - reach || p.x > x1 + reach || p.y < y0 - reach || p.y > y1 + reach) return;
      const double d = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
      if (!best || d < bestDist) {
        best = &m;
        bestDist = d;
      }
    };
    if (scan_) {
      for (const PersonMove& m : people_) consider(m);
      return best;
    }
    for (int64_t i = cell(x0 - reach); i <= cell(x1 + reach); ++i) {
      for (int64_t j = cell(y0 - reach); j <= cell(y1 + reach); ++j) {
        const auto found = cells_.find(key(i, j));
        if (found == cells_.end()) continue;
        for (size_t k : found->second) consider(people_[k]);
      }
    }
    return best;
  }

 private:
  static constexpr double kCell = 128;
  static int64_t cell(double v) { return static_cast<int64_t>(std::floor(v / kCell)); }
  static int64_t key(int64_t i, int64_t j) { return i * 4000037 + j; }

  const std::vector<PersonMove>& people_;
  bool scan_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

void carryByPosition(XmlElement& element, const PersonMove* anchor) {
  if (!anchor || same(anchor->delta, Point{})) return;
  XmlElement* position = firstChild(&element, "Position");
  if (!position) return;
  // Only the element's own x,y text: its attributes stay as they are.
  for (auto& kid : position->kids) {
    if (kid.isText()) kid.setText(shiftedText(kid.text(), anchor->delta.x, anchor->delta.y));
  }
}

}  // namespace

void carryAlong(GenoDocument& doc, std::string_view map, const std::vector<PersonMove>& people,
                const std::vector<FamilyMove>& families) {
  // Most maps have few bent lines, households, symbols and labels, if any:
  // find them first, and index the people only when something needs them.
  std::vector<XmlElement*> bentLinks, bentLines, households, marks, labels;
  for (XmlElement* link : doc.links()) {
    if (findPath(link, "Position/Points")) bentLinks.push_back(link);
  }
  for (std::vector<XmlElement*> lines : {doc.emotional(), doc.socialRel()}) {
    for (XmlElement* line : lines) {
      if (findPath(line, "Position/Points")) bentLines.push_back(line);
    }
  }
  for (XmlElement* household : doc.households()) {
    if (doc.onMap(*household, map)) households.push_back(household);
  }
  for (std::vector<XmlElement*> symbols : {doc.specialSymbols(), doc.secrets()}) {
    for (XmlElement* symbol : symbols) {
      if (doc.onMap(*symbol, map)) marks.push_back(symbol);
    }
  }
  for (XmlElement* label : doc.labels()) {
    if (doc.onMap(*label, map)) labels.push_back(label);
  }

  if (!bentLinks.empty() || !bentLines.empty() || !households.empty()) {
    std::unordered_map<std::string_view, const PersonMove*> personById;
    personById.reserve(people.size());
    for (const PersonMove& m : people) {
      if (const std::string* id = m.element->attr("ID")) personById.emplace(*id, &m);
    }
    std::unordered_map<std::string_view, const FamilyMove*> familyById;
    if (!bentLinks.empty()) {
      familyById.reserve(families.size());
      for (const FamilyMove& m : families) {
        if (const std::string* id = m.element->attr("ID")) familyById.emplace(*id, &m);
      }
    }
    // An end that is not a moved person (an organisation, or someone on no
    // map) stays where it is.
    auto personEnd = [&](std::string_view id) {
      const auto found = personById.find(id);
      if (found != personById.end()) return End{found->second->before, found->second->delta};
      const XmlElement* other = doc.byId(id);
      return End{other ? doc.pos(*other) : Point{}, Point{}};
    };
    // Child lines run from the family's line to the child.
    for (XmlElement* link : bentLinks) {
      const auto fam = familyById.find(link->attrOr("Family"));
      const auto ind = personById.find(link->attrOr("Individual"));
      if (fam == familyById.end() || ind == personById.end()) continue;
      carryBends(*link, End{fam->second->before, fam->second->delta}, End{ind->second->before, ind->second->delta});
    }
    for (XmlElement* line : bentLines) {
      carryBends(*line, personEnd(line->attrOr("Entity1")), personEnd(line->attrOr("Entity2")));
    }
    for (XmlElement* household : households) carryHousehold(*household, personById);
  }

  if (marks.empty() && labels.empty()) return;
  // A symbol stands right beside its person; a label counts as set beside a
  // person when the person stands within 30 units of its box.
  const PlaceIndex places(people, marks.size() + labels.size());
  for (XmlElement* symbol : marks) {
    const Point p = doc.pos(*symbol);
    carryByPosition(*symbol, places.nearest(p.x, p.y, p.x, p.y, 60));
  }
  for (XmlElement* label : labels) {
    const Point p = doc.pos(*label);
    const XmlElement* position = firstChild(label, "Position");
    const double w = position ? std::atof(position->attrOr("Width", "100").c_str()) : 100;
    const double h = position ? std::atof(position->attrOr("Height", "40").c_str()) : 40;
    carryByPosition(*label, places.nearest(p.x, p.y - h, p.x + w, p.y, 30));
  }
}

}  // namespace tressolind::layout
