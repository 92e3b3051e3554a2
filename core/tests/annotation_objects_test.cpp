// Households, organisations, labels and shapes placed on a map, and the
// separate line of a family's children.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/annotations.h"
#include "tressolind/document.h"

namespace tressolind {
namespace {

using test_support::messageOf;
using test_support::withTwoMaps;
using test_support::xmlOf;

// ---- households ------------------------------------------------------------------------------

TEST(Households, OutlineAroundTheMembers) {
  // `name` labels failures, `ids` is the selection handed to addHousehold in order, and `xml` is
  // the whole expected Household element.
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    const char* xml;
  };
  // For "sizes and odd positions" the left edge is -27 = 0 - (12 + 15) from the large symbol, the
  // right edge is 32 = 13 + 4 + 15 from the tiny one at x 13, and the top is 27 = 0 + 12 + 15. In
  // the third case "Individuals#0" is m again, so it counts only once.
  const Case cases[] = {
      {"one medium person at the origin", {"m"},
       "<Household><Objects>m</Objects><Position><Points>-23,23, 23,23, 23,-53, -23,-53</Points></Position>"
       "<Display Pattern=\".\"><Color Line=\"#008000\" Fill=\"Transparent\"/></Display></Household>"},
      // Margins follow each symbol's size (L: 12 + 15, T: 4 + 15); the corners are not snapped.
      {"sizes and odd positions", {"large", "tiny"},
       "<Household><Objects>large, tiny</Objects><Position><Points>-27,27, 32,27, 32,-59, -27,-59</Points>"
       "</Position><Display Pattern=\".\"><Color Line=\"#008000\" Fill=\"Transparent\"/></Display></Household>"},
      // Other objects and repeats are skipped; a member on another map is left out.
      {"only the first member's map", {"fam", "m", "elsewhere", "Individuals#0", "gone"},
       "<Household><Objects>m</Objects><Position><Points>-23,23, 23,23, 23,-53, -23,-53</Points></Position>"
       "<Display Pattern=\".\"><Color Line=\"#008000\" Fill=\"Transparent\"/></Display></Household>"},
      {"on a map other than the first", {"elsewhere"},
       "<Household><Objects>elsewhere</Objects><Position GenoMap=\"Second\"><Points>977,23, 1023,23, 1023,-53, "
       "977,-53</Points></Position><Display Pattern=\".\"><Color Line=\"#008000\" Fill=\"Transparent\"/></Display>"
       "</Household>"},
  };
  // Each case gets a fresh document with no households, which is why the new id is always
  // Households#0.
  for (const Case& c : cases) {
    // m is a medium symbol at the origin, large and tiny give two sizes, elsewhere stands on map
    // Second at x 1000, and fam is a family that is not a person.
    GenoDocument d = withTwoMaps(
        "<Individuals><Individual ID=\"m\"><Position>0,0</Position></Individual>"
        "<Individual ID=\"large\"><Position Size=\"L\">0,0</Position></Individual>"
        "<Individual ID=\"tiny\"><Position Size=\"T\">13,-10</Position></Individual>"
        "<Individual ID=\"elsewhere\"><Position GenoMap=\"Second\">1000,0</Position></Individual></Individuals>"
        "<Families><Family ID=\"fam\"><Position>0,-60</Position></Family></Families>");
    std::string id = addHousehold(d, c.ids);
    EXPECT_EQ(id, "Households#0") << c.name;
    EXPECT_EQ(xmlOf(d, id), c.xml) << c.name;
  }
}

// The second individual has no ID. The existing household takes index 0, so the new one is
// Households#1.
TEST(Households, MembersWithoutIdsAreGivenOne) {
  GenoDocument d = withTwoMaps(
      "<Individuals><Individual ID=\"ind00004\"/><Individual><Position>0,0</Position></Individual></Individuals>"
      "<Households><Household/></Households>");
  EXPECT_EQ(addHousehold(d, {"Individuals#1", "ind00004"}), "Households#1");
  // The generated ID is one past the highest existing number: ind00004 gives ind00005.
  EXPECT_EQ(resolveObject(d, "Individuals#1").element->attrOr("ID"), "ind00005");
  // Members are listed in selection order, under their new IDs.
  EXPECT_EQ(pathText(resolveObject(d, "Households#1").element, "Objects"), "ind00005, ind00004");
}

// Both an empty selection and one holding only a family and a missing id must be refused with the
// same message.
TEST(Households, NeedAPerson) {
  GenoDocument d = withTwoMaps("<Families><Family ID=\"fam\"/></Families>");
  // A snapshot of the whole document, used to prove that a refused call leaves it untouched.
  std::string before = d.toXml();
  for (const std::vector<std::string>& ids : {std::vector<std::string>{}, {"fam", "gone"}}) {
    EXPECT_EQ(messageOf([&] { addHousehold(d, ids); }), "Select the people living together first.");
  }
  EXPECT_EQ(d.toXml(), before);
}

// ---- organisations, labels and shapes ---------------------------------------------------------

TEST(SocialEntities, BoxCentredOnThePoint) {
  // The existing entity00004 makes the next generated ID entity00005.
  GenoDocument d = withTwoMaps("<SocialEntities><SocialEntity ID=\"entity00004\"/></SocialEntities>");
  std::string id = addSocialEntity(d, {0, 0});
  EXPECT_EQ(id, "entity00005");
  // The 160 × 80 box is centred on the point, so its corner is (0 - 80, 0 + 40) = (-80, 40); the
  // default text is "Organization".
  EXPECT_EQ(xmlOf(d, id),
            "<SocialEntity ID=\"entity00005\"><Position Width=\"160\" Height=\"80\">-80,40</Position>"
            "<Text Padding=\"5\">Organization</Text>"
            "<Display><Color Fill=\"#DDEEFF\" Border=\"#000080\" Text=\"#000000\"/></Display></SocialEntity>");
  // The corner is snapped after the offset: (3 - 80, 3 + 40) gives (-75, 45).
  id = addSocialEntity(d, {3, 3}, "Second", "School");
  EXPECT_EQ(xmlOf(findPath(resolveObject(d, id).element, "Position")),
            "<Position Width=\"160\" Height=\"80\" GenoMap=\"Second\">-75,45</Position>");
  EXPECT_EQ(pathText(resolveObject(d, id).element, "Text"), "School");
  // With no map argument, a new organisation goes on the active map.
  d.setActiveMap("Second");
  EXPECT_EQ(mapOf(d, addSocialEntity(d, {0, 0})), "Second");
}

TEST(Labels, CornerAtTheSnappedPoint) {
  // An empty `text` must give the default "Label", and an empty map or "GenoMap1" must write no
  // GenoMap attribute.
  struct Case {
    Point point;
    const char* text;
    const char* map;
    const char* xml;
  };
  // The traced corners are (12, -13) to (10, -15) and (-3, 2.9) to (-5, 0). The newline is kept as
  // written, and `<` is escaped in the XML.
  const Case cases[] = {
      {{0, 0}, "", "",
       "<Label><Position Width=\"100\" Height=\"40\">0,0</Position><Text Padding=\"5\">Label</Text></Label>"},
      {{12, -13}, "Two\nlines", "Second",
       "<Label><Position Width=\"100\" Height=\"40\" GenoMap=\"Second\">10,-15</Position>"
       "<Text Padding=\"5\">Two\nlines</Text></Label>"},
      {{-3, 2.9}, "a < b", "GenoMap1",
       "<Label><Position Width=\"100\" Height=\"40\">-5,0</Position><Text Padding=\"5\">a &lt; b</Text></Label>"},
  };
  // The fixture already holds one bare Label, so every new label is Labels#1.
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps("<Labels><Label/></Labels>");
    std::string id = addLabel(d, c.point, c.text, c.map);
    EXPECT_EQ(id, "Labels#1") << c.text;
    EXPECT_EQ(xmlOf(d, id), c.xml) << c.text;
  }
}

TEST(Shapes, LinesArrowsAndFigures) {
  struct Case {
    const char* kind;
    Point point;
    const char* map;
    const char* xml;
  };
  // A line spans 100 either side of the point. The arrow at (2, 3) lands at y 5 with its ends at x
  // ±100. The figure is a 200 × 120 rectangle. Only the arrow and the figure get the #DCFFDC fill.
  const Case cases[] = {
      {"line", {0, 0}, "",
       "<Shape><Position><Points>-100,0, 100,0</Points></Position><Display><Color Line=\"#000000\"/></Display>"
       "</Shape>"},
      {"arrow", {2, 3}, "",
       "<Shape><Position><Points>-100,5, 100,5</Points></Position><Display><Arrow End=\"Y\"/>"
       "<Color Line=\"#000000\" Fill=\"#DCFFDC\"/></Display></Shape>"},
      // Closed: the last point repeats the first.
      {"figure", {0, 0}, "Second",
       "<Shape><Position GenoMap=\"Second\"><Points>-100,60, 100,60, 100,-60, -100,-60, -100,60</Points>"
       "</Position><Display><Color Line=\"#000000\" Fill=\"#DCFFDC\"/></Display></Shape>"},
  };
  for (const Case& c : cases) {
    // An empty body has no shapes, so each new shape is Shapes#0.
    GenoDocument d = withTwoMaps("");
    std::string id = addShape(d, c.kind, c.point, c.map);
    EXPECT_EQ(id, "Shapes#0") << c.kind;
    EXPECT_EQ(xmlOf(d, id), c.xml) << c.kind;
  }
}

// Shape kinds are matched case-sensitively. A NaN or infinite coordinate is refused by every
// adder, including addSymbol, and the document text stays the same throughout.
TEST(Annotations, RefusedInputAddsNothing) {
  GenoDocument d = withTwoMaps("");
  std::string before = d.toXml();
  EXPECT_EQ(messageOf([&] { addShape(d, "circle", {0, 0}); }),
            "Unknown shape kind \"circle\": use line, arrow or figure.");
  EXPECT_EQ(messageOf([&] { addShape(d, "Line", {0, 0}); }), "Unknown shape kind \"Line\": use line, arrow or figure.");
  const Point bad[] = {{std::nan(""), 0}, {0, INFINITY}};
  for (Point p : bad) {
    EXPECT_EQ(messageOf([&] { addShape(d, "line", p); }), "A point needs numbers x and y.");
    EXPECT_EQ(messageOf([&] { addLabel(d, p); }), "A point needs numbers x and y.");
    EXPECT_EQ(messageOf([&] { addSocialEntity(d, p); }), "A point needs numbers x and y.");
    EXPECT_EQ(messageOf([&] { addSymbol(d, "Secret", p); }), "A point needs numbers x and y.");
  }
  EXPECT_EQ(d.toXml(), before);
}

// ---- children's line ----------------------------------------------------------------------------

// A couple line from -35 to 35 at y -60 with, in file order, children at 40
// and -30, one standing on the second map and one that no longer exists; a
// childless family on the second map; a family with a children's line and a
// drop point.
constexpr std::string_view kFamily =
    "<Individuals>"
    "<Individual ID=\"dad\"><Position>-35,0</Position></Individual>"
    "<Individual ID=\"right\"><Position>40,-110</Position></Individual>"
    "<Individual ID=\"left\"><Position>-30,-110</Position></Individual>"
    "<Individual ID=\"away\"><Position GenoMap=\"Second\">900,-110</Position></Individual>"
    "</Individuals>"
    "<Families>"
    "<Family ID=\"fam\"><Position>0,-60<Top><Left>-35,-60</Left><Right>35,-60</Right></Top></Position></Family>"
    "<Family ID=\"lone\"><Position GenoMap=\"Second\">100,-60<Points>1,1</Points></Position></Family>"
    "<Family ID=\"drop\"><Position>0,-60<Top><Left>-35,-60</Left><Right>35,-60</Right></Top>"
    "<Bottom>5,-80<Left>-50,-90</Left><Right>50,-90</Right></Bottom><Points>2,2</Points></Position></Family>"
    "</Families>"
    "<PedigreeLinks>"
    "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam\" Individual=\"dad\"/>"
    "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam\" Individual=\"right\"/>"
    "<PedigreeLink PedigreeLink=\"Adopted\" Family=\"fam\" Individual=\"left\"/>"
    "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam\" Individual=\"away\"/>"
    "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam\" Individual=\"gone\"/>"
    "</PedigreeLinks>";

// `position` is the family's whole Position element after the children's line is switched on.
TEST(ChildrenLine, SwitchingOn) {
  struct Case {
    const char* family;
    const char* position;
  };
  // For "fam" the adopted child at -30 counts, while the child on map Second and the missing
  // "gone" do not, so the line runs from -30 to 40 at -60 - 30 = -90. For "drop", which has no
  // children, the old Bottom (centre 5,-80, ends ±50) is replaced by the couple line's span of
  // ±35.
  const Case cases[] = {
      // From the leftmost to the rightmost child on the family's map, 30 below the centre.
      {"fam",
       "<Position>0,-60<Top><Left>-35,-60</Left><Right>35,-60</Right></Top>"
       "<Bottom><Left>-30,-90</Left><Right>40,-90</Right></Bottom></Position>"},
      // No children: the couple line's span (30 either side of the centre when it has no
      // ends, which are written now); the children's line goes before the route.
      {"lone",
       "<Position GenoMap=\"Second\">100,-60<Bottom><Left>70,-90</Left><Right>130,-90</Right></Bottom>"
       "<Points>1,1</Points><Top><Left>70,-60</Left><Right>130,-60</Right></Top></Position>"},
      // Switching on again redraws the line and writes no drop point.
      {"drop",
       "<Position>0,-60<Top><Left>-35,-60</Left><Right>35,-60</Right></Top>"
       "<Bottom><Left>-35,-90</Left><Right>35,-90</Right></Bottom><Points>2,2</Points></Position>"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of kFamily, so one case's changes never reach the next.
    GenoDocument d = withTwoMaps(kFamily);
    // True means the id named a family, whether or not anything changed.
    EXPECT_TRUE(setChildrenLine(d, c.family, true)) << c.family;
    EXPECT_EQ(xmlOf(findPath(resolveObject(d, c.family).element, "Position")), c.position) << c.family;
    EXPECT_TRUE(hasChildrenLine(d, c.family)) << c.family;
  }
}

// Switching off removes only the Bottom element, keeping Top and the route Points in place.
TEST(ChildrenLine, SwitchingOff) {
  GenoDocument d = withTwoMaps(kFamily);
  // "drop" starts with a Bottom, so it already reports a children's line.
  EXPECT_TRUE(hasChildrenLine(d, "drop"));
  EXPECT_TRUE(setChildrenLine(d, "drop", false));
  EXPECT_EQ(xmlOf(findPath(resolveObject(d, "drop").element, "Position")),
            "<Position>0,-60<Top><Left>-35,-60</Left><Right>35,-60</Right></Top><Points>2,2</Points></Position>");
  EXPECT_FALSE(hasChildrenLine(d, "drop"));

  // Nothing to remove: the family is left exactly as it was.
  std::string before = xmlOf(d, "lone");
  EXPECT_TRUE(setChildrenLine(d, "lone", false));
  EXPECT_EQ(xmlOf(d, "lone"), before);

  // Only families have a children's line.
  before = d.toXml();
  EXPECT_FALSE(setChildrenLine(d, "dad", true));
  EXPECT_FALSE(setChildrenLine(d, "gone", false));
  EXPECT_FALSE(hasChildrenLine(d, "dad"));
  EXPECT_EQ(d.toXml(), before);
}

}  // namespace
}  // namespace tressolind
