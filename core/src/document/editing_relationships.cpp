// Emotional relationships between people, and twins: groups of children of
// one family drawn from a common apex.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tressolind/editing.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// The ID that a relationship end should hold for an identifier: the object's
// ID when it resolves, else the text as given.
std::string endId(GenoDocument& doc, std::string_view identifier) {
  // An identifier that resolves but yields an empty ID falls back to the text as given, so an end
  // is never stored as an empty ID unless the identifier itself was empty.
  if (XmlElement* element = resolveObject(doc, identifier).element) {
    std::string id = ensureId(doc, *element);
    if (!id.empty()) return id;
  }
  return std::string(identifier);
}

// Any link whose PedigreeLink is anything other than exactly Parent counts as a child link.
bool isChildLink(const XmlElement& link) { return link.attrOr("PedigreeLink") != "Parent"sv; }

}  // namespace

std::string addEmotionalRelationship(GenoDocument& doc, std::string_view id1, std::string_view id2,
                                     std::string_view kind) {
  // Neither end is checked to name a person: an identifier that does not resolve is stored as its
  // text.
  std::string first = endId(doc, id1);
  std::string second = endId(doc, id2);
  auto relationship = makeElement("EmotionalRelationship");
  relationship->setAttr("EmotionalLink", kind);
  relationship->setAttr("Entity1", first);
  relationship->setAttr("Entity2", second);
  XmlElement& added = doc.coll("EmotionalRelationships").appendElement(std::move(relationship));
  // The identifier is computed from the element after it has been placed in the collection, not
  // from the detached element.
  return objectIdentifier(doc, added);
}

std::string addSocialRelationship(GenoDocument& doc, std::string_view id1, std::string_view id2,
                                  std::string_view connection) {
  std::string first = endId(doc, id1);
  std::string second = endId(doc, id2);
  auto relationship = makeElement("SocialRelationship");
  // An empty connection is stored as Other.
  relationship->setAttr("Connection", connection.empty() ? "Other"sv : connection);
  relationship->setAttr("Entity1", first);
  relationship->setAttr("Entity2", second);
  // Every social relationship gets a Display child with a dash pattern and an Arrow whose End is
  // Y.
  XmlElement& display = relationship->appendElement(makeElement("Display"));
  display.setAttr("Pattern", "-");
  display.appendElement(makeElement("Arrow")).setAttr("End", "Y");
  XmlElement& added = doc.coll("SocialRelationships").appendElement(std::move(relationship));
  return objectIdentifier(doc, added);
}

bool addCoupleMark(GenoDocument& doc, std::string_view familyId, std::string_view letter, double distance) {
  XmlElement* family = objectOfTag(doc, familyId, "Family");
  // Fails unless the family exists and the letter is exactly one character from s, r, d or m; an
  // empty or longer letter is refused.
  if (!family || letter.size() != 1 || std::string_view("srdm").find(letter[0]) == std::string_view::npos) return false;
  FamGeom g = doc.famGeom(*family);
  // The line length is the horizontal distance between the two top corners, whichever of them lies
  // to the left.
  const double length = std::abs(g.tr.x - g.tl.x);
  // A click off either end of the line puts the mark at that end.
  const double at = std::clamp(std::round(std::isfinite(distance) ? distance : 0), 0.0, std::round(length));
  // Marks are joined with no separator: existing text "s40" plus letter d at 75 gives "s40d75".
  std::string marks = trim(pathText(family, "Relationships"));
  marks += letter;
  marks += jsNumber(at);
  // ensurePath creates the Relationships child when the family has none yet.
  setText(ensurePath(*family, "Relationships"), marks);
  return true;
}

// Turns a click x into a distance from the left end: for a line from x 300 to x 100, a click at
// 160 gives 60.
bool addCoupleMarkAt(GenoDocument& doc, std::string_view familyId, std::string_view letter, double clickX) {
  const XmlElement* family = objectOfTag(doc, familyId, "Family");
  if (!family) return false;
  FamGeom g = doc.famGeom(*family);
  return addCoupleMark(doc, familyId, letter, clickX - std::min(g.tl.x, g.tr.x));
}

void clearCoupleMarks(GenoDocument& doc, std::string_view familyId) {
  XmlElement* family = objectOfTag(doc, familyId, "Family");
  // An unknown family is ignored; the loop removes every Relationships child, not only the first.
  if (!family) return;
  while (XmlElement* marks = firstChild(family, "Relationships")) removeChild(*family, marks);
}

// Counts the IDs that named an emotional relationship; unknown or other objects are skipped, and a
// repeated ID is counted each time.
int setEmotionalKind(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view kind) {
  int changed = 0;
  for (const std::string& id : ids) {
    if (XmlElement* relationship = objectOfTag(doc, id, "EmotionalRelationship")) {
      relationship->setAttr("EmotionalLink", kind);
      ++changed;
    }
  }
  return changed;
}

bool swapEntities(GenoDocument& doc, std::string_view id) {
  XmlElement* relationship = resolveObject(doc, id).element;
  // Only emotional and social relationships have ends to swap; anything else leaves the document
  // unchanged.
  if (!relationship ||
      (relationship->tag != "EmotionalRelationship"sv && relationship->tag != "SocialRelationship"sv)) {
    return false;
  }
  std::string first = relationship->attrOr("Entity1");
  std::string second = relationship->attrOr("Entity2");
  relationship->setAttr("Entity1", second);
  relationship->setAttr("Entity2", first);
  return true;
}

bool makeTwins(GenoDocument& doc, const std::vector<std::string>& people, std::string_view kind) {
  // The people's IDs, each once; a person without an ID has no links at all.
  std::vector<std::string> ids;
  for (const std::string& identifier : people) {
    const XmlElement* person = objectOfTag(doc, identifier, "Individual");
    // Identifiers that do not name a person are skipped without failing the call.
    if (!person) continue;
    std::string id = person->attrOr("ID");
    if (id.empty()) return false;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  // Fewer than two distinct people, such as one person listed twice, makes no group.
  if (ids.size() < 2) return false;

  // The links are gathered once and shared by childLink and the family search below.
  std::vector<XmlElement*> links = doc.links();
  // A person's child link to a family, or null.
  auto childLink = [&](const std::string& person, const std::string& family) -> XmlElement* {
    for (XmlElement* link : links) {
      if (isChildLink(*link) && link->attrOr("Individual") == person && link->attrOr("Family") == family) {
        return link;
      }
    }
    return nullptr;
  };

  // The first family, in the order of the first person's child links, that
  // has all of them as children.
  std::string family;
  for (const XmlElement* link : links) {
    if (!isChildLink(*link) || link->attrOr("Individual") != ids.front()) continue;
    std::string candidate = link->attrOr("Family");
    const XmlElement* found = doc.byId(candidate);
    // A link whose Family ID does not name a Family element is skipped.
    if (!found || found->tag != "Family"sv) continue;
    bool all = std::all_of(ids.begin() + 1, ids.end(),
                           [&](const std::string& id) { return childLink(id, candidate) != nullptr; });
    if (all) {
      family = candidate;
      break;
    }
  }
  if (family.empty()) return false;

  std::vector<XmlElement*> members;
  std::string twinId;
  for (const std::string& id : ids) {
    XmlElement* link = childLink(id, family);
    members.push_back(link);
    // The first member link in ID order that already has a Twin attribute sets the group, so
    // adding a person to an existing group reuses its ID.
    if (twinId.empty()) twinId = link->attrOr("Twin");
  }
  if (twinId.empty()) twinId = doc.newId("twin", "Twins", "Twin");
  // A Twin element that already exists is left as it is, so kind only applies to a newly made
  // group.
  if (!doc.byId(twinId)) {
    auto twin = makeElement("Twin");
    twin->setAttr("ID", twinId);
    twin->setAttr("TwinLink", kind);
    twin->setAttr("Family", family);
    setText(twin->appendElement("Position"), "0");
    doc.coll("Twins").appendElement(std::move(twin));
  }
  // A link that belonged to another group moves to this one.
  for (XmlElement* link : members) link->setAttr("Twin", twinId);
  // Called only after every member link points at the group.
  doc.updateTwins();
  return true;
}

void setTwinKind(GenoDocument& doc, std::string_view twin, std::string_view kind) {
  // An identifier that is unknown or does not name a Twin is ignored.
  if (XmlElement* element = objectOfTag(doc, twin, "Twin")) element->setAttr("TwinLink", kind);
}

void removeTwin(GenoDocument& doc, std::string_view twin) {
  ResolvedObject found = resolveObject(doc, twin);
  if (!found.element || found.element->tag != "Twin"sv) return;
  std::string id = found.element->attrOr("ID");
  // Links are cleared first so that none refers to the removed group; a Twin without an ID is
  // removed without touching any link.
  if (!id.empty()) {
    for (XmlElement* link : doc.links()) {
      if (link->attrOr("Twin") == id) link->removeAttr("Twin");
    }
  }
  // The element is removed from the collection that resolveObject found holding it.
  removeChild(*found.collection, found.element);
}

}  // namespace tressolind
