/*
 * Derives lengths, positions, sub-lines, sideways offsets, clipped and smoothed lines, zigzag path
 * data and arrowhead markup from point lists, with y flipped into canvas orientation on input. The
 * anonymous Walker keeps a cursor into a polyline so that a rising series of distances costs one
 * pass. pointAt and subPolyline build a fresh Walker for each lookup, while zigzagPath reuses one
 * for all its samples. Path strings come from pathData and attributes from appendAttr.
 */
#include "render/line_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tressolind/jsformat.h"
#include "tressolind/renderer.h"

namespace tressolind {

Polyline canvasPoints(std::string_view text) {
  Polyline points = parsePoints(text);
  // Flipping y turns document y-up into canvas y-down, so (3, 5) becomes (3, -5).
  for (Point& p : points) p.y = -p.y;
  return points;
}

double polylineLength(const Polyline& points) {
  double total = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  }
  return total;
}

namespace {

// Walks a polyline forwards: successive calls with growing distances cost
// linear time in all, which keeps long zigzags cheap.
class Walker {
 public:
  explicit Walker(const Polyline& points) : points_(points) {}

  LinePoint at(double distance) {
    // An empty polyline gives the default LinePoint: the origin, heading right.
    if (points_.empty()) return {};
    // next_ and walked_ persist between calls, so finished segments are never measured again. A
    // smaller distance than before is clamped to the start of the current segment by the max
    // below. Example: segments of length 3 and 4, at(5) passes the first (walked_ = 3) and returns
    // t = 2 along the second.
    for (; next_ < points_.size(); ++next_) {
      const Point& a = points_[next_ - 1];
      const Point& b = points_[next_];
      double len = std::hypot(b.x - a.x, b.y - a.y);
      // A zero-length segment has no direction, and dividing by its length would give NaN.
      if (len == 0) continue;
      double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
      if (distance <= walked_ + len) {
        double t = std::max(0.0, distance - walked_);
        return {a.x + ux * t, a.y + uy * t, ux, uy};
      }
      walked_ += len;
      // Keeps the last completed segment's end and direction, which distances past the end return.
      end_ = {b.x, b.y, ux, uy};
      ended_ = true;
    }
    if (ended_) return end_;
    // Reached only when no segment had length, including a single point.
    return {points_.back().x, points_.back().y, 1, 0};
  }

 private:
  // Held by reference, so the polyline must outlive the Walker.
  const Polyline& points_;
  size_t next_ = 1;
  double walked_ = 0;
  bool ended_ = false;
  LinePoint end_;
};

}  // namespace

LinePoint pointAt(const Polyline& points, double distance) { return Walker(points).at(distance); }

// Vertices strictly between the two distances are kept, while the interpolated ends stand in for
// vertices that lie exactly on them. If from >= to, only the two interpolated points are returned.
Polyline subPolyline(const Polyline& points, double from, double to) {
  Polyline out;
  LinePoint start = pointAt(points, from);
  out.push_back({start.x, start.y});
  double walked = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    walked += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    if (walked > from && walked < to) out.push_back(points[i]);
  }
  LinePoint end = pointAt(points, to);
  out.push_back({end.x, end.y});
  return out;
}

Polyline offsetPolyline(const Polyline& points, double t) {
  if (t == 0) return points;
  Polyline out;
  out.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // End points use themselves as their missing neighbour, so they offset along their end
    // segment.
    const Point& prev = i > 0 ? points[i - 1] : points[i];
    const Point& next = i + 1 < points.size() ? points[i + 1] : points[i];
    double dx = next.x - prev.x, dy = next.y - prev.y;
    double len = std::hypot(dx, dy);
    // With both neighbours coincident, dx and dy are zero and the point stays where it is.
    if (len == 0) len = 1;
    out.push_back({points[i].x - dy / len * t, points[i].y + dx / len * t});
  }
  return out;
}

Polyline insetEnds(const Polyline& points, double t) {
  if (points.size() < 2) return points;
  Polyline out = points;
  auto pull = [t](const Point& from, const Point& toward) {
    double len = std::hypot(toward.x - from.x, toward.y - from.y);
    if (len == 0) len = 1;
    // The 0.45 cap stops the two ends of a single segment from crossing. With t = 5 and len = 4, f
    // = 0.45.
    double f = std::min(t / len, 0.45);
    return Point{from.x + (toward.x - from.x) * f, from.y + (toward.y - from.y) * f};
  };
  size_t n = points.size();
  out.front() = pull(points[0], points[1]);
  out.back() = pull(points[n - 1], points[n - 2]);
  return out;
}

Polyline clipWhile(const Polyline& points, const std::function<bool(Point)>& test) {
  size_t first = 0;
  while (first < points.size() && test(points[first])) ++first;
  // All points pass the test, so nothing is left outside.
  if (first == points.size()) return {};
  if (first == 0) return points;
  Point in = points[first - 1];
  Point out = points[first];
  // Each bisection halves the span between the last passing point and the first failing one. After
  // 20 steps, `out` lies on the failing side, within 1/2^20 of the segment from the crossing.
  for (int step = 0; step < 20; ++step) {
    Point mid{(in.x + out.x) / 2, (in.y + out.y) / 2};
    if (test(mid)) {
      in = mid;
    } else {
      out = mid;
    }
  }
  Polyline result;
  result.reserve(points.size() - first + 1);
  result.push_back(out);
  result.insert(result.end(), points.begin() + static_cast<std::ptrdiff_t>(first), points.end());
  return result;
}

Polyline smoothCurve(const Polyline& points) {
  if (points.size() < 2) return points;
  Polyline out;
  if (points.size() == 2) {
    const Point& a = points[0];
    const Point& b = points[1];
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::hypot(dx, dy);
    // The bow is 8% of the chord, capped at 18. A 100-unit chord bows 8, and a 300-unit chord bows
    // 18.
    double bow = std::min(0.08 * len, 18.0);
    double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
    Point c{(a.x + b.x) / 2 + nx * bow, (a.y + b.y) / 2 + ny * bow};
    // Roughly one sample per 4 units, clamped to 8..4096. A 100-unit chord gives 25.
    int n = static_cast<int>(std::min(4096.0, std::max(8.0, std::ceil(len / 4))));
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
      double t = static_cast<double>(i) / n, s = 1 - t;
      out.push_back({s * s * a.x + 2 * s * t * c.x + t * t * b.x, s * s * a.y + 2 * s * t * c.y + t * t * b.y});
    }
    return out;
  }
  out.push_back(points[0]);
  size_t last = points.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    // The end points repeat as their own outer neighbours, so the spline still passes through
    // them.
    const Point& p0 = points[i == 0 ? 0 : i - 1];
    const Point& p1 = points[i];
    const Point& p2 = points[i + 1];
    const Point& p3 = points[i + 1 == last ? last : i + 2];
    double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
    int s = static_cast<int>(std::min(4096.0, std::max(6.0, std::ceil(len / 4))));
    auto spline = [](double a, double b, double c, double d, double t) {
      return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (-a + 3 * b - 3 * c + d) * t * t * t);
    };
    // j starts at 1 because t = 0 equals p1, which is already in the output.
    for (int j = 1; j <= s; ++j) {
      double t = static_cast<double>(j) / s;
      out.push_back({spline(p0.x, p1.x, p2.x, p3.x, t), spline(p0.y, p1.y, p2.y, p3.y, t)});
    }
  }
  return out;
}

std::string zigzagPath(const Polyline& points, double wavelength, double sign) {
  double total = polylineLength(points);
  // Example: a length of 100 with wavelength 16 gives jsRound(6.25) = 6 waves, so k = 24 samples,
  // four per wave.
  double waves = std::min(2048.0, std::max(1.0, jsRound(total / wavelength)));
  int k = static_cast<int>(waves) * 4;
  Polyline zig;
  zig.reserve(static_cast<size_t>(k) + 1);
  Walker walker(points);
  for (int j = 0; j <= k; ++j) {
    LinePoint p = walker.at(total * j / k);
    // The samples run centre, one side, centre, other side, 4 units off the line. The sign chooses
    // which side comes first.
    double side = j % 4 == 1 ? 4 * sign : j % 4 == 3 ? -4 * sign : 0;
    zig.push_back({p.x - p.uy * side, p.y + p.ux * side});
  }
  return pathData(zig);
}

std::string arrowHead(const Polyline& points, std::string_view colour) {
  if (points.size() < 2) return {};
  const Point& tip = points.back();
  double ux = 1, uy = 0;
  // Walks back past points that equal the tip, so duplicated end points keep the real direction.
  for (size_t i = points.size() - 1; i > 0; --i) {
    double dx = tip.x - points[i - 1].x, dy = tip.y - points[i - 1].y;
    double len = std::hypot(dx, dy);
    if (len > 0) {
      ux = dx / len;
      uy = dy / len;
      break;
    }
  }
  // The triangle is 8 units long and 8 wide, with its base centred 8 units behind the tip.
  Point base{tip.x - ux * 8, tip.y - uy * 8};
  Polyline head = {tip, {base.x - uy * 4, base.y + ux * 4}, {base.x + uy * 4, base.y - ux * 4}};
  std::string s = "<path";
  appendAttr(s, "d", pathData(head) + "Z");
  appendAttr(s, "fill", colour);
  s += " stroke=\"none\"/>";
  return s;
}

double numberOr(const std::string* text, double fallback) {
  if (!text) return fallback;
  std::string t = trim(*text);
  if (t.empty()) return fallback;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // strtod reads the leading number, so "12px" gives 12. Text with no number, or an infinite or
  // NaN value, falls back.
  if (end == t.c_str() || !std::isfinite(v)) return fallback;
  return v;
}

}  // namespace tressolind
