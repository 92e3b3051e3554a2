// Condition presets, display flags, special symbols and secrets, bend points,
// the edit handles of shapes, households and lines, and box selection.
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

// Serialises the object's Display child, which holds the condition colours and the flags.
std::string display(const GenoDocument& d, std::string_view id) {
  return xmlOf(findPath(resolveObject(d, id).element, "Display"));
}

// Returns the Points text, which is empty when the object has no Position or Points, as the link
// without bends below shows.
std::string pointsOf(const GenoDocument& d, std::string_view id) {
  return pathText(resolveObject(d, id).element, "Position/Points");
}

// ---- condition presets -------------------------------------------------------------------

TEST(ConditionPresets, TableIsOrderedAndComplete) {
  // The table holds 24 presets with strictly increasing codes, so each code appears once.
  std::span<const ConditionPreset> presets = conditionPresets();
  ASSERT_EQ(presets.size(), 24u);
  for (size_t i = 1; i < presets.size(); ++i) EXPECT_LT(presets[i - 1].code, presets[i].code);
  for (const ConditionPreset& p : presets) {
    // Either an outline colour or a fill, each filled quadrant with a colour and only those.
    EXPECT_NE(p.symbol.empty(), p.mask == 0) << p.code;
    // Mask bits map to quadrants: 1 is top left, 2 top right, 4 bottom left and 8 bottom right. So
    // 13 fills top left and both bottom quadrants.
    EXPECT_EQ(!p.topLeft.empty(), (p.mask & 1) != 0) << p.code;
    EXPECT_EQ(!p.topRight.empty(), (p.mask & 2) != 0) << p.code;
    EXPECT_EQ(!p.bottomLeft.empty(), (p.mask & 4) != 0) << p.code;
    EXPECT_EQ(!p.bottomRight.empty(), (p.mask & 8) != 0) << p.code;
    EXPECT_TRUE(p.group == "illness" || p.group == "condition") << p.code;
    // Lookup by code returns the entry inside the same table, so the addresses match.
    EXPECT_EQ(conditionPreset(p.code), &p);
  }
  // Codes outside the table, such as 0 and 786, give null.
  EXPECT_EQ(conditionPreset(0), nullptr);
  EXPECT_EQ(conditionPreset(786), nullptr);
}

TEST(ConditionPresets, WrittenColourBlock) {
  struct Case {
    int code;
    const char* display;
  };
  // A symbol preset such as 771 writes only the Symbol colour and no Flags element. Fill presets
  // add Flags after Colors, carrying H for 797 and V for 798. Quadrants in the same row share one
  // Top or Bottom element, so mask 12 writes one Bottom with both Left and Right.
  const Case cases[] = {
      {771, "<Display><Colors><Gender Symbol=\"#FF0080\"/></Colors></Display>"},
      {784, "<Display><Colors><Gender><Fill Mask=\"1\"><Top Left=\"#359AFF\"/></Fill></Gender></Colors><Flags/>"
            "</Display>"},
      // Only 792 hatches; both bottom quadrants on one Bottom element.
      {792, "<Display><Colors><Gender><Fill Mask=\"12\" Pattern=\"Diagonal\">"
            "<Bottom Left=\"#C0C0C0\" Right=\"#C0C0C0\"/></Fill></Gender></Colors><Flags/></Display>"},
      {796, "<Display><Colors><Gender><Fill Mask=\"13\"><Top Left=\"#000000\"/>"
            "<Bottom Left=\"#000000\" Right=\"#000000\"/></Fill></Gender></Colors><Flags/></Display>"},
      {797, "<Display><Colors><Gender><Fill Mask=\"5\"><Top Left=\"#000000\"/><Bottom Left=\"#000000\"/>"
            "</Fill></Gender></Colors><Flags Enable=\"H\"/></Display>"},
      {798, "<Display><Colors><Gender><Fill Mask=\"12\"><Bottom Left=\"#000000\" Right=\"#000000\"/>"
            "</Fill></Gender></Colors><Flags Enable=\"V\"/></Display>"},
  };
  for (const Case& c : cases) {
    // The person starts with no Display, so the whole block is created from scratch.
    GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\"/></Individuals>");
    applyCondition(d, {"a"}, c.code);
    EXPECT_EQ(display(d, "a"), c.display) << c.code;
  }
}

TEST(ConditionPresets, FillReplacesFillSymbolKeepsFillClearRemovesBoth) {
  // The starting flags hold V and H besides b and p, which shows which letters the presets remove.
  GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\"><Display><Flags Enable=\"bVHp\"/></Display></Individual>"
                       "</Individuals>");
  applyCondition(d, {"a"}, 774);  // Depression
  applyCondition(d, {"a"}, 775);  // Obesity
  // The second fill replaces the first, and the V and H already present are dropped, leaving b and
  // p. Flags stays ahead of the new Colors because it was already there.
  EXPECT_EQ(display(d, "a"),
            "<Display><Flags Enable=\"bp\"/><Colors><Gender><Fill Mask=\"1\"><Top Left=\"#008000\"/></Fill>"
            "</Gender></Colors></Display>");
  applyCondition(d, {"a"}, 771);  // Gambling
  // A symbol preset adds the Symbol colour beside the fill instead of replacing it.
  EXPECT_EQ(display(d, "a"),
            "<Display><Flags Enable=\"bp\"/><Colors><Gender Symbol=\"#FF0080\"><Fill Mask=\"1\">"
            "<Top Left=\"#008000\"/></Fill></Gender></Colors></Display>");
  applyCondition(d, {"a"}, 795);
  applyCondition(d, {"a"}, 0);
  // Code 0 clears both the symbol and the fill, together with the flags 795 added, but keeps an
  // empty Gender element.
  EXPECT_EQ(display(d, "a"), "<Display><Flags Enable=\"bp\"/><Colors><Gender/></Colors></Display>");

  // An unknown code clears as well; a symbol preset leaves the flags alone.
  applyCondition(d, {"a"}, 793);
  applyCondition(d, {"a"}, 773);
  // 793 appends V, and the symbol preset 773 that follows keeps it.
  EXPECT_EQ(displayFlags(d, "a"), "bpV");
  applyCondition(d, {"a"}, 12345);
  // The unknown 12345 clears just like 0, taking the V with it.
  EXPECT_EQ(display(d, "a"), "<Display><Flags Enable=\"bp\"/><Colors><Gender/></Colors></Display>");
}

TEST(ConditionPresets, RecoveryFlagsFollowThePreset) {
  struct Case {
    const char* enable;  // nullptr: no Flags at all
    std::vector<int> codes;
    const char* expected;
  };
  // A preset's flags are appended after the letters already there, so b with 795 gives bVH.
  // Applying another preset first removes the letters the previous fill added: 795 then 793 gives
  // bV, and 790 drops the H in Hb. With no Flags at all, the element is created.
  const Case cases[] = {
      {"b", {795}, "bVH"},
      {"b", {795, 793}, "bV"},  // the previous fill's flags go with it
      {"b", {795, 794}, "bH"},
      {"Hb", {790}, "b"},
      {nullptr, {798}, "V"},
  };
  for (const Case& c : cases) {
    std::string flags = c.enable ? "<Display><Flags Enable=\"" + std::string(c.enable) + "\"/></Display>" : "";
    GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\">" + flags + "</Individual></Individuals>");
    // Codes are applied in order to one document, so each case sees the flags left by the earlier
    // code.
    for (int code : c.codes) applyCondition(d, {"a"}, code);
    EXPECT_EQ(displayFlags(d, "a"), c.expected) << (c.enable ? c.enable : "(none)") << " " << c.codes.back();
  }
}

TEST(ConditionPresets, OnlyIndividualsAreTouched) {
  GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\"/><Individual ID=\"b\"/></Individuals>"
                       "<Families><Family ID=\"f\"/></Families>");
  // Only b is touched. The family, the unknown id and the label index are passed over without
  // error, and a, which is not listed, stays bare.
  applyCondition(d, {"f", "gone", "b", "Labels#3"}, 776);
  EXPECT_EQ(xmlOf(d, "f"), "<Family ID=\"f\"/>");
  EXPECT_EQ(xmlOf(d, "a"), "<Individual ID=\"a\"/>");
  const XmlElement* top = findPath(resolveObject(d, "b").element, "Display/Colors/Gender/Fill/Top");
  ASSERT_NE(top, nullptr);
  // attrOr reads the Left colour that the preset wrote on the Top row.
  EXPECT_EQ(top->attrOr("Left"), "#FE0000");
}

// ---- display flags ----------------------------------------------------------------------

TEST(DisplayFlags, SwitchingOneLetter) {
  struct Case {
    const char* enable;  // nullptr: no Display at all
    const char* letter;
    bool on;
    const char* flags;  // the Flags element afterwards
  };
  // Turning a letter on removes its first occurrence and appends it, so p in pb moves to the end.
  // Turning it off removes only the first occurrence. Display and Flags are created even when
  // switching off, and an empty Flags has no Enable attribute.
  const Case cases[] = {
      {nullptr, "p", true, "<Flags Enable=\"p\"/>"},
      {"b", "p", true, "<Flags Enable=\"bp\"/>"},
      {"pb", "p", true, "<Flags Enable=\"bp\"/>"},  // moves to the end, never doubled
      {"bp", "p", false, "<Flags Enable=\"b\"/>"},
      {"p", "p", false, "<Flags/>"},  // nothing left: no Enable
      {"VbV", "V", false, "<Flags Enable=\"bV\"/>"},  // only the first occurrence goes
      {nullptr, "b", false, "<Flags/>"},
      {"bx", "", true, "<Flags Enable=\"bx\"/>"},  // no letter, no change
  };
  for (const Case& c : cases) {
    std::string flags = c.enable ? "<Display><Flags Enable=\"" + std::string(c.enable) + "\"/></Display>" : "";
    GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\">" + flags + "</Individual></Individuals>");
    // The letter is passed as a string, and an empty one changes nothing.
    setDisplayFlag(d, "a", c.letter, c.on);
    EXPECT_EQ(xmlOf(findPath(resolveObject(d, "a").element, "Display/Flags")), c.flags)
        << (c.enable ? c.enable : "(none)") << " " << c.letter << " " << c.on;
  }
}

TEST(DisplayFlags, IndexPersonToggle) {
  // The index person is marked with the letter b. a already has it, and b has no Display yet.
  GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\"><Display><Flags Enable=\"pb\"/></Display></Individual>"
                       "<Individual ID=\"b\"/></Individuals><Families><Family ID=\"f\"/></Families>");
  // Not all have it: on for all, the family untouched.
  toggleIndexPerson(d, {"a", "b", "f", "gone"});
  // a already had b and keeps pb unchanged, while b gains a Display holding just b.
  EXPECT_EQ(displayFlags(d, "a"), "pb");
  EXPECT_EQ(displayFlags(d, "b"), "b");
  EXPECT_EQ(xmlOf(d, "f"), "<Family ID=\"f\"/>");
  // All have it: off for all.
  toggleIndexPerson(d, {"a", "b"});
  // Now every listed person has b, so it is removed from all: a keeps p and b is left with an
  // empty string.
  EXPECT_EQ(displayFlags(d, "a"), "p");
  EXPECT_EQ(displayFlags(d, "b"), "");
  // Nothing to toggle.
  toggleIndexPerson(d, {"f"});
  EXPECT_EQ(xmlOf(d, "f"), "<Family ID=\"f\"/>");
  // A selection with no person changes nothing, and a family reads back with no flags.
  EXPECT_EQ(displayFlags(d, "f"), "");
}

// ---- special symbols and secrets ----------------------------------------------------------

TEST(SpecialSymbols, PlacedBesideThePerson) {
  struct Case {
    const char* kind;
    Point person;
    const char* map;
    const char* xml;
  };
  // Each kind is placed at its own offset from the person and snapped, as -45,5 for the last
  // Secret shows. Numbering starts at 00001 when none of that kind exists. An empty map name and
  // GenoMap1 both omit the GenoMap attribute, which is written only for Second.
  const Case cases[] = {
      {"Secret", {100, 0}, "",
       "<Secret ID=\"Secret00001\" Color=\"#000000\"><Position>50,10</Position></Secret>"},
      {"Immigration", {100, 0}, "GenoMap1",
       "<SpecialSymbol ID=\"SpecialSymbol00001\" Symbol=\"Immigration\" Color=\"#000000\">"
       "<Position>150,0</Position></SpecialSymbol>"},
      // Snapped, and named with its map when that is not the first.
      {"MultipleCultures", {-101, 7.6}, "Second",
       "<SpecialSymbol ID=\"SpecialSymbol00001\" Symbol=\"MultipleCultures\" Color=\"#000000\">"
       "<Position GenoMap=\"Second\">-50,5</Position></SpecialSymbol>"},
      {"Secret", {3, -3}, "Second",
       "<Secret ID=\"Secret00001\" Color=\"#000000\"><Position GenoMap=\"Second\">-45,5</Position></Secret>"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps("");
    // addSymbol returns the new id, which the assertion uses to find the written element.
    std::string id = addSymbol(d, c.kind, c.person, c.map);
    EXPECT_EQ(xmlOf(d, id), c.xml) << c.kind;
  }
}

TEST(SpecialSymbols, ActiveMapIdsAndUnknownKinds) {
  GenoDocument d = withTwoMaps("<Secrets><Secret ID=\"Secret00007\"/></Secrets>");
  d.setActiveMap("Second");
  // With no map given, the active map is used, and the id continues one above the Secret00007
  // already present.
  std::string id = addSymbol(d, "Secret", {0, 0});
  EXPECT_EQ(id, "Secret00008");
  EXPECT_EQ(mapOf(d, id), "Second");
  // Special symbols are numbered separately from secrets, so the first one is 00001 although a
  // Secret exists.
  EXPECT_EQ(addSymbol(d, "Immigration", {0, 0}), "SpecialSymbol00001");

  std::string before = d.toXml();
  // Kind names are checked exactly, including the empty name, and refused kinds leave the document
  // untouched.
  EXPECT_EQ(messageOf([&] { addSymbol(d, "Wedding", {0, 0}); }),
            "Unknown symbol kind \"Wedding\": use Immigration, MultipleCultures or Secret.");
  EXPECT_EQ(messageOf([&] { addSymbol(d, "", {0, 0}); }),
            "Unknown symbol kind \"\": use Immigration, MultipleCultures or Secret.");
  EXPECT_EQ(d.toXml(), before);
}

TEST(SpecialSymbols, MapOfObjects) {
  GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\"><Position GenoMap=\"Second\">0,0</Position></Individual>"
                       "<Individual ID=\"b\"><Position>0,0</Position></Individual></Individuals>"
                       "<PedigreeLinks><PedigreeLink Family=\"f\" Individual=\"a\"/></PedigreeLinks>");
  // The map comes from the Position's GenoMap attribute. Without one, and for a link with no
  // Position, it is GenoMap1. Unknown ids and indexes past the list give an empty string.
  EXPECT_EQ(mapOf(d, "a"), "Second");
  EXPECT_EQ(mapOf(d, "b"), "GenoMap1");
  EXPECT_EQ(mapOf(d, "PedigreeLinks#0"), "GenoMap1");
  EXPECT_EQ(mapOf(d, "gone"), "");
  EXPECT_EQ(mapOf(d, "PedigreeLinks#4"), "");
}

// ---- bend points ---------------------------------------------------------------------------

TEST(BendPoints, ReadWriteAndStraighten) {
  GenoDocument d = withTwoMaps(
      "<PedigreeLinks><PedigreeLink Family=\"f\" Individual=\"a\"/>"
      "<PedigreeLink Family=\"f\" Individual=\"b\"><Position Size=\"L\"><Points>1,2</Points></Position></PedigreeLink>"
      "</PedigreeLinks>"
      "<EmotionalRelationships><EmotionalRelationship><Position><Points>5,5,  -10 , 20</Points></Position>"
      "</EmotionalRelationship></EmotionalRelationships>"
      "<SocialRelationships><SocialRelationship/></SocialRelationships>"
      "<Labels><Label><Position>0,0<Points>1,1</Points></Position></Label></Labels>");
  // The Points text is read in pairs, tolerating extra spaces around the numbers and commas.
  EXPECT_EQ(bendPoints(d, "EmotionalRelationships#0"), (std::vector<Point>{{5, 5}, {-10, 20}}));
  EXPECT_TRUE(bendPoints(d, "PedigreeLinks#0").empty());

  // Rounded as the document stores points (halves upwards), joined by ", ".
  EXPECT_TRUE(setBendPoints(d, "PedigreeLinks#0", {{1.5, -2.5}, {-0.4, 7}}));
  EXPECT_EQ(xmlOf(d, "PedigreeLinks#0"),
            "<PedigreeLink Family=\"f\" Individual=\"a\"><Position><Points>2,-2, 0,7</Points></Position>"
            "</PedigreeLink>");
  // A social relationship line takes bend points the same way as a pedigree link, gaining a
  // Position with just the Points.
  EXPECT_TRUE(setBendPoints(d, "SocialRelationships#0", {{10, 10}}));
  EXPECT_EQ(pointsOf(d, "SocialRelationships#0"), "10,10");

  // Straightening drops the list, and a Position that held nothing else.
  EXPECT_TRUE(setBendPoints(d, "PedigreeLinks#0", {}));
  EXPECT_EQ(xmlOf(d, "PedigreeLinks#0"), "<PedigreeLink Family=\"f\" Individual=\"a\"/>");
  EXPECT_TRUE(setBendPoints(d, "PedigreeLinks#1", {}));
  EXPECT_EQ(xmlOf(d, "PedigreeLinks#1"),
            "<PedigreeLink Family=\"f\" Individual=\"b\"><Position Size=\"L\"/></PedigreeLink>");

  // Only lines have bend points.
  EXPECT_TRUE(bendPoints(d, "Labels#0").empty());
  // For a label the call reports false and leaves its Points as they were, and an unknown id fails
  // the same way.
  EXPECT_FALSE(setBendPoints(d, "Labels#0", {}));
  EXPECT_FALSE(setBendPoints(d, "gone", {{1, 1}}));
  EXPECT_EQ(pointsOf(d, "Labels#0"), "1,1");
}

// ---- edit handles ----------------------------------------------------------------------------

// A closed square, an open line of three points, a household and a link with two bends.
constexpr std::string_view kOutlines =
    "<Shapes><Shape><Position><Points>0,0, 100,0, 100,-100, 0,-100, 0,0</Points></Position></Shape>"
    "<Shape><Position><Points>0,0, 50,0, 100,0</Points></Position></Shape>"
    "<Shape><Position><Points>0,0, 10,0, 0,10, 0,0</Points></Position></Shape></Shapes>"
    "<Households><Household><Position><Points>-23,23, 23,23, 23,-53, -23,-53</Points></Position></Household>"
    "</Households>"
    "<PedigreeLinks><PedigreeLink Family=\"f\" Individual=\"a\"><Position><Points>10,10, 20,20</Points>"
    "</Position></PedigreeLink><PedigreeLink Family=\"f\" Individual=\"b\"/></PedigreeLinks>";

// The world point is in canvas orientation, so its y is negated when stored. After snapping to 5,
// {112.4, 98} becomes 110,-100.
TEST(EditHandles, DraggingAHandle) {
  struct Case {
    const char* name;
    const char* id;
    HandleKind kind;
    int index;
    Point world;  // canvas orientation, y down
    bool changed;
    const char* points;  // the object's points afterwards
  };
  using enum HandleKind;
  // Vertex handles cover every point except the closing copy of a closed outline, and moving the
  // first point also moves that copy. VertexSegment k inserts a point after vertex k, so on a
  // closed outline 3 inserts before the closing point. On lines, Bend k replaces a bend, and
  // Segment k inserts one before bend k, where k equal to the bend count appends. On a straight
  // line, Segment 0 with {2, -3} creates 0,5.
  const Case cases[] = {
      {"first vertex of a closed outline takes the closing point", "Shapes#0", Vertex, 0, {-12, 8}, true,
       "-10,-10, 100,0, 100,-100, 0,-100, -10,-10"},
      {"an inner vertex", "Shapes#0", Vertex, 2, {112.4, 98}, true, "0,0, 100,0, 110,-100, 0,-100, 0,0"},
      {"the closing point has no handle", "Shapes#0", Vertex, 4, {50, 50}, false,
       "0,0, 100,0, 100,-100, 0,-100, 0,0"},
      {"last vertex of an open line", "Shapes#1", Vertex, 2, {120, 2}, true, "0,0, 50,0, 120,0"},
      {"insert after a vertex", "Shapes#1", VertexSegment, 0, {25, -30}, true, "0,0, 25,30, 50,0, 100,0"},
      {"insert on the closing segment", "Shapes#0", VertexSegment, 3, {-20, 50}, true,
       "0,0, 100,0, 100,-100, 0,-100, -20,-50, 0,0"},
      {"no segment after the last point", "Shapes#1", VertexSegment, 2, {0, 0}, false, "0,0, 50,0, 100,0"},
      {"a household corner", "Households#0", Vertex, 3, {-30, 60}, true, "-23,23, 23,23, 23,-53, -30,-60"},
      {"negative index", "Shapes#1", Vertex, -1, {0, 0}, false, "0,0, 50,0, 100,0"},
      {"bends are not vertices", "Shapes#1", Bend, 0, {0, 0}, false, "0,0, 50,0, 100,0"},
      {"replace a bend", "PedigreeLinks#0", Bend, 1, {30, -30}, true, "10,10, 30,30"},
      {"bend index out of range", "PedigreeLinks#0", Bend, 2, {30, -30}, false, "10,10, 20,20"},
      {"bend on the first segment", "PedigreeLinks#0", Segment, 0, {0, 0}, true, "0,0, 10,10, 20,20"},
      {"bend on the last segment", "PedigreeLinks#0", Segment, 2, {40, -40}, true, "10,10, 20,20, 40,40"},
      {"no segment beyond the route", "PedigreeLinks#0", Segment, 3, {40, -40}, false, "10,10, 20,20"},
      {"first bend of a straight line", "PedigreeLinks#1", Segment, 0, {2, -3}, true, "0,5"},
      {"lines have no vertices", "PedigreeLinks#0", Vertex, 0, {0, 0}, false, "10,10, 20,20"},
  };
  // Each case starts again from kOutlines, so the points checked are the result of that single
  // edit.
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps(kOutlines);
    EXPECT_EQ(editHandle(d, c.id, c.kind, c.index, c.world), c.changed) << c.name;
    EXPECT_EQ(pointsOf(d, c.id), c.points) << c.name;
  }
  GenoDocument d = withTwoMaps(kOutlines);
  std::string before = d.toXml();
  // An unknown id, a shape index past the list and non-finite coordinates all report false without
  // writing anything.
  EXPECT_FALSE(editHandle(d, "gone", HandleKind::Vertex, 0, {0, 0}));
  EXPECT_FALSE(editHandle(d, "Shapes#9", HandleKind::VertexSegment, 0, {0, 0}));
  EXPECT_FALSE(editHandle(d, "Shapes#0", HandleKind::Vertex, 0, {std::nan(""), 0}));
  EXPECT_FALSE(editHandle(d, "PedigreeLinks#0", HandleKind::Segment, 0, {0, INFINITY}));
  EXPECT_EQ(d.toXml(), before);
}

TEST(EditHandles, ShapeWithoutPoints) {
  // A Shape with no Position offers no handle at all, and nothing is created for it.
  GenoDocument d = withTwoMaps("<Shapes><Shape/></Shapes>");
  EXPECT_FALSE(editHandle(d, "Shapes#0", HandleKind::Vertex, 0, {0, 0}));
  EXPECT_FALSE(editHandle(d, "Shapes#0", HandleKind::VertexSegment, 0, {0, 0}));
  EXPECT_FALSE(removeHandlePoint(d, "Shapes#0", HandleKind::Vertex, 0));
  EXPECT_EQ(xmlOf(d, "Shapes#0"), "<Shape/>");
}

TEST(EditHandles, RemovingAPoint) {
  struct Case {
    const char* name;
    const char* id;
    HandleKind kind;
    int index;
    bool removed;
    const char* points;
  };
  using enum HandleKind;
  // Removing the first corner of a closed outline rewrites its closing point. A closed outline
  // keeps at least three corners, so the triangle refuses. Segment handles never remove anything.
  const Case cases[] = {
      {"a closed square loses a corner", "Shapes#0", Vertex, 2, true, "0,0, 100,0, 0,-100, 0,0"},
      {"the first corner: the outline closes on the new first", "Shapes#0", Vertex, 0, true,
       "100,0, 100,-100, 0,-100, 100,0"},
      {"the closing point is no vertex", "Shapes#0", Vertex, 4, false, "0,0, 100,0, 100,-100, 0,-100, 0,0"},
      {"a closed triangle keeps its three corners", "Shapes#2", Vertex, 1, false, "0,0, 10,0, 0,10, 0,0"},
      {"an open line of three", "Shapes#1", Vertex, 1, true, "0,0, 100,0"},
      {"a household of four", "Households#0", Vertex, 0, true, "23,23, 23,-53, -23,-53"},
      {"remove a bend", "PedigreeLinks#0", Bend, 0, true, "20,20"},
      {"bend out of range", "PedigreeLinks#0", Bend, 2, false, "10,10, 20,20"},
      {"no bends to remove", "PedigreeLinks#1", Bend, 0, false, ""},
      {"segment handles remove nothing", "Shapes#0", VertexSegment, 0, false, "0,0, 100,0, 100,-100, 0,-100, 0,0"},
      {"a shape has no bends", "Shapes#1", Bend, 0, false, "0,0, 50,0, 100,0"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps(kOutlines);
    EXPECT_EQ(removeHandlePoint(d, c.id, c.kind, c.index), c.removed) << c.name;
    EXPECT_EQ(pointsOf(d, c.id), c.points) << c.name;
  }
}

TEST(EditHandles, RemovingDownToTheMinimum) {
  GenoDocument d = withTwoMaps(kOutlines);
  // An open line stops at two points, a household at three.
  EXPECT_TRUE(removeHandlePoint(d, "Shapes#1", HandleKind::Vertex, 0));
  EXPECT_FALSE(removeHandlePoint(d, "Shapes#1", HandleKind::Vertex, 0));
  EXPECT_EQ(pointsOf(d, "Shapes#1"), "50,0, 100,0");
  EXPECT_TRUE(removeHandlePoint(d, "Households#0", HandleKind::Vertex, 3));
  EXPECT_FALSE(removeHandlePoint(d, "Households#0", HandleKind::Vertex, 0));
  EXPECT_EQ(pointsOf(d, "Households#0"), "-23,23, 23,23, 23,-53");
  // The last bend leaves a straight line with no Position.
  EXPECT_TRUE(removeHandlePoint(d, "PedigreeLinks#0", HandleKind::Bend, 1));
  EXPECT_TRUE(removeHandlePoint(d, "PedigreeLinks#0", HandleKind::Bend, 0));
  EXPECT_EQ(xmlOf(d, "PedigreeLinks#0"), "<PedigreeLink Family=\"f\" Individual=\"a\"/>");
  // An unknown id reports false here as well.
  EXPECT_FALSE(removeHandlePoint(d, "gone", HandleKind::Bend, 0));
}

TEST(EditHandles, HandleNames) {
  // Names match exactly in lower case, with vseg and seg as the short forms. A capitalised or
  // empty name gives no kind.
  EXPECT_EQ(handleKindOf("vertex"), HandleKind::Vertex);
  EXPECT_EQ(handleKindOf("vseg"), HandleKind::VertexSegment);
  EXPECT_EQ(handleKindOf("bend"), HandleKind::Bend);
  EXPECT_EQ(handleKindOf("seg"), HandleKind::Segment);
  EXPECT_EQ(handleKindOf("Vertex"), std::nullopt);
  EXPECT_EQ(handleKindOf(""), std::nullopt);
}

// ---- box selection ------------------------------------------------------------------------------

TEST(BoxSelection, PeopleByPositionFamiliesByCoupleLineMidpoint) {
  // Box corners are given in world coordinates with y down, so a stored 50,-40 stands at world
  // (50, 40). The box includes its edges and corners.
  GenoDocument d = withTwoMaps(
      "<Individuals>"
      "<Individual ID=\"edge\"><Position>0,0</Position></Individual>"           // on the corner
      "<Individual ID=\"in\"><Position>50,-40</Position></Individual>"          // world (50, 40)
      "<Individual ID=\"up\"><Position>50,40</Position></Individual>"           // world (50, -40): outside
      "<Individual ID=\"far\"><Position>100,-100</Position></Individual>"       // on the far corner
      "<Individual ID=\"beyond\"><Position>101,-50</Position></Individual>"
      "<Individual ID=\"other\"><Position GenoMap=\"Second\">50,-50</Position></Individual>"
      "</Individuals>"
      "<Families>"
      // Centre outside the box, couple-line midpoint (90, world 60) inside.
      "<Family ID=\"lopsided\"><Position>150,-60<Top><Left>80,-60</Left><Right>100,-60</Right></Top></Position>"
      "</Family>"
      // Centre inside, midpoint (130, world 60) outside.
      "<Family ID=\"wide\"><Position>60,-60<Top><Left>60,-60</Left><Right>200,-60</Right></Top></Position></Family>"
      // No line ends: 30 either side of the centre.
      "<Family ID=\"plain\"><Position>100,-100</Position></Family>"
      "<Family ID=\"elsewhere\"><Position GenoMap=\"Second\">50,-50</Position></Family>"
      "</Families>");
  // Results list people before families, each in document order, and only from the requested map.
  const std::vector<std::string> expected = {"edge", "in", "far", "lopsided", "plain"};
  // The same box from any pair of opposite corners.
  EXPECT_EQ(objectsInBox(d, "", {0, 0}, {100, 100}), expected);
  EXPECT_EQ(objectsInBox(d, "GenoMap1", {100, 100}, {0, 0}), expected);
  EXPECT_EQ(objectsInBox(d, "", {100, 0}, {0, 100}), expected);

  // An explicit map name selects that map whatever map is active.
  EXPECT_EQ(objectsInBox(d, "Second", {0, 0}, {100, 100}), (std::vector<std::string>{"other", "elsewhere"}));
  d.setActiveMap("Second");
  // After the active map changes, the empty name follows it.
  EXPECT_EQ(objectsInBox(d, "", {0, 0}, {100, 100}), (std::vector<std::string>{"other", "elsewhere"}));
  // A box of one point still catches what stands on it.
  EXPECT_EQ(objectsInBox(d, "GenoMap1", {50, 40}, {50, 40}), (std::vector<std::string>{"in"}));
  // An unknown map name gives nothing.
  EXPECT_TRUE(objectsInBox(d, "Nowhere", {0, 0}, {100, 100}).empty());
}

}  // namespace
}  // namespace tressolind
