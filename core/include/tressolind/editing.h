// Editing operations: the changes a user makes to the family structure of a
// document (people, families, links, twins, relationships, deleting, moving,
// names, hyperlinks between GenoMaps, GenoMaps themselves, bookmarks and the
// Family Wizard).
//
// Objects are passed and returned by object identifier (the ID, or
// "Collection#index" for objects without one). Operations that create an
// object return its identifier so the caller can select it. None of them
// records undo or redraws: the caller wraps them in one transaction. Dangling
// references in the document are skipped, never reported; a failure that
// reaches the user is an Error carrying the message to show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/xml.h"

namespace tressolind {

// Placement distances in drawing units (document coordinates, y up).
inline constexpr double kFamilyLineBelowParents = 60;  // a new couple line lies this far below the lowest parent
inline constexpr double kLoneParentHalfWidth = 30;     // couple line of a family with one parent or none
inline constexpr double kMateDistance = 70;            // a new mate stands this far to the side
inline constexpr double kParentsAboveChild = 110;      // new parents stand this far above the child
inline constexpr double kParentsHalfSpacing = 35;      // new father left, mother right of the child
inline constexpr double kChildBelowLine = 50;          // a new child stands this far below the couple line
inline constexpr double kSiblingSpacing = 60;          // a new child stands this far right of the last child
inline constexpr double kCoupleHalfSpacing = 40;       // man left, woman right of a chosen point

// The object's ID. An individual, family or other object whose kind has IDs
// but that came without one is given a fresh ID first, so that links can name
// it; "" for kinds without IDs.
std::string ensureId(GenoDocument& doc, XmlElement& object);

// ---- People and families ----------------------------------------------------

// Writes the snapped position into the element's `Position` and, when `map`
// is not the first GenoMap, names the map there (an existing map attribute is
// otherwise left as it is).
void placeOnMap(GenoDocument& doc, XmlElement& element, Point point, std::string_view map);
void placeOnMap(GenoDocument& doc, std::string_view id, Point point, std::string_view map);

// A new individual of gender `M`, `F`, `P` or "" (unknown) at the point, on
// `map` (empty: the active map), named `name` when it is not empty.
std::string addIndividual(GenoDocument& doc, std::string_view gender, Point point,
                          std::string_view map = {}, std::string_view name = {});

// Appends a pedigree link (kind `Parent`, `Biological`, `Adopted`, `Foster`)
// and returns its identifier.
std::string addPedigreeLink(GenoDocument& doc, std::string_view familyId, std::string_view individualId,
                            std::string_view kind);

// A new family of the given parents (0 or more), its couple line placed below
// them, on `map` (empty: the active map). An empty relation writes none.
std::string addFamily(GenoDocument& doc, const std::vector<std::string>& parents, std::string_view map = {},
                      std::string_view relation = "Marriage");

// A new mate beside the person and the family of the two; returns the family.
// Throws "Select a person first." when the identifier is not an individual.
std::string addMate(GenoDocument& doc, std::string_view person);

// A new child of the family, or of the person's first family as a parent (a
// one-parent family is made when there is none). Returns the child. Throws
// "Select a person or a family first." for any other object.
std::string addChild(GenoDocument& doc, std::string_view personOrFamily, std::string_view gender,
                     std::string_view kind = "Biological");

// The person's family of origin: the existing one, or new parents above the
// person. Throws "Select a person first." when the identifier is not an
// individual.
std::string addParents(GenoDocument& doc, std::string_view person);

// Links the person to the family with the kind, or changes the kind of the
// link that already joins them. A new parent widens the couple line to reach
// the person.
void linkToFamily(GenoDocument& doc, std::string_view person, std::string_view family, std::string_view kind);

// The first family whose parents include both people, or a new one on the
// first person's map. Returns the family.
std::string linkMates(GenoDocument& doc, std::string_view person, std::string_view other);

// A man and a woman either side of the point and the family of the two, on
// the active map. Returns the family.
std::string addCouple(GenoDocument& doc, Point point);

// ---- Completing a pick on the canvas ----------------------------------------

// The family a click designates for linking: the family itself, or the only
// family in which a clicked person is a parent. Throws "Pick a family (click
// its couple line)." otherwise.
std::string pickedFamily(const GenoDocument& doc, std::string_view clicked);
// Links every selected individual to the clicked family with the kind
// (`Biological` for a child, `Parent` for a parent).
void linkToPickedFamily(GenoDocument& doc, const std::vector<std::string>& selected, std::string_view clicked,
                        std::string_view kind);
// Links every selected individual as mate of the clicked person; returns the
// families. Throws "Pick another person." unless the click is a person outside
// the selection.
std::vector<std::string> linkPickedMates(GenoDocument& doc, const std::vector<std::string>& selected,
                                         std::string_view clicked);
// An emotional relationship from every selected individual to the clicked
// person; returns their identifiers. Throws "Pick another person." as above.
std::vector<std::string> addPickedEmotional(GenoDocument& doc, const std::vector<std::string>& selected,
                                            std::string_view clicked, std::string_view kind);

// ---- Relationships and twins --------------------------------------------------

// Appends an emotional relationship from the first to the second end and
// returns its identifier.
std::string addEmotionalRelationship(GenoDocument& doc, std::string_view id1, std::string_view id2,
                                     std::string_view kind = "Friendship");
// Sets the kind of every emotional relationship among the identifiers;
// returns how many changed.
int setEmotionalKind(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view kind);
// Exchanges the two ends of an emotional or social relationship; returns
// whether the identifier named one.
bool swapEntities(GenoDocument& doc, std::string_view relationship);

// Appends a social relationship from the first end (a person or social
// entity) to the second, with a connection (`Other` when empty), drawn
// dashed with an arrow at the second end; returns its identifier.
std::string addSocialRelationship(GenoDocument& doc, std::string_view id1, std::string_view id2,
                                  std::string_view connection = "Other");

// Appends a separation or divorce mark (`s`, `r`, `d` or `m`) to a family's
// couple line `distance` units from its left end, rounded and kept on the
// line. False (nothing changed) when the identifier is not a family or the
// letter is not a mark.
bool addCoupleMark(GenoDocument& doc, std::string_view family, std::string_view letter, double distance);
// The same for a click at document x `clickX` on the couple line.
bool addCoupleMarkAt(GenoDocument& doc, std::string_view family, std::string_view letter, double clickX);
// Removes every mark of the family's couple line.
void clearCoupleMarks(GenoDocument& doc, std::string_view family);

// Makes the people twins in the family where all of them are children. False,
// with nothing changed, when they are fewer than two or share no family.
bool makeTwins(GenoDocument& doc, const std::vector<std::string>& people, std::string_view kind = "Fraternal");
void setTwinKind(GenoDocument& doc, std::string_view twin, std::string_view kind);
// Takes the twin's members out of it and removes the twin record.
void removeTwin(GenoDocument& doc, std::string_view twin);

// ---- Deleting and moving --------------------------------------------------------

// Removes the objects, every hyperlink copy of a removed person, and what
// depends on them: their pedigree links, relationships and twins, then every
// family left without any pedigree link.
void deleteObjects(GenoDocument& doc, const std::vector<std::string>& ids);

// Moves the objects by (dx, dy) in document coordinates and adapts couple
// lines: a selected family whose parents stay behind moves vertically between
// its parents and children; an unselected family follows its moved parents
// sideways.
//
// With `moved`, the Position of every object the move changes is kept there
// as it stood before (once per object, also across several moves), so that
// restorePositions can put the document back exactly: a drag shows each step
// on one copy of the document instead of copying it again.
struct MovedPositions {
  std::vector<std::pair<XmlElement*, std::unique_ptr<XmlElement>>> before;  // null: it had no Position
  // The objects changed, in the order first changed.
  std::vector<const XmlElement*> elements() const;
};
void moveObjects(GenoDocument& doc, const std::vector<std::string>& ids, double dx, double dy,
                 MovedPositions* moved = nullptr);
// Puts back the positions kept in `moved` and empties it.
void restorePositions(MovedPositions& moved);

// ---- Changing people ---------------------------------------------------------------

// `M`, `F`, `P`, "" (unknown) or `N` (non-binary).
void setGender(GenoDocument& doc, std::string_view individual, std::string_view gender);
// Sets or clears name parts (`Title`, `First`, `Middle`, `Last`, `Last2`,
// `Nick`, `Suffix`; other keys are ignored), clears a custom display name and
// rewrites the full name.
void setNames(GenoDocument& doc, std::string_view individual,
              const std::vector<std::pair<std::string, std::string>>& parts);
void setDeceased(GenoDocument& doc, const std::vector<std::string>& ids, bool deceased = true);
// Whether there is at least one individual among the identifiers and all of
// them are marked deceased.
bool allDeceased(const GenoDocument& doc, const std::vector<std::string>& ids);

// ---- Hyperlinks ----------------------------------------------------------------------

// A copy of the person on `map` (created when missing) that stands for it
// there. Throws "Select a person first." when the identifier is not an
// individual.
std::string addHyperlink(GenoDocument& doc, std::string_view person, std::string_view map);
// The person a hyperlink stands for, followed by all its hyperlinks, in
// document order; empty when the identifier is not an individual.
std::vector<std::string> hyperlinkRing(const GenoDocument& doc, std::string_view person);
// The member of the ring after (or before) the person, cyclically. Throws
// "This person has no hyperlink on another GenoMap." for a ring of one.
std::string hyperlinkStep(const GenoDocument& doc, std::string_view person, bool forward);

// ---- GenoMaps -------------------------------------------------------------------------

// Moves the objects, and every family all of whose members are among them, to
// the map. Coordinates are kept.
void moveToMap(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view map);

// "GenoMap" followed by the first unused number from the map count plus one.
std::string nextMapName(const GenoDocument& doc);
// Appends a GenoMap with that name unless one exists; returns whether it did.
bool addMap(GenoDocument& doc, std::string_view name);
// Appends a GenoMap with the next free name, makes it active, returns its name.
std::string newMap(GenoDocument& doc);
// Renames a map and every reference to it; the active map follows. An empty,
// unchanged or already used name, or an unknown map, changes nothing (false).
bool renameMap(GenoDocument& doc, std::string_view from, std::string_view to);
// Deletes everything drawn on the map and the map itself, and activates the
// first remaining map. Refused (false) when it is the only map or unknown.
bool deleteMap(GenoDocument& doc, std::string_view map);
// Reorders maps: `left` or `right` swaps the active map with its neighbour,
// `name` sorts by name (numbers in names by value), `size` by the number of
// people, largest first. Objects keep their maps when the first map changes.
// Returns whether the order changed.
bool mapOrder(GenoDocument& doc, std::string_view how);

// ---- Bookmarks --------------------------------------------------------------------------

// "#" followed by the number of bookmarks plus one.
std::string defaultBookmarkName(const GenoDocument& doc);
// Appends a bookmark of the view (centre in document coordinates, scale 1 =
// 100 %). An empty name creates nothing and returns "".
std::string addBookmark(GenoDocument& doc, std::string_view name, std::string_view map, Point centre,
                        double scale);

// Where a bookmark takes the view.
struct BookmarkView {
  std::string id;
  std::string map;  // empty when the bookmark's map no longer exists
  Point centre;
  double scale = 1;
};
// The bookmark with that ID, else the one at that 1-based number. Throws
// "No bookmark #${ref}" when neither exists.
BookmarkView bookmarkView(const GenoDocument& doc, std::string_view ref);

// ---- Family Wizard -------------------------------------------------------------------------

struct FamilyWizardInput {
  std::string fatherFirst, fatherLast;
  std::string motherFirst, motherLast;  // an empty last name takes the father's
  std::string relation = "Marriage";
  // Names separated by commas, or a number of unnamed children (at most 30).
  std::string sons, daughters;
};
// The children a Sons or Daughters field asks for: their names, "" for an
// unnamed child.
std::vector<std::string> wizardChildNames(std::string_view field);
// Creates the couple at `centre` on the active map with their children and
// arranges only the new objects. Returns the identifiers of everything made:
// father, mother, family, sons, daughters.
std::vector<std::string> familyWizard(GenoDocument& doc, const FamilyWizardInput& input, Point centre);

}  // namespace tressolind
