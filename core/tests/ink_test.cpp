// Freehand ink: the stroke engine (stroke points, pressure, outline, caps and
// corners), storing a stroke as an ink shape, and converting selected ink
// into a person or a relationship.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/document.h"
#include "tressolind/ink.h"

namespace tressolind {
namespace {

using test_support::messageOf;
using test_support::withTwoMaps;
using test_support::xmlOf;

// The editor's pen with a fixed size of 8 (100 % zoom would give 4).
InkOptions pen(bool simulate, bool last) {
  InkOptions options;
  options.size = 8;
  options.simulatePressure = simulate;
  options.last = last;
  return options;
}

std::vector<InkInputPoint> line(std::initializer_list<Point> points, double pressure = 0.5) {
  std::vector<InkInputPoint> out;
  for (const Point& p : points) out.push_back({p.x, p.y, pressure});
  return out;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// ---- stroke engine ------------------------------------------------------------------------

// Outlines worked out by hand for size 8 and a pressure of 0.5 throughout
// (radius 4). Points are pulled 0.6175 of the way towards each input.
TEST(InkStroke, HandWorkedOutlines) {
  struct Case {
    const char* name;
    std::vector<InkInputPoint> input;
    InkOptions options;
    size_t points;
    const char* path;
  };
  const Case cases[] = {
      // Every point at (5, 5): one stroke point, drawn as 13 points on a
      // circle of radius 4 starting from 4 along (0.7071, -0.7071), turned
      // by 2 x (pi + 0.0001) / 13 each.
      {"dot", line({{5, 5}, {5, 5}}), pen(true, true), 13,
       "M8.8,3.8L8.9,5.7L8.1,7.5L6.6,8.6L4.8,9.0L2.9,8.4L1.6,7.1L1.0,5.2L1.4,3.4L2.5,1.9L4.3,1.1L6.2,1.2L7.8,2.2Z"},
      // (0,0) to (20,0) is filled in to five points; the pull of the second
      // (3.09) stays below the size, the third starts the stroke at 6.175,
      // then 11.62 and the exact end 20. Left side at y -4, the end cap
      // (29 points from (20,-4) round (20,0) through 3 half turns), the
      // right side backwards at y 4, the start cap (13 points from (0,4)
      // round the origin through a half turn).
      {"two-point stroke", line({{0, 0}, {20, 0}}), pen(false, true), 4 + 29 + 4 + 13,
       "M0.0,-4.0L6.2,-4.0L11.6,-4.0L20.0,-4.0L21.3,-3.8L22.4,-3.2L23.3,-2.2L23.9,-1.1L24.0,0.2L23.7,1.5L23.0,2.6"
       "L22.1,3.4L20.9,3.9L19.6,4.0L18.3,3.6L17.2,2.9L16.5,1.9L16.1,0.6L16.1,-0.6L16.5,-1.9L17.2,-2.9L18.3,-3.6"
       "L19.6,-4.0L20.9,-3.9L22.1,-3.4L23.0,-2.6L23.7,-1.5L24.0,-0.2L23.9,1.1L23.3,2.2L22.4,3.2L21.3,3.8L20.0,4.0"
       "L20.0,4.0L11.6,4.0L6.2,4.0L0.0,4.0L-1.0,3.9L-1.9,3.5L-2.7,3.0L-3.3,2.3L-3.7,1.4L-4.0,0.5L-4.0,-0.5L-3.7,-1.4"
       "L-3.3,-2.3L-2.7,-3.0L-1.9,-3.5L-1.0,-3.9L0.0,-4.0Z"},
      // Out to x 48 and straight back to the origin: stroke points at 0,
      // 14.82, 27.90, 40.31 and the end 0. The point before the reversal
      // is a sharp corner: 14 points of a half circle round (40.31, 0) on
      // each side instead of a spike; the returning end then has its sides
      // swapped (left (0,4), right (0,-4)) and its caps face the origin.
      {"hairpin", line({{0, 0}, {12, 0}, {24, 0}, {36, 0}, {48, 0}, {0, 0}}), pen(false, true), 18 + 29 + 18 + 13,
       "M0.0,-4.0L14.8,-4.0L27.9,-4.0L40.3,-4.0L41.3,-3.9L42.2,-3.5L43.0,-3.0L43.6,-2.3L44.1,-1.4L44.3,-0.5L44.3,0.5"
       "L44.1,1.4L43.6,2.3L43.0,3.0L42.2,3.5L41.3,3.9L40.3,4.0L0.0,4.0L-1.3,3.8L-2.4,3.2L-3.3,2.2L-3.9,1.1L-4.0,-0.2"
       "L-3.7,-1.5L-3.0,-2.6L-2.1,-3.4L-0.9,-3.9L0.4,-4.0L1.7,-3.6L2.8,-2.9L3.5,-1.9L3.9,-0.6L3.9,0.6L3.5,1.9L2.8,2.9"
       "L1.7,3.6L0.4,4.0L-0.9,3.9L-2.1,3.4L-3.0,2.6L-3.7,1.5L-4.0,0.2L-3.9,-1.1L-3.3,-2.2L-2.4,-3.2L-1.3,-3.8L0.0,-4.0"
       "L0.0,-4.0L40.3,-4.0L41.3,-3.9L42.2,-3.5L43.0,-3.0L43.6,-2.3L44.1,-1.4L44.3,-0.5L44.3,0.5L44.1,1.4L43.6,2.3"
       "L43.0,3.0L42.2,3.5L41.3,3.9L40.3,4.0L27.9,4.0L14.8,4.0L0.0,4.0L-1.0,3.9L-1.9,3.5L-2.7,3.0L-3.3,2.3L-3.7,1.4"
       "L-4.0,0.5L-4.0,-0.5L-3.7,-1.4L-3.3,-2.3L-2.7,-3.0L-1.9,-3.5L-1.0,-3.9L0.0,-4.0Z"},
  };
  for (const Case& c : cases) {
    const std::vector<Point> outline = inkStroke(c.input, c.options);
    EXPECT_EQ(outline.size(), c.points) << c.name;
    EXPECT_EQ(inkPathData(outline), c.path) << c.name;
  }
}

TEST(InkStroke, PressureAndRadius) {
  struct Case {
    double previous, distance, size, expected;
  };
  const Case pressures[] = {
      {0.5, 0, 8, 0.5},          // standing still changes nothing
      {0.5, 8, 8, 0.3625},       // a step of the full size pulls towards 0 by 0.275
      {0.5, 80, 8, 0.3625},      // longer steps count as the full size
      {0.25, 4, 8, 0.284375},    // half a size pulls towards 0.5 by half the rate
      {1, 2, 8, 0.9828125},      // 1 + (0.75 - 1) x 0.25 x 0.275
  };
  for (const Case& c : pressures) {
    EXPECT_DOUBLE_EQ(simulatedPressure(c.previous, c.distance, c.size), c.expected)
        << c.previous << " over " << c.distance;
  }
  // size x (0.5 - thinning x (0.5 - pressure))
  EXPECT_DOUBLE_EQ(inkRadius(8, 0.6, 0.5), 4);
  EXPECT_DOUBLE_EQ(inkRadius(8, 0.6, 1), 6.4);
  EXPECT_DOUBLE_EQ(inkRadius(8, 0.6, 0), 1.6);
  EXPECT_DOUBLE_EQ(inkRadius(8, 0, 0.1), 4);
}

TEST(InkStroke, EditorOptionsFollowTheZoom) {
  struct Case {
    double zoom;
    double size;
  };
  for (const Case& c : {Case{4, 2.5}, Case{2, 2.5}, Case{1, 4}, Case{0.5, 8}, Case{0.25, 16}}) {
    EXPECT_DOUBLE_EQ(editorInkOptions(c.zoom, false, false).size, c.size) << c.zoom;
  }
  const InkOptions mouse = editorInkOptions(1, false, false);
  EXPECT_TRUE(mouse.simulatePressure);
  EXPECT_FALSE(mouse.last);
  EXPECT_DOUBLE_EQ(mouse.thinning, 0.6);
  EXPECT_DOUBLE_EQ(mouse.smoothing, 0.5);
  EXPECT_DOUBLE_EQ(mouse.streamline, 0.45);
  const InkOptions pen = editorInkOptions(1, true, true);
  EXPECT_FALSE(pen.simulatePressure);
  EXPECT_TRUE(pen.last);
}

TEST(InkStroke, StrokePoints) {
  struct Expected {
    double x, y, pressure, runningLength;
  };
  struct Case {
    const char* name;
    std::vector<InkInputPoint> input;
    bool last;
    std::vector<Expected> points;
  };
  const Case cases[] = {
      {"no input", {}, true, {}},
      // Filled in to five; the added points have no pressure (0.5).
      {"two points", {{0, 0, 0.9}, {20, 0, 0.9}}, true,
       {{0, 0, 0.9, 0}, {6.175, 0, 0.5, 9.2625}, {11.6244375, 0, 0.5, 14.7119375}, {20, 0, 0.5, 23.0875}}},
      // The first point starts lighter when the device gave no pressure.
      {"no pressure", {{0, 0, -1}, {20, 0, -1}}, true,
       {{0, 0, 0.25, 0}, {6.175, 0, 0.5, 9.2625}, {11.6244375, 0, 0.5, 14.7119375}, {20, 0, 0.5, 23.0875}}},
      // Shorter than the size: nothing is kept until the final point, which
      // is pulled from the first point while drawing and exact at the end.
      {"short, drawing", line({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}), false,
       {{0, 0, 0.5, 0}, {2.47, 0, 0.5, 0.6175 + 1.235 + 1.8525 + 2.47}}},
      {"short, finished", line({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}), true,
       {{0, 0, 0.5, 0}, {4, 0, 0.5, 0.6175 + 1.235 + 1.8525 + 4}}},
      // One point gets a companion one unit down and right.
      {"one point", {{3, 3, 0.7}}, true, {{3, 3, 0.7, 0}, {4, 4, 0.7, std::sqrt(2.0)}}},
      // Input that never leaves its first position.
      {"standing still", line({{3, 3}, {3, 3}, {3, 3}}), true, {{3, 3, 0.5, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<InkStrokePoint> points = inkStrokePoints(c.input, pen(true, c.last));
    ASSERT_EQ(points.size(), c.points.size()) << c.name;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].point.x, c.points[i].x, 1e-9) << c.name << " point " << i;
      EXPECT_NEAR(points[i].point.y, c.points[i].y, 1e-9) << c.name << " point " << i;
      EXPECT_DOUBLE_EQ(points[i].pressure, c.points[i].pressure) << c.name << " point " << i;
      EXPECT_NEAR(points[i].runningLength, c.points[i].runningLength, 1e-9) << c.name << " point " << i;
    }
  }

  // Vectors point back along the stroke; the first takes the second's.
  const std::vector<InkStrokePoint> down = inkStrokePoints(line({{0, 0}, {0, 30}}), pen(true, true));
  for (const InkStrokePoint& p : down) EXPECT_EQ(p.vector, (Point{0, -1}));
  EXPECT_EQ(inkStrokePoints(line({{3, 3}, {3, 3}}), pen(true, true))[0].vector, (Point{0, 0}));
}

TEST(InkStroke, EdgeShapes) {
  // Two or more points all at one position make a dot: 13 points on a
  // circle of the stroke's radius.
  for (size_t count : {2u, 3u, 9u}) {
    std::vector<InkInputPoint> input(count, InkInputPoint{10, -7, 0.5});
    const std::vector<Point> outline = inkStroke(input, pen(false, true));
    ASSERT_EQ(outline.size(), 13u) << count;
    for (const Point& p : outline) EXPECT_NEAR(distance(p, {10, -7}), 4, 1e-9) << count;
  }
  // One point is a short stroke towards (x + 1, y + 1) with both caps; its
  // first stroke point lies within 3 of the end and adds no side points.
  const std::vector<Point> single = inkStroke(line({{10, 10}}), pen(false, true));
  EXPECT_EQ(single.size(), 1u + 29 + 1 + 13);
  for (const Point& p : single) EXPECT_LE(distance(p, {10, 10}), 4 + std::sqrt(2.0) + 1e-9);

  // Nothing to draw.
  EXPECT_TRUE(inkStroke({}, pen(true, true)).empty());
  InkOptions none = pen(true, true);
  none.size = 0;
  EXPECT_TRUE(inkStroke(line({{0, 0}, {30, 0}}), none).empty());
  none.size = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(inkStroke(line({{0, 0}, {30, 0}}), none).empty());
}

// The half-width of a straight stroke follows the pressure: a pen's own, or
// one simulated from the speed, where long (fast) steps thin the line.
TEST(InkStroke, WidthFollowsPressure) {
  auto halfWidth = [](const std::vector<Point>& outline) {
    double most = 0;
    for (const Point& p : outline) most = std::max(most, std::abs(p.y));
    return most;
  };
  auto straight = [](double step, double pressure) {
    std::vector<InkInputPoint> input;
    for (double x = 0; x <= 200; x += step) input.push_back({x, 0, pressure});
    return input;
  };
  struct Case {
    double pressure, halfWidth;
  };
  for (const Case& c : {Case{1, 6.4}, Case{0.5, 4}, Case{0.1, 2.08}}) {
    EXPECT_NEAR(halfWidth(inkStroke(straight(5, c.pressure), pen(false, true))), c.halfWidth, 1e-9) << c.pressure;
  }
  const double slow = halfWidth(inkStroke(straight(1, 0.5), pen(true, true)));
  const double fast = halfWidth(inkStroke(straight(20, 0.5), pen(true, true)));
  EXPECT_LT(fast, slow);
  EXPECT_GT(slow, 4);  // short steps press harder than the device's 0.5
}

TEST(InkStroke, PathData) {
  EXPECT_EQ(inkPathData({}), "");
  // One decimal as the browser writes it: halves away from zero on the
  // exact value, and a negative that rounds to zero keeps its sign.
  const std::vector<Point> outline{{1.25, -0.04}, {2, 3.96}, {-7.45, 100}};
  EXPECT_EQ(inkPathData(outline), "M1.3,-0.0L2.0,4.0L-7.5,100.0Z");
}

// ---- ink shapes -------------------------------------------------------------------------------

TEST(InkShapes, StoreTheRoundedOutline) {
  struct Case {
    const char* name;
    std::vector<Point> outline;
    const char* colour;
    const char* map;
    const char* xml;  // "" when nothing is created
  };
  const Case cases[] = {
      // Rounded, y turned upwards, the repeated (10,0) dropped, closed.
      {"open outline", {{0.4, 0.4}, {10.2, 0}, {10, -0.4}, {10, 10.6}, {0, 10}}, "", "",
       "<Shape Ink=\"Y\"><Position><Points>0,0, 10,0, 10,-11, 0,-10, 0,0</Points></Position>"
       "<Display><Color Line=\"#111827\" Fill=\"#111827\"/></Display></Shape>"},
      // Halves round up before y turns: 2.5 gives -3, -2.5 gives 2.
      {"halves", {{2.5, 2.5}, {-2.5, -2.5}, {0, 9}}, "", "",
       "<Shape Ink=\"Y\"><Position><Points>3,-3, -2,2, 0,-9, 3,-3</Points></Position>"
       "<Display><Color Line=\"#111827\" Fill=\"#111827\"/></Display></Shape>"},
      {"already closed, in colour, on another map", {{0, 0}, {5, 0}, {5, 5}, {0.2, -0.3}}, "#dc2626", "Second",
       "<Shape Ink=\"Y\"><Position GenoMap=\"Second\"><Points>0,0, 5,0, 5,-5, 0,0</Points></Position>"
       "<Display><Color Line=\"#dc2626\" Fill=\"#dc2626\"/></Display></Shape>"},
      // Back and forth between two points after rounding: no area to fill.
      {"rounds to two distinct points", {{0, 0}, {0.3, 0.2}, {4, 4}, {4.4, 3.6}, {0.1, 0}, {3.8, 4.1}}, "", "", ""},
      {"rounds to one point", {{0, 0}, {0.3, 0.2}, {-0.4, 0}}, "", "", ""},
      {"empty", {}, "", "", ""},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps("<Shapes><Shape/></Shapes>");
    const std::string before = d.toXml();
    const std::string id = addInkShape(d, c.outline, c.colour, c.map);
    if (std::string(c.xml).empty()) {
      EXPECT_EQ(id, "") << c.name;
      EXPECT_EQ(d.toXml(), before) << c.name;
    } else {
      EXPECT_EQ(id, "Shapes#1") << c.name;
      EXPECT_EQ(xmlOf(d, id), c.xml) << c.name;
    }
  }

  // On the active map when no map is named.
  GenoDocument d = withTwoMaps("");
  d.setActiveMap("Second");
  EXPECT_EQ(d.mapOf(*resolveObject(d, addInkShape(d, std::vector<Point>{{0, 0}, {9, 0}, {9, 9}})).element),
            "Second");

  const std::vector<Point> bad{{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}, {5, 5}};
  EXPECT_EQ(messageOf([&] { addInkShape(d, bad); }), "A point needs numbers x and y.");
}

TEST(InkShapes, Recolour) {
  GenoDocument d = withTwoMaps(
      "<Shapes><Shape Ink=\"Y\"><Display><Color Line=\"#111827\" Fill=\"#111827\"/></Display></Shape>"
      "<Shape Ink=\"Y\"/><Shape><Display><Color Line=\"#000000\"/></Display></Shape></Shapes>");
  EXPECT_EQ(inkColour(d, "Shapes#0"), "#111827");
  EXPECT_EQ(inkColour(d, "Shapes#1"), "");
  EXPECT_EQ(inkColour(d, "Shapes#2"), "");  // not ink
  // Each ink shape once; the plain shape keeps its colour.
  EXPECT_EQ(setInkColour(d, {"Shapes#0", "Shapes#1", "Shapes#2", "Shapes#0", "gone"}, "#dc2626"), 2);
  EXPECT_EQ(xmlOf(firstChild(&d.root(), "Shapes")),
            "<Shapes><Shape Ink=\"Y\"><Display><Color Line=\"#dc2626\" Fill=\"#dc2626\"/></Display></Shape>"
            "<Shape Ink=\"Y\"><Display><Color Line=\"#dc2626\" Fill=\"#dc2626\"/></Display></Shape>"
            "<Shape><Display><Color Line=\"#000000\"/></Display></Shape></Shapes>");
}

// ---- conversion -----------------------------------------------------------------------------

// Ink strokes of every kind a selection can hold.
const char* const kInkShapes =
    "<Shapes>"
    "<Shape Ink=\"Y\"><Position><Points>0,0, 20,0, 20,-30, 0,0</Points></Position></Shape>"        // #0
    "<Shape><Position><Points>0,0, 20,0, 20,-30</Points></Position></Shape>"                       // #1 not ink
    "<Shape Ink=\"Y\"><Position GenoMap=\"Second\"><Points>0,0, 5,0, 5,5</Points></Position></Shape>"  // #2
    "<Shape Ink=\"Y\"><Position><Points>0,0, 5,5</Points></Position></Shape>"                      // #3 two points
    "<Shape Ink=\"Y\"><Position><Points>1.5,2, 3,4, 5,6</Points></Position></Shape>"               // #4 fractions
    "<Shape Ink=\"Y\"><Position><Points>-10,5, 4.0,5, 4,10</Points></Position></Shape>"            // #5
    "</Shapes>";

TEST(InkConversion, OnlyWholeInkOnTheActiveMapQualifies) {
  GenoDocument d = withTwoMaps(std::string(kInkShapes) + "<Individuals><Individual ID=\"ind1\"/></Individuals>");
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> shapes;  // empty: does not qualify
    double left, right, bottom, top;
  };
  const Case cases[] = {
      {{"Shapes#0"}, {"Shapes#0"}, 0, 20, -30, 0},
      {{"Shapes#0", "Shapes#5", "Shapes#0"}, {"Shapes#0", "Shapes#5"}, -10, 20, -30, 10},
      {{}, {}},
      {{"Shapes#1"}, {}},              // not ink
      {{"Shapes#0", "Shapes#2"}, {}},  // one on another map
      {{"Shapes#3"}, {}},              // fewer than three points
      {{"Shapes#4"}, {}},              // not whole numbers
      {{"Shapes#0", "ind1"}, {}},
      {{"Shapes#9"}, {}},
  };
  for (const Case& c : cases) {
    const std::optional<InkBounds> bounds = inkBounds(d, c.ids);
    const std::string name = ::testing::PrintToString(c.ids);
    if (c.shapes.empty()) {
      EXPECT_FALSE(bounds) << name;
      continue;
    }
    ASSERT_TRUE(bounds) << name;
    EXPECT_EQ(bounds->shapes, c.shapes) << name;
    EXPECT_EQ((std::vector<double>{bounds->left, bounds->right, bounds->bottom, bounds->top}),
              (std::vector<double>{c.left, c.right, c.bottom, c.top}))
        << name;
  }
}

TEST(InkConversion, ToPerson) {
  // A plain shape between the two strokes must survive their removal.
  GenoDocument d = withTwoMaps(
      "<Shapes>"
      "<Shape Ink=\"Y\"><Position><Points>0,0, 43,0, 43,-30, 0,0</Points></Position>"
      "<Display><Color Line=\"#dc2626\" Fill=\"#dc2626\"/></Display><Comment>first</Comment></Shape>"
      "<Shape><Position><Points>0,0, 1,1</Points></Position></Shape>"
      "<Shape Ink=\"Y\"><Position><Points>0,0, 10,-40, 20,0</Points></Position><Comment>second</Comment></Shape>"
      "</Shapes>");
  const std::string id = inkToPerson(d, {"Shapes#0", "Shapes#2"}, "F");
  EXPECT_EQ(id, "ind00001");
  // Centre (21.5, -20) snapped; the larger side 43 asks for a half-size near
  // 21.5: 24 (XX) is nearer than 16.
  EXPECT_EQ(xmlOf(d, id),
            "<Individual ID=\"ind00001\"><Position Size=\"XX\">20,-20</Position><Gender>F</Gender>"
            "<Display><Colors><Gender Symbol=\"#dc2626\"/></Colors></Display><Comment>first\nsecond</Comment>"
            "</Individual>");
  EXPECT_EQ(xmlOf(firstChild(&d.root(), "Shapes")), "<Shapes><Shape><Position><Points>0,0, 1,1</Points></Position></Shape></Shapes>");

  // The size whose half-size is nearest half the larger side; medium keeps
  // ties with smaller sizes, and an earlier size keeps ties with later ones.
  struct Case {
    int side;
    const char* size;  // "" for medium, which is not written
  };
  for (const Case& c : {Case{16, ""}, Case{9, "T"}, Case{14, ""}, Case{40, "X"}, Case{62, "XXX"}, Case{400, "XXXX"}}) {
    GenoDocument sized = withTwoMaps("<Shapes><Shape Ink=\"Y\"><Position><Points>0,0, " + std::to_string(c.side) +
                                     ",0, 0,-2</Points></Position></Shape></Shapes>");
    const std::string person = inkToPerson(sized, {"Shapes#0"}, "M");
    EXPECT_EQ(resolveObject(sized, person).element->tag, "Individual");
    EXPECT_EQ(pathText(&sized.root(), "Individuals/Individual/Gender"), "M");
    const XmlElement* position = findPath(&sized.root(), "Individuals/Individual/Position");
    EXPECT_EQ(position->attrOr("Size"), c.size) << c.side;
    // No colour on the stroke: black; no comments: none.
    EXPECT_EQ(xmlOf(findPath(&sized.root(), "Individuals/Individual/Display")),
              "<Display><Colors><Gender Symbol=\"#000000\"/></Colors></Display>");
    EXPECT_FALSE(findPath(&sized.root(), "Individuals/Individual/Comment"));
  }
}

TEST(InkConversion, ToPersonRefusals) {
  GenoDocument d = withTwoMaps(kInkShapes);
  const std::string before = d.toXml();
  for (const std::vector<std::string>& ids :
       {std::vector<std::string>{}, {"Shapes#1"}, {"Shapes#0", "Shapes#2"}, {"Shapes#4"}}) {
    EXPECT_EQ(inkToPerson(d, ids, "M"), "") << ::testing::PrintToString(ids);
  }
  EXPECT_EQ(messageOf([&] { inkToPerson(d, {"Shapes#0"}, "P"); }),
            "Unknown gender \"P\" for converted ink: use M or F.");
  EXPECT_EQ(d.toXml(), before);
}

// Two people a (0,0) and b (100,0) on the first map, c on it too, and z on
// the second map; a legend symbol; ink drawn between a and b at y -22 .. -18.
std::string people(std::string_view families = {}) {
  return std::string(
             "<Individuals><Individual ID=\"a\"><Position>0,0</Position></Individual>"
             "<Individual ID=\"b\"><Position>100,0</Position></Individual>"
             "<Individual ID=\"c\"><Position>200,0</Position></Individual>"
             "<Individual ID=\"z\"><Position GenoMap=\"Second\">0,0</Position></Individual>"
             "<Individual ID=\"legend\" IsLabel=\"Y\"><Position>300,0</Position></Individual></Individuals>"
             "<Shapes><Shape Ink=\"Y\"><Position><Points>10,-22, 90,-18, 50,-20</Points></Position>"
             "<Comment>drawn</Comment></Shape></Shapes>") +
         std::string(families);
}

// Parent links joining each family to a person.
std::string parentLinks(std::initializer_list<std::pair<const char*, const char*>> links) {
  std::string out = "<PedigreeLinks>";
  for (const auto& [familyId, person] : links) {
    out += "<PedigreeLink PedigreeLink=\"Parent\" Family=\"" + std::string(familyId) + "\" Individual=\"" +
           person + "\"/>";
  }
  return out + "</PedigreeLinks>";
}

TEST(InkConversion, ToANewCoupleLine) {
  GenoDocument d = withTwoMaps(people());
  const std::string id = inkToRelationship(d, {"Shapes#0"}, "b", "a", "family", "Divorce");
  ASSERT_EQ(id, "fam00001");
  // From first; the line level with the middle of the ink (-20), not below the people.
  EXPECT_EQ(d.parentsOf(id), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(pathText(d.byId(id), "Relation"), "Divorce");
  const FamGeom geom = d.famGeom(*d.byId(id));
  EXPECT_EQ(geom.c, (Point{50, -20}));
  EXPECT_EQ(geom.tl, (Point{0, -20}));
  EXPECT_EQ(geom.tr, (Point{100, -20}));
  EXPECT_EQ(pathText(d.byId(id), "Comment"), "drawn");
  EXPECT_FALSE(findPath(&d.root(), "Shapes/Shape"));

  // The empty relation writes none.
  GenoDocument plain = withTwoMaps(people());
  const std::string couple = inkToRelationship(plain, {"Shapes#0"}, "a", "b", "family", "");
  ASSERT_FALSE(couple.empty());
  EXPECT_FALSE(findPath(plain.byId(couple), "Relation"));
}

TEST(InkConversion, ToTheirCoupleLine) {
  GenoDocument d = withTwoMaps(
      people("<Families><Family ID=\"fam1\"><Relation>Marriage</Relation><Position>50,-60</Position>"
             "<Comment>wed 1990</Comment></Family></Families>") +
      parentLinks({{"fam1", "a"}, {"fam1", "b"}}));
  EXPECT_EQ(coupleLinesBetween(d, "a", "b"), (std::vector<std::string>{"fam1"}));
  EXPECT_EQ(inkToRelationship(d, {"Shapes#0"}, "a", "b", "family", "Separation"), "fam1");
  EXPECT_EQ(xmlOf(d, "fam1"),
            "<Family ID=\"fam1\"><Relation>Separation</Relation><Position>50,-60</Position>"
            "<Comment>wed 1990\ndrawn</Comment></Family>");
  EXPECT_EQ(d.families().size(), 1u);
  EXPECT_FALSE(findPath(&d.root(), "Shapes/Shape"));
}

TEST(InkConversion, ToAnEmotionalRelationship) {
  GenoDocument d = withTwoMaps(people());
  const std::string id = inkToRelationship(d, {"Shapes#0"}, "c", "a", "emotional", "Hostile");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(xmlOf(d, id),
            "<EmotionalRelationship EmotionalLink=\"Hostile\" Entity1=\"c\" Entity2=\"a\">"
            "<Comment>drawn</Comment></EmotionalRelationship>");
  EXPECT_FALSE(findPath(&d.root(), "Shapes/Shape"));
}

TEST(InkConversion, ToRelationshipRefusalsKeepTheInk) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> ids;
    const char* from;
    const char* to;
    const char* type;
    const char* kind;
  };
  const std::string twoLines = people("<Families><Family ID=\"f1\"/><Family ID=\"f2\"/></Families>") +
                               parentLinks({{"f1", "a"}, {"f1", "b"}, {"f2", "b"}, {"f2", "a"}});
  const std::string threeParents =
      people("<Families><Family ID=\"f1\"/></Families>") + parentLinks({{"f1", "a"}, {"f1", "b"}, {"f1", "c"}});
  const Case cases[] = {
      {"two couple lines join them", twoLines, {"Shapes#0"}, "a", "b", "family", "Marriage"},
      {"their couple line has three parents", threeParents, {"Shapes#0"}, "a", "b", "family", "Marriage"},
      {"the same person twice", people(), {"Shapes#0"}, "a", "Individuals#0", "emotional", "Hostile"},
      {"a legend symbol", people(), {"Shapes#0"}, "a", "legend", "emotional", "Hostile"},
      {"a person on another map", people(), {"Shapes#0"}, "a", "z", "family", "Marriage"},
      {"nobody", people(), {"Shapes#0"}, "a", "", "family", "Marriage"},
      {"not a person", people(), {"Shapes#0"}, "a", "Shapes#0", "emotional", "Hostile"},
      {"no emotional kind", people(), {"Shapes#0"}, "a", "b", "emotional", ""},
      {"no ink selected", people(), {}, "a", "b", "family", "Marriage"},
      {"not only ink", people(), {"Shapes#0", "a"}, "a", "b", "family", "Marriage"},
  };
  for (const Case& c : cases) {
    GenoDocument d = withTwoMaps(c.body);
    const std::string before = d.toXml();
    EXPECT_EQ(inkToRelationship(d, c.ids, c.from, c.to, c.type, c.kind), "") << c.name;
    EXPECT_EQ(d.toXml(), before) << c.name;
  }

  GenoDocument twice = withTwoMaps(twoLines);
  EXPECT_EQ(coupleLinesBetween(twice, "a", "b"), (std::vector<std::string>{"f1", "f2"}));
  EXPECT_EQ(messageOf([&] { inkToRelationship(twice, {"Shapes#0"}, "a", "b", "social", "Other"); }),
            "Unknown relationship type \"social\" for converted ink: use family or emotional.");
}

}  // namespace
}  // namespace tressolind
