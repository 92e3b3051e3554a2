// Creating people, families and pedigree links, and the one-keystroke helpers
// that add a mate, a child or parents where a user expects them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tressolind/editing.h"
#include "tressolind/layout.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

std::string mapOrActive(const GenoDocument& doc, std::string_view map) {
  return map.empty() ? doc.activeMap() : std::string(map);
}

// Builds the element off the document, with Name text and First only when a name is given, a
// grid-snapped Position, then Gender. It returns the element as appended to Individuals.
XmlElement& newIndividual(GenoDocument& doc, std::string_view gender, Point point, std::string_view map,
                          std::string_view name) {
  auto individual = makeElement("Individual");
  individual->setAttr("ID", doc.newId("ind", "Individuals", "Individual"));
  if (!name.empty()) {
    XmlElement& nameElement = individual->appendElement("Name");
    setText(nameElement, name);
    setText(nameElement.appendElement("First"), name);
  }
  placeOnMap(doc, *individual, point, mapOrActive(doc, map));
  if (!gender.empty()) setText(individual->appendElement("Gender"), gender);
  return doc.coll("Individuals").appendElement(std::move(individual));
}

// Lays the couple line out horizontally from the leftmost to the rightmost parent,
// kFamilyLineBelowParents below the lowest parent (smaller y is lower, as moveObjects' bounds
// show). It then places the line on the map and links each parent in the order given.
XmlElement& newFamily(GenoDocument& doc, const std::vector<XmlElement*>& parents, std::string_view map,
                      std::string_view relation) {
  double left = 0;
  double right = 0;
  double y = 0;
  if (!parents.empty()) {
    Point first = doc.pos(*parents.front());
    left = right = first.x;
    double lowest = first.y;
    for (const XmlElement* parent : parents) {
      Point p = doc.pos(*parent);
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      // The minimum y is the lowest parent, since parents sit at larger y than their children.
      lowest = std::min(lowest, p.y);
    }
    y = lowest - kFamilyLineBelowParents;
  }
  // With fewer than two parents, the line is widened on both sides. One parent at x = 100 gives
  // ends at 100 - kLoneParentHalfWidth and 100 + kLoneParentHalfWidth; no parents centres it on x
  // = 0 at y = 0.
  if (parents.size() < 2) {
    left -= kLoneParentHalfWidth;
    right += kLoneParentHalfWidth;
  }

  auto created = makeElement("Family");
  created->setAttr("ID", doc.newId("fam", "Families", "Family"));
  if (!relation.empty()) setText(created->appendElement("Relation"), relation);
  XmlElement& family = doc.coll("Families").appendElement(std::move(created));

  FamGeom geom;
  // Every point is snapped, so the centre may sit half a step off the true midpoint.
  geom.c = Point{snapToGrid((left + right) / 2), snapToGrid(y)};
  geom.tl = Point{snapToGrid(left), snapToGrid(y)};
  geom.tr = Point{snapToGrid(right), snapToGrid(y)};
  doc.setFamGeom(family, geom);
  std::string onMap = mapOrActive(doc, map);
  // ensurePath creates the Position if setFamGeom did not, and the GenoMap attribute is set only
  // off the default map.
  if (onMap != doc.defaultMap()) ensurePath(family, "Position").setAttr("GenoMap", onMap);

  std::string familyId = ensureId(doc, family);
  // Each parent gets a "Parent" link, in the order of the vector.
  for (XmlElement* parent : parents) addPedigreeLink(doc, familyId, ensureId(doc, *parent), "Parent");
  return family;
}

// Room a new person needs: its symbol with the margin people are spaced by.
double roomFor(int sizeCode) { return 2 * halfSize(sizeCode) + 10; }

// Grid steps, rounded away from zero.
double gridAway(double v) { return v < 0 ? -std::ceil(-v / 5) * 5 : std::ceil(v / 5) * 5; }

// The woman of a new couple goes last.
std::vector<XmlElement*> couple(const GenoDocument& doc, XmlElement& person, XmlElement& other) {
  // A woman goes second only when the other is not a woman; otherwise the order is kept as given.
  bool personIsWoman = doc.gender(person) == "F"sv;
  bool otherIsWoman = doc.gender(other) == "F"sv;
  if (personIsWoman && !otherIsWoman) return {&other, &person};
  return {&person, &other};
}

}  // namespace

// Finds how far along direction the points must move so that none comes within reach of a person's
// symbol on the map. Blocked points are pushed past the far edge of each blocker, rounded up to
// the grid, and the check is repeated.
Point clearOffset(const GenoDocument& doc, std::string_view map, const std::vector<Point>& points, Point direction) {
  struct Spot {
    double x, y, room;
  };
  std::vector<Spot> taken;
  for (const XmlElement* person : doc.individuals()) {
    if (!doc.onMap(*person, map)) continue;
    const Point p = doc.pos(*person);
    taken.push_back({p.x, p.y, roomFor(doc.sizeOf(*person))});
  }
  // The new person is assumed to have size code 7.
  const double room = roomFor(7);
  Point offset{0, 0};
  // Each step moves past every symbol still in the way; the people are
  // finitely many, so this ends.
  for (size_t step = 0; step <= taken.size(); ++step) {
    double need = 0;
    for (const Point& point : points) {
      const double x = point.x + offset.x, y = point.y + offset.y;
      for (const Spot& t : taken) {
        // Two symbols clash when they are closer than the sum of their rooms on both axes at once;
        // the test is a square, not a circle.
        const double reach = t.room + room;
        if (std::abs(t.x - x) >= reach || std::abs(t.y - y) >= reach) continue;
        // With direction (1, 0), a blocker at x = 100 with reach 60 and a point at x = 120 needs
        // 100 + 60 - 120 = 40, so the point moves to 160, where |160 - 100| = 60 is no longer a
        // clash.
        if (direction.x > 0) need = std::max(need, t.x + reach - x);
        if (direction.x < 0) need = std::max(need, x - (t.x - reach));
        if (direction.y > 0) need = std::max(need, t.y + reach - y);
        if (direction.y < 0) need = std::max(need, y - (t.y - reach));
      }
    }
    if (need == 0) return offset;
    // gridAway rounds the need up to a multiple of 5, so a need of 42 moves by 45.
    offset.x += direction.x * gridAway(need);
    offset.y += direction.y * gridAway(need);
  }
  // When the steps run out, the last offset is returned even if a point still clashes.
  return offset;
}

// Keeps a non-empty ID. Otherwise it gives the object a new ID from the first collection whose
// item tag matches and has an ID prefix, and returns an empty string when there is none.
std::string ensureId(GenoDocument& doc, XmlElement& object) {
  if (const std::string* id = object.attr("ID"); id && !id->empty()) return *id;
  for (const CollectionInfo& info : collections()) {
    if (info.itemTag != object.tag || info.idPrefix.empty()) continue;
    std::string id = doc.newId(info.idPrefix, info.tag, info.itemTag);
    object.setAttr("ID", id);
    return id;
  }
  return {};
}

void placeOnMap(GenoDocument& doc, XmlElement& element, Point point, std::string_view map) {
  XmlElement& position = ensurePath(element, "Position");
  // The point is snapped to the grid before it is written.
  setText(position, formatPoint(Point{snapToGrid(point.x), snapToGrid(point.y)}));
  if (map != doc.defaultMap()) position.setAttr("GenoMap", map);
}

void placeOnMap(GenoDocument& doc, std::string_view id, Point point, std::string_view map) {
  // An identifier that does not resolve is ignored.
  if (XmlElement* element = resolveObject(doc, id).element) placeOnMap(doc, *element, point, map);
}

std::string addIndividual(GenoDocument& doc, std::string_view gender, Point point, std::string_view map,
                          std::string_view name) {
  // Where someone already stands, the new person goes to the next free
  // place on the right.
  const Point at{snapToGrid(point.x), snapToGrid(point.y)};
  // Only a rightward shift is sought, so y stays on the snapped row.
  const Point shift = clearOffset(doc, mapOrActive(doc, map), {at}, {1, 0});
  return newIndividual(doc, gender, Point{at.x + shift.x, at.y}, map, name).attrOr("ID");
}

// Appends a link without checking for an existing one; linkToFamily does that check.
std::string addPedigreeLink(GenoDocument& doc, std::string_view familyId, std::string_view individualId,
                            std::string_view kind) {
  auto link = makeElement("PedigreeLink");
  link->setAttr("PedigreeLink", kind);
  link->setAttr("Family", familyId);
  link->setAttr("Individual", individualId);
  XmlElement& added = doc.coll("PedigreeLinks").appendElement(std::move(link));
  // Returns the identifier objectIdentifier gives the link, not an ID attribute.
  return objectIdentifier(doc, added);
}

std::string addFamily(GenoDocument& doc, const std::vector<std::string>& parents, std::string_view map,
                      std::string_view relation) {
  std::vector<XmlElement*> found;
  for (const std::string& id : parents) {
    // IDs that do not name an individual are dropped; with none left, the family gets a lone line
    // centred on the origin.
    if (XmlElement* parent = objectOfTag(doc, id, "Individual")) found.push_back(parent);
  }
  return newFamily(doc, found, map, relation).attrOr("ID");
}

std::string addMate(GenoDocument& doc, std::string_view personId) {
  XmlElement* person = objectOfTag(doc, personId, "Individual");
  if (!person) throw Error("Select a person first.");
  Point p = doc.pos(*person);
  std::string gender = doc.gender(*person);
  std::string map = doc.mapOf(*person);
  bool woman = gender == "F"sv;
  // A man gets a woman, a woman gets a man, and anyone else gets a mate with no gender.
  std::string_view mateGender = gender == "M"sv ? "F"sv : woman ? "M"sv : ""sv;
  // Beside the person, further out when that place is taken.
  const Point spot{snapToGrid(woman ? p.x - kMateDistance : p.x + kMateDistance), snapToGrid(p.y)};
  const Point shift = clearOffset(doc, map, {spot}, {woman ? -1.0 : 1.0, 0});
  XmlElement& mate = newIndividual(doc, mateGender, Point{spot.x + shift.x, spot.y}, map, {});
  // The woman stays the second parent, as in couple().
  std::vector<XmlElement*> parents = woman ? std::vector<XmlElement*>{&mate, person}
                                           : std::vector<XmlElement*>{person, &mate};
  return newFamily(doc, parents, map, "Marriage").attrOr("ID");
}

std::string addChild(GenoDocument& doc, std::string_view target, std::string_view gender, std::string_view kind) {
  XmlElement* element = resolveObject(doc, target).element;
  XmlElement* family = nullptr;
  if (element && element->tag == "Family"sv) {
    family = element;
  } else if (element && element->tag == "Individual"sv) {
    std::string personId = ensureId(doc, *element);
    for (const XmlElement* link : doc.links()) {
      // Only the first Parent link is used; if its family is missing or is not a Family, family
      // stays null and a new one is made below.
      if (link->attrOr("Individual") != personId || link->attrOr("PedigreeLink") != "Parent"sv) continue;
      // Only the first parent link counts; when its family is gone a new one
      // is made.
      XmlElement* linked = doc.byId(link->attrOr("Family"));
      if (linked && linked->tag == "Family"sv) family = linked;
      break;
    }
    // The new lone-parent family is placed on the person's map.
    if (!family) family = &newFamily(doc, {element}, doc.mapOf(*element), "Marriage");
  } else {
    throw Error("Select a person or a family first.");
  }

  std::string familyId = ensureId(doc, *family);
  FamGeom geom = doc.famGeom(*family);
  std::optional<double> rightmost;
  // The new child goes kSiblingSpacing right of the rightmost existing child, or under the line
  // centre when there is none, and kChildBelowLine below the line.
  for (const std::string& childId : doc.childrenOf(familyId)) {
    const XmlElement* child = doc.byId(childId);
    if (!child) continue;
    double x = doc.pos(*child).x;
    if (!rightmost || x > *rightmost) rightmost = x;
  }
  Point at{snapToGrid(rightmost ? *rightmost + kSiblingSpacing : geom.c.x), snapToGrid(geom.c.y - kChildBelowLine)};
  const std::string map = doc.mapOf(*family);
  // Only x is pushed right, so siblings stay on one row.
  at.x += clearOffset(doc, map, {at}, {1, 0}).x;
  XmlElement& child = newIndividual(doc, gender, at, map, {});
  std::string childId = child.attrOr("ID");
  // An empty kind makes a "Biological" link.
  addPedigreeLink(doc, familyId, childId, kind.empty() ? "Biological"sv : kind);
  return childId;
}

std::string addParents(GenoDocument& doc, std::string_view personId) {
  XmlElement* person = objectOfTag(doc, personId, "Individual");
  if (!person) throw Error("Select a person first.");
  std::string id = ensureId(doc, *person);
  for (const XmlElement* link : doc.links()) {
    // Any non-Parent link to an existing family counts as a family of origin, and the first one
    // found is returned without adding anything.
    if (link->attrOr("Individual") != id || link->attrOr("PedigreeLink") == "Parent"sv) continue;
    // A link to a family that no longer exists does not count as a family of
    // origin.
    const XmlElement* family = doc.byId(link->attrOr("Family"));
    if (family && family->tag == "Family"sv) return objectIdentifier(doc, *family);
  }
  Point p = doc.pos(*person);
  std::string map = doc.mapOf(*person);
  // Above the person, further up when the places are taken.
  Point left{snapToGrid(p.x - kParentsHalfSpacing), snapToGrid(p.y + kParentsAboveChild)};
  Point right{snapToGrid(p.x + kParentsHalfSpacing), left.y};
  const double up = clearOffset(doc, map, {left, right}, {0, 1}).y;
  left.y += up;
  right.y += up;
  XmlElement& father = newIndividual(doc, "M", left, map, {});
  XmlElement& mother = newIndividual(doc, "F", right, map, {});
  XmlElement& family = newFamily(doc, {&father, &mother}, map, "Marriage");
  std::string familyId = family.attrOr("ID");
  // The person is linked as a "Biological" child of the new couple.
  addPedigreeLink(doc, familyId, id, "Biological");
  return familyId;
}

void linkToFamily(GenoDocument& doc, std::string_view personId, std::string_view familyId, std::string_view kind) {
  XmlElement* person = objectOfTag(doc, personId, "Individual");
  XmlElement* family = objectOfTag(doc, familyId, "Family");
  if (!person || !family) return;
  std::string pid = ensureId(doc, *person);
  std::string fid = ensureId(doc, *family);
  for (XmlElement* link : doc.links()) {
    // An existing link between the two only has its kind changed, and the couple line is left as
    // it is.
    if (link->attrOr("Individual") == pid && link->attrOr("Family") == fid) {
      link->setAttr("PedigreeLink", kind);
      return;
    }
  }
  addPedigreeLink(doc, fid, pid, kind);
  if (kind != "Parent"sv) return;
  // The couple line reaches out to its new parent.
  FamGeom geom = doc.famGeom(*family);
  double x = doc.pos(*person).x;
  // Only the ends stretch outward: ends at 100 and 200 with a new parent at 260 give 100 and 260,
  // while a parent at 150 changes nothing. The centre is not moved.
  geom.tl.x = std::min(geom.tl.x, x);
  geom.tr.x = std::max(geom.tr.x, x);
  doc.setFamGeom(*family, geom);
}

std::string linkMates(GenoDocument& doc, std::string_view personId, std::string_view otherId) {
  XmlElement* person = objectOfTag(doc, personId, "Individual");
  XmlElement* other = objectOfTag(doc, otherId, "Individual");
  // Unresolved people, or a person paired with themself, yield an empty ID.
  if (!person || !other || person == other) return {};
  std::string a = ensureId(doc, *person);
  std::string b = ensureId(doc, *other);
  for (const XmlElement* family : doc.families()) {
    std::vector<std::string> parents = doc.parentsOf(family->attrOr("ID"));
    if (std::find(parents.begin(), parents.end(), a) != parents.end() &&
        std::find(parents.begin(), parents.end(), b) != parents.end()) {
      return family->attrOr("ID");
    }
  }
  // The new family goes on the first person's map.
  return newFamily(doc, couple(doc, *person, *other), doc.mapOf(*person), "Marriage").attrOr("ID");
}

std::string addCouple(GenoDocument& doc, Point point) {
  std::string map = doc.activeMap();
  Point left{snapToGrid(point.x - kCoupleHalfSpacing), snapToGrid(point.y)};
  Point right{snapToGrid(point.x + kCoupleHalfSpacing), left.y};
  // Both partners shift right by the same amount, on the active map.
  const double across = clearOffset(doc, map, {left, right}, {1, 0}).x;
  left.x += across;
  right.x += across;
  XmlElement& man = newIndividual(doc, "M", left, map, {});
  XmlElement& woman = newIndividual(doc, "F", right, map, {});
  return newFamily(doc, {&man, &woman}, map, "Marriage").attrOr("ID");
}

// ---- picks --------------------------------------------------------------------

std::string pickedFamily(const GenoDocument& doc, std::string_view clicked) {
  // A family is taken directly; a person counts only when they are a parent of exactly one
  // existing family, each family counted once. Anything else throws.
  const XmlElement* element = resolveObject(doc, clicked).element;
  if (element && element->tag == "Family"sv) return objectIdentifier(doc, *element);
  if (element && element->tag == "Individual"sv) {
    std::string id = element->attrOr("ID");
    std::vector<const XmlElement*> families;
    for (const XmlElement* link : doc.links()) {
      if (id.empty() || link->attrOr("Individual") != id || link->attrOr("PedigreeLink") != "Parent"sv) continue;
      const XmlElement* family = doc.byId(link->attrOr("Family"));
      if (!family || family->tag != "Family"sv) continue;
      if (std::find(families.begin(), families.end(), family) == families.end()) families.push_back(family);
    }
    if (families.size() == 1) return objectIdentifier(doc, *families.front());
  }
  throw Error("Pick a family (click its couple line).");
}

void linkToPickedFamily(GenoDocument& doc, const std::vector<std::string>& selected, std::string_view clicked,
                        std::string_view kind) {
  // A failed pick throws before any link is made.
  std::string family = pickedFamily(doc, clicked);
  for (const std::string& person : selected) linkToFamily(doc, person, family, kind);
}

namespace {

// The clicked person of a mate or emotional pick, which must not be one of the
// people picking.
XmlElement& pickedPerson(const GenoDocument& doc, const std::vector<std::string>& selected,
                         std::string_view clicked) {
  // Only an individual that resolves to none of the selected elements is accepted.
  XmlElement* target = objectOfTag(doc, clicked, "Individual");
  if (target) {
    for (const std::string& id : selected) {
      if (resolveObject(doc, id).element == target) {
        target = nullptr;
        break;
      }
    }
  }
  if (!target) throw Error("Pick another person.");
  return *target;
}

}  // namespace

std::vector<std::string> linkPickedMates(GenoDocument& doc, const std::vector<std::string>& selected,
                                         std::string_view clicked) {
  XmlElement& target = pickedPerson(doc, selected, clicked);
  std::string targetId = ensureId(doc, target);
  std::vector<std::string> families;
  for (const std::string& person : selected) {
    std::string family = linkMates(doc, person, targetId);
    // Pairs that linkMates refuses leave no entry, so the result can be shorter than the
    // selection.
    if (!family.empty()) families.push_back(family);
  }
  return families;
}

std::vector<std::string> addPickedEmotional(GenoDocument& doc, const std::vector<std::string>& selected,
                                            std::string_view clicked, std::string_view kind) {
  XmlElement& target = pickedPerson(doc, selected, clicked);
  std::string targetId = ensureId(doc, target);
  std::vector<XmlElement*> sources;
  for (const std::string& id : selected) {
    // Selected objects that are not individuals are skipped.
    if (XmlElement* person = objectOfTag(doc, id, "Individual")) sources.push_back(person);
  }
  std::vector<std::string> made;
  for (XmlElement* person : sources) {
    // One relationship per source, each from that person to the clicked one, in selection order.
    made.push_back(addEmotionalRelationship(doc, ensureId(doc, *person), targetId, kind));
  }
  return made;
}

// ---- changing people --------------------------------------------------------------

void setGender(GenoDocument& doc, std::string_view individual, std::string_view gender) {
  XmlElement* person = objectOfTag(doc, individual, "Individual");
  if (!person) return;
  // A hyperlink shows its target's gender, so that is the one to change.
  XmlElement& target = doc.real(*person);
  // "N" empties Gender and sets GenderIdentity to NonBinary; any other value is written to Gender
  // as given and clears GenderIdentity.
  if (gender == "N"sv) {
    setPathText(target, "Gender", "");
    setPathText(target, "GenderIdentity", "NonBinary");
  } else {
    setPathText(target, "Gender", gender);
    setPathText(target, "GenderIdentity", "");
  }
}

void setNames(GenoDocument& doc, std::string_view individual,
              const std::vector<std::pair<std::string, std::string>>& parts) {
  // Parts not in this list are ignored; the name is written on the person itself, not on
  // doc.real's result.
  static constexpr std::string_view kParts[] = {"Title", "First", "Middle", "Last", "Last2", "Nick", "Suffix"};
  XmlElement* person = objectOfTag(doc, individual, "Individual");
  if (!person) return;
  XmlElement& name = ensurePath(*person, "Name");
  for (const auto& [part, text] : parts) {
    if (std::find(std::begin(kParts), std::end(kParts), part) == std::end(kParts)) continue;
    setPathText(name, part, text);
  }
  // The Display text is emptied, and the Name's own text is rebuilt from Title, First, Middle,
  // Last and Suffix, joined by single spaces with empty parts skipped, so First "Ann" and Last
  // "Lee" give "Ann Lee". Last2 and Nick are kept but left out of it.
  if (XmlElement* display = firstChild(&name, "Display")) setText(*display, "");
  std::string full;
  for (std::string_view part : {"Title"sv, "First"sv, "Middle"sv, "Last"sv, "Suffix"sv}) {
    std::string text = pathText(&name, part);
    if (text.empty()) continue;
    if (!full.empty()) full += ' ';
    full += text;
  }
  setText(name, full);
}

void setDeceased(GenoDocument& doc, const std::vector<std::string>& ids, bool deceased) {
  for (const std::string& id : ids) {
    XmlElement* person = objectOfTag(doc, id, "Individual");
    // A hyperlink shows its target's death data.
    if (person) setPathText(doc.real(*person), "IsDead", deceased ? "Y"sv : ""sv);
  }
}

// True only when at least one ID resolves to a person and each one that resolves is marked "Y";
// unresolved IDs are skipped, and an empty list gives false.
bool allDeceased(const GenoDocument& doc, const std::vector<std::string>& ids) {
  bool any = false;
  for (const std::string& id : ids) {
    XmlElement* person = objectOfTag(doc, id, "Individual");
    if (!person) continue;
    if (pathText(&doc.real(*person), "IsDead") != "Y"sv) return false;
    any = true;
  }
  return any;
}

}  // namespace tressolind
