// Copy and paste: what a selection brings along, how pasted copies are
// renumbered, rewired, shifted and put on a map, and that a clipboard text we
// did not write changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/clipboard.h"
#include "tressolind/document.h"

namespace tressolind {
namespace {

using test_support::messageOf;
using test_support::withTwoMaps;
using test_support::xmlOf;
using Ids = std::vector<std::string>;

// Al and Bea with their twins Cy and Di, Ed unrelated on the second map; a
// label that has no ID.
GenoDocument family() {
  // Fixture: Cy's and Di's links share twin group tw1, and Di's link carries the bend point 5,5.
  // Ed alone has a GenoMap attribute, so the others lie on the first map. The Hostile relationship
  // has no ID, which the ID list in the paste-twice test expects as an empty string.
  return withTwoMaps(
      "<Individuals>"
      "<Individual ID=\"ind1\"><Name>Al</Name><Position>0,0</Position></Individual>"
      "<Individual ID=\"ind2\"><Name>Bea</Name><Position>80,0</Position></Individual>"
      "<Individual ID=\"ind3\"><Name>Cy</Name><Position>10,-110</Position></Individual>"
      "<Individual ID=\"ind4\"><Name>Di</Name><Position>70,-110</Position></Individual>"
      "<Individual ID=\"ind5\"><Name>Ed</Name><Position GenoMap=\"Second\">300,0</Position></Individual>"
      "</Individuals>"
      "<Families><Family ID=\"fam1\"><Position>40,-60<Top><Left>0,-60</Left><Right>80,-60</Right></Top>"
      "<Bottom>40,-80<Left>10,-80</Left><Right>70,-80</Right></Bottom></Position></Family></Families>"
      "<PedigreeLinks>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam1\" Individual=\"ind1\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam1\" Individual=\"ind2\"/>"
      "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam1\" Individual=\"ind3\" Twin=\"tw1\"/>"
      "<PedigreeLink PedigreeLink=\"Adopted\" Family=\"fam1\" Individual=\"ind4\" Twin=\"tw1\"><Points>5,5</Points>"
      "</PedigreeLink>"
      "</PedigreeLinks>"
      "<Twins><Twin ID=\"tw1\"><Position>40</Position></Twin></Twins>"
      "<EmotionalRelationships>"
      "<EmotionalRelationship ID=\"emo00001\" EmotionalLink=\"Love\" Entity1=\"ind1\" Entity2=\"ind2\"/>"
      "<EmotionalRelationship EmotionalLink=\"Hostile\" Entity1=\"ind3\" Entity2=\"ind5\"/>"
      "</EmotionalRelationships>"
      "<Labels><Label><Position>0,0</Position></Label></Labels>");
}

// Tags and the attributes naming objects of each clipboard item, e.g.
// "Individual ind1" or "PedigreeLink ind3>fam1".
std::vector<std::string> contents(const std::string& clipboard) {
  // Flattens the clipboard's two levels, sections and then items, into one line per item, so a
  // list comparison checks both what was copied and in what order.
  std::vector<std::string> out;
  auto clip = elementFromJson(clipboard);
  for (const XmlElement* section : childElements(clip.get())) {
    for (const XmlElement* item : childElements(section)) {
      std::string line = item->tag + " ";
      if (item->tag == "PedigreeLink") {
        // Links carry no ID of their own and one relationship lacks one, so both are named by the
        // objects they join.
        line += item->attrOr("Individual") + ">" + item->attrOr("Family");
      } else if (item->tag == "EmotionalRelationship") {
        line += item->attrOr("Entity1") + "-" + item->attrOr("Entity2");
      } else {
        line += item->attrOr("ID");
      }
      out.push_back(line);
    }
  }
  return out;
}

// A family comes along only when the selection holds the family itself or people linked to it as
// two parents or as parent and child. A link comes along only for a selected person, and a
// relationship only when both ends are selected, even across maps.
TEST(Clipboard, CopyBringsTheFamiliesAndLinksAmongTheSelection) {
  struct Case {
    const char* what;
    Ids selection;
    std::vector<std::string> expected;
  };
  // The first case selects people out of order, yet the expected list is in document order, so
  // copying follows the document and not the selection.
  const Case cases[] = {
      {"couple with children",
       {"ind4", "ind2", "ind3", "ind1"},
       {"Individual ind1", "Individual ind2", "Individual ind3", "Individual ind4", "Family fam1",
        "PedigreeLink ind1>fam1", "PedigreeLink ind2>fam1", "PedigreeLink ind3>fam1", "PedigreeLink ind4>fam1",
        "EmotionalRelationship ind1-ind2"}},
      {"a couple", {"ind1", "ind2"},
       {"Individual ind1", "Individual ind2", "Family fam1", "PedigreeLink ind1>fam1", "PedigreeLink ind2>fam1",
        "EmotionalRelationship ind1-ind2"}},
      {"parent plus child", {"ind2", "ind4"},
       {"Individual ind2", "Individual ind4", "Family fam1", "PedigreeLink ind2>fam1", "PedigreeLink ind4>fam1"}},
      {"siblings only", {"ind3", "ind4"}, {"Individual ind3", "Individual ind4"}},
      {"a child alone", {"ind3"}, {"Individual ind3"}},
      {"one parent alone", {"ind1"}, {"Individual ind1"}},
      {"relationship across maps", {"ind3", "ind5"},
       {"Individual ind3", "Individual ind5", "EmotionalRelationship ind3-ind5"}},
      {"a selected family with its children", {"fam1", "ind3"},
       {"Individual ind3", "Family fam1", "PedigreeLink ind3>fam1"}},
      {"labels, links and unknown IDs", {"Labels#0", "PedigreeLinks#0", "nobody", ""}, {}},
  };
  // Copying leaves the document as it was, so one fixture serves every case; `c.what` names the
  // failing case.
  GenoDocument doc = family();
  for (const Case& c : cases) {
    EXPECT_EQ(contents(copySelection(doc, c.selection)), c.expected) << c.what;
  }
  // Nothing selected: an empty clipboard structure, which pastes nothing.
  std::string empty = copySelection(doc, {});
  // The exact shape that pasting checks: a TressolindClipboard root holding the four sections in
  // this fixed order, each element written as tag, attrs and kids. The refusal test below varies
  // this shape.
  EXPECT_EQ(empty,
            R"({"tag":"TressolindClipboard","attrs":{},"kids":[{"tag":"Individuals","attrs":{},"kids":[]},)"
            R"({"tag":"Families","attrs":{},"kids":[]},{"tag":"PedigreeLinks","attrs":{},"kids":[]},)"
            R"({"tag":"EmotionalRelationships","attrs":{},"kids":[]}]})");
  std::string before = doc.toXml();
  // An empty structure and an empty string both paste nothing and raise no error, unlike the
  // malformed texts refused further down.
  EXPECT_TRUE(pasteClipboard(doc, empty).empty());
  EXPECT_TRUE(pasteClipboard(doc, "").empty());
  EXPECT_EQ(doc.toXml(), before);
}

TEST(Clipboard, CopiesAreTakenAtCopyTime) {
  GenoDocument doc = family();
  // The clipboard is a text snapshot, so renaming Al afterwards cannot reach the pasted copy.
  std::string clip = copySelection(doc, {"ind1"});
  setPathText(*doc.byId("ind1"), "Name", "Changed");
  // With ind1 to ind5 already present, the first new person is numbered ind00006.
  EXPECT_EQ(pasteClipboard(doc, clip), Ids{"ind00006"});
  EXPECT_EQ(pathText(doc.byId("ind00006"), "Name"), "Al");
}

TEST(Clipboard, PasteRenumbersRewiresAndShiftsACoupleWithChildren) {
  GenoDocument doc = family();
  std::string clip = copySelection(doc, {"ind1", "ind2", "ind3", "ind4"});
  // The returned IDs list the new people in clipboard order and then the new family.
  Ids pasted = pasteClipboard(doc, clip);
  EXPECT_EQ(pasted, (Ids{"ind00006", "ind00007", "ind00008", "ind00009", "fam00002"}));

  // With no offset given, the copies shift by (40,-40): Al goes from 0,0 to 40,-40 and Di from
  // 70,-110 to 110,-150.
  EXPECT_EQ(xmlOf(doc, "ind00006"), "<Individual ID=\"ind00006\"><Name>Al</Name><Position>40,-40</Position></Individual>");
  EXPECT_EQ(xmlOf(doc, "ind00009"), "<Individual ID=\"ind00009\"><Name>Di</Name><Position>110,-150</Position></Individual>");
  // Every point of the family's lines moves, without snapping.
  EXPECT_EQ(xmlOf(doc, "fam00002"),
            "<Family ID=\"fam00002\"><Position>80,-100<Top><Left>40,-100</Left><Right>120,-100</Right></Top>"
            "<Bottom>80,-120<Left>50,-120</Left><Right>110,-120</Right></Bottom></Position></Family>");
  // Links to the new IDs, twin groups dropped, bend points kept where they were.
  EXPECT_EQ(xmlOf(doc, "PedigreeLinks#4"),
            "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam00002\" Individual=\"ind00006\"/>");
  // Pasted links follow the four original ones, so they sit at PedigreeLinks#4 to #7.
  EXPECT_EQ(xmlOf(doc, "PedigreeLinks#6"),
            "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam00002\" Individual=\"ind00008\"/>");
  EXPECT_EQ(xmlOf(doc, "PedigreeLinks#7"),
            "<PedigreeLink PedigreeLink=\"Adopted\" Family=\"fam00002\" Individual=\"ind00009\"><Points>5,5</Points>"
            "</PedigreeLink>");
  // 4 original links plus 4 pasted make 8. Since Twin attributes are dropped, tw1 stays the only
  // twin group.
  EXPECT_EQ(doc.links().size(), 8u);
  EXPECT_EQ(doc.twins().size(), 1u);
  // The relationship between the copied couple joins the copies, with an ID of its own.
  EXPECT_EQ(xmlOf(doc, "EmotionalRelationships#2"),
            "<EmotionalRelationship ID=\"emo00002\" EmotionalLink=\"Love\" Entity1=\"ind00006\" Entity2=\"ind00007\"/>");
  // The originals are untouched.
  EXPECT_EQ(xmlOf(doc, "ind1"), "<Individual ID=\"ind1\"><Name>Al</Name><Position>0,0</Position></Individual>");
}

// Each paste reads the same text again and numbers its objects from where the document now stands.
TEST(Clipboard, PastingTwiceMakesTwoIndependentCopies) {
  GenoDocument doc = family();
  std::string clip = copySelection(doc, {"ind1", "ind2"});
  EXPECT_EQ(pasteClipboard(doc, clip), (Ids{"ind00006", "ind00007", "fam00002"}));
  // An explicit offset replaces the default: Bea's copy would sit at 80,-200 and Al's at 0,-200.
  EXPECT_EQ(pasteClipboard(doc, clip, 0, -200), (Ids{"ind00008", "ind00009", "fam00003"}));
  EXPECT_EQ(doc.parentsOf("fam00002"), (Ids{"ind00006", "ind00007"}));
  EXPECT_EQ(doc.parentsOf("fam00003"), (Ids{"ind00008", "ind00009"}));
  EXPECT_EQ(pathText(doc.byId("ind00008"), "Position"), "0,-200");
  // Each pasted relationship answers to its own ID.
  std::vector<std::string> ids;
  for (const XmlElement* e : doc.emotional()) ids.push_back(e->attrOr("ID"));
  // The unnamed Hostile relationship keeps no ID; only pasted relationships are given fresh ones.
  EXPECT_EQ(ids, (Ids{"emo00001", "", "emo00002", "emo00003"}));
}

TEST(Clipboard, PasteGoesOntoTheChosenOrActiveMap) {
  GenoDocument doc = family();
  std::string fromFirst = copySelection(doc, {"ind1"});
  std::string fromSecond = copySelection(doc, {"ind5"});

  // With no map named, the paste goes onto the active map, and the copies' Position gains
  // GenoMap="Second".
  doc.setActiveMap("Second");
  pasteClipboard(doc, fromFirst);
  EXPECT_EQ(xmlOf(doc, "ind00006"),
            "<Individual ID=\"ind00006\"><Name>Al</Name><Position GenoMap=\"Second\">40,-40</Position></Individual>");
  // Onto the first map, the map name goes.
  pasteClipboard(doc, fromSecond, 40, -40, "GenoMap1");
  EXPECT_EQ(xmlOf(doc, "ind00007"), "<Individual ID=\"ind00007\"><Name>Ed</Name><Position>340,-40</Position></Individual>");
  EXPECT_TRUE(doc.onMap(*doc.byId("ind00007"), "GenoMap1"));
}

TEST(Clipboard, PastesIntoAnotherDocumentWithItsOwnIds) {
  GenoDocument source = family();
  std::string clip = copySelection(source, {"ind2", "ind4"});
  // A blank document has nothing to number past, so the new IDs start at 00001.
  GenoDocument other = GenoDocument::blank();
  EXPECT_EQ(pasteClipboard(other, clip), (Ids{"ind00001", "ind00002", "fam00001"}));
  // Bea's copy becomes the only parent and Di's copy the only child of the new family. The twin
  // group is not recreated.
  EXPECT_EQ(other.childrenOf("fam00001"), Ids{"ind00002"});
  EXPECT_EQ(other.parentsOf("fam00001"), Ids{"ind00001"});
  EXPECT_TRUE(other.twins().empty());
}

TEST(Clipboard, TextsNotWrittenByCopyAreRefusedAndChangeNothing) {
  // A minimal pair of sections: one individual "a" and one family "f".
  const std::string sections =
      R"({"tag":"Individuals","attrs":{},"kids":[{"tag":"Individual","attrs":{"ID":"a"},"kids":[]}]},)"
      R"({"tag":"Families","attrs":{},"kids":[{"tag":"Family","attrs":{"ID":"f"},"kids":[]}]},)";
  // Builds a complete clipboard around the given link and relationship items, so each case below
  // differs from the valid text in one place only.
  auto clipboard = [&](const std::string& links, const std::string& relationships) {
    return R"({"tag":"TressolindClipboard","attrs":{},"kids":[)" + sections +
           R"({"tag":"PedigreeLinks","attrs":{},"kids":[)" + links + "]}," +
           R"({"tag":"EmotionalRelationships","attrs":{},"kids":[)" + relationships + "]}]}";
  };
  auto link = [](const char* attrs) { return std::string(R"({"tag":"PedigreeLink","attrs":)") + attrs + R"(,"kids":[]})"; };
  auto rel = [](const char* attrs) {
    return std::string(R"({"tag":"EmotionalRelationship","attrs":)") + attrs + R"(,"kids":[]})";
  };
  std::string deep;
  // Opens 100,000 nested elements and never closes them.
  for (int i = 0; i < 100'000; ++i) deep += R"({"tag":"n","attrs":{},"kids":[)";

  // The well-formed text these are variations of pastes.
  GenoDocument doc = family();
  // Valid baseline: a relationship may join a person and a family. The pasted pair is renumbered
  // to ind00006 and fam00002.
  EXPECT_EQ(pasteClipboard(doc, clipboard(link(R"({"Individual":"a","Family":"f"})"), rel(R"({"Entity1":"a","Entity2":"f"})"))),
            (Ids{"ind00006", "fam00002"}));

  // In order, the refused texts are: not JSON, cut-off JSON, a JSON array, the wrong root tag, a
  // root with no sections, a root with an attribute, a missing section, swapped sections, an item
  // of the wrong kind, a bare string as an item, and a Label among relationships.
  const std::string cases[] = {
      "not json at all",
      "{\"tag\":\"TressolindClipboard\"",
      R"(["Individuals","Families"])",
      R"({"tag":"Clipboard","attrs":{},"kids":[]})",
      R"({"tag":"TressolindClipboard","attrs":{},"kids":[]})",
      R"({"tag":"TressolindClipboard","attrs":{"x":"1"},"kids":[]})",
      // Sections missing, out of order, or holding what they should not.
      R"({"tag":"TressolindClipboard","attrs":{},"kids":[)" + sections +
          R"({"tag":"PedigreeLinks","attrs":{},"kids":[]}]})",
      R"({"tag":"TressolindClipboard","attrs":{},"kids":[{"tag":"Families","attrs":{},"kids":[]},)"
      R"({"tag":"Individuals","attrs":{},"kids":[]},{"tag":"PedigreeLinks","attrs":{},"kids":[]},)"
      R"({"tag":"EmotionalRelationships","attrs":{},"kids":[]}]})",
      clipboard(R"({"tag":"Individual","attrs":{"ID":"b"},"kids":[]})", ""),
      clipboard(R"("text")", ""),
      clipboard("", R"({"tag":"Label","attrs":{},"kids":[]})"),
      // Links and relationships must join objects of the clipboard.
      clipboard(link(R"({"Individual":"a"})"), ""),
      clipboard(link(R"({"Individual":"ind1","Family":"f"})"), ""),
      clipboard(link(R"({"Individual":"a","Family":"a"})"), ""),
      clipboard("", rel(R"({"Entity1":"a","Entity2":"ind2"})")),
      clipboard("", rel(R"({"Entity1":"a"})")),
      // Hostile shapes.
      clipboard(R"({"tag":"PedigreeLink><Individual","attrs":{},"kids":[]})", ""),
      clipboard(deep, ""),
  };
  // The XML snapshot is compared after each attempt, so a refused paste must leave no partial edit
  // behind.
  std::string before = doc.toXml();
  for (const std::string& text : cases) {
    EXPECT_EQ(messageOf([&] { pasteClipboard(doc, text); }), kClipboardUnusable) << text.substr(0, 200);
    // Offset computation must refuse the same texts as pasting. Output is cut to 200 characters
    // because the deep case is very long.
    EXPECT_EQ(messageOf([&] { pasteOffsetAt(text, Point{0, 0}); }), kClipboardUnusable) << text.substr(0, 200);
    EXPECT_EQ(doc.toXml(), before) << text.substr(0, 200);
  }
}

TEST(Clipboard, PasteOffsetCentresThePeopleOnAPoint) {
  GenoDocument doc = family();
  // Mean of (0,0), (80,0) and (10,-110) is (30, -36.67).
  std::string clip = copySelection(doc, {"ind1", "ind2", "ind3"});
  // The exact shift to (100,100) would be (70, 136.67); the expected (70, 135) shows the result is
  // adjusted from that raw difference.
  EXPECT_EQ(pasteOffsetAt(clip, Point{100, 100}), (Point{70, 135}));
  // A clipboard without people, or an empty one, falls back to the default shift of (40,-40).
  EXPECT_EQ(pasteOffsetAt(copySelection(doc, {"fam1"}), Point{100, 100}), (Point{40, -40}));
  EXPECT_EQ(pasteOffsetAt("", Point{100, 100}), (Point{40, -40}));
}

TEST(Clipboard, PasteCommandCascadesInsteadOfStackingCopies) {
  GenoDocument doc = family();
  std::string clip = copySelection(doc, {"ind1", "ind2"});
  // The first paste beside the originals, then each further paste one step on.
  for (double step : {1.0, 2.0, 3.0}) {
    // Each pass finds the copies already on the map and moves one further (40,-40) step: (40,-40),
    // then (80,-80), then (120,-120).
    const Point offset = pasteCascadeOffset(doc, clip);
    EXPECT_EQ(offset, (Point{40 * step, -40 * step}));
    pasteClipboard(doc, clip, offset.x, offset.y);
  }
  // Another map holds none of those copies; a clipboard without people keeps the default.
  EXPECT_EQ(pasteCascadeOffset(doc, clip, "Second"), (Point{40, -40}));
  EXPECT_EQ(pasteCascadeOffset(doc, copySelection(doc, {"fam1"})), (Point{40, -40}));
  EXPECT_EQ(pasteCascadeOffset(doc, ""), (Point{40, -40}));
  // An empty string gives the default offset, but "{}" is not a clipboard structure and is
  // refused.
  EXPECT_EQ(messageOf([&] { pasteCascadeOffset(doc, "{}"); }), kClipboardUnusable);
}

}  // namespace
}  // namespace tressolind
