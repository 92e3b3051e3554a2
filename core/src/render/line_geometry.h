// Polyline geometry shared by child lines, relationship lines and shapes:
// lengths, points along a line, sub-lines, sideways offsets, clipping at
// symbol outlines, smoothing, zigzags and arrowheads. Points are in canvas
// orientation (y down).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

using Polyline = std::vector<Point>;

// A point on a polyline with the unit direction of the segment it lies on.
struct LinePoint {
  double x = 0;
  double y = 0;
  double ux = 1;
  double uy = 0;
};

// A stored point list (document coordinates) as canvas points, y negated.
Polyline canvasPoints(std::string_view text);

double polylineLength(const Polyline& points);
// The point at an arc length; zero-length segments are skipped, a distance
// beyond the end gives the end of the last segment, and a line without length
// gives its last point heading right.
LinePoint pointAt(const Polyline& points, double distance);
// The part of a polyline between two arc lengths.
Polyline subPolyline(const Polyline& points, double from, double to);
// Each point moved by t along the left normal of the chord between its
// neighbours; t = 0 returns the points unchanged.
Polyline offsetPolyline(const Polyline& points, double t);
// Both end points pulled inwards by t along their end segments (at most 45% of
// a segment).
Polyline insetEnds(const Polyline& points, double t);
// Drops the leading points for which `test` holds, ending the line where it
// crosses out of the outline the test describes.
Polyline clipWhile(const Polyline& points, const std::function<bool(Point)>& test);
// A gentle curve through the points: a bowed quadratic for two points, a
// Catmull-Rom spline for more.
Polyline smoothCurve(const Polyline& points);
// Path data of a zigzag along the polyline.
std::string zigzagPath(const Polyline& points, double wavelength = 16, double sign = 1);
// A filled triangle with its tip at the last point, pointing along the last
// segment; empty for fewer than two points.
std::string arrowHead(const Polyline& points, std::string_view colour);

// A size read from an attribute: the number the trimmed text starts with, else
// the fallback (as the renderer reads box sizes for its outline test).
double numberOr(const std::string* text, double fallback);

}  // namespace tressolind
