/*
 * Tests three layout commands: trivialArrange, balanceOffset and balanceTree. peopleXml builds a
 * GenoPro document of named individuals that start at staggered points off the grid. Each test
 * parses the document, runs one command and reads positions back through at, or compares the whole
 * serialized XML before and after. The trivialArrange cases expect people sorted by name and laid
 * on a 200-unit grid. The balance cases expect an offset that centres the drawing on the origin,
 * and expect balanceTree to shift only the objects of the map being balanced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/layout.h"

namespace tressolind {
namespace {

// One person's ID and name parts; any part left empty is omitted from the generated XML.
struct Named {
  std::string id;
  // Field order is last, second last, first, middle, so a two-value brace initializer such as
  // {"a", "A"} sets only the last name.
  std::string last, last2, first, middle;
};

// Wraps the individuals in GenoPro and Individuals elements and appends rest after Individuals, so
// callers can add families, links or twins.
std::string peopleXml(const std::vector<Named>& people, const std::string& rest = {}) {
  std::string xml = "<GenoPro><Individuals>";
  // The index k sets each person's starting point at (7k, 3k). For example, the third person (k =
  // 2) starts at 14,6.
  int k = 0;
  for (const Named& p : people) {
    xml += "<Individual ID=\"" + p.id + "\"><Name>";
    if (!p.first.empty()) xml += "<First>" + p.first + "</First>";
    if (!p.middle.empty()) xml += "<Middle>" + p.middle + "</Middle>";
    if (!p.last.empty()) xml += "<Last>" + p.last + "</Last>";
    if (!p.last2.empty()) xml += "<Last2>" + p.last2 + "</Last2>";
    // The first person starts at 0,0 and the second at 7,3; LeavesEverythingButPeopleAlone
    // restores exactly these values to recover the original XML.
    xml += "</Name><Position>" + std::to_string(7 * k) + "," + std::to_string(3 * k) + "</Position></Individual>";
    ++k;
  }
  return xml + "</Individuals>" + rest + "</GenoPro>";
}

// Reads the stored position of the individual with this ID.
Point at(const GenoDocument& doc, const std::string& id) { return doc.pos(*doc.byId(id)); }

// Each case expects columns from -r to r in steps of 200 and rows from y = r downward; r is 200
// for 3 or 4 people and 400 for 9 or 10.
TEST(TrivialArrange, FillsASquareGridRowByRow) {
  struct Case {
    int people;
    std::vector<Point> expected;  // in sorted order
  } cases[] = {
      {10,
       {{-400, 400}, {-200, 400}, {0, 400}, {200, 400}, {400, 400}, {-400, 200}, {-200, 200}, {0, 200}, {200, 200},
        {400, 200}}},
      {4, {{-200, 200}, {0, 200}, {200, 200}, {-200, 0}}},
      {3, {{-200, 200}, {0, 200}, {200, 200}}},
      {9, {{-400, 400}, {-200, 400}, {0, 400}, {200, 400}, {400, 400}, {-400, 200}, {-200, 200}, {0, 200}, {200, 200}}},
  };
  // Every case builds a fresh document, so no state carries over from one people count to the
  // next.
  for (const Case& c : cases) {
    std::vector<Named> people;
    // Stored in reverse name order, so the sort has work to do.
    for (int k = c.people - 1; k >= 0; --k) people.push_back({"p" + std::to_string(k), "Name" + std::string(1, static_cast<char>('a' + k))});
    GenoDocument doc = GenoDocument::parse(peopleXml(people));
    trivialArrange(doc);
    for (int k = 0; k < c.people; ++k) {
      // Because name order matches k, person k must land on the k-th grid point.
      EXPECT_EQ(at(doc, "p" + std::to_string(k)), c.expected[static_cast<size_t>(k)]) << c.people << " people, #" << k;
    }
  }
}

// Nine people give r = 400, so the grid has five columns and two rows.
TEST(TrivialArrange, SortsByLastSecondLastFirstAndMiddleName) {
  GenoDocument doc = GenoDocument::parse(peopleXml({
      {"noLast", "", "", "Aaron", ""},
      {"smithB", "Smith", "", "Bob", ""},
      {"smithA2", "Smith", "", "Anna", "Zoe"},
      {"smithA1", "Smith", "", "Anna", "Maria"},
      {"smithLast2", "Smith", "Brown", "Anna", ""},
      {"twinA", "Åberg", "", "Eva", ""},
      {"twinB", "Åberg", "", "Eva", ""},
      {"lower", "de Vries", "", "Jan", ""},
      {"noName", "", "", "", ""},
  }));
  // The expected order puts Åberg and the lower-case de Vries ahead of Smith, which a plain byte
  // comparison would not do.
  trivialArrange(doc);
  // r = 400: five columns from -400.
  // A second last name counts before the first name, and an empty one sorts
  // after any other.
  const std::vector<std::string> order = {"twinA", "twinB", "lower", "smithLast2", "smithA1",
                                          "smithA2", "smithB", "noLast", "noName"};
  // Slot k maps to column k % 5 and row k / 5. For example, k = 7 gives x = -400 + 400 = 0 and y =
  // 400 - 200 = 200.
  for (size_t k = 0; k < order.size(); ++k) {
    const Point expected{-400.0 + 200.0 * static_cast<double>(k % 5), 400.0 - 200.0 * static_cast<double>(k / 5)};
    EXPECT_EQ(at(doc, order[k]), expected) << order[k];
  }
}

// The extra XML adds a family with its own top line, two pedigree links and a twin, none of which
// trivialArrange should touch.
TEST(TrivialArrange, LeavesEverythingButPeopleAlone) {
  const std::string rest =
      "<Families><Family ID=\"fam\"><Position>13,14<Top><Left>1,14</Left><Right>29,14</Right></Top></Position>"
      "</Family></Families><PedigreeLinks><PedigreeLink PedigreeLink=\"Parent\" Family=\"fam\" Individual=\"a\"/>"
      "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam\" Individual=\"b\"/></PedigreeLinks>"
      "<Twins><Twin ID=\"t\"><Position>77</Position></Twin></Twins>";
  GenoDocument doc = GenoDocument::parse(peopleXml({{"a", "A"}, {"b", "B"}}, rest));
  // Snapshot of the whole document taken before arranging.
  const std::string before = doc.toXml();
  trivialArrange(doc);
  std::string after = doc.toXml();
  // The two people start at 0,0 and 7,3, off the grid points, so arranging must change the XML.
  EXPECT_NE(after, before);
  // Only the two individuals' positions differ.
  EXPECT_EQ(at(doc, "a"), (Point{-200, 200}));
  EXPECT_EQ(at(doc, "b"), (Point{0, 200}));
  // Writing back the starting points from peopleXml must reproduce the snapshot exactly; this
  // shows that only the individuals' positions changed.
  doc.setPos(*doc.byId("a"), {0, 0});
  doc.setPos(*doc.byId("b"), {7, 3});
  EXPECT_EQ(doc.toXml(), before);
}

// Two people are below the size at which trivialArrange acts, so the serialized document must stay
// byte-for-byte equal.
TEST(TrivialArrange, SmallMapsAndOtherMapsAreLeftAlone) {
  // Two unlinked people count 2.
  GenoDocument two = GenoDocument::parse(peopleXml({{"a", "B"}, {"b", "A"}}));
  const std::string before = two.toXml();
  trivialArrange(two);
  EXPECT_EQ(two.toXml(), before);

  // People on the second map are not touched by arranging the first.
  GenoDocument maps = GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"One\"/><GenoMap Name=\"Two\"/></GenoMaps><Individuals>"
      "<Individual ID=\"a\"><Position>5,5</Position></Individual>"
      "<Individual ID=\"b\"><Position>6,6</Position></Individual>"
      "<Individual ID=\"c\"><Position>7,7</Position></Individual>"
      "<Individual ID=\"d\"><Position GenoMap=\"Two\">8,8</Position></Individual>"
      "</Individuals></GenoPro>");
  // a, b and c have Position elements without a GenoMap attribute, so arranging map One moves
  // them; d's Position names map Two.
  trivialArrange(maps, "One");
  EXPECT_EQ(at(maps, "a"), (Point{-200, 200}));
  EXPECT_EQ(at(maps, "d"), (Point{8, 8}));
}

// Every expected offset is the negated centre of the drawing's extent, and each is a multiple of
// 5; OnePerson's centre y of -44 gives -45.
TEST(BalanceOffset, CentresTheDrawingOnTheOrigin) {
  struct Case {
    const char* name;
    std::string xml;
    Point expected;
  } cases[] = {
      // The extent of an empty map is already centred.
      {"EmptyMap", "<GenoPro/>", {0, 0}},
      {"ShapesOnly",
       "<GenoPro><Shapes><Shape><Position><Points>500,500, 600,600</Points></Position></Shape></Shapes></GenoPro>",
       {0, 0}},
      // One size-M person at (100, 50): box 74..126 across, -76..-12 down
      // (12 below the name), centre (100, -44).
      {"OnePerson", "<GenoPro><Individuals><Individual ID=\"a\"><Position>100,50</Position></Individual></Individuals></GenoPro>",
       {-100, -45}},
      // A label box from (-300, 200) to (-100, 120): centre (-200, 160).
      {"Label",
       "<GenoPro><Labels><Label><Position Width=\"200\" Height=\"80\">-300,200</Position></Label></Labels></GenoPro>",
       {200, -160}},
  };
  // Each case parses its own document and checks only the offset, without applying it.
  for (const Case& c : cases) {
    GenoDocument doc = GenoDocument::parse(c.xml);
    const Point offset = balanceOffset(doc);
    EXPECT_EQ(offset, c.expected) << c.name;
    // EXPECT_EQ treats -0.0 as equal to 0.0, so this separate signbit check is the only one that
    // catches a negated zero centre.
    EXPECT_FALSE((offset.x == 0 && std::signbit(offset.x)) || (offset.y == 0 && std::signbit(offset.y)))
        << c.name << ": negative zero";
  }
}

// Person a and the label are on the map with no GenoMap attribute; b is on map Two.
TEST(BalanceTree, MovesTheDrawnObjectsOfTheActiveMap) {
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"One\"/><GenoMap Name=\"Two\"/></GenoMaps><Individuals>"
      "<Individual ID=\"a\"><Position>100,50</Position></Individual>"
      "<Individual ID=\"b\"><Position GenoMap=\"Two\">100,50</Position></Individual>"
      "</Individuals><Labels><Label><Position Width=\"10\" Height=\"10\">95,45</Position></Label></Labels>"
      "</GenoPro>");
  // Called without a map name; the returned offset is the one that was applied.
  const Point offset = balanceTree(doc);
  // This is the same offset as for the lone person at (100, 50) in the BalanceOffset cases.
  EXPECT_EQ(offset, (Point{-100, -45}));
  // a moves from (100, 50) by (-100, -45) to (0, 5).
  EXPECT_EQ(at(doc, "a"), (Point{0, 5}));
  // The label moves by the same offset, from (95, 45) to (-5, 0).
  EXPECT_EQ(doc.pos(*doc.labels().front()), (Point{-5, 0}));
  // b's Position names map Two, so it keeps its starting point.
  EXPECT_EQ(at(doc, "b"), (Point{100, 50}));  // another map
  // Balanced once, the map stays put.
  EXPECT_EQ(balanceTree(doc), (Point{0, 0}));
}

}  // namespace
}  // namespace tressolind
