// Checking how a GenoMap's layout reads: people whose symbols or name blocks
// are drawn over each other, couples split over two rows, and generations
// drawn at several heights. Everything is measured from the stored positions
// with the same caption rectangles that AutoArrange spaces people by.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "tressolind/layout.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

struct Person {
  const XmlElement* element = nullptr;
  std::string id;
  double x = 0, y = 0;            // canvas orientation (y down)
  std::vector<Rect> boxes;        // absolute: the symbol, then the captions
  Rect bounds{0, 0, 0, 0};
};

bool intersects(const Rect& a, const Rect& b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

Person measure(const GenoDocument& doc, const XmlElement& el, const RectFn& rectFn) {
  Person p;
  p.element = &el;
  p.id = el.attrOr("ID");
  const Point at = doc.pos(el);
  p.x = at.x;
  p.y = -at.y;
  const int h = halfSize(doc.sizeOf(el));
  p.boxes.push_back({p.x - h, p.y - h, p.x + h, p.y + h});
  const std::vector<Rect> captions = rectFn ? rectFn(doc, el, h) : defaultLabelRects(doc, el, h);
  for (const Rect& r : captions) {
    if (r[2] <= r[0] || r[3] <= r[1]) continue;
    p.boxes.push_back({p.x + r[0], p.y + r[1], p.x + r[2], p.y + r[3]});
  }
  p.bounds = p.boxes.front();
  for (const Rect& r : p.boxes) {
    p.bounds[0] = std::min(p.bounds[0], r[0]);
    p.bounds[1] = std::min(p.bounds[1], r[1]);
    p.bounds[2] = std::max(p.bounds[2], r[2]);
    p.bounds[3] = std::max(p.bounds[3], r[3]);
  }
  return p;
}

// Pairs of people whose boxes intersect: a sweep over the people sorted by
// their left edge, so only people whose extents overlap horizontally are
// compared.
std::vector<LayoutOverlap> findOverlaps(const std::vector<Person>& people) {
  std::vector<size_t> order(people.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (people[a].bounds[0] != people[b].bounds[0]) return people[a].bounds[0] < people[b].bounds[0];
    return a < b;
  });
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t k = 0; k < order.size(); ++k) {
    const Person& a = people[order[k]];
    for (size_t j = k + 1; j < order.size() && people[order[j]].bounds[0] < a.bounds[2]; ++j) {
      const Person& b = people[order[j]];
      if (!intersects(a.bounds, b.bounds)) continue;
      bool hit = false;
      for (const Rect& ra : a.boxes) {
        for (const Rect& rb : b.boxes) hit = hit || intersects(ra, rb);
      }
      if (hit) pairs.emplace_back(std::min(order[k], order[j]), std::max(order[k], order[j]));
    }
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<LayoutOverlap> out;
  out.reserve(pairs.size());
  for (const auto& [a, b] : pairs) out.push_back({people[a].id, people[b].id});
  return out;
}

}  // namespace

LayoutCheck checkLayout(const GenoDocument& doc, std::string_view mapName, const RectFn& rectFn) {
  const std::string map = mapName.empty() ? doc.activeMap() : std::string(mapName);
  LayoutCheck result;

  std::vector<Person> people;
  std::unordered_map<std::string, size_t> personById;
  for (const XmlElement* el : doc.individuals()) {
    if (!doc.onMap(*el, map)) continue;
    people.push_back(measure(doc, *el, rectFn));
    if (!people.back().id.empty()) personById.try_emplace(people.back().id, people.size() - 1);
  }
  result.overlaps = findOverlaps(people);

  // Families of the map with their parents and children on the map.
  struct Family {
    std::string id;
    std::vector<size_t> parents, children;
  };
  std::vector<Family> families;
  std::unordered_map<std::string, size_t> familyById;
  for (const XmlElement* el : doc.families()) {
    if (!doc.onMap(*el, map)) continue;
    const std::string id = el->attrOr("ID");
    if (id.empty() || familyById.count(id)) continue;
    familyById.emplace(id, families.size());
    families.push_back({id, {}, {}});
  }
  std::vector<std::vector<size_t>> parentIn(people.size()), childIn(people.size());
  for (const XmlElement* link : doc.links()) {
    const auto fam = familyById.find(link->attrOr("Family"));
    const auto ind = personById.find(link->attrOr("Individual"));
    if (fam == familyById.end() || ind == personById.end()) continue;
    Family& f = families[fam->second];
    const bool parent = pedigreeLinkCode(link->attrOr("PedigreeLink")) == 1;
    std::vector<size_t>& list = parent ? f.parents : f.children;
    if (std::find(list.begin(), list.end(), ind->second) != list.end()) continue;
    list.push_back(ind->second);
  }
  // Someone linked as their own child counts as a parent only.
  for (size_t k = 0; k < families.size(); ++k) {
    Family& f = families[k];
    for (size_t p : f.parents) {
      const auto at = std::find(f.children.begin(), f.children.end(), p);
      if (at != f.children.end()) f.children.erase(at);
    }
    for (size_t p : f.parents) parentIn[p].push_back(k);
    for (size_t c : f.children) childIn[c].push_back(k);
  }

  for (const Family& f : families) {
    if (f.parents.size() < 2) continue;
    ++result.couples;
    bool oneRow = true;
    for (size_t p : f.parents) oneRow = oneRow && people[p].y == people[f.parents.front()].y;
    if (oneRow) {
      ++result.couplesOnOneRow;
    } else {
      SplitCouple split{f.id, {}};
      for (size_t p : f.parents) split.partners.push_back(people[p].id);
      result.splitCouples.push_back(std::move(split));
    }
  }

  // Generations, counted as AutoArrange counts them: partners share one, a
  // family's line belongs to its parents' and its children are one below.
  // Breadth first from the first person of each tree; where the links
  // disagree (a marriage across generations) the first assignment stands.
  std::vector<size_t> cluster(people.size());
  for (size_t p = 0; p < people.size(); ++p) cluster[p] = p;
  auto root = [&](size_t c) {
    while (cluster[c] != c) c = cluster[c] = cluster[cluster[c]];
    return c;
  };
  for (const Family& f : families) {
    for (size_t k = 1; k < f.parents.size(); ++k) {
      const size_t a = root(f.parents[0]), b = root(f.parents[k]);
      if (a != b) cluster[b] = a;
    }
  }
  std::vector<std::vector<size_t>> members(people.size());
  for (size_t p = 0; p < people.size(); ++p) members[root(p)].push_back(p);
  constexpr int kUnset = 1 << 30;
  std::vector<int> clusterGen(people.size(), kUnset), familyGen(families.size(), kUnset);
  std::deque<int64_t> queue;  // a cluster (>= 0) or a family (-1 - index)
  for (size_t start = 0; start < people.size(); ++start) {
    if (clusterGen[root(start)] != kUnset || (parentIn[start].empty() && childIn[start].empty())) continue;
    std::vector<size_t> tree;
    auto reachCluster = [&](size_t c, int g) {
      if (clusterGen[c] != kUnset) return;
      clusterGen[c] = g;
      queue.push_back(static_cast<int64_t>(c));
    };
    auto reachFamily = [&](size_t f, int g) {
      if (familyGen[f] != kUnset) return;
      familyGen[f] = g;
      queue.push_back(-1 - static_cast<int64_t>(f));
    };
    reachCluster(root(start), 0);
    while (!queue.empty()) {
      const int64_t e = queue.front();
      queue.pop_front();
      if (e >= 0) {
        const int g = clusterGen[static_cast<size_t>(e)];
        for (size_t p : members[static_cast<size_t>(e)]) {
          tree.push_back(p);
          for (size_t f : parentIn[p]) reachFamily(f, g);
          for (size_t f : childIn[p]) reachFamily(f, g - 1);
        }
      } else {
        const size_t f = static_cast<size_t>(-1 - e);
        for (size_t q : families[f].parents) reachCluster(root(q), familyGen[f]);
        for (size_t c : families[f].children) reachCluster(root(c), familyGen[f] + 1);
      }
    }
    int top = kUnset, bottom = -kUnset;
    for (size_t p : tree) {
      top = std::min(top, clusterGen[root(p)]);
      bottom = std::max(bottom, clusterGen[root(p)]);
    }
    if (bottom == top) continue;
    std::vector<std::vector<double>> heights(static_cast<size_t>(bottom - top + 1));
    for (size_t p : tree) heights[static_cast<size_t>(clusterGen[root(p)] - top)].push_back(people[p].y);
    std::vector<int> rows;
    for (std::vector<double>& h : heights) {
      std::sort(h.begin(), h.end());
      rows.push_back(static_cast<int>(std::unique(h.begin(), h.end()) - h.begin()));
    }
    result.rowsPerGeneration.push_back(std::move(rows));
  }
  return result;
}

}  // namespace tressolind
