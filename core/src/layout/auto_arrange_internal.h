// The AutoArrange engine's own records and its class, shared by the files
// that implement it: auto_arrange_engine.cpp (preparation, bookkeeping, sweeps
// and the family step), auto_arrange_placement.cpp (placing children, parents
// and the families of a person with several partnerships) and
// auto_arrange_geometry.cpp (line and rectangle rules, grid snapping).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout/auto_arrange_engine.h"

namespace tressolind::layout {

// ---- geometry rules (auto_arrange_geometry.cpp) -------------------------------

// Nearest multiple of 5, symmetric about zero.
int snapInt(int v);
// b when a is within one grid step of it, else a.
inline int nearSnap(int a, int b) { return (a - b < 6 && b - a < 6) ? b : a; }
inline bool hasChildrenLine(const LayoutItem& f) { return f.by > f.y; }
inline int minTopWidth(const LayoutItem& f) { return f.textW + 30 > 60 ? f.textW + 30 : 60; }
void moveItem(LayoutItem& it, int dx, int dy);
inline IRect shiftedRect(IRect r, int dx, int dy) {
  r.l += dx;
  r.r += dx;
  r.t += dy;
  r.b += dy;
  return r;
}
inline bool isPoint(const IRect& r) { return r.l == r.r && r.t == r.b; }
// Widens `a` to cover `b`, both taken as they are.
inline void widenRect(IRect& a, const IRect& b) {
  if (b.l < a.l) a.l = b.l;
  if (b.t < a.t) a.t = b.t;
  if (b.r > a.r) a.r = b.r;
  if (b.b > a.b) a.b = b.b;
}
IRect familyRect(const LayoutItem& f);
// Room for the caption above the couple line: only its height counts here.
IRect familyRectWithTextHeight(const LayoutItem& f);
IRect familyRectWithText(const LayoutItem& f);
void setTopLine(LayoutItem& f, int lx, int rx);
// A children's line w wide, centred under the top line, d below it.
void makeChildrenLine(LayoutItem& f, int w, int d);

// ---- the engine ----------------------------------------------------------------

struct Node {
  int item = -1;
  IRect rect;
  int half = 8;
  int adjHead = -1, adjTail = -1, adjCount = 0;
  std::vector<int> indFams;  // individuals: families where a parent, ordered
  std::vector<int> parents;  // families: ordered parents
  std::vector<int> kids;     // families: ordered children
  int pivot = -1;            // families: the pivot parent's node
};

class Engine {
 public:
  Engine(LayoutModel& model, const std::vector<int>& arranged) : model_(model), arranged_(arranged) {}

  void run(const std::vector<int>& snapSet);

 private:
  // Access to a node or its item first brings it up to date with the moves
  // of its group (see sync).
  LayoutItem& item(int n) {
    sync(n);
    return model_.items[static_cast<size_t>(nodes_[static_cast<size_t>(n)].item)];
  }
  Node& node(int n) {
    sync(n);
    return nodes_[static_cast<size_t>(n)];
  }
  // The node without catching up on moves: for its lists and counts only.
  Node& raw(int n) { return nodes_[static_cast<size_t>(n)]; }

  // ---- preparation ------------------------------------------------------

  void resetFamilies();

  void makeNodes();

  static int rankIn(const std::vector<std::string>& order, std::string_view id);

  // Known date keys first, ascending; unknown (-1) after them. 0 when equal.
  static int compareKeys(int a, int b);

  void orderFamilies(Node& nd);

  void orderParents(Node& nd);

  void orderKids(Node& nd);

  // Every link gives one entry in each of its two ends' lists; the two
  // entries know each other. A family's entry also records the first link
  // between the family and that person, which decides how the person counts.
  void fillAdjacency();

  void choosePivots();

  // Family nodes of each connected component, in item order.
  std::vector<std::vector<int>> componentFamilies();

  // ---- adjacency lists ----------------------------------------------------

  int appendAdj(int owner, int other, int link);

  int firstEntry(int owner, int other) const;

  void unlinkEntry(int owner, int e);

  // Removes the first occurrence of b from a's list and of a from b's list.
  // Both ends of a link always lose their entries together, so the first
  // entry on one side mirrors the first on the other, and only the shorter
  // list needs searching (a person's few families, not a family's children).
  void removePair(int a, int b);

  // Removes b from a's list only.
  void removeOneSided(int a, int b);

  // ---- groups ---------------------------------------------------------------

  // Groups move as blocks many times while they grow, so moves are kept
  // lazily: groups are union-find sets whose roots carry the accumulated move
  // (every other node the move relative to its parent), and a node's fields
  // catch up with its share the next time they are read (sync). Moving a
  // group and merging two groups therefore cost almost nothing, whatever
  // their size.
  int find(int n);

  void sync(int n);

  // Moves the node's group, or the node alone when it has none.
  void moveGroup(int n, int dx, int dy);

  // The group a node belongs to (its set's root), or -1.
  int groupOf(int n) { return inGroup_[static_cast<size_t>(n)] ? find(n) : -1; }

  // Joins two groups; the result keeps the representative of `keep`.
  void unite(int keep, int other);

  void merge(int a, int b);

  // Makes a node outside any group a group of its own.
  void startGroup(int n);

  // Every change of a node's rectangle goes through here, so that its
  // group's box stays right.
  void setRect(int n, const IRect& rect);
  void coverNodeRect(int n, int other) {
    IRect rect = node(n).rect;
    coverRect(rect, node(other).rect);
    setRect(n, rect);
  }

  // Bounding box of the node rectangles of n's group; zero without a group.
  // Kept per group as it grows (see setRect), measured afresh only after a
  // rectangle shrank.
  IRect groupRect(int n);

  // Width needed by a row of people (children or parents): the left person's
  // right half, the right person's left half and everyone between in full;
  // a flagged end counts in full. People already laid out together need none.
  int spanWidth(const std::vector<int>& list, bool extraLeft, bool extraRight);

  // ---- sweeps ---------------------------------------------------------------

  void sweep(const std::vector<int>& work);

  void familyStep(int n, int level);

  // A family whose lists or whose people's counts change must be surveyed
  // again at whatever level comes next.
  void touch(int family);
  // The family's key in the tree below.
  int readyKey(int family) const;

  // The sweep's families that may act, by their position in the sweep's
  // order: a tree of minimums over "the lowest level at which this family may
  // act" (0 for families that must be surveyed, INT_MAX once finished), so a
  // sweep jumps straight to the next family with something to do instead of
  // passing every waiting family again and again.
  void setReady(size_t pos, int key);
  // First position at or after `from` whose family may act at `level`, or -1.
  int nextReady(size_t from, int level) const;

  // Index of family n in the pivot's family list, or -1 when an earlier family
  // of the pivot is still open (they are completed in their order; that
  // family is then noted in blockedBy_).
  int pivotIndex(const std::vector<int>& pf, int n);

  void placeChildren(int n, int lastOpenChild);

  // How far above family n's top line parent s must stand to clear what
  // has been assembled under s.
  int parentGap(int n, int s);

  void placeParents(int n, int lastOpenParent);

  // A family of a person with several partnerships: laid beside the person's
  // earlier families (to the right for a man, to the left for a woman), the
  // partner at the far end of the top line.
  void placePivotFamily(int n, int level, int a0, int children, int lastOpenPartner);

  // ---- finishing --------------------------------------------------------------

  // Closes gaps of one grid step between line ends and the people on them.
  void trimLines();

  LayoutModel& model_;
  const std::vector<int>& arranged_;
  std::vector<int> itemNode_;
  std::vector<Node> nodes_;
  // Groups: union-find sets with lazily applied moves.
  std::vector<int> ufParent_, ufSize_, ufDx_, ufDy_, appliedX_, appliedY_;
  std::vector<char> inGroup_;
  std::vector<int> rep_;                   // at set roots: the group's representative
  std::vector<std::vector<int>> members_;  // at set roots: the group's nodes
  // At set roots: the group's box less the root's accumulated move, and
  // whether it must be measured afresh.
  std::vector<IRect> boxOf_;
  std::vector<char> boxStale_;
  std::vector<int> path_;
  // Families without a pivot: the lowest level at which their next step can
  // do anything, known from their last survey; 0 when something they depend
  // on (their own list, their people's counts) has changed since.
  std::vector<int> waitUntil_;
  // The sweep in progress: each family's position in it (-1 outside it) and
  // the tree over those positions (see setReady).
  std::vector<int> workPos_;
  // Families with a pivot that wait for an earlier family of the pivot to be
  // completed: the family each waits for, and each family's waiters. A step
  // that returns for that reason says so in blockedBy_.
  std::vector<int> blockedOn_;
  std::vector<std::vector<int>> waiting_;
  int blockedBy_ = -1;
  std::vector<int> ready_;
  size_t readyLeaves_ = 0;
  // Adjacency entries: neighbour, list links, the entry of the same link in
  // the neighbour's list, and the first link between the two (families).
  std::vector<int> adjOther_, adjPrev_, adjNext_, adjMirror_, adjLink_;
  std::vector<char> adjAlive_;
  bool oneSidedRemovals_ = false;
};

}  // namespace tressolind::layout
