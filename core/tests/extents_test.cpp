#include <gtest/gtest.h>

#include <string>

#include "tressolind/extents.h"

namespace tressolind {
namespace {

// A document with two maps and the given objects; `body` holds collections.
GenoDocument docWith(const std::string& body) {
  return GenoDocument::parse(
      "<GenoPro><Global><Name><Display Format=\"%F %M %L (%L2)\" Lines=\"3\"/></Name></Global>"
      "<GenoMaps><GenoMap Name=\"GenoMap1\"/><GenoMap Name=\"Other\"/></GenoMaps>" +
      body + "</GenoPro>");
}

const XmlElement& individual(const GenoDocument& doc, const char* id) {
  const XmlElement* e = doc.byId(id);
  if (!e) throw std::runtime_error(std::string("no ") + id);
  return *e;
}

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
  for (const Case& c : cases) {
    GenoDocument doc = docWith(std::string("<Individuals><Individual ID=\"i1\">") + c.individual +
                               "</Individual></Individuals>");
    EXPECT_EQ(layoutRect(doc, individual(doc, "i1")), c.rect) << c.what;
  }
}

TEST(LayoutRect, HyperlinkShowsItsTargetsYears) {
  GenoDocument doc = docWith(
      "<Individuals>"
      "<Individual ID=\"i1\"><Position>0,0</Position><Death><Date>2001</Date></Death></Individual>"
      "<Individual ID=\"i2\" IndividualInternalHyperlink=\"i1\"><Position GenoMap=\"Other\">0,0</Position>"
      "</Individual></Individuals>");
  EXPECT_EQ(layoutRect(doc, individual(doc, "i2")), (Rect{-34, -32, 34, 26}));
}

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
  EXPECT_EQ(seenHalf, 12);
  RectFn none = [](const GenoDocument&, const XmlElement&, int) { return std::vector<Rect>{}; };
  EXPECT_EQ(layoutRect(doc, individual(doc, "i1"), none), (Rect{-34, -34, 34, 34}));
}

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
  for (const Case& c : cases) {
    GenoDocument doc = docWith(c.body);
    Extent e = mapExtent(doc, c.map);
    EXPECT_EQ(e.x, c.extent.x) << c.what;
    EXPECT_EQ(e.y, c.extent.y) << c.what;
    EXPECT_EQ(e.w, c.extent.w) << c.what;
    EXPECT_EQ(e.h, c.extent.h) << c.what;
  }
}

}  // namespace
}  // namespace tressolind
