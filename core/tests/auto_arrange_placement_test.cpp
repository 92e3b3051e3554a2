// Where new people go: each way of adding people keeps its usual place when
// it is free and otherwise takes the next free place in its own direction,
// never a place where a symbol already stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/editing.h"
#include "tressolind/layout.h"

namespace tressolind {
namespace {

Point at(const GenoDocument& doc, const std::string& id) { return doc.pos(*doc.byId(id)); }

std::string otherParent(const GenoDocument& doc, const std::string& family, const std::string& one) {
  for (const std::string& p : doc.parentsOf(family)) {
    if (p != one) return p;
  }
  return {};
}

// A man at (0,0) and his wife at (70,0) with one son, as addMate and
// addChild leave them.
GenoDocument marriedWithSon(std::string& man, std::string& wife, std::string& family, std::string& son) {
  GenoDocument doc = GenoDocument::parse("<GenoPro><GenoMaps><GenoMap Name=\"Main\"/></GenoMaps></GenoPro>");
  man = addIndividual(doc, "M", {0, 0});
  family = addMate(doc, man);
  wife = otherParent(doc, family, man);
  son = addChild(doc, family, "M");
  return doc;
}

struct PlacementCase {
  const char* name;
  // Adds people to the couple-with-son document; returns the new person.
  std::function<std::string(GenoDocument&, const std::string& man, const std::string& wife,
                            const std::string& family, const std::string& son)>
      add;
  Point expected;
};

TEST(NewPeople, TakeTheNextFreePlaceInTheirDirection) {
  const PlacementCase cases[] = {
      // Free places stay as they always were.
      {"ChildOfAFamilyRightOfTheSon",
       [](GenoDocument& d, auto&, auto&, const std::string& f, auto&) { return addChild(d, f, "F"); },
       {95, -110}},
      {"NewPersonOnAFreeSpot", [](GenoDocument& d, auto&, auto&, auto&, auto&) { return addIndividual(d, "F", {300, 0}); },
       {300, 0}},
      // M or W where the man stands: right of him and of his wife.
      {"NewPersonWhereSomeoneStands",
       [](GenoDocument& d, auto&, auto&, auto&, auto&) { return addIndividual(d, "F", {3, 2}); },
       {125, 0}},
      // F for the man: his wife stands where a new mate would go.
      {"SecondMateBeyondTheFirst",
       [](GenoDocument& d, const std::string& m, auto&, auto&, auto&) {
         return otherParent(d, addMate(d, m), m);
       },
       {125, 0}},
      // F for the wife goes left of her, onto the man: further left.
      {"MateOfAWomanGoesLeft",
       [](GenoDocument& d, auto&, const std::string& w, auto&, auto&) {
         return otherParent(d, addMate(d, w), w);
       },
       {-55, 0}},
      // S after F: the new family's first child would stand on the son.
      {"ChildOfASecondFamilyBesideTheFirstFamilysSon",
       [](GenoDocument& d, const std::string& m, auto&, auto&, auto&) {
         const std::string second = addMate(d, m);
         return addChild(d, otherParent(d, second, m), "M");
       },
       {90, -110}},
  };
  for (const PlacementCase& c : cases) {
    std::string man, wife, family, son;
    GenoDocument doc = marriedWithSon(man, wife, family, son);
    ASSERT_EQ(at(doc, son), (Point{35, -110}));
    const std::string added = c.add(doc, man, wife, family, son);
    EXPECT_EQ(at(doc, added), c.expected) << c.name;
    EXPECT_TRUE(checkLayout(doc).overlaps.empty()) << c.name;
  }
}

TEST(NewPeople, ParentsMoveUpTogetherPastPeopleAbove) {
  GenoDocument doc = GenoDocument::parse("<GenoPro><GenoMaps><GenoMap Name=\"Main\"/></GenoMaps></GenoPro>");
  const std::string child = addIndividual(doc, "M", {0, 0});
  addIndividual(doc, "M", {40, 110});  // in the mother's place
  const std::string family = addParents(doc, child);
  const std::vector<std::string> parents = doc.parentsOf(family);
  ASSERT_EQ(parents.size(), 2u);
  EXPECT_EQ(at(doc, parents[0]), (Point{-35, 165}));
  EXPECT_EQ(at(doc, parents[1]), (Point{35, 165}));
}

TEST(NewPeople, FamilyWizardKeepsClearOfPeopleAlreadyThere) {
  GenoDocument doc = GenoDocument::parse("<GenoPro><GenoMaps><GenoMap Name=\"Main\"/></GenoMaps></GenoPro>");
  std::vector<std::string> there;
  for (int k = -2; k <= 2; ++k) there.push_back(addIndividual(doc, k % 2 ? "F" : "M", {k * 60.0, 0}));
  std::vector<Point> before;
  for (const std::string& id : there) before.push_back(at(doc, id));
  FamilyWizardInput input;
  input.fatherFirst = "Tom";
  input.sons = "3";
  input.daughters = "Ann, Eve";
  const std::vector<std::string> made = familyWizard(doc, input, {0, 0});
  ASSERT_EQ(made.size(), 8u);
  EXPECT_TRUE(checkLayout(doc).overlaps.empty());
  EXPECT_EQ(checkLayout(doc).splitCouples.size(), 0u);
  for (size_t k = 0; k < there.size(); ++k) EXPECT_EQ(at(doc, there[k]), before[k]) << there[k];
}

TEST(NewPeople, ClearOffsetIsZeroOnFreePlacesAndOnOtherMaps) {
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"Main\"/><GenoMap Name=\"Other\"/></GenoMaps><Individuals>"
      "<Individual ID=\"a\"><Position>0,0</Position></Individual>"
      "<Individual ID=\"b\"><Position GenoMap=\"Other\">200,0</Position></Individual></Individuals></GenoPro>");
  EXPECT_EQ(clearOffset(doc, "Main", {{200, 0}}, {1, 0}), (Point{0, 0}));
  EXPECT_EQ(clearOffset(doc, "Main", {{10, 10}}, {0, -1}), (Point{0, -65}));
  EXPECT_EQ(clearOffset(doc, "Other", {{0, 0}, {190, 0}}, {-1, 0}), (Point{-45, 0}));
}

}  // namespace
}  // namespace tressolind
