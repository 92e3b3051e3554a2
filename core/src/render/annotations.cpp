// Labels and organisation boxes, households, shapes and ink strokes, special
// symbols and secrets.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/line_geometry.h"
#include "tressolind/jsformat.h"
#include "tressolind/renderer.h"
#include "tressolind/symbol_tables.h"
#include "tressolind/text_metrics.h"

namespace tressolind {
namespace {

// Value of one attribute on the element at `path` below `element`; an empty string when either the
// path or the attribute is absent.
std::string attrAt(const XmlElement* element, std::string_view path, std::string_view name) {
  const XmlElement* e = findPath(element, path);
  return e ? e->attrOr(name) : std::string();
}

// `extra` is appended as raw markup before the tag closes, so it must begin with a space and carry
// its own quoting.
void appendRect(std::string& out, double x, double y, double w, double h, std::string_view extra = {}) {
  out += "<rect";
  appendAttr(out, "x", x);
  appendAttr(out, "y", y);
  appendAttr(out, "width", w);
  appendAttr(out, "height", h);
  out += extra;
  out += "/>";
}

// Points written as "x,y x,y …" with jsNumber, the form the SVG points attribute takes.
std::string pointList(const Polyline& points) {
  std::string s;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) s += ' ';
    s += jsNumber(points[i].x);
    s += ',';
    s += jsNumber(points[i].y);
  }
  return s;
}

// An identifier usable inside an SVG id: letters, digits and _ kept, every
// other character (UTF-16 unit) replaced by _.
std::string safeId(std::string_view id) {
  std::string s;
  // Each UTF-16 unit is handled on its own, so a character outside the Basic Multilingual Plane
  // becomes two underscores, and a non-ASCII character inside it becomes one.
  for (char16_t c : toUtf16(id)) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    s += keep ? static_cast<char>(c) : '_';
  }
  return s;
}

// The lines of a box text: each paragraph wrapped on its own, an empty
// paragraph kept as an empty line.
std::vector<std::string> boxLines(std::string_view text, double width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // A trailing carriage return is dropped only before a newline, so "a\r\n\r\nb" yields "a", ""
    // and "b". A final paragraph ending in \r keeps it.
    if (!para.empty() && para.back() == '\r' && nl != std::string_view::npos) para.remove_suffix(1);
    // Text is wrapped at size 11 to the box width less its padding, and never to less than 8
    // units, so a narrow or negative width still gives a usable wrap.
    auto wrapped = wrapText(para, 11, std::max(8.0, width), 0, false);
    if (wrapped && !wrapped->lines.empty()) {
      lines.insert(lines.end(), wrapped->lines.begin(), wrapped->lines.end());
    } else {
      // An empty or unwrappable paragraph still takes one line, which keeps the paragraphs that
      // follow on their own baselines.
      lines.emplace_back();
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

// Draws a label or organisation box as a painted rectangle plus a transparent hit rectangle. The
// box shows either its wrapped text or, when it has no text, its primary picture or a placeholder
// for it. Only the "entity" kind gets default paint (pale yellow fill and black border). Other
// kinds are unpainted unless their Display/Color sets colours.
void GenogramRenderer::drawBox(const XmlElement& box, std::string_view kind) {
  const bool entity = kind == "entity";
  const Point at = doc.pos(box);
  const XmlElement* pos = firstChild(&box, "Position");
  // Document positions grow upwards and SVG y grows downwards, so y is negated.
  const double x = at.x, y = -at.y;
  // A missing Width, Height or Padding falls back to 100, 40 and 5 units.
  const double w = numberOr(pos ? pos->attr("Width") : nullptr, 100);
  const double h = numberOr(pos ? pos->attr("Height") : nullptr, 40);
  const XmlElement* textElement = firstChild(&box, "Text");
  const double pad = numberOr(textElement ? textElement->attr("Padding") : nullptr, 5);
  const std::string content = textOf(textElement);
  const XmlElement* colours = findPath(&box, "Display/Color");
  auto colour = [&](std::string_view name, std::string_view fallback) {
    return colorOr(colours ? colours->attrOr(name) : std::string(), fallback);
  };

  openObject(kind, box);
  std::string paint;
  appendAttr(paint, "fill", colour("Fill", entity ? "#FFFFE0" : "none"));
  appendAttr(paint, "stroke", colour("Border", entity ? "#000000" : "none"));
  appendRect(out, x, y, w, h, paint);
  // The second, classed rectangle repeats the outline so the whole box can be hit even where it
  // has no paint.
  appendRect(out, x, y, w, h, " class=\"hit\"");

  if (content.empty()) {
    const std::string primary = attrAt(&box, "Pictures", "Primary");
    const std::string url = picUrl(primary);
    if (!url.empty()) {
      // The clip id is built from the object's id so that each box's clip path is distinct within
      // one drawing.
      const std::string clipId = "lp_" + safeId(idOf(box));
      out += "<clipPath";
      appendAttr(out, "id", clipId);
      out += '>';
      appendRect(out, x, y, w, h);
      out += "</clipPath><image";
      appendAttr(out, "href", url);
      appendAttr(out, "x", x);
      appendAttr(out, "y", y);
      appendAttr(out, "width", w);
      appendAttr(out, "height", h);
      // "meet" fits the whole picture inside the box with its aspect ratio kept. The clip then
      // trims any overflow to the box.
      out += " preserveAspectRatio=\"xMidYMid meet\"";
      appendAttr(out, "clip-path", "url(#" + clipId + ")");
      out += "/>";
    } else if (!primary.empty()) {
      // No picture URL is available, but the primary id names a known element, so a dashed inset
      // placeholder shows that element's Name, or "Picture".
      auto it = elementsById.find(primary);
      if (it != elementsById.end()) {
        appendRect(out, x + 2, y + 2, w - 4, h - 4,
                   " fill=\"#f1f1ee\" stroke=\"#b9b9b2\" stroke-dasharray=\"3 2\"");
        std::string name = pathText(it->second, "Name");
        out += text(x + w / 2, y + h / 2 + 4, name.empty() ? "Picture" : name, 10, "#77776f", "middle");
      }
    }
  } else {
    const std::vector<std::string> lines = boxLines(content, w - 2 * pad);
    const XmlElement* alignment = firstChild(textElement, "Alignment");
    const bool left = alignment && alignment->attrOr("Horizontal") == "Left";
    const bool top = alignment && alignment->attrOr("Vertical") == "Top";
    const double lh = lineHeight(11);
    // Top alignment puts the first baseline one ascent below the padding. Otherwise the block is
    // centred: with y = 0, h = 40 and three lines of height L, the first baseline sits at 20 − L +
    // 4, and the +4 lowers each line roughly onto its optical middle.
    const double first = top ? y + pad + ascent(11) : y + h / 2 - (static_cast<double>(lines.size()) - 1) * lh / 2 + 4;
    const std::string ink = colour("Text", "#000000");
    for (size_t k = 0; k < lines.size(); ++k) {
      // Empty lines are skipped but still counted in k, so the lines after them keep their places.
      if (lines[k].empty()) continue;
      double baseline = first + static_cast<double>(k) * lh;
      out += left ? text(x + pad, baseline, lines[k], 11, ink, "start")
                  : text(x + w / 2, baseline, lines[k], 11, ink, "middle");
    }
  }
  out += "</g>";
}

// A household needs at least three vertices, and fewer draws nothing. The vertices also go into
// data-verts, and an unfilled hit polygon with the same points follows the visible one.
void GenogramRenderer::drawHousehold(const XmlElement& household) {
  const Polyline verts = canvasPoints(pathText(&household, "Position/Points"));
  if (verts.size() < 3) return;
  const XmlElement* display = firstChild(&household, "Display");
  const XmlElement* colours = firstChild(display, "Color");
  std::string extra;
  appendAttr(extra, "data-verts", routeString(verts));
  openObject("hh", household, extra);
  const std::string points = pointList(verts);
  out += "<polygon";
  appendAttr(out, "points", points);
  appendAttr(out, "fill", colorOr(colours ? colours->attrOr("Fill") : std::string(), "none"));
  // The outline is green unless Display/Color sets a Line colour, and it is 2 units wide. A
  // Pattern of "." dashes it 2 on, 3 off.
  appendAttr(out, "stroke", colorOr(colours ? colours->attrOr("Line") : std::string(), "#008000"));
  out += " stroke-width=\"2\"";
  if (display && display->attrOr("Pattern") == ".") out += " stroke-dasharray=\"2 3\"";
  out += "/><polygon class=\"hit\"";
  appendAttr(out, "points", points);
  out += "/></g>";
}

// Draws a free shape. With fewer than two points nothing is drawn. An ink stroke is always closed
// and filled. Any other shape is a 2-unit path that is filled only when it closes on itself, with
// an optional arrow head at its end.
void GenogramRenderer::drawShape(const XmlElement& shape) {
  const Polyline points = canvasPoints(pathText(&shape, "Position/Points"));
  if (points.size() < 2) return;
  const XmlElement* colours = findPath(&shape, "Display/Color");
  const std::string line = colorOr(colours ? colours->attrOr("Line") : std::string(), "#000000");
  const std::string fill = colours ? colours->attrOr("Fill") : std::string();
  const std::string d = pathData(points);

  if (shape.attrOr("Ink") == "Y") {
    openObject("shp ink", shape);
    out += "<path";
    // Ink strokes are outlines, so the path is closed with Z and filled with the Fill colour or,
    // when none is set, the line colour. The thin round-joined stroke smooths the edge.
    appendAttr(out, "d", d + "Z");
    appendAttr(out, "fill", colorOr(fill, line));
    appendAttr(out, "stroke", line);
    out += " stroke-width=\"0.6\" stroke-linejoin=\"round\"/><path class=\"hit\"";
    appendAttr(out, "d", d + "Z");
    out += "/></g>";
    return;
  }

  // A shape counts as closed only when it has more than two points and its last point equals its
  // first. A two-point line back onto itself stays open.
  const bool closed = points.size() > 2 && points.back() == points.front();
  std::string extra;
  appendAttr(extra, "data-verts", routeString(points));
  openObject("shp", shape, extra);
  out += "<path";
  appendAttr(out, "d", d);
  appendAttr(out, "fill", closed ? colorOr(fill, "none") : "none");
  appendAttr(out, "stroke", line);
  out += " stroke-width=\"2\"/>";
  if (attrAt(&shape, "Display/Arrow", "End") == "Y") out += arrowHead(points, line);
  out += "<path class=\"hit\"";
  appendAttr(out, "d", d);
  // An open shape's hit path is left unfilled, like the drawn path.
  if (!closed) out += " fill=\"none\"";
  out += "/></g>";
}

// Draws a special symbol (a secret, or a culture wave) centred on its position, with half-height a
// from the size. The hit rectangle is 2.2a wide and 2a tall. When the symbol is selected, a
// selection box 3 units larger on every side is drawn behind it.
void GenogramRenderer::drawSpecialSymbol(const XmlElement& symbol) {
  const Point at = doc.pos(symbol);
  const double x = at.x, y = -at.y;
  const int size = doc.sizeOf(symbol);
  const double a = halfSize(size);
  const std::string c = colorOr(symbol.attrOr("Color"), "#000000");
  const double l = 1.1 * a, u = a / 2;

  openObject("sym", symbol);
  if (isSelected(symbol)) appendRect(out, x - l - 3, y - a - 3, 2 * l + 6, 2 * a + 6, " class=\"selbox\"");

  if (symbol.tag == "Secret") {
    out += "<polygon";
    // A filled triangle pointing up: its apex is a/2.5 above the centre, and its base is a/3
    // below, a wide.
    appendAttr(out, "points", pointList({{x - a / 2, y + a / 3}, {x, y - a / 2.5}, {x + a / 2, y + a / 3}}));
    appendAttr(out, "fill", c);
    out += " stroke=\"none\"/>";
  } else {
    // One dip and one hump across 2lk, centred on x.
    auto wave = [&](double dy, double k) {
      double lk = l * k;
      std::string d = "M" + jsNumber(x - lk) + "," + jsNumber(y + dy);
      d += "c" + jsNumber(lk / 2) + "," + jsNumber(1.4 * u) + " " + jsNumber(lk / 2) + "," + jsNumber(1.4 * u) + " " +
           jsNumber(lk) + ",0";
      d += "s" + jsNumber(lk / 2) + "," + jsNumber(-1.4 * u) + " " + jsNumber(lk) + ",0";
      return d;
    };
    // MultipleCultures draws two narrower waves (0.8 of the width), a/3 above and a/3 below the
    // centre. Any other symbol draws one full-width wave on the centre line.
    std::string d = symbol.attrOr("Symbol") == "MultipleCultures" ? wave(-a / 3, 0.8) + wave(a / 3, 0.8) : wave(0, 1);
    out += "<path";
    appendAttr(out, "d", d);
    out += " fill=\"none\"";
    appendAttr(out, "stroke", c);
    appendAttr(out, "stroke-width", genoproStrokeWidth(size));
    out += " stroke-linecap=\"round\"/>";
  }
  appendRect(out, x - l, y - a, 2 * l, 2 * a, " class=\"hit\"");
  out += "</g>";
}

}  // namespace tressolind
