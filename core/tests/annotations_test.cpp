/*
 * Checks the SVG drawn for labels, organisations, pictures, households, shapes and special symbols
 * by rendering a small document and searching the output for exact fragments. `draw` wraps a body
 * in a GenoPro root, parses it and renders the default map, with an optional selection and
 * picture-URL lookup. `has` is a plain substring test, and `label` builds a one-label body. `line`
 * asks a renderer over a blank document for a text line at font size 11, so the expected text
 * elements always match the renderer's own text format.
 */
#include <gtest/gtest.h>

#include <string>

#include "tressolind/renderer.h"

namespace tressolind {
namespace {

// `sel` lists the ids to draw as selected. `pictures` maps a picture id to a URL, and the picture
// tests show that an empty function or an empty result draws a placeholder instead of an image.
std::string draw(const std::string& body, std::vector<std::string> sel = {},
                 std::function<std::string(const std::string&)> pictures = {}) {
  GenoDocument doc = GenoDocument::parse("<GenoPro>" + body + "</GenoPro>");
  RenderOptions options;
  options.pictures = std::move(pictures);
  return GenogramRenderer(doc, doc.defaultMap(), std::move(sel), options).render();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The default position has no size, and the cases show such a label drawn as a 100 × 40 box whose
// corner is at the origin.
std::string label(const std::string& inner, const std::string& position = "<Position>0,0</Position>") {
  return "<Labels><Label>" + position + inner + "</Label></Labels>";
}

// Builds an expected text element with the same call the renderer uses for box text, so only
// coordinates, anchor and colour vary between expectations.
std::string line(double x, double y, const char* content, const char* anchor, const char* colour = "#000000") {
  GenoDocument doc = GenoDocument::blank();
  return GenogramRenderer(doc, doc.defaultMap()).text(x, y, content, 11, colour, anchor);
}

// `present` holds fragments that must all appear somewhere in the SVG; their order and what else
// is drawn are not checked.
TEST(Boxes, TextLinesAndAlignment) {
  struct Case {
    std::string body;
    std::vector<std::string> present;
  } cases[] = {
      // Three short paragraphs centred in 100 × 40: baselines 20 - 14 + 4, then +14 and +28.
      {label("<Text>One\nTwo\r\nThree</Text>"),
       {line(50, 10, "One", "middle"), line(50, 24, "Two", "middle"), line(50, 38, "Three", "middle")}},
      // Top and left alignment with padding 5.
      {label("<Text Padding=\"5\">One\nTwo<Alignment Horizontal=\"Left\" Vertical=\"Top\"/></Text>"),
       {line(5, 16, "One", "start"), line(5, 30, "Two", "start")}},
      {label("<Text Padding=\"10\">Top<Alignment Vertical=\"Top\"/></Text>",
             "<Position Width=\"60\" Height=\"30\">20,-10</Position>"),
       {line(50, 31, "Top", "middle")}},
      // Paragraphs wrap to the inner width (100 - 2 × 5); an empty paragraph keeps its line.
      {label("<Text>alpha beta gamma delta\n\nend</Text>"),
       {line(50, 3, "alpha beta gamma", "middle"), line(50, 17, "delta", "middle"), line(50, 45, "end", "middle")}},
      {label("<Text>Hi</Text><Display><Color Fill=\"#EEEEEE\" Border=\"Transparent\" Text=\"#112233\"/></Display>"),
       {"<rect x=\"0\" y=\"0\" width=\"100\" height=\"40\" fill=\"#EEEEEE\" stroke=\"none\"/>",
        line(50, 24, "Hi", "middle", "#112233")}},
      {label("<Text>Hi</Text>"),
       {"<g class=\"obj label\" data-id=\"Labels#0\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"40\" fill=\"none\" "
        "stroke=\"none\"/><rect x=\"0\" y=\"0\" width=\"100\" height=\"40\" class=\"hit\"/>"}},
      {"<SocialEntities><SocialEntity ID=\"entity1\"><Position Width=\"160\" Height=\"80\">10,20</Position>"
       "<Text>Organization</Text></SocialEntity></SocialEntities>",
       {"<g class=\"obj entity\" data-id=\"entity1\"><rect x=\"10\" y=\"-20\" width=\"160\" height=\"80\" "
        "fill=\"#FFFFE0\" stroke=\"#000000\"/>",
        line(90, 24, "Organization", "middle")}},
  };
  // Each body is rendered on its own, so every label here is Labels#0.
  for (const Case& c : cases) {
    std::string svg = draw(c.body);
    for (const std::string& p : c.present) EXPECT_TRUE(has(svg, p)) << p << "\n" << svg;
  }
}

// `pic1` has a name and `pic2` has none, which lets the placeholder caption fall back to
// "Picture".
TEST(Boxes, PictureWhenThereIsNoText) {
  std::string pictures = "<Pictures><Picture ID=\"pic1\"><Name>Grandma's house</Name></Picture>"
                         "<Picture ID=\"pic2\"/></Pictures>";
  // Returns an empty URL for every id except pic1; `&` is there to check escaping in the href.
  auto url = [](const std::string& id) { return id == "pic1" ? std::string("blob:x?a=1&b=2") : std::string(); };

  // With no URL function the box shows a dashed placeholder inset by 2 on each side (100 - 2 × 2 =
  // 96 wide), captioned with the picture's name.
  std::string unlinked = draw(pictures + label("<Pictures Primary=\"pic1\"/>"));
  EXPECT_TRUE(has(unlinked, "<rect x=\"2\" y=\"2\" width=\"96\" height=\"36\" fill=\"#f1f1ee\" stroke=\"#b9b9b2\" "
                            "stroke-dasharray=\"3 2\"/>"))
      << unlinked;
  EXPECT_TRUE(has(unlinked, ">Grandma's house</text>")) << unlinked;
  EXPECT_TRUE(has(unlinked, "<text x=\"50\" y=\"24\" font-size=\"10\" fill=\"#77776f\"")) << unlinked;
  EXPECT_TRUE(has(draw(pictures + label("<Pictures Primary=\"pic2\"/>")), ">Picture</text>"));
  // A primary picture id that matches no picture draws no placeholder at all.
  EXPECT_FALSE(has(draw(pictures + label("<Pictures Primary=\"gone\"/>")), "#f1f1ee"));

  std::string linked = draw(pictures + label("<Pictures Primary=\"pic1\"/>"), {}, url);
  // The clip-path id is built from the object id with `#` replaced by `_`, and the image is scaled
  // to the full 100 × 40 box.
  EXPECT_TRUE(has(linked, "<clipPath id=\"lp_Labels_0\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"40\"/>"
                          "</clipPath><image href=\"blob:x?a=1&amp;b=2\" x=\"0\" y=\"0\" width=\"100\" height=\"40\" "
                          "preserveAspectRatio=\"xMidYMid meet\" clip-path=\"url(#lp_Labels_0)\"/>"))
      << linked;
  // A label with text draws its text and no picture, even when a URL exists.
  std::string withText = draw(pictures + label("<Text>Caption</Text><Pictures Primary=\"pic1\"/>"), {}, url);
  EXPECT_FALSE(has(withText, "<image")) << withText;
}

// Stored y values are flipped when drawn, so the point 100,-50 appears as 100,50 in both
// `data-verts` and the polygon.
TEST(Households, NeedThreeVertices) {
  auto household = [](const std::string& points, const std::string& display) {
    return draw("<Households><Household><Position><Points>" + points + "</Points></Position>" + display +
                "</Household></Households>");
  };
  // Two vertices are not enough to draw a household.
  EXPECT_FALSE(has(household("0,0, 10,10", ""), "obj hh"));
  // Pattern "." gives the dash "2 3", a Transparent fill is drawn as "none", and with no Line
  // colour the stroke is #008000.
  std::string dotted = household("0,0, 100,0, 100,-50", "<Display Pattern=\".\"><Color Fill=\"Transparent\"/></Display>");
  EXPECT_TRUE(has(dotted, "<g class=\"obj hh\" data-id=\"Households#0\" data-verts=\"0,0 100,0 100,50\">"
                          "<polygon points=\"0,0 100,0 100,50\" fill=\"none\" stroke=\"#008000\" stroke-width=\"2\" "
                          "stroke-dasharray=\"2 3\"/><polygon class=\"hit\" points=\"0,0 100,0 100,50\"/></g>"))
      << dotted;
  // Without a pattern the outline is drawn solid.
  EXPECT_FALSE(has(household("0,0, 100,0, 100,-50", "<Display><Color Line=\"#FF00FF\"/></Display>"), "dasharray"));
}

// `present` is only checked when `drawn` is true; otherwise the test only checks that no shape
// group appears.
TEST(Shapes, ClosedOpenArrowAndInk) {
  struct Case {
    std::string shape;
    std::string present;
    bool drawn;
  } cases[] = {
      {"<Shape><Position><Points>5,5</Points></Position></Shape>", "", false},
      // Last point repeats the first: closed and filled.
      {"<Shape><Position><Points>0,0, 200,0, 200,-120, 0,-120, 0,0</Points></Position>"
       "<Display><Color Fill=\"#DCFFDC\"/></Display></Shape>",
       "data-verts=\"0,0 200,0 200,120 0,120 0,0\"><path d=\"M0.0,0.0L200.0,0.0L200.0,120.0L0.0,120.0L0.0,0.0\" "
       "fill=\"#DCFFDC\" stroke=\"#000000\" stroke-width=\"2\"/><path class=\"hit\" d=\"M0.0,0.0L200.0,0.0L200.0,"
       "120.0L0.0,120.0L0.0,0.0\"/></g>",
       true},
      // The same outline without the repeated point is open and unfilled.
      {"<Shape><Position><Points>0,0, 200,0, 200,-120, 0,-120</Points></Position>"
       "<Display><Color Fill=\"#DCFFDC\"/></Display></Shape>",
       "fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/><path class=\"hit\" "
       "d=\"M0.0,0.0L200.0,0.0L200.0,120.0L0.0,120.0\" fill=\"none\"/>",
       true},
      {"<Shape><Position><Points>0,0, 200,0</Points></Position><Display><Arrow End=\"Y\"/>"
       "<Color Line=\"#0000FF\"/></Display></Shape>",
       "stroke=\"#0000FF\" stroke-width=\"2\"/><path d=\"M200.0,0.0L192.0,4.0L192.0,-4.0Z\" fill=\"#0000FF\" "
       "stroke=\"none\"/>",
       true},
      {"<Shape Ink=\"Y\"><Position><Points>0,0, 10,0, 10,-10</Points></Position>"
       "<Display><Color Line=\"#333333\"/></Display></Shape>",
       "<g class=\"obj shp ink\" data-id=\"Shapes#0\"><path d=\"M0.0,0.0L10.0,0.0L10.0,10.0Z\" fill=\"#333333\" "
       "stroke=\"#333333\" stroke-width=\"0.6\" stroke-linejoin=\"round\"/><path class=\"hit\" "
       "d=\"M0.0,0.0L10.0,0.0L10.0,10.0Z\"/></g>",
       true},
  };
  // Each shape is rendered alone, so every one is Shapes#0.
  for (const Case& c : cases) {
    std::string svg = draw("<Shapes>" + c.shape + "</Shapes>");
    // `drawn` decides whether the "obj shp" group may appear at all.
    EXPECT_EQ(has(svg, "obj shp"), c.drawn) << c.shape << "\n" << svg;
    if (c.drawn) EXPECT_TRUE(has(svg, c.present)) << c.shape << "\n" << svg;
  }
  // An ink stroke with only two points is not drawn, so it leaves no `data-verts`.
  EXPECT_FALSE(has(draw("<Shapes><Shape Ink=\"Y\"><Position><Points>0,0, 5,5</Points></Position></Shape></Shapes>"),
                   "data-verts"));
}

// s1 is selected, which adds the "sel" class and a selection box; s2 is left at the default size
// with its own colour.
TEST(SpecialSymbols, SecretsWavesAndSelection) {
  std::string svg = draw(
      "<SpecialSymbols><SpecialSymbol ID=\"s1\" Symbol=\"Immigration\"><Position Size=\"L\">0,0</Position>"
      "</SpecialSymbol><SpecialSymbol ID=\"s2\" Symbol=\"MultipleCultures\" Color=\"#FF0000\">"
      "<Position>100,0</Position></SpecialSymbol></SpecialSymbols>"
      "<Secrets><Secret ID=\"sec\"><Position>0,-50</Position></Secret></Secrets>"
      "<Shapes><Shape Ink=\"Y\"><Position><Points>0,0, 10,0, 10,-10</Points></Position></Shape></Shapes>",
      {"s1"});
  // Size L: half-size 12, 26.4 across (1.1 × 12 written as the browser
  // writes it), GenoPro stroke width 4.
  EXPECT_TRUE(has(svg, "<g class=\"obj sym sel\" data-id=\"s1\"><rect x=\"-16.200000000000003\" y=\"-15\" "
                       "width=\"32.400000000000006\" height=\"30\" class=\"selbox\"/><path d=\"M-13.200000000000001,0"
                       "c6.6000000000000005,8.399999999999999 6.6000000000000005,8.399999999999999 13.200000000000001,0"
                       "s6.6000000000000005,-8.399999999999999 13.200000000000001,0\" fill=\"none\" stroke=\"#000000\" "
                       "stroke-width=\"4\" stroke-linecap=\"round\"/><rect x=\"-13.200000000000001\" y=\"-12\" "
                       "width=\"26.400000000000002\" height=\"24\" class=\"hit\"/></g>"))
      << svg;
  // Two narrower waves a third of the half-size above and below the centre.
  EXPECT_TRUE(has(svg, "d=\"M92.96,-2.6666666666666665c3.5200000000000005,5.6 3.5200000000000005,5.6 "
                       "7.040000000000001,0s3.5200000000000005,-5.6 7.040000000000001,0M92.96,2.6666666666666665c"))
      << svg;
  // The Color attribute on s2 becomes its stroke, and its default size is drawn with stroke width
  // 3, against 4 for s1 at size L.
  EXPECT_TRUE(has(svg, "stroke=\"#FF0000\" stroke-width=\"3\"")) << svg;
  // A secret at size M: a filled triangle 8 wide.
  EXPECT_TRUE(has(svg, "<g class=\"obj sym\" data-id=\"sec\"><polygon points=\"-4,52.666666666666664 0,46.8 "
                       "4,52.666666666666664\" fill=\"#000000\" stroke=\"none\"/>"))
      << svg;
  // Ink strokes come last of all.
  EXPECT_GT(svg.find("obj shp ink"), svg.find("data-id=\"sec\""));
}

}  // namespace
}  // namespace tressolind
