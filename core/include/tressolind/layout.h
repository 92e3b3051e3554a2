// Arranging a GenoMap: the AutoArrange layout engine, the trivial name grid,
// the offsets that centre a map on the origin, and the name order used for
// sorting people.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/extents.h"

namespace tressolind {

// Lays out the individuals and families of one GenoMap (empty name: the
// active map) as a genogram. With a selection (object identifiers) only the
// individuals and families among them are arranged; the rest of the map is
// snapped to the grid, and a selection attached to the rest of the tree through
// one object keeps that object in place. `rectFn` measures an individual with
// its captions (empty: the label extents). Only positions and family line
// geometry change; a whole map with fewer than three counted objects is left
// alone. Never throws for document content.
void autoArrange(GenoDocument& doc, std::string_view map = {}, const RectFn& rectFn = {},
                 const std::optional<std::vector<std::string>>& selection = std::nullopt);

// How a GenoMap's layout reads: people drawn over each other, couples whose
// partners stand on different rows, and at how many heights each generation of
// each family tree is drawn. Read-only; shared by the tests and the CLI.
struct LayoutOverlap {
  std::string first, second;  // individual IDs, the earlier one in the document first
};
struct SplitCouple {
  std::string family;
  std::vector<std::string> partners;  // the parents on the map, in link order
};
struct LayoutCheck {
  std::vector<LayoutOverlap> overlaps;    // symbols or name blocks that intersect
  int couples = 0;                        // families with two or more parents on the map
  int couplesOnOneRow = 0;                // ... whose parents all share one height
  std::vector<SplitCouple> splitCouples;  // the others
  // For every tree (people joined by families) that spans two or more
  // generations, the number of distinct heights of each generation, from the
  // oldest generation down.
  std::vector<std::vector<int>> rowsPerGeneration;
};
// Checks the map (empty: the active map); `rectFn` measures the captions
// (empty: the label extents).
LayoutCheck checkLayout(const GenoDocument& doc, std::string_view map = {}, const RectFn& rectFn = {});

// Where new people go when their place is taken: the least offset along
// `direction` (a unit step such as {1, 0} for rightwards, document
// coordinates) after which symbols of the default size at `points` plus the
// offset keep clear of every individual's symbol on the map. Zero when the
// places are free. Used by the editing operations that add people, and by
// anything else that drops people onto a map (paste).
Point clearOffset(const GenoDocument& doc, std::string_view map, const std::vector<Point>& points, Point direction);

// Puts every individual of the map (empty: the active map) on a square grid
// 200 units apart, sorted by last name, second last name, first and middle
// name. Only individuals' positions change; maps with fewer than three
// counted objects are left alone.
void trivialArrange(GenoDocument& doc, std::string_view map = {});

// How far "Balance Tree at Origin" moves every object of the active map so
// that the centre of its drawing lies at the origin (document coordinates,
// grid values).
Point balanceOffset(const GenoDocument& doc);
// "Balance Tree at Origin": moves every object drawn on the active map by
// balanceOffset, as one edit. Returns the offset used.
Point balanceTree(GenoDocument& doc);

// The name order used for sorting people: negative, zero or positive like
// strcmp. Equal texts are equal; an empty text sorts after any other;
// otherwise base letters decide first, then accents, then case (lower before
// upper), and punctuation and spaces are ignored.
int compareNames(std::string_view first, std::string_view second);
// A byte string whose order (std::string comparison) is the order of
// compareNames, for sorting many names without comparing them pairwise.
std::string nameSortKey(std::string_view text);

}  // namespace tressolind
