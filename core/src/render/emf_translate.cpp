// The export picture translated into metafile records. Only the SVG the
// renderer writes is understood: groups, rectangles, circles, polygons, paths,
// text, images and clip paths, with the presentation attributes it uses.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "render/emf_internal.h"
#include "tressolind/emf.h"
#include "tressolind/export_picture.h"
#include "tressolind/jsformat.h"
#include "tressolind/text_metrics.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// COLORREF byte order, red in the low byte. colorRef gives this for any "var(...)" colour.
constexpr uint32_t kSelectionBlue = 0x25 | 0x63 << 8 | 0xeb << 16;  // #2563eb, the selection blue
// Logical units per SVG unit: coordinates are rounded to integers after scaling, so 8 keeps an
// eighth of a unit of precision.
constexpr double kUnitsPerPixel = 8;

void put32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}
void putInt(uint8_t* at, int32_t v) { put32(at, static_cast<uint32_t>(v)); }
void put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void putFloat(uint8_t* at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  put32(at, bits);
}

// Rounding to the nearest logical unit, halves upwards, held to 32 bits.
int32_t roundUnit(double v) {
  // NaN becomes 0, and values beyond the 32-bit range are clamped. Halves round up, so 2.5 → 3 and
  // −2.5 → −2.
  const double r = jsRound(v);
  if (!(r == r)) return 0;
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// An attribute as a number: the number it starts with, 0 when it has none.
double numberAttr(const XmlElement& e, std::string_view name, double fallback = 0) {
  // Leading whitespace is skipped. A missing attribute, text with no number at its start, or a
  // non-finite number gives `fallback`.
  const std::string* v = e.attr(name);
  if (!v) return fallback;
  size_t i = 0;
  while (i < v->size() && ((*v)[i] == ' ' || (*v)[i] == '\t' || (*v)[i] == '\n' || (*v)[i] == '\r')) ++i;
  double value = 0;
  const size_t end = scanSvgNumber(*v, i, value);
  return end == i || !std::isfinite(value) ? fallback : value;
}

// Every number of a list written with spaces, commas or both between.
std::vector<double> numberList(std::string_view text) {
  std::vector<double> out;
  size_t i = 0;
  while (i < text.size()) {
    double v = 0;
    const size_t end = scanSvgNumber(text, i, v);
    // A character that starts no number is stepped over, so "1,2 3" and "1 ,2,,3" both give 1, 2,
    // 3.
    if (end == i) {
      ++i;
    } else {
      out.push_back(v);
      i = end;
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A colour as a COLORREF; nothing for the values that mean no paint.
std::optional<uint32_t> colorRef(std::string_view v) {
  // Empty, "none" and the transparent spellings mean no paint.
  if (v.empty() || v == "none"sv || v == "transparent"sv || v == "Transparent"sv) return std::nullopt;
  if (v.substr(0, 4) == "var("sv) return kSelectionBlue;
  if (v[0] == '#' && (v.size() == 7 || v.size() == 4)) {
    int d[6];
    const bool longForm = v.size() == 7;
    for (size_t k = 0; k < (longForm ? 6u : 3u); ++k) {
      d[k] = hexDigit(v[1 + k]);
      // A # colour with a bad hex digit, and any form not handled here (such as a colour name),
      // comes out as black.
      if (d[k] < 0) return 0u;
    }
    uint32_t r, g, b;
    if (longForm) {
      r = d[0] * 16 + d[1];
      g = d[2] * 16 + d[3];
      b = d[4] * 16 + d[5];
    } else {
      // A short form doubles each digit: #abc → aa, bb, cc, since d·17 = d·16 + d.
      r = d[0] * 17;
      g = d[1] * 17;
      b = d[2] * 17;
    }
    return r | g << 8 | b << 16;
  }
  return 0u;
}

// The presentation attributes an element draws with, its own or its
// ancestors'. Null pointers stand for attributes set nowhere.
struct Style {
  const std::string* stroke = nullptr;
  const std::string* fill = nullptr;
  double width = 1;
  const std::string* dash = nullptr;
  const std::string* cap = nullptr;
};

// Each attribute the element sets replaces the inherited one, and the rest pass through. A
// stroke-width that is present but unreadable becomes NaN, which createPen treats as width 1.
Style resolve(const XmlElement& e, const Style& inherited) {
  Style s = inherited;
  if (const std::string* v = e.attr("stroke")) s.stroke = v;
  if (const std::string* v = e.attr("fill")) s.fill = v;
  if (e.hasAttr("stroke-width")) s.width = numberAttr(e, "stroke-width", std::nan(""));
  if (const std::string* v = e.attr("stroke-dasharray")) s.dash = v;
  if (const std::string* v = e.attr("stroke-linecap")) s.cap = v;
  return s;
}

// Direct text of an element, as the reader decoded it.
std::string characterData(const XmlElement& e) {
  std::string text;
  for (const auto& kid : e.kids)
    if (kid.isText()) text += kid.text();
  return text;
}

class Translator {
 public:
  // The viewBox is used only when it holds at least four finite numbers. Otherwise the picture
  // maps 0 0 100 100.
  Translator(const XmlElement& root, const EmfPictures& pictures) : root_(root), pictures_(pictures) {
    const std::string* box = root.attr("viewBox");
    if (box) {
      std::vector<double> n = numberList(*box);
      if (n.size() >= 4 && std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]) &&
          std::isfinite(n[3])) {
        vx_ = n[0];
        vy_ = n[1];
        vw_ = n[2];
        vh_ = n[3];
      }
    }
  }

  // The mapping is set before any drawing record. The window is the viewBox size times 8 in
  // logical units, and the viewport is the rounded-up size in pixels: a viewBox of 300 × 150.5
  // gives a window of 2400 × 1204 over a viewport of 300 × 151.
  std::string run() {
    collectClipPaths();
    const double width = std::ceil(vw_), height = std::ceil(vh_);
    w_.values(emr::kSetMapMode, {8});  // MM_ANISOTROPIC
    w_.values(emr::kSetWindowExtEx, {std::ceil(vw_ * kUnitsPerPixel), std::ceil(vh_ * kUnitsPerPixel)});
    w_.values(emr::kSetWindowOrgEx, {0, 0});
    w_.values(emr::kSetViewportExtEx, {width, height});
    w_.values(emr::kSetViewportOrgEx, {0, 0});
    w_.values(emr::kSetBkMode, {1});       // TRANSPARENT
    w_.values(emr::kSetPolyFillMode, {1});  // ALTERNATE
    walk();
    // The size passed to finish is clamped before the int cast, so a huge viewBox cannot overflow
    // it.
    return w_.finish(static_cast<int>(std::clamp(width, -1e9, 1e9)), static_cast<int>(std::clamp(height, -1e9, 1e9)));
  }

 private:
  int32_t lx(double x) const { return roundUnit((x - vx_) * kUnitsPerPixel); }
  int32_t ly(double y) const { return roundUnit((y - vy_) * kUnitsPerPixel); }

  // Every clip path of the tree by its id, found without recursion.
  void collectClipPaths() {
    std::vector<const XmlElement*> stack{&root_};
    while (!stack.empty()) {
      const XmlElement* e = stack.back();
      stack.pop_back();
      if (e->tag == "clipPath"sv) {
        // The tree is visited in document order, so when ids repeat, the last clip path with that
        // id is the one kept.
        if (const std::string* id = e->attr("id")) clips_[*id] = e;
      }
      for (auto it = e->kids.rbegin(); it != e->kids.rend(); ++it)
        if (it->isElement()) stack.push_back(it->element());
    }
  }

  // The tree in document order with an explicit stack, so deep nesting cannot
  // exhaust the call stack.
  void walk() {
    struct Item {
      const XmlElement* element;
      Style inherited;
    };
    std::vector<Item> stack{{&root_, Style{}}};
    while (!stack.empty()) {
      Item item = stack.back();
      stack.pop_back();
      const XmlElement& e = *item.element;
      // Clip paths are drawn only through clip-path references, and defs and style blocks are not
      // drawn, so their whole subtrees are skipped.
      if (e.tag == "clipPath"sv || e.tag == "defs"sv || e.tag == "style"sv) continue;
      const Style style = resolve(e, item.inherited);
      if (e.tag == "g"sv || e.tag == "svg"sv) {
        for (auto it = e.kids.rbegin(); it != e.kids.rend(); ++it)
          if (it->isElement()) stack.push_back(Item{it->element(), style});
        continue;
      }
      draw(e, style);
    }
  }

  // A referenced clip path turns into a saved device context and a path bracket holding its
  // children's outlines, selected as the clip with RGN_AND. RestoreDC −1 then drops the clip once
  // the element is drawn.
  void draw(const XmlElement& e, const Style& style) {
    bool clipped = false;
    if (const std::string* ref = e.attr("clip-path")) {
      std::string_view r = *ref;
      // Only the form "url(#id)" is understood, and an id with no clip path found draws the
      // element unclipped.
      if (r.size() > 6 && r.substr(0, 5) == "url(#"sv && r.back() == ')') {
        auto found = clips_.find(std::string(r.substr(5, r.size() - 6)));
        if (found != clips_.end()) {
          clipped = true;
          w_.record(emr::kSaveDc, 0, nullptr);
          w_.record(emr::kBeginPath, 0, nullptr);
          for (const auto& kid : found->second->kids)
            if (kid.isElement()) geometry(*kid.element());
          w_.record(emr::kEndPath, 0, nullptr);
          w_.values(emr::kSelectClipPath, {1});  // RGN_AND
        }
      }
    }

    if (e.tag == "text"sv) {
      const std::string content = characterData(e);
      if (!content.empty()) {
        const std::string* anchor = e.attr("text-anchor");
        const std::string* weight = e.attr("font-weight");
        double size = numberAttr(e, "font-size", 11);
        if (!(size > 0)) size = 11;
        // Its own fill or the inherited one; black when neither is a colour.
        text(numberAttr(e, "x"), numberAttr(e, "y"), content, size,
             colorRef(style.fill ? *style.fill : "").value_or(0),
             anchor ? *anchor : "start", weight && (*weight == "bold"sv || *weight == "600"sv));
      }
    } else if (e.tag == "image"sv) {
      const std::string* href = e.attr("href");
      if (!href) href = e.attr("xlink:href");
      if (href) {
        auto found = pictures_.find(*href);
        if (found != pictures_.end())
          bitmap(found->second, numberAttr(e, "x"), numberAttr(e, "y"), numberAttr(e, "width"),
                 numberAttr(e, "height"));
      }
    } else {
      shape(e, style);
    }

    if (clipped) w_.values(emr::kRestoreDc, {-1});
  }

  void shape(const XmlElement& e, const Style& style) {
    std::optional<uint32_t> fill;
    if (e.tag == "path"sv) {
      // A path with no fill, or an empty one, is drawn without a brush. Any other shape with no
      // fill at all is filled black, and "none" gives no brush for either.
      if (style.fill && !style.fill->empty()) fill = colorRef(*style.fill);
    } else {
      fill = style.fill ? colorRef(*style.fill) : std::optional<uint32_t>(0);
    }
    const std::optional<uint32_t> stroke = style.stroke ? colorRef(*style.stroke) : std::nullopt;

    uint32_t pen = 0, brush = 0;
    if (stroke) {
      pen = createPen(*stroke, style);
      w_.values(emr::kSelectObject, {static_cast<double>(pen)});
    } else {
      w_.values(emr::kSelectObject, {static_cast<double>(emr::kNullPen)});
    }
    if (fill) {
      brush = w_.newHandle();
      w_.values(emr::kCreateBrushIndirect, {static_cast<double>(brush), 0, static_cast<double>(*fill), 0});
      w_.values(emr::kSelectObject, {static_cast<double>(brush)});
    } else {
      w_.values(emr::kSelectObject, {static_cast<double>(emr::kNullBrush)});
    }
    geometry(e);
    // Each pen or brush created here is deselected by selecting the stock null objects, then
    // deleted, and its handle is returned to the writer. Stock objects (handle 0 in this loop) are
    // skipped.
    for (uint32_t object : {pen, brush}) {
      if (!object) continue;
      w_.values(emr::kSelectObject, {static_cast<double>(emr::kNullPen)});
      w_.values(emr::kSelectObject, {static_cast<double>(emr::kNullBrush)});
      w_.values(emr::kDeleteObject, {static_cast<double>(object)});
      w_.releaseHandle(object);
    }
  }

  uint32_t createPen(uint32_t colour, const Style& style) {
    // A NaN or zero width counts as 1.
    const double width = style.width == style.width && style.width != 0 ? style.width : 1;
    std::vector<int32_t> dashes;
    if (style.dash) {
      // Each dash length is scaled to logical units and kept at 1 or more, so "2 3" becomes 16 and
      // 24.
      for (double d : numberList(*style.dash)) dashes.push_back(std::max(1, roundUnit(d * kUnitsPerPixel)));
    }
    // An unset linecap counts as round.
    const std::string_view cap = style.cap ? std::string_view(*style.cap) : "round"sv;
    uint32_t penStyle = 0x10000;                     // PS_GEOMETRIC
    if (!dashes.empty()) penStyle |= 7;              // PS_USERSTYLE
    if (cap == "round"sv) {
      penStyle |= 0;                                 // round cap, round join
    } else {
      penStyle |= cap == "square"sv ? 0x100 : 0x200;  // square or flat cap
      penStyle |= 0x2000;                             // miter join
    }
    const uint32_t handle = w_.newHandle();
    const size_t n = dashes.size();
    w_.record(emr::kExtCreatePen, 44 + 4 * n, [&](uint8_t* p) {
      put32(p + 0, handle);
      // The bitmap offsets and the record size are written as 52 + 4n, the end of the record, with
      // sizes of 0, so the pen has no brush bitmap.
      put32(p + 4, static_cast<uint32_t>(52 + 4 * n));  // no brush bitmap
      put32(p + 8, 0);
      put32(p + 12, static_cast<uint32_t>(52 + 4 * n));
      put32(p + 16, 0);
      put32(p + 20, penStyle);
      // The pen width is scaled to logical units and kept at 1 or more.
      putInt(p + 24, std::max(1, roundUnit(width * kUnitsPerPixel)));
      put32(p + 28, 0);  // BS_SOLID
      put32(p + 32, colour);
      put32(p + 36, 0);
      put32(p + 40, static_cast<uint32_t>(n));
      for (size_t k = 0; k < n; ++k) putInt(p + 44 + 4 * k, dashes[k]);
    });
    return handle;
  }

  // Writes a polygon or polyline record: its bounding box in logical units, the point count, then
  // each point as two 32-bit values. With no points the box stays 0, 0, 0, 0.
  void polyRecord(uint32_t type, const std::vector<Point>& points) {
    const size_t n = points.size();
    std::vector<int32_t> xy(2 * n);
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t k = 0; k < n; ++k) {
      xy[2 * k] = lx(points[k].x);
      xy[2 * k + 1] = ly(points[k].y);
      if (k == 0 || xy[2 * k] < minX) minX = xy[2 * k];
      if (k == 0 || xy[2 * k] > maxX) maxX = xy[2 * k];
      if (k == 0 || xy[2 * k + 1] < minY) minY = xy[2 * k + 1];
      if (k == 0 || xy[2 * k + 1] > maxY) maxY = xy[2 * k + 1];
    }
    w_.record(type, 20 + 8 * n, [&](uint8_t* p) {
      putInt(p, minX);
      putInt(p + 4, minY);
      putInt(p + 8, maxX);
      putInt(p + 12, maxY);
      put32(p + 16, static_cast<uint32_t>(n));
      for (size_t k = 0; k < 2 * n; ++k) putInt(p + 20 + 4 * k, xy[k]);
    });
  }

  // The outline records of a shape, without pen or brush.
  void geometry(const XmlElement& e) {
    if (e.tag == "rect"sv) {
      const double x = numberAttr(e, "x"), y = numberAttr(e, "y");
      w_.values(emr::kRectangle, {static_cast<double>(lx(x)), static_cast<double>(ly(y)),
                                  static_cast<double>(lx(x + numberAttr(e, "width"))),
                                  static_cast<double>(ly(y + numberAttr(e, "height")))});
    } else if (e.tag == "circle"sv) {
      const double cx = numberAttr(e, "cx"), cy = numberAttr(e, "cy"), r = numberAttr(e, "r");
      w_.values(emr::kEllipse, {static_cast<double>(lx(cx - r)), static_cast<double>(ly(cy - r)),
                                static_cast<double>(lx(cx + r)), static_cast<double>(ly(cy + r))});
    } else if (e.tag == "polygon"sv) {
      const std::vector<double> n = numberList(e.attrOr("points"));
      std::vector<Point> points;
      // The points list is read as x, y pairs, and an odd number left over is dropped. Fewer than
      // two points writes nothing.
      for (size_t k = 0; k + 1 < n.size(); k += 2) points.push_back(Point{n[k], n[k + 1]});
      if (points.size() >= 2) polyRecord(emr::kPolygon, points);
    } else if (e.tag == "path"sv) {
      // Curves and arcs come back flattened. Each subpath becomes its own record, a polygon when
      // it was closed with Z and a polyline otherwise.
      for (const Polyline& line : flattenPath(e.attrOr("d")))
        polyRecord(line.closed ? emr::kPolygon : emr::kPolyline, line.points);
    }
  }

  void text(double x, double y, const std::string& content, double size, uint32_t colour, std::string_view anchor,
            bool bold) {
    // Fonts are cached by size and weight, so each combination is created once for the whole
    // picture.
    const std::pair<double, bool> key{size, bold};
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
      const uint32_t handle = w_.newHandle();
      w_.record(emr::kExtCreateFontIndirectW, 96, [&](uint8_t* p) {
        put32(p, handle);
        // A negative height asks for the character height rather than the cell height, so the text
        // matches the SVG font-size.
        putInt(p + 4, -roundUnit(size * kUnitsPerPixel));
        put32(p + 20, bold ? 700 : 400);
        constexpr std::string_view face = "Arial";
        for (size_t k = 0; k < face.size(); ++k) put16(p + 32 + 2 * k, static_cast<uint16_t>(face[k]));
      });
      found = fonts_.emplace(key, handle).first;
    }
    w_.values(emr::kSelectObject, {static_cast<double>(found->second)});
    // 24 is TA_BASELINE, since SVG text y is the baseline. Adding 6 gives TA_CENTER for "middle",
    // and adding 2 gives TA_RIGHT for "end".
    const double align = 24 + (anchor == "middle"sv ? 6 : anchor == "end"sv ? 2 : 0);  // TA_BASELINE
    w_.values(emr::kSetTextAlign, {align});
    w_.values(emr::kSetTextColor, {static_cast<double>(colour)});

    // Characters outside the Basic Multilingual Plane go as their surrogate
    // pairs, each unit with its own advance.
    const std::u16string units = toUtf16(content);
    const size_t n = units.size();
    // The UTF-16 string's byte length is padded to a multiple of 4 so the advances that follow are
    // aligned: 3 units are 6 bytes, padded to 8.
    const size_t s = (2 * n + 3) / 4 * 4;
    w_.record(emr::kExtTextOutW, 68 + s + 4 * n, [&](uint8_t* p) {
      putInt(p + 8, -1);  // bounds 0, 0, -1, -1
      putInt(p + 12, -1);
      put32(p + 16, 1);  // GM_COMPATIBLE
      putFloat(p + 20, 1);
      putFloat(p + 24, 1);
      putInt(p + 28, lx(x));
      putInt(p + 32, ly(y));
      put32(p + 36, static_cast<uint32_t>(n));
      // The offsets 76 and 76 + s match where the characters and the advances are written (p + 68
      // and p + 68 + s), so the payload starts 8 bytes into the record.
      put32(p + 40, 76);
      put32(p + 44, 0);
      putInt(p + 56, -1);  // rectangle 0, 0, -1, -1
      putInt(p + 60, -1);
      put32(p + 64, static_cast<uint32_t>(76 + s));
      for (size_t k = 0; k < n; ++k) put16(p + 68 + 2 * k, static_cast<uint16_t>(units[k]));
      // Each UTF-16 unit gets its own advance from the same text metrics the renderer uses, so the
      // metafile spacing follows the SVG layout.
      for (size_t k = 0; k < n; ++k)
        putInt(p + 68 + s + 4 * k,
               roundUnit(scaledTextWidth(std::u16string_view(&units[k], 1), size) * kUnitsPerPixel));
    });
    w_.values(emr::kSelectObject, {static_cast<double>(emr::kNullPen)});
  }

  void bitmap(const EmfPicture& picture, double x, double y, double pw, double ph) {
    const int w = picture.width, h = picture.height;
    // A picture with a non-positive size, or with a pixel buffer that is not exactly w·h·4 bytes,
    // is left out.
    if (w <= 0 || h <= 0 || picture.rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return;
    const size_t bits = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    const int32_t left = lx(x), top = ly(y), right = lx(x + pw), bottom = ly(y + ph);
    const auto* rgba = reinterpret_cast<const uint8_t*>(picture.rgba.data());
    w_.record(emr::kStretchDiBits, 112 + bits, [&](uint8_t* p) {
      putInt(p + 0, left);
      putInt(p + 4, top);
      putInt(p + 8, right);
      putInt(p + 12, bottom);
      putInt(p + 16, left);
      putInt(p + 20, top);
      put32(p + 32, static_cast<uint32_t>(w));
      put32(p + 36, static_cast<uint32_t>(h));
      // The header is placed at 80 and the bits at 120, record offsets that match p + 72 and p +
      // 112 below.
      put32(p + 40, 80);
      put32(p + 44, 40);
      put32(p + 48, 120);
      put32(p + 52, static_cast<uint32_t>(bits));
      put32(p + 56, 0);           // DIB_RGB_COLORS
      put32(p + 60, 0x00CC0020);  // SRCCOPY
      putInt(p + 64, right - left);
      putInt(p + 68, bottom - top);
      uint8_t* info = p + 72;  // BITMAPINFOHEADER
      put32(info, 40);
      put32(info + 4, static_cast<uint32_t>(w));
      put32(info + 8, static_cast<uint32_t>(h));  // positive: bottom row first
      put16(info + 12, 1);
      put16(info + 14, 32);
      uint8_t* out = p + 112;
      // Rows are written from the bottom up because the header's height is positive, and each RGBA
      // pixel is stored as B, G, R, 0.
      for (int row = h - 1; row >= 0; --row) {
        const uint8_t* in = rgba + static_cast<size_t>(row) * static_cast<size_t>(w) * 4;
        for (int col = 0; col < w; ++col, in += 4, out += 4) {
          // The metafile's pixels have no transparency: see-through parts of
          // a picture are laid on white, as the page shows them.
          const unsigned a = in[3];
          // Each channel is composited over white with rounding: a = 0 gives 255, a = 255 keeps c,
          // and a = 128 with c = 0 gives 127.
          auto over = [a](unsigned c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
          out[0] = over(in[2]);
          out[1] = over(in[1]);
          out[2] = over(in[0]);
          out[3] = 0;
        }
      }
    });
  }

  struct PairHash {
    size_t operator()(const std::pair<double, bool>& k) const {
      // The weight flag takes the low bit, so the two weights of one size hash differently.
      return std::hash<double>()(k.first) * 2 + (k.second ? 1 : 0);
    }
  };

  const XmlElement& root_;
  const EmfPictures& pictures_;
  EmfWriter w_;
  double vx_ = 0, vy_ = 0, vw_ = 100, vh_ = 100;
  std::unordered_map<std::string, const XmlElement*> clips_;
  std::unordered_map<std::pair<double, bool>, uint32_t, PairHash> fonts_;
};

// The text without a leading XML declaration.
std::string_view withoutDeclaration(std::string_view svg) {
  // Leading whitespace and an "<?xml … ?>" declaration are removed before parsing. A declaration
  // with no closing "?>" leaves nothing to parse.
  size_t i = 0;
  while (i < svg.size() && (svg[i] == ' ' || svg[i] == '\t' || svg[i] == '\n' || svg[i] == '\r')) ++i;
  if (svg.substr(i, 5) == "<?xml"sv) {
    const size_t end = svg.find("?>", i);
    return end == std::string_view::npos ? std::string_view() : svg.substr(end + 2);
  }
  return svg;
}

}  // namespace

// The distinct image hrefs of an SVG in document order, with xlink:href read when href is absent.
// These are the keys under which svgToEmf looks up pictures.
std::vector<std::string> imageHrefs(std::string_view svg) {
  std::vector<std::string> hrefs;
  const auto root = parseXml(withoutDeclaration(svg));
  std::vector<const XmlElement*> stack{root.get()};
  while (!stack.empty()) {
    const XmlElement* e = stack.back();
    stack.pop_back();
    if (e->tag == "image"sv) {
      const std::string* href = e->attr("href");
      if (!href) href = e->attr("xlink:href");
      if (href && std::find(hrefs.begin(), hrefs.end(), *href) == hrefs.end()) hrefs.push_back(*href);
    }
    for (auto it = e->kids.rbegin(); it != e->kids.rend(); ++it)
      if (it->isElement()) stack.push_back(it->element());
  }
  return hrefs;
}

std::string svgToEmf(std::string_view svg, const EmfPictures& pictures) {
  const auto root = parseXml(withoutDeclaration(svg));
  return Translator(*root, pictures).run();
}

std::string exportEmf(const GenoDocument& doc, std::string_view map, const RenderOptions& options,
                      const EmfPictures& pictures) {
  // Renders the export picture as SVG, then translates that SVG into a metafile. Images whose href
  // has no entry in `pictures` are left out.
  return svgToEmf(exportPicture(doc, map, options).svg, pictures);
}

}  // namespace tressolind
