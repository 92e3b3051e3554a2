// SVG path data flattened into polylines for the metafile, which has no
// curves of the kind SVG writes.
#include <cctype>
#include <cstdlib>
#include <string>

#include "tressolind/emf.h"
#include "render/emf_internal.h"

namespace tressolind {

namespace {

// The arguments each command takes; 0 for Z and for commands not drawn.
int arity(char command) {
  // Arguments per command: a number read while the current command has arity 0 is ignored, and the
  // argument buffer in flattenPath has room for 7, the largest arity.
  switch (command) {
    case 'M': case 'm': case 'L': case 'l': return 2;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'C': case 'c': return 6;
    case 'S': case 's': case 'Q': case 'q': return 4;
    case 'A': case 'a': return 7;
    default: return 0;
  }
}

// Twelve points along a cubic curve, its end included.
void sampleCubic(std::vector<Point>& out, Point p0, Point c1, Point c2, Point p3) {
  // The curve is sampled at t = 1/12 … 12/12. The start point is not pushed again, because it is
  // already the last point of the subpath.
  for (int k = 1; k <= 12; ++k) {
    const double t = k / 12.0, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back(Point{a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
  }
}

}  // namespace

// Reads one number. "-.5e2" reads as −50. "1." includes its point. A lone "." or "-" reads as no
// number, so `i` is returned. An exponent with no digits, as in "1e", is left unread. Only a minus
// sign is accepted before the digits. The matched text is converted with strtod.
size_t scanSvgNumber(std::string_view s, size_t i, double& value) {
  size_t j = i;
  if (j < s.size() && s[j] == '-') ++j;
  const size_t digits = j;
  while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
  bool any = j > digits;
  if (j < s.size() && s[j] == '.') {
    size_t k = j + 1;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
    // The point is consumed only when digits stand on at least one side of it.
    if (k > j + 1 || any) {
      any = any || k > j + 1;
      j = k;
    }
  }
  if (!any) return i;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    const size_t expDigits = k;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
    if (k > expDigits) j = k;
  }
  value = std::strtod(std::string(s.substr(i, j - i)).c_str(), nullptr);
  return j;
}

// Commands and numbers are read left to right. Each time a command has its full set of arguments,
// run() applies it, so implicit repeats such as "L 1 2 3 4" draw twice. Subpaths with fewer than
// two points are dropped. Z emits a closed polyline, and every other ending emits an open one.
std::vector<Polyline> flattenPath(std::string_view d) {
  std::vector<Polyline> out;
  std::vector<Point> sub;  // the subpath being drawn
  Point p{0, 0}, start{0, 0};
  bool haveControl = false;  // a C, S or Q came last among the curve and straight commands
  Point lastControl{0, 0};
  char command = 0;
  double args[7];
  int given = 0;

  auto closeOff = [&](bool closed) {
    if (sub.size() > 1) out.push_back(Polyline{std::move(sub), closed});
    sub.clear();
  };
  auto lineTo = [&](Point q) {
    // Drawing without a preceding M, or right after a Z, starts a fresh subpath at the current
    // point.
    if (sub.empty()) sub.push_back(p);
    sub.push_back(q);
    p = q;
  };
  auto cubicTo = [&](Point c1, Point c2, Point q) {
    if (sub.empty()) sub.push_back(p);
    sampleCubic(sub, p, c1, c2, q);
    haveControl = true;
    lastControl = c2;
    p = q;
  };

  auto run = [&] {
    const bool rel = command >= 'a' && command <= 'z';
    // Relative commands add the current point at the moment each argument set is applied, so every
    // repeat is relative to the end of the one before it.
    const double ox = rel ? p.x : 0, oy = rel ? p.y : 0;
    switch (command) {
      case 'M': case 'm': {
        closeOff(false);
        p = Point{ox + args[0], oy + args[1]};
        start = p;
        sub.push_back(p);
        haveControl = false;
        // After a moveto, further coordinate pairs draw lines, as SVG requires, and they stay
        // relative for m.
        command = rel ? 'l' : 'L';  // further pairs draw lines
        break;
      }
      case 'L': case 'l':
        lineTo(Point{ox + args[0], oy + args[1]});
        haveControl = false;
        break;
      case 'H': case 'h':
        lineTo(Point{ox + args[0], p.y});
        haveControl = false;
        break;
      case 'V': case 'v':
        lineTo(Point{p.x, oy + args[0]});
        haveControl = false;
        break;
      case 'C': case 'c':
        cubicTo(Point{ox + args[0], oy + args[1]}, Point{ox + args[2], oy + args[3]},
                Point{ox + args[4], oy + args[5]});
        break;
      case 'S': case 's': {
        // The first control point is the reflection of the previous curve's second control: with p
        // = (10,0) and lastControl = (8,2), c1 = (12,−2). With no previous curve it is the current
        // point itself.
        const Point c1 = haveControl ? Point{2 * p.x - lastControl.x, 2 * p.y - lastControl.y} : p;
        cubicTo(c1, Point{ox + args[0], oy + args[1]}, Point{ox + args[2], oy + args[3]});
        break;
      }
      case 'Q': case 'q': {
        const Point q{ox + args[0], oy + args[1]};
        const Point end{ox + args[2], oy + args[3]};
        // The quadratic is raised to a cubic with controls two-thirds of the way towards q. With p
        // = (0,0), q = (3,3) and end = (6,0), the controls are (2,2) and (4,2).
        cubicTo(Point{p.x + 2.0 / 3 * (q.x - p.x), p.y + 2.0 / 3 * (q.y - p.y)},
                Point{end.x + 2.0 / 3 * (q.x - end.x), end.y + 2.0 / 3 * (q.y - end.y)}, end);
        break;
      }
      case 'A': case 'a':
        // The metafile gets the chord: radii, rotation and flags are not drawn.
        lineTo(Point{ox + args[5], oy + args[6]});
        break;
      default:
        break;
    }
  };

  size_t i = 0;
  while (i < d.size()) {
    const char c = d[i];
    double value = 0;
    const size_t after = scanSvgNumber(d, i, value);
    if (after != i) {
      i = after;
      const int need = arity(command);
      if (need == 0) continue;
      args[given++] = value;
      if (given == need) {
        run();
        given = 0;
      }
      continue;
    }
    ++i;
    // Separators such as spaces and commas are skipped. A letter sets the command and drops any
    // arguments not yet complete.
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    command = c;
    given = 0;
    if (c == 'Z' || c == 'z') {
      if (!sub.empty()) {
        sub.push_back(start);
        closeOff(true);
      }
      // After Z the pen returns to the subpath's start, even when nothing was drawn.
      p = start;
    }
  }
  closeOff(false);
  return out;
}

}  // namespace tressolind
