// Hyperlinks, moving between GenoMaps, the GenoMap operations, bookmarks and
// the Family Wizard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/document.h"
#include "tressolind/editing.h"

namespace tressolind {
namespace {

using test_support::messageOf;
using test_support::xmlOf;

GenoDocument doc(std::string_view maps, std::string_view body, std::string_view active = "GenoMap1") {
  std::string text = "<GenoPro><Global><ActiveGenoMap>" + std::string(active) + "</ActiveGenoMap></Global><GenoMaps>";
  size_t start = 0;
  while (start < maps.size()) {
    size_t space = maps.find(' ', start);
    if (space == std::string_view::npos) space = maps.size();
    text += "<GenoMap Name=\"" + std::string(maps.substr(start, space - start)) + "\"/>";
    start = space + 1;
  }
  return GenoDocument::parse(text + "</GenoMaps>" + std::string(body) + "</GenoPro>");
}

std::string person(std::string_view id, std::string_view map = {}, std::string_view extra = {}) {
  std::string out = "<Individual ID=\"" + std::string(id) + "\"" + std::string(extra) + "><Position";
  if (!map.empty()) out += " GenoMap=\"" + std::string(map) + "\"";
  return out + ">0,0</Position></Individual>";
}

std::string link(std::string_view kind, std::string_view family, std::string_view individual) {
  return "<PedigreeLink PedigreeLink=\"" + std::string(kind) + "\" Family=\"" + std::string(family) +
         "\" Individual=\"" + std::string(individual) + "\"/>";
}

std::string mapNames(const GenoDocument& d) {
  std::string out;
  for (const XmlElement* m : d.genoMaps()) out += (out.empty() ? "" : " ") + m->attrOr("Name");
  return out;
}

std::string mapAttr(const GenoDocument& d, std::string_view id) {
  const XmlElement* e = resolveObject(d, id).element;
  if (!e) return "(none)";
  const XmlElement* holder = e->tag == "Bookmark" ? e : findPath(e, "Position");
  return holder ? holder->attrOr("GenoMap", "-") : "(no position)";
}

// ---- hyperlinks ---------------------------------------------------------------------

constexpr std::string_view kAnn =
    "<Individuals><Individual ID=\"a\"><Name>Ann Lee<First>Ann</First><Last>Lee</Last></Name>"
    "<Position>13,8</Position><Gender>F</Gender><Display><Flags Enable=\"b\"/></Display></Individual>"
    "<Individual ID=\"solo\"><Position>0,0</Position></Individual></Individuals>";

// Hyperlink copies: the copy gets the next free individual ID. It keeps only the person's display
// name, position and display flags, and takes the target map's name; Gender, First and Last are
// not copied.
TEST(EditingHyperlinks, CopyStandsWhereThePersonStands) {
  GenoDocument d = doc("GenoMap1 Second", kAnn);
  std::string copy = addHyperlink(d, "a", "Second");
  EXPECT_EQ(xmlOf(d, copy),
            "<Individual ID=\"ind00001\" IndividualInternalHyperlink=\"a\"><Name><Display>Ann Lee</Display></Name>"
            "<Position GenoMap=\"Second\">13,8</Position><Display><Flags Enable=\"b\"/></Display></Individual>");

  // A copy of a copy stands for the person; a missing map is made.
  std::string third = addHyperlink(d, copy, "Third");
  // A hyperlink made from a copy points at the original person "a", not at the copy, so every copy
  // refers straight to one person.
  EXPECT_EQ(d.byId(third)->attrOr("IndividualInternalHyperlink"), "a");
  // Asking for a hyperlink on an unknown map name appends that map after the existing ones.
  EXPECT_EQ(mapNames(d), "GenoMap1 Second Third");
  // A copy placed on the first map gets no GenoMap attribute, the same as any other object on that
  // map, so mapAttr reports "-".
  std::string home = addHyperlink(d, "a", "GenoMap1");
  EXPECT_EQ(mapAttr(d, home), "-");

  // An ID that resolves to no person raises this message instead of creating anything.
  EXPECT_EQ(messageOf([&] { addHyperlink(d, "nobody", "Second"); }), "Select a person first.");
}

// The ring is the person followed by their copies in creation order, and every member reports the
// same ring. Steps wrap around: forward from the last copy h2 returns to "a", and backward from
// "a" goes to h2.
TEST(EditingHyperlinks, RingAndJumps) {
  GenoDocument d = doc("GenoMap1 Second", kAnn);
  std::string h1 = addHyperlink(d, "a", "Second");
  std::string h2 = addHyperlink(d, "a", "Second");
  std::vector<std::string> ring{"a", h1, h2};
  for (const std::string& member : ring) EXPECT_EQ(hyperlinkRing(d, member), ring) << member;

  struct Case {
    std::string from;
    bool forward;
    std::string to;
  };
  const Case cases[] = {{"a", true, h1}, {h2, true, "a"}, {"a", false, h2}, {h1, false, "a"}};
  for (const Case& c : cases) EXPECT_EQ(hyperlinkStep(d, c.from, c.forward), c.to) << c.from;

  // A person without copies has a ring of just themselves and cannot step. An unknown ID has an
  // empty ring.
  EXPECT_EQ(hyperlinkRing(d, "solo"), std::vector<std::string>{"solo"});
  EXPECT_EQ(messageOf([&] { hyperlinkStep(d, "solo", true); }), "This person has no hyperlink on another GenoMap.");
  EXPECT_TRUE(hyperlinkRing(d, "nobody").empty());
}

// ---- moving between maps -----------------------------------------------------------------

TEST(EditingMaps, MoveToMapTakesWholeFamiliesAlong) {
  // Fixture: a and b are parents of f and c is its child; a also shares family g with x, who stays
  // behind; k's only link points to a missing person "gone". No object names a map, so all start
  // on GenoMap1.
  GenoDocument d = doc("GenoMap1 Second",
                       "<Individuals>" + person("a") + person("b") + person("c") + person("x") +
                           "</Individuals><Families><Family ID=\"f\"><Position>0,0</Position></Family>"
                           "<Family ID=\"g\"><Position>0,0</Position></Family>"
                           "<Family ID=\"k\"><Position>0,0</Position></Family></Families>"
                           "<Labels><Label><Position>0,0</Position></Label></Labels><PedigreeLinks>" +
                           link("Parent", "f", "a") + link("Parent", "f", "b") + link("Biological", "f", "c") +
                           link("Parent", "g", "a") + link("Parent", "g", "x") + link("Parent", "k", "gone") +
                           "</PedigreeLinks>");
  // The selection also holds a PedigreeLink, which has no position to move. Family f follows
  // because every member of it is moved. g stays because x is not moved, and k stays because
  // nothing of it is selected.
  moveToMap(d, {"a", "b", "c", "Labels#0", "PedigreeLinks#0"}, "Second");
  for (const char* id : {"a", "b", "c", "f", "Labels#0"}) EXPECT_EQ(mapAttr(d, id), "Second") << id;
  for (const char* id : {"x", "g", "k"}) EXPECT_EQ(mapAttr(d, id), "-") << id;

  // Moving back to the first map removes the GenoMap attribute again rather than writing
  // "GenoMap1".
  moveToMap(d, {"a", "b", "c"}, "GenoMap1");
  for (const char* id : {"a", "b", "c", "f"}) EXPECT_EQ(mapAttr(d, id), "-") << id;

  // A map that does not exist would hide the objects.
  moveToMap(d, {"a"}, "Nowhere");
  // a keeps its first-map position: the move to the missing map leaves it where it was.
  EXPECT_EQ(mapAttr(d, "a"), "-");
}

// ---- GenoMaps -------------------------------------------------------------------------------

TEST(EditingMaps, NewMapTakesTheNextFreeName) {
  // The new name is one past the highest numbered name: with GenoMap1 and GenoMap3 present it is
  // GenoMap4, not the unused GenoMap2. The new map also becomes the active one.
  GenoDocument d = doc("GenoMap1 GenoMap3", "");
  EXPECT_EQ(newMap(d), "GenoMap4");
  EXPECT_EQ(d.activeMap(), "GenoMap4");
  std::string last;
  // A new map is written with Zoom 100 and Position 0,0, and is appended as the last GenoMap
  // element.
  serializeElement(*d.genoMaps().back(), last);
  EXPECT_EQ(last, "<GenoMap Name=\"GenoMap4\" Zoom=\"100\" Position=\"0,0\"/>");
  EXPECT_EQ(nextMapName(GenoDocument::blank()), "GenoMap2");
  // addMap refuses a name already in use and an empty name.
  EXPECT_FALSE(addMap(d, "GenoMap3"));
  EXPECT_FALSE(addMap(d, ""));
}

// Renaming trims the new name. An empty name, an all-space name or the name of any existing map
// (including the one being renamed) is refused and nothing changes.
TEST(EditingMaps, Rename) {
  struct Case {
    const char* to;
    bool renamed;
    const char* maps;
  };
  const Case cases[] = {
      {"", false, "GenoMap1 Second"},
      {"   ", false, "GenoMap1 Second"},
      {"Second", false, "GenoMap1 Second"},
      {"GenoMap1", false, "GenoMap1 Second"},
      {"  Family  ", true, "GenoMap1 Family"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case: b and a label stand on Second, bookmark m names Second, and
    // Second is the active map, so a rename must carry all of these along.
    GenoDocument d = doc("GenoMap1 Second",
                         "<Individuals>" + person("a") + person("b", "Second") +
                             "</Individuals><Labels><Label><Position GenoMap=\"Second\">0,0</Position></Label>"
                             "</Labels><Bookmarks><Bookmark ID=\"m\" GenoMap=\"Second\"/></Bookmarks>",
                         "Second");
    // When the rename succeeds, the active map, b's Position and the label's Position all follow
    // the new name, while a on the first map still carries no attribute.
    EXPECT_EQ(renameMap(d, "Second", c.to), c.renamed) << c.to;
    EXPECT_EQ(mapNames(d), c.maps) << c.to;
    std::string now = c.renamed ? "Family" : "Second";
    EXPECT_EQ(d.activeMap(), now) << c.to;
    EXPECT_EQ(mapAttr(d, "b"), now) << c.to;
    EXPECT_EQ(mapAttr(d, "Labels#0"), now) << c.to;
    EXPECT_EQ(mapAttr(d, "a"), "-") << c.to;
  }
  GenoDocument d = doc("GenoMap1 Second", "");
  // Renaming a map that does not exist returns false.
  EXPECT_FALSE(renameMap(d, "Nowhere", "Else"));
}

// Fixture: a is on GenoMap1 with its hyperlink h on Second, b is on Second, k is on Third with its
// hyperlink hk on GenoMap1, family f is on Second with parent b, and one label is on the first
// map.
std::string mapsFixture() {
  return "<Individuals>" + person("a") + person("h", "Second", " IndividualInternalHyperlink=\"a\"") +
         person("b", "Second") + person("k", "Third") + person("hk", "GenoMap1", " IndividualInternalHyperlink=\"k\"") +
         "</Individuals><Families><Family ID=\"f\"><Position GenoMap=\"Second\">0,0</Position></Family></Families>"
         "<Labels><Label><Position>0,0</Position></Label></Labels><PedigreeLinks>" +
         link("Parent", "f", "b") + "</PedigreeLinks>";
}

// IDs of all individuals in document order, joined by single spaces.
std::string individuals(const GenoDocument& d) {
  std::string out;
  for (const XmlElement* e : d.individuals()) out += (out.empty() ? "" : " ") + e->attrOr("ID");
  return out;
}

TEST(EditingMaps, DeleteRemovesEverythingOnTheMap) {
  struct Case {
    const char* map;
    const char* individuals;
    const char* maps;
    const char* active;
    size_t labels;
    size_t families;
  };
  // Deleting Third removes k and also hk, because a hyperlink copy goes with its person even when
  // the copy lives on another map. Deleting Second removes b and its family f.
  const Case cases[] = {
      // a's hyperlink on Second goes with a; b stays and still names Second,
      // which is now the first map.
      {"GenoMap1", "b k", "Second Third", "Second", 0, 1},
      // A hyperlink copy alone leaves its person in place.
      {"Second", "a k hk", "GenoMap1 Third", "GenoMap1", 1, 0},
      {"Third", "a h b", "GenoMap1 Second", "GenoMap1", 1, 1},
  };
  for (const Case& c : cases) {
    // The deleted map is always the active one here, so each case also checks that the first
    // remaining map becomes active.
    GenoDocument d = doc("GenoMap1 Second Third", mapsFixture(), c.map);
    ASSERT_TRUE(deleteMap(d, c.map)) << c.map;
    EXPECT_EQ(individuals(d), c.individuals) << c.map;
    EXPECT_EQ(mapNames(d), c.maps) << c.map;
    EXPECT_EQ(d.activeMap(), c.active) << c.map;
    EXPECT_EQ(d.labels().size(), c.labels) << c.map;
    EXPECT_EQ(d.families().size(), c.families) << c.map;
  }

  // With Second active, deleting GenoMap1 makes Second the first map. b keeps its explicit
  // GenoMap="Second", and onMap still places it there.
  GenoDocument d = doc("GenoMap1 Second", mapsFixture(), "Second");
  ASSERT_TRUE(deleteMap(d, "GenoMap1"));
  EXPECT_EQ(mapAttr(d, "b"), "Second");
  EXPECT_TRUE(d.onMap(*d.byId("b"), "Second"));
  // The last remaining map cannot be deleted, and an unknown name is refused; both leave the map
  // list as it was.
  EXPECT_FALSE(deleteMap(d, "Second"));
  EXPECT_FALSE(deleteMap(d, "Nowhere"));
  EXPECT_EQ(mapNames(d), "Second");
}

// "name" sorts naturally, so GenoMap2 comes before GenoMap10. "left" and "right" move the active
// map one place and report false at the edge. "size" puts maps with more people first, and
// hyperlink copies are not counted. An unknown mode changes nothing.
TEST(EditingMaps, OrderKeepsEveryObjectOnItsMap) {
  struct Case {
    const char* how;
    const char* active;
    bool changed;
    const char* maps;
  };
  const Case cases[] = {
      {"name", "GenoMap10", true, "Alpha GenoMap2 GenoMap10"},
      {"left", "GenoMap2", true, "GenoMap2 GenoMap10 Alpha"},
      {"left", "GenoMap10", false, "GenoMap10 GenoMap2 Alpha"},
      {"right", "GenoMap10", true, "GenoMap2 GenoMap10 Alpha"},
      {"right", "Alpha", false, "GenoMap10 GenoMap2 Alpha"},
      {"size", "GenoMap10", true, "Alpha GenoMap10 GenoMap2"},
      {"bogus", "GenoMap10", false, "GenoMap10 GenoMap2 Alpha"},
  };
  for (const Case& c : cases) {
    // GenoMap10 holds one person, GenoMap2 none (only a hyperlink), Alpha two.
    GenoDocument d = doc("GenoMap10 GenoMap2 Alpha",
                         "<Individuals>" + person("p10") + person("h2", "GenoMap2", " IndividualInternalHyperlink=\"p10\"") +
                             person("pa", "Alpha") + person("pb", "Alpha") + "</Individuals>",
                         c.active);
    // The return value says whether the order actually changed, not merely whether the mode was
    // understood.
    EXPECT_EQ(mapOrder(d, c.how), c.changed) << c.how << " " << c.active;
    EXPECT_EQ(mapNames(d), c.maps) << c.how << " " << c.active;
    const std::pair<const char*, const char*> homes[] = {
        {"p10", "GenoMap10"}, {"h2", "GenoMap2"}, {"pa", "Alpha"}, {"pb", "Alpha"}};
    for (const auto& [id, map] : homes) {
      // mapOf reports the object's map by name even when it lies on the first map and carries no
      // attribute.
      EXPECT_EQ(d.mapOf(*d.byId(id)), map) << c.how << " " << id;
      // Objects of the first map carry no map name.
      EXPECT_EQ(mapAttr(d, id) == "-", d.defaultMap() == map) << c.how << " " << id;
    }
  }
}

// The whitespace text between the GenoMap elements stays in place, and only the elements trade
// places.
TEST(EditingMaps, ReorderKeepsTextBetweenMaps) {
  GenoDocument d = GenoDocument::parse(
      "<GenoPro><GenoMaps>\n  <GenoMap Name=\"B\"/>\n  <GenoMap Name=\"A\"/>\n</GenoMaps></GenoPro>");
  ASSERT_TRUE(mapOrder(d, "name"));
  // toXml prepends an XML declaration written with single quotes.
  EXPECT_EQ(d.toXml(),
            "<?xml version='1.0' encoding='UTF-8'?>\n"
            "<GenoPro><GenoMaps>\n  <GenoMap Name=\"A\"/>\n  <GenoMap Name=\"B\"/>\n</GenoMaps></GenoPro>");
}

// ---- bookmarks ---------------------------------------------------------------------------------

TEST(EditingBookmarks, AddAndRestore) {
  // With no bookmarks the default name is "#1". An empty name makes addBookmark return "" without
  // adding a bookmark.
  GenoDocument d = doc("GenoMap1 Second", "", "Second");
  EXPECT_EQ(defaultBookmarkName(d), "#1");
  EXPECT_EQ(addBookmark(d, "", "", {0, 0}, 1), "");
  // The centre is rounded: 10.5 becomes 11 and -20.5 becomes -20. The scale 1.5 is stored as Zoom
  // 150, and the bookmark records the active map Second.
  std::string first = addBookmark(d, "#1", "", {10.5, -20.5}, 1.5);
  EXPECT_EQ(xmlOf(d, first),
            "<Bookmark ID=\"bookmark00001\" Name=\"#1\" GenoMap=\"Second\" Position=\"11,-20\" Zoom=\"150\"/>");
  // A bookmark added by hand, naming a map that does not exist and carrying neither Name nor Zoom.
  d.coll("Bookmarks").appendElement(makeElement("Bookmark", {{"ID", "old"}, {"GenoMap", "Gone"},
                                                              {"Position", "5,6"}}));
  // With two bookmarks present the default name is "#3", one past the bookmark count.
  EXPECT_EQ(defaultBookmarkName(d), "#3");

  struct Case {
    const char* ref;
    const char* id;
    const char* map;
    Point centre;
    double scale;
  };
  // A reference is either a 1-based position among the bookmarks or a bookmark ID. A bookmark
  // whose map no longer exists gives an empty map, and one without Zoom gives scale 1.
  const Case cases[] = {
      {"1", "bookmark00001", "Second", {11, -20}, 1.5},
      {"bookmark00001", "bookmark00001", "Second", {11, -20}, 1.5},
      {"2", "old", "", {5, 6}, 1},
      {"old", "old", "", {5, 6}, 1},
  };
  for (const Case& c : cases) {
    BookmarkView view = bookmarkView(d, c.ref);
    EXPECT_EQ(view.id, c.id) << c.ref;
    EXPECT_EQ(view.map, c.map) << c.ref;
    EXPECT_EQ(view.centre, c.centre) << c.ref;
    EXPECT_DOUBLE_EQ(view.scale, c.scale) << c.ref;
  }
  // Zero, a position past the end, an empty reference and a number too large for an integer all
  // give the same message, echoing the reference.
  for (const char* ref : {"5", "0", "", "99999999999999999999999"}) {
    EXPECT_EQ(messageOf([&] { bookmarkView(d, ref); }), "No bookmark #" + std::string(ref)) << ref;
  }
}

// ---- Family Wizard -------------------------------------------------------------------------------

TEST(EditingWizard, ChildFields) {
  struct Case {
    const char* field;
    std::vector<std::string> names;
  };
  // A bare number, even with spaces around it, gives that many unnamed children, and 0 gives none.
  // Otherwise the field is a comma list: names are trimmed and empty entries dropped. "2 boys" is
  // one name, not a count.
  const Case cases[] = {
      {"", {}},
      {"0", {}},
      {" 2 ", {"", ""}},
      {"Tom, Bill", {"Tom", "Bill"}},
      {" Ann ,, , Eve,", {"Ann", "Eve"}},
      {"2 boys", {"2 boys"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wizardChildNames(c.field), c.names) << c.field;
  // Counts are capped at 30, and a number far beyond any integer range is capped the same way.
  EXPECT_EQ(wizardChildNames("31").size(), 30u);
  EXPECT_EQ(wizardChildNames("123456789012345678901234567890").size(), 30u);
}

TEST(EditingWizard, CreatesTheFamilyAndArrangesOnlyIt) {
  GenoDocument d = GenoDocument::blank();
  // The bystander takes ind00001, so the wizard's people start at ind00002.
  std::string bystander = addIndividual(d, "M", {1000, 1000});
  FamilyWizardInput input;
  input.fatherFirst = "John";
  input.fatherLast = "Smith";
  input.motherFirst = "Mary";
  input.relation = "Engagement";
  input.sons = "3";
  input.daughters = "Ann";
  // Order of the result: father, mother, the family, then sons, then daughters. "3" makes three
  // unnamed sons, and "Ann" one named daughter.
  std::vector<std::string> made = familyWizard(d, input, {0, 0});
  ASSERT_EQ(made, (std::vector<std::string>{"ind00002", "ind00003", "fam00001", "ind00004", "ind00005", "ind00006",
                                            "ind00007"}));
  EXPECT_EQ(d.displayName(*d.byId("ind00002")), "John Smith");
  // The mother has no last name of her own, so she takes the father's.
  EXPECT_EQ(d.displayName(*d.byId("ind00003")), "Mary Smith");
  EXPECT_EQ(pathText(d.byId("fam00001"), "Relation"), "Engagement");
  EXPECT_EQ(d.parentsOf("fam00001"), (std::vector<std::string>{"ind00002", "ind00003"}));
  EXPECT_EQ(d.childrenOf("fam00001"),
            (std::vector<std::string>{"ind00004", "ind00005", "ind00006", "ind00007"}));
  for (const char* son : {"ind00004", "ind00005", "ind00006"}) {
    EXPECT_EQ(d.gender(*d.byId(son)), "M");
    EXPECT_EQ(findPath(d.byId(son), "Name"), nullptr);
  }
  const XmlElement* ann = d.byId("ind00007");
  EXPECT_EQ(d.gender(*ann), "F");
  // A named child gets the family's last name added to both the Name text and Name/Last.
  EXPECT_EQ(textOf(findPath(ann, "Name")), "Ann Smith");
  EXPECT_EQ(pathText(ann, "Name/Last"), "Smith");

  // The layout puts the parents above their children; the bystander stays.
  double parentsY = d.pos(*d.byId("ind00002")).y;
  // Every child has a lower y than the father, which is what "above" means in these coordinates.
  // The loop starts at index 3 to skip father, mother and family.
  for (size_t i = 3; i < made.size(); ++i) EXPECT_LT(d.pos(*d.byId(made[i])).y, parentsY) << made[i];
  // The layout moves only what the wizard made; the bystander keeps its position.
  EXPECT_EQ(pathText(d.byId(bystander), "Position"), "1000,1000");
}

TEST(EditingWizard, UnnamedCoupleStaysUnnamed) {
  GenoDocument d = GenoDocument::blank();
  FamilyWizardInput input;
  input.motherLast = "Ray";
  std::vector<std::string> made = familyWizard(d, input, {0, 0});
  // With no children asked for, the result is just father, mother and family.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(findPath(d.byId(made[0]), "Name"), nullptr);
  // An empty father leaves the mother's last name alone: she has only "Ray", and the father gets
  // no Name at all. The relation defaults to Marriage.
  EXPECT_EQ(pathText(d.byId(made[1]), "Name"), "Ray");
  EXPECT_EQ(pathText(d.byId(made[2]), "Relation"), "Marriage");
}

}  // namespace
}  // namespace tressolind
