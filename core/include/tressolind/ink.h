// Freehand ink: the stroke engine that turns the points of a pointer stroke
// into a filled outline whose width follows the pen pressure (or a pressure
// simulated from the drawing speed), with rounded ends; the ink shapes that
// store those outlines in a document; and the conversion of selected ink into
// a person or a relationship.
//
// The engine is pure geometry in canvas orientation (y down). The operations
// follow the editing conventions: objects by identifier, no undo, no redraw;
// the caller wraps them in one transaction.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

// ---- Stroke engine ----------------------------------------------------------------------

// One sampled position of the pointer. A pressure below zero (or NaN) means
// the device reported none.
struct InkInputPoint {
  double x = 0;
  double y = 0;
  double pressure = -1;
  bool hasPressure() const { return pressure >= 0; }
};

// A point of the smoothed stroke: where it is, its pressure, the unit vector
// pointing back to the previous stroke point, the distance from it and the
// length of the stroke up to here.
struct InkStrokePoint {
  Point point;
  double pressure = 0.5;
  Point vector;
  double distance = 0;
  double runningLength = 0;
};

struct InkOptions {
  double size = 8;               // nominal width of the stroke
  double thinning = 0.6;         // how much pressure changes the width (0: not at all)
  double smoothing = 0.5;        // outline points closer than size x smoothing are dropped
  double streamline = 0.45;      // how strongly the input is smoothed (0 .. 1)
  bool simulatePressure = true;  // pressure from the drawing speed instead of the device
  bool last = false;             // the stroke is finished: its final point is kept exactly
};

// The options of the editor's pen at a zoom (1 = 100 %): strokes keep about
// 4 screen pixels wide, never less than 2.5 units; a pen's own pressure is
// used, other pointers simulate it.
InkOptions editorInkOptions(double zoom, bool pen, bool last);

// The pressure after a step of length `distance` from one of `previous`: long
// (fast) steps lower it, short ones raise it, gradually.
double simulatedPressure(double previous, double distance, double size);
// Half the width of the stroke at a pressure.
double inkRadius(double size, double thinning, double pressure);

// The smoothed stroke points of the input. A stroke of two input points is
// first filled in with three more between them; a single point gets a
// companion one unit down and right. Until the stroke has run `size` long,
// points are not kept (except the final one).
std::vector<InkStrokePoint> inkStrokePoints(std::span<const InkInputPoint> input, const InkOptions& options);
// The closed outline polygon of the stroke points: the left side, the end
// cap, the right side backwards and the start cap. Sharp turns get a half
// circle instead of a spike; a stroke that never leaves its first point is a
// round dot. Empty for no points or a size that is not positive.
std::vector<Point> inkStrokeOutline(std::span<const InkStrokePoint> points, const InkOptions& options);
// Both in turn.
std::vector<Point> inkStroke(std::span<const InkInputPoint> input, const InkOptions& options);

// SVG path data of an outline: "M", the points with one decimal joined by
// "L", then "Z"; "" for an empty outline.
std::string inkPathData(std::span<const Point> outline);

// ---- Ink shapes --------------------------------------------------------------------------

// The colour of the pen until the user picks another.
inline constexpr std::string_view kDefaultInkColour = "#111827";

// Whether the element is a `Shape` marked as ink.
bool isInkShape(const XmlElement& element);

// Stores a stroke outline (canvas coordinates, y down) as an ink shape filled
// and outlined in `colour` (empty: the default ink colour) on `map` (empty:
// the active map). The points are rounded, turned into document coordinates
// and repeated neighbours dropped; an outline left with fewer than three
// different points has no area and creates nothing (returning ""). The
// polygon is closed by repeating its first point.
// Returns the shape's identifier ("Shapes#n"). Throws "A point needs numbers x
// and y." for a point that is not finite.
std::string addInkShape(GenoDocument& doc, std::span<const Point> outline, std::string_view colour = {},
                        std::string_view map = {});

// The fill colour of an ink shape; "" when it has none or is not ink.
std::string inkColour(const GenoDocument& doc, std::string_view id);
// Recolours every ink shape among the identifiers (outline and fill alike);
// other objects are skipped. Returns how many changed.
int setInkColour(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view colour);

// The selected ink and the box around it, in document coordinates (y up).
struct InkBounds {
  std::vector<std::string> shapes;  // identifiers, each once, in selection order
  double left = 0;
  double right = 0;
  double bottom = 0;
  double top = 0;
};
// Only a selection made wholly of ink shapes on the active map, each with at
// least three points written as whole numbers, can be converted; anything
// else (including an empty selection) gives nothing.
std::optional<InkBounds> inkBounds(const GenoDocument& doc, const std::vector<std::string>& ids);

// Replaces the selected ink by a person of gender `M` or `F` standing at the
// middle of the ink, as large as the drawing (the size whose half-size is
// nearest half its larger side), outlined in the first stroke's colour and
// carrying the strokes' comments. Returns the person's ID, or "" when the
// selection cannot be converted (nothing changes then). Throws for another
// gender.
std::string inkToPerson(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view gender);

// The families on the active map whose parents include both people.
std::vector<std::string> coupleLinesBetween(const GenoDocument& doc, std::string_view person1,
                                            std::string_view person2);

// Replaces the selected ink by a relationship between two different people on
// the active map (no legend symbols). `type` `family` writes the relation
// `kind` (empty: none) on the couple line of the two, made when they have
// none, level with the middle of the ink; `emotional` adds an emotional
// relationship of `kind` from `from` to `to`. The strokes' comments join the
// relationship's own. Returns its identifier, or "" with nothing changed when
// the selection or the people do not qualify, when the two share several
// couple lines, or when their one couple line has other than two parents.
// Throws for another type.
std::string inkToRelationship(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view from,
                              std::string_view to, std::string_view type, std::string_view kind);

}  // namespace tressolind
