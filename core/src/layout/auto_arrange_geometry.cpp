// The geometry rules of AutoArrange: family rectangles, the two lines of a
// family, and snapping an item to the 5-unit grid.
#include <algorithm>

#include "layout/auto_arrange_internal.h"

namespace tressolind::layout {

// Rounds the magnitude to the nearest multiple of 5, and a remainder of 3 or more rounds up: 7
// gives 5, 8 gives 10, -8 gives -10.
int snapInt(int v) {
  const int a = v < 0 ? -v : v;
  const int s = (a + 2) / 5 * 5;
  return v < 0 ? -s : s;
}

// Line ends (tl, tr, bl, br) are offsets from x and bx, so shifting the anchors carries the lines
// along.
void moveItem(LayoutItem& it, int dx, int dy) {
  it.x += dx;
  it.y += dy;
  it.rect.l += dx;
  it.rect.r += dx;
  it.rect.t += dy;
  it.rect.b += dy;
  if (it.isFam) {
    it.bx += dx;
    it.by += dy;
  }
}

IRect familyRect(const LayoutItem& f) {
  int left = f.x + f.tl - 10;
  int right = f.x + f.tr + 10;
  if (hasChildrenLine(f)) {
    left = std::min(left, f.bx + f.bl);
    right = std::max(right, f.bx + f.br);
  }
  // Example: x 100, tl -30, tr 30 and no children line give left 60 and right 140, so the box
  // spans 56 to 146 across and y-14 down to by+15.
  return {left - 4, f.y - 14, right + 6, f.by + 15};
}

IRect familyRectWithTextHeight(const LayoutItem& f) {
  IRect r = familyRect(f);
  if (f.textH > 0 && f.y - f.textH - 8 < r.t) r.t = f.y - f.textH - 8;
  return r;
}

IRect familyRectWithText(const LayoutItem& f) {
  IRect r = familyRect(f);
  if (f.textW <= 0) return r;
  int raise;
  if (f.relation == 8 || f.relation == 11 || f.relation == 15 || f.relation == 18) {
    // Cohabitation lines are drawn doubled, so their caption sits higher.
    raise = f.size < 5 ? 8 : 10;
  } else {
    raise = f.size < 5 ? 4 : (f.size < 10 ? 3 : 5);
    if (f.relation == 21) raise *= 2;
  }
  const int cx = f.x + (f.tr + f.tl) / 2;
  const int bottom = f.y - raise;
  // Rounds up so that an odd caption width is covered: 41 gives 21 on each side.
  const int hw = (f.textW + 1) / 2;
  r.l = std::min(r.l, cx - hw);
  r.t = std::min(r.t, bottom - f.textH);
  r.r = std::max(r.r, cx + hw);
  r.b = std::max(r.b, bottom);
  return r;
}

void setTopLine(LayoutItem& f, int lx, int rx) {
  f.tl = lx - f.x;
  f.tr = rx - f.x;
}

void makeChildrenLine(LayoutItem& f, int w, int d) {
  // With tl -30, tr 30 and w 100, r is 20, which gives bl -50 and br 50. A w below the top line's
  // width makes r negative and the line shorter.
  const int r = (f.tl - f.tr + w) / 2;
  f.bl = f.tl - r;
  f.br = f.tr + r;
  f.bx = f.x;
  f.by = f.y + d;
}

void snapItem(LayoutItem& it) {
  if (!it.isFam) {
    moveItem(it, snapInt(it.x) - it.x, snapInt(it.y) - it.y);
    return;
  }
  // The centre must lie on the top line.
  if (it.tl > 0) {
    it.x += it.tl;
    it.tr -= it.tl;
    it.tl = 0;
  }
  if (it.tr < 0) {
    it.x += it.tr;
    it.tl -= it.tr;
    it.tr = 0;
  }
  // Absolute ends are taken before the move, so each end is snapped from where it stood, apart
  // from x's own snap.
  const int left = it.x + it.tl;
  const int right = it.x + it.tr;
  const int childLeft = it.bx + it.bl;
  const int childRight = it.bx + it.br;
  moveItem(it, snapInt(it.x) - it.x, snapInt(it.y) - it.y);
  it.tl = snapInt(left) - it.x;
  it.tr = snapInt(right) - it.x;
  it.bx = snapInt(it.bx);
  it.by = snapInt(it.by);
  it.bl = snapInt(childLeft) - it.bx;
  it.br = snapInt(childRight) - it.bx;
}

}  // namespace tressolind::layout
