// The editing operations as the page calls them: a Document handle and
// identifiers in, the identifier of what was made out. Selections are arrays
// of identifiers. Only conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>
#include <vector>

#include "binding_support.h"
#include "tressolind/document.h"
#include "tressolind/editing.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toArray;
using tressolind::wasm::toStrings;

namespace {

// A text field of a plain object; "" when absent.
std::string field(const val& object, const char* name) {
  // A missing property, undefined and null all read as "", so callers can leave out optional
  // fields of a plain object.
  val value = object[name];
  return value.isUndefined() || value.isNull() ? std::string() : value.as<std::string>();
}

// An empty argument from the page selects the fallback: orDefault("", "Friendship") gives
// "Friendship", and orDefault("Hostility", "Friendship") keeps "Hostility".
std::string orDefault(std::string value, const char* fallback) { return value.empty() ? fallback : value; }

// ---- people and families ----------------------------------------------------------

void placeOnMapB(GenoDocument& doc, std::string id, double x, double y, std::string map) {
  // An empty map name is replaced by the active map here. The id is handed on as a string_view
  // over this call's own string, which lives until the call returns.
  guarded([&] { placeOnMap(doc, std::string_view(id), Point{x, y}, map.empty() ? doc.activeMap() : map); });
}

std::string addIndividualB(GenoDocument& doc, std::string gender, double x, double y, std::string map,
                           std::string name) {
  // Unlike placeOnMapB, the map and name go to addIndividual as given, even when empty. The new
  // object's identifier is returned.
  return guarded([&] { return addIndividual(doc, gender, Point{x, y}, map, name); });
}

std::string addPedigreeLinkB(GenoDocument& doc, std::string family, std::string individual, std::string kind) {
  return guarded([&] { return addPedigreeLink(doc, family, individual, kind); });
}

std::string addFamilyB(GenoDocument& doc, val parents, std::string map, std::string relation) {
  // The parent identifiers go through toStrings, so undefined or null passes an empty list to
  // addFamily.
  return guarded([&] { return addFamily(doc, toStrings(parents), map, relation); });
}

std::string addMateB(GenoDocument& doc, std::string person) {
  return guarded([&] { return addMate(doc, person); });
}

std::string addChildB(GenoDocument& doc, std::string target, std::string gender, std::string kind) {
  return guarded([&] { return addChild(doc, target, gender, kind); });
}

std::string addParentsB(GenoDocument& doc, std::string person) {
  return guarded([&] { return addParents(doc, person); });
}

void linkToFamilyB(GenoDocument& doc, std::string person, std::string family, std::string kind) {
  guarded([&] { linkToFamily(doc, person, family, kind); });
}

std::string linkMatesB(GenoDocument& doc, std::string person, std::string other) {
  return guarded([&] { return linkMates(doc, person, other); });
}

std::string addCoupleB(GenoDocument& doc, double x, double y) {
  return guarded([&] { return addCouple(doc, Point{x, y}); });
}

std::string pickedFamilyB(GenoDocument& doc, std::string clicked) {
  // Returns the identifier of the family that pickedFamily chooses for the clicked object.
  return guarded([&] { return pickedFamily(doc, clicked); });
}

void linkToPickedFamilyB(GenoDocument& doc, val selected, std::string clicked, std::string kind) {
  // `selected` is the page's array of identifiers. Only the clicked object and the link kind are
  // separate arguments.
  guarded([&] { linkToPickedFamily(doc, toStrings(selected), clicked, kind); });
}

val linkPickedMatesB(GenoDocument& doc, val selected, std::string clicked) {
  // The identifiers that linkPickedMates returns come back as a JavaScript array.
  return guarded([&] { return toArray(linkPickedMates(doc, toStrings(selected), clicked)); });
}

val addPickedEmotionalB(GenoDocument& doc, val selected, std::string clicked, std::string kind) {
  return guarded([&] {
    // An empty kind becomes "Friendship", the same default as addEmotionalRelationship.
    return toArray(addPickedEmotional(doc, toStrings(selected), clicked, orDefault(kind, "Friendship")));
  });
}

// ---- relationships and twins ----------------------------------------------------------

std::string addEmotionalB(GenoDocument& doc, std::string first, std::string second, std::string kind) {
  return guarded([&] { return addEmotionalRelationship(doc, first, second, orDefault(kind, "Friendship")); });
}

std::string addSocialB(GenoDocument& doc, std::string first, std::string second, std::string connection) {
  // An empty connection becomes "Other".
  return guarded([&] { return addSocialRelationship(doc, first, second, orDefault(connection, "Other")); });
}

bool addCoupleMarkB(GenoDocument& doc, std::string family, std::string letter, double distance) {
  // Both couple-mark calls return the core's boolean. This one places the letter by distance, and
  // addCoupleMarkAtB places it at an x coordinate.
  return guarded([&] { return addCoupleMark(doc, family, letter, distance); });
}

bool addCoupleMarkAtB(GenoDocument& doc, std::string family, std::string letter, double x) {
  return guarded([&] { return addCoupleMarkAt(doc, family, letter, x); });
}

void clearCoupleMarksB(GenoDocument& doc, std::string family) {
  guarded([&] { clearCoupleMarks(doc, family); });
}

int setEmotionalKindB(GenoDocument& doc, val ids, std::string kind) {
  // Returns the count that setEmotionalKind reports, passed through as a JavaScript number.
  return guarded([&] { return setEmotionalKind(doc, toStrings(ids), kind); });
}

bool swapEntitiesB(GenoDocument& doc, std::string id) {
  return guarded([&] { return swapEntities(doc, id); });
}

bool makeTwinsB(GenoDocument& doc, val people, std::string kind) {
  // An empty kind becomes "Fraternal". The people arrive as an array of identifiers.
  return guarded([&] { return makeTwins(doc, toStrings(people), orDefault(kind, "Fraternal")); });
}

void setTwinKindB(GenoDocument& doc, std::string twin, std::string kind) {
  guarded([&] { setTwinKind(doc, twin, kind); });
}

void removeTwinB(GenoDocument& doc, std::string twin) {
  guarded([&] { removeTwin(doc, twin); });
}

// ---- deleting, moving, changing people ----------------------------------------------------

void deleteObjectsB(GenoDocument& doc, val ids) {
  // Passes the whole array in one call, so deleteObjects sees every identifier together rather
  // than one at a time.
  guarded([&] { deleteObjects(doc, toStrings(ids)); });
}

void setGenderB(GenoDocument& doc, std::string individual, std::string gender) {
  guarded([&] { setGender(doc, individual, gender); });
}

// `parts` is a plain object such as {First: "Ann", Last: ""}; an empty text
// clears that part.
void setNamesB(GenoDocument& doc, std::string individual, val parts) {
  // The parts are read with Object.keys, so only the object's own enumerable keys count, in that
  // order. Each value goes through `field`, so {First: "Ann", Last: null} becomes [("First",
  // "Ann"), ("Last", "")], and the null clears Last.
  guarded([&] {
    std::vector<std::pair<std::string, std::string>> list;
    std::vector<std::string> keys = toStrings(val::global("Object").call<val>("keys", parts));
    for (const std::string& key : keys) list.emplace_back(key, field(parts, key.c_str()));
    setNames(doc, individual, list);
  });
}

void setDeceasedB(GenoDocument& doc, val ids, bool deceased) {
  // The same `deceased` flag applies to every identifier in the array.
  guarded([&] { setDeceased(doc, toStrings(ids), deceased); });
}

bool allDeceasedB(GenoDocument& doc, val ids) {
  // Returns the core's boolean for the whole selection.
  return guarded([&] { return allDeceased(doc, toStrings(ids)); });
}

// ---- hyperlinks, maps, bookmarks ---------------------------------------------------------------

std::string addHyperlinkB(GenoDocument& doc, std::string person, std::string map) {
  // An empty map name is passed on as given, unlike placeOnMapB.
  return guarded([&] { return addHyperlink(doc, person, map); });
}

val hyperlinkRingB(GenoDocument& doc, std::string person) {
  return guarded([&] { return toArray(hyperlinkRing(doc, person)); });
}

// The next member of the ring and the map it stands on, where the view goes.
val hyperlinkStepB(GenoDocument& doc, std::string person, bool forward) {
  return guarded([&] {
    // The map comes from the element of the identifier returned. When that identifier does not
    // resolve, the active map is reported, so `map` always holds a map name to show.
    std::string next = hyperlinkStep(doc, person, forward);
    val out = val::object();
    out.set("id", next);
    const XmlElement* element = resolveObject(doc, next).element;
    out.set("map", element ? doc.mapOf(*element) : doc.activeMap());
    return out;
  });
}

void moveToMapB(GenoDocument& doc, val ids, std::string map) {
  guarded([&] { moveToMap(doc, toStrings(ids), map); });
}

std::string nextMapNameB(GenoDocument& doc) {
  return guarded([&] { return nextMapName(doc); });
}

bool addMapB(GenoDocument& doc, std::string name) {
  return guarded([&] { return addMap(doc, name); });
}

std::string newMapB(GenoDocument& doc) {
  return guarded([&] { return newMap(doc); });
}

// The boolean comes from the core; a refusal that throws becomes an Error instead.
bool renameMapB(GenoDocument& doc, std::string from, std::string to) {
  return guarded([&] { return renameMap(doc, from, to); });
}

bool deleteMapB(GenoDocument& doc, std::string map) {
  return guarded([&] { return deleteMap(doc, map); });
}

// `how` is passed to mapOrder as text, unchanged.
bool mapOrderB(GenoDocument& doc, std::string how) {
  return guarded([&] { return mapOrder(doc, how); });
}

std::string defaultBookmarkNameB(GenoDocument& doc) {
  return guarded([&] { return defaultBookmarkName(doc); });
}

std::string addBookmarkB(GenoDocument& doc, std::string name, std::string map, double x, double y, double scale) {
  // The view's centre arrives as two numbers and is packed into a Point, with the scale kept
  // alongside.
  return guarded([&] { return addBookmark(doc, name, map, Point{x, y}, scale); });
}

val bookmarkViewB(GenoDocument& doc, std::string ref) {
  return guarded([&] {
    // The BookmarkView is flattened: the centre Point is split into x and y beside id, map and
    // scale.
    BookmarkView view = bookmarkView(doc, ref);
    val out = val::object();
    out.set("id", view.id);
    out.set("map", view.map);
    out.set("x", view.centre.x);
    out.set("y", view.centre.y);
    out.set("scale", view.scale);
    return out;
  });
}

// The bookmarks in document order, as the View menu lists them.
val bookmarkListB(GenoDocument& doc) {
  return guarded([&] {
    val out = val::array();
    // Each entry's id, name and map come from the bookmark's ID, Name and GenoMap attributes.
    for (const XmlElement* bookmark : doc.list("Bookmarks", "Bookmark")) {
      val entry = val::object();
      entry.set("id", bookmark->attrOr("ID"));
      entry.set("name", bookmark->attrOr("Name"));
      entry.set("map", bookmark->attrOr("GenoMap"));
      out.call<void>("push", entry);
    }
    return out;
  });
}

// ---- Family Wizard ---------------------------------------------------------------------------------

val wizardChildNamesB(std::string text) {
  // Needs no Document: the child names are taken from the text alone and come back as an array.
  return guarded([&] { return toArray(wizardChildNames(text)); });
}

val familyWizardB(GenoDocument& doc, val input, double x, double y) {
  // Each text field reads as "" when missing. Only the relation has a default, "Marriage". Sons
  // and daughters are passed as text, and the identifiers of what the wizard made are returned as
  // an array.
  return guarded([&] {
    FamilyWizardInput in;
    in.fatherFirst = field(input, "fatherFirst");
    in.fatherLast = field(input, "fatherLast");
    in.motherFirst = field(input, "motherFirst");
    in.motherLast = field(input, "motherLast");
    in.relation = orDefault(field(input, "relation"), "Marriage");
    in.sons = field(input, "sons");
    in.daughters = field(input, "daughters");
    return toArray(familyWizard(doc, in, Point{x, y}));
  });
}

}  // namespace

// Each name here is registered once, so each JavaScript call must pass every argument. Optional
// behaviour comes only from empty strings, through orDefault or an empty map name.
EMSCRIPTEN_BINDINGS(tressolind_editing) {
  using emscripten::function;

  function("placeOnMap", &placeOnMapB);
  function("addIndividual", &addIndividualB);
  function("addPedigreeLink", &addPedigreeLinkB);
  function("addFamily", &addFamilyB);
  function("addMate", &addMateB);
  function("addChild", &addChildB);
  function("addParents", &addParentsB);
  function("linkToFamily", &linkToFamilyB);
  function("linkMates", &linkMatesB);
  function("addCouple", &addCoupleB);
  function("pickedFamily", &pickedFamilyB);
  function("linkToPickedFamily", &linkToPickedFamilyB);
  function("linkPickedMates", &linkPickedMatesB);
  function("addPickedEmotional", &addPickedEmotionalB);

  function("addEmotionalRelationship", &addEmotionalB);
  function("setEmotionalKind", &setEmotionalKindB);
  function("addSocialRelationship", &addSocialB);
  function("addCoupleMark", &addCoupleMarkB);
  function("addCoupleMarkAt", &addCoupleMarkAtB);
  function("clearCoupleMarks", &clearCoupleMarksB);
  function("swapEntities", &swapEntitiesB);
  function("makeTwins", &makeTwinsB);
  function("setTwinKind", &setTwinKindB);
  function("removeTwin", &removeTwinB);

  function("deleteObjects", &deleteObjectsB);
  function("setGender", &setGenderB);
  function("setNames", &setNamesB);
  function("setDeceased", &setDeceasedB);
  function("allDeceased", &allDeceasedB);

  function("addHyperlink", &addHyperlinkB);
  function("hyperlinkRing", &hyperlinkRingB);
  function("hyperlinkStep", &hyperlinkStepB);
  function("moveToMap", &moveToMapB);
  function("nextMapName", &nextMapNameB);
  function("addMap", &addMapB);
  function("newMap", &newMapB);
  function("renameMap", &renameMapB);
  function("deleteMap", &deleteMapB);
  function("mapOrder", &mapOrderB);
  function("defaultBookmarkName", &defaultBookmarkNameB);
  function("addBookmark", &addBookmarkB);
  function("bookmarkView", &bookmarkViewB);
  function("bookmarkList", &bookmarkListB);

  function("wizardChildNames", &wizardChildNamesB);
  function("familyWizard", &familyWizardB);
}
