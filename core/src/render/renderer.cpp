// Construction of a drawing, its indexes, the drawing order and the small
// helpers every drawing file shares.
#include "tressolind/renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tressolind/jsformat.h"
#include "tressolind/symbol_tables.h"

namespace tressolind {

// ---- shared helpers -------------------------------------------------------

std::string colorOr(std::string_view value, std::string_view fallback) {
  if (value.empty()) return std::string(fallback);
  if (value == "Transparent") return "none";
  return std::string(value);
}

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

std::vector<const XmlElement*> byZ(std::vector<const XmlElement*> items) {
  std::vector<std::pair<double, const XmlElement*>> keyed;
  keyed.reserve(items.size());
  for (const XmlElement* e : items) keyed.emplace_back(zOf(*e), e);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) items[i] = keyed[i].second;
  return items;
}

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
  std::string requested = opts.notation;
  if (requested.empty()) requested = pathText(&doc.root(), "Global/Display/SymbolNotation");
  notation = std::string(resolveNotation(requested));
  // The medical options belong to the GenoPro notation alone.
  if (notation != "genopro") opts.medical = {};
  if (opts.today.empty()) opts.today = todayKey();
  defaultMap_ = doc.defaultMap();
  globalColors_ = findPath(&doc.root(), "Global/Display/Colors");
  dateTag_ = pathText(&doc.root(), "Global/Display/Tag");
  buildIndexes();
  buildGeometry();
}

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
      if (id && !id->empty())
        elementsById.emplace(*id, item);
      else if (positional)
        positions.emplace(item, std::pair<std::string_view, size_t>(collection->tag, index));
      ++index;
      if (pedigree && item->tag == "PedigreeLink") {
        const std::string* family = item->attr("Family");
        const std::string* person = item->attr("Individual");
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

const IndGeom* GenogramRenderer::geometry(std::string_view id) const {
  if (lastGeometry_ && id == lastGeometryId_) return lastGeometry_;
  auto it = ind.find(std::string(id));
  if (it == ind.end()) return nullptr;
  lastGeometryId_.assign(id);
  lastGeometry_ = &it->second;
  return lastGeometry_;
}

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

const XmlElement* GenogramRenderer::element(std::string_view id) const {
  auto it = elementsById.find(id);
  if (it != elementsById.end()) return it->second;
  return resolveObject(doc, id).element;
}

const XmlElement& GenogramRenderer::realOf(const XmlElement& individual) const {
  const std::string* target = individual.attr("IndividualInternalHyperlink");
  if (!target || target->empty()) return individual;
  auto it = elementsById.find(*target);
  return it == elementsById.end() ? individual : *it->second;
}

std::string GenogramRenderer::genderOf(const XmlElement& individual) const {
  const XmlElement& real = realOf(individual);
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
    return end == v->c_str() || std::isnan(d) ? fallback : d;
  };
  double w = dim("Width", 100), h = dim("Height", 40);
  double left = at.x, top = -at.y;
  return p.x >= left && p.x <= left + w && p.y >= top && p.y <= top + h;
}

std::string GenogramRenderer::text(double x, double y, std::string_view content, double size,
                                   std::string_view colour, std::string_view anchor) const {
  std::string t;
  appendText(t, x, y, content, size, colour, anchor);
  return t;
}

void appendText(std::string& t, double x, double y, std::string_view content, double size, std::string_view colour,
                std::string_view anchor) {
  t += "<text";
  appendAttr(t, "x", x);
  appendAttr(t, "y", y);
  appendAttr(t, "font-size", size);
  appendAttr(t, "fill", colour);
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

std::string GenogramRenderer::picUrl(std::string_view pictureId) const {
  if (pictureId.empty() || !opts.pictures) return {};
  return opts.pictures(std::string(pictureId));
}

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
  out.clear();
  out.reserve(ind.size() * 1400 + 4096);

  auto onThisMap = [&](const std::vector<XmlElement*>& all) {
    std::vector<const XmlElement*> r;
    for (const XmlElement* e : all)
      if (onMap(*e)) r.push_back(e);
    return r;
  };

  for (const XmlElement* e : onThisMap(doc.households())) drawHousehold(*e);

  std::vector<const XmlElement*> shapes, ink;
  for (const XmlElement* e : onThisMap(doc.shapes())) (e->attrOr("Ink") == "Y" ? ink : shapes).push_back(e);
  for (const XmlElement* e : byZ(std::move(shapes))) drawShape(*e);

  for (const XmlElement* e : byZ(onThisMap(doc.socialEntities()))) drawBox(*e, "entity");
  for (const XmlElement* e : byZ(onThisMap(doc.labels()))) drawBox(*e, "label");
  for (const XmlElement* e : byZ(onThisMap(doc.families()))) drawFamily(*e);

  for (const XmlElement* e : doc.socialRel()) drawSocialRelationship(*e);
  if (!opts.hideEmotional)
    for (const XmlElement* e : doc.emotional()) drawEmotionalRelationship(*e);

  for (const XmlElement* e : byZ(onThisMap(doc.individuals()))) drawIndividual(*e);

  for (const XmlElement* e : onThisMap(doc.specialSymbols())) drawSpecialSymbol(*e);
  for (const XmlElement* e : onThisMap(doc.secrets())) drawSpecialSymbol(*e);

  for (const XmlElement* e : byZ(std::move(ink))) drawShape(*e);
  return out;
}

}  // namespace tressolind
