// Commands on whatever objects are selected: their size, their stacking
// order, snapping them back onto the grid, and compressing or inflating a
// tree around its centre.
//
// Each works on the `Position` element of every selected object that has one
// (people, families, labels, organisations, shapes, households, symbols, and
// lines that have bend points); objects without one, and identifiers that do
// not resolve, are skipped. An object named twice (by ID and by position, say)
// is changed once. Like every editing operation, none of these records undo
// or redraws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/xml.h"

namespace tressolind {

// ---- Size --------------------------------------------------------------------------

// Moves every selected object `step` sizes along T, S, M, L, X, XX, XXX, XXXX
// (+1 Enlarge, -1 Reduce), stopping at either end. A size the program does
// not know counts as one below T, so it becomes T either way.
void resizeObjects(GenoDocument& doc, const std::vector<std::string>& ids, int step);
// `equal` gives every selected object the size of the first one (drawn as M
// when its letter is unknown); a size letter sets that size. M is written by
// removing `Size`. Throws for any other text.
void resizeObjects(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view size);
// The size letter all selected objects share (no `Size` counts as M), for
// checking the entry of the Size menu; "" when they differ or none of them has
// a position.
std::string sharedSize(const GenoDocument& doc, const std::vector<std::string>& ids);

// ---- Stacking order ----------------------------------------------------------------

// The stacking order of an object: the `z` attribute of its `Position`; 100
// when absent, empty, or not a finite number.
double stackingOrder(const XmlElement& object);

// `front` and `back` put the selected objects above or below every stacked
// object of the document (individuals, families, organisations, labels and
// shapes, with 100 always counted), `forward` and `backward` move each one
// step, `restore` returns them to 100. A result of 100 is written by
// removing `z`. Throws for any other text.
void reorderObjects(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view how);

// ---- Grid and scale ------------------------------------------------------------------

// Snaps every point written under the selected objects' positions (the
// position itself, couple and children line ends, point lists) to the grid.
void resnapObjects(GenoDocument& doc, const std::vector<std::string>& ids);

// Compress Tree (0.8) and Inflate Tree (1.25): every point under the selected
// objects' positions moves towards or away from the centre of the selected
// people's bounding box by the factor, snapped to the grid. Without a selected
// individual nothing moves. Throws "The scale factor must be a positive
// number." for a factor that is not.
void scaleObjects(GenoDocument& doc, const std::vector<std::string>& ids, double factor);

}  // namespace tressolind
