/*
 * Tests the layout geometry. layoutRect gives the box around an individual's symbol, captions and
 * border relative to its centre. mapExtent joins those boxes, along with family top lines and
 * labels, for one map and adds padding. textReach bounds how far any caption of a person can
 * reach. measuredExtent and expectWithinReach recompute those results straight from layoutRect, so
 * mapExtent must match measuring every person on synthetic crowds and on a real imported tree.
 * docWith supplies a global three-line name format and a second map for placement cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tressolind/extents.h"
#include "tressolind/gedcom.h"
#include "tressolind/jsformat.h"
#include "tressolind/text_metrics.h"

namespace tressolind {
namespace {

// A document with two maps and the given objects; `body` holds collections.
GenoDocument docWith(const std::string& body) {
  // The global format and line count here are what each individual uses unless its own
  // Name/Display sets others.
  return GenoDocument::parse(
      "<GenoPro><Global><Name><Display Format=\"%F %M %L (%L2)\" Lines=\"3\"/></Name></Global>"
      "<GenoMaps><GenoMap Name=\"GenoMap1\"/><GenoMap Name=\"Other\"/></GenoMaps>" +
      body + "</GenoPro>");
}

// Throws instead of returning null, so a mistyped id fails the test instead of dereferencing a
// null pointer.
const XmlElement& individual(const GenoDocument& doc, const char* id) {
  const XmlElement* e = doc.byId(id);
  if (!e) throw std::runtime_error(std::string("no ") + id);
  return *e;
}

// A Rect is left, top, right, bottom around the symbol centre: medium is 26, the b flag adds 2
// wherever it sits among the flags, T is 18, XXXX is 154, and an unknown size letter is treated as
// medium.
TEST(LayoutRect, SymbolCaptionsAndBorder) {
  struct Case {
    const char* what;
    const char* individual;  // children of the Individual element
    Rect rect;
  } cases[] = {
      {"medium, no name, no dates", "<Position>0,0</Position>", {-26, -26, 26, 26}},
      {"index person border", "<Position>0,0</Position><Display><Flags Enable=\"b\"/></Display>",
       {-28, -28, 28, 28}},
      {"border among other flags", "<Position>0,0</Position><Display><Flags Enable=\"pbV\"/></Display>",
       {-28, -28, 28, 28}},
      {"other flags only", "<Position>0,0</Position><Display><Flags Enable=\"pVH\"/></Display>",
       {-26, -26, 26, 26}},
      {"tiny symbol", "<Position Size=\"T\">0,0</Position>", {-18, -18, 18, 18}},
      {"jumbo symbol", "<Position Size=\"XXXX\">0,0</Position>", {-154, -154, 154, 154}},
      {"unknown size letter is medium", "<Position Size=\"Q\">0,0</Position>", {-26, -26, 26, 26}},
      // Year tag [-27, -25, 27, -11] and name block [-11, 12, 11, 40], then 7 round.
      {"name and birth year",
       "<Name><First>Ann</First><Last>Lee</Last></Name><Position>5,5</Position>"
       "<Birth><Date>12 Mar 1950</Date></Birth>",
       {-34, -32, 34, 47}},
      // One line: 41 + 2 wide, centred.
      {"name on one line",
       "<Name><First>Ann</First><Last>Lee</Last><Display Lines=\"1\"/></Name><Position>0,0</Position>",
       {-29, -26, 28, 33}},
  };
  // Each case gets a freshly parsed document, so earlier cases do not affect later ones.
  for (const Case& c : cases) {
    GenoDocument doc = docWith(std::string("<Individuals><Individual ID=\"i1\">") + c.individual +
                               "</Individual></Individuals>");
    EXPECT_EQ(layoutRect(doc, individual(doc, "i1")), c.rect) << c.what;
  }
}

// i2 sits on the other map and has no dates of its own, yet its top reaches -32 from i1's death
// year; with no name, its bottom stays at the symbol's 26.
TEST(LayoutRect, HyperlinkShowsItsTargetsYears) {
  GenoDocument doc = docWith(
      "<Individuals>"
      "<Individual ID=\"i1\"><Position>0,0</Position><Death><Date>2001</Date></Death></Individual>"
      "<Individual ID=\"i2\" IndividualInternalHyperlink=\"i1\"><Position GenoMap=\"Other\">0,0</Position>"
      "</Individual></Individuals>");
  EXPECT_EQ(layoutRect(doc, individual(doc, "i2")), (Rect{-34, -32, 34, 26}));
}

// A caller-supplied RectFn replaces the caption rectangles and is given the individual element and
// a half size.
TEST(LayoutRect, CustomRectangleFunction) {
  GenoDocument doc = docWith(
      "<Individuals><Individual ID=\"i1\"><Position Size=\"L\">0,0</Position>"
      "<Birth><Date>1950</Date></Birth></Individual></Individuals>");
  int seenHalf = 0;
  RectFn fn = [&](const GenoDocument&, const XmlElement& e, int half) {
    EXPECT_EQ(e.attrOr("ID"), "i1");
    seenHalf = half;
    return std::vector<Rect>{{-100, 0, 0, 0}, {0, 0, 0, 60}};
  };
  // The year tag of the default function is not consulted.
  EXPECT_EQ(layoutRect(doc, individual(doc, "i1"), fn), (Rect{-107, -34, 34, 67}));
  // For this large symbol the function receives 12 as its half argument.
  EXPECT_EQ(seenHalf, 12);
  RectFn none = [](const GenoDocument&, const XmlElement&, int) { return std::vector<Rect>{}; };
  // With no caption rects the box is just the symbol, with no year tag from the default function.
  EXPECT_EQ(layoutRect(doc, individual(doc, "i1"), none), (Rect{-34, -34, 34, 34}));
}

// An Extent is x, y, width and height in picture coordinates, where document y is negated: a
// person at 10,20 has its centre at picture y -20, so its top is -20-26-40 = -86.
TEST(MapExtent, WhatWidensTheBox) {
  struct Case {
    const char* what;
    std::string body;
    const char* map;
    Extent extent;
  } cases[] = {
      {"empty map", "", "GenoMap1", {-200, -150, 400, 300}},
      {"shapes, households and relationships do not count",
       "<Shapes><Shape><Position>500,500</Position></Shape></Shapes>"
       "<Households><Household><Position>10,10</Position></Household></Households>"
       "<PedigreeLinks><PedigreeLink PedigreeLink=\"Parent\" Individual=\"x\" Family=\"y\"/></PedigreeLinks>",
       "GenoMap1",
       {-200, -150, 400, 300}},
      // (-26, -26) and (26, 26 + 12), then 40 round.
      {"one individual", "<Individuals><Individual><Position>0,0</Position></Individual></Individuals>",
       "GenoMap1", {-66, -66, 132, 144}},
      {"document y points up",
       "<Individuals><Individual><Position>10,20</Position></Individual></Individuals>", "GenoMap1",
       {-56, -86, 132, 144}},
      {"individual on another map",
       "<Individuals><Individual><Position GenoMap=\"Other\">0,0</Position></Individual></Individuals>",
       "GenoMap1", {-200, -150, 400, 300}},
      {"asked for the other map",
       "<Individuals><Individual><Position GenoMap=\"Other\">0,0</Position></Individual></Individuals>",
       "Other", {-66, -66, 132, 144}},
      // 8 + 4 + 44 (ABCDEFGH at 8 px) reaches past the symbol's 26.
      {"annotation widens to the right",
       "<Individuals><Individual><Position>0,0</Position><Display><Annotations>ABCDEFGH</Annotations>"
       "</Display></Individual></Individuals>",
       "GenoMap1", {-66, -66, 162, 144}},
      {"only the first 24 annotation characters count",
       "<Individuals><Individual><Position>0,0</Position><Display><Annotations>" +
           std::string(30, 'A') + "</Annotations></Display></Individual></Individuals>",
       "GenoMap1", {-66, -66, 238, 144}},
      {"short annotation inside the symbol's room",
       "<Individuals><Individual><Position>0,0</Position><Display><Annotations>A</Annotations>"
       "</Display></Individual></Individuals>",
       "GenoMap1", {-66, -66, 132, 144}},
      // Top line ends default to 30 either side of the centre.
      {"family", "<Families><Family ID=\"f1\"><Position>100,-60</Position></Family></Families>",
       "GenoMap1", {30, 20, 140, 80}},
      {"label without size is one point",
       "<Labels><Label><Position>100,50</Position></Label></Labels>", "GenoMap1", {60, -90, 80, 80}},
      {"label with size",
       "<Labels><Label><Position Width=\"200\" Height=\"100\">100,50</Position></Label></Labels>",
       "GenoMap1", {60, -90, 280, 180}},
      {"social entity with width only",
       "<SocialEntities><SocialEntity ID=\"e1\"><Position Width=\"50\">0,0</Position></SocialEntity>"
       "</SocialEntities>",
       "GenoMap1", {-40, -40, 130, 80}},
      {"unreadable size counts as 0",
       "<Labels><Label><Position Width=\"wide\" Height=\"\">0,0</Position></Label></Labels>", "GenoMap1",
       {-40, -40, 80, 80}},
      {"everything together",
       "<Individuals><Individual><Position>0,0</Position></Individual></Individuals>"
       "<Labels><Label><Position Width=\"20\" Height=\"10\">300,-200</Position></Label></Labels>",
       "GenoMap1", {-66, -66, 426, 316}},
  };
  // A family at 100,-60 has its top line from x 70 to 130 at picture y 60, so padding gives
  // 30,20,140,80. A label at 300,-200 sized 20 by 10 reaches x 360 and y 250, which with the
  // individual gives 426 by 316.
  for (const Case& c : cases) {
    GenoDocument doc = docWith(c.body);
    Extent e = mapExtent(doc, c.map);
    EXPECT_EQ(e.x, c.extent.x) << c.what;
    EXPECT_EQ(e.y, c.extent.y) << c.what;
    EXPECT_EQ(e.w, c.extent.w) << c.what;
    EXPECT_EQ(e.h, c.extent.h) << c.what;
  }
}

// The box every person's layoutRect (with the notation line below it and its
// annotation marks) must lie in, from its text reach.
void expectWithinReach(const GenoDocument& doc, const XmlElement& ind, const std::string& what) {
  // Annotation marks begin h+4 to the right of the centre and are measured at 8 px, cut to 24
  // UTF-16 units. The notation line adds 12 under the box, and the part of the reach kept for
  // layout must not exceed the full reach below.
  const TextReach reach = textReach(doc, ind, nameFormatBytes(doc));
  const Rect r = layoutRect(doc, ind);
  const int h = halfSize(doc.sizeOf(ind));
  const std::string marks = utf16Prefix(pathText(&ind, "Display/Annotations"), 24);
  const double right = std::max(r[2], marks.empty() ? r[2] : h + 4 + textWidth(marks, 8));
  EXPECT_GE(r[0], -reach.across) << what;
  EXPECT_LE(right, reach.across) << what;
  EXPECT_GE(r[1], -reach.aboveLayout) << what;
  EXPECT_LE(r[3] + 12, reach.belowLayout) << what;
  EXPECT_LE(reach.belowLayout, reach.below) << what;
}

// Text that stretches captions: wide and narrow letters, other scripts, long
// words, many short words, line breaks, and formats that repeat a part.
TEST(TextReach, HoldsEveryCaption) {
  // Sixty W characters stress wide glyphs, and the cases below mix line counts, scripts, breaks
  // and repeated format parts.
  const std::string wide(60, 'W');
  struct Case {
    const char* what;
    std::string global;      // Global/Name/Display attributes
    std::string individual;  // children of the Individual element
  } cases[] = {
      {"plain", "", "<Name><First>Ann</First><Last>Lee</Last></Name><Birth><Date>1950</Date></Birth>"},
      {"wide letters, seven lines", "Lines=\"7\"",
       "<Name><First>" + wide + "</First><Middle>" + wide + "</Middle><Last>" + wide + "</Last></Name>"},
      {"many short words", "Lines=\"7\"",
       "<Name><First>A B C D E F G H I J K L M N O P Q R S T U V W X Y Z</First></Name>"},
      {"unlimited lines", "Lines=\"0\"",
       "<Name><First>A-B/C.D,E F;G H-I/J K L M N O P Q R S T U V W X Y Z</First></Name>"},
      {"line breaks in the name", "", "<Name><Display>one\ntwo\nthree\nfour\nfive\nsix\nseven</Display></Name>"},
      {"other scripts", "", "<Name><First>\u5c71\u7530\u592a\u90ce\u5c71\u7530</First><Last>\u00c5\u00e6\u00f8"
                            "\u0416\u0437\u0444\U0001F600\U0001F600</Last></Name>"},
      {"a part repeated by the format", "Format=\"%F %F %F %F %L %L %L %L\" Lines=\"7\"",
       "<Name><First>" + wide.substr(0, 20) + "</First><Last>Lee Lee Lee</Last></Name>"},
      {"own format and lines", "", "<Name><Display Format=\"%L, %F %F (%N)\" Lines=\"5\"/><First>Maximilian "
                                   "Alexander</First><Last>Oppenheimer-Wittgenstein</Last><Nick>Max</Nick></Name>"},
      {"huge symbol with border and marks", "",
       "<Position Size=\"XXXX\">0,0</Position><Display><Flags Enable=\"b\"/><Annotations>" + wide +
           "</Annotations></Display><Name><First>Ann</First></Name><Death><Date>about 2001</Date></Death>"},
      {"tiny symbol, long single word", "",
       "<Position Size=\"T\">0,0</Position><Name><Last>" + std::string(150, 'M') + "</Last></Name>"},
      {"tiny symbol with years above it", "",
       "<Position Size=\"T\">0,0</Position><Birth><Date>1901</Date></Birth><Name><First>Al</First></Name>"},
      {"indented name with a line break in a part", "Lines=\"2\"",
       "<Name>\n  <First>Ann\nMarie\nLouise</First>\n  <Last>Lee</Last>\n</Name>"},
      {"indented name text broken by a part", "",
       "<Name>Ann\n  <Nick>x</Nick>\n  Lee\n  Smith\n  Jones\n  Brown</Name>"},
  };
  // Cases without their own Position get one at the origin. i2 is a hyperlinked copy of i1 at
  // 500,0, so captions shown through the link are bounded too.
  for (const Case& c : cases) {
    std::string person = c.individual.find("<Position") == std::string::npos
                                 ? "<Position>0,0</Position>" + c.individual
                                 : c.individual;
    GenoDocument doc = GenoDocument::parse(
        "<GenoPro><Global><Name><Display " + c.global + "/></Name></Global><GenoMaps><GenoMap Name=\"GenoMap1\"/>"
        "</GenoMaps><Individuals><Individual ID=\"i1\">" + person + "</Individual>"
        "<Individual ID=\"i2\" IndividualInternalHyperlink=\"i1\"><Position>500,0</Position></Individual>"
        "</Individuals></GenoPro>");
    expectWithinReach(doc, individual(doc, "i1"), c.what);
    expectWithinReach(doc, individual(doc, "i2"), std::string(c.what) + " (hyperlink copy)");
  }
}

// The extent of a map, measuring every person: what mapExtent must give.
Extent measuredExtent(const GenoDocument& doc, std::string_view map) {
  // Starting at ±1e300 lets the first included point set all four bounds.
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  auto include = [&](double x, double y) {
    l = std::min(l, x);
    t = std::min(t, y);
    r = std::max(r, x);
    b = std::max(b, y);
  };
  for (const XmlElement* ind : doc.individuals()) {
    if (!doc.onMap(*ind, map)) continue;
    const Point p = doc.pos(*ind);
    const Rect rect = layoutRect(doc, *ind);
    // Document y is negated, and 12 is added under each box for the notation line, just as
    // mapExtent does.
    include(p.x + rect[0], -p.y + rect[1]);
    include(p.x + rect[2], -p.y + rect[3] + 12);
  }
  for (const XmlElement* fam : doc.families()) {
    if (!doc.onMap(*fam, map)) continue;
    const FamGeom g = doc.famGeom(*fam);
    include(g.tl.x, -g.tl.y);
    include(g.tr.x, -g.tr.y);
  }
  // Padding of 40 on every side, so 80 is added to both width and height.
  return {l - 40, t - 40, r - l + 80, b - t + 80};
}

// People whose captions reach furthest stand inside the crowd or at its edges;
// the extent is the one found by measuring everyone.
TEST(MapExtent, SameAsMeasuringEveryone) {
  std::string people;
  int n = 0;
  auto add = [&](int x, int y, const std::string& inside) {
    people += "<Individual ID=\"p" + std::to_string(n++) + "\"><Position>" + std::to_string(x) + "," +
              std::to_string(y) + "</Position>" + inside + "</Individual>";
  };
  // A grid of 20 columns by 5 rows gives 100 ordinary people, spanning x 0 to 1900 and picture y 0
  // to 800.
  for (int x = 0; x < 2000; x += 100)
    for (int y = 0; y < 1000; y += 200) add(x, -y, "<Name><First>Ann</First><Last>Lee</Last></Name>");
  // Five lines below the symbol, and wide.
  const std::string longName =
      "<Name><Display Lines=\"7\"/><First>Wolfgang Amadeus Theophilus Johannes Chrysostomus</First></Name>";
  struct Case {
    const char* what;
    int x, y;
  } cases[] = {{"in the middle", 1000, -400}, {"at the bottom", 1000, -800}, {"at the right", 1900, -400},
               {"at the top", 1000, 0}, {"at the left", 0, -400}};
  // Each case copies the grid fresh, so every document holds one long-named person, placed in the
  // middle or at one of the four edges.
  for (const Case& c : cases) {
    std::string all = people;
    all += "<Individual ID=\"long\"><Position>" + std::to_string(c.x) + "," + std::to_string(c.y) + "</Position>" +
           longName + "</Individual>";
    GenoDocument doc = docWith("<Individuals>" + all + "</Individuals>");
    const Extent want = measuredExtent(doc, "GenoMap1");
    const Extent got = mapExtent(doc, "GenoMap1");
    EXPECT_EQ(got.x, want.x) << c.what;
    EXPECT_EQ(got.y, want.y) << c.what;
    EXPECT_EQ(got.w, want.w) << c.what;
    EXPECT_EQ(got.h, want.h) << c.what;
  }
}

TEST(MapExtent, SameAsMeasuringEveryoneOnARealTree) {
  const std::filesystem::path file = std::filesystem::path(TRESSOLIND_CORPUS) / "gedcom" / "Hasselblatt.ged";
  // The corpus directory is optional, so the test is skipped instead of failing when the file is
  // absent.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The file is read as raw bytes and imported, and the map that the import makes active is the
  // one compared.
  const GenoDocument doc = importGedcom(bytes.str());
  const Extent want = measuredExtent(doc, doc.activeMap());
  const Extent got = mapExtent(doc, doc.activeMap());
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.h, want.h);
  // Every imported person is also checked against its text reach, using the person's ID as the
  // failure label.
  for (const XmlElement* ind : doc.individuals()) expectWithinReach(doc, *ind, ind->attrOr("ID"));
}

}  // namespace
}  // namespace tressolind
