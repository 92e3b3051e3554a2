// Hyperlinks (copies of a person on other GenoMaps), moving objects between
// GenoMaps, the GenoMaps themselves (insert, rename, delete, reorder) and
// bookmarks of a view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tressolind/editing.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Scans the GenoMap elements in document order and returns the first whose Name attribute equals
// the name, or nullptr when none does.
XmlElement* findMap(const GenoDocument& doc, std::string_view name) {
  for (XmlElement* map : doc.genoMaps()) {
    if (map->attrOr("Name") == name) return map;
  }
  return nullptr;
}

// A document without GenoMap elements still has its default map.
bool mapExists(const GenoDocument& doc, std::string_view name) {
  // An empty name never counts as a map, even in a document that has no GenoMap elements.
  if (name.empty()) return false;
  if (findMap(doc, name)) return true;
  // The default map name is accepted without a GenoMap element only while the document has none at
  // all; once any GenoMap exists, the name must match one of them.
  return doc.genoMaps().empty() && name == doc.defaultMap();
}

// Orders names as people read them: runs of digits by their value, letters
// without regard to case ("GenoMap2" before "GenoMap10").
bool nameBefore(std::string_view a, std::string_view b) {
  // Folds only ASCII capitals, so other bytes are compared as they are.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Two runs of digits are compared by value: leading zeros are stripped, then a shorter run is
    // smaller, and runs of equal length compare by their characters. In "GenoMap2" and
    // "GenoMap10", the runs "2" and "10" have lengths 1 and 2, so "GenoMap2" comes first.
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && isDigit(a[ie])) ++ie;
      while (je < b.size() && isDigit(b[je])) ++je;
      std::string_view x = a.substr(i, ie - i);
      std::string_view y = b.substr(j, je - j);
      // find_first_not_of gives npos for a run made only of zeros; min clamps it to the size, so
      // "000" becomes empty and equals "0" once that is stripped too.
      x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
      y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = ie;
      j = je;
      continue;
    }
    // A digit facing a letter, or any two non-digits, is compared by lowercased byte value.
    char ca = lower(a[i]), cb = lower(b[j]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    ++i;
    ++j;
  }
  // When one name runs out first, the one with less left over comes first. If both end together,
  // the raw comparison breaks the tie: "Map07" against "Map7" has equal runs and nothing left
  // over, and '0' < '7' puts "Map07" first.
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  return a < b;
}

}  // namespace

// ---- hyperlinks -----------------------------------------------------------------

std::string addHyperlink(GenoDocument& doc, std::string_view personId, std::string_view mapName) {
  // objectOfTag yields null unless the ID names an Individual, which is reported to the user.
  XmlElement* person = objectOfTag(doc, personId, "Individual");
  if (!person) throw Error("Select a person first.");
  // An empty map name means the active map, and a map that does not exist yet is created first.
  std::string map = mapName.empty() ? doc.activeMap() : std::string(mapName);
  if (!mapExists(doc, map)) addMap(doc, map);

  // The copy links to the person doc.real returns, so copying a hyperlink joins the same ring
  // rather than pointing at another copy.
  XmlElement& target = doc.real(*person);
  std::string targetId = ensureId(doc, target);
  auto copy = makeElement("Individual");
  copy->setAttr("ID", doc.newId("ind", "Individuals", "Individual"));
  copy->setAttr("IndividualInternalHyperlink", targetId);
  setText(copy->appendElement("Name").appendElement("Display"), doc.displayName(target));
  // The copy starts exactly where the person stands, grid or not.
  XmlElement& position = copy->appendElement("Position");
  setText(position, formatPoint(doc.pos(*person)));
  // The default map is marked by the absence of a GenoMap attribute, as moveToMap also does.
  if (map != doc.defaultMap()) position.setAttr("GenoMap", map);
  if (const XmlElement* display = firstChild(&target, "Display")) copy->appendElement(display->clone());
  // Returns the ID of the copy as appended to the Individuals collection.
  return doc.coll("Individuals").appendElement(std::move(copy)).attrOr("ID");
}

// The ring starts with the real person, followed by every individual whose hyperlink attribute
// names that person's ID, in document order. A target without an ID yields a ring of one.
std::vector<std::string> hyperlinkRing(const GenoDocument& doc, std::string_view personId) {
  std::vector<std::string> ring;
  const XmlElement* person = objectOfTag(doc, personId, "Individual");
  if (!person) return ring;
  const XmlElement& target = doc.real(*person);
  ring.push_back(objectIdentifier(doc, target));
  std::string targetId = target.attrOr("ID");
  if (targetId.empty()) return ring;
  for (const XmlElement* individual : doc.individuals()) {
    if (individual != &target && individual->attrOr("IndividualInternalHyperlink") == targetId) {
      ring.push_back(objectIdentifier(doc, *individual));
    }
  }
  return ring;
}

std::string hyperlinkStep(const GenoDocument& doc, std::string_view personId, bool forward) {
  std::vector<std::string> ring = hyperlinkRing(doc, personId);
  if (ring.size() < 2) throw Error("This person has no hyperlink on another GenoMap.");
  // The lookup cannot fail here, because a ring of two or more means the person resolved.
  std::string self = objectIdentifier(doc, *objectOfTag(doc, personId, "Individual"));
  size_t at = static_cast<size_t>(std::find(ring.begin(), ring.end(), self) - ring.begin());
  // If the person's identifier is not in the ring, stepping starts from the real person.
  if (at == ring.size()) at = 0;
  // Steps wrap both ways: in a ring of 3, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
  size_t next = forward ? (at + 1) % ring.size() : (at + ring.size() - 1) % ring.size();
  return ring[next];
}

// ---- moving between maps ------------------------------------------------------------

void moveToMap(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view map) {
  // A map that does not exist leaves the document unchanged.
  if (!mapExists(doc, map)) return;
  std::vector<XmlElement*> moving;
  std::unordered_set<const XmlElement*> chosen;
  std::unordered_set<std::string> movingIds;
  for (const std::string& id : ids) {
    XmlElement* element = resolveObject(doc, id).element;
    // Unresolved identifiers and duplicates are skipped, so each element moves once.
    if (!element || !chosen.insert(element).second) continue;
    moving.push_back(element);
    if (const std::string* own = element->attr("ID"); own && !own->empty()) movingIds.insert(*own);
  }
  // A family goes along when every one of its existing people does. One pass
  // over the links finds, per family, whether any member exists and whether
  // one stays behind.
  std::unordered_set<std::string_view> existing;
  // Collects the ID of every item of every collection, so that links to people who no longer exist
  // are ignored below.
  for (const XmlNode& top : doc.root().kids) {
    const XmlElement* collection = top.element();
    if (!collection) continue;
    for (const XmlNode& kid : collection->kids) {
      const XmlElement* e = kid.element();
      const std::string* id = e ? e->attr("ID") : nullptr;
      if (id && !id->empty()) existing.insert(*id);
    }
  }
  struct Members {
    bool any = false;
    bool all = true;
  };
  std::unordered_map<std::string, Members> families;
  for (const XmlElement* link : doc.links()) {
    std::string member = link->attrOr("Individual");
    if (!existing.count(member)) continue;
    Members& m = families[link->attrOr("Family")];
    m.any = true;
    // all stays true only while every existing member, parent or child, is moving. For parents A
    // and B with child C, moving A and B alone leaves the family where it is.
    m.all = m.all && movingIds.count(member) > 0;
  }
  for (XmlElement* family : doc.families()) {
    std::string id = family->attrOr("ID");
    auto found = id.empty() ? families.end() : families.find(id);
    // A family with no existing members never follows, nor does one that has no ID.
    if (found == families.end() || !found->second.any || !found->second.all) continue;
    // The insert keeps a family that was also selected from being listed twice.
    if (chosen.insert(family).second) moving.push_back(family);
  }
  bool toFirst = map == doc.defaultMap();
  for (XmlElement* element : moving) {
    XmlElement* position = firstChild(element, "Position");
    // Elements without a Position are left alone.
    if (!position) continue;
    if (toFirst) {
      position->removeAttr("GenoMap");
    } else {
      position->setAttr("GenoMap", map);
    }
  }
}

// ---- GenoMaps ----------------------------------------------------------------------------

std::string nextMapName(const GenoDocument& doc) {
  // Starts at the map count plus one and steps past taken names: with GenoMap1 and GenoMap3
  // present, 3 is taken and "GenoMap4" results.
  size_t n = doc.genoMaps().size() + 1;
  while (findMap(doc, "GenoMap" + std::to_string(n))) ++n;
  return "GenoMap" + std::to_string(n);
}

bool addMap(GenoDocument& doc, std::string_view name) {
  // Refuses an empty or already used name; unlike renameMap, the name is not trimmed.
  if (name.empty() || findMap(doc, name)) return false;
  XmlElement& map = doc.coll("GenoMaps").appendElement("GenoMap");
  map.setAttr("Name", name);
  map.setAttr("Zoom", "100");
  map.setAttr("Position", "0,0");
  return true;
}

std::string newMap(GenoDocument& doc) {
  std::string name = nextMapName(doc);
  addMap(doc, name);
  // The new map also becomes the active one.
  doc.setActiveMap(name);
  return name;
}

bool renameMap(GenoDocument& doc, std::string_view from, std::string_view to) {
  // The new name is trimmed, then refused when empty, unchanged or already taken.
  std::string name = trim(to);
  if (name.empty() || name == from || findMap(doc, name)) return false;
  XmlElement* map = findMap(doc, from);
  if (!map) return false;
  // Whether the map was active is read before anything is renamed, so that the active map can
  // follow it.
  bool wasActive = doc.activeMap() == from;
  std::string old(from);
  doc.renameMapReferences(old, name);
  map->setAttr("Name", name);
  if (wasActive) doc.setActiveMap(name);
  return true;
}

bool deleteMap(GenoDocument& doc, std::string_view name) {
  // The last remaining GenoMap element is never deleted.
  if (doc.genoMaps().size() < 2) return false;
  XmlElement* map = findMap(doc, name);
  if (!map) return false;
  // Objects drawn on their own; links, relationships and twins go with their
  // ends in the cascade.
  static constexpr std::string_view kDrawn[][2] = {
      {"Individuals", "Individual"}, {"Families", "Family"},         {"Labels", "Label"},
      {"Shapes", "Shape"},           {"SocialEntities", "SocialEntity"}, {"Households", "Household"},
      {"SpecialSymbols", "SpecialSymbol"}, {"Secrets", "Secret"}};
  std::string mapName(name);
  std::vector<std::string> doomed;
  for (const auto& kind : kDrawn) {
    for (const XmlElement* item : doc.list(kind[0], kind[1])) {
      // Identifiers are collected first; deleteObjects resolves all of them before removing
      // anything, and the cascade takes the links, relationships and twins along.
      if (doc.onMap(*item, mapName)) doomed.push_back(objectIdentifier(doc, *item));
    }
  }
  deleteObjects(doc, doomed);
  // The GenoMap element goes after its objects, and the view returns to the default map.
  if (XmlElement* collection = firstChild(&doc.root(), "GenoMaps")) removeChild(*collection, map);
  doc.setActiveMap(doc.defaultMap());
  return true;
}

bool mapOrder(GenoDocument& doc, std::string_view how) {
  std::vector<XmlElement*> maps = doc.genoMaps();
  std::vector<XmlElement*> order = maps;
  // "left" and "right" swap the active map with its neighbour and fail at either end or when the
  // active map has no element.
  if (how == "left"sv || how == "right"sv) {
    std::string active = doc.activeMap();
    auto at = std::find_if(order.begin(), order.end(),
                           [&](const XmlElement* m) { return m->attrOr("Name") == active; });
    if (at == order.end()) return false;
    size_t i = static_cast<size_t>(at - order.begin());
    if (how == "left"sv) {
      if (i == 0) return false;
      std::swap(order[i], order[i - 1]);
    } else {
      if (i + 1 >= order.size()) return false;
      std::swap(order[i], order[i + 1]);
    }
  } else if (how == "name"sv) {
    // Names that nameBefore ranks equal keep their current order.
    std::stable_sort(order.begin(), order.end(), [](const XmlElement* a, const XmlElement* b) {
      return nameBefore(a->attrOr("Name"), b->attrOr("Name"));
    });
  } else if (how == "size"sv) {
    // Maps are counted by the people on them and sorted most first; maps without people count 0,
    // and ties keep their order.
    std::unordered_map<std::string, int> people;
    for (const XmlElement* person : doc.people()) ++people[doc.mapOf(*person)];
    std::stable_sort(order.begin(), order.end(), [&](const XmlElement* a, const XmlElement* b) {
      return people[a->attrOr("Name")] > people[b->attrOr("Name")];
    });
  } else {
    return false;
  }
  // An order that is unchanged reports false and leaves the document untouched.
  if (order == maps) return false;

  // The default map before the reorder is kept so that rebaseMapsAfterReorder can compare it with
  // the new one.
  std::string oldFirst = doc.defaultMap();
  // Put the maps back into the slots they came from, in the new order, so
  // that text between them stays where it was.
  XmlElement& collection = *firstChild(&doc.root(), "GenoMaps");
  std::vector<size_t> slots;
  std::unordered_map<const XmlElement*, std::unique_ptr<XmlElement>> owned;
  // Other nodes in the collection keep their indices; only the GenoMap slots are taken out and
  // remembered.
  for (size_t k = 0; k < collection.kids.size(); ++k) {
    XmlElement* e = collection.kids[k].element();
    if (e && e->tag == "GenoMap"sv) {
      slots.push_back(k);
      owned[e] = collection.kids[k].releaseElement();
    }
  }
  for (size_t k = 0; k < slots.size(); ++k) {
    // Slot k receives order[k]: kids [text, A, text, B] with order [B, A] become [text, B, text,
    // A].
    collection.kids[slots[k]] = XmlNode(std::move(owned[order[k]]));
  }
  doc.rebaseMapsAfterReorder(oldFirst);
  return true;
}

// ---- bookmarks ------------------------------------------------------------------------------

std::string defaultBookmarkName(const GenoDocument& doc) {
  // One more than the number of bookmarks: with two bookmarks this gives "#3".
  return "#" + std::to_string(doc.list("Bookmarks", "Bookmark").size() + 1);
}

std::string addBookmark(GenoDocument& doc, std::string_view name, std::string_view map, Point centre,
                        double scale) {
  // An empty name adds nothing and returns an empty ID.
  if (name.empty()) return {};
  auto bookmark = makeElement("Bookmark");
  bookmark->setAttr("ID", doc.newId("bookmark", "Bookmarks", "Bookmark"));
  bookmark->setAttr("Name", name);
  bookmark->setAttr("GenoMap", map.empty() ? doc.activeMap() : std::string(map));
  bookmark->setAttr("Position", formatPoint(centre));
  // The scale is stored as a rounded percentage, so 1.5 is written as 150.
  bookmark->setAttr("Zoom", jsNumber(jsRound(scale * 100)));
  return doc.coll("Bookmarks").appendElement(std::move(bookmark)).attrOr("ID");
}

// A reference is first matched against bookmark IDs; failing that, a reference made only of digits
// is taken as a 1-based position in document order.
BookmarkView bookmarkView(const GenoDocument& doc, std::string_view ref) {
  std::vector<XmlElement*> bookmarks = doc.list("Bookmarks", "Bookmark");
  const XmlElement* found = nullptr;
  for (const XmlElement* bookmark : bookmarks) {
    if (!ref.empty() && bookmark->attrOr("ID") == ref) {
      found = bookmark;
      break;
    }
  }
  if (!found && !ref.empty() && std::all_of(ref.begin(), ref.end(), isDigit)) {
    size_t n = 0;
    for (char c : ref) {
      n = n * 10 + static_cast<size_t>(c - '0');
      // Stopping once the number passes the count keeps long digit strings from growing n further;
      // "0012" with three bookmarks stops at 12 and finds nothing, while "02" picks the second.
      if (n > bookmarks.size()) break;
    }
    // "0" and every out-of-range position leave found null and lead to the error below.
    if (n >= 1 && n <= bookmarks.size()) found = bookmarks[n - 1];
  }
  if (!found) throw Error("No bookmark #" + std::string(ref));

  BookmarkView view;
  view.id = objectIdentifier(doc, *found);
  std::string map = found->attrOr("GenoMap");
  // A bookmark on a map that no longer exists leaves view.map as it was built.
  if (mapExists(doc, map)) view.map = map;
  view.centre = parsePoint(found->attrOr("Position"));
  // A zoom that cannot be read, or is not positive, shows the bookmark at 100 %.
  std::string zoom = found->attrOr("Zoom");
  // strtod gives 0 for unreadable text, which the next line turns into 100; "150" gives a scale of
  // 1.5.
  double percent = zoom.empty() ? 100 : std::strtod(zoom.c_str(), nullptr);
  // The negated test also catches NaN, for which every comparison is false.
  if (!(percent > 0) || !std::isfinite(percent)) percent = 100;
  view.scale = percent / 100;
  return view;
}

}  // namespace tressolind
