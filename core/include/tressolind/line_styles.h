// How couple lines, child lines, emotional and social relationship lines look,
// and what they are called. The renderer, the details panel, the legends and
// the menus all read these tables; the value lists themselves are in values.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tressolind {

// ---- Dash patterns --------------------------------------------------------

// Dash arrays of the numbered line patterns, 0 (solid) to 12, as SVG
// `stroke-dasharray` values; empty for solid and for numbers outside the range.
std::span<const std::string_view> dashPatterns();
std::string_view dashPattern(int pattern);

// ---- Family relations -----------------------------------------------------

// Marks across a couple line: "" none, "\\" back-slash, "/" slash, "//" two
// slashes, "///" three slashes, "X" a cross.
struct RelationStyle {
  std::string_view relation;
  int pattern = 0;
  std::string_view marks;
  bool house = false;
  bool doubleLine = false;
  std::string_view genoproColor;
};

// One row per relation, in menu order.
std::span<const RelationStyle> relationStyles();
// The row of a relation, or nullptr for an empty or unknown one.
const RelationStyle* relationStyle(std::string_view relation);
// The style a couple line is drawn with in a notation (mcgoldrick, nsgc,
// genopro): McGoldrick and NSGC turn back-slashes into slashes, NSGC draws every
// couple line solid, McGoldrick draws the informal relations with plain dashes.
RelationStyle effectiveRelationStyle(std::string_view relation, std::string_view notation);
// Couple line colour in the GenoPro notation.
std::string_view relationColorGenoPro(std::string_view relation);

struct RelationText {
  std::string name;
  std::string description;
};
struct RelationNameEntry {
  std::string_view relation;  // empty: not specified
  std::string_view name;
  std::string_view description;
};
// The relations with a name of their own (others derive theirs).
std::span<const RelationNameEntry> relationNames();
// Name and description of any relation text, including separations without an
// entry of their own and codes this program does not know.
RelationText relationText(std::string_view relation);

// ---- Child lines, family line marks --------------------------------------

struct NamedValue {
  std::string_view value;
  std::string_view name;
  std::string_view description;
};
// Biological, Adopted, Foster.
std::span<const NamedValue> childLinkNames();
const NamedValue* childLinkName(std::string_view kind);
// NoMoreChildren, PossiblyMoreChildren, ToBeCompleted (no descriptions).
std::span<const NamedValue> familyLineMarkNames();
const NamedValue* familyLineMarkName(std::string_view mark);

// ---- Emotional relationships ---------------------------------------------

struct EmotionalStyle {
  int lines = 1;                  // straight rails along the line: 0 to 3
  std::string_view dash;          // dash array of the rails
  int zigzag = 0;                 // zigzag wavelength, 0 for none
  bool doubleZigzag = false;      // a second zigzag mirrored across the line
  std::string_view railColor;     // rail colour when the line has no colour of its own
  std::string_view repeat;        // "", rungs, rings
  std::string_view marker;        // "", ring, rings, cutoff, repaired, cross, boxedCross,
                                  // diamond, neverMet, question
  std::string_view arrow;         // "", open, triangle, filled, double
};

struct EmotionalType {
  std::string_view value;
  std::string_view name;
  std::string_view description;
  EmotionalStyle genopro;
  bool mfi = false;  // one of the McGoldrick / MFI 2023 types
  EmotionalStyle mfiStyle;  // used when `mfi` is set
  std::string_view genoproColor;
};

// The 38 types in catalogue order (type list of the details panel, legend).
std::span<const EmotionalType> emotionalTypes();
const EmotionalType* emotionalType(std::string_view value);
// The style and colour a type is drawn with in a notation; unknown types draw
// one rail with a question mark in #404040.
EmotionalStyle emotionalStyle(std::string_view value, std::string_view notation);
std::string_view emotionalColor(std::string_view value, std::string_view notation);
// Catalogue name, or the camel-case words of an unknown type ("SortOfClose" →
// "Sort of close").
std::string emotionalName(std::string_view value);
// Catalogue description; empty for unknown types.
std::string_view emotionalDescription(std::string_view value);
// The 36 types of the emotional toolbar, in button order.
std::span<const std::string_view> emotionalToolbar();

// ---- Social relationships -------------------------------------------------

struct SocialPattern {
  std::string_view code;  // the `Pattern` attribute of `Display`
  int pattern;            // dash pattern number
};
std::span<const SocialPattern> socialPatterns();
// Dash array of a social pattern code; empty (solid) for empty or unknown codes.
std::string_view socialDash(std::string_view code);

}  // namespace tressolind
