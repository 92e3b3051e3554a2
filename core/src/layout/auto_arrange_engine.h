// The records AutoArrange works on, shared between the part that reads and
// writes the document (auto_arrange.cpp) and the layout engine
// (auto_arrange_engine.cpp). Everything here lives for one arrangement only.
//
// Coordinates are canvas coordinates (x right, y down) in whole units; every
// halving truncates toward zero, as C++ integer division does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind::layout {

// [left, top, right, bottom], absolute.
struct IRect {
  int l = 0, t = 0, r = 0, b = 0;
  bool zero() const { return l == 0 && t == 0 && r == 0 && b == 0; }
  bool operator==(const IRect&) const = default;
};

// Widens `a` to cover `b`; an all-zero `a` is replaced.
inline void coverRect(IRect& a, const IRect& b) {
  if (a.zero()) {
    a = b;
    return;
  }
  if (b.l < a.l) a.l = b.l;
  if (b.t < a.t) a.t = b.t;
  if (b.r > a.r) a.r = b.r;
  if (b.b > a.b) a.b = b.b;
}

// One pedigree link between two arranged items: type 1 is a parent link,
// 2 to 4 are child links.
struct LayoutLink {
  int type = 2;
  int ind = -1;  // item index
  int fam = -1;  // item index
};

struct LayoutItem {
  bool isFam = false;
  std::string_view id;  // the element's own ID text
  XmlElement* element = nullptr;
  int x = 0, y = 0;
  IRect rect;
  int size = 7;
  // Individuals.
  int gender = 0;  // 1 male, 2 female, 0 anything else
  int birth = -1;  // date sort key as a number, -1 when unknown
  std::vector<std::string> spouseOrder;
  // Families: top line x+tl .. x+tr at y; children's line bx+bl .. bx+br at
  // by, present while by > y.
  int tl = -30, tr = 30;
  int bx = 0, by = 0, bl = 0, br = 0;
  int textW = 0, textH = 0;
  int relation = 0;
  std::vector<std::string> childOrder;
  int marriageDate = -1;  // likewise
  // Families that the engine does not rebuild keep the children's line they
  // were stored with (moved by snapping like everything else).
  bool keepsStoredLine = false;
  std::optional<Point> storedDrop;

  std::vector<int> links;  // indices into LayoutModel::links, document order
};

struct LayoutModel {
  std::vector<LayoutItem> items;
  std::vector<LayoutLink> links;
};

// Lays out `arranged` (item indices, in arrangement order) and snaps every item
// of `snapSet` to the grid. Fewer than two items: nothing happens at all.
void arrangeItems(LayoutModel& model, const std::vector<int>& arranged, const std::vector<int>& snapSet);

// Re-lays the trees among `arranged` that the engine left with a generation
// at several heights or with people drawn over each other: generations on
// rows, each row left to right without overlaps, family lines after their
// people. Trees laid out cleanly are not touched. Works on grid values.
void tidyLayout(LayoutModel& model, const std::vector<int>& arranged);

// Moves the trees among `arranged` that overlap each other, or overlap the
// people in `fixed` (item indices), apart: the largest tree stays, the others
// move sideways by the least that clears them. Trees holding an item of
// `keep` do not move. Works on grid values.
void separateTrees(LayoutModel& model, const std::vector<int>& arranged, const std::vector<int>& fixed,
                   const std::vector<int>& keep);

// How one person of the map moved (document coordinates), and the layout
// rectangle (canvas orientation) it has now.
struct PersonMove {
  const XmlElement* element = nullptr;
  Point before;
  Point delta;
  IRect rect;
  bool legend = false;  // a legend's sample: its labels do not follow it
};
// How the line a family's children hang from moved.
struct FamilyMove {
  const XmlElement* element = nullptr;
  Point before;
  Point delta;
};
// Moves with the people what belongs to them: bend points of child and
// relationship lines, household outlines, and the symbols, secrets and labels
// set beside a person on the map.
void carryAlong(GenoDocument& doc, std::string_view map, const std::vector<PersonMove>& people,
                const std::vector<FamilyMove>& families);

// Grid snapping of one item (individuals move; families also straighten their
// centre onto the top line and snap both lines' ends).
void snapItem(LayoutItem& item);

}  // namespace tressolind::layout
