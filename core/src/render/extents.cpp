// The room an individual takes with its captions, and the bounding box of a
// GenoMap's drawing. The renderer, AutoArrange, the view and the exporters all
// measure with these, so a person is framed, spaced and exported alike.

#include "tressolind/extents.h"

#include <algorithm>
#include <limits>

#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

// Reads a `Width`/`Height` attribute: a decimal number, possibly signed or
// fractional; anything unreadable or absent counts as 0.
double readLength(const XmlElement* position, std::string_view name) {
  if (!position) return 0;
  const std::string* value = position->attr(name);
  if (!value) return 0;
  std::string text = trim(*value);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double result = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    result = result * 10 + (text[i] - '0');
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
      result += (text[i] - '0') * scale;
      digits = true;
    }
  }
  if (!digits) return 0;
  return negative ? -result : result;
}

class Box {
 public:
  void include(double x, double y) {
    left_ = std::min(left_, x);
    top_ = std::min(top_, y);
    right_ = std::max(right_, x);
    bottom_ = std::max(bottom_, y);
    empty_ = false;
  }
  bool empty() const { return empty_; }
  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return right_ - left_; }
  double height() const { return bottom_ - top_; }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  double left_ = kInf, top_ = kInf, right_ = -kInf, bottom_ = -kInf;
  bool empty_ = true;
};

}  // namespace

std::vector<Rect> defaultLabelRects(const GenoDocument& doc, const XmlElement& individual, int half) {
  // A hyperlink copy shows its target's life dates.
  const XmlElement& real = doc.real(individual);
  LabelInfo label;
  label.size = doc.sizeOf(individual);
  label.half = half;
  label.name = doc.displayName(individual);
  label.lines = doc.displayLines(individual);
  label.birth = pathText(&real, "Birth/Date");
  label.death = pathText(&real, "Death/Date");
  return labelExtents(label);
}

Rect layoutRect(const GenoDocument& doc, const XmlElement& individual, const RectFn& rectFn) {
  const int h = halfSize(doc.sizeOf(individual));
  const double edge = 2 * h + 3;
  Rect r{-edge, -edge, edge, edge};
  const std::vector<Rect> captions = rectFn ? rectFn(doc, individual, h) : defaultLabelRects(doc, individual, h);
  for (const Rect& c : captions) {
    r[0] = std::min(r[0], c[0]);
    r[1] = std::min(r[1], c[1]);
    r[2] = std::max(r[2], c[2]);
    r[3] = std::max(r[3], c[3]);
  }
  // Bordered (index) people draw a wider frame.
  const XmlElement* flags = findPath(&individual, "Display/Flags");
  const double pad = flags && flags->attrOr("Enable").find('b') != std::string::npos ? 9 : 7;
  return {r[0] - pad, r[1] - pad, r[2] + pad, r[3] + pad};
}

Extent mapExtent(const GenoDocument& doc, std::string_view map) {
  Box box;
  for (const XmlElement* ind : doc.individuals()) {
    if (!doc.onMap(*ind, map)) continue;
    const Point p = doc.pos(*ind);
    const Rect r = layoutRect(doc, *ind);
    const int h = halfSize(doc.sizeOf(*ind));
    box.include(p.x + r[0], -p.y + r[1]);
    // Room below the name for a notation line.
    box.include(p.x + r[2], -p.y + r[3] + 12);
    const std::string marks = utf16Prefix(pathText(ind, "Display/Annotations"), 24);
    if (!marks.empty()) box.include(p.x + h + 4 + textWidth(marks, 8), -p.y + h);
  }
  for (const XmlElement* fam : doc.families()) {
    if (!doc.onMap(*fam, map)) continue;
    const FamGeom g = doc.famGeom(*fam);
    box.include(g.tl.x, -g.tl.y);
    box.include(g.tr.x, -g.tr.y);
  }
  auto includeBoxed = [&](const XmlElement* object) {
    if (!doc.onMap(*object, map)) return;
    const Point p = doc.pos(*object);
    const XmlElement* position = firstChild(object, "Position");
    box.include(p.x, -p.y);
    box.include(p.x + readLength(position, "Width"), -p.y + readLength(position, "Height"));
  };
  for (const XmlElement* label : doc.labels()) includeBoxed(label);
  for (const XmlElement* entity : doc.socialEntities()) includeBoxed(entity);

  if (box.empty()) return {-200, -150, 400, 300};
  return {box.left() - 40, box.top() - 40, box.width() + 80, box.height() + 80};
}

}  // namespace tressolind
