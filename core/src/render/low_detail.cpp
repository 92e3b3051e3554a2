// The low-detail drawing: the renderer's markup read back piece by piece
// (one top-level element per object), the shapes of plain objects gathered
// into one path per paint style, and where each merged object takes clicks.
//
// Only markup this reader fully understands is merged: groups and the basic
// shapes with paint attributes. Paint set on a group is inherited by what it
// holds, as in SVG. Anything else keeps the object whole, so an unexpected
// attribute can never change what is painted. A selected object is merged
// like the others and its own markup follows the whole drawing, where the
// page's style sheet marks it.
//
// Stacking: runs of merged objects of one kind (people, families, ...) are
// flushed before an object kept whole and before the next kind, so kinds
// stack as in the full drawing; within a run, a style's path sits where that
// style was first used. Filled shapes are written with one winding (rects,
// circles and polygons turned the same way), so overlapping shapes of one
// path fill as their union under the nonzero rule; a filled shape whose
// winding cannot be fixed that way gets a path of its own.
#include "tressolind/low_detail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/svg_tags.h"
#include "tressolind/renderer.h"
#include "tressolind/xml.h"

namespace tressolind {

namespace {

using svgtags::isSpace;
using svgtags::Tag;

// ---- numbers ------------------------------------------------------------------

// Reads a number of path data or an attribute at s[i], skipping separators
// before it. Returns false when there is none.
bool readNumber(std::string_view s, size_t& i, double& value) {
  const size_t n = s.size();
  while (i < n && (isSpace(s[i]) || s[i] == ',')) ++i;
  size_t j = i;
  bool negative = false;
  if (j < n && (s[j] == '-' || s[j] == '+')) negative = s[j++] == '-';
  double v = 0;
  bool digits = false;
  while (j < n && s[j] >= '0' && s[j] <= '9') {
    v = v * 10 + (s[j++] - '0');
    digits = true;
  }
  if (j < n && s[j] == '.') {
    ++j;
    double scale = 0.1;
    while (j < n && s[j] >= '0' && s[j] <= '9') {
      v += (s[j++] - '0') * scale;
      scale *= 0.1;
      digits = true;
    }
  }
  if (!digits) return false;
  if (j < n && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    bool expNegative = false;
    if (k < n && (s[k] == '-' || s[k] == '+')) expNegative = s[k++] == '-';
    int e = 0;
    bool expDigits = false;
    while (k < n && s[k] >= '0' && s[k] <= '9' && e < 400) {
      e = e * 10 + (s[k++] - '0');
      expDigits = true;
    }
    if (!expDigits) return false;
    v *= std::pow(10.0, expNegative ? -e : e);
    j = k;
  }
  value = negative ? -v : v;
  i = j;
  return std::isfinite(value);
}

// A whole attribute value as one number.
bool numberOf(std::string_view s, double& value) {
  size_t i = 0;
  if (!readNumber(s, i, value)) return false;
  while (i < s.size() && isSpace(s[i])) ++i;
  return i == s.size();
}

// A coordinate written with at most two decimals, without trailing zeros.
void appendCoord(std::string& out, double v) {
  const double scaled = std::round(v * 100);
  if (!(std::fabs(scaled) < 9e15)) {
    out += '0';
    return;
  }
  int64_t q = static_cast<int64_t>(scaled);
  if (q < 0) {
    out += '-';
    q = -q;
  }
  const int64_t whole = q / 100;
  const int cents = static_cast<int>(q % 100);
  char digits[24];
  int k = 0;
  int64_t w = whole;
  do {
    digits[k++] = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w > 0);
  while (k > 0) out += digits[--k];
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
}

// ---- paint ---------------------------------------------------------------------

// The inherited paint attributes this reader merges by, in the order they are
// written on a merged path.
constexpr std::array<std::string_view, 11> kPaint = {
    "fill",         "fill-rule",          "fill-opacity",     "stroke",          "stroke-width",  "stroke-opacity",
    "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit"};
enum PaintIndex { kFill = 0, kFillRule = 1, kStroke = 3, kStrokeWidth = 4, kDasharray = 6 };

struct Paint {
  std::array<std::string_view, kPaint.size()> value{};
  uint32_t set = 0;

  bool has(int k) const { return (set >> k) & 1u; }
  // Unset fill paints black; unset stroke paints nothing.
  bool filled() const { return !has(kFill) || value[kFill] != "none"; }
  bool stroked() const { return has(kStroke) && value[kStroke] != "none"; }
};

int paintIndex(std::string_view name) {
  for (size_t k = 0; k < kPaint.size(); ++k)
    if (kPaint[k] == name) return static_cast<int>(k);
  return -1;
}

void appendPaint(std::string& out, const Paint& paint) {
  for (size_t k = 0; k < kPaint.size(); ++k) {
    if (!paint.has(static_cast<int>(k))) continue;
    out += ' ';
    out += kPaint[k];
    out += "=\"";
    out += paint.value[k];
    out += '"';
  }
}

// ---- geometry ------------------------------------------------------------------

struct Pt {
  double x = 0, y = 0;
};

// A subpath of path data: its points (curves by their control points).
struct Subpath {
  size_t first = 0, count = 0;
  bool closed = false;
  bool curved = false;
};

// Reads path data into subpaths. False when it is not path data this reader
// knows, or does not start with an absolute moveto (pieces of merged paths
// must not depend on the point before them).
bool readPath(std::string_view d, std::vector<Pt>& pts, std::vector<Subpath>& subs) {
  pts.clear();
  subs.clear();
  size_t i = 0;
  const size_t n = d.size();
  char command = 0;
  Pt current, start, lastControl;
  bool first = true;
  auto open = [&](Pt p) {
    subs.push_back({pts.size(), 0, false, false});
    pts.push_back(p);
    subs.back().count = 1;
    start = current = p;
  };
  auto to = [&](Pt p, bool curved) {
    pts.push_back(p);
    subs.back().count += 1;
    if (curved) subs.back().curved = true;
  };
  for (;;) {
    while (i < n && (isSpace(d[i]) || d[i] == ',')) ++i;
    if (i >= n) break;
    const char c = d[i];
    const bool isCommand = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (isCommand) {
      command = c;
      ++i;
      if (first && command != 'M') return false;
      first = false;
      if (command == 'Z' || command == 'z') {
        if (subs.empty()) return false;
        subs.back().closed = true;
        current = start;
        command = 0;  // no numbers may follow a close without a command
        continue;
      }
    } else if (command == 0) {
      return false;
    }
    const bool rel = command >= 'a';
    const Pt base = rel ? current : Pt{0, 0};
    double v[7];
    auto read = [&](int count) {
      for (int k = 0; k < count; ++k)
        if (!readNumber(d, i, v[k])) return false;
      return true;
    };
    // The point of numbers k and k + 1; the last control point mirrored about
    // the current point (the smooth curves' first control).
    auto at = [&](int k) { return Pt{base.x + v[k], base.y + v[k + 1]}; };
    auto mirrored = [&] { return Pt{2 * current.x - lastControl.x, 2 * current.y - lastControl.y}; };
    // A curve through its control points (the last one is what the next
    // smooth curve mirrors) to its end.
    auto curve = [&](std::initializer_list<Pt> controls, Pt end) {
      for (const Pt& c : controls) to(c, true);
      lastControl = *(controls.end() - 1);
      current = end;
      to(end, true);
    };
    switch (command) {
      case 'M':
      case 'm': {
        if (!read(2)) return false;
        open({base.x + v[0], base.y + v[1]});
        lastControl = current;
        command = rel ? 'l' : 'L';  // further pairs draw lines
        break;
      }
      case 'L':
      case 'l':
        if (!read(2)) return false;
        current = {base.x + v[0], base.y + v[1]};
        to(current, false);
        lastControl = current;
        break;
      case 'H':
      case 'h':
        if (!read(1)) return false;
        current = {rel ? current.x + v[0] : v[0], current.y};
        to(current, false);
        lastControl = current;
        break;
      case 'V':
      case 'v':
        if (!read(1)) return false;
        current = {current.x, rel ? current.y + v[0] : v[0]};
        to(current, false);
        lastControl = current;
        break;
      case 'C':
      case 'c':
        if (!read(6)) return false;
        curve({at(0), at(2)}, at(4));
        break;
      case 'S':
      case 's':
        if (!read(4)) return false;
        curve({mirrored(), at(0)}, at(2));
        break;
      case 'Q':
      case 'q':
        if (!read(4)) return false;
        curve({at(0)}, at(2));
        break;
      case 'T':
      case 't':
        if (!read(2)) return false;
        curve({mirrored()}, at(0));
        break;
      case 'A':
      case 'a':
        // Hit areas take an arc as its chord.
        if (!read(7)) return false;
        current = {base.x + v[5], base.y + v[6]};
        to(current, true);
        lastControl = current;
        break;
      default:
        return false;
    }
    if (subs.empty()) return false;
  }
  return !subs.empty();
}

// Twice the signed area of a polygon; positive when it turns as the merged
// rects and circles do (clockwise on screen).
double turning(const Pt* p, size_t count) {
  double sum = 0;
  for (size_t k = 0; k < count; ++k) {
    const Pt& a = p[k];
    const Pt& b = p[(k + 1) % count];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// ---- merging -------------------------------------------------------------------

bool mergeableKind(std::string_view kind) {
  return kind == "ind" || kind == "fam" || kind == "ped" || kind == "emo" || kind == "soc" || kind == "label" ||
         kind == "entity";
}

// Lines whose hit area is a wide stroke along them (the editor's style sheet).
bool lineKind(std::string_view kind) { return kind == "ped" || kind == "emo" || kind == "soc"; }

// One shape of a piece, waiting for the piece to be read to its end.
struct Shape {
  std::string key;  // the paint, as written on the merged path, then the cell
  size_t paint = 0;  // the length of the paint in `key`
  size_t from = 0, to = 0;  // its path data in PieceResult::geometry
  bool alone = false;  // needs a path of its own
};

// What one piece of markup comes to. Kept with the drawing and used again
// for the same piece at the same scale: from one drawing to the next (a
// change of selection, a pan, an edit) most pieces are the same.
struct PieceResult {
  bool merged = false;  // false: the piece is kept whole
  bool selected = false;
  std::string kind;
  std::vector<std::string> ids;
  std::vector<HitShape> hits;  // objects counted from the piece's first id
  std::vector<Shape> shapes;
  std::string geometry;
};

struct Frame {
  Paint paint;
  int object = -1;  // innermost object (index into ids)
  std::string_view kind;
  std::string_view name;
};

class Merger {
 public:
  Merger(LowDetailDrawing& out, double cell) : out_(out), cell_(cell) {}

  // Reads one piece into `result`; false when it must be kept whole.
  bool read(std::string_view piece, PieceResult& result);
  // Adds a piece read as merged to the drawing: its ids and hit areas, and
  // its shapes to the run.
  void commit(const PieceResult& piece);
  // Writes the run's paths.
  void flush();

 private:
  bool shape(const Tag& tag, const Frame& frame);
  void hitBox(double x0, double y0, double x1, double y1, int object);
  void hitSegments(const Pt* p, size_t count, bool closed, HitShape::Kind kind, float reach, int object);

  LowDetailDrawing& out_;
  // Merged paths are cut into square cells of this size (0: not cut): the
  // browser paints a tile of the screen by going through every path that
  // reaches it, whole, so one path of all the map's people would be painted
  // once per tile. An object goes to the cell of its first shape.
  double cell_ = 0;
  std::string pieceCell_;
  // The piece being read.
  PieceResult* piece_ = nullptr;
  // The run being merged: each style's path data, in order of first use.
  std::vector<std::pair<std::string, std::string>> buckets_;
  std::unordered_map<std::string, size_t> bucketOf_;
  // Scratch of the piece being read.
  Tag tag_;
  std::vector<Frame> frames_;
  std::vector<Pt> pts_;
  std::vector<Subpath> subs_;
  std::string key_;
};

void Merger::hitBox(double x0, double y0, double x1, double y1, int object) {
  HitShape h;
  h.kind = HitShape::Box;
  h.x0 = static_cast<float>(std::min(x0, x1));
  h.y0 = static_cast<float>(std::min(y0, y1));
  h.x1 = static_cast<float>(std::max(x0, x1));
  h.y1 = static_cast<float>(std::max(y0, y1));
  h.object = static_cast<uint32_t>(object);
  piece_->hits.push_back(h);
}

void Merger::hitSegments(const Pt* p, size_t count, bool closed, HitShape::Kind kind, float reach, int object) {
  auto add = [&](const Pt& a, const Pt& b) {
    HitShape h;
    h.kind = kind;
    h.x0 = static_cast<float>(a.x);
    h.y0 = static_cast<float>(a.y);
    h.x1 = static_cast<float>(b.x);
    h.y1 = static_cast<float>(b.y);
    h.reach = reach;
    h.object = static_cast<uint32_t>(object);
    piece_->hits.push_back(h);
  };
  if (count == 1) add(p[0], p[0]);
  for (size_t k = 1; k < count; ++k) add(p[k - 1], p[k]);
  if (closed && count > 2) add(p[count - 1], p[0]);
}

// A shape element: its path data and paint go to the piece's shapes, its
// hit areas to the drawing's.
bool Merger::shape(const Tag& tag, const Frame& frame) {
  std::string& geometry = piece_->geometry;
  Paint paint = frame.paint;
  bool hit = false;
  bool selectionMark = false;
  std::string_view geo[8];  // x y width height cx cy r rx ... by name below
  enum { X, Y, W, H, CX, CY, R, RX };
  std::string_view ry, d, points, x1, y1, x2, y2;
  for (const auto& a : tag.attrs) {
    const int p = paintIndex(a.first);
    if (p >= 0) {
      paint.value[p] = a.second;
      paint.set |= 1u << p;
      continue;
    }
    const std::string_view nm = a.first;
    if (nm == "class") {
      // A selected object's frame is drawn with its whole markup above the
      // merged paths, never merged: selecting then leaves the paths as they are.
      if (a.second == "selbox" && piece_->selected) selectionMark = true;
      else if (a.second != "hit") return false;
      else hit = true;
    } else if (nm.substr(0, 5) == "data-") {
      // Editor data (routes, parts): nothing painted.
    } else if (nm == "x") geo[X] = a.second;
    else if (nm == "y") geo[Y] = a.second;
    else if (nm == "width") geo[W] = a.second;
    else if (nm == "height") geo[H] = a.second;
    else if (nm == "cx") geo[CX] = a.second;
    else if (nm == "cy") geo[CY] = a.second;
    else if (nm == "r") geo[R] = a.second;
    else if (nm == "rx") geo[RX] = a.second;
    else if (nm == "ry") ry = a.second;
    else if (nm == "d") d = a.second;
    else if (nm == "points") points = a.second;
    else if (nm == "x1") x1 = a.second;
    else if (nm == "y1") y1 = a.second;
    else if (nm == "x2") x2 = a.second;
    else if (nm == "y2") y2 = a.second;
    else return false;
  }
  if (selectionMark) return true;
  const std::string_view name = tag.name;
  auto num = [](std::string_view s, double& v, double fallback) {
    if (s.empty()) {
      v = fallback;
      return true;
    }
    return numberOf(s, v);
  };

  // The outline as subpaths of points (path data is kept as written).
  pts_.clear();
  subs_.clear();
  bool ownTurn = false;  // drawn here with the merged paths' winding
  bool rounded = false;  // rect, circle or ellipse: its box is its outline
  double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  const size_t from = geometry.size();
  if (name == "rect") {
    if (!geo[RX].empty() || !ry.empty()) return false;
    double x, y, w, h;
    if (!num(geo[X], x, 0) || !num(geo[Y], y, 0) || !num(geo[W], w, 0) || !num(geo[H], h, 0)) return false;
    if (w <= 0 || h <= 0) return true;  // not drawn, takes no clicks
    bx0 = x, by0 = y, bx1 = x + w, by1 = y + h;
    pts_ = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    subs_.push_back({0, 4, true, false});
    ownTurn = true;
    if (!hit) {
      geometry += 'M';
      appendCoord(geometry, x);
      geometry += ',';
      appendCoord(geometry, y);
      geometry += 'h';
      appendCoord(geometry, w);
      geometry += 'v';
      appendCoord(geometry, h);
      geometry += 'h';
      appendCoord(geometry, -w);
      geometry += 'z';
    }
  } else if (name == "circle" || name == "ellipse") {
    double cx, cy, rx, ryv;
    if (!num(geo[CX], cx, 0) || !num(geo[CY], cy, 0)) return false;
    if (name == "circle") {
      if (!geo[RX].empty() || !ry.empty() || !num(geo[R], rx, 0)) return false;
      ryv = rx;
    } else {
      if (!geo[R].empty() || !num(geo[RX], rx, 0) || !num(ry, ryv, 0)) return false;
    }
    if (rx <= 0 || ryv <= 0) return true;
    bx0 = cx - rx, by0 = cy - ryv, bx1 = cx + rx, by1 = cy + ryv;
    rounded = true;
    ownTurn = true;
    if (!hit) {
      // Two half arcs turning clockwise on screen, as the rects do.
      geometry += 'M';
      appendCoord(geometry, cx - rx);
      geometry += ',';
      appendCoord(geometry, cy);
      for (int half = 0; half < 2; ++half) {
        geometry += 'a';
        appendCoord(geometry, rx);
        geometry += ',';
        appendCoord(geometry, ryv);
        geometry += " 0 1 1 ";
        appendCoord(geometry, half == 0 ? 2 * rx : -2 * rx);
        geometry += ",0";
      }
      geometry += 'z';
    }
  } else if (name == "line") {
    double ax, ay, bx, by;
    if (!num(x1, ax, 0) || !num(y1, ay, 0) || !num(x2, bx, 0) || !num(y2, by, 0)) return false;
    pts_ = {{ax, ay}, {bx, by}};
    subs_.push_back({0, 2, false, false});
  } else if (name == "polyline" || name == "polygon") {
    size_t i = 0;
    double a, b;
    while (readNumber(points, i, a)) {
      if (!readNumber(points, i, b)) return false;
      pts_.push_back({a, b});
    }
    while (i < points.size() && (isSpace(points[i]) || points[i] == ',')) ++i;
    if (i != points.size() || pts_.empty()) return false;
    subs_.push_back({0, pts_.size(), name == "polygon", false});
  } else if (name == "path") {
    if (!readPath(d, pts_, subs_)) return false;
  } else {
    return false;
  }
  if (!rounded && !pts_.empty()) {
    bx0 = bx1 = pts_[0].x;
    by0 = by1 = pts_[0].y;
    for (const Pt& p : pts_) {
      bx0 = std::min(bx0, p.x), bx1 = std::max(bx1, p.x);
      by0 = std::min(by0, p.y), by1 = std::max(by1, p.y);
    }
  }

  const int object = frame.object;
  if (hit) {
    // Hit areas paint nothing; lines take clicks along a wide stroke, every
    // other object within the area's box.
    if (lineKind(frame.kind) && !ownTurn) {
      for (const Subpath& s : subs_) hitSegments(&pts_[s.first], s.count, s.closed, HitShape::Line, 0, object);
    } else {
      hitBox(bx0, by0, bx1, by1, object);
    }
    return true;
  }

  const bool filled = paint.filled();
  const bool stroked = paint.stroked();
  if (!filled && !stroked) {
    geometry.resize(from);
    return true;  // paints nothing, takes no clicks
  }
  bool alone = false;
  if (!ownTurn) {
    // Path data of a line, polyline, polygon or path.
    const bool singleStraight = subs_.size() == 1 && !subs_[0].curved;
    const bool reverse = filled && singleStraight && subs_[0].count > 2 && turning(pts_.data(), pts_.size()) < 0;
    if (filled && (!singleStraight || (paint.has(kFillRule) && paint.value[kFillRule] != "nonzero") ||
                   (reverse && paint.has(kDasharray)))) {
      alone = true;
    }
    if (name == "path" && !reverse) {
      geometry += d;
    } else {
      for (const Subpath& s : subs_) {
        for (size_t k = 0; k < s.count; ++k) {
          const Pt& p = pts_[s.first + (reverse ? s.count - 1 - k : k)];
          geometry += k == 0 ? 'M' : 'L';
          appendCoord(geometry, p.x);
          geometry += ',';
          appendCoord(geometry, p.y);
        }
        if (s.closed) geometry += 'z';
      }
    }
  }
  if (filled) {
    hitBox(bx0, by0, bx1, by1, object);
  }
  if (stroked) {
    double width = 1;
    if (paint.has(kStrokeWidth) && !numberOf(paint.value[kStrokeWidth], width)) width = 1;
    const float reach = static_cast<float>(std::max(width, 0.0) / 2);
    if (rounded) {
      const Pt box[4] = {{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}};
      hitSegments(box, 4, true, HitShape::Segment, reach, object);
    } else {
      for (const Subpath& s : subs_) hitSegments(&pts_[s.first], s.count, s.closed, HitShape::Segment, reach, object);
    }
  }
  key_.clear();
  appendPaint(key_, paint);
  const size_t paintLength = key_.size();
  if (cell_ > 0 && pieceCell_.empty()) {
    pieceCell_ = '\n';
    pieceCell_ += std::to_string(static_cast<int64_t>(std::floor(bx0 / cell_)));
    pieceCell_ += ',';
    pieceCell_ += std::to_string(static_cast<int64_t>(std::floor(by0 / cell_)));
  }
  key_ += pieceCell_;
  piece_->shapes.push_back({key_, paintLength, from, geometry.size(), alone});
  return true;
}

bool Merger::read(std::string_view piece, PieceResult& result) {
  result = PieceResult{};
  piece_ = &result;
  frames_.clear();
  pieceCell_.clear();
  auto fail = [&] {
    result = PieceResult{};
    return false;
  };
  Tag& tag = tag_;
  size_t i = 0;
  const size_t n = piece.size();
  while (i < n) {
    if (piece[i] != '<') {
      if (!isSpace(piece[i])) return fail();
      ++i;
      continue;
    }
    if (!svgtags::readTag(piece, i, tag)) return fail();
    i = tag.end;
    if (tag.kind == Tag::End) {
      if (frames_.empty() || frames_.back().name != tag.name) return fail();
      frames_.pop_back();
      continue;
    }
    if (tag.name != "g") {
      // Shapes hold nothing (a title or text inside would be lost).
      if (frames_.empty() || tag.kind != Tag::Empty || !shape(tag, frames_.back())) return fail();
      continue;
    }
    Frame frame = frames_.empty() ? Frame{} : frames_.back();
    frame.name = tag.name;
    std::string_view objectKind, id;
    bool isObject = false;
    for (const auto& a : tag.attrs) {
      const int p = paintIndex(a.first);
      if (p >= 0) {
        frame.paint.value[p] = a.second;
        frame.paint.set |= 1u << p;
      } else if (a.first == "class") {
        // "obj KIND", or "obj KIND sel" for a selected one; any other class
        // may be styled by the page.
        if (a.second.substr(0, 4) != "obj ") return fail();
        objectKind = a.second.substr(4);
        if (objectKind.size() > 4 && objectKind.substr(objectKind.size() - 4) == " sel") {
          objectKind.remove_suffix(4);
          result.selected = true;
        }
        if (!mergeableKind(objectKind)) return fail();
        isObject = true;
      } else if (a.first == "data-id") {
        id = a.second;
      } else if (a.first.substr(0, 5) != "data-") {
        return fail();
      }
    }
    if (frames_.empty()) {
      if (!isObject) return fail();
      result.kind = objectKind;
    }
    if (isObject) {
      if (id.empty()) return fail();
      frame.object = static_cast<int>(result.ids.size());
      frame.kind = objectKind;
      result.ids.push_back(decodeEntities(id));
    }
    if (tag.kind == Tag::Start) frames_.push_back(frame);
    else if (frames_.empty()) return fail();  // an empty object: nothing to merge
  }
  if (!frames_.empty()) return fail();
  result.merged = true;
  return true;
}

void Merger::commit(const PieceResult& piece) {
  const auto first = static_cast<uint32_t>(out_.ids.size());
  out_.ids.insert(out_.ids.end(), piece.ids.begin(), piece.ids.end());
  for (HitShape h : piece.hits) {
    h.object += first;
    out_.hits.push_back(h);
  }
  for (const Shape& s : piece.shapes) {
    std::string_view data(piece.geometry.data() + s.from, s.to - s.from);
    if (s.alone) {
      buckets_.emplace_back(s.key.substr(0, s.paint), std::string(data));
      bucketOf_.erase(s.key);  // later shapes of this paint go above it
      continue;
    }
    auto found = bucketOf_.find(s.key);
    if (found == bucketOf_.end()) {
      found = bucketOf_.emplace(s.key, buckets_.size()).first;
      buckets_.emplace_back(s.key.substr(0, s.paint), std::string());
    }
    buckets_[found->second].second += data;
  }
}

void Merger::flush() {
  for (const auto& [key, data] : buckets_) {
    if (data.empty()) continue;
    out_.markup += "<path class=\"lod\" d=\"";
    out_.markup += data;
    out_.markup += '"';
    out_.markup += key;
    out_.markup += "/>";
  }
  buckets_.clear();
  bucketOf_.clear();
}

}  // namespace

// What the last drawing made of its pieces, by their markup.
struct LowDetailMemo {
  // Hashes a piece by its length and its ends: a piece starts with its
  // object's ID, so pieces of different objects differ there, and the map's
  // equality compares whole pieces. Hashing every byte of every piece took
  // longer than the rest of the reuse on a large map.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
      constexpr size_t kEnd = 48;
      if (s.size() <= 2 * kEnd) return std::hash<std::string_view>{}(s);
      const size_t head = std::hash<std::string_view>{}(s.substr(0, kEnd));
      const size_t tail = std::hash<std::string_view>{}(s.substr(s.size() - kEnd));
      return head ^ (tail + 0x9e3779b97f4a7c15ull + (head << 6) + (head >> 2)) ^ s.size();
    }
  };
  using Results = std::unordered_map<std::string, PieceResult, Hash, std::equal_to<>>;
  double scale = -1;
  Results current;   // the pieces of the drawing being made (or last made)
  Results previous;  // those of the one before, taken over as they come again
};

bool lowDetailDrawing(std::string_view markup, double scale, LowDetailDrawing& out) {
  out.markup.clear();
  out.ids.clear();
  out.hits.clear();
  out.keptWhole = 0;
  const auto pieces = drawingPieces(markup, false);
  if (!pieces) return false;
  if (!out.memo) out.memo = std::make_shared<LowDetailMemo>();
  LowDetailMemo& memo = *out.memo;
  // A piece's paths are cut by cells of the scale: kept results hold for it only.
  if (memo.scale != scale) {
    memo.current.clear();
    memo.previous.clear();
    memo.scale = scale;
  }
  std::swap(memo.previous, memo.current);
  memo.current.clear();
  out.markup.reserve(markup.size() / 4);
  // Cells of about 512 pixels on screen.
  Merger merger(out, scale > 0 ? 512 / scale : 0);
  std::string_view runKind;
  // Selected objects are merged as if they were not, and drawn whole once
  // more above everything, where the page marks them: a change of selection
  // then leaves the merged paths as they were.
  std::vector<std::string_view> selected;
  for (const DrawingPiece& p : *pieces) {
    const std::string_view piece = markup.substr(p.start, p.length);
    auto found = memo.current.find(piece);
    if (found == memo.current.end()) {
      if (auto before = memo.previous.find(piece); before != memo.previous.end()) {
        found = memo.current.insert(memo.previous.extract(before)).position;
      } else {
        PieceResult result;
        merger.read(piece, result);
        found = memo.current.emplace(std::string(piece), std::move(result)).first;
      }
    }
    const PieceResult& result = found->second;
    if (result.merged) {
      // A piece of another kind ends the run: kinds stack as drawn.
      if (result.kind != runKind) merger.flush();
      merger.commit(result);
      runKind = result.kind;
      if (result.selected) selected.push_back(piece);
      continue;
    }
    merger.flush();
    runKind = {};
    out.markup += piece;
    ++out.keptWhole;
  }
  merger.flush();
  for (std::string_view piece : selected) out.markup += piece;
  out.keptWhole += selected.size();
  return true;
}

std::string_view lowDetailObjectAt(const LowDetailDrawing& drawing, double x, double y, double lineWidth) {
  const double lineReach = lineWidth / 2;
  for (size_t i = drawing.hits.size(); i-- > 0;) {
    const HitShape& h = drawing.hits[i];
    bool inside = false;
    if (h.kind == HitShape::Box) {
      inside = x >= h.x0 && x <= h.x1 && y >= h.y0 && y <= h.y1;
    } else {
      const double reach = h.kind == HitShape::Line ? lineReach : h.reach;
      const double dx = h.x1 - h.x0, dy = h.y1 - h.y0;
      const double length2 = dx * dx + dy * dy;
      double t = length2 > 0 ? ((x - h.x0) * dx + (y - h.y0) * dy) / length2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = h.x0 + t * dx - x, ey = h.y0 + t * dy - y;
      inside = ex * ex + ey * ey <= reach * reach;
    }
    if (inside && h.object < drawing.ids.size()) return drawing.ids[h.object];
  }
  return {};
}

}  // namespace tressolind
