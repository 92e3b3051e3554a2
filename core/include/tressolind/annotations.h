// Appearance and annotation operations: condition presets and display flags
// of people, special symbols and secrets, households, organisations, labels
// and shapes, the children's line of a family, bend points of lines, the edit
// handles of shapes, households and lines on the canvas, and box selection.
// The commands that change size, stacking order and placement of any selected
// object are in appearance.h.
//
// Like the editing operations, objects are passed by object identifier, none
// of these records undo or redraws (the caller wraps them in a transaction),
// and identifiers that do not resolve are skipped rather than reported.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/xml.h"

namespace tressolind {

// ---- Condition presets ------------------------------------------------------------

// One preset of the Illness / Abuse and Medical Conditions menus. A preset
// either colours the symbol's outline (`symbol`) or fills quadrants of it
// (`mask` non-zero, with a colour for each filled quadrant), possibly with
// display flags. The legend recognises a preset on a person by these same
// values, so this table is the only place they are written down.
struct ConditionPreset {
  int code;                     // the argument of the `preset` command
  std::string_view label;       // menu text
  std::string_view group;       // "illness" or "condition"
  std::string_view symbol;      // outline colour of a symbol preset; empty for a fill preset
  int mask;                     // 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right; 0 for a symbol preset
  std::string_view topLeft;     // quadrant colours; empty for a quadrant left unfilled
  std::string_view topRight;
  std::string_view bottomLeft;
  std::string_view bottomRight;
  std::string_view pattern;     // "Diagonal" hatches the bottom quadrants; empty otherwise
  std::string_view flags;       // display-flag letters switched on, in order ("V", "H", "VH" or empty)

  bool isFill() const { return mask != 0; }
};

// Every preset in ascending code order.
std::span<const ConditionPreset> conditionPresets();
// The preset with that code, or null (0 and unknown codes mean "clear").
const ConditionPreset* conditionPreset(int code);

// Writes the preset on every individual among the identifiers (others are
// skipped). A fill preset replaces the previous fill and keeps the outline
// colour; a symbol preset keeps the fill; 0 or an unknown code clears both
// and the recovery flags `V` and `H`.
void applyCondition(GenoDocument& doc, const std::vector<std::string>& ids, int code);

// ---- Display flags ------------------------------------------------------------------

// The letters of the person's `Display/Flags` `Enable` ("" when absent).
std::string displayFlags(const XmlElement& individual);
// "" when the identifier is not an individual.
std::string displayFlags(const GenoDocument& doc, std::string_view id);
// Adds (at the end) or removes one letter of `Display/Flags` `Enable`; an
// `Enable` left empty is removed. An empty letter changes nothing.
void setDisplayFlag(XmlElement& individual, std::string_view letter, bool on);
// The same for an individual named by identifier; anything else is skipped.
void setDisplayFlag(GenoDocument& doc, std::string_view id, std::string_view letter, bool on);
// Flag `b` (index person) on for every individual among the identifiers
// unless all of them have it already, in which case off for all.
void toggleIndexPerson(GenoDocument& doc, const std::vector<std::string>& ids);

// ---- Special symbols and secrets ---------------------------------------------------

// A special symbol (`Immigration`, `MultipleCultures`) to the right of a
// person standing at `person`, or a `Secret` to the left and above it, on
// `map` (empty: the active map). Returns the new ID. Throws for any other
// kind.
std::string addSymbol(GenoDocument& doc, std::string_view kind, Point person, std::string_view map = {});

// The GenoMap an object lies on; "" when the identifier does not resolve.
std::string mapOf(const GenoDocument& doc, std::string_view id);

// ---- Households, organisations, labels and shapes ----------------------------------

// A household's outline keeps this far outside each member's symbol, and
// reaches this much further down for the names written under the symbols.
inline constexpr double kHouseholdMargin = 15;
inline constexpr double kHouseholdNameRoom = 30;

// A household drawn around the individuals among the identifiers (others are
// skipped), on the first one's map; members standing on another map are left
// out. Returns its identifier ("Households#n"). Throws "Select the people
// living together first." when no individual is named.
std::string addHousehold(GenoDocument& doc, const std::vector<std::string>& ids);

// A social entity (organisation box, 160 x 80) centred on the point, on `map`
// (empty: the active map), with the text (empty: "Organization"). Returns
// its ID.
std::string addSocialEntity(GenoDocument& doc, Point point, std::string_view map = {}, std::string_view text = {});

// A text label (100 x 40) whose top-left corner is the snapped point, with
// the text (empty: "Label"), on `map` (empty: the active map). Returns its
// identifier ("Labels#n").
std::string addLabel(GenoDocument& doc, Point point, std::string_view text = {}, std::string_view map = {});

// A horizontal `line` or `arrow` 200 units long, or a closed 200 x 120
// rectangle (`figure`), centred on the snapped point, on `map` (empty: the
// active map). Returns its identifier ("Shapes#n"). Throws for any other
// kind.
std::string addShape(GenoDocument& doc, std::string_view kind, Point point, std::string_view map = {});

// Points given to the creating operations must be finite; throws "A point
// needs numbers x and y." otherwise, so that no "NaN" reaches the document.
void requireFinitePoint(Point point);

// ---- Children's line -------------------------------------------------------------------

// Whether the family has a separate line for its children (both ends of it).
bool hasChildrenLine(const GenoDocument& doc, std::string_view family);
// Switching on draws the children's line 30 units below the couple line's
// centre, spanning the family's children on its map (the couple line's span
// when it has none); switching off removes it. False when the identifier is
// not a family.
bool setChildrenLine(GenoDocument& doc, std::string_view family, bool on);

// ---- Bend points and point lists ----------------------------------------------------

// Bend points of a pedigree link, emotional or social relationship, from its
// `Position/Points` (document coordinates).
std::vector<Point> bendPoints(const XmlElement& line);
// Writes the rounded points joined by ", "; an empty list straightens the
// line by removing `Points` (and a `Position` left with nothing in it).
void setBendPoints(XmlElement& line, const std::vector<Point>& points);
// By identifier; only the three kinds of line have bend points: anything
// else reads as none and is not written.
std::vector<Point> bendPoints(const GenoDocument& doc, std::string_view id);
bool setBendPoints(GenoDocument& doc, std::string_view id, const std::vector<Point>& points);

// The outline of a shape or household (`Position/Points`).
std::vector<Point> outlinePoints(const XmlElement& object);
void setOutlinePoints(XmlElement& object, const std::vector<Point>& points);
// More than two points and the last equal to the first.
bool isClosedOutline(const std::vector<Point>& points);

// ---- Edit handles on the canvas ------------------------------------------------------

// The handles drawn on a selected shape or household (a vertex, or the
// middle of the segment after vertex i) and on a selected line (a bend
// point, or the middle of segment i of its route).
enum class HandleKind { Vertex, VertexSegment, Bend, Segment };
// "vertex", "vseg", "bend", "seg"; nothing for any other text.
std::optional<HandleKind> handleKindOf(std::string_view name);

// Applies the drag of a handle released at `world` (canvas orientation, y
// down): the point is snapped to the grid and turned into document
// coordinates. A vertex is replaced (the first vertex of a closed outline
// takes the closing point with it), a vertex-segment handle inserts a vertex
// after vertex `index`, a bend handle replaces bend point `index`, a segment
// handle inserts a bend point at `index`. Returns whether anything was
// written: an index out of range, an object of the wrong kind, a point
// that is not finite or an identifier that does not resolve changes nothing.
bool editHandle(GenoDocument& doc, std::string_view id, HandleKind kind, int index, Point world);

// Removes vertex `index` of a shape or household, or bend point `index` of a
// line. A vertex goes only while the outline keeps enough points: more than
// 3 (the closing point not counted) for a closed outline or a household,
// more than 2 otherwise. Removing the first vertex of a closed outline moves
// the closing point to the new first vertex. Returns whether a point went.
bool removeHandlePoint(GenoDocument& doc, std::string_view id, HandleKind kind, int index);

// ---- Box selection -------------------------------------------------------------------

// The objects on `map` (empty: the active map) inside the world rectangle
// between two corners given in any order (canvas orientation, y down),
// borders included: individuals whose position is inside, then families
// whose couple-line midpoint is inside, each in document order.
std::vector<std::string> objectsInBox(const GenoDocument& doc, std::string_view map, Point corner1, Point corner2);

}  // namespace tressolind
