// The AutoArrange engine. Families are visited in sweeps; a family hangs its
// children once they have no other open connections (or no more than the
// current tolerance level), and places its parents once they have none. Placing
// a person moves the whole block already assembled under it and merges it into
// the family's block, so blocks are finished sub-trees that later move as one.
// When a sweep makes no progress the tolerance rises; any progress resets it.
// Families that can never finish (people linked into a cycle) simply keep the
// placement they have reached, so the layout always ends.
//
// Bookkeeping is kept near-linear: adjacency lists are linked lists whose
// entries know their counterpart at the link's other end, so removing an
// occurrence searches only the shorter of the two lists (a person's few
// families, not a family's many children); the first link between a family and
// a person is found once when the lists are built; groups are union-find sets
// that move lazily and keep their bounding box as they grow; a family that
// must wait knows the level it waits for (or the earlier family of its pivot
// it waits on) and is not visited again before that, or before something it
// depends on changes, so families held up by a cycle (cousins who marry) cost
// nothing while the rest of the tree is assembled.
#include "layout/auto_arrange_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "tressolind/values.h"


namespace tressolind::layout {

namespace {

// The lowest level at which a family's step can do anything, given its
// counts (see familyStep): while its parents have more open connections than
// the level allows (one more for a family with a pivot), or its children's
// and parents' open connections together outweigh the level squared, it
// waits; a family without parents places its children once their open
// connections are within the level.
int readyLevel(bool pivotFamily, int parents, int children, int parentExtra, int childExtra) {
  if (parents == 0) return children > 0 ? std::max(childExtra, 1) : INT_MAX;
  int64_t level = std::max(pivotFamily ? parentExtra - 1 : parentExtra, 1);
  if (children > 0 && parentExtra > 0) {
    const int64_t e2 = 2 * static_cast<int64_t>(childExtra) * parentExtra;
    int64_t root = static_cast<int64_t>(std::sqrt(static_cast<double>(e2)));
    while (root * root > e2) --root;
    while (root * root < e2) ++root;
    level = std::max(level, root);
  }
  return level > INT_MAX ? INT_MAX : static_cast<int>(level);
}

}  // namespace

void Engine::run(const std::vector<int>& snapSet) {
  resetFamilies();
  makeNodes();
  fillAdjacency();
  choosePivots();
  for (const std::vector<int>& families : componentFamilies()) sweep(families);
  for (size_t n = 0; n < nodes_.size(); ++n) sync(static_cast<int>(n));
  for (int i : snapSet) snapItem(model_.items[static_cast<size_t>(i)]);
  tidyLayout(model_, arranged_);
  trimLines();
}

void Engine::resetFamilies() {
  for (int i : arranged_) {
    LayoutItem& f = model_.items[static_cast<size_t>(i)];
    if (!f.isFam) continue;
    const int w = minTopWidth(f);
    f.tr = w / 2;
    f.tl = w / 2 - w;
    f.bx = f.x;
    f.by = f.y;
    f.bl = 0;
    f.br = 0;
    f.keepsStoredLine = false;
    f.rect = familyRectWithText(f);
  }
}

void Engine::makeNodes() {
  itemNode_.assign(model_.items.size(), -1);
  nodes_.resize(arranged_.size());
  const size_t count = arranged_.size();
  ufParent_.resize(count);
  for (size_t n = 0; n < count; ++n) ufParent_[n] = static_cast<int>(n);
  ufSize_.assign(count, 1);
  ufDx_.assign(count, 0);
  ufDy_.assign(count, 0);
  appliedX_.assign(count, 0);
  appliedY_.assign(count, 0);
  inGroup_.assign(count, 0);
  rep_.assign(count, -1);
  members_.resize(count);
  boxOf_.assign(count, IRect{});
  boxStale_.assign(count, 1);
  waitUntil_.assign(count, 0);
  blockedOn_.assign(count, -1);
  waiting_.assign(count, {});
  workPos_.assign(count, -1);
  for (size_t n = 0; n < arranged_.size(); ++n) {
    const int i = arranged_[n];
    itemNode_[static_cast<size_t>(i)] = static_cast<int>(n);
    const LayoutItem& it = model_.items[static_cast<size_t>(i)];
    nodes_[n].item = i;
    nodes_[n].rect = it.rect;
    nodes_[n].half = halfSize(it.size);
  }
  // Each family or person listed once, in link order, then ordered.
  std::vector<int> seen(nodes_.size(), -1);
  for (size_t n = 0; n < nodes_.size(); ++n) {
    const LayoutItem& it = model_.items[static_cast<size_t>(nodes_[n].item)];
    const int stamp = static_cast<int>(n);
    for (int li : it.links) {
      const LayoutLink& link = model_.links[static_cast<size_t>(li)];
      if (!it.isFam) {
        if (link.type != 1) continue;
        const int fn = itemNode_[static_cast<size_t>(link.fam)];
        if (fn < 0 || seen[static_cast<size_t>(fn)] == stamp) continue;
        seen[static_cast<size_t>(fn)] = stamp;
        nodes_[n].indFams.push_back(fn);
      }
    }
    if (it.isFam) {
      // Parents and children are deduplicated separately: someone linked as
      // both stands in both lists.
      for (int pass = 0; pass < 2; ++pass) {
        const int mark = pass == 0 ? stamp : -2 - stamp;
        for (int li : it.links) {
          const LayoutLink& link = model_.links[static_cast<size_t>(li)];
          if ((link.type == 1) != (pass == 0)) continue;
          const int in = itemNode_[static_cast<size_t>(link.ind)];
          if (in < 0 || seen[static_cast<size_t>(in)] == mark) continue;
          seen[static_cast<size_t>(in)] = mark;
          (pass == 0 ? nodes_[n].parents : nodes_[n].kids).push_back(in);
        }
      }
    }
  }
  for (Node& nd : nodes_) {
    if (!nd.indFams.empty()) orderFamilies(nd);
    if (!nd.parents.empty()) orderParents(nd);
    if (!nd.kids.empty()) orderKids(nd);
  }
}

int Engine::rankIn(const std::vector<std::string>& order, std::string_view id) {
  for (size_t k = 0; k < order.size(); ++k) {
    if (order[k] == id) return static_cast<int>(k);
  }
  return INT_MAX;
}

int Engine::compareKeys(int a, int b) {
  if (a < 0 || b < 0) return (a < 0) == (b < 0) ? 0 : (a < 0 ? 1 : -1);
  return a < b ? -1 : (a == b ? 0 : 1);
}

void Engine::orderFamilies(Node& nd) {
  const LayoutItem& person = model_.items[static_cast<size_t>(nd.item)];
  struct Key {
    int rank;
    int date;
    int node;
  };
  std::vector<Key> keys;
  for (int fn : nd.indFams) {
    const LayoutItem& f = item(fn);
    keys.push_back({rankIn(person.spouseOrder, f.id), f.marriageDate, fn});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return compareKeys(a.date, b.date) < 0;
  });
  for (size_t k = 0; k < keys.size(); ++k) nd.indFams[k] = keys[k].node;
}

void Engine::orderParents(Node& nd) {
  auto rank = [this](int n) {
    const int g = item(n).gender;
    return g == 1 ? 1 : (g == 2 ? 2 : 4);
  };
  std::stable_sort(nd.parents.begin(), nd.parents.end(), [&](int a, int b) { return rank(a) < rank(b); });
}

void Engine::orderKids(Node& nd) {
  const LayoutItem& fam = model_.items[static_cast<size_t>(nd.item)];
  std::unordered_map<std::string_view, int> position;
  for (size_t k = 0; k < fam.childOrder.size(); ++k) position.try_emplace(fam.childOrder[k], static_cast<int>(k));
  struct Key {
    int rank;
    int birth;
    int x;
    int node;
  };
  std::vector<Key> keys;
  for (int kn : nd.kids) {
    const LayoutItem& child = item(kn);
    int rank = INT_MAX;
    if (!position.empty()) {
      const auto found = position.find(child.id);
      if (found != position.end()) rank = found->second;
    }
    keys.push_back({rank, child.birth, child.x, kn});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    const int c = compareKeys(a.birth, b.birth);
    if (c != 0) return c < 0;
    return a.x < b.x;
  });
  for (size_t k = 0; k < keys.size(); ++k) nd.kids[k] = keys[k].node;
}

void Engine::fillAdjacency() {
  const size_t linkCount = model_.links.size();
  std::vector<int> indEntry(linkCount, -1), famEntry(linkCount, -1);
  size_t total = 0;
  for (const Node& nd : nodes_) total += model_.items[static_cast<size_t>(nd.item)].links.size();
  adjOther_.reserve(total);
  adjPrev_.reserve(total);
  adjNext_.reserve(total);
  adjLink_.reserve(total);
  std::vector<int> firstOf(model_.items.size(), -1);
  std::vector<int> stampOf(model_.items.size(), -1);
  for (size_t n = 0; n < nodes_.size(); ++n) {
    const LayoutItem& it = model_.items[static_cast<size_t>(nodes_[n].item)];
    for (int li : it.links) {
      const LayoutLink& link = model_.links[static_cast<size_t>(li)];
      const int otherItem = it.isFam ? link.ind : link.fam;
      const int other = itemNode_[static_cast<size_t>(otherItem)];
      if (other < 0) continue;
      int first = li;
      if (it.isFam) {
        if (stampOf[static_cast<size_t>(otherItem)] != static_cast<int>(n)) {
          stampOf[static_cast<size_t>(otherItem)] = static_cast<int>(n);
          firstOf[static_cast<size_t>(otherItem)] = li;
        }
        first = firstOf[static_cast<size_t>(otherItem)];
      }
      const int e = appendAdj(static_cast<int>(n), other, first);
      (it.isFam ? famEntry : indEntry)[static_cast<size_t>(li)] = e;
    }
  }
  adjMirror_.assign(adjOther_.size(), -1);
  for (size_t li = 0; li < linkCount; ++li) {
    if (indEntry[li] < 0 || famEntry[li] < 0) continue;
    adjMirror_[static_cast<size_t>(indEntry[li])] = famEntry[li];
    adjMirror_[static_cast<size_t>(famEntry[li])] = indEntry[li];
  }
}

void Engine::choosePivots() {
  for (Node& nd : nodes_) {
    int best = -1;
    size_t bestCount = 1;
    for (int p : nd.parents) {
      const size_t count = raw(p).indFams.size();
      if (count > bestCount) {
        best = p;
        bestCount = count;
      }
    }
    nd.pivot = best;
  }
}

std::vector<std::vector<int>> Engine::componentFamilies() {
  std::vector<int> comp(nodes_.size(), -1);
  std::vector<std::vector<int>> result;
  std::vector<int> stack;
  for (size_t start = 0; start < nodes_.size(); ++start) {
    if (comp[start] >= 0) continue;
    const int c = static_cast<int>(result.size());
    result.emplace_back();
    comp[start] = c;
    stack.push_back(static_cast<int>(start));
    while (!stack.empty()) {
      const int n = stack.back();
      stack.pop_back();
      for (int e = raw(n).adjHead; e >= 0; e = adjNext_[static_cast<size_t>(e)]) {
        const int m = adjOther_[static_cast<size_t>(e)];
        if (comp[static_cast<size_t>(m)] < 0) {
          comp[static_cast<size_t>(m)] = c;
          stack.push_back(m);
        }
      }
    }
  }
  for (size_t n = 0; n < nodes_.size(); ++n) {
    if (item(static_cast<int>(n)).isFam) result[static_cast<size_t>(comp[n])].push_back(static_cast<int>(n));
  }
  return result;
}

int Engine::appendAdj(int owner, int other, int link) {
  const int e = static_cast<int>(adjOther_.size());
  adjOther_.push_back(other);
  adjLink_.push_back(link);
  Node& nd = raw(owner);
  adjPrev_.push_back(nd.adjTail);
  adjNext_.push_back(-1);
  adjAlive_.push_back(1);
  if (nd.adjTail >= 0) {
    adjNext_[static_cast<size_t>(nd.adjTail)] = e;
  } else {
    nd.adjHead = e;
  }
  nd.adjTail = e;
  ++nd.adjCount;
  return e;
}

int Engine::firstEntry(int owner, int other) const {
  for (int e = nodes_[static_cast<size_t>(owner)].adjHead; e >= 0; e = adjNext_[static_cast<size_t>(e)]) {
    if (adjOther_[static_cast<size_t>(e)] == other) return e;
  }
  return -1;
}

void Engine::unlinkEntry(int owner, int e) {
  if (e < 0) return;
  Node& nd = raw(owner);
  // What a family decides depends on its own list and its people's counts.
  if (model_.items[static_cast<size_t>(nd.item)].isFam) {
    touch(owner);
  } else {
    for (int f = nd.adjHead; f >= 0; f = adjNext_[static_cast<size_t>(f)]) touch(adjOther_[static_cast<size_t>(f)]);
  }
  const int prev = adjPrev_[static_cast<size_t>(e)];
  const int next = adjNext_[static_cast<size_t>(e)];
  if (prev >= 0) {
    adjNext_[static_cast<size_t>(prev)] = next;
  } else {
    nd.adjHead = next;
  }
  if (next >= 0) {
    adjPrev_[static_cast<size_t>(next)] = prev;
  } else {
    nd.adjTail = prev;
  }
  adjAlive_[static_cast<size_t>(e)] = 0;
  --nd.adjCount;
}

void Engine::removePair(int a, int b) {
  int ea = -1, eb = -1;
  if (!oneSidedRemovals_) {
    if (raw(a).adjCount <= raw(b).adjCount) {
      ea = firstEntry(a, b);
      if (ea >= 0) eb = adjMirror_[static_cast<size_t>(ea)];
    } else {
      eb = firstEntry(b, a);
      if (eb >= 0) ea = adjMirror_[static_cast<size_t>(eb)];
    }
    const bool consistent = (ea < 0) == (eb < 0) && (ea < 0 || (adjAlive_[static_cast<size_t>(ea)] &&
                                                                adjAlive_[static_cast<size_t>(eb)]));
    if (consistent) {
      unlinkEntry(a, ea);
      unlinkEntry(b, eb);
      return;
    }
  }
  unlinkEntry(a, firstEntry(a, b));
  unlinkEntry(b, firstEntry(b, a));
}

void Engine::removeOneSided(int a, int b) {
  oneSidedRemovals_ = true;
  unlinkEntry(a, firstEntry(a, b));
}

int Engine::find(int n) {
  // Most nodes hang right under their root (paths are compressed).
  const int parent = ufParent_[static_cast<size_t>(n)];
  if (parent == n || ufParent_[static_cast<size_t>(parent)] == parent) return parent;
  int root = n;
  while (ufParent_[static_cast<size_t>(root)] != root) root = ufParent_[static_cast<size_t>(root)];
  path_.clear();
  for (int v = n; v != root; v = ufParent_[static_cast<size_t>(v)]) path_.push_back(v);
  int ax = 0, ay = 0;
  for (size_t k = path_.size(); k-- > 0;) {
    const size_t v = static_cast<size_t>(path_[k]);
    ax += ufDx_[v];
    ay += ufDy_[v];
    ufDx_[v] = ax;
    ufDy_[v] = ay;
    ufParent_[v] = root;
  }
  return root;
}

void Engine::sync(int n) {
  const int root = find(n);
  const size_t i = static_cast<size_t>(n);
  const size_t r = static_cast<size_t>(root);
  const int tx = ufDx_[r] + (root == n ? 0 : ufDx_[i]);
  const int ty = ufDy_[r] + (root == n ? 0 : ufDy_[i]);
  const int dx = tx - appliedX_[i];
  const int dy = ty - appliedY_[i];
  if (dx == 0 && dy == 0) return;
  appliedX_[i] = tx;
  appliedY_[i] = ty;
  Node& nd = nodes_[i];
  moveItem(model_.items[static_cast<size_t>(nd.item)], dx, dy);
  nd.rect.l += dx;
  nd.rect.r += dx;
  nd.rect.t += dy;
  nd.rect.b += dy;
}

void Engine::moveGroup(int n, int dx, int dy) {
  const size_t r = static_cast<size_t>(find(n));
  ufDx_[r] += dx;
  ufDy_[r] += dy;
}

void Engine::unite(int keep, int other) {
  const int rep = rep_[static_cast<size_t>(keep)];
  int big = keep, small = other;
  if (ufSize_[static_cast<size_t>(big)] < ufSize_[static_cast<size_t>(small)]) std::swap(big, small);
  const size_t b = static_cast<size_t>(big), s = static_cast<size_t>(small);
  ufParent_[s] = big;
  ufDx_[s] -= ufDx_[b];
  ufDy_[s] -= ufDy_[b];
  ufSize_[b] += ufSize_[s];
  if (boxStale_[s]) boxStale_[b] = 1;
  if (!boxStale_[b]) widenRect(boxOf_[b], shiftedRect(boxOf_[s], ufDx_[s], ufDy_[s]));
  if (members_[b].size() < members_[s].size()) std::swap(members_[b], members_[s]);
  members_[b].insert(members_[b].end(), members_[s].begin(), members_[s].end());
  std::vector<int>().swap(members_[s]);
  rep_[b] = rep;
  rep_[s] = -1;
}

void Engine::startGroup(int n) {
  // A node outside any group is alone in its set, and caught up with its
  // moves once read through node().
  const size_t i = static_cast<size_t>(n);
  inGroup_[i] = 1;
  members_[i] = {n};
  const IRect& rect = node(n).rect;
  boxOf_[i] = shiftedRect(rect, -ufDx_[i], -ufDy_[i]);
  boxStale_[i] = isPoint(rect) ? 1 : 0;
}

void Engine::setRect(int n, const IRect& rect) {
  Node& nd = node(n);
  const IRect before = nd.rect;
  nd.rect = rect;
  if (!inGroup_[static_cast<size_t>(n)]) return;
  const size_t r = static_cast<size_t>(find(n));
  if (boxStale_[r]) return;
  // A rectangle that only grew widens the group's box; anything else (or a
  // point, which the measuring fold treats specially) needs a new measure.
  const bool grew = rect.l <= before.l && rect.t <= before.t && rect.r >= before.r && rect.b >= before.b;
  if (!grew || isPoint(rect)) {
    boxStale_[r] = 1;
    return;
  }
  widenRect(boxOf_[r], shiftedRect(rect, -ufDx_[r], -ufDy_[r]));
}

void Engine::merge(int a, int b) {
  removePair(a, b);
  IRect covered = node(a).rect;
  coverRect(covered, node(b).rect);
  setRect(a, covered);
  if (!inGroup_[static_cast<size_t>(a)]) {
    startGroup(a);
    rep_[static_cast<size_t>(a)] = -1;
  }
  const int ra = find(a);
  if (!inGroup_[static_cast<size_t>(b)]) {
    startGroup(b);
    unite(ra, b);
  } else {
    const int rb = find(b);
    if (rb != ra) unite(ra, rb);
  }
}

IRect Engine::groupRect(int n) {
  IRect box;
  if (!inGroup_[static_cast<size_t>(n)]) return box;
  const int root = find(n);
  const size_t r = static_cast<size_t>(root);
  if (!boxStale_[r]) return shiftedRect(boxOf_[r], ufDx_[r], ufDy_[r]);
  // Each member's rectangle as sync would leave it, without catching the
  // member and its item up: on a large tree the group holds thousands of
  // members, and they are caught up anyway when next used.
  bool point = false;
  for (int m : members_[r]) {
    find(m);
    const size_t i = static_cast<size_t>(m);
    const int dx = ufDx_[r] + (m == root ? 0 : ufDx_[i]) - appliedX_[i];
    const int dy = ufDy_[r] + (m == root ? 0 : ufDy_[i]) - appliedY_[i];
    const IRect rect = shiftedRect(nodes_[i].rect, dx, dy);
    point = point || isPoint(rect);
    coverRect(box, rect);
  }
  // Without points the measure is the plain bounding box, which later
  // growth and merges keep up to date.
  if (!point) {
    boxOf_[r] = shiftedRect(box, -ufDx_[r], -ufDy_[r]);
    boxStale_[r] = 0;
  }
  return box;
}

void Engine::touch(int family) {
  const size_t f = static_cast<size_t>(family);
  if (waitUntil_[f] == 0) return;
  waitUntil_[f] = 0;
  if (workPos_[f] >= 0 && blockedOn_[f] < 0) setReady(static_cast<size_t>(workPos_[f]), 0);
}

int Engine::readyKey(int family) const {
  const size_t f = static_cast<size_t>(family);
  if (nodes_[f].adjCount == 0) return INT_MAX;
  return blockedOn_[f] >= 0 ? INT_MAX - 1 : waitUntil_[f];
}

void Engine::setReady(size_t pos, int key) {
  size_t i = pos + readyLeaves_;
  ready_[i] = key;
  for (i >>= 1; i > 0; i >>= 1) {
    const int m = std::min(ready_[2 * i], ready_[2 * i + 1]);
    if (ready_[i] == m) break;
    ready_[i] = m;
  }
}

int Engine::nextReady(size_t from, int level) const {
  if (from >= readyLeaves_) return -1;
  size_t i = from + readyLeaves_;
  for (;;) {
    if (ready_[i] <= level) {
      while (i < readyLeaves_) {
        i *= 2;
        if (ready_[i] > level) ++i;
      }
      return static_cast<int>(i - readyLeaves_);
    }
    // Past this subtree: up while it is a right child, then to its right
    // neighbour; beyond the root there is nothing left.
    while (i & 1) i >>= 1;
    if (i == 0) return -1;
    ++i;
  }
}

// A pass visits the families in order at the current level; any progress
// resets the level to 1 for the rest of the pass and the passes after it, and
// a pass without progress raises it. Families that cannot act at the level
// are passed over without a visit: a visit would only find them waiting.
void Engine::sweep(const std::vector<int>& work) {
  readyLeaves_ = 1;
  while (readyLeaves_ < work.size()) readyLeaves_ *= 2;
  ready_.assign(2 * readyLeaves_, INT_MAX);
  // How many families still open have each count: the largest decides
  // when raising the level cannot help any more.
  std::vector<int> withCount;
  int largest = 0;
  for (size_t k = 0; k < work.size(); ++k) {
    const int n = work[k];
    workPos_[static_cast<size_t>(n)] = static_cast<int>(k);
    const Node& nd = raw(n);
    if (nd.adjCount == 0) continue;
    ready_[readyLeaves_ + k] = readyKey(n);
    if (static_cast<size_t>(nd.adjCount) >= withCount.size()) withCount.resize(static_cast<size_t>(nd.adjCount) + 1);
    ++withCount[static_cast<size_t>(nd.adjCount)];
    largest = std::max(largest, nd.adjCount);
  }
  for (size_t i = readyLeaves_; i-- > 1;) ready_[i] = std::min(ready_[2 * i], ready_[2 * i + 1]);
  int level = 1;
  while (largest > 0) {
    bool progress = false;
    for (int k = nextReady(0, level); k >= 0; k = nextReady(static_cast<size_t>(k) + 1, level)) {
      const int n = work[static_cast<size_t>(k)];
      const Node& nd = raw(n);
      const int before = nd.adjCount;
      blockedBy_ = -1;
      familyStep(n, level);
      const int after = nd.adjCount;
      if (blockedBy_ >= 0 && after > 0) {
        // Nothing happens here, at any level, before that earlier family
        // of the pivot is complete.
        blockedOn_[static_cast<size_t>(n)] = blockedBy_;
        waiting_[static_cast<size_t>(blockedBy_)].push_back(n);
      }
      setReady(static_cast<size_t>(k), readyKey(n));
      if (after == 0) {
        for (int w : waiting_[static_cast<size_t>(n)]) {
          blockedOn_[static_cast<size_t>(w)] = -1;
          const int at = workPos_[static_cast<size_t>(w)];
          if (at >= 0) setReady(static_cast<size_t>(at), readyKey(w));
        }
        std::vector<int>().swap(waiting_[static_cast<size_t>(n)]);
      }
      if (after < before) {
        --withCount[static_cast<size_t>(before)];
        if (after > 0) ++withCount[static_cast<size_t>(after)];
        progress = true;
        level = 1;
      }
    }
    while (largest > 0 && withCount[static_cast<size_t>(largest)] == 0) --largest;
    if (largest < 1) break;
    if (!progress) {
      ++level;
      if (largest < level) break;
    }
  }
  for (int n : work) workPos_[static_cast<size_t>(n)] = -1;
}

void Engine::familyStep(int n, int level) {
  Node& nd = raw(n);
  if (nd.adjCount == 0) return;
  // A family that found it must wait below some level waits again until its
  // list or a neighbour's count changes.
  const bool pivotFamily = nd.pivot >= 0;
  if (level < waitUntil_[static_cast<size_t>(n)]) return;
  const int a0 = nd.adjCount;
  int parents = 0, children = 0, parentExtra = 0, childExtra = 0;
  int lastOpenParent = -1, lastOpenPartner = -1, lastOpenChild = -1;
  for (int e = nd.adjHead; e >= 0; e = adjNext_[static_cast<size_t>(e)]) {
    const int m = adjOther_[static_cast<size_t>(e)];
    const int k = raw(m).adjCount;
    const int li = adjLink_[static_cast<size_t>(e)];
    if (li < 0) {
      removeOneSided(n, m);
      return;
    }
    if (model_.links[static_cast<size_t>(li)].type == 1) {
      ++parents;
      if (k > 1) {
        parentExtra += k - 1;
        lastOpenParent = m;
        if (m != nd.pivot) lastOpenPartner = m;
      }
    } else {
      ++children;
      if (k > 1) {
        childExtra += k - 1;
        lastOpenChild = m;
      }
    }
  }
  const int64_t e2 = 2 * static_cast<int64_t>(childExtra) * parentExtra;
  const int64_t l2 = static_cast<int64_t>(level) * level;
  const bool waits = (children > 0 && parents > 0 && parentExtra > 0 && e2 != l2 && l2 <= e2) ||
                     (parents > 0 && (pivotFamily ? level < parentExtra - 1 : level < parentExtra));
  if (waits) {
    waitUntil_[static_cast<size_t>(n)] = readyLevel(pivotFamily, parents, children, parentExtra, childExtra);
    return;
  }
  if (children > 0 && childExtra <= level && !(parents > 0 && parentExtra == 0 && !pivotFamily)) {
    placeChildren(n, lastOpenChild);
    return;
  }
  if (parents == 0) {
    waitUntil_[static_cast<size_t>(n)] = readyLevel(pivotFamily, parents, children, parentExtra, childExtra);
    return;
  }
  if (pivotFamily) {
    placePivotFamily(n, level, a0, children, lastOpenPartner);
    return;
  }
  placeParents(n, lastOpenParent);
}

int Engine::pivotIndex(const std::vector<int>& pf, int n) {
  for (size_t j = 0; j < pf.size(); ++j) {
    if (pf[j] == n) return static_cast<int>(j);
    if (raw(pf[j]).adjCount > 0) {
      blockedBy_ = pf[j];
      return -1;
    }
  }
  return -1;
}

void arrangeItems(LayoutModel& model, const std::vector<int>& arranged, const std::vector<int>& snapSet) {
  if (arranged.size() < 2) return;
  Engine engine(model, arranged);
  engine.run(snapSet);
}

}  // namespace tressolind::layout
