// GenoDocument: collections, maps, identifiers and the per-object queries.
// Everything is read from the tree on each call; nothing is cached, so any
// change made to the tree by any code is what the next query sees.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tressolind/document.h"
#include "tressolind/jsformat.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Used as the first map's name when there is no GenoMap element under GenoMaps or its Name is
// empty; it matches the map the blank document defines.
constexpr std::string_view kFallbackMap = "GenoMap1";

// The blank document: four line feeds stay in the tree as text.
constexpr std::string_view kBlankText =
    "<GenoPro>"
    "<Software>Tressolind<Name>Tressolind</Name><Version>0.1</Version></Software>\n"
    "<Global>"
    "<Name><Full Format=\"%T %F (%N) %M %L (%L2) %S\"/>"
    "<Display Format=\"%F %M %L (%L2)\" Lines=\"3\"/></Name>\n"
    "<Font>Arial</Font>"
    "<Display><Tag>YoB_YoD</Tag></Display>"
    "<ActiveGenoMap>GenoMap1</ActiveGenoMap>"
    "</Global>\n"
    "<GenoMaps><GenoMap Name=\"GenoMap1\" Zoom=\"100\" Position=\"0,0\"/></GenoMaps>\n"
    "<Individuals/><Families/><PedigreeLinks/>"
    "</GenoPro>";

// The attribute value, or an empty view when absent.
std::string_view attrView(const XmlElement& e, std::string_view name) {
  const std::string* v = e.attr(name);
  return v ? std::string_view(*v) : std::string_view();
}

// The element holding an object's map name: its Position, except for
// bookmarks, which carry it themselves.
const XmlElement* mapHolder(const XmlElement& object) {
  // An object with no Position child gives null here, and ownMap then reads it as lying on the
  // first map.
  if (object.tag == "Bookmark"sv) return &object;
  return firstChild(&object, "Position");
}

// The map an object names itself (a view into the tree), or empty: then it
// lies on the first map.
std::string_view ownMap(const XmlElement& object) {
  const XmlElement* holder = mapHolder(object);
  return holder ? attrView(*holder, "GenoMap") : std::string_view();
}

// Counts kept under views into the tree, with their map names copied: a
// document has few maps.
std::unordered_map<std::string, int> countsByName(const std::unordered_map<std::string_view, int>& byView) {
  // The views may point into the tree or into a local string of the caller (the first map's name),
  // so the names are copied before that string goes out of scope.
  std::unordered_map<std::string, int> counts;
  for (const auto& [map, n] : byView) counts.emplace(std::string(map), n);
  return counts;
}

// Calls fn(holder) for every element that carries an object's map name.
template <typename Fn>
void forEachMapHolder(XmlElement& root, Fn fn) {
  // GenoMaps is skipped because its items define maps rather than lie on one; text nodes such as
  // the blank document's line feeds are not elements and are passed over.
  for (auto& top : root.kids) {
    XmlElement* collection = top.element();
    if (!collection || collection->tag == "GenoMaps"sv) continue;
    for (auto& kid : collection->kids) {
      XmlElement* item = kid.element();
      if (!item) continue;
      XmlElement* holder =
          item->tag == "Bookmark"sv ? item : firstChild(item, "Position");
      if (holder) fn(*holder);
    }
  }
}

}  // namespace

// A null root is replaced by an empty GenoPro element, so every other method may dereference root_
// without checking.
GenoDocument::GenoDocument(std::unique_ptr<XmlElement> root) : root_(std::move(root)) {
  if (!root_) root_ = std::make_unique<XmlElement>("GenoPro");
}

GenoDocument GenoDocument::parse(std::string_view xml) { return GenoDocument(parseXml(xml)); }

// people() leaves out label individuals and hyperlinks, so each is counted once; families marked
// IsLabel="Y" are left out too. The active map is read once rather than per person.
DocumentCounts documentCounts(const GenoDocument& doc) {
  DocumentCounts counts;
  const std::string active = doc.activeMap();
  for (const XmlElement* person : doc.people()) {
    ++counts.people;
    if (doc.onMap(*person, active)) ++counts.peopleOnActiveMap;
  }
  for (const XmlElement* family : doc.families())
    if (attrView(*family, "IsLabel") != "Y"sv) ++counts.families;
  return counts;
}

std::unordered_map<std::string, int> peopleByMap(const GenoDocument& doc) {
  // Kept alive for the whole count: people without a GenoMap are counted under a view of this
  // string.
  const std::string first = doc.defaultMap();
  std::unordered_map<std::string_view, int> byView;
  for (const XmlElement* person : doc.people()) {
    const std::string_view own = ownMap(*person);
    ++byView[own.empty() ? std::string_view(first) : own];
  }
  return countsByName(byView);
}

GenoDocument GenoDocument::parse(std::string_view xml, XmlReadReport& report) {
  return GenoDocument(parseXml(xml, &report));
}

GenoDocument GenoDocument::blank() { return parse(kBlankText); }

std::string GenoDocument::toXml() const { return serializeXml(*root_); }

// Returns the first collection with this tag, appending an empty one at the end of the root when
// there is none, so callers can always add items to it.
XmlElement& GenoDocument::coll(std::string_view collectionTag) {
  if (XmlElement* found = firstChild(root_.get(), collectionTag)) return *found;
  return root_->appendElement(std::string(collectionTag));
}

// Only direct children of the first matching collection whose tag is itemTag are listed; other
// tags and text are skipped, and a missing collection gives an empty list.
std::vector<XmlElement*> GenoDocument::list(std::string_view collectionTag,
                                            std::string_view itemTag) const {
  std::vector<XmlElement*> out;
  const XmlElement* collection = firstChild(root_.get(), collectionTag);
  if (!collection) return out;
  for (const auto& kid : collection->kids) {
    XmlElement* e = kid.element();
    if (e && e->tag == itemTag) out.push_back(e);
  }
  return out;
}

std::vector<XmlElement*> GenoDocument::individuals() const { return list("Individuals", "Individual"); }
std::vector<XmlElement*> GenoDocument::families() const { return list("Families", "Family"); }
std::vector<XmlElement*> GenoDocument::links() const { return list("PedigreeLinks", "PedigreeLink"); }
std::vector<XmlElement*> GenoDocument::twins() const { return list("Twins", "Twin"); }
std::vector<XmlElement*> GenoDocument::emotional() const {
  return list("EmotionalRelationships", "EmotionalRelationship");
}
std::vector<XmlElement*> GenoDocument::socialRel() const {
  return list("SocialRelationships", "SocialRelationship");
}
std::vector<XmlElement*> GenoDocument::socialEntities() const {
  return list("SocialEntities", "SocialEntity");
}
std::vector<XmlElement*> GenoDocument::labels() const { return list("Labels", "Label"); }
std::vector<XmlElement*> GenoDocument::shapes() const { return list("Shapes", "Shape"); }
std::vector<XmlElement*> GenoDocument::households() const { return list("Households", "Household"); }
std::vector<XmlElement*> GenoDocument::specialSymbols() const {
  return list("SpecialSymbols", "SpecialSymbol");
}
std::vector<XmlElement*> GenoDocument::secrets() const { return list("Secrets", "Secret"); }
std::vector<XmlElement*> GenoDocument::genoMaps() const { return list("GenoMaps", "GenoMap"); }

// Label individuals (IsLabel="Y") and individuals that are hyperlinks to another are removed,
// leaving one entry per real person.
std::vector<XmlElement*> GenoDocument::people() const {
  std::vector<XmlElement*> out = individuals();
  out.erase(std::remove_if(out.begin(), out.end(),
                           [](const XmlElement* e) {
                             return attrView(*e, "IsLabel") == "Y"sv ||
                                    e->hasAttr("IndividualInternalHyperlink");
                           }),
            out.end());
  return out;
}

// ---- maps -------------------------------------------------------------------

namespace {

// The first map's name without copying it (views into the tree).
std::string_view firstMapName(const XmlElement& root) {
  // Only the first GenoMap element decides; a later map with a name is never used in its place.
  const XmlElement* first = firstChild(firstChild(&root, "GenoMaps"), "GenoMap");
  if (first) {
    std::string_view name = attrView(*first, "Name");
    if (!name.empty()) return name;
  }
  return kFallbackMap;
}

}  // namespace

std::string GenoDocument::defaultMap() const { return std::string(firstMapName(*root_)); }

// The stored active map is returned as it stands, without checking that such a map exists; only
// empty or missing text falls back to the first map.
std::string GenoDocument::activeMap() const {
  std::string active = pathText(root_.get(), "Global/ActiveGenoMap");
  if (!active.empty()) return active;
  return defaultMap();
}

void GenoDocument::setActiveMap(std::string_view name) {
  setPathText(*root_, "Global/ActiveGenoMap", name);
}

std::string GenoDocument::mapOf(const XmlElement& object) const {
  const std::string_view own = ownMap(object);
  return own.empty() ? defaultMap() : std::string(own);
}

bool GenoDocument::onMap(const XmlElement& object) const { return onMap(object, activeMap()); }

// Compares without copying names: an object naming the first map explicitly and one naming no map
// both count as on it.
bool GenoDocument::onMap(const XmlElement& object, std::string_view map) const {
  const std::string_view own = ownMap(object);
  return (own.empty() ? firstMapName(*root_) : own) == map;
}

// Call after the GenoMaps order has changed, passing the name the first map had before: objects
// without GenoMap lay on the old first map, so they get it written out, and objects naming the new
// first map lose the attribute, since no name means first map. Example: maps A,B become B,A; an
// unnamed object gets GenoMap="A" and one with GenoMap="B" loses it. Each holder is visited once,
// so a value just written is not rewritten.
void GenoDocument::rebaseMapsAfterReorder(std::string_view oldFirstMap) {
  const std::string newFirst = defaultMap();
  if (newFirst == oldFirstMap) return;
  forEachMapHolder(*root_, [&](XmlElement& holder) {
    const std::string* map = holder.attr("GenoMap");
    if (!map || map->empty()) {
      holder.setAttr("GenoMap", oldFirstMap);
    } else if (*map == newFirst) {
      holder.removeAttr("GenoMap");
    }
  });
}

// Only explicit GenoMap attributes change; objects with none keep following whichever map is
// first, so renaming the first map needs nothing more for them.
void GenoDocument::renameMapReferences(std::string_view from, std::string_view to) {
  if (from == to) return;
  forEachMapHolder(*root_, [&](XmlElement& holder) {
    const std::string* map = holder.attr("GenoMap");
    if (map && *map == from) holder.setAttr("GenoMap", to);
  });
}

// ---- identifiers ----------------------------------------------------------

XmlElement* GenoDocument::byId(std::string_view id) const {
  // Scans every collection's direct element children in document order and returns the first
  // holder of the ID; an empty ID never matches.
  if (id.empty()) return nullptr;
  for (const auto& top : root_->kids) {
    const XmlElement* collection = top.element();
    if (!collection) continue;
    for (const auto& kid : collection->kids) {
      XmlElement* e = kid.element();
      if (!e) continue;
      const std::string* own = e->attr("ID");
      if (own && *own == id) return e;
    }
  }
  return nullptr;
}

// Every digit of each ID of the given item tag counts, wherever it sits and whatever the letters
// around it, so IDs with other prefixes in the same collection also raise the result.
std::string GenoDocument::newId(std::string_view prefix, std::string_view collectionTag,
                                std::string_view itemTag) const {
  // The largest number is kept as a digit string so that IDs with more digits
  // than a double holds still give a fresh ID.
  std::string best;
  std::string digits;
  const XmlElement* collection = firstChild(root_.get(), collectionTag);
  if (collection) {
    for (const auto& kid : collection->kids) {
      const XmlElement* e = kid.element();
      if (!e || e->tag != itemTag) continue;
      const std::string* id = e->attr("ID");
      if (!id) continue;
      digits.clear();
      for (char ch : *id) {
        if (ch >= '0' && ch <= '9') digits.push_back(ch);
      }
      if (digits.empty()) continue;  // IDs without digits do not count
      // Leading zeros are dropped so numbers compare by length first, then by text; an ID of zeros
      // only becomes empty and loses to any other.
      size_t lead = digits.find_first_not_of('0');
      digits.erase(0, lead == std::string::npos ? digits.size() : lead);
      if (digits.size() > best.size() || (digits.size() == best.size() && digits > best)) best = digits;
    }
  }
  // best + 1
  std::string next = best.empty() ? std::string("0") : best;
  int i = static_cast<int>(next.size()) - 1;
  for (; i >= 0; --i) {
    if (next[static_cast<size_t>(i)] == '9') {
      next[static_cast<size_t>(i)] = '0';
    } else {
      ++next[static_cast<size_t>(i)];
      break;
    }
  }
  if (i < 0) next.insert(next.begin(), '1');
  // Padding to five digits only lengthens short numbers; wider ones are kept as they are.
  if (next.size() < 5) next.insert(0, 5 - next.size(), '0');
  return std::string(prefix) + next;
}

// Null both when the ID resolves to nothing and when it resolves to an element of another tag.
XmlElement* objectOfTag(const GenoDocument& doc, std::string_view id, std::string_view tag) {
  XmlElement* element = resolveObject(doc, id).element;
  return element && element->tag == tag ? element : nullptr;
}

// Two forms are accepted: "Tag#N" picks the N-th element child, counting from zero, of the first
// collection with that tag; anything else is looked up as an ID attribute.
ResolvedObject resolveObject(const GenoDocument& doc, std::string_view id) {
  ResolvedObject out;
  if (id.empty()) return out;
  const XmlElement& root = doc.root();
  // Positional form: word characters, '#', decimal digits.
  size_t hash = id.find('#');
  // The '#' must have text on both sides; an ID of the form word#digits is always treated as
  // positional and never reaches the ID lookup below, even when no such collection exists.
  if (hash != std::string_view::npos && hash > 0 && hash + 1 < id.size()) {
    std::string_view tag = id.substr(0, hash);
    std::string_view index = id.substr(hash + 1);
    bool word = std::all_of(tag.begin(), tag.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    bool digits = std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (word && digits) {
      XmlElement* collection = firstChild(&root, tag);
      if (!collection) return out;
      // An index too long to be a position cannot name an element.
      size_t wanted = 0;
      for (char c : index) {
        // Digits are added while the running value is still within the collection's size, so a
        // long index stops early instead of overflowing. Example: three children and index "12": 1
        // passes the check, 12 is built, and no twelfth element is found.
        if (wanted > collection->kids.size()) return out;
        wanted = wanted * 10 + static_cast<size_t>(c - '0');
      }
      size_t seen = 0;
      // Text nodes are not counted, so the index agrees with objectIdentifier's numbering.
      for (const auto& kid : collection->kids) {
        XmlElement* e = kid.element();
        if (!e) continue;
        if (seen == wanted) {
          out.element = e;
          out.collection = collection;
          return out;
        }
        ++seen;
      }
      return out;
    }
  }
  for (const auto& top : root.kids) {
    XmlElement* collection = top.element();
    if (!collection) continue;
    for (const auto& kid : collection->kids) {
      XmlElement* e = kid.element();
      if (!e) continue;
      const std::string* own = e->attr("ID");
      if (own && *own == id) {
        out.element = e;
        out.collection = collection;
        return out;
      }
    }
  }
  return out;
}

// Gives the object's ID when it has a non-empty one, otherwise "Tag#N" numbered exactly as
// resolveObject counts, so the two round-trip; an object that is not a direct child of a
// collection gives an empty string.
std::string objectIdentifier(const GenoDocument& doc, const XmlElement& object) {
  const std::string* id = object.attr("ID");
  if (id && !id->empty()) return *id;
  for (const auto& top : doc.root().kids) {
    const XmlElement* collection = top.element();
    if (!collection) continue;
    size_t index = 0;
    for (const auto& kid : collection->kids) {
      const XmlElement* e = kid.element();
      if (!e) continue;
      if (e == &object) return collection->tag + "#" + std::to_string(index);
      ++index;
    }
  }
  return {};
}

// ---- positions and sizes ----------------------------------------------------

Point GenoDocument::pos(const XmlElement& element) const {
  return parsePoint(textOf(firstChild(&element, "Position")));
}

// ensurePath gives the element a Position when it has none, so setting a position never fails for
// lack of one.
void GenoDocument::setPos(XmlElement& element, Point p) {
  setText(ensurePath(element, "Position"), formatPoint(p));
}

int GenoDocument::sizeOf(const XmlElement& element) const {
  const XmlElement* position = firstChild(&element, "Position");
  // An object without Position is treated as size "M".
  return position ? sizeCodeOf(attrView(*position, "Size")) : sizeCodeOf("M");
}

int halfSize(int sizeCode) {
  for (const auto& s : sizes()) {
    if (s.code == sizeCode) return s.half;
  }
  // Size codes not in the table get a half size of 8.
  return 8;
}

// ---- links ------------------------------------------------------------------

std::vector<XmlElement*> GenoDocument::linksOf(std::string_view id) const {
  // Keeps links naming the ID as either Individual or Family, so a person's ID and a family's ID
  // both work.
  std::vector<XmlElement*> out = links();
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](const XmlElement* l) {
                             const std::string* ind = l->attr("Individual");
                             const std::string* fam = l->attr("Family");
                             return !((ind && *ind == id) || (fam && *fam == id));
                           }),
            out.end());
  return out;
}

std::vector<std::string> GenoDocument::parentsOf(std::string_view familyId) const {
  std::vector<std::string> out;
  for (const XmlElement* l : links()) {
    const std::string* fam = l->attr("Family");
    // Only the exact value "Parent" counts as a parent; links are returned in document order and a
    // duplicated link repeats its person.
    if (fam && *fam == familyId && attrView(*l, "PedigreeLink") == "Parent"sv) {
      out.push_back(l->attrOr("Individual"));
    }
  }
  return out;
}

std::vector<std::string> GenoDocument::childrenOf(std::string_view familyId) const {
  std::vector<std::string> out;
  for (const XmlElement* l : links()) {
    const std::string* fam = l->attr("Family");
    // Every other value, including a missing PedigreeLink attribute, counts as a child.
    if (fam && *fam == familyId && attrView(*l, "PedigreeLink") != "Parent"sv) {
      out.push_back(l->attrOr("Individual"));
    }
  }
  return out;
}

// ---- individuals ------------------------------------------------------------

bool GenoDocument::isHyperlink(const XmlElement& individual) {
  return individual.hasAttr("IndividualInternalHyperlink");
}

// Follows one hyperlink only; when the target ID is not found, the hyperlink individual itself is
// returned.
const XmlElement& GenoDocument::real(const XmlElement& individual) const {
  const std::string* target = individual.attr("IndividualInternalHyperlink");
  if (!target) return individual;
  const XmlElement* found = byId(*target);
  return found ? *found : individual;
}

XmlElement& GenoDocument::real(XmlElement& individual) const {
  const std::string* target = individual.attr("IndividualInternalHyperlink");
  if (!target) return individual;
  XmlElement* found = byId(*target);
  return found ? *found : individual;
}

// Gender is read from the hyperlink's target; a NonBinary gender identity overrides the Gender
// text with "N".
std::string GenoDocument::gender(const XmlElement& individual) const {
  const XmlElement& target = real(individual);
  if (pathText(&target, "GenderIdentity") == "NonBinary"sv) return "N";
  return pathText(&target, "Gender");
}

// ---- counts and twins -------------------------------------------------------

int GenoDocument::objectCount() const { return objectCount(activeMap()); }

int GenoDocument::objectCount(std::string_view map) const {
  // Builds the whole per-map table on each call; callers wanting several maps should use
  // objectCounts once.
  const auto counts = objectCounts();
  const auto found = counts.find(std::string(map));
  return found == counts.end() ? 0 : found->second;
}

// Counted per map: every individual (labels and hyperlinks included), family, label, shape and
// social entity, plus each link on the maps of the individual it names; other collections are not
// counted.
std::unordered_map<std::string, int> GenoDocument::objectCounts() const {
  // Counted under views into the tree: this runs on every redraw of a
  // changed document.
  std::unordered_map<std::string_view, int> byView;
  // Must outlive byView: objects without a GenoMap are counted under a view of this string.
  const std::string first = defaultMap();
  auto mapName = [&](const XmlElement& object) {
    const std::string_view own = ownMap(object);
    return own.empty() ? std::string_view(first) : own;
  };
  // A link counts on every map that has an individual with its person's ID:
  // almost always one, kept without a list; the rare further maps aside.
  const std::vector<XmlElement*> people = individuals();
  std::unordered_map<std::string_view, std::string_view> mapOfId;
  std::unordered_map<std::string_view, std::vector<std::string_view>> moreMapsOfId;
  mapOfId.reserve(people.size());
  for (const XmlElement* ind : people) {
    const std::string_view map = mapName(*ind);
    ++byView[map];
    if (const std::string* id = ind->attr("ID")) {
      // The first map seen for an ID is kept in mapOfId; a repeat on that same map adds nothing,
      // and further maps go to moreMapsOfId once each. Example: ID on maps A and B makes each link
      // to it count once on A and once on B.
      const auto [at, added] = mapOfId.try_emplace(*id, map);
      if (added || at->second == map) continue;
      std::vector<std::string_view>& more = moreMapsOfId[*id];
      if (std::find(more.begin(), more.end(), map) == more.end()) more.push_back(map);
    }
  }
  for (const auto& objects : {families(), labels(), shapes(), socialEntities()})
    for (const XmlElement* e : objects) ++byView[mapName(*e)];
  for (const XmlElement* link : links()) {
    const std::string* ind = link->attr("Individual");
    if (!ind) continue;
    const auto found = mapOfId.find(*ind);
    // A link whose individual is absent from the document is not counted on any map.
    if (found == mapOfId.end()) continue;
    ++byView[found->second];
    if (const auto more = moreMapsOfId.find(*ind); more != moreMapsOfId.end())
      for (std::string_view map : more->second) ++byView[map];
  }
  return countsByName(byView);
}

void GenoDocument::updateTwins() { updateTwins(activeMap()); }

// Sets each Twin element's Position text to the midpoint of the x positions of its members on the
// given map; twin groups with no member on that map keep their old position.
void GenoDocument::updateTwins(std::string_view map) {
  std::vector<XmlElement*> twinList = twins();
  if (twinList.empty()) return;
  // One pass over the tree gives what byId would answer for every ID.
  std::unordered_map<std::string_view, const XmlElement*> index;
  for (const auto& top : root_->kids) {
    const XmlElement* collection = top.element();
    if (!collection) continue;
    for (const auto& kid : collection->kids) {
      const XmlElement* e = kid.element();
      if (!e) continue;
      const std::string* id = e->attr("ID");
      // emplace keeps the first element for a repeated ID, which is the one byId would return.
      if (id && !id->empty()) index.emplace(*id, e);
    }
  }
  struct Range {
    double lo;
    double hi;
  };
  std::unordered_map<std::string_view, Range> ranges;
  for (const XmlElement* link : links()) {
    const std::string* twin = link->attr("Twin");
    const std::string* ind = link->attr("Individual");
    if (!twin || !ind) continue;
    auto found = index.find(*ind);
    // The individual's own position and map are used; hyperlinks are not followed to their target.
    if (found == index.end() || !onMap(*found->second, map)) continue;
    double x = pos(*found->second).x;
    auto [it, fresh] = ranges.emplace(*twin, Range{x, x});
    if (!fresh) {
      it->second.lo = std::min(it->second.lo, x);
      it->second.hi = std::max(it->second.hi, x);
    }
  }
  for (XmlElement* twin : twinList) {
    const std::string* id = twin->attr("ID");
    if (!id) continue;
    auto it = ranges.find(*id);
    if (it == ranges.end()) continue;
    // The midpoint is truncated toward zero: members at 100 and 161 give 130.5, stored as 130;
    // members at -3 and 0 give -1.5, stored as -1.
    double apex = std::trunc((it->second.lo + it->second.hi) / 2);
    setText(ensurePath(*twin, "Position"), jsNumber(apex));
  }
}

}  // namespace tressolind
