// Points as the document stores them ("x,y" integers, lists joined by ", "),
// grid snapping, and the geometry of a family's couple and children lines.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "tressolind/document.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a run of decimal digits. Up to 15 digits the sum is exact in a
// double and needs no copy of the text (positions are read for every object
// on every drawing); longer runs are left to strtod, which rounds them.
double digitsValue(std::string_view digits) {
  if (digits.size() <= 15) {
    double v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
  }
  return std::strtod(std::string(digits).c_str(), nullptr);
}

// parseInt(text, 10): leading whitespace, a sign, then digits; anything after
// the digits is ignored. No digits reads as 0.
double parseInteger(std::string_view text) {
  size_t i = 0;
  while (size_t n = jsSpaceAt(text, i)) i += n;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t start = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == start) return 0;
  const double v = digitsValue(text.substr(start, i - start));
  return (negative ? -v : v) + 0.0;
}

// Reads "-?digits" at i; returns the end, or npos when there are no digits.
size_t readInteger(std::string_view s, size_t i, double& value) {
  const bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  size_t digits = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  if (i == digits) return std::string_view::npos;
  const double v = digitsValue(s.substr(digits, i - digits));
  value = (negative ? -v : v) + 0.0;
  return i;
}

}  // namespace

Point parsePoint(std::string_view text) {
  size_t comma = text.find(',');
  std::string_view first = text.substr(0, comma);
  std::string_view second;
  if (comma != std::string_view::npos) {
    second = text.substr(comma + 1);
    second = second.substr(0, second.find(','));
  }
  return Point{parseInteger(first), parseInteger(second)};
}

std::string formatPoint(Point p) { return jsNumber(jsRound(p.x)) + "," + jsNumber(jsRound(p.y)); }

void forEachPointInText(std::string_view text, const std::function<void(size_t, size_t, Point)>& fn) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '-' && !isDigit(text[i])) {
      ++i;
      continue;
    }
    // Try "x" "\s*,\s*" "y" here. A failed try skips the whole digit run: any
    // start inside it would fail at the same place.
    double x = 0, y = 0;
    size_t end = readInteger(text, i, x);
    if (end == std::string_view::npos) {
      ++i;
      continue;
    }
    size_t j = end;
    while (size_t n = jsSpaceAt(text, j)) j += n;
    if (j < text.size() && text[j] == ',') {
      ++j;
      while (size_t n = jsSpaceAt(text, j)) j += n;
      size_t yEnd = readInteger(text, j, y);
      if (yEnd != std::string_view::npos) {
        fn(i, yEnd, Point{x, y});
        i = yEnd;
        continue;
      }
    }
    i = end;
  }
}

std::vector<Point> parsePoints(std::string_view text) {
  std::vector<Point> out;
  forEachPointInText(text, [&](size_t, size_t, Point p) { out.push_back(p); });
  return out;
}

std::string formatPoints(const std::vector<Point>& points) {
  std::string out;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) out += ", ";
    out += formatPoint(points[i]);
  }
  return out;
}

double snapToGrid(double v) {
  double snapped = v >= 0 ? std::trunc((2 + v) / 5) * 5 : std::trunc((v - 2) / 5) * 5;
  return snapped + 0.0;  // never negative zero
}

FamGeom GenoDocument::famGeom(const XmlElement& family) const {
  FamGeom g;
  const XmlElement* position = firstChild(&family, "Position");
  g.c = parsePoint(textOf(position));
  const XmlElement* left = findPath(position, "Top/Left");
  const XmlElement* right = findPath(position, "Top/Right");
  g.tl = left ? parsePoint(textOf(left)) : Point{g.c.x - 30, g.c.y};
  g.tr = right ? parsePoint(textOf(right)) : Point{g.c.x + 30, g.c.y};
  const XmlElement* bottom = firstChild(position, "Bottom");
  if (bottom) {
    if (const XmlElement* bl = firstChild(bottom, "Left")) g.bl = parsePoint(textOf(bl));
    if (const XmlElement* br = firstChild(bottom, "Right")) g.br = parsePoint(textOf(br));
    std::string text = textOf(bottom);
    if (!text.empty()) g.bottom = parsePoint(text);
  }
  g.points = pathText(position, "Points");
  return g;
}

void GenoDocument::setFamGeom(XmlElement& family, const FamGeom& geom) {
  XmlElement& position = ensurePath(family, "Position");
  setText(position, formatPoint(geom.c));
  setText(ensurePath(position, "Top/Left"), formatPoint(geom.tl));
  setText(ensurePath(position, "Top/Right"), formatPoint(geom.tr));
  if (XmlElement* old = firstChild(&position, "Bottom")) removeChild(position, old);
  if (!geom.bl || !geom.br) return;
  auto bottom = std::make_unique<XmlElement>("Bottom");
  if (geom.bottom) bottom->appendText(formatPoint(*geom.bottom));
  setText(bottom->appendElement("Left"), formatPoint(*geom.bl));
  setText(bottom->appendElement("Right"), formatPoint(*geom.br));
  const XmlElement* points = firstChild(&position, "Points");
  size_t at = points ? position.indexOf(points) : position.kids.size();
  position.insertElement(at, std::move(bottom));
}

// Shifts every "x,y" pair in the text (the same pairs the point readers pick
// out), keeping everything around them.
std::string shiftPointsInText(std::string_view text, double dx, double dy) {
  std::string out;
  size_t copied = 0;
  forEachPointInText(text, [&](size_t begin, size_t end, Point p) {
    out.append(text.substr(copied, begin - copied));
    out += formatPoint(Point{p.x + dx, p.y + dy});
    copied = end;
  });
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

// Shifts every point written anywhere under the element (its own text, the
// ends of a couple line, point lists). Walks without recursion.
void shiftPointsBelow(XmlElement& top, double dx, double dy) {
  std::vector<XmlElement*> pending{&top};
  while (!pending.empty()) {
    XmlElement* element = pending.back();
    pending.pop_back();
    for (XmlNode& kid : element->kids) {
      if (kid.isElement()) {
        pending.push_back(kid.element());
      } else {
        kid.setText(shiftPointsInText(kid.text(), dx, dy));
      }
    }
  }
}

}  // namespace tressolind
