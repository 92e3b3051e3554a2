// Keeping separate family trees of one map apart. The engine arranges each
// tree where it stands, so two trees (or a tree and a lone person) can end up
// drawn over each other. Trees are placed one after another, the largest
// first; a tree that would cover people already placed moves sideways, to
// whichever side needs the shorter move. Trees that lie clear of everything
// keep their places.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "layout/auto_arrange_internal.h"

namespace tressolind::layout {

namespace {

bool intersects(const IRect& a, const IRect& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

// The boxes of one placed tree (or of the people a selection is arranged
// among), by the cells of a coarse grid they cover; built on first use.
class BoxIndex {
 public:
  void add(const IRect& box) {
    const size_t k = boxes_.size();
    boxes_.push_back(box);
    for (int64_t i = cell(box.l); i <= cell(box.r); ++i) {
      for (int64_t j = cell(box.t); j <= cell(box.b); ++j) cells_[key(i, j)].push_back(k);
    }
  }

  // Whether a box of the index intersects `box`.
  bool hits(const IRect& box) const {
    for (int64_t i = cell(box.l); i <= cell(box.r); ++i) {
      for (int64_t j = cell(box.t); j <= cell(box.b); ++j) {
        const auto found = cells_.find(key(i, j));
        if (found == cells_.end()) continue;
        for (size_t k : found->second) {
          if (intersects(boxes_[k], box)) return true;
        }
      }
    }
    return false;
  }

 private:
  static constexpr int kCell = 256;
  static int64_t cell(int v) { return static_cast<int64_t>(std::floor(static_cast<double>(v) / kCell)); }
  static int64_t key(int64_t i, int64_t j) { return i * 2000003 + j; }

  std::vector<IRect> boxes_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

IRect shifted(IRect r, int dx) {
  r.l += dx;
  r.r += dx;
  return r;
}

int gridAway(int v) {
  const int a = v < 0 ? -v : v;
  const int s = (a + 4) / 5 * 5;
  return v < 0 ? -s : s;
}

// What a tree or the trees placed so far occupy: per horizontal band, the
// span from the leftmost to the rightmost box reaching into it.
class Profile {
 public:
  static int64_t band(int y) { return static_cast<int64_t>(std::floor(static_cast<double>(y) / kBand)); }

  void add(const IRect& box) {
    for (int64_t k = band(box.t); k <= band(box.b - 1); ++k) {
      auto [at, fresh] = spans_.try_emplace(k, box.l, box.r);
      if (!fresh) {
        at->second.first = std::min(at->second.first, box.l);
        at->second.second = std::max(at->second.second, box.r);
      }
    }
  }
  const std::unordered_map<int64_t, std::pair<int, int>>& spans() const { return spans_; }

 private:
  static constexpr int kBand = 64;
  std::unordered_map<int64_t, std::pair<int, int>> spans_;
};

// Everything placed so far, per band: the spans trees occupy there, merged
// where they meet, in order.
class Occupied {
 public:
  void add(const Profile& profile, int shift) {
    for (const auto& [band, span] : profile.spans()) {
      std::vector<std::pair<int, int>>& row = bands_[band];
      int l = span.first + shift, r = span.second + shift;
      // Merge with every span this one meets; keep the order.
      auto at = std::lower_bound(row.begin(), row.end(), std::make_pair(l, INT_MIN));
      if (at != row.begin() && std::prev(at)->second >= l) --at;
      auto end = at;
      while (end != row.end() && end->first <= r) {
        l = std::min(l, end->first);
        r = std::max(r, end->second);
        ++end;
      }
      at = row.erase(at, end);
      row.insert(at, {l, r});
    }
  }

  // The least move in one direction (+1 right, -1 left) after which the
  // tree's spans clear every occupied span in each band: while some band has
  // an occupied span in the way, jump just past the nearest such span.
  int clearance(const Profile& tree, int direction) const {
    std::vector<std::pair<const std::vector<std::pair<int, int>>*, std::pair<int, int>>> rows;
    for (const auto& [band, span] : tree.spans()) {
      const auto found = bands_.find(band);
      if (found != bands_.end()) rows.push_back({&found->second, span});
    }
    int64_t s = 0;
    for (int step = 0;; ++step) {
      if (step == 64) {
        // Crowded: past everything in those bands, in one move.
        for (const auto& [row, span] : rows) {
          s = direction > 0 ? std::max(s, row->back().second - static_cast<int64_t>(span.first))
                            : std::min(s, row->front().first - static_cast<int64_t>(span.second));
        }
        break;
      }
      int64_t next = s;
      for (const auto& [row, span] : rows) {
        const int64_t l = span.first + s, r = span.second + s;
        if (direction > 0) {
          // The first occupied span ending right of l; in the way when it
          // starts left of r.
          const auto at = std::upper_bound(row->begin(), row->end(), l,
                                           [](int64_t v, const std::pair<int, int>& o) { return v < o.second; });
          if (at != row->end() && at->first < r) next = std::max(next, at->second - static_cast<int64_t>(span.first));
        } else {
          // The last occupied span starting left of r; in the way when it
          // ends right of l.
          auto at = std::lower_bound(row->begin(), row->end(), r,
                                     [](const std::pair<int, int>& o, int64_t v) { return o.first < v; });
          if (at != row->begin() && std::prev(at)->second > l) {
            next = std::min(next, std::prev(at)->first - static_cast<int64_t>(span.second));
          }
        }
      }
      if (next == s) break;
      s = next;
    }
    return gridAway(static_cast<int>(s));
  }

 private:
  std::unordered_map<int64_t, std::vector<std::pair<int, int>>> bands_;
};

// A tree already in its final place.
struct Placed {
  IRect bounds;
  std::vector<IRect> boxes;
  std::unique_ptr<BoxIndex> index;  // built when a tree first comes near

  const BoxIndex& boxIndex() {
    if (!index) {
      index = std::make_unique<BoxIndex>();
      for (const IRect& b : boxes) index->add(b);
    }
    return *index;
  }
};

IRect boundsOf(const std::vector<IRect>& boxes) {
  IRect r = boxes.front();
  for (const IRect& b : boxes) {
    r.l = std::min(r.l, b.l);
    r.t = std::min(r.t, b.t);
    r.r = std::max(r.r, b.r);
    r.b = std::max(r.b, b.b);
  }
  return r;
}

}  // namespace

void separateTrees(LayoutModel& model, const std::vector<int>& arranged, const std::vector<int>& fixed,
                   const std::vector<int>& keep) {
  if (arranged.size() < 2 && fixed.empty()) return;
  std::vector<int> parent(model.items.size(), -1);
  for (int i : arranged) parent[static_cast<size_t>(i)] = i;
  auto find = [&](int v) {
    while (parent[static_cast<size_t>(v)] != v) {
      parent[static_cast<size_t>(v)] = parent[static_cast<size_t>(parent[static_cast<size_t>(v)])];
      v = parent[static_cast<size_t>(v)];
    }
    return v;
  };
  for (const LayoutLink& link : model.links) {
    if (parent[static_cast<size_t>(link.ind)] < 0 || parent[static_cast<size_t>(link.fam)] < 0) continue;
    const int a = find(link.ind), b = find(link.fam);
    if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
  }
  struct Tree {
    std::vector<int> items;
    bool kept = false;
    int first = INT_MAX;
  };
  std::vector<int> slot(model.items.size(), -1);
  std::vector<Tree> trees;
  for (int i : arranged) {
    const int root = find(i);
    int& s = slot[static_cast<size_t>(root)];
    if (s < 0) {
      s = static_cast<int>(trees.size());
      trees.emplace_back();
    }
    Tree& t = trees[static_cast<size_t>(s)];
    t.items.push_back(i);
    t.first = std::min(t.first, i);
  }
  for (int k : keep) {
    if (k >= 0 && parent[static_cast<size_t>(k)] >= 0) trees[static_cast<size_t>(slot[static_cast<size_t>(find(k))])].kept = true;
  }
  std::vector<size_t> order(trees.size());
  for (size_t t = 0; t < order.size(); ++t) order[t] = t;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Tree& x = trees[a];
    const Tree& y = trees[b];
    if (x.kept != y.kept) return x.kept;
    if (x.items.size() != y.items.size()) return x.items.size() > y.items.size();
    return x.first < y.first;
  });

  std::vector<std::unique_ptr<Placed>> placed;
  Occupied occupied;
  auto place = [&](std::vector<IRect> boxes, int shift) {
    if (boxes.empty()) return;
    auto p = std::make_unique<Placed>();
    Profile profile;
    for (IRect& b : boxes) {
      b = shifted(b, shift);
      profile.add(b);
    }
    occupied.add(profile, 0);
    p->bounds = boundsOf(boxes);
    p->boxes = std::move(boxes);
    placed.push_back(std::move(p));
  };
  // The people a selection is arranged among stand where they are, each an
  // obstacle of its own.
  for (int i : fixed) {
    const LayoutItem& it = model.items[static_cast<size_t>(i)];
    if (!it.isFam) place({it.rect}, 0);
  }
  for (size_t t : order) {
    Tree& tree = trees[t];
    std::vector<IRect> boxes;
    for (int i : tree.items) {
      const LayoutItem& it = model.items[static_cast<size_t>(i)];
      if (!it.isFam) boxes.push_back(it.rect);
    }
    if (boxes.empty()) continue;
    int shift = 0;
    if (!tree.kept) {
      // Only trees whose bounds meet can be in each other's way.
      const IRect bounds = boundsOf(boxes);
      bool hit = false;
      for (const std::unique_ptr<Placed>& p : placed) {
        if (!intersects(p->bounds, bounds)) continue;
        const BoxIndex& index = p->boxIndex();
        for (size_t k = 0; k < boxes.size() && !hit; ++k) hit = index.hits(boxes[k]);
        if (hit) break;
      }
      if (hit) {
        Profile profile;
        for (const IRect& b : boxes) profile.add(b);
        const int right = occupied.clearance(profile, 1);
        const int left = occupied.clearance(profile, -1);
        shift = -left < right ? left : right;
        for (int i : tree.items) moveItem(model.items[static_cast<size_t>(i)], shift, 0);
      }
    }
    place(std::move(boxes), shift);
  }
}

}  // namespace tressolind::layout
