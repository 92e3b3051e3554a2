// Deleting objects with what depends on them, and moving a selection with
// the couple lines that hang between moved and unmoved people.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tressolind/editing.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Removes the items of one collection for which `drop` holds, in one pass.
template <typename Pred>
void removeItems(GenoDocument& doc, std::string_view collectionTag, std::string_view itemTag, Pred drop) {
  XmlElement* collection = firstChild(&doc.root(), collectionTag);
  if (!collection) return;
  auto& kids = collection->kids;
  kids.erase(std::remove_if(kids.begin(), kids.end(),
                            [&](const XmlNode& node) {
                              const XmlElement* e = node.element();
                              return e && e->tag == itemTag && drop(*e);
                            }),
             kids.end());
}


// The first element of the document's collections carrying each of some IDs
// (what byId answers), found in one pass without indexing every object.
std::unordered_map<std::string_view, XmlElement*> elementsWithIds(const GenoDocument& doc,
                                                                 const std::unordered_set<std::string_view>& ids) {
  std::unordered_map<std::string_view, XmlElement*> found;
  if (ids.empty()) return found;
  for (const XmlNode& top : doc.root().kids) {
    const XmlElement* collection = top.element();
    if (!collection) continue;
    for (const XmlNode& kid : collection->kids) {
      XmlElement* e = kid.element();
      const std::string* id = e ? e->attr("ID") : nullptr;
      if (id && !id->empty() && ids.count(*id)) found.emplace(*id, e);
    }
  }
  return found;
}

// Keeps the Position of an element as it stands before its first change.
void remember(MovedPositions* moved, XmlElement& element) {
  if (!moved) return;
  for (const auto& entry : moved->before)
    if (entry.first == &element) return;
  const XmlElement* position = firstChild(&element, "Position");
  moved->before.emplace_back(&element, position ? position->clone() : nullptr);
}

}  // namespace

void deleteObjects(GenoDocument& doc, const std::vector<std::string>& ids) {
  // Resolve everything before removing anything: positional identifiers refer
  // to the document as it is now.
  std::unordered_set<const XmlElement*> doomed;
  std::unordered_set<std::string> named(ids.begin(), ids.end());
  for (const std::string& id : ids) {
    const XmlElement* element = resolveObject(doc, id).element;
    if (!element) continue;
    doomed.insert(element);
    if (const std::string* own = element->attr("ID"); own && !own->empty()) named.insert(*own);
  }
  // A person takes its hyperlinks on every map with it.
  for (const XmlElement* individual : doc.individuals()) {
    const std::string* target = individual->attr("IndividualInternalHyperlink");
    if (target && named.count(*target)) doomed.insert(individual);
  }
  if (doomed.empty()) return;

  std::unordered_set<std::string> linkedBefore;
  for (const XmlElement* link : doc.links()) linkedBefore.insert(link->attrOr("Family"));

  std::unordered_set<std::string> removed;
  for (XmlNode& top : doc.root().kids) {
    XmlElement* collection = top.element();
    if (!collection) continue;
    auto& kids = collection->kids;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [&](const XmlNode& node) {
                                const XmlElement* e = node.element();
                                if (!e || !doomed.count(e)) return false;
                                if (const std::string* id = e->attr("ID"); id && !id->empty()) removed.insert(*id);
                                return true;
                              }),
               kids.end());
  }

  auto gone = [&](const XmlElement& e, std::string_view attribute) {
    const std::string* value = e.attr(attribute);
    return value && removed.count(*value) > 0;
  };
  removeItems(doc, "PedigreeLinks", "PedigreeLink",
              [&](const XmlElement& e) { return gone(e, "Individual") || gone(e, "Family"); });
  removeItems(doc, "EmotionalRelationships", "EmotionalRelationship",
              [&](const XmlElement& e) { return gone(e, "Entity1") || gone(e, "Entity2"); });
  removeItems(doc, "SocialRelationships", "SocialRelationship",
              [&](const XmlElement& e) { return gone(e, "Entity1") || gone(e, "Entity2"); });
  removeItems(doc, "Twins", "Twin", [&](const XmlElement& e) { return gone(e, "Family"); });

  // A couple line left with nobody on it by this deletion is of no use. A
  // family that had no links before (kept from a file, say) is not the
  // user's to lose for deleting something else.
  std::unordered_set<std::string> linked;
  for (const XmlElement* link : doc.links()) linked.insert(link->attrOr("Family"));
  removeItems(doc, "Families", "Family", [&](const XmlElement& e) {
    const std::string* id = e.attr("ID");
    return id && linkedBefore.count(*id) && !linked.count(*id);
  });
}

void moveObjects(GenoDocument& doc, const std::vector<std::string>& ids, double dx, double dy,
                 MovedPositions* moved) {
  // A drag moves a few objects of a large document on every pointer step, so
  // only the objects named, the families of moved people and their members
  // are looked up.
  std::unordered_set<std::string_view> named;
  for (const std::string& id : ids)
    if (id.find('#') == std::string::npos) named.insert(id);
  const auto byId = elementsWithIds(doc, named);
  std::vector<XmlElement*> selection;
  std::unordered_set<const XmlElement*> chosen;
  for (const std::string& id : ids) {
    // Positional identifiers ("Labels#3") go through the general resolver.
    auto indexed = id.find('#') == std::string::npos ? byId.find(id) : byId.end();
    XmlElement* element = indexed != byId.end() ? indexed->second : resolveObject(doc, id).element;
    if (element && chosen.insert(element).second) selection.push_back(element);
  }
  auto selected = [&](const XmlElement* e) { return chosen.count(e) > 0; };

  // Everything but families moves by the offset.
  std::unordered_map<const XmlElement*, double> oldX;
  std::unordered_set<std::string_view> movedPeople;
  std::unordered_set<std::string_view> familiesToSettle;
  for (XmlElement* element : selection) {
    if (element->tag == "Family"sv) {
      const std::string* id = element->attr("ID");
      familiesToSettle.insert(id ? std::string_view(*id) : std::string_view());
      continue;
    }
    XmlElement* position = firstChild(element, "Position");
    if (!position) continue;
    remember(moved, *element);
    if (element->tag == "Individual"sv) {
      oldX[element] = doc.pos(*element).x;
      if (const std::string* id = element->attr("ID")) movedPeople.insert(*id);
    }
    if (element->tag == "Twin"sv) {
      // A twin's position is the x of its apex alone.
      double apex = parsePoint(textOf(position)).x + dx;
      setText(*position, jsNumber(jsRound(apex)));
    } else {
      shiftPointsBelow(*position, dx, dy);
    }
  }

  // The families whose couple line may move: those selected and those with a
  // moved parent. Their parents and children, as IDs in document order.
  const std::vector<XmlElement*> links = doc.links();
  for (const XmlElement* link : links) {
    const std::string* family = link->attr("Family");
    const std::string* individual = link->attr("Individual");
    const std::string* kind = link->attr("PedigreeLink");
    if (family && individual && kind && *kind == "Parent"sv && movedPeople.count(*individual))
      familiesToSettle.insert(*family);
  }
  if (familiesToSettle.empty()) return;
  std::unordered_map<std::string_view, std::vector<std::string_view>> parentIds, childIds;
  std::unordered_set<std::string_view> members;
  for (const XmlElement* link : links) {
    const std::string* family = link->attr("Family");
    const std::string* individual = link->attr("Individual");
    if (!family || !individual || !familiesToSettle.count(*family)) continue;
    const std::string* kind = link->attr("PedigreeLink");
    (kind && *kind == "Parent"sv ? parentIds : childIds)[*family].push_back(*individual);
    members.insert(*individual);
  }
  const auto memberElements = elementsWithIds(doc, members);
  // The existing members on one side of a family that lie on the map.
  auto onMap = [&](const std::unordered_map<std::string_view, std::vector<std::string_view>>& side,
                   std::string_view family, std::string_view map) {
    std::vector<XmlElement*> out;
    auto found = side.find(family);
    if (found == side.end()) return out;
    for (std::string_view id : found->second) {
      auto member = memberElements.find(id);
      if (member != memberElements.end() && doc.onMap(*member->second, map)) out.push_back(member->second);
    }
    return out;
  };

  // Then each couple line settles between its people.
  for (XmlElement* family : doc.families()) {
    const std::string* idAttr = family->attr("ID");
    const std::string_view id = idAttr ? std::string_view(*idAttr) : std::string_view();
    if (!familiesToSettle.count(id) && !selected(family)) continue;
    XmlElement* position = firstChild(family, "Position");
    if (!position) continue;
    std::string map = doc.mapOf(*family);
    std::vector<XmlElement*> parents = onMap(parentIds, id, map);
    bool allParentsSelected = std::all_of(parents.begin(), parents.end(), selected);

    if (selected(family)) {
      if (allParentsSelected) {
        remember(moved, *family);
        shiftPointsBelow(*position, dx, dy);
        continue;
      }
      // Parents stay behind: the line slides vertically, never above the
      // lowest parent's symbol nor below the highest child's.
      FamGeom geom = doc.famGeom(*family);
      double ceiling = std::numeric_limits<double>::infinity();
      for (const XmlElement* parent : parents) {
        ceiling = std::min(ceiling, doc.pos(*parent).y - halfSize(doc.sizeOf(*parent)) - 10);
      }
      ceiling -= geom.c.y;
      double lowest = geom.c.y;
      if (geom.bl) lowest = std::min(lowest, geom.bl->y);
      if (geom.br) lowest = std::min(lowest, geom.br->y);
      double floor = -std::numeric_limits<double>::infinity();
      for (const XmlElement* child : onMap(childIds, id, map)) {
        floor = std::max(floor, doc.pos(*child).y + halfSize(doc.sizeOf(*child)) + 10 - lowest);
      }
      if (floor > ceiling) continue;
      double shift = snapToGrid(std::max(floor, std::min(ceiling, dy)));
      if (shift != 0) {
        remember(moved, *family);
        shiftPointsBelow(*position, 0, shift);
      }
      continue;
    }

    // Each moved parent drags the nearer end of the line along.
    bool anyMoved = false;
    FamGeom geom = doc.famGeom(*family);
    for (const XmlElement* parent : parents) {
      auto movedParent = oldX.find(parent);
      if (movedParent == oldX.end()) continue;
      anyMoved = true;
      double from = movedParent->second;
      double to = doc.pos(*parent).x;
      if (std::abs(geom.tl.x - from) <= std::abs(geom.tr.x - from)) {
        geom.tl.x = to;
      } else {
        geom.tr.x = to;
      }
    }
    if (!anyMoved) continue;
    if (geom.tl.x > geom.tr.x) std::swap(geom.tl, geom.tr);
    geom.c.x = snapToGrid((geom.tl.x + geom.tr.x) / 2);
    remember(moved, *family);
    doc.setFamGeom(*family, geom);
  }
}

std::vector<const XmlElement*> MovedPositions::elements() const {
  std::vector<const XmlElement*> out;
  out.reserve(before.size());
  for (const auto& entry : before) out.push_back(entry.first);
  return out;
}

void restorePositions(MovedPositions& moved) {
  for (auto entry = moved.before.rbegin(); entry != moved.before.rend(); ++entry) {
    XmlElement& element = *entry->first;
    XmlElement* now = firstChild(&element, "Position");
    if (now && entry->second) {
      const size_t at = element.indexOf(now);
      removeChild(element, now);
      element.insertElement(at, std::move(entry->second));
    } else if (now) {
      removeChild(element, now);
    } else if (entry->second) {
      element.insertElement(element.kids.size(), std::move(entry->second));
    }
  }
  moved.before.clear();
}

}  // namespace tressolind
