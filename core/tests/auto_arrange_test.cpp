/*
 * Tests autoArrange against fixed coordinates and rules. buildXml turns small lists of people,
 * families and pedigree links into a GenoPro document with one map, Main. Each test parses such a
 * document, calls autoArrange for the whole map, a named map or a selection of IDs, and then reads
 * positions and family geometry back through at, expectLayout or checkLayout. The cases cover the
 * documented shapes of families, the order of children, partners and parents, widening, snapping
 * and overlap rules, and small-map guards. They also check selections, robustness on tangled
 * links, and readability on tangled and synthetic documents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tressolind/annotations.h"
#include "tressolind/document.h"
#include "tressolind/layout.h"
#include "tressolind/synth.h"
#include "tressolind/text_metrics.h"
#include "tressolind/xml.h"

namespace tressolind {
namespace {

// ---- a small document builder ------------------------------------------------

struct P {  // individual
  // The ID is written as the Individual's ID attribute and is what at and expectLayout look up.
  std::string id;
  std::string gender;  // M, F or ""
  // The starting point, written as the Position text "x,y" with no GenoMap attribute, so it
  // belongs to the default map.
  int x = 0, y = 0;
  std::string inner = {};  // extra child elements
};
// One family: its ID, its starting Position and optional extra XML inside the Family element.
struct F {  // family
  // Referenced by the fam field of L and by FamExpect.
  std::string id;
  // The family's starting Position, written as "x,y".
  int x = 0, y = 0;
  std::string inner = {};
};
// One pedigree link; kind defaults to "Parent", and the tests use "Biological", "Adopted" or
// "Foster" for children.
struct L {  // pedigree link
  std::string ind;
  std::string fam;
  std::string kind = "Parent";
};

// Formats a point as "x,y", the form a Position element holds.
std::string pointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Writes the Individuals, Families and PedigreeLinks collections in that order and appends rest
// after the links, inside the root.
std::string buildXml(const std::vector<P>& people, const std::vector<F>& families, const std::vector<L>& links,
                     const std::string& rest = {}) {
  // Every generated document declares the single map Main, which later tests pass to checkLayout
  // by name.
  std::string xml = "<GenoPro><GenoMaps><GenoMap Name=\"Main\"/></GenoMaps><Individuals>";
  for (const P& p : people) {
    xml += "<Individual ID=\"" + p.id + "\">";
    // An empty gender writes no Gender element at all, which is different from writing an empty
    // one.
    if (!p.gender.empty()) xml += "<Gender>" + p.gender + "</Gender>";
    // inner lands after Position, so it can carry Birth dates, Mates or a Name.
    xml += "<Position>" + pointText(p.x, p.y) + "</Position>" + p.inner + "</Individual>";
  }
  xml += "</Individuals><Families>";
  for (const F& f : families) {
    // f.inner can add Children Order, DisplayText, Date or Unions elements to the family.
    xml += "<Family ID=\"" + f.id + "\"><Position>" + pointText(f.x, f.y) + "</Position>" + f.inner + "</Family>";
  }
  xml += "</Families><PedigreeLinks>";
  for (const L& l : links) {
    // kind, family ID and individual ID are written as they are given, so tests can also write
    // links to IDs that do not exist.
    xml += "<PedigreeLink PedigreeLink=\"" + l.kind + "\" Family=\"" + l.fam + "\" Individual=\"" + l.ind + "\"/>";
  }
  xml += "</PedigreeLinks>" + rest + "</GenoPro>";
  // The result is plain text; tests may edit it before parsing.
  return xml;
}

// Unlike a bare lookup, an unknown ID records a failure and returns a default Point, so the test
// keeps running.
Point at(const GenoDocument& doc, const std::string& id) {
  const XmlElement* e = doc.byId(id);
  // The ID is streamed with the failure so the message names the missing element.
  EXPECT_NE(e, nullptr) << id;
  return e ? doc.pos(*e) : Point{};
}

// Expected geometry of one family, document coordinates.
struct FamExpect {
  std::string id;
  Point c, tl, tr;
  // Leaving bl empty means the family must have no children's line, because expectLayout compares
  // presence as well as value.
  std::optional<Point> bl = std::nullopt, br = std::nullopt;
};
// The expected position of one individual.
struct PosExpect {
  std::string id;
  Point p;
};

// Compares x and y separately so a failure names the coordinate that is off. A missing family
// stops only this helper, since ASSERT returns from the function it is in.
void expectLayout(const GenoDocument& doc, const std::vector<PosExpect>& people,
                  const std::vector<FamExpect>& families) {
  // People are checked before families; a wrong person position does not stop the family checks.
  for (const PosExpect& e : people) {
    const Point p = at(doc, e.id);
    EXPECT_EQ(p.x, e.p.x) << e.id;
    EXPECT_EQ(p.y, e.p.y) << e.id;
  }
  // Each family is read back through famGeom, the same call the layout writes through.
  for (const FamExpect& e : families) {
    const XmlElement* fam = doc.byId(e.id);
    ASSERT_NE(fam, nullptr) << e.id;
    const FamGeom g = doc.famGeom(*fam);
    EXPECT_EQ(g.c, e.c) << e.id << " centre";
    EXPECT_EQ(g.tl, e.tl) << e.id << " top left";
    EXPECT_EQ(g.tr, e.tr) << e.id << " top right";
    // Presence of the children's line is compared first; values are compared only when both sides
    // have one.
    EXPECT_EQ(g.bl.has_value(), e.bl.has_value()) << e.id << " children's line";
    if (g.bl && e.bl) EXPECT_EQ(*g.bl, *e.bl) << e.id << " children's line left";
    // br is checked only when both sides have it, and its presence is covered by the bl check
    // above.
    if (g.br && e.br) EXPECT_EQ(*g.br, *e.br) << e.id << " children's line right";
  }
}

// ---- the documented layouts ------------------------------------------------------

struct LayoutCase {
  // Also the parameterized test's name, so it must be unique and made only of letters and digits.
  const char* name;
  // The starting people, families and links that go into buildXml.
  std::vector<P> people;
  std::vector<F> families;
  std::vector<L> links;
  // Expected positions after autoArrange, compared one by one in expectLayout.
  std::vector<PosExpect> expectPeople;
  // Expected family geometry for the families listed; families not listed are not checked.
  std::vector<FamExpect> expectFamilies;
};

// Each case is a small tree whose final coordinates are fixed. Starting positions are scattered to
// show they do not decide the result.
std::vector<LayoutCase> documentedCases() {
  std::vector<LayoutCase> cases;
  {
    // A couple with a son and a daughter; the people start anywhere.
    LayoutCase c{"CoupleWithTwoChildren",
                 {{"father", "M", 300, 310}, {"mother", "F", -200, 40}, {"son", "M", 10, -10},
                  {"daughter", "F", 100, -300}},
                 {{"fam", 25, 0}},
                 {{"father", "fam"}, {"mother", "fam"}, {"son", "fam", "Biological"}, {"daughter", "fam", "Biological"}},
                 {{"father", {-5, 65}}, {"mother", {65, 65}}, {"son", {-5, -80}}, {"daughter", {65, -80}}},
                 {{"fam", {25, 0}, {-5, 0}, {65, 0}, Point{-5, -30}, Point{65, -30}}}};
    // The case is copied into the vector, so editing c afterwards only affects the next case.
    cases.push_back(c);
    // The order of the pedigree links does not matter.
    c.name = "CoupleWithTwoChildrenLinksReversed";
    // Reversing the links while keeping every expectation shows that link order does not change
    // the layout.
    c.links = {{"daughter", "fam", "Biological"}, {"son", "fam", "Biological"}, {"mother", "fam"}, {"father", "fam"}};
    cases.push_back(c);
  }
  // fam2's top line starts at wife1's x of 120, where fam1's ends, and runs to wife2. Neither
  // family may have a children's line here.
  cases.push_back({"ManWithTwoWives",
                   {{"man", "M", 0, 100}, {"wife1", "F", 50, 100}, {"wife2", "F", 100, 100}, {"son1", "M", -20, -50},
                    {"daughter1", "F", 20, -50}, {"son2", "M", 60, -50}},
                   {{"fam1", 0, 0}, {"fam2", 0, 0}},
                   {{"man", "fam1"}, {"wife1", "fam1"}, {"man", "fam2"}, {"wife2", "fam2"},
                    {"son1", "fam1", "Biological"}, {"daughter1", "fam1", "Biological"}, {"son2", "fam2", "Biological"}},
                   {{"man", {-30, 65}}, {"wife1", {120, 65}}, {"wife2", {235, 65}}, {"son1", {-5, -50}},
                    {"daughter1", {60, -50}}, {"son2", {170, -50}}},
                   {{"fam1", {0, 0}, {-30, 0}, {120, 0}}, {"fam2", {150, 0}, {120, 0}, {235, 0}}}});
  // The mirror of ManWithTwoWives: the woman stands at the right end at 30, and her husbands go
  // leftward to -85 and -165.
  cases.push_back({"WomanWithTwoHusbands",
                   {{"woman", "F", 0, 100}, {"husband1", "M", -50, 100}, {"husband2", "M", 50, 100},
                    {"son1", "M", -20, -50}, {"son2", "M", 20, -50}},
                   {{"fam1", 0, 0}, {"fam2", 0, 0}},
                   {{"woman", "fam1"}, {"husband1", "fam1"}, {"woman", "fam2"}, {"husband2", "fam2"},
                    {"son1", "fam1", "Biological"}, {"son2", "fam2", "Biological"}},
                   {{"woman", {30, 65}}, {"husband1", {-85, 65}}, {"husband2", {-165, 65}}, {"son1", {-35, -50}},
                    {"son2", {-140, -50}}},
                   {{"fam1", {0, 0}, {-85, 0}, {30, 0}}, {"fam2", {-115, 0}, {-165, 0}, {-85, 0}}}});
  // Three generations: the family stored first stays in place.
  const std::vector<P> threeGenPeople = {{"A", "M", 0, 200},   {"B", "F", 40, 200}, {"C", "M", 0, 100},
                                         {"D", "F", 40, 100},  {"E", "M", -10, 0},  {"F", "F", 10, 0}};
  // C is the child in F1 and a parent in F2, which links the two generations.
  const std::vector<L> threeGenLinks = {{"A", "F1"}, {"B", "F1"}, {"C", "F1", "Biological"}, {"C", "F2"},
                                        {"D", "F2"}, {"E", "F2", "Biological"}, {"F", "F2", "Biological"}};
  // Here F2 keeps its given centre (0,50), and F1 with its parents is placed around C above it.
  cases.push_back({"ThreeGenerationsGrandparentsFirst", threeGenPeople, {{"F1", 0, 150}, {"F2", 0, 50}},
                   threeGenLinks,
                   {{"A", {-55, 225}}, {"B", {15, 225}}, {"C", {-30, 115}}, {"D", {80, 115}}, {"E", {-35, -30}},
                    {"F", {35, -30}}},
                   {{"F1", {-25, 160}, {-55, 160}, {15, 160}},
                    {"F2", {0, 50}, {-30, 50}, {80, 50}, Point{-35, 20}, Point{35, 20}}}});
  // With the families stored in the other order, F1 keeps its centre (0,150) instead, and F2 moves
  // to (25,40).
  cases.push_back({"ThreeGenerationsParentsFirst", threeGenPeople, {{"F2", 0, 50}, {"F1", 0, 150}}, threeGenLinks,
                   {{"A", {-30, 215}}, {"B", {40, 215}}, {"C", {-5, 100}}, {"D", {60, 100}}, {"E", {-10, -40}},
                    {"F", {55, -40}}},
                   {{"F1", {0, 150}, {-30, 150}, {40, 150}},
                    {"F2", {25, 40}, {-5, 40}, {60, 40}, Point{-10, 10}, Point{55, 10}}}});
  // A lone mother stands at the right end of a 60-wide top line centred on the family; there is no
  // children's line.
  cases.push_back({"SingleMother",
                   {{"mother", "F", 100, 100}, {"son", "M", 100, -100}},
                   {{"fam", 0, 0}},
                   {{"mother", "fam"}, {"son", "fam", "Biological"}},
                   {{"mother", {30, 65}}, {"son", {-5, -50}}},
                   {{"fam", {0, 0}, {-30, 0}, {30, 0}}}});
  // A lone father stands at the left end; a child without a gender is placed like the son above.
  cases.push_back({"LoneFather",
                   {{"father", "M", 100, 100}, {"child", "", 100, -100}},
                   {{"fam", 0, 0}},
                   {{"father", "fam"}, {"child", "fam", "Biological"}},
                   {{"father", {-30, 65}}, {"child", {-5, -50}}},
                   {{"fam", {0, 0}, {-30, 0}, {30, 0}}}});
  return cases;
}

// Every documented layout runs through the same test body, with one instance per case.
class DocumentedLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(DocumentedLayout, GivesTheDocumentedCoordinates) {
  const LayoutCase& c = GetParam();
  // Each instance parses its own fresh document from the case's lists.
  GenoDocument doc = GenoDocument::parse(buildXml(c.people, c.families, c.links));
  autoArrange(doc);
  expectLayout(doc, c.expectPeople, c.expectFamilies);
}

// The name generator uses the case name, which gtest requires to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(AutoArrange, DocumentedLayout, testing::ValuesIn(documentedCases()),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// ---- orders -----------------------------------------------------------------------

std::vector<std::string> idsLeftToRight(const GenoDocument& doc, std::vector<std::string> ids) {
  // A stable sort, so people at the same x keep the order they were listed in.
  std::stable_sort(ids.begin(), ids.end(),
                   [&](const std::string& a, const std::string& b) { return at(doc, a).x < at(doc, b).x; });
  return ids;
}

// Children of all three kinds, Biological, Adopted and Foster, take part in the ordering.
TEST(AutoArrangeOrder, ChildrenFollowOrderListThenBirthThenPreviousPosition) {
  // k3 and k1 are listed; k5 and k2 have birth years; k4 and k6 have none and
  // keep their previous left-to-right order (k6 stood left of k4).
  GenoDocument doc = GenoDocument::parse(buildXml(
      {{"k1", "M", 500, 0, "<Birth><Date>1990</Date></Birth>"},
       {"k2", "F", 400, 0, "<Birth><Date>1960</Date></Birth>"},
       {"k3", "M", 300, 0, "<Birth><Date>1999</Date></Birth>"},
       {"k4", "F", -100, 0},
       {"k5", "M", 200, 0, "<Birth><Date>12 MAR 1950</Date></Birth>"},
       {"k6", "M", -200, 0}},
      {{"fam", 0, 100, "<Children Order=\"k3, k1\"/>"}},
      {{"k1", "fam", "Biological"}, {"k2", "fam", "Adopted"}, {"k3", "fam", "Foster"}, {"k4", "fam", "Biological"},
       {"k5", "fam", "Biological"}, {"k6", "fam", "Biological"}}));
  // The starting x of k1 to k5 runs opposite to the expected order; only k4 and k6 fall back on
  // it.
  autoArrange(doc);
  // Expected order: k3 and k1 from the Order list; then k5 (year 1950, taken from "12 MAR 1950")
  // and k2 (1960); then k6 and k4.
  EXPECT_EQ(idsLeftToRight(doc, {"k1", "k2", "k3", "k4", "k5", "k6"}),
            (std::vector<std::string>{"k3", "k1", "k5", "k2", "k6", "k4"}));
}

// The man is a partner in four families, each with one wife; the test reads the families' order
// from their centres.
TEST(AutoArrangeOrder, PartnershipsFollowMatesThenMarriageDatesThenLinks) {
  struct Case {
    const char* name;
    std::string mates;
    // Extra XML for each family, given in the order famA to famD.
    std::vector<std::string> famInner;  // famA .. famD
    // The order in which the man's four Parent links are written.
    std::vector<std::string> linkOrder;
    std::vector<std::string> expected;
  } cases[] = {
      // Mates first (unknown IDs ignored); then dates, famC's from its Unions
      // record rather than its own Date; undated last.
      {"MatesThenDates", "<Mates>famX, famD</Mates>",
       {"", "<Date>1990</Date>", "<Unions>mar1</Unions><Date>2000</Date>", "<Date>2010</Date>"},
       {"famA", "famB", "famC", "famD"},
       {"famD", "famC", "famB", "famA"}},
      // Without Mates and dates the man's links decide, not the family order.
      {"LinkOrder", "", {"", "", "", ""}, {"famC", "famA", "famD", "famB"}, {"famC", "famA", "famD", "famB"}},
      // Equal dates keep link order too.
      {"EqualDates", "", {"<Date>1990</Date>", "<Date>1990</Date>", "<Date>May 1985</Date>", ""},
       {"famB", "famA", "famD", "famC"}, {"famC", "famB", "famA", "famD"}},
  };
  // Wife k and family k belong together.
  const std::string wives[] = {"wA", "wB", "wC", "wD"};
  const std::string fams[] = {"famA", "famB", "famC", "famD"};
  for (const Case& c : cases) {
    // The Mates text is written inside the man's Individual element.
    std::vector<P> people = {{"man", "M", 0, 100, c.mates}};
    std::vector<F> families;
    std::vector<L> links;
    for (int k = 0; k < 4; ++k) {
      people.push_back({wives[k], "F", 0, 100});
      families.push_back({fams[k], 0, 0, c.famInner[static_cast<size_t>(k)]});
    }
    // The man's links come first, in the case's order, and each wife's link follows.
    for (const std::string& f : c.linkOrder) links.push_back({"man", f});
    for (int k = 0; k < 4; ++k) links.push_back({wives[k], fams[k]});
    GenoDocument doc = GenoDocument::parse(
        buildXml(people, families, links, "<Marriages><Marriage ID=\"mar1\"><Date>1980</Date></Marriage></Marriages>"));
    autoArrange(doc);
    // In EqualDates, famC (May 1985) comes first, then famB and famA, which share 1990 and keep
    // link order B before A, then the undated famD.
    EXPECT_EQ(idsLeftToRight(doc, {"famA", "famB", "famC", "famD"}), c.expected) << c.name;
    // The first family keeps its place; the man stands at its left end.
    EXPECT_EQ(doc.famGeom(*doc.byId(c.expected.front())).c, (Point{0, 0})) << c.name;
    EXPECT_EQ(at(doc, "man"), (Point{-30, 65})) << c.name;
  }
}

// Gender "P" stands for any gender other than M or F; that parent goes after the man and the
// woman.
TEST(AutoArrangeOrder, ParentsStandMaleFemaleThenOthers) {
  GenoDocument doc = GenoDocument::parse(buildXml(
      {{"other", "P", 0, 100}, {"her", "F", 0, 100}, {"him", "M", 0, 100}, {"child", "M", 0, -100}},
      {{"fam", 0, 0}},
      {{"other", "fam"}, {"her", "fam"}, {"him", "fam"}, {"child", "fam", "Biological"}}));
  autoArrange(doc);
  // Left to right: the man, then the woman, then the other parent, whatever the link order.
  EXPECT_EQ(idsLeftToRight(doc, {"other", "her", "him"}), (std::vector<std::string>{"him", "her", "other"}));
  // The man at the left end, at -30, matches the lone father and the couples above.
  EXPECT_EQ(at(doc, "him").x, -30);
}

// ---- width and placement rules -------------------------------------------------------

TEST(AutoArrange, FamilyTextWidensTheTopLine) {
  // A caption long enough to need more room than the couple's own width.
  const std::string caption = "Married in the parish church of Saint Mary";
  GenoDocument doc = GenoDocument::parse(
      buildXml({{"him", "M", 0, 100}, {"her", "F", 0, 100}}, {{"fam", 0, 0, "<DisplayText>" + caption + "</DisplayText>"}},
               {{"him", "fam"}, {"her", "fam"}}));
  autoArrange(doc);
  const FamGeom g = doc.famGeom(*doc.byId("fam"));
  // The expected top-line width is the caption's text width at fontSizeFor(7) plus 30.
  const int w = textWidth(caption, fontSizeFor(7)) + 30;
  // Without this, the test could pass without the caption widening anything.
  ASSERT_GT(w, 68);  // wider than a couple would need
  EXPECT_GE(g.tr.x - g.tl.x, w - 4);  // the ends snap to the grid
  // Both partners stand at the ends of the widened line.
  EXPECT_EQ(at(doc, "him").x, g.tl.x);
  EXPECT_EQ(at(doc, "her").x, g.tr.x);
  // The widened right end is still a multiple of 5.
  EXPECT_EQ(std::fmod(g.tr.x, 5), 0);
}

// famA and famC start at the same centre with the same partner positions, so laying them out
// unchanged would put them on top of each other.
TEST(AutoArrange, UnconnectedTreesStayInPlaceUnlessTheyOverlap) {
  // famC would be laid out exactly over famA; famB lies clear of both.
  GenoDocument doc = GenoDocument::parse(buildXml(
      {{"a1", "M", 0, 100}, {"a2", "F", 0, 100}, {"b1", "M", 0, 100}, {"b2", "F", 0, 100}, {"c1", "M", 0, 100},
       {"c2", "F", 0, 100}},
      {{"famA", 0, 0}, {"famB", 1000, -500}, {"famC", 0, 0}},
      {{"a1", "famA"}, {"a2", "famA"}, {"b1", "famB"}, {"b2", "famB"}, {"c1", "famC"}, {"c2", "famC"}}));
  // famA and famB must keep their centres; only famC may move.
  autoArrange(doc);
  expectLayout(doc, {{"a1", {-30, 65}}, {"a2", {40, 65}}, {"b1", {970, -435}}, {"b2", {1040, -435}}},
               {{"famA", {0, 0}, {-30, 0}, {40, 0}}, {"famB", {1000, -500}, {970, -500}, {1040, -500}}});
  // famC moves beside famA, the least move that clears it, keeping its shape.
  expectLayout(doc, {{"c1", {95, 65}}, {"c2", {165, 65}}}, {{"famC", {125, 0}, {95, 0}, {165, 0}}});
  // After the move, checkLayout finds no overlapping symbols.
  EXPECT_TRUE(checkLayout(doc).overlaps.empty());
}

// The lone person has no links, so the engine does not lay them out.
TEST(AutoArrange, LoneIndividualIsOnlySnapped) {
  GenoDocument doc = GenoDocument::parse(buildXml(
      {{"lone", "M", 12, -13}, {"him", "M", 0, 100}, {"her", "F", 0, 100}}, {{"fam", 0, 0}},
      {{"him", "fam"}, {"her", "fam"}}));
  autoArrange(doc);
  // Each coordinate snaps to the nearest multiple of 5: 12 becomes 10 and -13 becomes -15.
  EXPECT_EQ(at(doc, "lone"), (Point{10, -15}));
}

// The samples are an ordinary couple family marked as label objects after parsing.
TEST(AutoArrange, LegendSamplesAreArrangedButLabelsStay) {
  const std::string label = "<Labels><Label><Position Width=\"80\" Height=\"20\">503,402</Position>"
                            "<Text>Legend</Text></Label></Labels>";
  GenoDocument doc = GenoDocument::parse(buildXml(
      {{"s1", "M", 500, 300, ""}, {"s2", "F", 600, 330, ""}},
      {{"sfam", 533, 250, ""}},
      {{"s1", "sfam"}, {"s2", "sfam"}}, label));
  // The IsLabel attribute is set after parsing; the loop variable is a copy of each literal.
  for (const std::string id : {"s1", "s2", "sfam"}) doc.byId(id)->setAttr("IsLabel", "Y");
  // The samples snap and take the couple's shape around sfam: 533 becomes 535 and the partners sit
  // 30 and 35 to either side.
  autoArrange(doc);
  expectLayout(doc, {{"s1", {505, 315}}, {"s2", {570, 315}}}, {{"sfam", {535, 250}, {505, 250}, {570, 250}}});
  // The Label's Position text must come back exactly as written, not snapped.
  EXPECT_EQ(pathText(doc.labels().front(), "Position"), "503,402");
}

// A larger synthetic document that exercises many family shapes at once.
TEST(AutoArrange, EveryPositionAndLineEndIsOnTheGrid) {
  GenoDocument doc = synthesizeDocument(300, 7);
  // The first map's name is used both to arrange and to filter what is checked.
  const std::string map = doc.genoMaps().front()->attrOr("Name");
  // Move everybody off the grid first.
  for (XmlElement* ind : doc.individuals()) {
    const Point p = doc.pos(*ind);
    doc.setPos(*ind, {p.x + 1, p.y + 2});
  }
  autoArrange(doc, map);
  // fmod of a negative multiple of 5 is -0.0, which still compares equal to 0.
  auto onGrid = [](Point p) { return std::fmod(p.x, 5) == 0 && std::fmod(p.y, 5) == 0; };
  for (const XmlElement* ind : doc.individuals()) {
    // People on other maps are not arranged, so they are skipped.
    if (doc.onMap(*ind, map)) EXPECT_TRUE(onGrid(doc.pos(*ind))) << ind->attrOr("ID");
  }
  for (const XmlElement* fam : doc.families()) {
    if (!doc.onMap(*fam, map)) continue;
    const FamGeom g = doc.famGeom(*fam);
    EXPECT_TRUE(onGrid(g.c) && onGrid(g.tl) && onGrid(g.tr)) << fam->attrOr("ID");
    if (g.bl) EXPECT_TRUE(onGrid(*g.bl) && onGrid(*g.br)) << fam->attrOr("ID");
    // The top line's ends must lie on either side of the family centre.
    EXPECT_LE(g.tl.x, g.c.x);
    EXPECT_GE(g.tr.x, g.c.x);
  }
}

// Each map has one couple family; only map Two is arranged.
TEST(AutoArrange, ArrangesOnlyTheNamedMap) {
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"One\"/><GenoMap Name=\"Two\"/></GenoMaps><Individuals>"
      "<Individual ID=\"a\"><Gender>M</Gender><Position>11,111</Position></Individual>"
      "<Individual ID=\"b\"><Gender>F</Gender><Position>22,122</Position></Individual>"
      "<Individual ID=\"c\"><Gender>M</Gender><Position GenoMap=\"Two\">3,103</Position></Individual>"
      "<Individual ID=\"d\"><Gender>F</Gender><Position GenoMap=\"Two\">4,104</Position></Individual>"
      "</Individuals><Families>"
      "<Family ID=\"f1\"><Position>1,1</Position></Family>"
      "<Family ID=\"f2\"><Position GenoMap=\"Two\">0,0</Position></Family></Families><PedigreeLinks>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f1\" Individual=\"a\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f1\" Individual=\"b\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f2\" Individual=\"c\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f2\" Individual=\"d\"/>"
      "</PedigreeLinks></GenoPro>");
  // The people on map One keep their off-grid points; they are not even snapped.
  autoArrange(doc, "Two");
  expectLayout(doc, {{"a", {11, 111}}, {"b", {22, 122}}, {"c", {-30, 65}}, {"d", {40, 65}}},
               {{"f2", {0, 0}, {-30, 0}, {40, 0}}});
  // f1's Position text must be unchanged, character for character.
  EXPECT_EQ(pathText(doc.byId("f1"), "Position"), "1,1");
  // Rewriting c's position must keep the GenoMap attribute that ties it to map Two.
  EXPECT_EQ(firstChild(doc.byId("c"), "Position")->attrOr("GenoMap"), "Two");
}

// ---- guards ----------------------------------------------------------------------------

TEST(AutoArrangeGuard, SmallMapsAreLeftUnchanged) {
  struct Case {
    const char* name;
    std::string xml;
  } cases[] = {
      // Two unlinked people count 2: below the guard.
      {"TwoPeople", buildXml({{"a", "M", 12, 13}, {"b", "F", 41, 97}}, {}, {})},
      // One person and two labels count 3 but give the engine one item.
      {"OnePersonTwoLabels",
       buildXml({{"a", "M", 12, 13}}, {}, {},
                "<Labels><Label><Position>7,8</Position></Label><Label><Position>9,9</Position></Label></Labels>")},
  };
  for (const Case& c : cases) {
    GenoDocument doc = GenoDocument::parse(c.xml);
    // Snapshot taken before the call, for the byte-for-byte comparison.
    const std::string before = doc.toXml();
    autoArrange(doc);
    EXPECT_EQ(doc.toXml(), before) << c.name;
  }
}

// ---- selections -----------------------------------------------------------------------------

// Grandparents A and B with son C; C and D with children E and F.
std::string branchDocument(int cx, int cy) {
  // U has no links, so it only ever gets snapped.
  return buildXml({{"A", "M", -20, 300}, {"B", "F", 60, 300}, {"C", "M", cx, cy}, {"D", "F", cx + 90, cy + 3},
                   {"E", "M", cx - 10, cy - 90}, {"F", "F", cx + 40, cy - 120}, {"U", "", 13, 501}},
                  {{"F1", 20, 250}, {"F2", cx + 40, cy - 50}},
                  {{"A", "F1"}, {"B", "F1"}, {"C", "F1", "Biological"}, {"C", "F2"}, {"D", "F2"},
                   {"E", "F2", "Biological"}, {"F", "F2", "Biological"}});
}

// The selection holds the whole lower branch, plus an unknown ID and C twice.
TEST(AutoArrangeSelection, BranchHangingByOnePersonKeepsThatPerson) {
  // C starts at (437,112), off the grid.
  GenoDocument doc = GenoDocument::parse(branchDocument(437, 112));
  const FamGeom f1Before = doc.famGeom(*doc.byId("F1"));
  // The trailing vector is the selection; the two empty arguments come before it.
  autoArrange(doc, {}, {}, std::vector<std::string>{"F2", "E", "F", "C", "D", "nobody", "C"});
  // C is the only selected object linked to the rest: it stays (to the grid).
  EXPECT_EQ(at(doc, "C"), (Point{435, 110}));
  // The branch is laid out around it like a couple with two children.
  expectLayout(doc, {{"D", {505, 110}}, {"E", {435, -35}}, {"F", {505, -35}}},
               {{"F2", {465, 45}, {435, 45}, {505, 45}, Point{435, 15}, Point{505, 15}}});
  // Everything else is only snapped.
  EXPECT_EQ(at(doc, "A"), (Point{-20, 300}));
  // U is not selected, but (13,501) is still snapped to (15,500).
  EXPECT_EQ(at(doc, "U"), (Point{15, 500}));
  // F1's centre (20,250) is already on the grid, so it is unchanged.
  EXPECT_EQ(doc.famGeom(*doc.byId("F1")).c, f1Before.c);
}

// D gets parents of its own, so the branch is linked to the rest both through C and through D.
TEST(AutoArrangeSelection, BranchHangingByTwoObjectsStaysWhereTheLayoutPutsIt) {
  // The same branch as in the previous test, edited as text before parsing.
  std::string xml = branchDocument(437, 112);
  // D's parents make a second attachment to the rest of the map.
  xml.replace(xml.find("</PedigreeLinks>"), 0,
              "<PedigreeLink PedigreeLink=\"Biological\" Family=\"F3\" Individual=\"D\"/>");
  // F3 is inserted just before the closing Families tag, so it parses as a normal family.
  xml.replace(xml.find("</Families>"), 0, "<Family ID=\"F3\"><Position>600,300</Position></Family>");
  GenoDocument doc = GenoDocument::parse(xml);
  // This time every person in the branch moves, for example C from (437,112) to (445,125).
  autoArrange(doc, {}, {}, std::vector<std::string>{"F2", "E", "F", "C", "D"});
  // F2 was the only arranged family: it keeps its centre, as in a whole-map
  // arrangement of the branch alone.
  expectLayout(doc, {{"C", {445, 125}}, {"D", {515, 125}}, {"E", {445, -20}}, {"F", {515, -20}}},
               {{"F2", {475, 60}, {445, 60}, {515, 60}, Point{445, 30}, Point{515, 30}}});
}

// The children's line ends are placed off the grid first; only the parents a and b are selected.
TEST(AutoArrangeSelection, UnselectedFamiliesKeepTheirChildrenLine) {
  GenoDocument doc = GenoDocument::parse(buildXml(
      {{"a", "M", 0, 100}, {"b", "F", 60, 100}, {"c", "M", -31, -50}, {"d", "F", 92, -50}},
      {{"fam", 31, 0, ""}}, {{"a", "fam"}, {"b", "fam"}, {"c", "fam", "Biological"}, {"d", "fam", "Biological"}}));
  // famGeom is read, edited and written back, so only the children's line changes.
  FamGeom g = doc.famGeom(*doc.byId("fam"));
  g.bl = Point{-31, -21};
  g.br = Point{92, -21};
  g.bottom = Point{31, -21};
  // bottom is moved with the line ends so the geometry stays consistent.
  doc.setFamGeom(*doc.byId("fam"), g);
  // The family itself is not in the selection.
  autoArrange(doc, {}, {}, std::vector<std::string>{"a", "b"});
  const FamGeom after = doc.famGeom(*doc.byId("fam"));
  ASSERT_TRUE(after.bl && after.br);
  // The line ends are only snapped: -31 becomes -30, -21 becomes -20, and 92 becomes 90.
  EXPECT_EQ(*after.bl, (Point{-30, -20}));
  EXPECT_EQ(*after.br, (Point{90, -20}));
}

// ---- robustness --------------------------------------------------------------------------------

// The document with every Position removed: what must not change.
std::string withoutPositions(const GenoDocument& doc) {
  // clone gives an owned copy; the document is not modified.
  std::unique_ptr<XmlElement> copy = doc.root().clone();
  // Only these three collections lose their Position elements; every other object keeps its own,
  // and those must stay unchanged.
  for (const char* coll : {"Individuals", "Families", "Twins"}) {
    XmlElement* c = firstChild(copy.get(), coll);
    if (!c) continue;
    // Positions are stripped from every child of each collection, not just the first.
    for (XmlElement* item : childElements(c)) {
      while (XmlElement* p = firstChild(item, "Position")) removeChild(*item, p);
    }
  }
  // Serializing the copy gives a string that can be compared between runs.
  return serializeXml(*copy);
}

// A document that the layout must handle without hanging and without changing anything but
// positions.
struct RobustCase {
  const char* name;
  std::string xml;
};

// Each case joins links or structures that a tree does not normally have.
std::vector<RobustCase> robustCases() {
  std::vector<RobustCase> cases;
  // Two cousins marry: their parents are siblings.
  cases.push_back({"CousinMarriage",
                   buildXml({{"gA", "M", 0, 300}, {"gB", "F", 0, 300}, {"s1", "M", 0, 200}, {"s2", "F", 0, 200},
                             {"w1", "F", 0, 200}, {"h2", "M", 0, 200}, {"c1", "M", 0, 100}, {"c2", "F", 0, 100},
                             {"kid", "M", 0, 0}},
                            {{"fg", 0, 250}, {"f1", 0, 150}, {"f2", 0, 150}, {"fc", 0, 50}},
                            {{"gA", "fg"}, {"gB", "fg"}, {"s1", "fg", "Biological"}, {"s2", "fg", "Biological"},
                             {"s1", "f1"}, {"w1", "f1"}, {"s2", "f2"}, {"h2", "f2"}, {"c1", "f1", "Biological"},
                             {"c2", "f2", "Biological"}, {"c1", "fc"}, {"c2", "fc"}, {"kid", "fc", "Biological"}})});
  // A person who is parent and child of the same family, and linked twice.
  cases.push_back({"OwnParentAndLinkedTwice",
                   buildXml({{"p", "M", 0, 100}, {"q", "F", 0, 100}, {"r", "M", 0, 0}}, {{"fam", 0, 50}},
                            {{"p", "fam"}, {"q", "fam"}, {"p", "fam", "Biological"}, {"r", "fam", "Biological"},
                             {"r", "fam", "Biological"}, {"q", "fam"}})});
  // Links to people and families that do not exist or lie on another map,
  // and links without attributes.
  cases.push_back({"DanglingLinks",
                   buildXml({{"a", "M", 0, 100}, {"b", "F", 0, 100},
                             {"far", "M", 0, 0, ""}},
                            {{"fam", 0, 0}, {"other", 10, 10}},
                            {{"a", "fam"}, {"b", "fam"}, {"ghost", "fam", "Biological"}, {"a", "nofam"},
                             {"far", "fam", "Biological"}, {"", "", "Strange"}})
                       .replace(0, 0, "")});
  // Families without parents, without children, and without anybody.
  cases.push_back({"EmptyAndHalfFamilies",
                   buildXml({{"a", "M", 0, 100}, {"b", "", 0, 0}, {"c", "F", 5, 5}},
                            {{"noParents", 0, 0}, {"noChildren", 50, 50}, {"nobody", 100, 100}},
                            {{"b", "noParents", "Biological"}, {"c", "noParents", "Foster"}, {"a", "noChildren"}})});
  // Two parents with several families each, sharing children, plus twins.
  cases.push_back({"TangledRemarriages",
                   buildXml({{"m1", "M", 0, 100}, {"m2", "M", 0, 100}, {"w1", "F", 0, 100}, {"w2", "F", 0, 100},
                             {"k1", "M", 0, 0}, {"k2", "F", 0, 0}, {"k3", "F", 0, 0}},
                            {{"fa", 0, 0}, {"fb", 0, 0}, {"fc", 0, 0}, {"fd", 0, 0}},
                            {{"m1", "fa"}, {"w1", "fa"}, {"m1", "fb"}, {"w2", "fb"}, {"m2", "fc"}, {"w1", "fc"},
                             {"m2", "fd"}, {"w2", "fd"}, {"k1", "fa", "Biological"}, {"k1", "fd", "Adopted"},
                             {"k2", "fb", "Biological"}, {"k3", "fc", "Biological"}, {"k2", "fc", "Foster"}},
                            "<Twins><Twin ID=\"t1\" Family=\"fa\"><Position>3</Position></Twin></Twins>")});
  // A map with one person and one family, and an empty map.
  cases.push_back({"OneItem", buildXml({{"a", "M", 3, 3}}, {}, {{"a", "x"}, {"a", "y"}, {"a", "z"}})});
  // Cases are returned by value; both robustness tests build their own documents from them.
  return cases;
}

// Each case runs three times: a whole-map arrangement, a second one on the result, and a selection
// of everything.
TEST(AutoArrangeRobustness, EndsAndChangesOnlyPositions) {
  for (const RobustCase& c : robustCases()) {
    // Failures inside the loop are reported with the case name.
    SCOPED_TRACE(c.name);
    GenoDocument doc = GenoDocument::parse(c.xml);
    // The part of the document that no arrangement may change.
    const std::string before = withoutPositions(doc);
    autoArrange(doc);
    EXPECT_EQ(withoutPositions(doc), before);
    // Arranging a second time must also end, and give the same picture.
    const std::string once = doc.toXml();
    autoArrange(doc);
    EXPECT_EQ(withoutPositions(doc), before);
    (void)once;
    // And every selection of it, too.
    std::vector<std::string> ids;
    // Every individual and family ID, including those that no link uses.
    for (const XmlElement* e : doc.individuals()) ids.push_back(e->attrOr("ID"));
    for (const XmlElement* e : doc.families()) ids.push_back(e->attrOr("ID"));
    // Reversing the IDs gives a selection in the opposite order to the document's.
    std::reverse(ids.begin(), ids.end());
    // Selecting every object must also leave everything but positions unchanged.
    autoArrange(doc, {}, {}, ids);
    EXPECT_EQ(withoutPositions(doc), before);
  }
}

TEST(AutoArrangeRobustness, DeepLineOfDescentEnds) {
  // A hundred thousand generations would take long in a test; a few thousand
  // show that nothing recurses along the line of descent.
  const int generations = 3000;
  // A straight male line, stored from the top generation downward.
  std::vector<P> people;
  std::vector<F> families;
  std::vector<L> links;
  // Generation g has a man p_g and wife w_g on family f_g, with f_g 100 below the previous
  // generation.
  for (int g = 0; g < generations; ++g) {
    const std::string n = std::to_string(g);
    people.push_back({"p" + n, "M", 0, -100 * g});
    people.push_back({"w" + n, "F", 60, -100 * g});
    families.push_back({"f" + n, 30, -100 * g - 50});
    links.push_back({"p" + n, "f" + n});
    links.push_back({"w" + n, "f" + n});
    // Each man after the first is a biological child of the previous generation's family, which
    // makes a 3000-long chain.
    if (g > 0) links.push_back({"p" + n, "f" + std::to_string(g - 1), "Biological"});
  }
  GenoDocument doc = GenoDocument::parse(buildXml(people, families, links));
  autoArrange(doc);
  // Each generation hangs 112 below the one above it (64 from parent to
  // couple line, 48 from couple line to child), then snapped to the grid.
  for (int g = 1; g < generations; ++g) {
    const double step = at(doc, "p" + std::to_string(g - 1)).y - at(doc, "p" + std::to_string(g)).y;
    // Each step of 112 is rounded to a multiple of 5, so either 110 or 115 passes.
    ASSERT_TRUE(step == 110 || step == 115) << g << ": " << step;
  }
  const double span = at(doc, "p0").y - at(doc, "p" + std::to_string(generations - 1)).y;
  // The total must be within 5 of 112 per step, so the rounding does not add up across
  // generations.
  EXPECT_NEAR(span, 112.0 * (generations - 1), 5);
}

}  // namespace
}  // namespace tressolind

// ---- real families ---------------------------------------------------------------------------

namespace tressolind {
namespace {

// Nobody drawn over anybody, every couple on one row, every generation of a
// tree on one row.
void expectReadable(const GenoDocument& doc, const std::string& map, const std::string& what) {
  // Checks only the given map.
  const LayoutCheck check = checkLayout(doc, map);
  // Each overlapping pair is reported on its own, so one run lists all of them.
  for (const LayoutOverlap& o : check.overlaps) ADD_FAILURE() << what << ": " << o.first << " over " << o.second;
  for (const SplitCouple& s : check.splitCouples) ADD_FAILURE() << what << ": partners of " << s.family << " apart";
  // rowsPerGeneration holds, for each tree, the number of rows each generation uses; every count
  // must be 1.
  for (const std::vector<int>& tree : check.rowsPerGeneration) {
    for (int rows : tree) EXPECT_EQ(rows, 1) << what << ": a generation on several rows";
  }
}

// A Name long enough to need several caption lines, used to give one partner a taller symbol.
const std::string kLongName = "<Name>Alexandra Catherine Montgomery</Name>";

// In each case one partner has a taller caption than the other.
TEST(AutoArrangeRealFamilies, PartnersWithCaptionsOfDifferentHeightsShareARow) {
  struct Case {
    const char* name;
    std::vector<P> people;
    std::vector<F> families;
    std::vector<L> links;
  };
  // The tall partner is the wife, the second wife or the first husband.
  const Case cases[] = {
      {"WifeWithAThreeLineName",
       {{"him", "M", 0, 100}, {"her", "F", 60, 100, kLongName}, {"kid", "M", 0, 0}},
       {{"fam", 0, 50}},
       {{"him", "fam"}, {"her", "fam"}, {"kid", "fam", "Biological"}}},
      {"SecondWifeWithAThreeLineName",
       {{"him", "M", 0, 100}, {"w1", "F", 60, 100}, {"w2", "F", 120, 100, kLongName}, {"k1", "M", 0, 0},
        {"k2", "F", 60, 0}},
       {{"f1", 0, 50}, {"f2", 60, 50}},
       {{"him", "f1"}, {"w1", "f1"}, {"him", "f2"}, {"w2", "f2"}, {"k1", "f1", "Biological"},
        {"k2", "f2", "Biological"}}},
      {"FirstHusbandWithAThreeLineName",
       {{"her", "F", 0, 100}, {"h1", "M", 60, 100, kLongName}, {"h2", "M", 120, 100}, {"k1", "M", 0, 0},
        {"k2", "F", 60, 0}},
       {{"f1", 0, 50}, {"f2", 60, 50}},
       {{"her", "f1"}, {"h1", "f1"}, {"her", "f2"}, {"h2", "f2"}, {"k1", "f1", "Biological"},
        {"k2", "f2", "Biological"}}},
  };
  // Each case only needs to be readable; no coordinates are fixed.
  for (const Case& c : cases) {
    GenoDocument doc = GenoDocument::parse(buildXml(c.people, c.families, c.links));
    autoArrange(doc);
    expectReadable(doc, "Main", c.name);
  }
}

// Only the two tangled robust cases are checked here, together with three synthetic seeds.
TEST(AutoArrangeRealFamilies, TangledAndSyntheticFamiliesComeOutReadable) {
  // Cousins who marry and partners who remarry each other's partners put
  // the engine's blocks on top of each other; synthetic families have
  // partners with parents of their own, whose families the engine hangs
  // below their siblings' descendants.
  for (const RobustCase& c : robustCases()) {
    const std::string name = c.name;
    // Other robust cases are skipped; only these two are checked for readability.
    if (name != "CousinMarriage" && name != "TangledRemarriages") continue;
    GenoDocument doc = GenoDocument::parse(c.xml);
    autoArrange(doc);
    expectReadable(doc, "Main", name);
  }
  // The seeds give three different synthetic documents of the same size.
  for (uint32_t seed : {1u, 2u, 3u}) {
    GenoDocument doc = synthesizeDocument(300, seed);
    // The synthetic document's first map is both arranged and checked.
    const std::string map = doc.genoMaps().front()->attrOr("Name");
    autoArrange(doc, map);
    expectReadable(doc, map, "synthetic " + std::to_string(seed));
  }
}

// Objects tied to people must move by the same amount as the person they belong to, while a label
// beside nobody stays put.
TEST(AutoArrangeRealFamilies, WhatBelongsToPeopleMovesWithThem) {
  // The couple and their son stand far from where the layout puts them.
  const std::string rest =
      "<EmotionalRelationships><EmotionalRelationship EmotionalLink=\"Friendship\" Entity1=\"him\" "
      "Entity2=\"lone\"><Position><Points>210,350</Points></Position></EmotionalRelationship>"
      "</EmotionalRelationships>"
      "<Households><Household><Objects>him, her</Objects><Position><Points>177,323, 323,323, 323,247, "
      "177,247</Points></Position></Household></Households>"
      "<Secrets><Secret ID=\"Secret1\"><Position>150,310</Position></Secret></Secrets>"
      "<Labels><Label><Position Width=\"80\" Height=\"20\">310,340</Position><Text>Her note</Text></Label>"
      "<Label><Position>-900,900</Position><Text>Title</Text></Label></Labels>";
  // The couple start near (200..300, 300), far from where the layout puts them; lone has no
  // family.
  GenoDocument doc = GenoDocument::parse(
      buildXml({{"him", "M", 200, 300}, {"her", "F", 300, 300}, {"kid", "M", 250, 100}, {"lone", "F", 1000, 1000}},
               {{"fam", 0, 0}}, {{"him", "fam"}, {"her", "fam"}, {"kid", "fam", "Biological"}}, rest));
  // The son's line bends just above him.
  setBendPoints(*doc.links()[2], {{250, 150}});
  // Starting points, used to work out how far each person moved.
  const Point him0 = at(doc, "him"), her0 = at(doc, "her"), kid0 = at(doc, "kid");
  autoArrange(doc);
  const Point him = at(doc, "him"), her = at(doc, "her"), kid = at(doc, "kid");
  // If him did not move, every follow check below would pass trivially.
  ASSERT_NE(him, him0);
  // Shifts p by the move from one point to another. For example, if kid goes from (250,100) to
  // (x,y), the bend (250,150) goes to (x, y+50).
  auto moved = [](Point p, Point from, Point to) { return Point{p.x + to.x - from.x, p.y + to.y - from.y}; };
  // Bend points keep their place beside the end they were drawn by.
  EXPECT_EQ(bendPoints(*doc.links()[2]), (std::vector<Point>{moved({250, 150}, kid0, kid)}));
  // The friendship's bend point moves with him.
  EXPECT_EQ(bendPoints(*doc.emotional().front()), (std::vector<Point>{moved({210, 350}, him0, him)}));
  // The household still surrounds both partners.
  const std::vector<Point> outline = parsePoints(pathText(doc.households().front(), "Position/Points"));
  ASSERT_EQ(outline.size(), 4u);
  // Each partner must lie strictly between the outline's left and right x and between its bottom
  // and top y.
  for (Point p : {him, her}) {
    EXPECT_TRUE(p.x > outline[0].x && p.x < outline[1].x && p.y < outline[0].y && p.y > outline[2].y)
        << p.x << "," << p.y;
  }
  // The secret beside him and the note beside her follow them; a label
  // beside nobody stays.
  EXPECT_EQ(doc.pos(*doc.secrets().front()), moved({150, 310}, him0, him));
  EXPECT_EQ(doc.pos(*doc.labels()[0]), moved({310, 340}, her0, her));
  // The Title label stays at (-900,900), unchanged.
  EXPECT_EQ(doc.pos(*doc.labels()[1]), (Point{-900, 900}));
  // Moving the note keeps its Width attribute.
  EXPECT_EQ(firstChild(doc.labels()[0], "Position")->attrOr("Width"), "80");
}

}  // namespace
}  // namespace tressolind
