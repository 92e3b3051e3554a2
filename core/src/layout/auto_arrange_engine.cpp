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
// that move lazily; families that found nothing to do are not surveyed again
// until something they depend on changes.
#include "layout/auto_arrange_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "tressolind/values.h"


namespace tressolind::layout {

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
  idleAt_.assign(count, 0);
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
    idleAt_[static_cast<size_t>(owner)] = 0;
  } else {
    for (int f = nd.adjHead; f >= 0; f = adjNext_[static_cast<size_t>(f)]) {
      idleAt_[static_cast<size_t>(adjOther_[static_cast<size_t>(f)])] = 0;
    }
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
  if (members_[b].size() < members_[s].size()) std::swap(members_[b], members_[s]);
  members_[b].insert(members_[b].end(), members_[s].begin(), members_[s].end());
  std::vector<int>().swap(members_[s]);
  rep_[b] = rep;
  rep_[s] = -1;
}

void Engine::merge(int a, int b) {
  removePair(a, b);
  coverRect(node(a).rect, node(b).rect);
  if (!inGroup_[static_cast<size_t>(a)]) {
    // A node outside any group is alone in its set.
    inGroup_[static_cast<size_t>(a)] = 1;
    members_[static_cast<size_t>(a)] = {a};
    rep_[static_cast<size_t>(a)] = -1;
  }
  const int ra = find(a);
  if (!inGroup_[static_cast<size_t>(b)]) {
    inGroup_[static_cast<size_t>(b)] = 1;
    members_[static_cast<size_t>(b)] = {b};
    unite(ra, b);
  } else {
    const int rb = find(b);
    if (rb != ra) unite(ra, rb);
  }
}

IRect Engine::groupRect(int n) {
  IRect box;
  if (!inGroup_[static_cast<size_t>(n)]) return box;
  // Each member's rectangle as sync would leave it, without catching the
  // member and its item up: on a large tree the group holds thousands of
  // members, and they are caught up anyway when next used.
  const int root = find(n);
  const size_t r = static_cast<size_t>(root);
  for (int m : members_[r]) {
    find(m);
    const size_t i = static_cast<size_t>(m);
    const int dx = ufDx_[r] + (m == root ? 0 : ufDx_[i]) - appliedX_[i];
    const int dy = ufDy_[r] + (m == root ? 0 : ufDy_[i]) - appliedY_[i];
    IRect rect = nodes_[i].rect;
    rect.l += dx;
    rect.r += dx;
    rect.t += dy;
    rect.b += dy;
    coverRect(box, rect);
  }
  return box;
}

void Engine::sweep(std::vector<int> work) {
  int level = 1;
  while (!work.empty()) {
    int maxRemaining = 0;
    bool progress = false;
    size_t kept = 0;
    for (size_t k = 0; k < work.size(); ++k) {
      const int n = work[k];
      const int before = raw(n).adjCount;
      familyStep(n, level);
      const int after = raw(n).adjCount;
      if (after > 0) {
        maxRemaining = std::max(maxRemaining, after);
        work[kept++] = n;
      }
      if (after < before) {
        progress = true;
        level = 1;
      }
    }
    work.resize(kept);
    if (maxRemaining < 1) break;
    if (!progress) {
      ++level;
      if (maxRemaining < level) break;
    }
  }
}

void Engine::familyStep(int n, int level) {
  Node& nd = raw(n);
  if (nd.adjCount == 0) return;
  // A family without a pivot that found nothing to do at this level finds
  // nothing again until its list or a neighbour's count changes.
  const bool pivotFamily = nd.pivot >= 0;
  if (!pivotFamily && idleAt_[static_cast<size_t>(n)] == level) return;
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
    idleAt_[static_cast<size_t>(n)] = level;
    return;
  }
  if (children > 0 && childExtra <= level && !(parents > 0 && parentExtra == 0 && !pivotFamily)) {
    placeChildren(n, lastOpenChild);
    return;
  }
  if (parents == 0) {
    idleAt_[static_cast<size_t>(n)] = level;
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
    if (raw(pf[j]).adjCount > 0) return -1;
  }
  return -1;
}

void arrangeItems(LayoutModel& model, const std::vector<int>& arranged, const std::vector<int>& snapSet) {
  if (arranged.size() < 2) return;
  Engine engine(model, arranged);
  engine.run(snapSet);
}

}  // namespace tressolind::layout
