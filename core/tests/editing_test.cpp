// Creating people, families and links, linking existing people, twins,
// emotional relationships and changing people.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/document.h"
#include "tressolind/editing.h"

namespace tressolind {
namespace {

using test_support::messageOf;
using test_support::withTwoMaps;
using test_support::xmlOf;

// Concatenated XML of all pedigree links in document order, so the tests can compare the exact
// link list.
std::string linksXml(const GenoDocument& d) {
  std::string out;
  for (const XmlElement* link : d.links()) serializeElement(*link, out);
  return out;
}

// Builds an Individual with the given Position text and an optional Gender. extra is raw XML
// placed after Gender.
std::string person(std::string_view id, std::string_view at, std::string_view gender = {},
                   std::string_view extra = {}) {
  std::string out = "<Individual ID=\"" + std::string(id) + "\"><Position>" + std::string(at) + "</Position>";
  if (!gender.empty()) out += "<Gender>" + std::string(gender) + "</Gender>";
  return out + std::string(extra) + "</Individual>";
}

std::string link(std::string_view kind, std::string_view family, std::string_view individual) {
  return "<PedigreeLink PedigreeLink=\"" + std::string(kind) + "\" Family=\"" + std::string(family) +
         "\" Individual=\"" + std::string(individual) + "\"/>";
}

// ---- new people and families ---------------------------------------------------------

TEST(EditingCreate, NewIndividualIsSnappedNamedAndPlaced) {
  GenoDocument d = withTwoMaps("<Individuals/>");
  // Positions are snapped: 12,-7.9 lands on 10,-5 and 3,2.9 on 5,0. A name fills both the Name
  // text and Name/First. An empty gender writes no Gender element.
  std::string first = addIndividual(d, "M", {12, -7.9}, "", "Ann");
  std::string second = addIndividual(d, "", {3, 2.9}, "Second");
  EXPECT_EQ(first, "ind00001");
  EXPECT_EQ(xmlOf(d, first),
            "<Individual ID=\"ind00001\"><Name>Ann<First>Ann</First></Name>"
            "<Position>10,-5</Position><Gender>M</Gender></Individual>");
  EXPECT_EQ(xmlOf(d, second), "<Individual ID=\"ind00002\"><Position GenoMap=\"Second\">5,0</Position></Individual>");

  // The default map is the active one.
  d.setActiveMap("Second");
  // Without a map argument, a new person goes on the active map.
  EXPECT_EQ(d.mapOf(*d.byId(addIndividual(d, "P", {0, 0}))), "Second");
}

TEST(EditingCreate, FamilyLineBelowItsParents) {
  struct Case {
    const char* name;
    std::vector<std::string> parents;
    const char* position;
  };
  // The line lies 60 below the lowest parent, and its centre is halfway between the parents' x.
  // For a at -70,0 and b at 0,0 this gives centre -35,-60 with ends at -70 and 0. A single parent
  // gets ends 30 either side. IDs that resolve to no person are skipped and not linked.
  const Case cases[] = {
      {"two parents span the line", {"a", "b"},
       "<Position>-35,-60<Top><Left>-70,-60</Left><Right>0,-60</Right></Top></Position>"},
      {"the lowest parent decides", {"b", "c"},
       "<Position>50,-100<Top><Left>0,-100</Left><Right>100,-100</Right></Top></Position>"},
      {"one parent gets 30 either side", {"c"},
       "<Position>100,-100<Top><Left>70,-100</Left><Right>130,-100</Right></Top></Position>"},
      {"no parent lies at the origin", {},
       "<Position>0,0<Top><Left>-30,0</Left><Right>30,0</Right></Top></Position>"},
      {"missing parents are skipped", {"nobody", "c"},
       "<Position>100,-100<Top><Left>70,-100</Left><Right>130,-100</Right></Top></Position>"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps("<Individuals>" + person("a", "-70,0") + person("b", "0,0") + person("c", "100,-40") +
                         "</Individuals>");
    // Relation defaults to Marriage, and the family takes the next free family ID fam00001.
    std::string family = addFamily(d, c.parents);
    EXPECT_EQ(xmlOf(d, family),
              "<Family ID=\"fam00001\"><Relation>Marriage</Relation>" + std::string(c.position) + "</Family>")
        << c.name;
    // The expected parents are the given ones without "nobody", in the given order.
    std::vector<std::string> expected;
    for (const std::string& p : c.parents) {
      if (p != "nobody") expected.push_back(p);
    }
    EXPECT_EQ(d.parentsOf(family), expected) << c.name;
  }
}

TEST(EditingCreate, FamilyOnAnotherMapWithItsRelation) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "0,0") + "</Individuals>");
  // Map and relation are passed explicitly, so the family gets Divorce and GenoMap="Second", while
  // its geometry follows the single parent at 0,0.
  std::string family = addFamily(d, {"a"}, "Second", "Divorce");
  EXPECT_EQ(xmlOf(d, family),
            "<Family ID=\"fam00001\"><Relation>Divorce</Relation><Position GenoMap=\"Second\">0,-60"
            "<Top><Left>-30,-60</Left><Right>30,-60</Right></Top></Position></Family>");
  EXPECT_EQ(linksXml(d), link("Parent", "fam00001", "a"));
}

TEST(EditingCreate, MateStandsBesideThePerson) {
  struct Case {
    const char* gender;
    const char* mateGender;  // "" for none
    const char* matePosition;
    bool mateFirst;
    const char* familyPosition;
  };
  // A woman's mate is a man placed 70 to her left and listed first as parent. A man's mate is a
  // woman 70 to his right, listed second. A person without gender gets a mate without Gender, 70
  // to the right.
  const Case cases[] = {
      {"F", "M", "-70,0", true, "<Position>-35,-60<Top><Left>-70,-60</Left><Right>0,-60</Right></Top></Position>"},
      {"M", "F", "70,0", false, "<Position>35,-60<Top><Left>0,-60</Left><Right>70,-60</Right></Top></Position>"},
      {"", "", "70,0", false, "<Position>35,-60<Top><Left>0,-60</Left><Right>70,-60</Right></Top></Position>"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps("<Individuals>" + person("p", "0,0", c.gender) + "</Individuals>");
    std::string family = addMate(d, "p");
    EXPECT_EQ(xmlOf(d, family),
              "<Family ID=\"fam00001\"><Relation>Marriage</Relation>" + std::string(c.familyPosition) + "</Family>")
        << c.gender;
    std::vector<std::string> expected = c.mateFirst ? std::vector<std::string>{"ind00001", "p"}
                                                    : std::vector<std::string>{"p", "ind00001"};
    EXPECT_EQ(d.parentsOf(family), expected) << c.gender;
    const XmlElement* mate = d.byId("ind00001");
    EXPECT_EQ(pathText(mate, "Position"), c.matePosition) << c.gender;
    EXPECT_EQ(pathText(mate, "Gender"), c.mateGender) << c.gender;
    // An empty mate gender must mean that no Gender element is written at all, not an empty one.
    EXPECT_EQ(findPath(mate, "Gender") != nullptr, *c.mateGender != '\0') << c.gender;
  }
}

TEST(EditingCreate, MateAndFamilyFollowThePersonsMap) {
  GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"p\"><Position GenoMap=\"Second\">0,0</Position>"
                       "<Gender>M</Gender></Individual></Individuals>");
  // Confirms the setup: p really is on Second before its mate is added.
  ASSERT_EQ(d.mapOf(*d.byId("p")), "Second");
  std::string family = addMate(d, "p");
  EXPECT_EQ(d.mapOf(*d.byId(family)), "Second");
  EXPECT_EQ(d.mapOf(*d.byId("ind00001")), "Second");
}

TEST(EditingCreate, ChildrenBelowTheLineAndRightOfTheLastChild) {
  // Children in file order 100 then 40: the next one goes right of 100.
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "0,0", "M") + person("b", "80,0", "F") +
                       person("c1", "100,-110") + person("c2", "40,-110") +
                       "</Individuals><Families><Family ID=\"f\"><Position>40,-60<Top><Left>0,-60</Left>"
                       "<Right>80,-60</Right></Top></Position></Family></Families><PedigreeLinks>" +
                       link("Parent", "f", "a") + link("Parent", "f", "b") + link("Biological", "f", "c1") +
                       link("Adopted", "f", "c2") + link("Biological", "f", "gone") + "</PedigreeLinks>");
  // The new child goes on the children's row at y -110, 60 right of the child at x 100, giving
  // 160. The link to the missing "gone" has no position and is skipped.
  std::string son = addChild(d, "f", "M");
  EXPECT_EQ(xmlOf(d, son),
            "<Individual ID=\"ind00003\"><Position>160,-110</Position><Gender>M</Gender></Individual>");
  // Passing a parent instead of the family adds the child to a's family f with the given link
  // kind. It lands 60 right of the newest child: 220.
  std::string foster = addChild(d, "a", "", "Foster");
  EXPECT_EQ(pathText(d.byId(foster), "Position"), "220,-110");
  // childrenOf lists children in link order, including "gone", which has no individual.
  EXPECT_EQ(d.childrenOf("f"), (std::vector<std::string>{"c1", "c2", "gone", son, foster}));
  EXPECT_EQ(d.links().back()->attrOr("PedigreeLink"), "Foster");
}

TEST(EditingCreate, FirstChildOfALoneParent) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("p", "0,0", "F") + "</Individuals>");
  // A lone parent with no family first gets one, centred 60 below them with ends 30 either side.
  // The child is placed 50 below that line, at 0,-110.
  std::string daughter = addChild(d, "p", "F");
  ASSERT_EQ(d.families().size(), 1u);
  const XmlElement* family = d.families().front();
  FamGeom g = d.famGeom(*family);
  EXPECT_EQ(g.c, (Point{0, -60}));
  EXPECT_EQ(g.tl, (Point{-30, -60}));
  EXPECT_EQ(g.tr, (Point{30, -60}));
  EXPECT_EQ(pathText(d.byId(daughter), "Position"), "0,-110");
  EXPECT_EQ(linksXml(d), link("Parent", "fam00001", "p") + link("Biological", "fam00001", daughter));
}

// Each refusal raises its message before anything is written, so the serialized document is byte
// for byte unchanged.
TEST(EditingCreate, ChildOfSomethingElseIsRefused) {
  GenoDocument d = withTwoMaps("<Individuals/><Labels><Label/></Labels>");
  std::string before = d.toXml();
  EXPECT_EQ(messageOf([&] { addChild(d, "Labels#0", "M"); }), "Select a person or a family first.");
  EXPECT_EQ(messageOf([&] { addChild(d, "nobody", "M"); }), "Select a person or a family first.");
  EXPECT_EQ(messageOf([&] { addMate(d, "Labels#0"); }), "Select a person first.");
  EXPECT_EQ(messageOf([&] { addParents(d, "nobody"); }), "Select a person first.");
  EXPECT_EQ(d.toXml(), before);
}

TEST(EditingCreate, ParentsAboveThePerson) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("p", "0,0") + "</Individuals>");
  // New parents go 110 above the person, 35 either side, father on the left. Their family line is
  // 50 above the person. Links are written father, mother, then the person as Biological child.
  std::string family = addParents(d, "p");
  EXPECT_EQ(xmlOf(d, "ind00001"),
            "<Individual ID=\"ind00001\"><Position>-35,110</Position><Gender>M</Gender></Individual>");
  EXPECT_EQ(xmlOf(d, "ind00002"),
            "<Individual ID=\"ind00002\"><Position>35,110</Position><Gender>F</Gender></Individual>");
  EXPECT_EQ(xmlOf(d, family),
            "<Family ID=\"fam00001\"><Relation>Marriage</Relation><Position>0,50<Top><Left>-35,50</Left>"
            "<Right>35,50</Right></Top></Position></Family>");
  EXPECT_EQ(linksXml(d), link("Parent", family, "ind00001") + link("Parent", family, "ind00002") +
                             link("Biological", family, "p"));

  // Asking again returns the same family and creates nothing.
  std::string before = d.toXml();
  // A second call returns the existing family instead of adding another pair of parents.
  EXPECT_EQ(addParents(d, "p"), family);
  EXPECT_EQ(d.toXml(), before);
}

TEST(EditingCreate, CoupleAtAPoint) {
  GenoDocument d = withTwoMaps("<Individuals/>");
  std::string family = addCouple(d, {102, 50});
  EXPECT_EQ(pathText(d.byId("ind00001"), "Position"), "60,50");
  EXPECT_EQ(pathText(d.byId("ind00002"), "Position"), "140,50");
  EXPECT_EQ(pathText(d.byId(family), "Position"), "100,-10");
  EXPECT_EQ(d.parentsOf(family), (std::vector<std::string>{"ind00001", "ind00002"}));
}

// ---- linking existing people ---------------------------------------------------------------

constexpr const char* kCoupleLine =
    "<Families><Family ID=\"f\"><Position>50,-60<Top><Left>20,-60</Left><Right>80,-60</Right></Top>"
    "<Bottom>50,-80<Left>0,-80</Left><Right>100,-80</Right></Bottom></Position></Family></Families>";

// Relinking a person who is already linked only changes the link kind; the couple line keeps its
// ends.
TEST(EditingLink, ExistingLinkChangesKindWithoutWidening) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "-100,0") + "</Individuals>" + kCoupleLine +
                       "<PedigreeLinks>" + link("Biological", "f", "a") + "</PedigreeLinks>");
  std::string lineBefore = xmlOf(d, "f");
  linkToFamily(d, "a", "f", "Parent");
  EXPECT_EQ(linksXml(d), link("Parent", "f", "a"));
  EXPECT_EQ(xmlOf(d, "f"), lineBefore);
}

TEST(EditingLink, NewParentWidensTheLineOnly) {
  struct Case {
    const char* at;
    const char* kind;
    const char* left;
    const char* right;
  };
  // A new Parent outside the line's ends pulls the nearer end out to its x, and one inside changes
  // nothing. A child link (Adopted) never touches the couple line. The ends keep y -60 whatever
  // the person's y.
  const Case cases[] = {
      {"-100,40", "Parent", "-100,-60", "80,-60"},
      {"200,40", "Parent", "20,-60", "200,-60"},
      {"50,40", "Parent", "20,-60", "80,-60"},
      {"-100,-200", "Adopted", "20,-60", "80,-60"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps("<Individuals>" + person("a", c.at) + "</Individuals>" + kCoupleLine + "<PedigreeLinks/>");
    linkToFamily(d, "a", "f", c.kind);
    EXPECT_EQ(linksXml(d), link(c.kind, "f", "a")) << c.at;
    const XmlElement* f = d.byId("f");
    EXPECT_EQ(pathText(f, "Position/Top/Left"), c.left) << c.at;
    EXPECT_EQ(pathText(f, "Position/Top/Right"), c.right) << c.at;
    // Centre, drop point and children's line stay.
    EXPECT_EQ(pathText(f, "Position"), "50,-60") << c.at;
    EXPECT_EQ(pathText(f, "Position/Bottom"), "50,-80") << c.at;
    EXPECT_EQ(pathText(f, "Position/Bottom/Right"), "100,-80") << c.at;
  }
}

TEST(EditingLink, MatesReuseTheirFamilyOrGetANewOne) {
  std::string people = "<Individuals>" + person("m", "0,0", "M") + person("w", "100,0", "F") +
                       person("x", "200,0", "F") + "</Individuals>";
  // An existing family of both, whatever their order, is returned.
  GenoDocument d = withTwoMaps(people +
                       "<Families><Family ID=\"f0\"/><Family ID=\"f1\"/></Families><PedigreeLinks>" +
                       link("Parent", "f0", "m") + link("Parent", "f1", "w") + link("Parent", "f1", "m") +
                       "</PedigreeLinks>");
  // f1 holds both m and w, in the reverse order, and is returned without creating a family. f0
  // holds only m, so it does not match.
  EXPECT_EQ(linkMates(d, "m", "w"), "f1");
  EXPECT_EQ(d.families().size(), 2u);

  // A woman linked to a man comes last; two women keep the given order.
  GenoDocument e = withTwoMaps(people + "<PedigreeLinks/>");
  // The man is listed first even though w was given first.
  std::string f = linkMates(e, "w", "m");
  EXPECT_EQ(e.parentsOf(f), (std::vector<std::string>{"m", "w"}));
  std::string g = linkMates(e, "w", "x");
  EXPECT_EQ(e.parentsOf(g), (std::vector<std::string>{"w", "x"}));
}

TEST(EditingLink, PickedFamily) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("one", "0,0") + person("two", "0,0") + person("none", "0,0") +
                       "</Individuals><Families><Family ID=\"f\"/><Family ID=\"g\"/></Families>"
                       "<Labels><Label/></Labels><PedigreeLinks>" +
                       link("Parent", "f", "one") + link("Parent", "f", "two") + link("Parent", "g", "two") +
                       link("Parent", "gone", "none") + link("Biological", "g", "none") + "</PedigreeLinks>");
  // A family ID is its own pick. A person picks the family they are a parent of, but only when
  // there is exactly one.
  EXPECT_EQ(pickedFamily(d, "g"), "g");
  EXPECT_EQ(pickedFamily(d, "one"), "f");
  // two is a parent of both f and g, and none is a parent only of the missing family "gone". The
  // label and the unknown ID are not people.
  for (const char* clicked : {"two", "none", "Labels#0", "nobody"}) {
    EXPECT_EQ(messageOf([&] { pickedFamily(d, clicked); }), "Pick a family (click its couple line).") << clicked;
  }

  // The family comes from clicking "one", which is f. Of the selection, only the person "none" is
  // linked, as a Biological child; the label is skipped.
  linkToPickedFamily(d, {"none", "Labels#0"}, "one", "Biological");
  EXPECT_EQ(d.childrenOf("f"), (std::vector<std::string>{"none"}));
}

TEST(EditingLink, PickedPersonMustBeAnotherPerson) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "0,0", "M") + person("b", "100,0", "F") +
                       "</Individuals><Families><Family ID=\"f\"/></Families><PedigreeLinks/>");
  for (const char* clicked : {"a", "f", "nobody"}) {
    // The clicked object must be a person other than the one selected; the same person, a family
    // and an unknown ID are all refused.
    EXPECT_EQ(messageOf([&] { linkPickedMates(d, {"a"}, clicked); }), "Pick another person.") << clicked;
    EXPECT_EQ(messageOf([&] { addPickedEmotional(d, {"a"}, clicked, "Hate"); }), "Pick another person.") << clicked;
  }
  std::vector<std::string> made = addPickedEmotional(d, {"a"}, "b", "Hate");
  ASSERT_EQ(made.size(), 1u);
  // The selected person becomes Entity1 and the clicked person Entity2.
  EXPECT_EQ(xmlOf(d, made[0]), "<EmotionalRelationship EmotionalLink=\"Hate\" Entity1=\"a\" Entity2=\"b\"/>");
  std::vector<std::string> families = linkPickedMates(d, {"a"}, "b");
  ASSERT_EQ(families.size(), 1u);
  EXPECT_EQ(d.parentsOf(families[0]), (std::vector<std::string>{"a", "b"}));
}

// ---- relationships ------------------------------------------------------------------------

TEST(EditingRelationships, AddSetKindAndSwap) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "0,0") + person("b", "0,0") + "</Individuals>");
  // Emotional relationships have no ID and are referred to as "EmotionalRelationships#index". The
  // default kind is Friendship.
  std::string first = addEmotionalRelationship(d, "a", "b");
  EXPECT_EQ(first, "EmotionalRelationships#0");
  EXPECT_EQ(xmlOf(d, first), "<EmotionalRelationship EmotionalLink=\"Friendship\" Entity1=\"a\" Entity2=\"b\"/>");
  std::string second = addEmotionalRelationship(d, "b", "a", "Love");
  EXPECT_EQ(second, "EmotionalRelationships#1");

  // "a" is not a relationship and is skipped, so only two kinds change and the count is 2.
  EXPECT_EQ(setEmotionalKind(d, {first, "a", second}, "Hostile"), 2);
  EXPECT_TRUE(swapEntities(d, first));
  EXPECT_EQ(xmlOf(d, first), "<EmotionalRelationship EmotionalLink=\"Hostile\" Entity1=\"b\" Entity2=\"a\"/>");
  // swapEntities returns false for anything that is not a relationship.
  EXPECT_FALSE(swapEntities(d, "a"));
}

TEST(EditingRelationships, SocialRelationshipFromPersonOrEntity) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "0,0") + "</Individuals>" +
                       "<SocialEntities><SocialEntity ID=\"school\"/></SocialEntities>");
  // The default connection is Other, written with a dash pattern and an arrow at the end.
  std::string made = addSocialRelationship(d, "a", "school");
  EXPECT_EQ(made, "SocialRelationships#0");
  EXPECT_EQ(xmlOf(d, made),
            "<SocialRelationship Connection=\"Other\" Entity1=\"a\" Entity2=\"school\">"
            "<Display Pattern=\"-\"><Arrow End=\"Y\"/></Display></SocialRelationship>");
  // With the social entity named first the relationship is still made; only its connection kind is
  // checked here.
  EXPECT_EQ(resolveObject(d, addSocialRelationship(d, "school", "a", "Caretaker")).element->attrOr("Connection"),
            "Caretaker");
}

TEST(EditingRelationships, CoupleMarksMeasuredFromTheLeftEnd) {
  // A couple line from x = 20 to x = 80: 60 units long.
  const std::string family =
      "<Families><Family ID=\"f\"><Position>50,-40<Top><Left>20,-40</Left><Right>80,-40</Right></Top></Position>"
      "</Family></Families>";
  struct Case {
    std::string_view letter;
    double distance;
    std::string expected;  // the Relationships text after the mark, "" when refused
  } cases[] = {
      {"s", 12.6, "s13"},
      {"d", 75, "d60"},   // beyond the right end: at the right end
      {"r", -4, "r0"},    // before the left end: at the left end
      {"m", 30, "m30"},
      {"x", 30, ""},      // not a mark letter
      {"sd", 30, ""},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps(family);
    EXPECT_EQ(addCoupleMark(d, "f", c.letter, c.distance), !c.expected.empty()) << c.letter;
    EXPECT_EQ(pathText(resolveObject(d, "f").element, "Relationships"), c.expected) << c.letter;
  }

  GenoDocument d = withTwoMaps(family);
  // Each mark is appended to the Relationships text as its letter followed by its distance.
  addCoupleMark(d, "f", "s", 10);
  addCoupleMark(d, "f", "d", 40);
  EXPECT_EQ(pathText(resolveObject(d, "f").element, "Relationships"), "s10d40") << "marks accumulate";
  // An unknown family refuses the mark.
  EXPECT_FALSE(addCoupleMark(d, "nobody", "s", 10));
  // addCoupleMarkAt takes an x coordinate instead of a distance: 32.6 - 20 = 12.6, which rounds to
  // 13.
  EXPECT_TRUE(addCoupleMarkAt(d, "f", "m", 32.6));
  EXPECT_EQ(pathText(resolveObject(d, "f").element, "Relationships"), "s10d40m13") << "a click at x = 32.6";
  clearCoupleMarks(d, "f");
  // Clearing removes the Relationships element entirely rather than leaving it empty.
  EXPECT_EQ(xmlOf(d, "f").find("Relationships"), std::string::npos);
}

// ---- twins ----------------------------------------------------------------------------------

std::string twinFamilies() {
  // f has parent p and children c1 (Biological), c2 (Adopted) and c3 at x 100, 160 and 220; g has
  // children o and c1. Each twin test starts from this fixture.
  return "<Individuals>" + person("c1", "100,-110") + person("c2", "160,-110") + person("c3", "220,-110") +
         person("o", "0,-110") + person("p", "0,0") +
         "</Individuals><Families><Family ID=\"f\"/><Family ID=\"g\"/></Families><PedigreeLinks>" +
         link("Parent", "f", "p") + link("Biological", "f", "c1") + link("Adopted", "f", "c2") +
         link("Biological", "f", "c3") + link("Biological", "g", "o") + link("Biological", "g", "c1") +
         "</PedigreeLinks>";
}

TEST(EditingTwins, RefusedUnlessSiblingsOfOneFamily) {
  // Refused: one child, the same child twice, children of different families, a parent with a
  // child, an unknown ID, and an empty list. None of these may change the document.
  const std::vector<std::string> cases[] = {
      {"c1"}, {"c1", "c1"}, {"c2", "o"}, {"p", "c1"}, {"c1", "nobody"}, {},
  };
  for (const auto& ids : cases) {
    GenoDocument d = withTwoMaps(twinFamilies());
    std::string before = d.toXml();
    EXPECT_FALSE(makeTwins(d, ids)) << ids.size();
    EXPECT_EQ(d.toXml(), before);
  }
}

TEST(EditingTwins, MakeSetKindAndRemove) {
  GenoDocument d = withTwoMaps(twinFamilies());
  // c1 is a child of g and of f; the family is the one they share.
  ASSERT_TRUE(makeTwins(d, {"c1", "c2"}));
  // Twins default to Fraternal, and the apex x is the midpoint of the children: (100 + 160) / 2 =
  // 130.
  EXPECT_EQ(xmlOf(d, "twin00001"),
            "<Twin ID=\"twin00001\" TwinLink=\"Fraternal\" Family=\"f\"><Position>130</Position></Twin>");
  // The links of c1 and c2 to f carry the twin ID. c1's link to g, the sixth link, does not.
  EXPECT_EQ(d.links()[1]->attrOr("Twin"), "twin00001");
  EXPECT_EQ(d.links()[2]->attrOr("Twin"), "twin00001");
  EXPECT_FALSE(d.links()[5]->hasAttr("Twin"));

  // Joining a third child keeps the group and moves the apex.
  ASSERT_TRUE(makeTwins(d, {"c3", "c2"}, "Identical"));
  // c3 joins the existing group instead of starting a second one. The apex becomes the midpoint of
  // the whole span: (100 + 220) / 2 = 160.
  EXPECT_EQ(d.twins().size(), 1u);
  EXPECT_EQ(d.links()[3]->attrOr("Twin"), "twin00001");
  EXPECT_EQ(pathText(d.byId("twin00001"), "Position"), "160");

  setTwinKind(d, "twin00001", "Identical");
  EXPECT_EQ(d.byId("twin00001")->attrOr("TwinLink"), "Identical");
  // Removing the twin deletes it and clears the Twin attribute from every link.
  removeTwin(d, "twin00001");
  EXPECT_TRUE(d.twins().empty());
  for (const XmlElement* l : d.links()) EXPECT_FALSE(l->hasAttr("Twin"));
}

// ---- changing people -------------------------------------------------------------------------

TEST(EditingPeople, GenderAndNonBinary) {
  struct Step {
    const char* set;
    const char* shown;
    bool hasGender;
    bool hasIdentity;
  };
  // The steps run in order on one person. "N" is stored as GenderIdentity NonBinary without a
  // Gender element. Setting "M" or "P" writes Gender and drops the identity, and "" removes both.
  const Step steps[] = {
      {"N", "N", false, true},
      {"M", "M", true, false},
      {"", "", false, false},
      {"P", "P", true, false},
  };
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "0,0", "M") + "</Individuals>");
  const XmlElement* a = d.byId("a");
  for (const Step& s : steps) {
    setGender(d, "a", s.set);
    EXPECT_EQ(d.gender(*a), s.shown) << s.set;
    EXPECT_EQ(findPath(a, "Gender") != nullptr, s.hasGender) << s.set;
    EXPECT_EQ(pathText(a, "GenderIdentity") == "NonBinary", s.hasIdentity) << s.set;
    EXPECT_EQ(findPath(a, "GenderIdentity") != nullptr, s.hasIdentity) << s.set;
  }
}

TEST(EditingPeople, NamesRewriteTheFullNameAndClearTheDisplayName) {
  GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\"><Name>Old Name<First>Old</First><Nick>Bo</Nick>"
                       "<Display Format=\"%L\">Custom</Display></Name></Individual></Individuals>");
  // The Name text is rebuilt from title, first, last and suffix: "Dr Ann Lee Jr". An empty value
  // removes that part, as with Nick. The Display text is cleared but its Format attribute kept,
  // and a "Display" entry is ignored.
  setNames(d, "a", {{"Title", "Dr"}, {"First", "Ann"}, {"Last", "Lee"}, {"Nick", ""}, {"Suffix", "Jr"},
                    {"Display", "ignored"}});
  EXPECT_EQ(xmlOf(d, "a"),
            "<Individual ID=\"a\"><Name>Dr Ann Lee Jr<First>Ann</First><Display Format=\"%L\"/>"
            "<Title>Dr</Title><Last>Lee</Last><Suffix>Jr</Suffix></Name></Individual>");

  GenoDocument e = withTwoMaps("<Individuals><Individual ID=\"b\"/></Individuals>");
  // A person without a Name element gets one built from the given parts.
  setNames(e, "b", {{"Middle", "Mae"}});
  EXPECT_EQ(xmlOf(e, "b"), "<Individual ID=\"b\"><Name>Mae<Middle>Mae</Middle></Name></Individual>");
}

TEST(EditingPeople, DeceasedOnEveryGivenPerson) {
  GenoDocument d = withTwoMaps("<Individuals>" + person("a", "0,0") + person("b", "0,0") +
                       "<Individual ID=\"h\" IndividualInternalHyperlink=\"b\"/></Individuals><Labels><Label/></Labels>");
  EXPECT_FALSE(allDeceased(d, {"a", "b"}));
  // The label is skipped. The hyperlink copy h is not marked itself; its target b is.
  setDeceased(d, {"a", "Labels#0", "h"});
  EXPECT_EQ(pathText(d.byId("a"), "IsDead"), "Y");
  // A hyperlink shows its target's death, so the target is marked.
  EXPECT_EQ(pathText(d.byId("b"), "IsDead"), "Y");
  EXPECT_TRUE(allDeceased(d, {"a", "b"}));
  // A selection with no person in it does not count as all deceased.
  EXPECT_FALSE(allDeceased(d, {"Labels#0"}));
  // Passing false removes the IsDead element rather than writing another value.
  setDeceased(d, {"a", "b"}, false);
  EXPECT_EQ(findPath(d.byId("a"), "IsDead"), nullptr);
  EXPECT_FALSE(allDeceased(d, {"a"}));
}

TEST(EditingPeople, PeopleWithoutIdGetOneWhenLinked) {
  GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"ind00004\"/><Individual><Position>0,0</Position>"
                       "</Individual></Individuals>");
  // The person without an ID has no gender, so they are listed first. The new mate is numbered
  // ind00005, one past the highest existing ID ind00004, and the person then gets ind00006.
  std::string family = addMate(d, "Individuals#1");
  EXPECT_EQ(d.parentsOf(family), (std::vector<std::string>{"ind00006", "ind00005"}));
  EXPECT_EQ(d.individuals()[1]->attrOr("ID"), "ind00006");
}

}  // namespace
}  // namespace tressolind
