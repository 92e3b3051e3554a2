// Deleting with its cascade, and moving a selection with its couple lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/editing.h"

namespace tressolind {
namespace {

// Wraps body in a GenoPro root that declares two maps, GenoMap1 and Second, so each test can place
// objects on either one.
GenoDocument doc(std::string_view body) {
  return GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"GenoMap1\"/><GenoMap Name=\"Second\"/></GenoMaps>" + std::string(body) +
      "</GenoPro>");
}

// extraAttrs is pasted into the tag as it is, so it must start with a space. at becomes the
// Position text, for example "80,0".
std::string person(std::string_view id, std::string_view at, std::string_view extraAttrs = {}) {
  return "<Individual ID=\"" + std::string(id) + "\"" + std::string(extraAttrs) + "><Position>" + std::string(at) +
         "</Position></Individual>";
}

// The Twin attribute is written only when twin is non-empty. Links with no twin therefore carry no
// attribute at all.
std::string link(std::string_view kind, std::string_view family, std::string_view individual,
                 std::string_view twin = {}) {
  std::string out = "<PedigreeLink PedigreeLink=\"" + std::string(kind) + "\" Family=\"" + std::string(family) +
                    "\" Individual=\"" + std::string(individual) + "\"";
  if (!twin.empty()) out += " Twin=\"" + std::string(twin) + "\"";
  return out + "/>";
}

// Joins the ID attributes with single spaces, for example "b c d". An empty list gives "".
std::string ids(const std::vector<XmlElement*>& items) {
  std::string out;
  for (const XmlElement* e : items) out += (out.empty() ? "" : " ") + e->attrOr("ID");
  return out;
}

// Each link becomes kind initial, family and individual joined by colons. A Parent link from f to
// a reads "P:f:a", and a Biological link reads "B:f:c".
std::string linkList(const GenoDocument& d) {
  std::string out;
  for (const XmlElement* l : d.links()) {
    out += (out.empty() ? "" : " ") + l->attrOr("PedigreeLink").substr(0, 1) + ":" + l->attrOr("Family") + ":" +
           l->attrOr("Individual");
  }
  return out;
}

// Each relationship becomes Entity1>Entity2, for example "a>c", with single spaces between
// relationships.
std::string ends(const std::vector<XmlElement*>& items) {
  std::string out;
  for (const XmlElement* e : items) out += (out.empty() ? "" : " ") + e->attrOr("Entity1") + ">" + e->attrOr("Entity2");
  return out;
}

// ---- deleting --------------------------------------------------------------------

// A couple a+b with twins c and d, a person with two hyperlinks, a childless
// couple x+y, a family k with only a child z, relationships, a social entity, a
// household, labels and a family e that never had links.
std::string cascadeFixture() {
  // Fixture order matters. links()[2] and [3] are the twin links of c and d. Labels#0 to #2 read
  // one, two and three.
  return "<Individuals>" + person("a", "0,0") + person("b", "80,0") + person("c", "40,-110") +
         person("d", "100,-110") + person("h1", "0,0", " IndividualInternalHyperlink=\"a\"") +
         person("h2", "5,5", " IndividualInternalHyperlink=\"a\"") + person("x", "300,0") + person("y", "380,0") +
         person("z", "500,0") +
         "</Individuals><Families><Family ID=\"f\"/><Family ID=\"g\"/><Family ID=\"k\"/><Family ID=\"e\"/></Families>"
         "<PedigreeLinks>" +
         link("Parent", "f", "a") + link("Parent", "f", "b") + link("Biological", "f", "c", "t") +
         link("Biological", "f", "d", "t") + link("Parent", "g", "x") + link("Parent", "g", "y") +
         link("Biological", "k", "z") +
         "</PedigreeLinks><Twins><Twin ID=\"t\" Family=\"f\"><Position>70</Position></Twin></Twins>"
         "<EmotionalRelationships><EmotionalRelationship Entity1=\"a\" Entity2=\"c\"/>"
         "<EmotionalRelationship Entity1=\"b\" Entity2=\"d\"/></EmotionalRelationships>"
         "<SocialEntities><SocialEntity ID=\"org\"/></SocialEntities>"
         "<SocialRelationships><SocialRelationship Entity1=\"a\" Entity2=\"org\"/>"
         "<SocialRelationship Entity1=\"org\" Entity2=\"b\"/></SocialRelationships>"
         "<Households><Household><Objects>a, c</Objects></Household></Households>"
         "<Labels><Label><Text>one</Text></Label><Label><Text>two</Text></Label><Label><Text>three</Text></Label>"
         "</Labels>";
}

TEST(EditingDelete, Cascade) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    const char* individuals;
    const char* families;
    const char* links;
    const char* twins;
    const char* emotional;
    const char* social;
  };
  // Tracing the first case: deleting a also removes h1 and h2, its link P:f:a, and a>c and a>org.
  // Family f stays because b still links to it. Deleting x and y leaves g with no link, so g goes,
  // while deleting only x keeps it. Deleting z empties k. Deleting c and d keeps twin t, but
  // deleting f removes it. e has no links to start with and stays in every case.
  const Case cases[] = {
      {"a person takes its hyperlinks, links and relationships", {"a"}, "b c d x y z", "f g k e",
       "P:f:b B:f:c B:f:d P:g:x P:g:y B:k:z", "t", "b>d", "org>b"},
      {"a hyperlink alone goes alone", {"h2"}, "a b c d h1 x y z", "f g k e",
       "P:f:a P:f:b B:f:c B:f:d P:g:x P:g:y B:k:z", "t", "a>c b>d", "a>org org>b"},
      {"a family keeps its people", {"f"}, "a b c d h1 h2 x y z", "g k e", "P:g:x P:g:y B:k:z", "", "a>c b>d",
       "a>org org>b"},
      {"children leave the family and the twin record", {"c", "d"}, "a b h1 h2 x y z", "f g k e",
       "P:f:a P:f:b P:g:x P:g:y B:k:z", "t", "", "a>org org>b"},
      {"both parents of a childless couple", {"x", "y"}, "a b c d h1 h2 z", "f k e",
       "P:f:a P:f:b B:f:c B:f:d B:k:z", "t", "a>c b>d", "a>org org>b"},
      {"one parent of a childless couple", {"x"}, "a b c d h1 h2 y z", "f g k e",
       "P:f:a P:f:b B:f:c B:f:d P:g:y B:k:z", "t", "a>c b>d", "a>org org>b"},
      {"the last linked person", {"z"}, "a b c d h1 h2 x y", "f g e", "P:f:a P:f:b B:f:c B:f:d P:g:x P:g:y", "t",
       "a>c b>d", "a>org org>b"},
      {"a social entity", {"org"}, "a b c d h1 h2 x y z", "f g k e", "P:f:a P:f:b B:f:c B:f:d P:g:x P:g:y B:k:z",
       "t", "a>c b>d", ""},
      {"positional identifiers and unknown ones", {"EmotionalRelationships#0", "EmotionalRelationships#1", "nobody"},
       "a b c d h1 h2 x y z", "f g k e", "P:f:a P:f:b B:f:c B:f:d P:g:x P:g:y B:k:z", "t", "", "a>org org>b"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh document, so no deletion carries over into the next case.
    GenoDocument d = doc(cascadeFixture());
    deleteObjects(d, c.ids);
    EXPECT_EQ(ids(d.individuals()), c.individuals) << c.name;
    EXPECT_EQ(ids(d.families()), c.families) << c.name;
    EXPECT_EQ(linkList(d), c.links) << c.name;
    EXPECT_EQ(ids(d.twins()), c.twins) << c.name;
    EXPECT_EQ(ends(d.emotional()), c.emotional) << c.name;
    EXPECT_EQ(ends(d.socialRel()), c.social) << c.name;
    // Member lists keep their dangling IDs; so do the twins' links.
    EXPECT_EQ(pathText(d.households().front(), "Objects"), "a, c") << c.name;
    EXPECT_EQ(d.labels().size(), 3u) << c.name;
  }
}

TEST(EditingDelete, PositionalIdentifiersNameTheDocumentBeforeRemoval) {
  GenoDocument d = doc(cascadeFixture());
  // Both positional IDs are resolved before anything is removed. If they were not, removing #0
  // would shift "two" to index 0 and #1 would remove "three".
  deleteObjects(d, {"Labels#0", "Labels#1"});
  ASSERT_EQ(d.labels().size(), 1u);
  EXPECT_EQ(pathText(d.labels().front(), "Text"), "three");
}

TEST(EditingDelete, TwinAttributesOutliveTheirRecord) {
  GenoDocument d = doc(cascadeFixture());
  // Removing the twin record leaves c's and d's links, at index 2 and 3, still naming t.
  deleteObjects(d, {"t"});
  EXPECT_TRUE(d.twins().empty());
  EXPECT_EQ(d.links()[2]->attrOr("Twin"), "t");
  EXPECT_EQ(d.links()[3]->attrOr("Twin"), "t");
}

// ---- moving ---------------------------------------------------------------------------

// Parents a (0,0) and b (80,0), their couple line at -60 with a children's
// line at -80, and a child c.
std::string coupleFixture(std::string_view childAt = "40,-110") {
  // The family line's centre is 40,-60, with top ends at 0,-60 and 80,-60. The children's line is
  // at 40,-80 with ends at 20,-80 and 60,-80, and Points joins the two centres.
  return "<Individuals>" + person("a", "0,0") + person("b", "80,0") + person("c", childAt) +
         "</Individuals><Families><Family ID=\"f\"><Position>40,-60<Top><Left>0,-60</Left><Right>80,-60</Right>"
         "</Top><Bottom>40,-80<Left>20,-80</Left><Right>60,-80</Right></Bottom><Points>40,-60, 40,-80</Points>"
         "</Position></Family></Families><PedigreeLinks>" +
         link("Parent", "f", "a") + link("Parent", "f", "b") + link("Biological", "f", "c") + "</PedigreeLinks>";
}

// Serialises f's whole Position element so that all its points can be compared in one string.
std::string familyPosition(const GenoDocument& d) {
  std::string out;
  serializeElement(*findPath(d.byId("f"), "Position"), out);
  return out;
}

// Builds a Position with the same layout as coupleFixture, so expected values only list the points
// that differ.
std::string positionText(std::string_view c, std::string_view l, std::string_view r, std::string_view bottom,
                         std::string_view bl, std::string_view br, std::string_view points) {
  return "<Position>" + std::string(c) + "<Top><Left>" + std::string(l) + "</Left><Right>" + std::string(r) +
         "</Right></Top><Bottom>" + std::string(bottom) + "<Left>" + std::string(bl) + "</Left><Right>" +
         std::string(br) + "</Right></Bottom><Points>" + std::string(points) + "</Points></Position>";
}

TEST(EditingMove, CoupleLineAloneMovesVerticallyBetweenItsPeople) {
  struct Case {
    const char* name;
    const char* childAt;
    double dx, dy;
    const char* position;
  };
  // Up: -60 plus 100 would overshoot. The top line stops at -18 and snaps to -20, and the whole
  // block shifts by 40. Down: the lower line stops at -92 and snaps to -90, a shift of -10. Room:
  // the line moves 15 to -45, and dx is dropped. With the child at -50 nothing fits, so the line
  // stays put.
  const Case cases[] = {
      // Parents' symbols end at -8: the line stops 10 below, on the grid.
      {"up past the parents", "40,-110", 0, 100,
       "<Position>40,-20<Top><Left>0,-20</Left><Right>80,-20</Right></Top><Bottom>40,-40<Left>20,-40</Left>"
       "<Right>60,-40</Right></Bottom><Points>40,-20, 40,-40</Points></Position>"},
      // The child's symbol ends at -102; the children's line (the lower one) stops 10 above.
      {"down past the child", "40,-110", 0, -200,
       "<Position>40,-70<Top><Left>0,-70</Left><Right>80,-70</Right></Top><Bottom>40,-90<Left>20,-90</Left>"
       "<Right>60,-90</Right></Bottom><Points>40,-70, 40,-90</Points></Position>"},
      {"within the room, sideways ignored", "40,-110", 25, 15,
       "<Position>40,-45<Top><Left>0,-45</Left><Right>80,-45</Right></Top><Bottom>40,-65<Left>20,-65</Left>"
       "<Right>60,-65</Right></Bottom><Points>40,-45, 40,-65</Points></Position>"},
      {"no room at all", "40,-50", 0, 30,
       "<Position>40,-60<Top><Left>0,-60</Left><Right>80,-60</Right></Top><Bottom>40,-80<Left>20,-80</Left>"
       "<Right>60,-80</Right></Bottom><Points>40,-60, 40,-80</Points></Position>"},
  };
  for (const Case& c : cases) {
    GenoDocument d = doc(coupleFixture(c.childAt));
    moveObjects(d, {"f"}, c.dx, c.dy);
    EXPECT_EQ(familyPosition(d), c.position) << c.name;
    // Moving the family alone never moves its parents.
    EXPECT_EQ(pathText(d.byId("a"), "Position"), "0,0") << c.name;
  }
}

TEST(EditingMove, FamilyWithAllItsParentsMovesWhole) {
  GenoDocument d = doc(coupleFixture());
  // The duplicated a is moved only once. Both parents and the family shift by (10,20), and child c
  // stays.
  moveObjects(d, {"a", "f", "b", "a"}, 10, 20);
  EXPECT_EQ(familyPosition(d),
            positionText("50,-40", "10,-40", "90,-40", "50,-60", "30,-60", "70,-60", "50,-40, 50,-60"));
  EXPECT_EQ(pathText(d.byId("a"), "Position"), "10,20");
  EXPECT_EQ(pathText(d.byId("b"), "Position"), "90,20");
  EXPECT_EQ(pathText(d.byId("c"), "Position"), "40,-110");
}

TEST(EditingMove, MovedParentDragsTheNearerEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    double dx, dy;
    const char* centre;
    const char* left;
    const char* right;
  };
  // Moving a by 100 takes its end from 0 to 100, past b's 80, so the ends become 80 and 100 with
  // centre 90. Moving b by -30 gives a right end of 50 and centre (0+50)/2=25. The bottom line
  // never changes.
  const Case cases[] = {
      {"past the other end, the ends swap", {"a"}, 100, 0, "90,-60", "80,-60", "100,-60"},
      {"the right end follows", {"b"}, -30, 0, "25,-60", "0,-60", "50,-60"},
      {"a vertical move leaves the line", {"a"}, 0, 50, "40,-60", "0,-60", "80,-60"},
      {"both parents", {"a", "b"}, 15, 0, "55,-60", "15,-60", "95,-60"},
      {"a child does not touch the line", {"c"}, 100, 0, "40,-60", "0,-60", "80,-60"},
  };
  for (const Case& c : cases) {
    GenoDocument d = doc(coupleFixture());
    moveObjects(d, c.ids, c.dx, c.dy);
    EXPECT_EQ(familyPosition(d),
              positionText(c.centre, c.left, c.right, "40,-80", "20,-80", "60,-80", "40,-60, 40,-80"))
        << c.name;
  }
}

TEST(EditingMove, ParentOnAnotherMapIsIgnored) {
  std::string body = coupleFixture();
  // The first "<Position>0,0" is a's, and its 13 characters are replaced so that a sits on map
  // Second instead.
  body.replace(body.find("<Position>0,0"), 13, "<Position GenoMap=\"Second\">0,0");
  GenoDocument d = doc(body);
  // a is on a map other than f's, so its move leaves f's line alone.
  moveObjects(d, {"a"}, 100, 0);
  EXPECT_EQ(pathText(d.byId("f"), "Position/Top/Left"), "0,-60");
}

TEST(EditingMove, EveryPointOfOtherObjectsMoves) {
  // The shape mixes separators, and only its coordinates are rewritten: " -5 , 7" becomes "10,2",
  // while " ; " is kept. A twin's single number takes only dx, so 130 becomes 145, and the empty u
  // counts as 0 and becomes 15. The household's Objects text is left as it is.
  GenoDocument d = doc(
      "<Labels><Label><Position Width=\"80\">10,20</Position></Label></Labels>"
      "<Shapes><Shape><Position><Points>0,0, 10,-10 ; -5 , 7</Points></Position></Shape></Shapes>"
      "<Twins><Twin ID=\"t\"><Position>130</Position></Twin><Twin ID=\"u\"><Position/></Twin></Twins>"
      "<EmotionalRelationships><EmotionalRelationship><Position><Points>1,2</Points></Position>"
      "</EmotionalRelationship></EmotionalRelationships>"
      "<Households><Household><Objects>a, b</Objects><Position><Points>0,0, 5,5, 0,5</Points></Position>"
      "</Household></Households>");
  moveObjects(d, {"Labels#0", "Shapes#0", "t", "u", "EmotionalRelationships#0", "Households#0"}, 15, -5);
  std::string label;
  serializeElement(*d.labels().front(), label);
  EXPECT_EQ(label, "<Label><Position Width=\"80\">25,15</Position></Label>");
  EXPECT_EQ(pathText(d.shapes().front(), "Position/Points"), "15,-5, 25,-15 ; 10,2");
  EXPECT_EQ(pathText(d.byId("t"), "Position"), "145");
  EXPECT_EQ(pathText(d.byId("u"), "Position"), "15");
  EXPECT_EQ(pathText(d.emotional().front(), "Position/Points"), "16,-3");
  EXPECT_EQ(pathText(d.households().front(), "Position/Points"), "15,-5, 20,0, 15,0");
  EXPECT_EQ(pathText(d.households().front(), "Objects"), "a, b");
}

// A drag shows every step on one copy of the document: each step's move is
// undone exactly before the next, and the objects it changed are known.
TEST(EditingMove, KeptPositionsPutTheDocumentBackExactly) {
  const std::string others =
      "<Labels><Label><Position Width=\"80\">10,20</Position></Label></Labels>"
      "<Twins><Twin ID=\"t\"><Position>130</Position></Twin></Twins>";
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    const char* changed;  // IDs (or tags) of the objects changed, in order
  };
  const Case cases[] = {
      {"a parent drags the couple line", {"a"}, "a f"},
      {"the couple line alone slides", {"f"}, "f"},
      {"family with its parents", {"a", "b", "f"}, "a b f"},
      {"a child leaves the line alone", {"c"}, "c"},
      {"label and twin", {"Labels#0", "t"}, "Label t"},
  };
  for (const Case& c : cases) {
    GenoDocument d = doc(coupleFixture() + others);
    const std::string before = d.toXml();
    // moved gathers both steps of the drag. Each changed element appears once, in the order it was
    // first changed.
    MovedPositions moved;
    // Two steps of one drag, the second from where the first left off.
    moveObjects(d, c.ids, 25, -15, &moved);
    moveObjects(d, c.ids, 40, -35, &moved);
    std::string changed;
    for (const XmlElement* e : moved.elements()) {
      const std::string id = e->attrOr("ID");
      // The Label has no ID, so it is listed by its tag name.
      changed += (changed.empty() ? "" : " ") + (id.empty() ? e->tag.str() : id);
    }
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_NE(d.toXml(), before) << c.name;
    // Restoring both steps must give back the original XML byte for byte and empty moved.before.
    restorePositions(moved);
    EXPECT_EQ(d.toXml(), before) << c.name;
    EXPECT_TRUE(moved.before.empty()) << c.name;
  }
}

}  // namespace
}  // namespace tressolind
