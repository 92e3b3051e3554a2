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
  double right() const { return right_; }
  double bottom() const { return bottom_; }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  double left_ = kInf, top_ = kInf, right_ = -kInf, bottom_ = -kInf;
  bool empty_ = true;
};

// All the text an element holds: its attribute values and texts, and those of
// everything inside it (walked without recursion).
size_t textBytes(const XmlElement* element) {
  size_t bytes = 0;
  if (!element) return bytes;
  // Kept between calls: this runs for every person of a map.
  static thread_local std::vector<const XmlElement*> open;
  open.assign(1, element);
  while (!open.empty()) {
    const XmlElement* e = open.back();
    open.pop_back();
    for (const XmlAttr& a : e->attrs) bytes += a.value.size();
    for (const XmlNode& kid : e->kids) {
      if (const XmlElement* child = kid.element())
        open.push_back(child);
      else
        bytes += kid.text().size();
    }
  }
  return bytes;
}

// Whether an element's text, as textOf gives it (its own texts joined, then
// trimmed), breaks a line: a line break between two pieces that are not
// space. The line breaks of indented XML around child elements do not count.
bool textBreaksLine(const XmlElement* element) {
  if (!element) return false;
  bool content = false, pendingBreak = false;
  for (const XmlNode& kid : element->kids) {
    if (!kid.isText()) continue;
    for (const char c : kid.text()) {
      if (c == '\n') {
        pendingBreak = content;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        if (pendingBreak) return true;
        content = true;
      }
    }
  }
  return false;
}

// The most lines the name caption of a person who is not a hyperlink copy can
// take, or 0 when no small bound is known. The name is the person's own
// display text, its Name element's text, or its name format filled from the
// Name element's parts; it wraps into at most the display's line count unless
// it breaks lines itself or is so long that the wrapping gives up widening
// (at 5,000 pixels).
int nameLinesBound(const GenoDocument& doc, const XmlElement& individual, int font) {
  const int maxLines = doc.displayLines(individual) & 7;
  if (maxLines == 0) return 0;
  const XmlElement* name = firstChild(&individual, "Name");
  // The name is made of the Name element's own text or of its parts' texts.
  if (textBreaksLine(name)) return 0;
  if (name) {
    for (const XmlNode& kid : name->kids)
      if (textBreaksLine(kid.element())) return 0;
  }
  const size_t nameBytes = textBytes(name);
  const XmlElement* display = firstChild(name, "Display");
  std::string_view format = display ? display->attrOr("Format") : std::string_view();
  if (format.empty()) {
    const XmlElement* global = findPath(&doc.root(), "Global/Name/Display");
    if (global) format = global->attrOr("Format");
  }
  if (format.empty()) format = "%F %M %L (%L2)";
  if (format.find('\n') != std::string_view::npos) return 0;
  // A format that names each part once holds the parts' text at most once.
  std::vector<std::string_view> codes;
  for (size_t i = format.find('%'); i != std::string_view::npos; i = format.find('%', i + 1))
    codes.push_back(format.substr(i, format.substr(i, 3) == "%L2" ? 3 : 2));
  std::sort(codes.begin(), codes.end());
  const bool once = std::adjacent_find(codes.begin(), codes.end()) == codes.end();
  const size_t bytes = std::max(nameBytes, format.size() + (once ? 1 : codes.size()) * nameBytes);
  // Wrapping widens its lines to at most twice the name's width.
  return 2 * static_cast<double>(bytes) * font * 1.5 < 5000 ? maxLines : 0;
}

}  // namespace

size_t nameFormatBytes(const GenoDocument& doc) {
  const XmlElement* nameDisplay = findPath(&doc.root(), "Global/Name/Display");
  const std::string* nameFormat = nameDisplay ? nameDisplay->attr("Format") : nullptr;
  // "%F %M %L (%L2)" when the document names none.
  return std::max<size_t>(16, nameFormat ? nameFormat->size() : 0);
}

TextReach textReach(const GenoDocument& doc, const XmlElement& individual, size_t nameFormatBytes) {
  const int size = doc.sizeOf(individual);
  const XmlElement& real = doc.real(individual);
  size_t bytes = textBytes(&individual) + nameFormatBytes + 40;
  if (&real != &individual) bytes += textBytes(&real);
  const int font = std::max(fontSizeFor(size), 8);
  const int line = std::max(lineHeight(font), font * 3 / 2);
  // The symbol, its frame and the year line above it lie within 3 half-sizes,
  // 40 and two lines.
  const double symbol = 3 * halfSize(size) + 40 + 2 * line;
  const double text = static_cast<double>(bytes);
  TextReach reach{symbol + text * font * 1.5, symbol + text * line, symbol, symbol + text * line};
  // What layoutRect holds above and below is known closely: the symbol's
  // frame, the year line above it and the name's lines below it, then the
  // frame's padding (and the extent's notation line below).
  const int h = halfSize(size);
  const int lh = lineHeight(fontSizeFor(size));
  const XmlElement* flags = findPath(&individual, "Display/Flags");
  const int pad = flags && flags->attrOr("Enable").find('b') != std::string::npos ? 9 : 7;
  reach.aboveLayout = std::max(2 * h + 3, -(h / 4 - h / 2 - h - 1 - lh)) + pad;
  if (&real == &individual) {
    if (const int lines = nameLinesBound(doc, individual, font))
      reach.belowLayout = std::max(2 * h + 3, h / 2 + h + lh * lines) + pad + 12;
  }
  return reach;
}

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
  // Everything but the people's captions first: it is cheap, and the box only
  // grows, so a person whose whole text reach lies inside it cannot change
  // the result and is not measured.
  Box box;
  std::vector<std::pair<const XmlElement*, Point>> people;
  for (const XmlElement* ind : doc.individuals()) {
    if (!doc.onMap(*ind, map)) continue;
    const Point p = doc.pos(*ind);
    people.emplace_back(ind, p);
    // Within the symbol and its frame (layoutRect's least).
    const double edge = 2 * halfSize(doc.sizeOf(*ind)) + 3 + 7;
    box.include(p.x - edge, -p.y - edge);
    box.include(p.x + edge, -p.y + edge);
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

  const size_t formatBytes = nameFormatBytes(doc);
  for (const auto& [ind, p] : people) {
    const TextReach reach = textReach(doc, *ind, formatBytes);
    if (p.x - reach.across >= box.left() && p.x + reach.across <= box.right() &&
        -p.y - reach.aboveLayout >= box.top() && -p.y + reach.belowLayout <= box.bottom())
      continue;
    const Rect r = layoutRect(doc, *ind);
    const int h = halfSize(doc.sizeOf(*ind));
    box.include(p.x + r[0], -p.y + r[1]);
    // Room below the name for a notation line.
    box.include(p.x + r[2], -p.y + r[3] + 12);
    const std::string marks = utf16Prefix(pathText(ind, "Display/Annotations"), 24);
    if (!marks.empty()) box.include(p.x + h + 4 + textWidth(marks, 8), -p.y + h);
  }

  if (box.empty()) return {-200, -150, 400, 300};
  return {box.left() - 40, box.top() - 40, box.width() + 80, box.height() + 80};
}

}  // namespace tressolind
