/*
 * Tests for how the renderer draws families in the "genopro", "mcgoldrick" and "nsgc" notations:
 * couple lines, relation marks, event marks, child lines, children's lines, twin forks and
 * captions. Small helpers build the XML: two partners at x 0 and x 80 with the family centre at
 * 40. The helpers render the document, keep only the family's SVG group, and look for exact path
 * and attribute substrings. The rendered SVG puts a document y of 20 at -20, so people above the
 * couple line in the file appear below it in the SVG. A corpus test then renders every map of real
 * files in every notation and checks that the SVG is well formed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tressolind/container.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/renderer.h"

namespace tressolind {
namespace {

// Builds one Individual element. `extra` goes inside the Position start tag, so it can carry
// attributes such as GenoMap.
std::string person(const std::string& id, const std::string& gender, const std::string& pos,
                   const std::string& extra = {}) {
  return "<Individual ID=\"" + id + "\"><Gender>" + gender + "</Gender><Position" + extra + ">" + pos +
         "</Position></Individual>";
}

// Builds a self-closing PedigreeLink. `extra` is appended as further attributes, for example a
// Twin ID. `family` defaults to "f", the family that coupleDoc creates.
std::string link(const std::string& kind, const std::string& individual, const std::string& extra = {},
                 const std::string& family = "f") {
  return "<PedigreeLink PedigreeLink=\"" + kind + "\" Family=\"" + family + "\" Individual=\"" + individual +
         "\"" + extra + "/>";
}

// A couple a (0,0) and b (80,0) with the couple line between them at y 0.
// `family` is the inside of the Family element after its Position.
std::string coupleDoc(const std::string& family, const std::string& children = {},
                      const std::string& childLinks = {}, const std::string& position = {},
                      const std::string& more = {}) {
  // `children` adds Individuals after the two partners. `position` goes inside the family's
  // Position after Top, for example a Bottom element. `childLinks` follow the two Parent links, so
  // the first child link has index 2 in PedigreeLinks. `more` is appended after PedigreeLinks, for
  // example Twins.
  return "<GenoPro><Individuals>" + person("a", "M", "0,0") + person("b", "F", "80,0") + children +
         "</Individuals><Families><Family ID=\"f\"><Position>40,0<Top><Left>0,0</Left><Right>80,0</Right></Top>" +
         position + "</Position>" + family + "</Family></Families><PedigreeLinks>" + link("Parent", "a") +
         link("Parent", "b") + childLinks + "</PedigreeLinks>" + more + "</GenoPro>";
}

// Renders the document's default map. `sel` lists the IDs to draw as selected.
std::string draw(const std::string& xml, const std::string& notation, std::vector<std::string> sel = {}) {
  GenoDocument doc = GenoDocument::parse(xml);
  RenderOptions options;
  options.notation = notation;
  return GenogramRenderer(doc, doc.defaultMap(), std::move(sel), options).render();
}

// Only the family's group (up to the first individual).
std::string familyPart(const std::string& svg) {
  // The family group ends where the first individual group after it begins. If no family group
  // exists, the result is empty, so every `has` check fails. If no individual group follows, npos
  // makes substr take the rest of the SVG.
  size_t start = svg.find("<g class=\"obj fam");
  size_t end = svg.find("<g class=\"obj ind", start);
  return start == std::string::npos ? std::string() : svg.substr(start, end - start);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One case for check: the substrings that must appear in the family group and those that must not.
struct Expect {
  const char* notation;
  const char* relation;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

void check(const std::vector<Expect>& cases) {
  for (const Expect& c : cases) {
    // Each case renders a fresh couple with only a Relation element, so any difference in the
    // output comes from the relation and the notation.
    std::string svg = familyPart(draw(coupleDoc(std::string("<Relation>") + c.relation + "</Relation>"), c.notation));
    // On failure, puts the whole family group in the message, so a changed path can be compared
    // with the expected one.
    SCOPED_TRACE(std::string(c.relation) + " in " + c.notation + ":\n" + svg);
    for (const std::string& p : c.present) EXPECT_TRUE(has(svg, p)) << "missing " << p;
    for (const std::string& p : c.absent) EXPECT_FALSE(has(svg, p)) << "unexpected " << p;
  }
}

// Size M: stroke width 3 in GenoPro (mark size E 3, pair spacing e 2, mark
// width 2), 1 elsewhere (E 2, e 1, mark width 1). T is 40.
TEST(FamilyLines, RelationStylesPerNotation) {
  // The house mark is centred on x 40: its walls run from x 37 to 43, from y -4 up to -8, and its
  // roof peaks at y -10.
  const std::string house = "M37.0,-4.0L37.0,-8.0L40.0,-10.0L43.0,-8.0L43.0,-4.0Z";  // E 2
  check({
      {"genopro", "CohabitationAndSeparation",
       {"stroke=\"#0000FF\" stroke-width=\"3\"", "stroke-dasharray=\"8 3 1.5 3 1.5 3\" stroke-linecap=\"butt\"",
        "<path d=\"M37.0,-3.0L43.0,3.0\" stroke=\"#0000FF\" stroke-width=\"2\"/>"},
       {"Z\" stroke-width=\"1\""}},
      {"mcgoldrick", "CohabitationAndSeparation",
       {"stroke=\"#000000\" stroke-width=\"1\"", "stroke-dasharray=\"8 4\"",
        "<path d=\"M42.0,-2.0L38.0,2.0\" stroke=\"#FF0000\" stroke-width=\"1\"/>"},
       {"Z\" stroke-width=\"1\""}},
      {"nsgc", "CohabitationAndSeparation",
       {"<path d=\"M0.0,0.0L80.0,0.0\"/>", "<path d=\"M42.0,-2.0L38.0,2.0\" stroke=\"#FF0000\""},
       {"stroke-dasharray"}},
      {"mcgoldrick", "LegalCohabitation", {house, "stroke-dasharray=\"8 3 1.5 3\""}, {}},
      {"nsgc", "LegalCohabitation", {"<path d=\"M0.0,0.0L80.0,0.0\"/>"}, {house, "stroke-dasharray"}},
      {"genopro", "CommittedRelationship",
       {"<path d=\"M0.0,-2.0L80.0,-2.0M0.0,2.0L80.0,2.0\" stroke-dasharray=\"8 4\""}, {"M-4.0,-10.0"}},
      {"mcgoldrick", "CommittedRelationship",
       {"<path d=\"M0.0,0.0L80.0,0.0\" stroke-dasharray=\"8 4\"",
        "<path d=\"M-4.0,-10.0L-4.0,5.0L84.0,5.0L84.0,-10.0\"/>"},
       {"M0.0,-2.0L80.0,-2.0"}},
      {"mcgoldrick", "LoveAffair", {"M36.0,-5.0L40.0,-13.0L44.0,-5.0Z\" fill=\"#FF0000\" stroke=\"none\""}, {}},
      {"genopro", "LoveAffair", {"stroke=\"#FF8CA0\""}, {"fill=\"#FF0000\""}},
      // A cross at the centre in every notation, red outside GenoPro.
      {"genopro", "Widowed",
       {"<path d=\"M43.0,-3.0L37.0,3.0M37.0,-3.0L43.0,3.0\" stroke=\"#000000\" stroke-width=\"2\"/>"}, {}},
      {"mcgoldrick", "Widowed", {"<path d=\"M42.0,-2.0L38.0,2.0M38.0,-2.0L42.0,2.0\" stroke=\"#FF0000\""}, {}},
      {"nsgc", "Widowed", {"<path d=\"M42.0,-2.0L38.0,2.0M38.0,-2.0L42.0,2.0\" stroke=\"#FF0000\""}, {}},
      {"mcgoldrick", "Divorce", {"<path d=\"M41.0,-2.0L37.0,2.0M43.0,-2.0L39.0,2.0\" stroke=\"#FF0000\""}, {}},
      {"mcgoldrick", "Nullity",
       {"<path d=\"M38.0,-2.0L34.0,2.0M42.0,-2.0L38.0,2.0M46.0,-2.0L42.0,2.0\" stroke=\"#FF0000\""}, {}},
      // Unknown relations draw solid, unmarked, blue in GenoPro; empty ones grey.
      {"genopro", "Polyamory", {"stroke=\"#0000FF\"", "<path d=\"M0.0,0.0L80.0,0.0\"/>"}, {"stroke-dasharray"}},
      {"mcgoldrick", "", {"stroke=\"#808080\""}, {}},
      {"genopro", "", {"stroke=\"#808080\""}, {}},
  });
}

// The partners sit off the line at y 20 and y -20. The family has no Top ends, so the default ends
// apply.
TEST(FamilyLines, PartnerDropsAndHitArea) {
  std::string xml = "<GenoPro><Individuals>" + person("a", "M", "0,20") + person("b", "F", "80,-20") +
                    "</Individuals><Families><Family ID=\"f\"><Position>40,0</Position></Family></Families>"
                    "<PedigreeLinks>" +
                    link("Parent", "a") + link("Parent", "b") + "</PedigreeLinks></GenoPro>";
  std::string svg = familyPart(draw(xml, "mcgoldrick"));
  // Default ends 30 either side of the centre; a above the line, b below it.
  EXPECT_TRUE(has(svg, "<rect class=\"hit\" x=\"4\" y=\"-6\" width=\"72\" height=\"12\"/>")) << svg;
  // Each drop stops 8 short of its partner. a sits at document y 20, which is SVG y -20, so its
  // drop runs from -12 to 0. b is mirrored, from 12 to 0.
  EXPECT_TRUE(has(svg, "<path d=\"M0.0,-12.0L0.0,0.0\"/>")) << svg;
  EXPECT_TRUE(has(svg, "<path d=\"M80.0,12.0L80.0,0.0\"/>")) << svg;
  // The hit rectangle pads the couple line by 6 on each side. The line runs from x 10 to 70, so
  // the rectangle spans x 4 to 76 and y -6 to 6.
  EXPECT_TRUE(has(svg, "<path d=\"M10.0,0.0L70.0,0.0\"/>")) << svg;
}

TEST(FamilyLines, PartnersOffTheMapStillDrawTheCoupleLine) {
  // The partners live on map "Two", while the default map is "One". The links also include one to
  // a missing individual, one with an empty Family, and one to an unknown family.
  std::string xml =
      "<GenoPro><GenoMaps><GenoMap Name=\"One\"/><GenoMap Name=\"Two\"/></GenoMaps><Individuals>" +
      person("a", "M", "0,0", " GenoMap=\"Two\"") + person("b", "F", "80,0", " GenoMap=\"Two\"") +
      "</Individuals><Families><Family ID=\"f\"><Position>40,0</Position></Family>"
      "<Family><Position>0,100</Position></Family></Families><PedigreeLinks>" +
      link("Parent", "a") + link("Parent", "b") + link("Biological", "ghost") + link("Parent", "a", "", "") +
      link("Biological", "a", "", "nowhere") + "</PedigreeLinks></GenoPro>";
  std::string svg = draw(xml, "mcgoldrick");
  EXPECT_TRUE(has(svg, "<path d=\"M10.0,0.0L70.0,0.0\"/>")) << svg;
  EXPECT_FALSE(has(svg, "M0.0,-8.0")) << svg;  // no drops to people drawn elsewhere
  // None of these stray links may produce a child-line group.
  EXPECT_FALSE(has(svg, "obj ped")) << svg;
  // The family without an ID is drawn on its own and takes no links.
  EXPECT_TRUE(has(svg, "<path d=\"M-30.0,-100.0L30.0,-100.0\"/>")) << svg;
}

// Each Relationships text is a series of letter-and-number tokens, each placing a mark at that
// distance from the left end of the couple line.
TEST(FamilyLines, EventMarksFromRelationshipsText) {
  struct Case {
    const char* text;
    const char* notation;
    const char* path;
  } cases[] = {
      // s40: a slash 40 from the left end; d95.5 rounds to 96, clamped to 80.
      {"s40d95.5", "mcgoldrick",
       "<path d=\"M42.0,-2.0L38.0,2.0M81.0,-2.0L77.0,2.0M83.0,-2.0L79.0,2.0\" stroke=\"#000000\" stroke-width=\"1\"/>"},
      {"d20.4", "mcgoldrick", "<path d=\"M21.0,-2.0L17.0,2.0M23.0,-2.0L19.0,2.0\" stroke=\"#000000\""},
      // Repaired marks add a back-slash; GenoPro marks take the family colour.
      {"r10", "genopro", "<path d=\"M13.0,-3.0L7.0,3.0M7.0,-3.0L13.0,3.0\" stroke=\"#000000\" stroke-width=\"2\"/>"},
      {"m10", "genopro",
       "<path d=\"M11.0,-3.0L5.0,3.0M15.0,-3.0L9.0,3.0M7.0,-3.0L13.0,3.0\" stroke=\"#000000\" stroke-width=\"2\"/>"},
      // Damaged text: only whole tokens are drawn.
      {" s x5 d s30.  q7", "mcgoldrick", "<path d=\"M32.0,-2.0L28.0,2.0\" stroke=\"#000000\""},
  };
  for (const Case& c : cases) {
    std::string svg =
        familyPart(draw(coupleDoc(std::string("<Relation>Marriage</Relation><Relationships>") + c.text +
                                  "</Relationships>"),
                        c.notation));
    EXPECT_TRUE(has(svg, c.path)) << c.text << "\n" << svg;
  }
}

TEST(FamilyLines, ChildLinesWithoutChildrensLineExtendTheCoupleLine) {
  // c at x -40 and e at x 120 lie outside the partners at 0 and 80, so the couple line is extended
  // to reach them. d at 30 lies between the partners.
  std::string children = person("c", "F", "-40,-80") + person("d", "M", "30,-80") + person("e", "M", "120,-80");
  // The foster link has a colour of its own and a bend point.
  std::string links = link("Biological", "c") + link("Adopted", "d") +
          "<PedigreeLink PedigreeLink=\"Foster\" Family=\"f\" Individual=\"e\"><Display Color=\"#123456\"/>"
          "<Position><Points>150,-20</Points></Position></PedigreeLink>";
  std::string xml = coupleDoc("<Relation>Marriage</Relation>", children, links);

  std::string mc = familyPart(draw(xml, "mcgoldrick"));
  // Each extension is a separate path, drawn from the child's x to the nearest partner's end.
  EXPECT_TRUE(has(mc, "<path d=\"M-40.0,0.0L0.0,0.0\" stroke=\"#000\"/>")) << mc;
  EXPECT_TRUE(has(mc, "<path d=\"M80.0,0.0L120.0,0.0\" stroke=\"#000\"/>")) << mc;
  // A child line's data-id is the link's zero-based index in PedigreeLinks: #2 is c. The line runs
  // from the couple line at y 0 down to 72, which is the child at SVG y 80 minus 8.
  EXPECT_TRUE(has(mc, "<g class=\"obj ped\" data-id=\"PedigreeLinks#2\" data-route=\"-40,0 -40,72\">"
                      "<path d=\"M-40.0,0.0L-40.0,72.0\" class=\"hit\"/>"
                      "<path d=\"M-40.0,0.0L-40.0,72.0\" stroke=\"#000\"/></g>"))
      << mc;
  // Adopted: red and dashed in McGoldrick, black in NSGC.
  EXPECT_TRUE(has(mc, "<path d=\"M30.0,0.0L30.0,72.0\" stroke=\"#FF0000\" stroke-dasharray=\"6 3\" "
                      "stroke-linecap=\"butt\"/>"))
      << mc;
  // A bend: the line leaves the couple line above its first bend point.
  EXPECT_TRUE(has(mc, "data-route=\"150,0 150,20 120,72\"")) << mc;
  // The link's own Display colour overrides the notation colour, while the dash pattern still
  // depends on the notation: "3 3" here, "1.5 3" in "genopro".
  EXPECT_TRUE(has(mc, "<path d=\"M150.0,0.0L150.0,20.0L120.0,72.0\" stroke=\"#123456\" "
                      "stroke-dasharray=\"3 3\" stroke-linecap=\"butt\"/>"))
      << mc;

  std::string ns = familyPart(draw(xml, "nsgc"));
  EXPECT_TRUE(has(ns, "<path d=\"M30.0,0.0L30.0,72.0\" stroke=\"#000\" stroke-dasharray=\"6 3\"")) << ns;
  std::string gp = familyPart(draw(xml, "genopro"));
  EXPECT_TRUE(has(gp, "stroke=\"#123456\" stroke-dasharray=\"1.5 3\"")) << gp;

  // A selected child line is drawn in the selection colour; its family is not selected.
  std::string sel = familyPart(draw(xml, "mcgoldrick", {"PedigreeLinks#3"}));
  // Selecting link #3 (d) marks only that link's group with "sel" and draws it in var(--sel). The
  // family group keeps its plain class.
  EXPECT_TRUE(has(sel, "<g class=\"obj fam\" data-id=\"f\"")) << sel;
  EXPECT_TRUE(has(sel, "<g class=\"obj ped sel\" data-id=\"PedigreeLinks#3\"")) << sel;
  EXPECT_TRUE(has(sel, "<path d=\"M30.0,0.0L30.0,72.0\" stroke=\"var(--sel)\"")) << sel;
}

TEST(FamilyLines, ChildrensLineCarriesTheChildLines) {
  std::string children = person("c", "F", "10,-100") + person("d", "M", "70,-100");
  std::string links = link("Biological", "c") + link("Biological", "d");
  // The Bottom point 45,-50 becomes SVG 45,50. The descent runs from the couple line at x 45 down
  // to the children's line, which spans x 10 to 70.
  std::string xml = coupleDoc("<Relation>Marriage</Relation><FamilyLine>PossiblyMoreChildren</FamilyLine>",
                              children, links, "<Bottom>45,-50<Left>10,-50</Left><Right>70,-50</Right></Bottom>");
  std::string svg = familyPart(draw(xml, "mcgoldrick"));
  EXPECT_TRUE(has(svg, "<path d=\"M45.0,0.0L45.0,50.0M10.0,50.0L70.0,50.0\" stroke=\"#000\"/>")) << svg;
  // The children hang from the children's line at y 50, down to 92, which is the child at 100
  // minus 8.
  EXPECT_TRUE(has(svg, "data-route=\"10,50 10,92\"")) << svg;
  EXPECT_FALSE(has(svg, "stroke=\"#000\"/><path d=\"M-")) << svg;  // no extension
  // The family line mark sits at the right end of the children's line.
  EXPECT_TRUE(has(svg, "<path d=\"M64.0,53.0L64.0,60.0M61.0,56.0L67.0,56.0\" stroke-width=\"1\"/>")) << svg;

  // Without a Bottom point the descent starts under the family centre.
  std::string noBottom = familyPart(draw(
      coupleDoc("", children, links, "<Bottom><Left>10,-50</Left><Right>70,-50</Right></Bottom>"), "mcgoldrick"));
  EXPECT_TRUE(has(noBottom, "<path d=\"M40.0,0.0L40.0,50.0M10.0,50.0L70.0,50.0\" stroke=\"#000\"/>")) << noBottom;
  // Only one end of a children's line: the couple line reaches the children instead.
  std::string oneEnd =
      familyPart(draw(coupleDoc("", children, links, "<Bottom><Left>10,-50</Left></Bottom>"), "mcgoldrick"));
  // With only a Left end the children's line is not drawn, so c's line starts on the couple line
  // at y 0.
  EXPECT_TRUE(has(oneEnd, "data-route=\"10,0 10,92\"")) << oneEnd;
}

TEST(FamilyLines, FamilyLineMarksAndCaption) {
  struct Case {
    const char* family;
    const char* notation;
    const char* part;
  } cases[] = {
      // Filled with the family colour: grey for an unspecified relation.
      {"<FamilyLine>NoMoreChildren</FamilyLine>", "genopro",
       "<rect x=\"72\" y=\"3\" width=\"5\" height=\"5\" fill=\"#808080\" stroke=\"none\"/>"},
      {"<FamilyLine>ToBeCompleted</FamilyLine>", "mcgoldrick",
       "<path d=\"M71.0,3.0L77.0,9.0M77.0,3.0L71.0,9.0\" stroke-width=\"1\"/>"},
      // Size M: the caption stands 3 above the line, plus line height minus ascent (14 - 11).
      {"<DisplayText>Met 1990</DisplayText>", "mcgoldrick",
       "<text x=\"40\" y=\"-6\" font-size=\"11\" fill=\"#000\" stroke=\"none\" text-anchor=\"middle\">Met 1990</text>"},
      {"<Relation>CommittedRelationship</Relation><DisplayText>C</DisplayText>", "nsgc", "y=\"-9\""},
      {"<Relation>LegalCohabitation</Relation><DisplayText>H</DisplayText>", "genopro", "y=\"-13\""},
      {"<Relation>Cohabitation</Relation><DisplayText>H</DisplayText>", "mcgoldrick", "y=\"-6\""},
  };
  for (const Case& c : cases) {
    std::string svg = familyPart(draw(coupleDoc(c.family), c.notation));
    EXPECT_TRUE(has(svg, c.part)) << c.family << "\n" << svg;
  }
}

// c and d share twin group t1 and fork from one apex. e is alone in t2.
TEST(FamilyLines, TwinsHangFromTheirApex) {
  std::string children = person("c", "F", "20,-100") + person("d", "F", "60,-100") + person("e", "M", "100,-100");
  std::string links = link("Biological", "c", " Twin=\"t1\"") + link("Biological", "d", " Twin=\"t1\"") +
                      link("Biological", "e", " Twin=\"t2\"");
  struct Case {
    const char* twins;
    const char* part;
    bool bar;
  } cases[] = {
      // Stored apex x 40; apex y = 0 + 0.15 × (92 - 0).
      {"<Twins><Twin ID=\"t1\" TwinLink=\"Identical\"><Position>40</Position></Twin></Twins>",
       "<path d=\"M40.0,0.0L40.0,13.8M40.0,13.8L20.0,92.0M40.0,13.8L60.0,92.0M30.0,52.9L50.0,52.9\" stroke=\"#000\"/>",
       true},
      {"<Twins><Twin ID=\"t1\" TwinLink=\"Unknown\"><Position>40</Position></Twin></Twins>",
       "<path d=\"M40.0,0.0L40.0,13.8M40.0,13.8L20.0,92.0M40.0,13.8L60.0,92.0\" stroke=\"#000\"/>", false},
      // No Twin element, or a text that is not a number: the first twin's x.
      {"", "<path d=\"M20.0,0.0L20.0,13.8M20.0,13.8L20.0,92.0M20.0,13.8L60.0,92.0\" stroke=\"#000\"/>", false},
      {"<Twins><Twin ID=\"t1\" TwinLink=\"Identical\"><Position>middle</Position></Twin></Twins>",
       "<path d=\"M20.0,0.0L20.0,13.8M20.0,13.8L20.0,92.0M20.0,13.8L60.0,92.0M20.0,52.9L40.0,52.9\" stroke=\"#000\"/>",
       true},
  };
  for (const Case& c : cases) {
    std::string svg = familyPart(draw(coupleDoc("", children, links, "", c.twins), "mcgoldrick"));
    SCOPED_TRACE(svg);
    EXPECT_TRUE(has(svg, c.part)) << c.twins;
    // Twins are drawn inside the family's fork, so no per-link child-line group may appear.
    EXPECT_FALSE(has(svg, "obj ped")) << "twins get no separate child lines";
    // A group of one (t2) still hangs its child from the line.
    EXPECT_TRUE(has(svg, "<path d=\"M100.0,0.0L100.0,13.8M100.0,13.8L100.0,92.0\" stroke=\"#000\"/>"));
  }
}

// Real documents: every GenoMap in every notation draws well-formed groups,
// no non-numbers in coordinates, and routes of whole numbers.
TEST(FamilyLines, CorpusDocumentsDrawCleanly) {
  // TRESSOLIND_CORPUS is a build-time path. Without its genopro folder the whole test is skipped
  // rather than failed.
  std::filesystem::path dir = std::filesystem::path(TRESSOLIND_CORPUS) / "genopro";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  const std::regex route("data-(route|verts)=\"([^\"]*)\"");
  // A route is zero or more space-separated pairs of integers, so an empty route also matches.
  const std::regex wholePairs("(-?[0-9]+,-?[0-9]+( -?[0-9]+,-?[0-9]+)*)?");
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    // Each file is a compressed container that readContainer unpacks with raw inflate before
    // parsing.
    GenoDocument doc = GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw));
    size_t families = 0;
    for (const XmlElement* map : doc.genoMaps()) {
      for (const char* notation : {"mcgoldrick", "nsgc", "genopro"}) {
        RenderOptions options;
        options.notation = notation;
        std::string svg = GenogramRenderer(doc, map->attrOr("Name"), {}, options).render();
        SCOPED_TRACE(entry.path().filename().string() + " " + map->attrOr("Name") + " " + notation);
        size_t open = 0, close = 0;
        // Counts opening and closing group tags. Equal counts are the check for well-formed
        // nesting, since no XML parser is run over the output.
        for (size_t at = svg.find("<g "); at != std::string::npos; at = svg.find("<g ", at + 1)) ++open;
        for (size_t at = svg.find("</g>"); at != std::string::npos; at = svg.find("</g>", at + 1)) ++close;
        EXPECT_EQ(open, close);
        // Catches NaN or Infinity written where a number belongs: after a quote, comma, path
        // command or space, and before the next one.
        EXPECT_FALSE(std::regex_search(svg, std::regex("[\",ML ]-?(NaN|Infinity)[\",LM ]")));
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), route); it != std::sregex_iterator(); ++it) {
          EXPECT_TRUE(std::regex_match((*it)[2].str(), wholePairs)) << (*it)[0];
        }
        // Families are counted in one notation only, so each family is counted once per map, not
        // three times. Every file must draw at least one family.
        if (std::string(notation) == "genopro") {
          for (size_t at = svg.find("obj fam"); at != std::string::npos; at = svg.find("obj fam", at + 1)) ++families;
        }
      }
    }
    EXPECT_GT(families, 0u) << entry.path();
  }
}

}  // namespace
}  // namespace tressolind
