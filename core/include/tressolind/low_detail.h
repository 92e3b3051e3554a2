// The editor's drawing of a map seen from far away. Zoomed out, a person is a
// few pixels and a map of thousands of people is tens of thousands of SVG
// elements, which the browser takes far longer to parse, style and paint than
// the core takes to draw. The low-detail drawing paints the same: the shapes
// of people, families and relationship lines are gathered into one path per
// paint style, so the page holds a few dozen elements instead. Objects the
// merge cannot stand for (anything with text, pictures, clipping or an
// unknown attribute) keep their own markup, in place. Selected objects are
// merged too and drawn whole once more on top, where the page marks them, so
// that selecting leaves the merged paths as they are.
//
// The merged objects leave no element to click, so the drawing keeps where
// each of them takes clicks (its hit area and painted shapes, in drawing
// order) and answers which object is topmost at a point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tressolind {

// Scales (screen pixels per drawing unit) at or below which the editor shows
// the low-detail drawing: a person symbol is at most a quarter of its size and
// no name is readable.
inline constexpr double kLowDetailScale = 0.25;

// A place on the drawing that takes clicks for one merged object.
struct HitShape {
  enum Kind : uint8_t {
    Box,      // the rectangle x0,y0 - x1,y1
    Segment,  // within `reach` of the segment x0,y0 - x1,y1 (a painted stroke)
    Line,     // within half the editor's hit line width of the segment (a line's hit area)
  };
  Kind kind = Box;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float reach = 0;
  uint32_t object = 0;  // index into LowDetailDrawing::ids
};

struct LowDetailMemo;

struct LowDetailDrawing {
  // The markup: merged paths (class "lod") and the pieces kept whole, in order.
  std::string markup;
  // The objects merged into the paths, by their data-id.
  std::vector<std::string> ids;
  // Where they take clicks, in drawing order (the last drawn is on top).
  std::vector<HitShape> hits;
  // How many pieces are drawn with their own markup (selected ones included).
  size_t keptWhole = 0;
  // What each piece came to, kept for the next drawing into this one: most
  // pieces come again unchanged (a change of selection, a pan, an edit).
  std::shared_ptr<LowDetailMemo> memo;
};

// The low-detail form of an editor's drawing (the renderer's markup, a run of
// top-level elements) shown at `scale` (screen pixels per unit; 0: unknown).
// Returns false, with `out` cleared, when the markup is not a plain run of
// elements; the caller then shows it as it is.
bool lowDetailDrawing(std::string_view markup, double scale, LowDetailDrawing& out);

// The merged object drawn topmost at a world point, or empty. `lineWidth` is
// the width of a line's hit area (the editor's is wider on touch screens).
std::string_view lowDetailObjectAt(const LowDetailDrawing& drawing, double x, double y, double lineWidth);

}  // namespace tressolind
