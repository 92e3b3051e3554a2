#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include "render/line_geometry.h"
#include "tressolind/renderer.h"

namespace tressolind {
namespace {

// ---- polyline geometry ----------------------------------------------------

TEST(LineGeometry, PointAtWalksSegmentsAndSkipsEmptyOnes) {
  Polyline line = {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}};
  struct Case {
    double distance, x, y, ux, uy;
  } cases[] = {
      {0, 0, 0, 1, 0}, {4, 4, 0, 1, 0}, {10, 10, 0, 1, 0}, {15, 10, 5, 0, 1}, {99, 10, 10, 0, 1},
  };
  for (const Case& c : cases) {
    LinePoint p = pointAt(line, c.distance);
    EXPECT_DOUBLE_EQ(p.x, c.x) << c.distance;
    EXPECT_DOUBLE_EQ(p.y, c.y) << c.distance;
    EXPECT_DOUBLE_EQ(p.ux, c.ux) << c.distance;
    EXPECT_DOUBLE_EQ(p.uy, c.uy) << c.distance;
  }
  LinePoint still = pointAt({{3, 4}, {3, 4}}, 5);
  EXPECT_EQ(still.x, 3);
  EXPECT_EQ(still.ux, 1);
  EXPECT_EQ(pointAt({}, 1).x, 0);  // nothing to walk: no crash
  EXPECT_DOUBLE_EQ(polylineLength(line), 20);
}

TEST(LineGeometry, SubPolylineOffsetAndInset) {
  Polyline line = {{0, 0}, {10, 0}, {10, 10}};
  EXPECT_EQ(subPolyline(line, 5, 15), (Polyline{{5, 0}, {10, 0}, {10, 5}}));
  EXPECT_EQ(subPolyline(line, 10, 15), (Polyline{{10, 0}, {10, 5}}));  // a vertex at `from` is not repeated

  // Left normal of the chord (dx, dy) is (-dy, dx): a rightward line moves down the canvas.
  EXPECT_EQ(offsetPolyline({{0, 0}, {10, 0}}, 3), (Polyline{{0, 3}, {10, 3}}));
  EXPECT_EQ(offsetPolyline(line, 0), line);
  Polyline corner = offsetPolyline(line, std::sqrt(2.0));  // chord from (0,0) to (10,10) at the corner
  EXPECT_NEAR(corner[1].x, 9, 1e-12);
  EXPECT_NEAR(corner[1].y, 1, 1e-12);
  EXPECT_EQ(offsetPolyline({{5, 5}, {5, 5}}, 4), (Polyline{{5, 5}, {5, 5}}));  // no direction: no move

  Polyline inset = insetEnds({{0, 0}, {100, 0}}, 14);
  EXPECT_NEAR(inset[0].x, 14, 1e-9);
  EXPECT_NEAR(inset[1].x, 86, 1e-9);
  EXPECT_EQ(insetEnds({{0, 0}, {20, 0}}, 14), (Polyline{{9, 0}, {11, 0}}));  // at most 45% of a segment
  EXPECT_EQ(insetEnds({{0, 0}, {0, 0}}, 14), (Polyline{{0, 0}, {0, 0}}));
}

TEST(LineGeometry, ClipWhileCutsAtTheOutline) {
  auto inCircle = [](Point p) { return p.x * p.x + p.y * p.y <= 100; };
  EXPECT_TRUE(clipWhile({{0, 0}, {5, 0}}, inCircle).empty());  // wholly inside: nothing left
  Polyline outside = {{20, 0}, {0, 0}};
  EXPECT_EQ(clipWhile(outside, inCircle), outside);
  Polyline cut = clipWhile({{0, 0}, {5, 0}, {40, 0}, {40, 40}}, inCircle);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_NEAR(cut[0].x, 10, 1e-4);
  EXPECT_GT(cut[0].x, 10);  // the outer end of the last bisection
  EXPECT_EQ(cut[1], (Point{40, 0}));
}

TEST(LineGeometry, SmoothCurveSamples) {
  // Two points: a quadratic bowed by min(0.08 × length, 18) to the left.
  Polyline two = smoothCurve({{0, 0}, {100, 0}});
  ASSERT_EQ(two.size(), 26u);  // ceil(100 / 4) + 1
  EXPECT_EQ(two.front(), (Point{0, 0}));
  EXPECT_EQ(two.back(), (Point{100, 0}));
  EXPECT_NEAR(two[two.size() / 2 - 1].y + two[two.size() / 2].y, 2 * 4 * 0.9, 1);  // bows towards +y
  Polyline shortOne = smoothCurve({{0, 0}, {4, 0}});
  EXPECT_EQ(shortOne.size(), 9u);  // at least 8 steps
  EXPECT_EQ(smoothCurve({{1, 1}, {1, 1}}).size(), 9u);  // no length: no division by zero
  for (const Point& p : smoothCurve({{1, 1}, {1, 1}})) EXPECT_FALSE(std::isnan(p.x));

  // Three or more: a Catmull-Rom spline through every point.
  Polyline three = smoothCurve({{0, 0}, {40, 40}, {80, 0}});
  EXPECT_EQ(three.front(), (Point{0, 0}));
  EXPECT_EQ(three.size(), 1u + 15 + 15);  // ceil(56.6 / 4) samples per segment
  EXPECT_NEAR(three[15].x, 40, 1e-9);
  EXPECT_NEAR(three[15].y, 40, 1e-9);
  EXPECT_NEAR(three.back().x, 80, 1e-9);
}

TEST(LineGeometry, ZigzagArrowAndPoints) {
  // 32 long at wavelength 16: 2 waves, 8 steps of 4, swinging 4 to either side.
  EXPECT_EQ(zigzagPath({{0, 0}, {32, 0}}, 16, 1),
            "M0.0,0.0L4.0,4.0L8.0,0.0L12.0,-4.0L16.0,0.0L20.0,4.0L24.0,0.0L28.0,-4.0L32.0,0.0");
  EXPECT_EQ(zigzagPath({{0, 0}, {32, 0}}, 16, -1).substr(0, 16), "M0.0,0.0L4.0,-4.");
  std::string tiny = zigzagPath({{0, 0}, {2, 0}}, 16, 1);  // at least one wave
  EXPECT_EQ(std::count(tiny.begin(), tiny.end(), 'L'), 4) << tiny;

  EXPECT_EQ(arrowHead({{0, 0}, {20, 0}}, "#123"),
            "<path d=\"M20.0,0.0L12.0,4.0L12.0,-4.0Z\" fill=\"#123\" stroke=\"none\"/>");
  EXPECT_EQ(arrowHead({{0, 0}, {0, 20}, {0, 20}}, "red"),  // a repeated end point keeps the direction
            "<path d=\"M0.0,20.0L-4.0,12.0L4.0,12.0Z\" fill=\"red\" stroke=\"none\"/>");
  EXPECT_EQ(arrowHead({{1, 1}}, "red"), "");

  EXPECT_EQ(canvasPoints("10,20, -5 , -7 3,4"), (Polyline{{10, -20}, {-5, 7}, {3, -4}}));
  std::string w = "150";
  EXPECT_EQ(numberOr(&w, 100), 150);
  EXPECT_EQ(numberOr(nullptr, 100), 100);
  std::string junk = "wide";
  EXPECT_EQ(numberOr(&junk, 40), 40);
}

// ---- drawing --------------------------------------------------------------

std::string people(const std::string& more = {}) {
  return "<Individuals><Individual ID=\"a\"><Gender>M</Gender><Position>0,0</Position></Individual>"
         "<Individual ID=\"b\"><Gender>M</Gender><Position>58,0</Position></Individual>" +
         more + "</Individuals>";
}

std::string emo(const std::string& type, const std::string& e1 = "a", const std::string& e2 = "b",
                const std::string& inner = {}) {
  return "<EmotionalRelationship EmotionalLink=\"" + type + "\" Entity1=\"" + e1 + "\" Entity2=\"" + e2 + "\">" +
         inner + "</EmotionalRelationship>";
}

std::string draw(const std::string& body, const std::string& notation, bool smooth = false,
                 bool hideEmotional = false) {
  GenoDocument doc = GenoDocument::parse("<GenoPro>" + body + "</GenoPro>");
  RenderOptions options;
  options.notation = notation;
  options.smooth = smooth;
  options.hideEmotional = hideEmotional;
  return GenogramRenderer(doc, doc.defaultMap(), {}, options).render();
}

// The relationship groups of a drawing, in order.
std::vector<std::string> lines(const std::string& svg) {
  std::vector<std::string> found;
  std::regex group("<g class=\"obj (emo|soc)[^]*?</g>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), group); it != std::sregex_iterator(); ++it) {
    found.push_back(it->str());
  }
  return found;
}

std::string routeOf(const std::string& group) {
  std::smatch m;
  return std::regex_search(group, m, std::regex("data-route=\"([^\"]*)\"")) ? m[1].str() : std::string();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RelationshipLines, ParallelRelationshipsFanOut) {
  std::string body = people("<Individual ID=\"c\"><Gender>F</Gender><Position>0,-100</Position></Individual>") +
                     "<EmotionalRelationships>" + emo("Friendship") + emo("Friendship") +
                     emo("Friendship", "b", "a") +  // reversed: stays on its own side
                     emo("Hate", "a", "b", "<Position><Points>29,40</Points></Position>") +  // bent: not fanned
                     emo("Love", "a", "c") + "</EmotionalRelationships><SocialRelationships>" +
                     "<SocialRelationship Entity1=\"c\" Entity2=\"a\"/></SocialRelationships>";
  std::vector<std::string> drawn = lines(draw(body, "genopro"));
  ASSERT_EQ(drawn.size(), 6u);
  // Social lines are drawn first; c-a is shared by an emotional and a social
  // line, 4.5 to either side (route points round halves upwards).
  EXPECT_EQ(routeOf(drawn[0]), "-4,100 -4,0");
  EXPECT_EQ(routeOf(drawn[1]), "0,-9 58,-9");
  EXPECT_EQ(routeOf(drawn[2]), "0,0 58,0");
  EXPECT_EQ(routeOf(drawn[3]), "58,9 0,9");
  EXPECT_EQ(routeOf(drawn[4]), "0,0 29,-40 58,0");
  EXPECT_EQ(routeOf(drawn[5]), "5,0 5,100");
}

TEST(RelationshipLines, FanLineMeasures) {
  // GenoPro pulls both ends 14 inwards: a 30-long guide line from x 14 to 44.
  std::string svg = draw(people() + "<EmotionalRelationships>" + emo("Fan") + "</EmotionalRelationships>", "genopro");
  std::vector<std::string> drawn = lines(svg);
  ASSERT_EQ(drawn.size(), 1u);
  const std::string& g = drawn[0];
  EXPECT_TRUE(has(g, "<g class=\"obj emo\" data-id=\"EmotionalRelationships#0\" data-route=\"0,0 58,0\" "
                     "stroke=\"#404040\" fill=\"none\" stroke-width=\"1.5\" stroke-linecap=\"butt\" "
                     "stroke-linejoin=\"miter\">"))
      << g;
  EXPECT_TRUE(has(g, "<path d=\"M0.0,0.0L58.0,0.0\" class=\"hit\"/>")) << g;
  // h = 3, marker at 10, gap 7 to 13, rails end at 22, chevron 8 long at the end.
  EXPECT_TRUE(has(g, "<path d=\"M14.0,0.0L21.0,0.0\"/><path d=\"M27.0,0.0L36.0,0.0\"/>")) << g;
  EXPECT_TRUE(has(g, "<circle cx=\"24\" cy=\"0\" r=\"3\"/>")) << g;
  EXPECT_TRUE(has(g, "<path d=\"M36.0,-4.0L44.0,0.0L36.0,4.0\" data-part=\"marker\"/>")) << g;
}

TEST(RelationshipLines, ArrowPointsAtEntity2) {
  std::string forward = lines(draw(people() + "<EmotionalRelationships>" + emo("AbusePhysical") +
                                       "</EmotionalRelationships>",
                                   "genopro"))[0];
  std::string backward = lines(draw(people() + "<EmotionalRelationships>" + emo("AbusePhysical", "b", "a") +
                                        "</EmotionalRelationships>",
                                    "genopro"))[0];
  EXPECT_TRUE(has(forward, "M36.0,-4.0L44.0,0.0L36.0,4.0Z\" data-part=\"marker\" fill=\"#0000FF\"")) << forward;
  EXPECT_TRUE(has(backward, "M22.0,4.0L14.0,0.0L22.0,-4.0Z\" data-part=\"marker\" fill=\"#0000FF\"")) << backward;
}

TEST(RelationshipLines, StylesPerNotation) {
  struct Case {
    const char* type;
    const char* notation;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      // McGoldrick clips at the symbols (x 8 to 50): one red line with two bars across its middle.
      {"Cutoff", "mcgoldrick",
       {"stroke=\"#FF0000\"", "<path d=\"M8.0,0.0L50.0,0.0\"/>",
        "<path d=\"M26.6,-5.0L26.6,5.0M31.4,-5.0L31.4,5.0\" data-part=\"marker\"/>"},
       {"stroke-dasharray"}},
      // GenoPro: dashed, broken around the bars (h 3, gap 4 either side of 29).
      {"Cutoff", "genopro",
       {"<path d=\"M14.0,0.0L25.0,0.0\" stroke-dasharray=\"4 3\"/>",
        "<path d=\"M33.0,0.0L44.0,0.0\" stroke-dasharray=\"4 3\"/>",
        "<path d=\"M27.2,-5.0L27.2,5.0M30.8,-5.0L30.8,5.0\" data-part=\"marker\"/>"},
       {}},
      {"AbuseSexual", "genopro",
       {"stroke=\"#0000FF\"", "<path d=\"M14.0,-4.0L36.0,-4.0\"/>", "<path d=\"M14.0,4.0L36.0,4.0\"/>",
        "<path d=\"M14.0,0.0L19.5,4.0L25.0,0.0L30.5,-4.0L36.0,0.0\"/>",
        "<path d=\"M14.0,0.0L19.5,-4.0L25.0,0.0L30.5,4.0L36.0,0.0\"/>"},
       {}},
      {"AbuseSexual", "mcgoldrick",
       {"stroke=\"#FF0000\"", "<path d=\"M8.0,-4.0L", "<path d=\"M8.0,4.0L", "<path d=\"M8.0,0.0L12.3,4.0"},
       {"M8.0,0.0L12.3,-4.0"}},
      // Rails of a hostile line keep their own grey; the zigzag keeps the type colour.
      {"HostileClose", "genopro", {"stroke=\"#FF0000\"", "<path d=\"M14.0,-4.0L44.0,-4.0\" stroke=\"#404040\"/>"}, {}},
      {"Unheard", "genopro",
       {"stroke=\"#404040\"", "<path d=\"M14.0,0.0L26.0,0.0\"/>",
        "<text x=\"29\" y=\"3\" font-size=\"10\" fill=\"#404040\" stroke=\"none\" text-anchor=\"middle\">?</text>"},
       {}},
      {"", "mcgoldrick", {"stroke=\"#FF0000\" fill=\"none\" stroke-width=\"1\"", "<path d=\"M8.0,0.0L50.0,0.0\"/>"},
       {"data-part"}},
      {"Intimacy", "genopro", {"<path d=\"M16.5,-5.0L16.5,5.0M21.5,-5.0L21.5,5.0"}, {}},
      {"Psyritual", "genopro", {"<circle cx=\"17.75\" cy=\"0\" r=\"3.75\"/>", "<circle cx=\"40.25\" cy=\"0\" r=\"3.75\"/>"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> drawn = lines(
        draw(people() + "<EmotionalRelationships>" + emo(c.type) + "</EmotionalRelationships>", c.notation));
    ASSERT_EQ(drawn.size(), 1u) << c.type;
    SCOPED_TRACE(std::string(c.type) + " in " + c.notation + ":\n" + drawn[0]);
    for (const std::string& p : c.present) EXPECT_TRUE(has(drawn[0], p)) << "missing " << p;
    for (const std::string& p : c.absent) EXPECT_FALSE(has(drawn[0], p)) << "unexpected " << p;
  }
}

TEST(RelationshipLines, DisplayColourOverridesTypeAndRailColours) {
  std::vector<std::string> drawn =
      lines(draw(people() + "<EmotionalRelationships>" + emo("HostileClose", "a", "b", "<Display Color=\"#00AA00\"/>") +
                     "</EmotionalRelationships>",
                 "genopro"));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_TRUE(has(drawn[0], "stroke=\"#00AA00\"")) << drawn[0];
  EXPECT_FALSE(has(drawn[0], "#404040")) << drawn[0];
}

TEST(RelationshipLines, SocialLines) {
  std::string body = people(
                         "<Individual ID=\"far\"><Gender>F</Gender><Position GenoMap=\"Other\">0,0</Position>"
                         "</Individual>") +
                     "<GenoMaps><GenoMap Name=\"Main\"/><GenoMap Name=\"Other\"/></GenoMaps>"
                     "<SocialEntities><SocialEntity ID=\"org\"><Position Width=\"100\" Height=\"40\">100,20</Position>"
                     "</SocialEntity></SocialEntities><SocialRelationships>"
                     "<SocialRelationship Connection=\"Employee\" Entity1=\"a\" Entity2=\"org\">"
                     "<Display Pattern=\"-.\"><Color Line=\"\"/><Arrow End=\"Y\"/></Display></SocialRelationship>"
                     "<SocialRelationship Connection=\"Caretaker\" Entity1=\"b\" Entity2=\"a\"/>"
                     "<SocialRelationship Entity1=\"a\" Entity2=\"far\"/>"
                     "<SocialRelationship Entity1=\"a\" Entity2=\"missing\"/>"
                     "<SocialRelationship Entity2=\"a\"/>"
                     "</SocialRelationships>";
  std::string svg = draw(body, "mcgoldrick", false, true);
  std::vector<std::string> drawn = lines(svg);
  ASSERT_EQ(drawn.size(), 2u) << svg;
  // Ends at the organisation's box edge; dashes of pattern 3 in the default navy.
  EXPECT_TRUE(has(drawn[0], "<g class=\"obj soc\" data-id=\"SocialRelationships#0\" data-route=\"0,0 150,0\" "
                            "stroke=\"#000080\" fill=\"none\" stroke-width=\"1.5\">"))
      << drawn[0];
  EXPECT_TRUE(has(drawn[0], "<path d=\"M8.0,0.0L100.0,0.0\" stroke-dasharray=\"8 3 1.5 3\"/>")) << drawn[0];
  EXPECT_TRUE(has(drawn[0], "<path d=\"M100.0,0.0L92.0,4.0L92.0,-4.0Z\" fill=\"#000080\" stroke=\"none\"/>"))
      << drawn[0];
  // A caretaker connection is the emotional Caretaker line, shown even with emotional lines hidden.
  EXPECT_TRUE(has(drawn[1], "<g class=\"obj emo\" data-id=\"SocialRelationships#1\"")) << drawn[1];
  EXPECT_TRUE(has(drawn[1], "stroke=\"#FF0000\"")) << drawn[1];
  EXPECT_TRUE(has(drawn[1], "data-part=\"marker\"")) << drawn[1];
}

TEST(RelationshipLines, HiddenEmotionalLinesAndDanglingEnds) {
  std::string body = people() + "<EmotionalRelationships>" + emo("Love") + emo("Love", "a", "nobody") +
                     emo("Love", "", "b") + emo("Love", "a", "a") + "</EmotionalRelationships>";
  EXPECT_EQ(lines(draw(body, "mcgoldrick", false, true)).size(), 0u);
  // A line from a person to itself lies wholly inside the symbol: not drawn.
  EXPECT_EQ(lines(draw(body, "mcgoldrick")).size(), 1u);
  EXPECT_EQ(lines(draw(body, "genopro", true)).size(), 1u);
}

TEST(RelationshipLines, SmoothLinesMeetAtTheEnds) {
  std::string body = people() + "<EmotionalRelationships>" + emo("Plain") + emo("Plain") + "</EmotionalRelationships>";
  std::vector<std::string> drawn = lines(draw(body, "mcgoldrick", true));
  ASSERT_EQ(drawn.size(), 2u);
  std::vector<std::vector<double>> ys;
  for (const std::string& g : drawn) {
    std::string visible = g.substr(g.find("class=\"hit\"/>"));
    std::vector<double> y;
    std::regex point("[ML]([-0-9.]+),([-0-9.]+)");
    for (auto it = std::sregex_iterator(visible.begin(), visible.end(), point); it != std::sregex_iterator(); ++it) {
      y.push_back(std::stod((*it)[2]));
    }
    ASSERT_GT(y.size(), 8u) << g;  // a curve, not a straight line
    EXPECT_TRUE(has(visible, "M8.0,")) << visible;  // clipped at the first symbol
    ys.push_back(y);
  }
  // The pair spreads by the full 9 in the middle and draws together at the ends.
  ASSERT_EQ(ys[0].size(), ys[1].size());
  double widest = 0;
  for (size_t i = 0; i < ys[0].size(); ++i) widest = std::max(widest, ys[1][i] - ys[0][i]);
  EXPECT_NEAR(widest, 9, 0.3);
  EXPECT_LT(ys[1].front() - ys[0].front(), 5);
  EXPECT_LT(ys[1].back() - ys[0].back(), 5);
}

}  // namespace
}  // namespace tressolind
