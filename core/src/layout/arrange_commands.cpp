// The blunt arrangements: every person of a map on a square grid sorted by
// name, and the offset that centres a map's drawing on the origin.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "tressolind/editing.h"
#include "tressolind/layout.h"
#include "tressolind/renderer.h"

namespace tressolind {

void trivialArrange(GenoDocument& doc, std::string_view mapName) {
  const std::string map = mapName.empty() ? doc.activeMap() : std::string(mapName);
  if (doc.objectCount(map) < 3) return;

  struct Person {
    XmlElement* element;
    std::array<std::string, 4> key;  // Last, Last2, First, Middle
  };
  std::vector<Person> people;
  for (XmlElement* ind : doc.individuals()) {
    if (!doc.onMap(*ind, map)) continue;
    people.push_back({ind,
                      {pathText(ind, "Name/Last"), pathText(ind, "Name/Last2"), pathText(ind, "Name/First"),
                       pathText(ind, "Name/Middle")}});
  }
  std::stable_sort(people.begin(), people.end(), [](const Person& a, const Person& b) {
    for (size_t k = 0; k < a.key.size(); ++k) {
      const int c = compareNames(a.key[k], b.key[k]);
      if (c != 0) return c < 0;
    }
    return false;
  });

  // A square of cells 200 apart, centred on the origin, filled row by row
  // from the top left.
  const int n = static_cast<int>(people.size());
  int root = static_cast<int>(std::sqrt(static_cast<double>(n)));
  while ((root + 1) * (root + 1) <= n) ++root;
  while (root * root > n) --root;
  const int r = (root + 1) / 2 * 200;
  int x = -r;
  int y = r;
  for (const Person& p : people) {
    doc.setPos(*p.element, Point{static_cast<double>(x), static_cast<double>(y)});
    x += 200;
    if (x > r) {
      y -= 200;
      x = -r;
    }
  }
}

Point balanceOffset(const GenoDocument& doc) {
  const Extent e = mapExtent(doc, doc.activeMap());
  const double dx = -snapToGrid(e.x + e.w / 2);
  const double dy = snapToGrid(e.y + e.h / 2);
  // No negative zero: the offsets are written into positions as they are.
  return {dx == 0 ? 0.0 : dx, dy == 0 ? 0.0 : dy};
}

Point balanceTree(GenoDocument& doc) {
  const Point offset = balanceOffset(doc);
  if (offset.x == 0 && offset.y == 0) return offset;
  // Whatever the drawing shows with an identifier moves: the renderer is the
  // one place that knows which objects appear on a map.
  GenogramRenderer renderer(doc, doc.activeMap());
  const std::string svg = renderer.render();
  std::vector<std::string> ids;
  std::unordered_set<std::string> seen;
  static constexpr std::string_view kMarker = "data-id=\"";
  for (size_t at = svg.find(kMarker); at != std::string::npos; at = svg.find(kMarker, at)) {
    at += kMarker.size();
    const size_t end = svg.find('"', at);
    if (end == std::string::npos) break;
    std::string id = decodeEntities(std::string_view(svg).substr(at, end - at));
    if (seen.insert(id).second) ids.push_back(std::move(id));
    at = end;
  }
  moveObjects(doc, ids, offset.x, offset.y);
  return offset;
}

}  // namespace tressolind
