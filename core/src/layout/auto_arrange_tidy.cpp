// Tidying what the AutoArrange engine leaves behind in a family tree it could
// not assemble cleanly. The engine builds each tree bottom-up from bounding
// boxes: a person with a partner and parents of their own comes to stand for
// a whole block, so a partner's family can end up below that block (one
// generation drawn at several heights), and people linked into cycles keep
// blocks that were never put next to each other (people drawn over each
// other). A tree the engine laid out cleanly (every generation on one row,
// nobody on top of anybody) is left exactly as it is.
//
// For the others, generations become rows (partners always share one), each
// row is spaced by the tallest captions on it, and each row is laid out left
// to right: children in the order of their parents' families, a partner who
// married in beside the partner, everyone at the place the engine gave them
// (moved with their parents) unless that place is taken, and then just clear
// of the person before them. Then couples move over their children and
// children under their parents as far as their neighbours leave room. Family
// lines follow their people.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>

#include "layout/auto_arrange_internal.h"

namespace tressolind::layout {

namespace {

// Layout rectangles carry a margin; without it they are what is drawn.
constexpr int kMargin = 7;

int ceilGrid(int v) {
  const int s = snapInt(v);
  return s < v ? s + 5 : s;
}

// Lists of people and families are views into one flat array per tree.
using List = std::span<const int>;

struct Person {
  int item = -1;
  List parentIn;     // families where a parent
  List childIn;      // families where a child
  int cluster = -1;  // partners share a cluster, and so a row
  int row = 0;
  int oldX = 0, newX = 0, desired = 0;
  int origin = -1;  // the family above, among whose children the person stands
};

struct Fam {
  int item = -1;
  List parents, children;  // person indices, each once
  int row = INT_MIN;
  int oldHang = 0, newHang = 0;  // where the children hang from (the family's x)
};

class Tidy {
 public:
  // `personOf` is scratch space over all items, -1 everywhere; it is left so.
  Tidy(LayoutModel& model, const std::vector<int>& items, std::vector<int>& personOf) : model_(model) {
    build(items, personOf);
  }

  void run() {
    if (families_.empty() || persons_.empty()) return;
    assignGenerations();
    const bool rowsRegular = rowsAreRegular();
    if (rowsRegular && !overlapping()) return;
    for (Person& p : persons_) p.oldX = it(p).x;
    for (Fam& f : families_) f.oldHang = f.newHang = it(f).x;
    struct OldLine {
      int x, y, tl, tr, bx, by, bl, br;
    };
    std::vector<OldLine> old;
    old.reserve(families_.size());
    for (const Fam& f : families_) {
      const LayoutItem& i = it(f);
      old.push_back({i.x, i.y, i.tl, i.tr, i.bx, i.by, i.bl, i.br});
    }
    if (!rowsRegular) placeRows();
    placeColumns();
    settle();
    for (size_t k = 0; k < families_.size(); ++k) {
      const OldLine& o = old[k];
      redrawLines(families_[k], o.x, o.y, o.tl, o.tr, o.bx, o.by, o.bl, o.br);
    }
  }

 private:
  LayoutItem& it(const Person& p) { return model_.items[static_cast<size_t>(p.item)]; }
  LayoutItem& it(const Fam& f) { return model_.items[static_cast<size_t>(f.item)]; }
  int half(const Person& p) { return halfSize(it(p).size); }

  void build(const std::vector<int>& items, std::vector<int>& personOf) {
    for (int i : items) {
      if (model_.items[static_cast<size_t>(i)].isFam) {
        Fam f;
        f.item = i;
        families_.push_back(std::move(f));
      } else {
        personOf[static_cast<size_t>(i)] = static_cast<int>(persons_.size());
        Person p;
        p.item = i;
        persons_.push_back(std::move(p));
      }
    }
    // Per family its parents, then its children (someone linked as their own
    // child counts as a parent only), each once.
    std::vector<size_t> famAt;
    famAt.reserve(families_.size() * 2 + 1);
    for (Fam& f : families_) {
      const std::vector<int>& links = model_.items[static_cast<size_t>(f.item)].links;
      const size_t start = famLists_.size();
      for (int pass = 0; pass < 2; ++pass) {
        for (int li : links) {
          const LayoutLink& link = model_.links[static_cast<size_t>(li)];
          if ((link.type == 1) != (pass == 0)) continue;
          const int p = personOf[static_cast<size_t>(link.ind)];
          if (p < 0 || std::find(famLists_.begin() + static_cast<std::ptrdiff_t>(start), famLists_.end(), p) !=
                           famLists_.end()) {
            continue;
          }
          famLists_.push_back(p);
        }
        famAt.push_back(famLists_.size());
      }
    }
    // Per person the families where a parent, then those where a child.
    std::vector<size_t> count(persons_.size() * 2 + 1, 0);
    for (size_t k = 0, at = 0; k < families_.size(); ++k) {
      const size_t mid = famAt[2 * k], end = famAt[2 * k + 1];
      for (size_t j = at; j < end; ++j) ++count[2 * static_cast<size_t>(famLists_[j]) + (j < mid ? 0 : 1) + 1];
      at = end;
    }
    for (size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
    personLists_.assign(count.back(), 0);
    std::vector<size_t> fill(count.begin(), count.end() - 1);
    for (size_t k = 0, at = 0; k < families_.size(); ++k) {
      const size_t mid = famAt[2 * k], end = famAt[2 * k + 1];
      for (size_t j = at; j < end; ++j) {
        personLists_[fill[2 * static_cast<size_t>(famLists_[j]) + (j < mid ? 0 : 1)]++] = static_cast<int>(k);
      }
      at = end;
    }
    for (size_t k = 0, at = 0; k < families_.size(); ++k) {
      const size_t mid = famAt[2 * k], end = famAt[2 * k + 1];
      families_[k].parents = List(famLists_.data() + at, mid - at);
      families_[k].children = List(famLists_.data() + mid, end - mid);
      at = end;
    }
    for (size_t p = 0; p < persons_.size(); ++p) {
      persons_[p].parentIn = List(personLists_.data() + count[2 * p], count[2 * p + 1] - count[2 * p]);
      persons_[p].childIn = List(personLists_.data() + count[2 * p + 1], count[2 * p + 2] - count[2 * p + 1]);
    }
    for (const Person& p : persons_) personOf[static_cast<size_t>(p.item)] = -1;
  }

  // How far the point a family's children hang from moves: as its parents
  // moved, weighted by how near each stood to that point (a family whose line
  // runs from one partner far across to the other keeps its children under
  // the partner they stood by). Without parents: as its children moved.
  int hangShift(const Fam& f) {
    const List people = f.parents.empty() ? f.children : f.parents;
    if (people.empty()) return 0;
    if (f.parents.empty()) {
      int64_t sum = 0;
      for (int p : people) sum += persons_[static_cast<size_t>(p)].newX - persons_[static_cast<size_t>(p)].oldX;
      return snapInt(static_cast<int>(sum / static_cast<int64_t>(people.size())));
    }
    const Person* left = nullptr;
    const Person* right = nullptr;
    for (int p : people) {
      const Person& q = persons_[static_cast<size_t>(p)];
      if (q.oldX <= f.oldHang && (!left || q.oldX > left->oldX)) left = &q;
      if (q.oldX >= f.oldHang && (!right || q.oldX < right->oldX)) right = &q;
    }
    if (!left) return right->newX - right->oldX;
    if (!right || right->oldX == left->oldX) return left->newX - left->oldX;
    const int64_t span = right->oldX - left->oldX;
    const int64_t t = f.oldHang - left->oldX;
    const int64_t shift = (static_cast<int64_t>(left->newX - left->oldX) * (span - t) +
                           static_cast<int64_t>(right->newX - right->oldX) * t) / span;
    return snapInt(static_cast<int>(shift));
  }

  // ---- generations ----------------------------------------------------------

  int findCluster(int c) {
    while (cluster_[static_cast<size_t>(c)] != c) {
      cluster_[static_cast<size_t>(c)] = cluster_[static_cast<size_t>(cluster_[static_cast<size_t>(c)])];
      c = cluster_[static_cast<size_t>(c)];
    }
    return c;
  }

  // Partners share a generation; a family's line belongs to its parents'
  // generation and its children are one below. Breadth first from the first
  // person; where a cycle of links disagrees the first assignment stands.
  void assignGenerations() {
    cluster_.resize(persons_.size());
    for (size_t p = 0; p < persons_.size(); ++p) cluster_[p] = static_cast<int>(p);
    for (const Fam& f : families_) {
      for (size_t k = 1; k < f.parents.size(); ++k) {
        const int a = findCluster(f.parents[0]);
        const int b = findCluster(f.parents[k]);
        if (a != b) cluster_[static_cast<size_t>(b)] = a;
      }
    }
    // The members of each cluster, by a counting sort.
    std::vector<int> start(persons_.size() + 1, 0), members(persons_.size());
    for (size_t p = 0; p < persons_.size(); ++p) {
      persons_[p].cluster = findCluster(static_cast<int>(p));
      ++start[static_cast<size_t>(persons_[p].cluster) + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    {
      std::vector<int> fill(start.begin(), start.end() - 1);
      for (size_t p = 0; p < persons_.size(); ++p) {
        members[static_cast<size_t>(fill[static_cast<size_t>(persons_[p].cluster)]++)] = static_cast<int>(p);
      }
    }
    constexpr int kUnset = INT_MIN;
    std::vector<int> gen(persons_.size(), kUnset);
    // Queue entries: a cluster (>= 0) or a family (-1 - index).
    std::deque<int> queue;
    auto reachCluster = [&](int c, int g) {
      if (gen[static_cast<size_t>(c)] != kUnset) return;
      gen[static_cast<size_t>(c)] = g;
      queue.push_back(c);
    };
    auto reachFamily = [&](int f, int g) {
      Fam& fam = families_[static_cast<size_t>(f)];
      if (fam.row != kUnset) return;
      fam.row = g;
      queue.push_back(-1 - f);
    };
    for (size_t first = 0; first < persons_.size(); ++first) {
      if (gen[static_cast<size_t>(persons_[first].cluster)] != kUnset) continue;
      reachCluster(persons_[first].cluster, 0);
      while (!queue.empty()) {
        const int e = queue.front();
        queue.pop_front();
        if (e >= 0) {
          const int g = gen[static_cast<size_t>(e)];
          for (int k = start[static_cast<size_t>(e)]; k < start[static_cast<size_t>(e) + 1]; ++k) {
            const int p = members[static_cast<size_t>(k)];
            for (int f : persons_[static_cast<size_t>(p)].parentIn) reachFamily(f, g);
            for (int f : persons_[static_cast<size_t>(p)].childIn) reachFamily(f, g - 1);
          }
        } else {
          const Fam& fam = families_[static_cast<size_t>(-1 - e)];
          for (int p : fam.parents) reachCluster(persons_[static_cast<size_t>(p)].cluster, fam.row);
          for (int c : fam.children) reachCluster(persons_[static_cast<size_t>(c)].cluster, fam.row + 1);
        }
      }
    }
    int top = INT_MAX;
    for (const Person& p : persons_) top = std::min(top, gen[static_cast<size_t>(p.cluster)]);
    for (const Fam& f : families_) {
      if (f.row != kUnset) top = std::min(top, f.row);
    }
    rows_ = 0;
    for (Person& p : persons_) {
      p.row = gen[static_cast<size_t>(p.cluster)] - top;
      rows_ = std::max(rows_, p.row + 1);
    }
    for (Fam& f : families_) {
      // A family nobody is linked to stays where it is, on its own.
      f.row = f.row == kUnset ? -1 : f.row - top;
      rows_ = std::max(rows_, f.row + 1);
    }
  }

  bool rowsAreRegular() {
    std::vector<int> rowY(static_cast<size_t>(rows_), INT_MIN);
    for (Person& p : persons_) {
      int& y = rowY[static_cast<size_t>(p.row)];
      if (y == INT_MIN) {
        y = it(p).y;
      } else if (y != it(p).y) {
        return false;
      }
    }
    return true;
  }

  // Whether the drawn parts of two people intersect (bounding boxes of the
  // symbol and captions, without the layout margin).
  bool overlapping() {
    std::vector<IRect> boxes;
    boxes.reserve(persons_.size());
    for (Person& p : persons_) {
      const IRect& r = it(p).rect;
      boxes.push_back({r.l + kMargin, r.t + kMargin, r.r - kMargin, r.b - kMargin});
    }
    std::sort(boxes.begin(), boxes.end(), [](const IRect& a, const IRect& b) { return a.l < b.l; });
    for (size_t k = 0; k < boxes.size(); ++k) {
      for (size_t j = k + 1; j < boxes.size() && boxes[j].l < boxes[k].r; ++j) {
        if (boxes[j].t < boxes[k].b && boxes[k].t < boxes[j].b) return true;
      }
    }
    return false;
  }

  // ---- rows -------------------------------------------------------------------

  int above(Person& p) { return it(p).y - it(p).rect.t; }
  int below(Person& p) { return it(p).rect.b - it(p).y; }

  // Spacing as the engine spaces a family: parents stand clear of the
  // family line and its caption, children clear of the line they hang from.
  void placeRows() {
    const size_t n = static_cast<size_t>(rows_);
    std::vector<int> lineGap(n, 0), hang(n, 0), bottom(n, 0), top(n, 0);
    std::vector<char> hasFamily(n, 0), hasHang(n, 0), hasPeople(n, 0);
    for (Person& p : persons_) {
      const size_t r = static_cast<size_t>(p.row);
      hasPeople[r] = 1;
      bottom[r] = std::max(bottom[r], below(p) + half(p));
      top[r] = std::max(top[r], above(p) + half(p));
    }
    for (Fam& f : families_) {
      if (f.row < 0) continue;
      const size_t r = static_cast<size_t>(f.row);
      LayoutItem& fi = it(f);
      const int fh = halfSize(fi.size);
      hasFamily[r] = 1;
      for (int p : f.parents) {
        Person& q = persons_[static_cast<size_t>(p)];
        lineGap[r] = std::max(lineGap[r], std::max(8 * half(q), below(q) + fh + (fi.y - fi.rect.t)));
      }
      const int drop = hasChildrenLine(fi) ? fi.by - fi.y : 0;
      for (int c : f.children) {
        Person& k = persons_[static_cast<size_t>(c)];
        if (k.row != f.row + 1) continue;
        hasHang[r] = 1;
        hang[r] = std::max(hang[r], drop + std::max(6 * half(k), 2 * half(k) + above(k)));
      }
    }
    std::vector<int> step(n, 0);
    for (size_t r = 0; r < n; ++r) {
      if (!hasFamily[r]) lineGap[r] = 64;
      if (!hasHang[r]) hang[r] = 48;
      lineGap[r] = ceilGrid(lineGap[r]);
      int d = lineGap[r] + hang[r];
      if (r + 1 < n && hasPeople[r] && hasPeople[r + 1]) d = std::max(d, bottom[r] + top[r + 1]);
      step[r] = ceilGrid(d);
    }
    // The first person's row keeps its height.
    const Person& first = persons_.front();
    std::vector<int> y(n, 0);
    y[static_cast<size_t>(first.row)] = snapInt(model_.items[static_cast<size_t>(first.item)].y);
    for (size_t r = static_cast<size_t>(first.row) + 1; r < n; ++r) y[r] = y[r - 1] + step[r - 1];
    for (size_t r = static_cast<size_t>(first.row); r-- > 0;) y[r] = y[r + 1] - step[r];
    for (Person& p : persons_) moveItem(it(p), 0, y[static_cast<size_t>(p.row)] - it(p).y);
    for (Fam& f : families_) {
      if (f.row < 0) continue;
      LayoutItem& fi = it(f);
      moveItem(fi, 0, y[static_cast<size_t>(f.row)] + lineGap[static_cast<size_t>(f.row)] - fi.y);
    }
  }

  // ---- columns ----------------------------------------------------------------

  struct Key {
    int a;  // where the family of origin now hangs its children (or the
            // partner's does), so that siblings stay together
    int b;  // which family, among families hanging at one place
    int c;  // the engine's x: the order among siblings
    int d;  // a partner who married in: signed distance to the partner
    int person;
  };

  void placeColumns() {
    order_.assign(static_cast<size_t>(rows_), {});
    std::vector<std::vector<int>> byRow(static_cast<size_t>(rows_));
    for (size_t p = 0; p < persons_.size(); ++p) byRow[static_cast<size_t>(persons_[p].row)].push_back(static_cast<int>(p));
    std::vector<Key> keys;
    std::vector<int> keyOf(persons_.size(), -1);
    std::vector<std::vector<int>> famsByRow(static_cast<size_t>(rows_));
    for (size_t f = 0; f < families_.size(); ++f) {
      if (families_[f].row >= 0) famsByRow[static_cast<size_t>(families_[f].row)].push_back(static_cast<int>(f));
    }
    std::vector<int> rank(persons_.size(), 0);
    for (int r = 0; r < rows_; ++r) {
      std::vector<int>& row = byRow[static_cast<size_t>(r)];
      if (row.empty()) {
        finishFamilies(famsByRow[static_cast<size_t>(r)]);
        continue;
      }
      // Where everyone stood, left to right.
      std::sort(row.begin(), row.end(), [&](int a, int b) {
        const int xa = persons_[static_cast<size_t>(a)].oldX, xb = persons_[static_cast<size_t>(b)].oldX;
        return xa != xb ? xa < xb : a < b;
      });
      for (size_t k = 0; k < row.size(); ++k) rank[static_cast<size_t>(row[k])] = static_cast<int>(k);
      keys.clear();
      std::vector<int> waiting;
      for (int p : row) {
        Person& q = persons_[static_cast<size_t>(p)];
        int origin = -1;
        for (int f : q.childIn) {
          const int fr = families_[static_cast<size_t>(f)].row;
          if (fr >= 0 && fr < r) {
            origin = f;
            break;
          }
        }
        if (origin < 0) {
          waiting.push_back(p);
          continue;
        }
        const Fam& f = families_[static_cast<size_t>(origin)];
        q.origin = origin;
        q.desired = q.oldX + (f.newHang - f.oldHang);
        keyOf[static_cast<size_t>(p)] = static_cast<int>(keys.size());
        keys.push_back({f.newHang, origin, q.oldX, 0, p});
      }
      // People without a family of origin here stand beside a partner:
      // beside those their families placed first, then, for couples nobody
      // placed, beside the one with the most partnerships.
      std::vector<int> queue;
      for (const Key& k : keys) queue.push_back(k.person);
      size_t head = 0;
      auto drain = [&] {
        while (head < queue.size()) attachPartners(queue[head++], r, keys, keyOf, rank, queue);
      };
      drain();
      std::sort(waiting.begin(), waiting.end(), [&](int a, int b) {
        const Person& x = persons_[static_cast<size_t>(a)];
        const Person& y = persons_[static_cast<size_t>(b)];
        if (x.parentIn.size() != y.parentIn.size()) return x.parentIn.size() > y.parentIn.size();
        return x.oldX != y.oldX ? x.oldX < y.oldX : a < b;
      });
      for (int p : waiting) {
        if (keyOf[static_cast<size_t>(p)] >= 0) continue;
        Person& q = persons_[static_cast<size_t>(p)];
        q.desired = q.oldX;
        keyOf[static_cast<size_t>(p)] = static_cast<int>(keys.size());
        keys.push_back({q.oldX, -1, q.oldX, 0, p});
        queue.push_back(p);
        drain();
      }
      std::sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        if (x.c != y.c) return x.c < y.c;
        if (x.d != y.d) return x.d < y.d;
        return x.person < y.person;
      });
      // Left to right: each person at their place, or just clear of the
      // person before them. A sibling the engine put beyond other people of
      // the row (a block it never put next to the family's) joins the
      // siblings instead.
      Person* prev = nullptr;
      int lastSibling = -1;
      for (const Key& k : keys) {
        Person& q = persons_[static_cast<size_t>(k.person)];
        if (q.origin >= 0 && lastSibling >= 0 && persons_[static_cast<size_t>(lastSibling)].origin == q.origin) {
          const int between = rank[static_cast<size_t>(k.person)] - rank[static_cast<size_t>(lastSibling)] - 1;
          if (between > partnerCount(lastSibling) + partnerCount(k.person)) q.desired = std::min(q.desired, prev->newX);
        }
        if (q.origin >= 0) lastSibling = k.person;
        int x = snapInt(q.desired);
        if (prev) {
          const LayoutItem& a = it(*prev);
          const LayoutItem& b = it(q);
          x = std::max(x, ceilGrid(prev->newX + (a.rect.r - a.x) + (b.x - b.rect.l) + half(*prev) + half(q)));
        }
        q.newX = x;
        moveItem(it(q), x - it(q).x, 0);
        prev = &q;
        order_[static_cast<size_t>(r)].push_back(k.person);
      }
      finishFamilies(famsByRow[static_cast<size_t>(r)]);
    }
  }

  // Clearing places row by row only ever moves people right, so parents can
  // end up beside their children rather than above them. Couples move over
  // the middle of their children (from the lowest row up) and families of
  // children under their parents (from the top down), each as far as the
  // neighbours on the row leave room.
  void settle() {
    for (int pass = 0; pass < 2; ++pass) {
      for (int r = rows_ - 2; r >= 0; --r) settleRow(r, false);
      for (int r = 1; r < rows_; ++r) settleRow(r, true);
    }
    for (int r = rows_ - 2; r >= 0; --r) settleRow(r, false);
  }

  // The middle of a family's children on a row (or on any row), twice.
  bool childrenMiddle(const Fam& fam, int row, int64_t& twice) {
    int lo = INT_MAX, hi = INT_MIN;
    for (int c : fam.children) {
      const Person& k = persons_[static_cast<size_t>(c)];
      if (row >= 0 && k.row != row) continue;
      lo = std::min(lo, k.newX);
      hi = std::max(hi, k.newX);
    }
    if (lo > hi) return false;
    twice = static_cast<int64_t>(lo) + hi;
    return true;
  }

  // Moves blocks of the row towards where they belong: runs of partners
  // over their children, or (under) runs of partners and siblings under
  // their parents.
  void settleRow(int r, bool under) {
    const std::vector<int>& row = order_[static_cast<size_t>(r)];
    if (row.empty()) return;
    auto joined = [&](int a, int b) {
      if (partners(a, b)) return true;
      const int oa = persons_[static_cast<size_t>(a)].origin;
      return under && oa >= 0 && oa == persons_[static_cast<size_t>(b)].origin;
    };
    std::vector<std::pair<size_t, size_t>> blocks;
    for (size_t k = 0; k < row.size(); ++k) {
      if (!blocks.empty() && joined(row[k - 1], row[k])) {
        blocks.back().second = k;
      } else {
        blocks.emplace_back(k, k);
      }
    }
    auto gap = [&](size_t k) {  // least distance from row[k] to row[k + 1]
      Person& a = persons_[static_cast<size_t>(row[k])];
      Person& b = persons_[static_cast<size_t>(row[k + 1])];
      return ceilGrid((it(a).rect.r - it(a).x) + (it(b).x - it(b).rect.l) + half(a) + half(b));
    };
    auto want = [&](const std::pair<size_t, size_t>& block) {
      int64_t sum = 0;
      int count = 0;
      int last = -1;
      for (size_t k = block.first; k <= block.second; ++k) {
        const Person& q = persons_[static_cast<size_t>(row[k])];
        if (under) {
          if (q.origin < 0 || q.origin == last) continue;
          last = q.origin;
          const Fam& fam = families_[static_cast<size_t>(q.origin)];
          int64_t mid = 0;
          if (!childrenMiddle(fam, r, mid)) continue;
          sum += (2 * static_cast<int64_t>(fam.oldHang + hangShift(fam)) - mid) / 2;
          ++count;
        } else {
          for (int f : q.parentIn) {
            const Fam& fam = families_[static_cast<size_t>(f)];
            int64_t mid = 0;
            if (!childrenMiddle(fam, -1, mid)) continue;
            sum += (mid - 2 * static_cast<int64_t>(fam.oldHang + hangShift(fam))) / 2;
            ++count;
          }
        }
      }
      return count == 0 ? 0 : static_cast<int>(sum / count);
    };
    auto shiftBlock = [&](const std::pair<size_t, size_t>& block, int d) {
      for (size_t k = block.first; k <= block.second; ++k) {
        Person& q = persons_[static_cast<size_t>(row[k])];
        q.newX += d;
        moveItem(it(q), d, 0);
      }
    };
    // Grid steps towards zero, so a block never moves further than wanted.
    auto towardZero = [](int d) { return d / 5 * 5; };
    for (size_t b = blocks.size(); b-- > 0;) {
      int d = want(blocks[b]);
      if (d <= 0) continue;
      if (b + 1 < blocks.size()) {
        const size_t last = blocks[b].second;
        d = std::min(d, persons_[static_cast<size_t>(row[last + 1])].newX - gap(last) -
                            persons_[static_cast<size_t>(row[last])].newX);
      }
      d = towardZero(d);
      if (d > 0) shiftBlock(blocks[b], d);
    }
    for (size_t b = 0; b < blocks.size(); ++b) {
      int d = want(blocks[b]);
      if (d >= 0) continue;
      if (b > 0) {
        const size_t first = blocks[b].first;
        d = std::max(d, -(persons_[static_cast<size_t>(row[first])].newX - gap(first - 1) -
                          persons_[static_cast<size_t>(row[first - 1])].newX));
      }
      d = towardZero(d);
      if (d < 0) shiftBlock(blocks[b], d);
    }
  }

  bool partners(int a, int b) {
    for (int f : persons_[static_cast<size_t>(a)].parentIn) {
      const List ps = families_[static_cast<size_t>(f)].parents;
      if (std::find(ps.begin(), ps.end(), b) != ps.end()) return true;
    }
    return false;
  }

  void finishFamilies(const std::vector<int>& fams) {
    for (int f : fams) {
      Fam& fam = families_[static_cast<size_t>(f)];
      fam.newHang = fam.oldHang + hangShift(fam);
    }
  }

  int partnerCount(int p) {
    int count = 0;
    for (int f : persons_[static_cast<size_t>(p)].parentIn) {
      count += static_cast<int>(families_[static_cast<size_t>(f)].parents.size()) - 1;
    }
    return count;
  }

  // Gives every partner of o on the same row who has no place yet a place
  // beside o.
  void attachPartners(int o, int row, std::vector<Key>& keys, std::vector<int>& keyOf, const std::vector<int>& rank,
                      std::vector<int>& queue) {
    Person& partner = persons_[static_cast<size_t>(o)];
    // The engine may have put a partner beyond other people of the row (a
    // couple line across them); such a partner moves up close, after the
    // partners who already stand close.
    const int others = partnerCount(o);
    for (int f : partner.parentIn) {
      for (int p : families_[static_cast<size_t>(f)].parents) {
        if (p == o || keyOf[static_cast<size_t>(p)] >= 0) continue;
        Person& q = persons_[static_cast<size_t>(p)];
        if (q.row != row) continue;
        const Key base = keys[static_cast<size_t>(keyOf[static_cast<size_t>(o)])];
        const int offset = q.oldX - partner.oldX;
        const int between = std::abs(rank[static_cast<size_t>(p)] - rank[static_cast<size_t>(o)]) - 1;
        const bool far = between > others;
        const int side = offset < 0 ? -1 : 1;
        q.desired = far ? partner.desired + side : partner.desired + offset;
        keyOf[static_cast<size_t>(p)] = static_cast<int>(keys.size());
        keys.push_back({base.a, base.b, base.c, base.d + (far ? side * 100000000 : offset), p});
        queue.push_back(p);
      }
    }
  }

  // ---- family lines -------------------------------------------------------------

  // A line end where a person stood moves with that person; any other end
  // moves with the family's people.
  int followEnd(int end, const std::vector<int>& candidates, int shift) {
    int best = -1, bestDist = 6;
    for (int c : candidates) {
      const int d = std::abs(persons_[static_cast<size_t>(c)].oldX - end);
      if (d < bestDist) {
        best = c;
        bestDist = d;
      }
    }
    if (best < 0) return end + shift;
    const Person& q = persons_[static_cast<size_t>(best)];
    return q.newX + (end - q.oldX);
  }

  void redrawLines(Fam& f, int ox, int oy, int otl, int otr, int obx, int oby, int obl, int obr) {
    LayoutItem& fi = it(f);
    const int dy = fi.y - oy;
    const int shift = hangShift(f);
    // The family's own parents, and the other partners of a parent with
    // several families (whose lines meet end to end).
    std::vector<int>& candidates = candidates_;
    candidates.assign(f.parents.begin(), f.parents.end());
    bool several = false;
    for (int p : f.parents) {
      const List fams = persons_[static_cast<size_t>(p)].parentIn;
      if (fams.size() < 2) continue;
      several = true;
      for (int g : fams) {
        for (int o : families_[static_cast<size_t>(g)].parents) {
          if (std::find(candidates.begin(), candidates.end(), o) == candidates.end()) candidates.push_back(o);
        }
      }
    }
    int lx = followEnd(ox + otl, candidates, shift);
    int rx = followEnd(ox + otr, candidates, shift);
    if (lx > rx) std::swap(lx, rx);
    if (!several) {
      for (int p : f.parents) {
        lx = std::min(lx, persons_[static_cast<size_t>(p)].newX);
        rx = std::max(rx, persons_[static_cast<size_t>(p)].newX);
      }
    }
    int x = snapInt(ox + shift);
    if (!f.parents.empty()) x = followEnd(ox, candidates, shift);
    x = std::clamp(x, lx, rx);
    fi.x = x;
    fi.tl = lx - x;
    fi.tr = rx - x;
    if (oby > oy) {
      int cl = x, cr = x;
      if (f.children.empty()) {
        cl = obx + obl + shift;
        cr = obx + obr + shift;
      }
      for (int c : f.children) {
        cl = std::min(cl, persons_[static_cast<size_t>(c)].newX);
        cr = std::max(cr, persons_[static_cast<size_t>(c)].newX);
      }
      fi.bx = x;
      fi.by = oby + dy;
      fi.bl = cl - x;
      fi.br = cr - x;
    } else {
      fi.bx = x;
      fi.by = fi.y;
      fi.bl = 0;
      fi.br = 0;
    }
    fi.rect = familyRectWithText(fi);
  }

  LayoutModel& model_;
  std::vector<Person> persons_;
  std::vector<Fam> families_;
  std::vector<int> famLists_, personLists_;  // what the Lists view
  std::vector<int> candidates_;
  std::vector<int> cluster_;
  std::vector<std::vector<int>> order_;  // each row's people, left to right
  int rows_ = 0;
};

}  // namespace

void tidyLayout(LayoutModel& model, const std::vector<int>& arranged) {
  // Connected components of the arranged items over their links.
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
  std::vector<int> slot(model.items.size(), -1);
  std::vector<std::vector<int>> components;
  std::vector<int> ordered = arranged;
  std::sort(ordered.begin(), ordered.end());
  for (int i : ordered) {
    const int root = find(i);
    int& s = slot[static_cast<size_t>(root)];
    if (s < 0) {
      s = static_cast<int>(components.size());
      components.emplace_back();
    }
    components[static_cast<size_t>(s)].push_back(i);
  }
  std::vector<int> personOf(model.items.size(), -1);
  for (const std::vector<int>& component : components) {
    if (component.size() < 3) continue;
    Tidy(model, component, personOf).run();
  }
}

}  // namespace tressolind::layout
