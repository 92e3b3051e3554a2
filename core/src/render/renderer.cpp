// Construction of a drawing, its indexes, the drawing order and the small
// helpers every drawing file shares.
#include "tressolind/renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "render/line_geometry.h"
#include "tressolind/extents.h"
#include "tressolind/jsformat.h"
#include "tressolind/symbol_tables.h"

namespace tressolind {

// ---- shared helpers -------------------------------------------------------

std::string colorOr(std::string_view value, std::string_view fallback) {
  // An empty value takes the fallback, and "Transparent" becomes SVG's "none"; anything else is
  // returned as given.
  if (value.empty()) return std::string(fallback);
  if (value == "Transparent") return "none";
  return std::string(value);
}

// The first point gets M and every later one gets L, with each coordinate written to one decimal
// by appendJsFixed1. An empty list gives an empty string.
std::string pathData(const std::vector<Point>& points) {
  std::string d;
  d.reserve(points.size() * 16);
  for (size_t i = 0; i < points.size(); ++i) {
    d += i == 0 ? 'M' : 'L';
    appendJsFixed1(d, points[i].x);
    d += ',';
    appendJsFixed1(d, points[i].y);
  }
  return d;
}

// Space-separated "x,y" pairs rounded by jsRound, so (1.4, 2.6) is written as "1,3".
std::string routeString(const std::vector<Point>& points) {
  std::string r;
  r.reserve(points.size() * 10);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) r += ' ';
    appendJsNumber(r, jsRound(points[i].x));
    r += ',';
    appendJsNumber(r, jsRound(points[i].y));
  }
  return r;
}

// Escapes &, <, > and ", but not the apostrophe that appendAttr also escapes.
std::string escapeSvgText(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

void appendAttr(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendJsNumber(out, value);
  out += '"';
}

// Runs with nothing to escape are copied in bulk between replacements, so a"b is written as
// a&quot;b.
void appendAttr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  // The same escapes as escapeAttr, appended in place.
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char* rep;
    switch (value[i]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      case '\'': rep = "&#39;"; break;
      default: continue;
    }
    out.append(value.substr(start, i - start));
    out += rep;
    start = i + 1;
  }
  out.append(value.substr(start));
  out += '"';
}

namespace {

// Stacking order from the `z` attribute of Position: 100 when absent, empty or
// not a number.
double zOf(const XmlElement& element) {
  const XmlElement* pos = firstChild(&element, "Position");
  const std::string* z = pos ? pos->attr("z") : nullptr;
  if (!z) return 100;
  std::string t = trim(*z);
  if (t.empty()) return 100;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || std::isnan(v)) return 100;
  return v;
}

// Lower z comes first, so it is drawn first and lies underneath. The sort is stable, so equal z
// keeps document order.
std::vector<const XmlElement*> byZ(std::vector<const XmlElement*> items) {
  std::vector<std::pair<double, const XmlElement*>> keyed;
  keyed.reserve(items.size());
  for (const XmlElement* e : items) keyed.emplace_back(zOf(*e), e);
  // Most documents stack nothing: the order is the document's.
  if (std::is_sorted(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
    return items;
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) items[i] = keyed[i].second;
  return items;
}

// True when the letter appears anywhere in Display/Flags Enable.
bool hasFlag(const XmlElement& individual, char letter) {
  const XmlElement* flags = findPath(&individual, "Display/Flags");
  const std::string* enable = flags ? flags->attr("Enable") : nullptr;
  return enable && enable->find(letter) != std::string::npos;
}

}  // namespace

// ---- construction ---------------------------------------------------------

GenogramRenderer::GenogramRenderer(const GenoDocument& d, std::string m, std::vector<std::string> selection,
                                   RenderOptions options)
    : doc(d), map(std::move(m)), sel(selection.begin(), selection.end()), opts(std::move(options)) {
  // An explicit notation option wins; otherwise the document's SymbolNotation is passed to
  // resolveNotation.
  std::string requested = opts.notation;
  if (requested.empty()) requested = pathText(&doc.root(), "Global/Display/SymbolNotation");
  notation = std::string(resolveNotation(requested));
  // The medical options belong to the GenoPro notation alone.
  if (notation != "genopro") opts.medical = {};
  if (opts.today.empty()) opts.today = todayKey();
  defaultMap_ = doc.defaultMap();
  globalColors_ = findPath(&doc.root(), "Global/Display/Colors");
  dateTag_ = pathText(&doc.root(), "Global/Display/Tag");
  nameFormatBytes_ = nameFormatBytes(doc);
  // A zero, negative or non-finite scale leaves the minimum text size as initialised.
  if (opts.scale > 0 && std::isfinite(opts.scale)) minTextSize_ = kMinTextPixels / opts.scale;
  // The indexes must come first: geometry uses onMap, idOf's positional identifiers and realOf's
  // lookups in elementsById.
  buildIndexes();
  buildGeometry();
}

// The first pass only counts items and links, so the maps are reserved once.
void GenogramRenderer::buildIndexes() {
  size_t items = 0, links = 0;
  for (const XmlNode& node : doc.root().kids)
    if (const XmlElement* collection = node.element()) {
      items += collection->kids.size();
      if (collection->tag == "PedigreeLinks") links += collection->kids.size();
    }
  elementsById.reserve(items);
  linksByFamily.reserve(links / 2 + 1);
  linksByIndividual.reserve(links);

  static const std::string kNone;
  std::unordered_set<std::string_view> seenCollections;
  for (const XmlNode& node : doc.root().kids) {
    const XmlElement* collection = node.element();
    if (!collection) continue;
    // Positional identifiers resolve through the first collection of a tag.
    bool positional = seenCollections.insert(collection->tag).second;
    bool pedigree = collection->tag == "PedigreeLinks";
    size_t index = 0;
    for (const XmlNode& itemNode : collection->kids) {
      const XmlElement* item = itemNode.element();
      if (!item) continue;
      const std::string* id = item->attr("ID");
      // emplace keeps the first element when an ID repeats.
      if (id && !id->empty())
        elementsById.emplace(*id, item);
      else if (positional)
        positions.emplace(item, std::pair<std::string_view, size_t>(collection->tag, index));
      ++index;
      if (pedigree && item->tag == "PedigreeLink") {
        const std::string* family = item->attr("Family");
        const std::string* person = item->attr("Individual");
        // Links with no Family or Individual are filed under the empty key held by the static
        // kNone. The other keys are views into the document's attribute text, so that text must
        // stay alive and unchanged.
        linksByFamily[family ? std::string_view(*family) : std::string_view(kNone)].push_back(item);
        linksByIndividual[person ? std::string_view(*person) : std::string_view(kNone)].push_back(item);
      }
    }
  }
}

bool GenogramRenderer::onMap(const XmlElement& element) const {
  const XmlElement* pos = firstChild(&element, "Position");
  const std::string* m = pos ? pos->attr("GenoMap") : nullptr;
  // An empty map name means the first map, as in the document model.
  return (m && !m->empty() ? *m : defaultMap_) == map;
}

// Canvas y is the document's negated. Dots and crosses keep 0.35 of the normal half-size, which
// also shrinks the outline that lines are clipped to.
IndGeom GenogramRenderer::geometryOf(const XmlElement& individual) const {
  IndGeom g;
  Point p = doc.pos(individual);
  g.x = p.x;
  g.y = -p.y;
  g.size = doc.sizeOf(individual);
  g.kind = personKind(individual);
  g.element = &individual;
  g.h = halfSize(g.size);
  // Miscarriages and terminations are small marks, not full symbols.
  if (g.kind == "dot" || g.kind == "cross") g.h *= 0.35;
  return g;
}

// Individuals without an ID are keyed by idOf. When keys repeat, the first wins.
void GenogramRenderer::buildGeometry() {
  for (const XmlElement* individual : doc.individuals()) {
    if (!onMap(*individual)) continue;
    std::string key = individual->attrOr("ID");
    if (key.empty()) key = idOf(*individual);
    if (ind.count(key)) continue;  // duplicate IDs: lines attach to the first
    ind.emplace(std::move(key), geometryOf(*individual));
  }
}

// ---- queries --------------------------------------------------------------

std::string GenogramRenderer::idOf(const XmlElement& element) const {
  const std::string* id = element.attr("ID");
  if (id && !id->empty()) return *id;
  auto it = positions.find(&element);
  if (it != positions.end()) return std::string(it->second.first) + "#" + std::to_string(it->second.second);
  return objectIdentifier(doc, element);
}

// A one-entry cache for repeated lookups of the same id, as during outline clipping. Misses are
// not cached, and positionsChanged clears the entry.
const IndGeom* GenogramRenderer::geometry(std::string_view id) const {
  if (lastGeometry_ && id == lastGeometryId_) return lastGeometry_;
  auto it = ind.find(id);
  if (it == ind.end()) return nullptr;
  lastGeometryId_.assign(id);
  lastGeometry_ = &it->second;
  return lastGeometry_;
}

// Lookups are cached as "path@attribute", and a missing colour is cached as an empty string. The
// search is linear over the few keys asked for.
std::string GenogramRenderer::documentColour(std::string_view path, std::string_view attribute) const {
  std::string key(path);
  key += '@';
  key += attribute;
  for (const auto& entry : globalColourCache_)
    if (entry.first == key) return entry.second;
  const XmlElement* e = globalColors_ ? findPath(globalColors_, path) : nullptr;
  globalColourCache_.emplace_back(std::move(key), e ? e->attrOr(attribute) : std::string());
  return globalColourCache_.back().second;
}

// IDs are tried first; anything else, such as positional identifiers, goes through resolveObject.
const XmlElement* GenogramRenderer::element(std::string_view id) const {
  auto it = elementsById.find(id);
  if (it != elementsById.end()) return it->second;
  return resolveObject(doc, id).element;
}

// Only one hop is followed, and a target that is not an indexed ID leaves the individual as
// itself.
const XmlElement& GenogramRenderer::realOf(const XmlElement& individual) const {
  const std::string* target = individual.attr("IndividualInternalHyperlink");
  if (!target || target->empty()) return individual;
  auto it = elementsById.find(*target);
  return it == elementsById.end() ? individual : *it->second;
}

std::string GenogramRenderer::genderOf(const XmlElement& individual) const {
  const XmlElement& real = realOf(individual);
  // A NonBinary gender identity on the real person overrides Gender with "N".
  if (pathText(&real, "GenderIdentity") == "NonBinary") return "N";
  return pathText(&real, "Gender");
}

std::string GenogramRenderer::displayNameOf(const XmlElement& individual) const {
  const XmlElement& real = realOf(individual);
  if (&real == &individual) return doc.displayName(individual);
  // A copy shows its own custom name, else the name of the person it copies.
  std::string own = pathText(&individual, "Name/Display");
  return own.empty() ? doc.displayName(real) : own;
}

// The death cause is checked before the flag, and the flag before gender. A miscarriage is a
// triangle under NSGC and a dot otherwise. A male is a triangle with the kinship option outside
// NSGC. An unknown gender ends as a diamond under NSGC, or with the GenoPro medical diamond
// option, and as a question otherwise.
std::string GenogramRenderer::personKind(const XmlElement& individual) const {
  const XmlElement& real = realOf(individual);
  std::string cause = pathText(&real, "Death/Cause");
  if (cause == "Miscarriage") return nsgc() ? "triangle" : "dot";
  if (cause == "Abortion") return nsgc() ? "triangle" : "cross";
  if (cause == "EctopicPregnancy") return "triangle";
  if (!nsgc() && hasFlag(individual, 'p')) return "triangle";
  std::string g = genderOf(individual);
  if (g == "M") return opts.kinship && !nsgc() ? "triangle" : "square";
  if (g == "F") return "circle";
  if (g == "P") return "diamond";
  if (nsgc()) return "diamond";
  if (g == "N" && mcgoldrick()) return "arch";
  if (genopro() && opts.medical.diamond) return "diamond";
  return "question";
}

// Persons are tested against their kind's shape with half-size h. The triangle widens downward on
// the canvas: for h = 10, at dy = 0 it allows |dx| up to 5. An arch is a square in its lower half
// and a half-disc above. Any other id is tested against its position box, 100 by 40 unless Width
// or Height parse.
bool GenogramRenderer::inside(std::string_view id, Point p) const {
  if (const IndGeom* g = geometry(id)) {
    double dx = p.x - g->x, dy = p.y - g->y, h = g->h;
    const std::string& k = g->kind;
    if (k == "circle" || k == "dot") return dx * dx + dy * dy <= h * h;
    if (k == "triangle") return dy >= -h && dy <= h && std::abs(dx) <= (dy + h) / 2;
    if (k == "diamond") return std::abs(dx) + std::abs(dy) <= h;
    if (k == "arch") {
      if (dy >= 0) return std::abs(dx) <= h && dy <= h;
      return dx * dx + dy * dy <= h * h;
    }
    return std::abs(dx) <= h && std::abs(dy) <= h;
  }
  const XmlElement* e = element(id);
  if (!e) return false;
  Point at = doc.pos(*e);
  const XmlElement* pos = firstChild(e, "Position");
  auto dim = [&](std::string_view name, double fallback) {
    const std::string* v = pos ? pos->attr(name) : nullptr;
    if (!v || trim(*v).empty()) return fallback;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    // Unlike zOf, a trailing suffix is accepted: "12abc" reads as 12.
    return end == v->c_str() || std::isnan(d) ? fallback : d;
  };
  double w = dim("Width", 100), h = dim("Height", 40);
  double left = at.x, top = -at.y;
  return p.x >= left && p.x <= left + w && p.y >= top && p.y <= top + h;
}

// Gives an empty string when the size is too small to show.
std::string GenogramRenderer::text(double x, double y, std::string_view content, double size,
                                   std::string_view colour, std::string_view anchor) const {
  std::string t;
  appendText(t, x, y, content, size, colour, anchor);
  return t;
}

void GenogramRenderer::appendText(std::string& t, double x, double y, std::string_view content, double size,
                                  std::string_view colour, std::string_view anchor) const {
  if (textShown(size)) tressolind::appendText(t, x, y, content, size, colour, anchor);
}

void appendText(std::string& t, double x, double y, std::string_view content, double size, std::string_view colour,
                std::string_view anchor) {
  t += "<text";
  appendAttr(t, "x", x);
  appendAttr(t, "y", y);
  appendAttr(t, "font-size", size);
  appendAttr(t, "fill", colour);
  // Text carries stroke none so it does not take the stroke its object group sets.
  t += " stroke=\"none\"";
  appendAttr(t, "text-anchor", anchor);
  t += '>';
  for (char c : content) {
    switch (c) {
      case '&': t += "&amp;"; break;
      case '<': t += "&lt;"; break;
      case '>': t += "&gt;"; break;
      case '"': t += "&quot;"; break;
      default: t += c;
    }
  }
  t += "</text>";
}

// Empty when there is no picture id or no callback.
std::string GenogramRenderer::picUrl(std::string_view pictureId) const {
  if (pictureId.empty() || !opts.pictures) return {};
  return opts.pictures(std::string(pictureId));
}

// The caller must close the group with </g>. The "sel" class marks ids in the selection, and extra
// is appended raw.
void GenogramRenderer::openObject(std::string_view kind, const XmlElement& element, std::string_view extra) {
  std::string id = idOf(element);
  out += "<g class=\"obj ";
  out += kind;
  if (sel.count(id)) out += " sel";
  out += '"';
  appendAttr(out, "data-id", id);
  out += extra;
  out += '>';
}

double GenogramRenderer::strokeWidth(int sizeCode) const { return strokeWidthFor(sizeCode, notation); }

// ---- the drawing ----------------------------------------------------------

std::string GenogramRenderer::render() {
  std::string svg;
  renderInto(svg);
  return svg;
}

namespace {

// Rewrites every character outside ASCII as a numeric character reference
// (&#233;), in place in the string's own memory. Invalid UTF-8 becomes
// U+FFFD, as a UTF-8 decoder would read it. Markup characters are never above
// 0x7F, so only text and attribute values change, and both read back the same.
void toAsciiMarkup(std::string& s) {
  // A first pass records every non-ASCII sequence and the total growth; a second pass rewrites the
  // string in place.
  struct Sequence {
    size_t at, length;
    uint32_t code;
  };
  std::vector<Sequence> found;
  size_t grow = 0;
  const size_t n = s.size();
  auto cont = [&](size_t i) { return i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
  auto low6 = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i]) & 0x3F); };
  auto digitsOf = [](uint32_t v) {
    size_t d = 1;
    while (v >= 10) v /= 10, ++d;
    return d;
  };
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    Sequence q{i, 1, 0xFFFD};
    // Lead bytes 0xC2 and up exclude overlong two-byte forms. Three-byte values below 0x800 and
    // surrogates, and four-byte values outside 0x10000 to 0x10FFFF, stay U+FFFD. A bad byte is
    // consumed alone.
    if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
      q = {i, 2, ((c & 0x1Fu) << 6) | low6(i + 1)};
    } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
      uint32_t v = ((c & 0x0Fu) << 12) | (low6(i + 1) << 6) | low6(i + 2);
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) q = {i, 3, v};
    } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      uint32_t v = ((c & 0x07u) << 18) | (low6(i + 1) << 12) | (low6(i + 2) << 6) | low6(i + 3);
      if (v >= 0x10000 && v <= 0x10FFFF) q = {i, 4, v};
    }
    found.push_back(q);
    // Each reference is longer than its bytes, so growth is never negative: é (C3 A9) becomes
    // "&#233;", 6 bytes for 2, so it grows by 4. A bad byte becomes "&#65533;", growing by 7.
    grow += 3 + digitsOf(q.code) - q.length;  // "&#" digits ";" replaces the bytes
    i += q.length;
  }
  if (found.empty()) return;
  s.resize(n + grow);
  // From the back: each run of ASCII moves right by what the references
  // before it add, then the reference is written in front of it.
  size_t write = n + grow;
  size_t read = n;
  // tail is the ASCII between this sequence and the one after it, or the end of the string. Moving
  // it before writing the reference keeps unread bytes from being overwritten.
  for (size_t k = found.size(); k-- > 0;) {
    const Sequence& q = found[k];
    const size_t tail = read - (q.at + q.length);
    write -= tail;
    std::memmove(s.data() + write, s.data() + q.at + q.length, tail);
    char reference[16] = {'&', '#'};
    char* end = std::to_chars(reference + 2, reference + sizeof reference, q.code).ptr;
    *end++ = ';';
    const size_t length = static_cast<size_t>(end - reference);
    write -= length;
    std::memcpy(s.data() + write, reference, length);
    read = q.at;
  }
}

}  // namespace

// Built once and kept until individualAdded resets it. Ink shapes are split from other shapes so
// they can be drawn last. Households and specials keep document order, and secrets follow the
// special symbols.
const GenogramRenderer::DrawingOrder& GenogramRenderer::drawingOrder() {
  if (order_) return *order_;
  auto onThisMap = [&](const std::vector<XmlElement*>& all) {
    std::vector<const XmlElement*> r;
    for (const XmlElement* e : all)
      if (onMap(*e)) r.push_back(e);
    return r;
  };
  DrawingOrder o;
  o.households = onThisMap(doc.households());
  std::vector<const XmlElement*> shapes;
  for (const XmlElement* e : onThisMap(doc.shapes())) (e->attrOr("Ink") == "Y" ? o.ink : shapes).push_back(e);
  o.shapes = byZ(std::move(shapes));
  o.ink = byZ(std::move(o.ink));
  o.entities = byZ(onThisMap(doc.socialEntities()));
  o.labels = byZ(onThisMap(doc.labels()));
  o.families = byZ(onThisMap(doc.families()));
  o.individuals = byZ(onThisMap(doc.individuals()));
  o.specials = onThisMap(doc.specialSymbols());
  for (const XmlElement* e : onThisMap(doc.secrets())) o.specials.push_back(e);
  order_ = std::move(o);
  return *order_;
}

// Bounds are cached per element until positionsChanged drops them. opts.view must hold a view.
bool GenogramRenderer::meetsView(const XmlElement& element, ViewRect (GenogramRenderer::*bounds)(const XmlElement&)) {
  auto it = bounds_.find(&element);
  if (it == bounds_.end()) it = bounds_.emplace(&element, (this->*bounds)(element)).first;
  return it->second.meets(*opts.view);
}

void GenogramRenderer::setSelection(const std::vector<std::string>& selection) {
  sel = std::unordered_set<std::string>(selection.begin(), selection.end());
  // Only a renderer that is drawn again keeps markup; a one-off drawing
  // (an export) would just copy it.
  keepMarkup_ = true;
}

void GenogramRenderer::setView(std::optional<ViewRect> view, double scale) {
  opts.view = view;
  opts.scale = scale;
  // Text below the threshold is left out of the markup, so a different threshold makes kept markup
  // stale.
  const double textSize = scale > 0 && std::isfinite(scale) ? kMinTextPixels / scale : 0;
  if (textSize != minTextSize_) forgetMarkup();
  minTextSize_ = textSize;
}

void GenogramRenderer::setPictures(std::function<std::string(const std::string&)> pictures) {
  opts.pictures = std::move(pictures);
  // Linked photos arrive while the document stays the same.
  if (opts.pictureMode) forgetMarkup();
}

// The first call indexes relationships by both end ids. For each moved element, the families that
// draw lines to it and the relationships ending at it are also redrawn. Their cached bounds and
// kept markup are dropped, then the visible lists and the geometry cache are cleared.
void GenogramRenderer::positionsChanged(const std::vector<const XmlElement*>& moved) {
  if (!relationshipsByEnd_) {
    auto& byEnd = relationshipsByEnd_.emplace();
    for (const auto& list : {doc.emotional(), doc.socialRel()})
      for (const XmlElement* rel : list)
        for (const char* end : {"Entity1", "Entity2"})
          if (const std::string* id = rel->attr(end); id && !id->empty()) byEnd[*id].push_back(rel);
  }
  std::unordered_set<const XmlElement*> redraw;
  auto family = [&](std::string_view id) {
    auto it = elementsById.find(id);
    if (it != elementsById.end() && it->second->tag == "Family") redraw.insert(it->second);
  };
  for (const XmlElement* e : moved) {
    redraw.insert(e);
    reach_.erase(e);
    const std::string* idAttr = e->attr("ID");
    const std::string_view id = idAttr ? std::string_view(*idAttr) : std::string_view();
    if (e->tag == "Individual") {
      // The geometry lines attach to, when this person is the one they take.
      auto g = id.empty() ? ind.find(idOf(*e)) : ind.find(id);
      // Refreshed only when this element owns the entry, since with duplicate IDs lines attach to
      // the first.
      if (g != ind.end() && g->second.element == e) g->second = geometryOf(*e);
      // The families it is a partner or a child in draw lines to it.
      if (auto links = id.empty() ? linksByIndividual.end() : linksByIndividual.find(id); links != linksByIndividual.end())
        for (const XmlElement* link : links->second)
          if (const std::string* f = link->attr("Family")) family(*f);
    } else if (e->tag == "Twin" && !id.empty()) {
      // Twins are drawn by the family of the children they join.
      for (const auto& [f, links] : linksByFamily)
        for (const XmlElement* link : links)
          if (const std::string* twin = link->attr("Twin"); twin && *twin == id) family(f);
    } else if (e->tag == "PedigreeLink") {
      // A child line's bends belong to its family's drawing.
      if (const std::string* f = e->attr("Family")) family(*f);
    }
    if (!id.empty())
      if (auto rels = relationshipsByEnd_->find(id); rels != relationshipsByEnd_->end())
        redraw.insert(rels->second.begin(), rels->second.end());
  }
  for (const XmlElement* e : redraw) {
    bounds_.erase(e);
    if (auto k = kept_.find(e); k != kept_.end()) {
      // keptBytes_ is clamped so it cannot wrap below zero.
      keptBytes_ -= std::min(keptBytes_, k->second.markup.size());
      kept_.erase(k);
    }
  }
  visible_.reset();
  lastGeometry_ = nullptr;
}

// Copies show the name of the person they link to, so they are treated as changed too.
void GenogramRenderer::namesChanged(const std::vector<const XmlElement*>& people) {
  if (!copiesOf_) {
    auto& copies = copiesOf_.emplace();
    for (const XmlElement* individual : doc.individuals())
      if (const std::string* target = individual->attr("IndividualInternalHyperlink"); target && !target->empty())
        copies[*target].push_back(individual);
  }
  std::vector<const XmlElement*> changed = people;
  for (const XmlElement* person : people)
    if (const std::string* id = person->attr("ID"); id && !id->empty())
      if (auto copies = copiesOf_->find(*id); copies != copiesOf_->end())
        changed.insert(changed.end(), copies->second.begin(), copies->second.end());
  positionsChanged(changed);
}

// Returns false, adding nothing, when the person has no ID or the document's default map differs
// from the one taken at construction.
bool GenogramRenderer::individualAdded(const XmlElement& individual) {
  const std::string* id = individual.attr("ID");
  if (!id || id->empty() || doc.defaultMap() != defaultMap_) return false;
  elementsById.emplace(*id, &individual);
  if (onMap(individual) && !ind.count(*id)) ind.emplace(*id, geometryOf(individual));
  order_.reset();
  namesChanged({&individual});
  return true;
}

void GenogramRenderer::forgetMarkup() {
  kept_.clear();
  keptBytes_ = 0;
}

// One character per selection: the element's own, then, for a family, each of its pedigree links
// in order. A selected family whose second of three links is selected gives "1010".
std::string GenogramRenderer::selectionState(const XmlElement& element, bool family) const {
  std::string state(1, isSelected(element) ? '1' : '0');
  if (!family) return state;
  // A family draws its child lines, which show their own selection.
  const std::string* famId = element.attr("ID");
  auto links = !famId || famId->empty() ? linksByFamily.end() : linksByFamily.find(*famId);
  if (links != linksByFamily.end())
    for (const XmlElement* link : links->second) state += isSelected(*link) ? '1' : '0';
  return state;
}

// When the stored selection state matches, the stored markup is copied instead of drawing. Past 48
// MiB in total everything kept is dropped before storing. Adding the new length and subtracting
// the entry's old markup keeps the total right when an entry is replaced.
template <class Draw>
void GenogramRenderer::drawKept(const XmlElement& element, bool family, Draw draw) {
  if (!keepMarkup_) {
    draw();
    return;
  }
  std::string state = selectionState(element, family);
  auto it = kept_.find(&element);
  if (it != kept_.end() && it->second.selection == state) {
    out += it->second.markup;
    return;
  }
  const size_t start = out.size();
  draw();
  // Large maps panned far would keep more than is worth it: start over.
  constexpr size_t kKeptLimit = 48u << 20;
  const size_t length = out.size() - start;
  if (keptBytes_ + length > kKeptLimit) forgetMarkup();
  KeptMarkup& entry = kept_[&element];
  keptBytes_ += length;
  keptBytes_ -= std::min(keptBytes_, entry.markup.size());
  entry.selection = std::move(state);
  entry.markup.assign(out, start, length);
}

// Lists families, social and emotional relationships (unless hidden) and individuals that meet the
// view. Relationships stay in document order, while the others keep the drawing order.
const GenogramRenderer::Visible& GenogramRenderer::visible() {
  const DrawingOrder& order = drawingOrder();
  const bool cull = culling();
  // What meets the view stays the same while the view does (an object's
  // bounds do not change with the scale): a change of selection need not
  // test every object of a large map again.
  if (visible_ && visible_->culled == cull && (!cull || visible_->view == *opts.view)) return *visible_;
  Visible v;
  v.culled = cull;
  if (cull) v.view = *opts.view;
  for (const XmlElement* e : order.families)
    if (!cull || familyMeetsView(*e)) v.families.push_back(e);
  for (const XmlElement* e : doc.socialRel())
    if (!cull || relationshipMeetsView(*e)) v.social.push_back(e);
  if (!opts.hideEmotional)
    for (const XmlElement* e : doc.emotional())
      if (!cull || relationshipMeetsView(*e)) v.emotional.push_back(e);
  for (const XmlElement* e : order.individuals)
    if (!cull || individualMeetsView(*e)) v.individuals.push_back(e);
  visible_ = std::move(v);
  return *visible_;
}

void GenogramRenderer::renderInto(std::string& buffer) {
  // The drawing is built in `out`; the caller's buffer lends it its memory.
  out.swap(buffer);
  out.clear();
  // Without culling, about 1400 bytes per person plus 4096 are reserved.
  if (!culling()) out.reserve(ind.size() * 1400 + 4096);
  const DrawingOrder& order = drawingOrder();

  for (const XmlElement* e : order.households) drawHousehold(*e);
  for (const XmlElement* e : order.shapes) drawShape(*e);
  for (const XmlElement* e : order.entities) drawBox(*e, "entity");
  for (const XmlElement* e : order.labels) drawBox(*e, "label");

  // People, families and relationship lines are what a large map is made of:
  // with a view, those whose drawing cannot reach it are left out. The other
  // kinds are few and always drawn.
  const Visible& seen = visible();
  for (const XmlElement* e : seen.families) drawKept(*e, true, [&] { drawFamily(*e); });
  for (const XmlElement* e : seen.social) drawKept(*e, false, [&] { drawSocialRelationship(*e); });
  for (const XmlElement* e : seen.emotional) drawKept(*e, false, [&] { drawEmotionalRelationship(*e); });
  for (const XmlElement* e : seen.individuals) drawKept(*e, false, [&] { drawIndividual(*e); });

  for (const XmlElement* e : order.specials) drawSpecialSymbol(*e);
  for (const XmlElement* e : order.ink) drawShape(*e);
  // Runs over the finished markup, after every object is drawn.
  if (opts.ascii) toAsciiMarkup(out);
  out.swap(buffer);
}

// ---- whole-map queries ------------------------------------------------------

namespace {

bool isInk(const XmlElement& shape) { return shape.attrOr("Ink") == "Y"; }

std::vector<const XmlElement*> onMapOf(const GenoDocument& doc, const std::vector<XmlElement*>& all,
                                       const std::string& map) {
  std::vector<const XmlElement*> r;
  for (const XmlElement* e : all)
    if (doc.onMap(*e, map)) r.push_back(e);
  return r;
}

}  // namespace

// An empty map name means the active map. Identifiers are deduplicated, and empty ones dropped.
// Families come first, then individuals, then ink strokes with at least two points, each by z.
std::vector<std::string> drawnObjectIds(const GenoDocument& doc, std::string_view map,
                                        const std::vector<std::string>& kinds) {
  const std::string onMap = map.empty() ? doc.activeMap() : std::string(map);
  auto wanted = [&](std::string_view kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
  std::vector<std::string> ids;
  std::unordered_set<std::string> seen;
  auto add = [&](const XmlElement& e) {
    std::string id = objectIdentifier(doc, e);
    if (!id.empty() && seen.insert(id).second) ids.push_back(std::move(id));
  };
  // The order the renderer draws them in.
  if (wanted("fam"))
    for (const XmlElement* e : byZ(onMapOf(doc, doc.families(), onMap))) add(*e);
  if (wanted("ind"))
    for (const XmlElement* e : byZ(onMapOf(doc, doc.individuals(), onMap))) add(*e);
  if (wanted("ink")) {
    std::vector<const XmlElement*> ink;
    for (const XmlElement* e : onMapOf(doc, doc.shapes(), onMap))
      if (isInk(*e) && canvasPoints(pathText(e, "Position/Points")).size() >= 2) ink.push_back(e);
    for (const XmlElement* e : byZ(std::move(ink))) add(*e);
  }
  return ids;
}

// The corners may be given in any order, in the same canvas coordinates canvasPoints gives. A
// stroke counts only when every one of its points lies in the box, edges included. Strokes of
// fewer than two points are skipped.
std::vector<std::string> inkStrokesInBox(const GenoDocument& doc, std::string_view map, Point corner1,
                                         Point corner2) {
  const std::string onMap = map.empty() ? doc.activeMap() : std::string(map);
  const double left = std::min(corner1.x, corner2.x), right = std::max(corner1.x, corner2.x);
  const double top = std::min(corner1.y, corner2.y), bottom = std::max(corner1.y, corner2.y);
  std::vector<std::string> ids;
  for (const XmlElement* e : onMapOf(doc, doc.shapes(), onMap)) {
    if (!isInk(*e)) continue;
    const Polyline points = canvasPoints(pathText(e, "Position/Points"));
    if (points.size() < 2) continue;
    bool inside = true;
    for (const Point& p : points)
      if (p.x < left || p.x > right || p.y < top || p.y > bottom) {
        inside = false;
        break;
      }
    if (inside) ids.push_back(objectIdentifier(doc, *e));
  }
  return ids;
}

}  // namespace tressolind
