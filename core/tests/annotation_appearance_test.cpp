// Size, stacking order, grid snapping and scaling of selected objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/appearance.h"
#include "tressolind/document.h"

namespace tressolind {
namespace {

using test_support::messageOf;
using test_support::withTwoMaps;
using test_support::xmlOf;

using Ids = std::vector<std::string>;

// An attribute of the object's Position, "(none)" when absent.
std::string positionAttr(const GenoDocument& d, std::string_view id, std::string_view name) {
  // A missing Position and a missing attribute both give "(none)", so the tables below cannot tell
  // them apart. An attribute that is present but empty comes back as an empty string.
  const XmlElement* position = findPath(resolveObject(d, id).element, "Position");
  const std::string* value = position ? position->attr(name) : nullptr;
  return value ? *value : "(none)";
}

// Size is stored on the Position element, so an object with no Position also reads as "(none)"
// here.
std::string sizeOf(const GenoDocument& d, std::string_view id) { return positionAttr(d, id, "Size"); }

// ---- size ------------------------------------------------------------------------------------

TEST(Resize, StepsAlongTheSizeOrder) {
  struct Case {
    const char* size;  // nullptr: no Size
    int step;
    const char* expected;
  };
  // Steps follow the order T, S, M, L, X, XX, XXX, XXXX and stop at both ends. M is written as no
  // Size at all, so L stepped down and S stepped up both leave "(none)". A missing or empty Size
  // starts from M: one step up gives L and one step down gives S.
  const Case cases[] = {
      {nullptr, 1, "L"},    {nullptr, -1, "S"},  {"XXXX", 1, "XXXX"}, {"S", -1, "T"},   {"T", -1, "T"},
      {"XXX", 1, "XXXX"},   {"L", -1, "(none)"}, {"S", 1, "(none)"},  {"", 1, "L"},     // empty reads as M
      {"Q", 1, "T"},        {"Q", -1, "T"},      {"m", 1, "T"},                         // unknown: below T
  };
  for (const Case& c : cases) {
    // A null size leaves the attribute out entirely, unlike the empty-string case, which writes
    // Size="".
    std::string size = c.size ? " Size=\"" + std::string(c.size) + "\"" : "";
    // Each case builds a fresh document, so no step carries over into the next case.
    GenoDocument d = withTwoMaps("<Individuals><Individual ID=\"a\"><Position" + size +
                                 ">0,0</Position></Individual></Individuals>");
    resizeObjects(d, {"a"}, c.step);
    // The streamed size and step identify the failing case, since the table rows have no names.
    EXPECT_EQ(sizeOf(d, "a"), c.expected) << (c.size ? c.size : "(none)") << " " << c.step;
  }
}

// A person, a family, a label, a link with bends and one without any Position.
constexpr std::string_view kMixed =
    "<Individuals><Individual ID=\"a\"><Position>0,0</Position></Individual></Individuals>"
    "<Families><Family ID=\"f\"><Position Size=\"XX\">0,-60</Position></Family></Families>"
    "<Labels><Label><Position Size=\"Q\">0,0</Position></Label></Labels>"
    "<PedigreeLinks><PedigreeLink Family=\"f\" Individual=\"a\"><Position><Points>1,1</Points></Position>"
    "</PedigreeLink><PedigreeLink Family=\"f\" Individual=\"b\"/></PedigreeLinks>";

TEST(Resize, EveryPositionedObjectOnce) {
  GenoDocument d = withTwoMaps(kMixed);
  // "Individuals#0" names "a" again: it grows one step, not two.
  resizeObjects(d, {"a", "f", "Labels#0", "PedigreeLinks#0", "PedigreeLinks#1", "Individuals#0", "gone"}, 1);
  // The family goes from XX to XXX. The label's unknown Q lands on T, as in the table above. The
  // link's Position, which holds only Points, gains L, and "gone" is skipped without an exception.
  EXPECT_EQ(sizeOf(d, "a"), "L");
  EXPECT_EQ(sizeOf(d, "f"), "XXX");
  EXPECT_EQ(sizeOf(d, "Labels#0"), "T");
  EXPECT_EQ(sizeOf(d, "PedigreeLinks#0"), "L");
  // No Position is made for an object that has none.
  EXPECT_EQ(xmlOf(d, "PedigreeLinks#1"), "<PedigreeLink Family=\"f\" Individual=\"b\"/>");
}

TEST(Resize, EqualAndLetters) {
  struct Case {
    Ids ids;
    const char* size;
    const char* a;
    const char* f;
    const char* label;
  };
  const Case cases[] = {
      // The first object has no Size: every one ends without it.
      {{"a", "f", "Labels#0"}, "equal", "(none)", "(none)", "(none)"},
      {{"f", "a", "Labels#0"}, "equal", "XX", "XX", "XX"},
      // An unknown size is drawn as M, which is what the others get.
      {{"Labels#0", "f"}, "equal", "(none)", "(none)", "(none)"},
      // The first object that has a Position counts.
      {{"PedigreeLinks#1", "gone", "f", "a"}, "equal", "XX", "XX", "Q"},
      {{"a", "f"}, "T", "T", "T", "Q"},
      {{"f", "Labels#0"}, "M", "(none)", "(none)", "(none)"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps(kMixed);
    // With "equal", every listed object takes the size of the first one that has a Position, read
    // the way resizing reads it. No Size and an unknown Q both count as M, which is then written
    // as no Size. A letter is set directly, so T lands on a and f while the unlisted label keeps
    // Q.
    resizeObjects(d, c.ids, c.size);
    EXPECT_EQ(sizeOf(d, "a"), c.a) << c.ids.front() << " " << c.size;
    EXPECT_EQ(sizeOf(d, "f"), c.f) << c.ids.front() << " " << c.size;
    EXPECT_EQ(sizeOf(d, "Labels#0"), c.label) << c.ids.front() << " " << c.size;
  }

  // Sizes given as arguments are checked exactly. Q is tolerated inside a document but refused
  // here, and so is "Equal" with a capital. Both refusals carry the list of accepted names, and
  // neither call changes the document, as the final comparison shows.
  GenoDocument d = withTwoMaps(kMixed);
  std::string before = d.toXml();
  EXPECT_EQ(messageOf([&] { resizeObjects(d, {"a"}, "Q"); }),
            "Unknown size \"Q\": use equal, T, S, M, L, X, XX, XXX or XXXX.");
  EXPECT_EQ(messageOf([&] { resizeObjects(d, {"a"}, "Equal"); }),
            "Unknown size \"Equal\": use equal, T, S, M, L, X, XX, XXX or XXXX.");
  EXPECT_EQ(d.toXml(), before);
}

TEST(Resize, SharedSize) {
  // The extra Shape has a Position with a Size but no coordinate text, which is enough for it to
  // take part.
  GenoDocument d = withTwoMaps(std::string(kMixed) + std::string("<Shapes><Shape><Position Size=\"XX\"/></Shape></Shapes>"));
  // A missing Size reports as M, so a person and a bent link without Size agree on M.
  EXPECT_EQ(sharedSize(d, {"a", "PedigreeLinks#0"}), "M");
  // Objects without a Position, and unknown ids, drop out rather than spoil the agreement.
  EXPECT_EQ(sharedSize(d, {"f", "Shapes#0", "PedigreeLinks#1"}), "XX");
  // Differing sizes give an empty string, and so does a selection with nothing positioned.
  EXPECT_EQ(sharedSize(d, {"a", "f"}), "");
  EXPECT_EQ(sharedSize(d, {"PedigreeLinks#1", "gone"}), "");
}

// ---- stacking order ------------------------------------------------------------------------

TEST(Reorder, AgainstTheWholeDocument) {
  struct Case {
    const char* name;
    std::string body;
    Ids ids;
    const char* how;
    const char* a;  // z of "a" afterwards
  };
  // Builds one person whose Position carries z and GenoMap only when given, so a null z means the
  // default order.
  auto person = [](const char* id, const char* z, const char* map = nullptr) {
    std::string attrs = z ? " z=\"" + std::string(z) + "\"" : "";
    if (map) attrs += " GenoMap=\"" + std::string(map) + "\"";
    return "<Individual ID=\"" + std::string(id) + "\"><Position" + attrs + ">0,0</Position></Individual>";
  };
  auto people = [](const std::string& inside) { return "<Individuals>" + inside + "</Individuals>"; };
  // Neither person has z, so both stand at the default 100.
  const std::string plain = people(person("a", nullptr) + person("b", nullptr));
  // The highest stacked value is the family's 150 and the lowest is the label's 90. b sits on the
  // Second map with 120 and still counts.
  const std::string stacked =
      people(person("a", nullptr) + person("b", "120", "Second")) +
      "<Families><Family ID=\"f\"><Position z=\"150\">0,-60</Position></Family></Families>"
      "<Labels><Label><Position z=\"90\">0,0</Position></Label></Labels>"
      "<Shapes><Shape Ink=\"Y\"><Position z=\"95\"/></Shape></Shapes>";
  // Front is one above the highest z anywhere, and back is one below the lowest, counting the
  // moving object itself. So stacked gives 150 + 1 = 151 and 90 - 1 = 89, while plain gives 100 +
  // 1 and 100 - 1. Forward and backward move by one from the object's own z. A result of exactly
  // 100 is written as no z at all, and unreadable or infinite values read as 100.
  const Case cases[] = {
      {"front with nothing stacked", plain, {"a"}, "front", "101"},
      {"back with nothing stacked", plain, {"a"}, "back", "99"},
      {"forward", plain, {"a"}, "forward", "101"},
      {"backward", plain, {"a"}, "backward", "99"},
      {"restore", people(person("a", "101")), {"a"}, "restore", "(none)"},
      // Every map and every stacked kind counts: families, labels, shapes.
      {"front of everything", stacked, {"a"}, "front", "151"},
      {"back of everything", stacked, {"a"}, "back", "89"},
      // Organisations are drawn by stacking order too.
      {"front of an organisation", plain + "<SocialEntities><SocialEntity><Position z=\"300\"/></SocialEntity>"
       "</SocialEntities>", {"a"}, "front", "301"},
      // Households are drawn in document order; their z does not count.
      {"households do not count", plain + "<Households><Household><Position z=\"500\"/></Household></Households>",
       {"a"}, "front", "101"},
      {"one step back to 100", people(person("a", "101")), {"a"}, "backward", "(none)"},
      {"one step up to 100", people(person("a", "99")), {"a"}, "forward", "(none)"},
      {"a z that is no number counts as 100", people(person("a", "abc")), {"a"}, "forward", "101"},
      {"fractions and spaces", people(person("a", " 100.5 ")), {"a"}, "forward", "101.5"},
      {"infinity counts as 100", people(person("a", "inf") + person("b", "1e999")), {"a"}, "front", "101"},
      // The top is taken once, before any object moves.
      {"all selected go to the same place", people(person("a", nullptr) + person("b", "120")), {"b", "a", "b"},
       "front", "121"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps(c.body);
    reorderObjects(d, c.ids, c.how);
    EXPECT_EQ(positionAttr(d, "a", "z"), c.a) << c.name;
  }

  // Both selected objects take the top computed before either moves, so b lands on 151, not one
  // above a's new 151.
  GenoDocument d = withTwoMaps(stacked);
  reorderObjects(d, {"b", "a"}, "front");
  EXPECT_EQ(positionAttr(d, "b", "z"), "151");
}

TEST(Reorder, SkipsWhatHasNoPositionAndRefusesUnknownOrders) {
  GenoDocument d = withTwoMaps(kMixed);
  // A missing object and one without a Position are not errors, and no Position is created for the
  // link.
  reorderObjects(d, {"PedigreeLinks#1", "gone"}, "front");
  EXPECT_EQ(xmlOf(d, "PedigreeLinks#1"), "<PedigreeLink Family=\"f\" Individual=\"b\"/>");
  std::string before = d.toXml();
  // Order names are checked exactly, and a refused name leaves the document as it was.
  EXPECT_EQ(messageOf([&] { reorderObjects(d, {"a"}, "top"); }),
            "Unknown stacking order \"top\": use front, back, forward, backward or restore.");
  EXPECT_EQ(d.toXml(), before);
}

TEST(Reorder, StackingOrderRule) {
  struct Case {
    const char* position;
    double z;
  };
  // A missing or empty z, text with trailing characters such as 7x, and nan all fall back to 100.
  // Negative and fractional values are kept. The last case has no Position at all.
  const Case cases[] = {
      {"<Position/>", 100},          {"<Position z=\"\"/>", 100},    {"<Position z=\"42\"/>", 42},
      {"<Position z=\"-3.5\"/>", -3.5}, {"<Position z=\"7x\"/>", 100}, {"<Position z=\"nan\"/>", 100},
      {"", 100},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps("<Labels><Label>" + std::string(c.position) + "</Label></Labels>");
    // stackingOrder takes the element itself rather than an id, so the label is resolved first and
    // dereferenced.
    EXPECT_EQ(stackingOrder(*resolveObject(d, "Labels#0").element), c.z) << c.position;
  }
}

// ---- grid ------------------------------------------------------------------------------------------

TEST(Resnap, EveryPointUnderThePosition) {
  // Coordinates snap to the nearest multiple of 5: 12 becomes 10, -13 becomes -15, 37 becomes 35
  // and 3 becomes 5.
  GenoDocument d = withTwoMaps(
      "<Individuals><Individual ID=\"a\"><Position Size=\"L\">12,-13</Position></Individual>"
      "<Individual ID=\"b\"><Position>12,-13</Position></Individual></Individuals>"
      "<Families><Family ID=\"f\"><Position>12,-62<Top><Left>-33,-62</Left><Right>37,-62</Right></Top>"
      "<Bottom>3,-88<Left>-28,-88</Left><Right>42,-88</Right></Bottom><Points>1,1, 8,-8</Points></Position>"
      "</Family></Families>"
      "<Shapes><Shape><Position><Points>3,4;  -3 , -4</Points></Position></Shape></Shapes>");
  // Every coordinate under each selected Position moves: its own text, the Top and Bottom line
  // ends and the Points list. The Size attribute stays, and the unselected b keeps 12,-13.
  resnapObjects(d, {"a", "f", "Shapes#0", "gone"});
  EXPECT_EQ(xmlOf(d, "a"), "<Individual ID=\"a\"><Position Size=\"L\">10,-15</Position></Individual>");
  EXPECT_EQ(xmlOf(findPath(resolveObject(d, "f").element, "Position")),
            "<Position>10,-60<Top><Left>-35,-60</Left><Right>35,-60</Right></Top>"
            "<Bottom>5,-90<Left>-30,-90</Left><Right>40,-90</Right></Bottom><Points>0,0, 10,-10</Points></Position>");
  // What lies between the points is kept.
  EXPECT_EQ(pathText(resolveObject(d, "Shapes#0").element, "Position/Points"), "5,5;  -5,-5");
  EXPECT_EQ(pathText(resolveObject(d, "b").element, "Position"), "12,-13");
}

// ---- scale -------------------------------------------------------------------------------------------

// Two people whose bounding box is centred on (50, -25), their family with
// both lines and a route, a label far away, and a person not selected.
constexpr std::string_view kTree =
    "<Individuals><Individual ID=\"a\"><Position>0,0</Position></Individual>"
    "<Individual ID=\"b\"><Position>100,-50</Position></Individual>"
    "<Individual ID=\"c\"><Position>7,7</Position></Individual></Individuals>"
    "<Families><Family ID=\"f\"><Position>50,-110<Top><Left>0,-110</Left><Right>100,-110</Right></Top>"
    "<Bottom>50,-140<Left>20,-140</Left><Right>80,-140</Right></Bottom><Points>50,-120, 60,-130</Points>"
    "</Position></Family></Families>"
    "<Labels><Label><Position Width=\"100\">400,200</Position></Label></Labels>";

std::string positionText(const GenoDocument& d, std::string_view id) {
  return pathText(resolveObject(d, id).element, "Position");
}

TEST(Scale, CompressAndInflateAroundTheSelectedPeople) {
  GenoDocument d = withTwoMaps(kTree);
  // The centre comes only from the selected people, a and b, giving (50, -25). Each selected point
  // moves to centre + (point - centre) * factor and is then snapped. For a: 50 + (0 - 50) * 0.8 =
  // 10, and -25 + (0 + 25) * 0.8 = -5. "Individuals#0" repeats a, which still moves once.
  scaleObjects(d, {"a", "b", "f", "Labels#0", "Individuals#0"}, 0.8);
  EXPECT_EQ(positionText(d, "a"), "10,-5");
  EXPECT_EQ(positionText(d, "b"), "90,-45");
  // The family follows the same rule. Its Bottom y of -140 becomes -25 + (-115) * 0.8 = -117,
  // snapped to -115. Its right end at x 80 becomes 74, snapped to 75.
  EXPECT_EQ(xmlOf(findPath(resolveObject(d, "f").element, "Position")),
            "<Position>50,-95<Top><Left>10,-95</Left><Right>90,-95</Right></Top>"
            "<Bottom>50,-115<Left>25,-115</Left><Right>75,-115</Right></Bottom><Points>50,-100, 60,-110</Points>"
            "</Position>");
  // The label moves but does not widen the box the centre is taken from.
  EXPECT_EQ(xmlOf(findPath(resolveObject(d, "Labels#0").element, "Position")),
            "<Position Width=\"100\">330,155</Position>");
  // c is not selected and stays where it was.
  EXPECT_EQ(positionText(d, "c"), "7,7");

  GenoDocument inflated = withTwoMaps(kTree);
  scaleObjects(inflated, {"a", "b"}, 1.25);
  // (-12.5, 6.25) and (112.5, -56.25), snapped.
  EXPECT_EQ(positionText(inflated, "a"), "-10,5");
  EXPECT_EQ(positionText(inflated, "b"), "110,-55");
}

TEST(Scale, NothingToScaleAround) {
  GenoDocument d = withTwoMaps(kTree);
  std::string before = d.toXml();
  // With no person selected there is no centre, so the call changes nothing rather than failing.
  scaleObjects(d, {"f", "Labels#0", "gone"}, 0.8);
  EXPECT_EQ(d.toXml(), before);
  // Zero, negative, NaN and infinite factors are refused even with people selected, and the
  // document stays unchanged.
  for (double factor : {0.0, -1.25, std::nan(""), double(INFINITY)}) {
    EXPECT_EQ(messageOf([&] { scaleObjects(d, {"a", "b"}, factor); }), "The scale factor must be a positive number.")
        << factor;
  }
  EXPECT_EQ(d.toXml(), before);
}

}  // namespace
}  // namespace tressolind
