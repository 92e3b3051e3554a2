/*
 * Tests the picture export path. exportPicture turns one map of a document into a standalone SVG
 * string plus a pixel width and height, framed by the map's extent over a white rectangle, with
 * hit shapes and selection boxes left out. stripHitAreas, objectUrls and replaceUrls are checked
 * as plain text passes over such SVG strings, and paginate cuts an extent into page rectangles for
 * printing. Each test builds its own document inline, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tressolind/export_picture.h"

namespace tressolind {
namespace {

// The shared tail of every expected description element, followed by the style element; only the
// opening words of the desc text change with the notation.
constexpr const char* kDesc =
    ". Emotional extensions follow the named legend. Clinical fills require a document key.</desc>"
    "<style>text{font-family:Arial,Helvetica,sans-serif}</style>";

// With nothing on the map the extent falls back to 400 by 300 centred on the origin, which is why
// the viewBox starts at -200,-150.
TEST(ExportPicture, EmptyMapIsAWhite400By300Picture) {
  GenoDocument doc = GenoDocument::blank();
  ExportPicture pic = exportPicture(doc, "GenoMap1");
  EXPECT_EQ(pic.w, 400);
  EXPECT_EQ(pic.h, 300);
  EXPECT_EQ(pic.svg, std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                 "viewBox=\"-200 -150 400 300\" width=\"400\" height=\"300\"><desc>McGoldrick / MFI "
                                 "2023 genogram") +
                         kDesc + "<rect x=\"-200\" y=\"-150\" width=\"400\" height=\"300\" fill=\"#fff\"/></svg>");
}

TEST(ExportPicture, FramedByTheExtentWithoutHitAreasOrSelection) {
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><Global><Display><SymbolNotation>nsgc</SymbolNotation></Display></Global>"
      "<GenoMaps><GenoMap Name=\"GenoMap1\"/></GenoMaps>"
      "<Individuals><Individual ID=\"I1\"><Position>0,0</Position><Gender>M</Gender></Individual></Individuals>"
      "</GenoPro>");
  RenderOptions o;
  o.notation = "genopro";  // the options' notation names the picture
  ExportPicture pic = exportPicture(doc, "GenoMap1", o);
  // A medium symbol spans -26 to 26, and 40 of padding on each side gives -66 and a width of 132;
  // the 12 reserved below for the notation line makes the height 144.
  EXPECT_EQ(pic.w, 132);
  EXPECT_EQ(pic.h, 144);
  EXPECT_EQ(pic.svg.rfind(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                      "viewBox=\"-66 -66 132 144\" width=\"132\" height=\"144\"><desc>GenoPro "
                                      "compatibility") +
                              kDesc + "<rect x=\"-66\" y=\"-66\" width=\"132\" height=\"144\" fill=\"#fff\"/>"
                                      "<g class=\"obj ind\" data-id=\"I1\">",
                          0),
            0u)
      << pic.svg;
  // Searching for the bare word rules out any leftover hit shape or hit class anywhere in the
  // output.
  EXPECT_EQ(pic.svg.find("hit"), std::string::npos);
  EXPECT_EQ(pic.svg.find("selbox"), std::string::npos);
  // The last ten characters show that the object group is closed before the svg element ends.
  EXPECT_EQ(pic.svg.substr(pic.svg.size() - 10), "</g></svg>");
}

TEST(ExportPicture, SizeRoundsUpAFractionalExtent) {
  // Box sizes in files may hold fractions; the picture's pixel size rounds up.
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"A\"/></GenoMaps><Labels><Label><Position Width=\"10.5\" Height=\"3.25\">"
      "0,0</Position></Label></Labels></GenoPro>");
  ExportPicture pic = exportPicture(doc, "A");
  // A label at 0,0 that is 10.5 wide runs from -40 to 50.5 once padded, so the width is 90.5; the
  // viewBox keeps that fraction while the width attribute rounds up to 91.
  EXPECT_EQ(pic.w, 90.5);
  EXPECT_EQ(pic.h, 83.25);
  EXPECT_NE(pic.svg.find("viewBox=\"-40 -40 90.5 83.25\" width=\"91\" height=\"84\""), std::string::npos) << pic.svg;
}

// Only rect, path and polygon elements that close themselves and whose class is exactly hit are
// removed; either quote style and a space before the closing slash are accepted.
TEST(ExportPicture, StripsOnlySelfClosingHitShapes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<g><rect class=\"hit\" x=\"1\"/><rect x=\"2\"/></g>", "<g><rect x=\"2\"/></g>"},
      {"<path class=\"hit\" d=\"M0,0L1,1\"/><polygon points=\"0,0 1,1\" class='hit' />", ""},
      {"<rect class=\"hit sel\"/>", "<rect class=\"hit sel\"/>"},   // class must be exactly hit
      {"<circle class=\"hit\"/>", "<circle class=\"hit\"/>"},       // other elements stay
      {"<rect class=\"hit\"></rect>", "<rect class=\"hit\"></rect>"},  // not self-closing
      {"<text>&lt;rect class=\"hit\"/&gt;</text>", "<text>&lt;rect class=\"hit\"/&gt;</text>"},
      {"<rect data-route=\"a>b\" class=\"hit\"/>x", "x"},          // '>' inside a value
      {"<rect class=\"hit\"", "<rect class=\"hit\""},               // cut off: left alone
  };
  for (const auto& c : cases) EXPECT_EQ(stripHitAreas(c.in), c.out) << c.in;
}

// objectUrls lists blob: hrefs in the order first seen, without repeats, and skips data: URLs;
// replaceUrls rewrites only href values, never element text.
TEST(ExportPicture, ObjectUrlsAreListedOnceAndReplacedEverywhere) {
  const std::string svg =
      "<image href=\"blob:a\"/><image href=\"data:x\"/><image href=\"blob:b\"/><image href=\"blob:a\"/>";
  EXPECT_EQ(objectUrls(svg), (std::vector<std::string>{"blob:a", "blob:b"}));
  EXPECT_EQ(replaceUrls(svg, {{"blob:a", "data:image/png;base64,AA=="}}),
            "<image href=\"data:image/png;base64,AA==\"/><image href=\"data:x\"/><image href=\"blob:b\"/>"
            "<image href=\"data:image/png;base64,AA==\"/>");
  EXPECT_EQ(replaceUrls("<text>blob:a</text>", {{"blob:a", "x"}}), "<text>blob:a</text>");
}

// A tolerance is used because page sizes come from dividing by paper millimetres.
void expectPage(const Extent& got, double x, double y, double w, double h) {
  EXPECT_NEAR(got.x, x, 1e-9);
  EXPECT_NEAR(got.y, y, 1e-9);
  EXPECT_NEAR(got.w, w, 1e-9);
  EXPECT_NEAR(got.h, h, 1e-9);
}

TEST(Paginate, OnePageCentredOnTheDrawing) {
  // Letter landscape: printable 255 × 192 mm.
  PageLayout letter;
  // The scale s is 1000/255, about 3.92 units per mm, so the page is about 752.9 tall; that
  // exceeds 300, so the page is centred vertically at about 50 - 226.5 = -176.5.
  auto pages = paginate({100, 50, 1000, 300}, letter);
  ASSERT_EQ(pages.size(), 1u);
  const double s = 1000.0 / 255;
  expectPage(pages[0], 100, 50 - (192 * s - 300) / 2, 1000, 192 * s);

  // Portrait A4 (186 × 273) on a tall drawing: the height decides.
  PageLayout a4{"A4", false, 0, false};  // 0 pages across counts as one
  // The height decides because 546/273 gives a scale of 2, so the page is 372 wide, and centring
  // it on the 100-wide drawing puts x at -136.
  pages = paginate({0, 0, 100, 546}, a4);
  ASSERT_EQ(pages.size(), 1u);
  expectPage(pages[0], -(186 * 2 - 100) / 2.0, 0, 186 * 2, 546);

  // An unknown paper is Letter.
  PageLayout odd{"Folio", true, 1, true};
  expectPage(paginate({100, 50, 1000, 300}, odd)[0], 100, 50 - (192 * s - 300) / 2, 1000, 192 * s);
}

TEST(Paginate, SeveralPagesAcrossInRowsFromTheTopLeft) {
  PageLayout a4{"A4", false, 3, true};
  // Three pages across give a width of 300 each, so each page is about 440.3 tall, and 700 of
  // height needs two rows; pages are listed row by row going down.
  auto pages = paginate({10, 20, 900, 700}, a4);
  const double ph = 300.0 * 273 / 186;  // 440.3: two rows
  ASSERT_EQ(pages.size(), 6u);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) expectPage(pages[static_cast<size_t>(r * 3 + c)], 10 + 300 * c, 20 + ph * r, 300, ph);

  // A drawing exactly two pages high needs no third row.
  a4.pagesWide = 2;
  // Pages 186 wide are 273 tall, and 546 is exactly two of them, so the result is 2 by 2.
  EXPECT_EQ(paginate({0, 0, 372, 546}, a4).size(), 4u);
  // A flat drawing still gets one row.
  EXPECT_EQ(paginate({0, 0, 372, 1}, a4).size(), 2u);
  // More than ten across is held to ten.
  a4.pagesWide = 1000000;
  // The count is capped at ten pages across, with a single row.
  EXPECT_EQ(paginate({0, 0, 1000, 10}, a4).size(), 10u);
}

}  // namespace
}  // namespace tressolind
