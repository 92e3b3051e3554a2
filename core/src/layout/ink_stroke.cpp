// The stroke engine of freehand ink: sampled pointer positions become
// smoothed stroke points, and the stroke points a closed outline whose
// half-width follows the pressure. Everything is linear in the number of
// points, since the live preview recomputes the whole stroke on every move.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tressolind/ink.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

// The unit of the cap and corner rotations: a hair more than half a turn, so
// that a cap's last point lies just past the side it closes onto and the
// fill leaves no gap there.
const double kTurn = 3.14159265358979323846 + 0.0001;
// How quickly simulated pressure follows the speed.
constexpr double kPressureRate = 0.275;
// Pressure of a point the device gave none for; the first point of a stroke
// starts lighter.
constexpr double kDefaultPressure = 0.5;
constexpr double kFirstPressure = 0.25;
// Stroke points this close to the end of the stroke (other than the last)
// are jitter of the lift-off and are left out of the outline.
constexpr double kEndNoise = 3;
// Points on a corner's half circle, and on the caps.
constexpr int kCornerSteps = 13;
constexpr int kStartCapSteps = 13;
constexpr int kEndCapSteps = 29;
constexpr int kDotSteps = 13;

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point mul(Point a, double k) { return {a.x * k, a.y * k}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double dist2(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
// A quarter turn: (x, y) to (y, -x).
Point perp(Point a) { return {a.y, -a.x}; }
Point lerp(Point a, Point b, double t) { return add(a, mul(sub(b, a), t)); }

// `a` turned about `centre` by `angle` radians.
Point rotateAround(Point a, Point centre, double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const double px = a.x - centre.x;
  const double py = a.y - centre.y;
  return {px * c - py * s + centre.x, px * s + py * c + centre.y};
}

}  // namespace

InkOptions editorInkOptions(double zoom, bool pen, bool last) {
  InkOptions options;
  options.size = std::max(2.5, 4 / zoom);
  options.simulatePressure = !pen;
  options.last = last;
  return options;
}

double simulatedPressure(double previous, double distance, double size) {
  const double speed = std::min(1.0, distance / size);
  const double target = std::min(1.0, 1 - speed);
  return std::min(1.0, previous + (target - previous) * speed * kPressureRate);
}

double inkRadius(double size, double thinning, double pressure) {
  return size * (0.5 - thinning * (0.5 - pressure));
}

std::vector<InkStrokePoint> inkStrokePoints(std::span<const InkInputPoint> input, const InkOptions& options) {
  if (input.empty()) return {};

  // Too few points to smooth: two are filled in to five evenly spaced ones
  // (the added ones without pressure), and one gets a companion.
  std::vector<InkInputPoint> filled;
  if (input.size() == 2) {
    const InkInputPoint a = input[0];
    const InkInputPoint b = input[1];
    filled.push_back(a);
    for (int k = 1; k < 4; ++k) {
      const double f = k / 4.0;
      filled.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, -1});
    }
    filled.push_back({b.x, b.y, -1});
    input = filled;
  } else if (input.size() == 1) {
    filled = {input[0], {input[0].x + 1, input[0].y + 1, input[0].pressure}};
    input = filled;
  }

  // Each point is pulled only part of the way towards its input: the higher
  // the streamline, the shorter the pull and the smoother the stroke.
  const double pull = 0.15 + (1 - options.streamline) * 0.85;
  const size_t final = input.size() - 1;

  std::vector<InkStrokePoint> out;
  out.reserve(input.size());
  InkStrokePoint first;
  first.point = {input[0].x, input[0].y};
  first.pressure = input[0].hasPressure() ? input[0].pressure : kFirstPressure;
  first.vector = {1, 1};
  out.push_back(first);

  bool started = false;
  double running = 0;
  for (size_t i = 1; i < input.size(); ++i) {
    const Point prev = out.back().point;
    const Point at{input[i].x, input[i].y};
    const Point target = options.last && i == final ? at : lerp(prev, at, pull);
    if (target == prev) continue;
    const Point back = sub(prev, target);
    const double distance = std::hypot(back.x, back.y);
    running += distance;
    // A stroke only starts once it has run its own width, so the first
    // wobble of a press does not set its direction; the final point is
    // always kept.
    if (i < final && !started) {
      if (running < options.size) continue;
      started = true;
    }
    InkStrokePoint point;
    point.point = target;
    point.pressure = input[i].hasPressure() ? input[i].pressure : kDefaultPressure;
    point.vector = {back.x / distance, back.y / distance};
    point.distance = distance;
    point.runningLength = running;
    out.push_back(point);
  }
  out[0].vector = out.size() > 1 ? out[1].vector : Point{0, 0};
  return out;
}

std::vector<Point> inkStrokeOutline(std::span<const InkStrokePoint> points, const InkOptions& options) {
  const double size = options.size;
  if (points.empty() || !(size > 0)) return {};

  const size_t n = points.size();
  const double total = points.back().runningLength;
  const double minSpacing = size * options.smoothing;
  const double minSpacing2 = minSpacing * minSpacing;

  // The pressure the stroke starts from: a running average over its first
  // points, so the start is neither a blob nor a hairline.
  double prevPressure = points[0].pressure;
  for (size_t i = 0; i < std::min<size_t>(10, n); ++i) {
    const double pressure = options.simulatePressure
                                ? simulatedPressure(prevPressure, points[i].distance, size)
                                : points[i].pressure;
    prevPressure = (prevPressure + pressure) / 2;
  }
  double radius = inkRadius(size, options.thinning, points.back().pressure);
  std::optional<double> firstRadius;

  // The left side is written straight into the outline, which it begins;
  // the right side is kept apart and appended backwards after the end cap.
  std::vector<Point> left;
  std::vector<Point> right;
  left.reserve(2 * (n + kCornerSteps + 1) + kEndCapSteps + kStartCapSteps);
  right.reserve(n + kCornerSteps + 1);
  Point prevVector = points[0].vector;
  Point prevLeft = points[0].point;
  Point prevRight = prevLeft;
  bool prevCorner = false;

  for (size_t i = 0; i < n; ++i) {
    const InkStrokePoint& sp = points[i];
    const bool isLast = i == n - 1;
    if (!isLast && total - sp.runningLength < kEndNoise) continue;

    const double pressure =
        options.simulatePressure ? simulatedPressure(prevPressure, sp.distance, size) : sp.pressure;
    radius = inkRadius(size, options.thinning, pressure);
    if (!firstRadius) firstRadius = radius;
    radius = std::max(0.01, radius);

    const Point nextVector = isLast ? sp.vector : points[i + 1].vector;
    const double nextDot = isLast ? 1.0 : dot(sp.vector, nextVector);
    const double prevDot = dot(sp.vector, prevVector);
    const bool corner = prevDot < 0 && !prevCorner;
    const bool nextCorner = nextDot < 0;

    if (corner || nextCorner) {
      // The stroke doubles back: a half circle round the turning point on
      // each side instead of a spike.
      const Point offset = mul(perp(prevVector), radius);
      const Point startLeft = sub(sp.point, offset);
      const Point startRight = add(sp.point, offset);
      for (int k = 0; k <= kCornerSteps; ++k) {
        const double angle = kTurn * k / kCornerSteps;
        left.push_back(rotateAround(startLeft, sp.point, angle));
        right.push_back(rotateAround(startRight, sp.point, -angle));
      }
      prevLeft = left.back();
      prevRight = right.back();
      if (nextCorner) prevCorner = true;
      continue;
    }
    prevCorner = false;

    if (isLast) {
      const Point offset = mul(perp(sp.vector), radius);
      left.push_back(sub(sp.point, offset));
      right.push_back(add(sp.point, offset));
      continue;
    }

    // Across the bisector of the turn here, so the sides stay parallel
    // through gentle curves.
    const Point offset = mul(perp(lerp(nextVector, sp.vector, nextDot)), radius);
    const Point candidateLeft = sub(sp.point, offset);
    if (i <= 1 || dist2(prevLeft, candidateLeft) > minSpacing2) {
      left.push_back(candidateLeft);
      prevLeft = candidateLeft;
    }
    const Point candidateRight = add(sp.point, offset);
    if (i <= 1 || dist2(prevRight, candidateRight) > minSpacing2) {
      right.push_back(candidateRight);
      prevRight = candidateRight;
    }
    prevPressure = pressure;
    prevVector = sp.vector;
  }

  const Point firstPoint = points[0].point;
  if (n == 1) {
    // A stroke that never left its first point: a round dot.
    const double r = firstRadius && *firstRadius != 0 ? *firstRadius : radius;
    const double diagonal = 1 / std::sqrt(2.0);
    const Point start{firstPoint.x + r * diagonal, firstPoint.y - r * diagonal};
    std::vector<Point> dotOutline;
    dotOutline.reserve(kDotSteps);
    for (int k = 1; k <= kDotSteps; ++k) dotOutline.push_back(rotateAround(start, firstPoint, kTurn * 2 * k / kDotSteps));
    return dotOutline;
  }

  const Point lastPoint = points.back().point;
  std::vector<Point> outline = std::move(left);
  // The end cap sweeps past a full half turn from the left side round to the
  // right one; the fill covers the overlap.
  const Point direction = perp(mul(points.back().vector, -1));
  const Point endStart = add(lastPoint, mul(direction, radius));
  for (int k = 1; k <= kEndCapSteps; ++k) outline.push_back(rotateAround(endStart, lastPoint, kTurn * 3 * k / kEndCapSteps));
  outline.insert(outline.end(), right.rbegin(), right.rend());
  // The start cap turns the first right point round the start back to the left side.
  const Point startRight = right.front();
  for (int k = 1; k <= kStartCapSteps; ++k) outline.push_back(rotateAround(startRight, firstPoint, kTurn * k / kStartCapSteps));
  return outline;
}

std::vector<Point> inkStroke(std::span<const InkInputPoint> input, const InkOptions& options) {
  const std::vector<InkStrokePoint> points = inkStrokePoints(input, options);
  return inkStrokeOutline(points, options);
}

std::string inkPathData(std::span<const Point> outline) {
  if (outline.empty()) return {};
  std::string d;
  d.reserve(outline.size() * 14 + 2);
  d += 'M';
  for (size_t i = 0; i < outline.size(); ++i) {
    if (i) d += 'L';
    appendJsFixed1(d, outline[i].x);
    d += ',';
    appendJsFixed1(d, outline[i].y);
  }
  d += 'Z';
  return d;
}

}  // namespace tressolind
