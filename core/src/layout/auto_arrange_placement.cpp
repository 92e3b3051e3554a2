// Placing people: a family's children in a row under it, its parents above
// it, and the families of a person with several partnerships side by side.
#include <algorithm>

#include "layout/auto_arrange_internal.h"

namespace tressolind::layout {

// Negative entries are skipped. A lone person without flags counts only its right side, through
// the p == 0 branch. Two people 40 wide, with x centred and half 8, give 28 + 28 = 56.
int Engine::spanWidth(const std::vector<int>& list, bool extraLeft, bool extraRight) {
  if (list.empty()) return 0;
  int withNode = 0;
  int sameGroup = -2;
  bool allSame = true;
  for (int m : list) {
    if (m < 0) continue;
    ++withNode;
    const int g = groupOf(m);
    if (g < 0) {
      allSame = false;
    } else if (sameGroup == -2) {
      sameGroup = g;
    } else if (g != sameGroup) {
      allSame = false;
    }
  }
  // A single person never counts as already laid out, so its width is always measured.
  if (allSame && withNode >= 2) return 0;
  int sum = 0;
  const size_t last = list.size() - 1;
  for (size_t p = 0; p < list.size(); ++p) {
    if (list[p] < 0) continue;
    const Node& nd = node(list[p]);
    const int x = item(list[p]).x;
    const int full = (nd.rect.r - nd.rect.l) + 2 * nd.half;
    if (extraLeft && extraRight) {
      sum += full;
    } else if (p == 0) {
      sum += extraLeft ? full : (nd.rect.r - x) + nd.half;
    } else if (p == last) {
      sum += extraRight ? full : (x - nd.rect.l) + nd.half;
    } else {
      sum += full;
    }
  }
  return sum;
}

void Engine::placeChildren(int n, int lastOpenChild) {
  const std::vector<int> kids = raw(n).kids;
  if (kids.empty()) return;
  // Spacing comes from the first child's half: a half of 8 gives 48.
  const int gap = 6 * raw(kids.front()).half;
  int shift = 0;
  {
    LayoutItem& f = item(n);
    int lx = f.x + f.tl;
    int rx = f.x + f.tr;
    const int pivot = raw(n).pivot;
    if (pivot >= 0) {
      const int g = item(pivot).gender;
      const std::vector<int>& pf = raw(pivot).indFams;
      if (pf.empty()) return;
      const int i = pivotIndex(pf, n);
      if (i < 0) return;
      const bool earlier = i > 0;
      const bool later = static_cast<size_t>(i) + 1 < pf.size();
      // For gender 2 the earlier families lie to the right, so the flags swap and the line below
      // grows leftwards instead of rightwards.
      const bool extraLeft = g == 2 ? later : earlier;
      const bool extraRight = g == 2 ? earlier : later;
      // With a family on the left, shift makes the starting point below fall on the first child's
      // left edge rather than on its x.
      if (extraLeft) shift = item(kids.front()).x - node(kids.front()).rect.l;
      const int need = spanWidth(kids, extraLeft, extraRight) + gap;
      if (rx - lx < need) {
        if (g == 2) {
          lx = rx - need;
        } else {
          rx = lx + need;
        }
        setTopLine(f, lx, rx);
      }
    } else {
      const int w = spanWidth(kids, false, false);
      // Only a non-pivot family with two or more children that are too wide for its top line gets
      // a children line. That line is w wide and 30 below y, and the top line stays as it is.
      if (rx - lx < w + gap && kids.size() >= 2) makeChildrenLine(f, w, 30);
    }
    snapItem(f);
    f.rect = familyRectWithTextHeight(f);
  }
  const LayoutItem& f = item(n);
  int cx = hasChildrenLine(f) ? f.bx + f.bl : f.x + f.tl;
  if (!hasChildrenLine(f)) cx += gap / 2;
  cx += shift;
  int prev = -1;
  for (int k : kids) {
    const Node& kn = node(k);
    const LayoutItem& child = item(k);
    if (prev >= 0) {
      const Node& pn = node(prev);
      // Rectangles end up pn.half + kn.half apart. A previous right edge of 200, halves of 8 and a
      // child whose x is 20 right of its left edge give cx 236.
      cx = pn.rect.r + kn.half + pn.half + (child.x - kn.rect.l);
    }
    // The child stands at least 6*half below the line, and further when its rectangle reaches more
    // than 4*half above its own y.
    const int offset = std::max(6 * kn.half, 2 * kn.half + (child.y - kn.rect.t));
    const LayoutItem& fam = item(n);
    const int startY = hasChildrenLine(fam) ? fam.by : fam.y;
    moveGroup(k, cx - child.x, startY + offset - child.y);
    merge(n, k);
    prev = k;
  }
  if (lastOpenChild >= 0) coverNodeRect(lastOpenChild, n);
}

int Engine::parentGap(int n, int s) {
  const LayoutItem& f = item(n);
  const LayoutItem& q = item(s);
  const Node& sn = node(s);
  // The gap is at least 8*half. Otherwise it is the depth of s's block below its y, plus n's half,
  // plus the caption room above the family's y.
  return std::max(8 * sn.half, (sn.rect.b - q.y) + node(n).half + (f.y - f.rect.t));
}

void Engine::placeParents(int n, int lastOpenParent) {
  const std::vector<int> parents = raw(n).parents;
  const bool soleMother = parents.size() == 1 && item(parents.front()).gender == 2;
  // Partners stand on one row: every parent keeps the distance the one
  // needing the most room needs (captions of different heights would
  // otherwise put them at different heights).
  int gapV = 0;
  for (int s : parents) gapV = std::max(gapV, parentGap(n, s));
  int prev = -1;
  for (size_t j = 0; j < parents.size(); ++j) {
    const int s = parents[j];
    const LayoutItem& f = item(n);
    const LayoutItem& q = item(s);
    const Node& sn = node(s);
    const int lx = f.x + f.tl;
    const int rx = f.x + f.tr;
    int tx;
    if (j == 0) {
      // A sole mother stands at the right end; any other first parent stands at the left end.
      tx = soleMother ? rx : lx;
    } else {
      const Node& pn = node(prev);
      tx = pn.rect.r + pn.half + sn.half + (q.x - sn.rect.l);
      // Keeps a couple at least minTopWidth apart: a left end of 100 and a caption 50 wide put the
      // second parent at 180 or more.
      if (j == 1) tx = std::max(tx, lx + minTopWidth(f));
    }
    moveGroup(s, tx - q.x, f.y - gapV - q.y);
    merge(n, s);
    prev = s;
  }
  LayoutItem& f = item(n);
  if (parents.size() >= 2) {
    const int lastX = item(parents.back()).x;
    if (f.x + f.tr < lastX) {
      f.tr = lastX - f.x;
      f.rect = familyRectWithTextHeight(f);
    }
  }
  if (lastOpenParent >= 0) coverNodeRect(lastOpenParent, n);
}

void Engine::placePivotFamily(int n, int level, int a0, int children, int lastOpenPartner) {
  const int pivot = raw(n).pivot;
  const int g = item(pivot).gender;
  const std::vector<int> pf = raw(pivot).indFams;
  if (pf.empty()) return;
  int i = -1;
  int previousPartner = -1;
  int debt = 0;
  for (size_t j = 0; j < pf.size(); ++j) {
    if (pf[j] == n) {
      i = static_cast<int>(j);
      break;
    }
    const Node& e = node(pf[j]);
    // An earlier family that still holds adjacency entries is unfinished, so this family waits and
    // reports it in blockedBy_.
    if (e.adjCount > 0) {
      blockedBy_ = pf[j];
      return;
    }
    if (e.parents.size() >= 2) previousPartner = g == 2 ? e.parents.front() : e.parents.back();
    for (int p : e.parents) {
      // With a0 of 3, two earlier families that each have one other partner give a debt of 4.
      if (p != pivot && a0 > 1) debt += a0 - 1;
    }
  }
  if (i < 0) return;
  // Up to that level the family defers while the pivot's group is headed by a person who is not
  // among its parents.
  if (level <= debt) {
    const int pg = groupOf(pivot);
    const int rep = pg < 0 ? -1 : rep_[static_cast<size_t>(pg)];
    if (rep >= 0 && !item(rep).isFam) {
      const std::vector<int>& ps = raw(n).parents;
      if (std::find(ps.begin(), ps.end(), rep) == ps.end()) return;
    }
  }
  std::vector<int> measured = raw(n).parents;
  if (i > 0) {
    const LayoutItem& prevFam = item(pf[static_cast<size_t>(i) - 1]);
    const LayoutItem& f = item(n);
    // Butts n's far end against the previous family's near end and puts both on one row. For
    // gender 2, n's right end meets the previous family's left end.
    const int dx = g == 2 ? (prevFam.x + prevFam.tl) - (f.x + f.tr) : (prevFam.x + prevFam.tr) - (f.x + f.tl);
    moveGroup(n, dx, prevFam.y - f.y);
    if (previousPartner >= 0) {
      const auto at = std::find(measured.begin(), measured.end(), pivot);
      // The width is then measured with the earlier partner's whole block in place of the pivot.
      if (at != measured.end()) *at = previousPartner;
      const IRect box = groupRect(previousPartner);
      setRect(previousPartner, box);
    }
  }
  bool extraLeft = i > 0;
  bool extraRight = static_cast<size_t>(i) + 1 < pf.size();
  if (g == 2) std::swap(extraLeft, extraRight);
  const std::vector<int>& kids = raw(n).kids;
  const int need = std::max(spanWidth(measured, false, false), spanWidth(kids, extraLeft, extraRight));
  LayoutItem& f = item(n);
  int lx = f.x + f.tl;
  int rx = f.x + f.tr;
  if (rx - lx < need) {
    if (g == 2) {
      lx = rx - need;
    } else {
      rx = lx + need;
    }
    setTopLine(f, lx, rx);
    f.rect = familyRectWithTextHeight(f);
    lx = f.x + f.tl;
    rx = f.x + f.tr;
  }
  if (!kids.empty()) {
    int shift = 0;
    // When both ends stick out, the right-hand shift wins.
    if (extraLeft && node(kids.front()).rect.l < lx) shift = lx - node(kids.front()).rect.l;
    if (extraRight && node(kids.back()).rect.r > rx) shift = rx - node(kids.back()).rect.r;
    if (shift != 0) {
      // Each block once, even when several children already share one.
      std::vector<int> movedGroups;
      for (int k : kids) {
        const int kg = groupOf(k);
        if (kg >= 0) {
          if (std::find(movedGroups.begin(), movedGroups.end(), kg) != movedGroups.end()) continue;
          movedGroups.push_back(kg);
        }
        moveGroup(k, shift, 0);
      }
    }
  }
  // While level is at most children, the step ends after the line and the children; the partners
  // come at a later level.
  if (level <= children) return;
  const std::vector<int> parents = raw(n).parents;
  // One row for the partners placed here, as for any couple; a later partner
  // of the pivot joins the pivot's row when that leaves her enough room.
  int gapV = 0;
  for (int s : parents) {
    if (s != pivot || i == 0) gapV = std::max(gapV, parentGap(n, s));
  }
  const int pivotRow = item(pivot).y;
  for (int s : parents) {
    const bool isPivot = s == pivot;
    // The pivot is placed only with its first family; later families leave it where it stands.
    if (isPivot && i != 0) continue;
    const LayoutItem& fam = item(n);
    const LayoutItem& q = item(s);
    int ty = fam.y - gapV;
    if (i != 0 && pivotRow < ty) ty = pivotRow;
    int tx = rx;
    if (isPivot) {
      tx = g == 2 ? rx : lx;
    } else if (g == 2) {
      tx = lx;
    }
    moveGroup(s, tx - q.x, ty - q.y);
    if (!isPivot) merge(n, s);
  }
  // The pivot is joined only after its partners, so their moves above did not carry the pivot's
  // block.
  merge(pivot, n);
  const IRect box = groupRect(n);
  for (int j = 0; j <= i; ++j) {
    // Every parent of the families so far takes the whole block as its rectangle, so later
    // measurements treat them as one piece.
    for (int p : node(pf[static_cast<size_t>(j)]).parents) setRect(p, box);
  }
  if (lastOpenPartner >= 0) {
    setRect(lastOpenPartner, box);
    rep_[static_cast<size_t>(find(n))] = lastOpenPartner;
  }
}

void Engine::trimLines() {
  for (size_t n = 0; n < nodes_.size(); ++n) {
    LayoutItem& f = item(static_cast<int>(n));
    if (!f.isFam) continue;
    const Node& nd = nodes_[n];
    int lx = f.x + f.tl;
    int rx = f.x + f.tr;
    // Without a children line, by is reset to y below, which keeps hasChildrenLine false, and bl
    // and br record the top line's ends.
    const bool line = hasChildrenLine(f);
    int cl = line ? f.bx + f.bl : lx;
    int cr = line ? f.bx + f.br : rx;
    const int bottom = line ? f.by : f.y;
    if (nd.pivot < 0 && !nd.parents.empty()) {
      // nearSnap pulls an end onto the person when within one grid step: 103 against a parent at
      // 100 becomes 100, while 107 stays.
      lx = nearSnap(lx, item(nd.parents.front()).x);
      rx = nearSnap(rx, item(nd.parents.back()).x);
    }
    if (!nd.kids.empty()) {
      cl = nearSnap(cl, item(nd.kids.front()).x);
      cr = nearSnap(cr, item(nd.kids.back()).x);
    }
    f.bl = cl - f.bx;
    f.br = cr - f.bx;
    f.by = bottom;
    f.tl = lx - f.x;
    f.tr = rx - f.x;
  }
}

}  // namespace tressolind::layout
