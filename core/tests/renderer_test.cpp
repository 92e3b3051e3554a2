/*
 * Tests the genogram renderer: the helpers that format colours, path data, routes and escaped
 * text; how a notation and stroke widths are chosen; the per-map geometry and positional ID
 * indexes built at construction; hit testing; the order in which element kinds are drawn; and that
 * odd or real documents render without throwing and with balanced groups. Each test builds a small
 * document through docOf and constructs a GenogramRenderer for one map with fixedDay options. It
 * then checks either the renderer's indexes or the SVG string from render(), reading back the
 * drawing order through drawnIds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tressolind/container.h"
#include "tressolind/jsformat.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/renderer.h"
#include "tressolind/symbol_tables.h"

namespace tressolind {
namespace {

// Wraps body in a root element with the given Global content and two maps, Main first and Other
// second, so tests can address either map. Body follows the map list, so it supplies the
// Individuals, Families and other sections.
GenoDocument docOf(std::string_view body, std::string_view global = {}) {
  std::string xml = "<GenoPro><Global>";
  xml += global;
  xml += "</Global><GenoMaps><GenoMap Name=\"Main\"/><GenoMap Name=\"Other\"/></GenoMaps>";
  xml += body;
  xml += "</GenoPro>";
  return GenoDocument::parse(xml);
}

// Fixes the today option so every renderer built in these tests sees the same date; an empty
// notation leaves the choice to the document, as the notation test shows.
RenderOptions fixedDay(std::string notation = {}) {
  RenderOptions o;
  o.notation = std::move(notation);
  o.today = "20240601";
  return o;
}

// Position of each data-id in the drawing, in drawing order.
std::vector<std::string> drawnIds(const std::string& svg) {
  std::vector<std::string> ids;
  size_t at = 0;
  while ((at = svg.find("data-id=\"", at)) != std::string::npos) {
    // Skips the nine characters of data-id=" so at points at the first character of the ID.
    at += 9;
    // The closing quote ends the ID; the next search starts inside this value, which is past the
    // previous match.
    size_t end = svg.find('"', at);
    ids.push_back(svg.substr(at, end - at));
  }
  return ids;
}

TEST(RendererHelpers, ColoursPathDataRoutesAndText) {
  struct ColourCase {
    const char* value;
    const char* fallback;
    const char* want;
  } colours[] = {{"", "#000000", "#000000"},
                 {"Transparent", "#000000", "none"},
                 {"#123456", "#000000", "#123456"},
                 {"", "none", "none"},
                 {"red", "#000000", "red"}};  // other values pass through as stored
  // An empty value takes the fallback, Transparent becomes none, and a hex or any other string is
  // kept unchanged.
  for (const auto& c : colours) EXPECT_EQ(colorOr(c.value, c.fallback), c.want) << c.value;
  // Chained sources: person, then document, then the default.
  EXPECT_EQ(colorOr("", colorOr("Transparent", "#FFFFFF")), "none");

  // M starts the first point and L each later one, with one decimal per coordinate: 30.25 gives
  // 30.3, -0.04 keeps its sign as -0.0, -0.05 gives -0.1 and 1e-7 gives 0.0.
  EXPECT_EQ(pathData({{12, -40.5}, {30.25, -0.04}, {-0.05, 1e-7}}), "M12.0,-40.5L30.3,-0.0L-0.1,0.0");
  EXPECT_EQ(pathData({}), "");
  // Points are joined by spaces and coordinates by a comma, each rounded to a whole number with
  // halves going up: 12.5 gives 13, -40.5 gives -40, -0.4 gives an unsigned 0, -2.5 gives -2, and
  // 1e21 keeps its exponent form.
  EXPECT_EQ(routeString({{12.5, -40.5}, {-0.4, 3.49}, {-2.5, 1e21}}), "13,-40 0,3 -2,1e+21");

  GenoDocument doc = docOf("");
  GenogramRenderer r(doc, "Main");
  // The content has <, &, " and > escaped, while position, size, fill and anchor are written as
  // given, with stroke set to none.
  EXPECT_EQ(r.text(1.5, -2, "a<b & \"c\" > d", 11, "#000000", "middle"),
            "<text x=\"1.5\" y=\"-2\" font-size=\"11\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">"
            "a&lt;b &amp; &quot;c&quot; &gt; d</text>");
}

// The drawing writes numbers through quick paths; they must give exactly the
// browser's text that jsNumber and jsFixed produce.
TEST(RendererConstruction, NotationFromOptionsOrDocument) {
  struct Case {
    const char* stored;
    const char* requested;
    const char* want;
  } cases[] = {
      {"", "", "mcgoldrick"},       {"nsgc", "", "nsgc"},          {"genopro", "", "genopro"},
      {"NSGC", "", "mcgoldrick"},   {"bogus", "", "mcgoldrick"},   {"nsgc", "genopro", "genopro"},
      {"genopro", "x", "mcgoldrick"},
  };
  // A requested notation wins over the stored one. An unknown or differently cased name from
  // either source falls back to mcgoldrick, as the upper-case stored value and the requested "x"
  // show.
  for (const auto& c : cases) {
    // The stored notation is read from Display/SymbolNotation inside Global.
    std::string global = std::string("<Display><SymbolNotation>") + c.stored + "</SymbolNotation></Display>";
    GenoDocument doc = docOf("", global);
    GenogramRenderer r(doc, "Main", {}, fixedDay(c.requested));
    EXPECT_EQ(r.notation, c.want) << c.stored << "/" << c.requested;
  }
  EXPECT_EQ(notationTitle("nsgc"), "NSGC medical pedigree (2022, corrected 2025)");
}

TEST(RendererConstruction, StrokeWidthsBySizeAndNotation) {
  struct Case {
    int code;
    double genopro, other;
  } cases[] = {{3, 1, 1}, {5, 2, 1}, {7, 3, 1}, {9, 4, 1.5}, {11, 5, 2}, {12, 6, 3}, {13, 7, 4.5}, {14, 8, 9}};
  // For each size code, genopro has its own expected width, while mcgoldrick and nsgc are checked
  // against the same value.
  for (const auto& c : cases) {
    EXPECT_EQ(strokeWidthFor(c.code, "genopro"), c.genopro) << c.code;
    EXPECT_EQ(strokeWidthFor(c.code, "mcgoldrick"), c.other) << c.code;
    EXPECT_EQ(strokeWidthFor(c.code, "nsgc"), c.other) << c.code;
  }
  struct AgeFont {
    int code, size;
  } ages[] = {{3, 6}, {5, 6}, {7, 8}, {9, 11}, {11, 16}, {12, 22}, {13, 32}, {14, 48}};
  // The age font size depends on the size code alone, with no notation argument.
  for (const auto& a : ages) EXPECT_EQ(ageFontSize(a.code), a.size) << a.code;
}

TEST(RendererConstruction, IndexesAndPositionalIdentifiers) {
  // The document holds I1 twice (the second at 99,99), I2 on Other, I5 with an empty map name, I3
  // with an unrecognised size and a miscarriage, I4 with no position, and two links and a label
  // that have no ID.
  GenoDocument doc = docOf(
      "<Individuals><Individual ID=\"I1\"><Position>10,20</Position></Individual>"
      "<Individual ID=\"I2\"><Position GenoMap=\"Other\">0,0</Position></Individual>"
      "<Individual ID=\"I5\"><Position GenoMap=\"\">30,0</Position></Individual>"
      "<Individual ID=\"I3\"><Position Size=\"XL\">-5,7</Position><Death><Cause>Miscarriage</Cause></Death>"
      "</Individual><Individual ID=\"I4\"/><Individual ID=\"I1\"><Position>99,99</Position></Individual>"
      "</Individuals>"
      "<PedigreeLinks>\n<PedigreeLink PedigreeLink=\"Parent\" Family=\"F1\" Individual=\"I1\"/>\n"
      "<PedigreeLink PedigreeLink=\"Biological\" Family=\"F1\" Individual=\"I3\"/></PedigreeLinks>"
      "<Labels><Label><Position>0,0</Position></Label></Labels>");
  // Construction builds the geometry for this map, the positional identifiers and the link indexes
  // that the checks below read.
  GenogramRenderer r(doc, "Main", {}, fixedDay());

  // Geometry for people on this map only; y turned downwards; a missing
  // position is the origin; a duplicate ID keeps the first person's place.
  ASSERT_NE(r.geometry("I1"), nullptr);
  EXPECT_EQ(r.geometry("I1")->x, 10);
  // The file's 20 is stored as -20.
  EXPECT_EQ(r.geometry("I1")->y, -20);
  EXPECT_EQ(r.geometry("I2"), nullptr);
  // An empty map name is the first map, where the model counts it too.
  ASSERT_NE(r.geometry("I5"), nullptr);
  EXPECT_TRUE(doc.onMap(*doc.byId("I5"), "Main"));
  ASSERT_NE(r.geometry("I3"), nullptr);
  EXPECT_EQ(r.geometry("I3")->h, 8 * 0.35);  // unknown size letter: M; the miscarriage dot is small
  EXPECT_EQ(r.geometry("I3")->kind, "dot");
  ASSERT_NE(r.geometry("I4"), nullptr);
  EXPECT_EQ(r.geometry("I4")->x, 0);
  EXPECT_EQ(r.geometry("missing"), nullptr);

  auto links = doc.links();
  ASSERT_EQ(links.size(), 2u);
  // Elements without an ID are named by their section tag and their zero-based position among that
  // section's child elements.
  EXPECT_EQ(r.idOf(*links[0]), "PedigreeLinks#0");
  EXPECT_EQ(r.idOf(*links[1]), "PedigreeLinks#1");  // text between elements does not count
  EXPECT_EQ(r.idOf(*doc.labels()[0]), "Labels#0");
  // An individual with an ID is named by it even when it lies on another map, as I2 does here.
  EXPECT_EQ(r.idOf(*doc.individuals()[1]), "I2");
  EXPECT_EQ(r.idOf(*doc.individuals()[2]), "I5");
  // element() is the reverse lookup of idOf, for positional names and real IDs alike.
  EXPECT_EQ(r.element("PedigreeLinks#1"), links[1]);
  EXPECT_EQ(r.element("I1"), doc.individuals()[0]);
  // Each link is indexed under both its Family and its Individual attribute, so both F1 links are
  // filed under F1, and the I3 link is first under I3.
  EXPECT_EQ(r.linksByFamily["F1"].size(), 2u);
  EXPECT_EQ(r.linksByIndividual["I3"].front(), links[1]);
}

TEST(RendererInside, ByKindAndForBoxes) {
  GenoDocument doc = docOf(
      "<Individuals>"
      "<Individual ID=\"sq\"><Position>0,0</Position><Gender>M</Gender></Individual>"
      "<Individual ID=\"ci\"><Position>100,0</Position><Gender>F</Gender></Individual>"
      "<Individual ID=\"tr\"><Position>200,0</Position><Display><Flags Enable=\"p\"/></Display></Individual>"
      "<Individual ID=\"di\"><Position>300,0</Position><Gender>P</Gender></Individual>"
      "<Individual ID=\"ar\"><Position>400,0</Position><GenderIdentity>NonBinary</GenderIdentity></Individual>"
      "<Individual ID=\"qm\"><Position>500,0</Position></Individual>"
      "<Individual ID=\"dot\"><Position>600,0</Position><Death><Cause>Miscarriage</Cause></Death></Individual>"
      "</Individuals>"
      "<Labels><Label ID=\"lab\"><Position Width=\"50\">0,100</Position></Label></Labels>");
  GenogramRenderer r(doc, "Main", {}, fixedDay("mcgoldrick"));
  struct Case {
    const char* id;
    double dx, dy;
    bool in;
  } cases[] = {
      {"sq", 8, 8, true},      {"sq", 8.1, 0, false},   {"ci", 5.6, 5.6, true},  {"ci", 6, 6, false},
      {"tr", 0, -8, true},     {"tr", 1, -7, false},    {"tr", 8, 8, true},      {"tr", 4.1, 0, false},
      {"di", 4, 4, true},      {"di", 4.1, 4, false},   {"ar", 8, 8, true},      {"ar", 7, -7, false},
      {"ar", 0, -8, true},     {"qm", 8, -8, true},     {"qm", 0, 9, false},     {"dot", 2.8, 0, true},
      {"dot", 2, 2, false},    {"nobody", 0, 0, false},
  };
  for (const auto& c : cases) {
    const IndGeom* g = r.geometry(c.id);
    // An ID with no geometry is tried at the bare offset, and inside() must still report false for
    // it.
    Point p{(g ? g->x : 0) + c.dx, (g ? g->y : 0) + c.dy};
    EXPECT_EQ(r.inside(c.id, p), c.in) << c.id << " " << c.dx << "," << c.dy;
  }
  // Boxes: from the position (y turned down), Width 50 given, Height 40 by default.
  EXPECT_TRUE(r.inside("lab", {0, -100}));
  EXPECT_TRUE(r.inside("lab", {50, -60}));
  EXPECT_FALSE(r.inside("lab", {51, -80}));
  EXPECT_FALSE(r.inside("lab", {10, -59}));
}

TEST(RendererOrder, KindsInDrawingOrderAndByZ) {
  GenoDocument doc = docOf(
      "<Individuals>"
      "<Individual ID=\"iA\"><Position z=\"300\">0,0</Position><Gender>M</Gender></Individual>"
      "<Individual ID=\"iB\"><Position>100,0</Position><Gender>F</Gender></Individual>"
      "<Individual ID=\"iC\"><Position z=\"-5\">200,0</Position><Gender>F</Gender></Individual>"
      "<Individual ID=\"iD\"><Position z=\"\">300,0</Position><Gender>F</Gender></Individual>"
      "<Individual ID=\"iE\"><Position z=\"abc\">400,0</Position><Gender>F</Gender></Individual>"
      "<Individual ID=\"iF\"><Position z=\"100.5\">500,0</Position><Gender>F</Gender></Individual>"
      "<Individual ID=\"iOff\"><Position GenoMap=\"Other\">0,0</Position></Individual>"
      "</Individuals>"
      "<Families><Family ID=\"fam1\"><Position>50,40</Position></Family></Families>"
      "<PedigreeLinks><PedigreeLink PedigreeLink=\"Parent\" Family=\"fam1\" Individual=\"iA\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam1\" Individual=\"iB\"/></PedigreeLinks>"
      "<SocialEntities><SocialEntity ID=\"ent1\"><Position>0,200</Position></SocialEntity></SocialEntities>"
      "<Labels><Label><Position z=\"200\">0,300</Position></Label><Label><Position>0,400</Position></Label></Labels>"
      "<Shapes><Shape Ink=\"Y\"><Position z=\"1\"><Points>0,0, 10,10, 0,10, 0,0</Points></Position></Shape>"
      "<Shape><Position><Points>0,0, 100,0</Points></Position></Shape></Shapes>"
      "<Households><Household><Position><Points>0,0, 50,0, 50,50</Points></Position></Household></Households>"
      "<EmotionalRelationships><EmotionalRelationship Entity1=\"iA\" Entity2=\"iB\"/></EmotionalRelationships>"
      "<SocialRelationships><SocialRelationship Entity1=\"iA\" Entity2=\"ent1\"/></SocialRelationships>"
      "<SpecialSymbols><SpecialSymbol ID=\"sym1\" Symbol=\"Immigration\"><Position>0,-100</Position>"
      "</SpecialSymbol></SpecialSymbols>"
      "<Secrets><Secret ID=\"sec1\"><Position>20,-100</Position></Secret></Secrets>");
  GenogramRenderer r(doc, "Main", {}, fixedDay());
  // ids keeps every data-id in the order it appears in the SVG.
  std::vector<std::string> ids = drawnIds(r.render());
  // Individuals: stable by z, 100 for absent, empty or unreadable values.
  std::vector<std::string> people;
  // Only the individuals' IDs start with a lower-case i, so this keeps people and nothing else.
  for (const auto& id : ids)
    if (id[0] == 'i') people.push_back(id);
  // Traced z values: iC -5, then iB, iD and iE all at 100 in document order, then iF 100.5 and iA
  // 300.
  EXPECT_EQ(people, (std::vector<std::string>{"iC", "iB", "iD", "iE", "iF", "iA"}));

  // Every kind in its place, whatever each kind draws inside its group.
  const std::vector<std::string> order = {"Households#0", "Shapes#1", "ent1", "Labels#1", "Labels#0", "fam1",
                                          "SocialRelationships#0", "EmotionalRelationships#0", "iC", "sym1",
                                          "sec1", "Shapes#0"};
  size_t last = 0;
  for (const auto& id : order) {
    // find takes the first occurrence, so a kind that appears several times is placed by its first
    // mention.
    auto it = std::find(ids.begin(), ids.end(), id);
    ASSERT_NE(it, ids.end()) << id << " not drawn";
    size_t at = static_cast<size_t>(it - ids.begin());
    // Equal positions pass, and any ID drawn before the one listed ahead of it fails.
    EXPECT_GE(at, last) << id << " out of order";
    last = at;
  }

  // hideEmotional drops only emotional relationships; the social one is still drawn.
  RenderOptions hidden = fixedDay();
  hidden.hideEmotional = true;
  GenogramRenderer h(doc, "Main", {}, hidden);
  std::string svg = h.render();
  EXPECT_EQ(svg.find("EmotionalRelationships#0"), std::string::npos);
  EXPECT_NE(svg.find("SocialRelationships#0"), std::string::npos);

  // The other map holds only its own person.
  GenogramRenderer other(doc, "Other", {}, fixedDay());
  // The renderer for Other draws iOff alone and none of the Main elements.
  EXPECT_EQ(drawnIds(other.render()), std::vector<std::string>{"iOff"});
}

// Files that stray from the vocabulary still draw, with fallbacks.
TEST(RendererRobustness, OddDocumentsDrawWithoutFailing) {
  // Each body breaks the usual vocabulary in its own way: missing or empty IDs, unreadable
  // numbers, unknown codes and letters, negative counts, and references to people, twins or
  // entities that do not exist.
  const char* bodies[] = {
      "",
      "<Individuals/>",
      "<Individuals><Individual/><Individual ID=\"\"><Position>x,y</Position></Individual></Individuals>",
      "<Individuals><Individual ID=\"I1\"><Position Size=\"Q\" z=\"NaN\">1e9,-1e9</Position><Gender>Q</Gender>"
      "<Display><Flags Enable=\"bpVHzz\"/><Medical Symbol=\"Weird\"/><Colors><Gender Symbol=\"\" Fill=\"bad\">"
      "<Fill Mask=\"-1\" Pattern=\"Diagonal\"><Bottom/></Fill></Gender><Label><Fill/></Label></Colors>"
      "</Display><Name><Display Lines=\"-3\">A very long name without any break characters at all</Display>"
      "</Name><Birth><Date>abc</Date></Birth><Death><Date>9999</Date><Cause>Unknown</Cause></Death>"
      "<SexAssignedAtBirth>Other</SexAssignedAtBirth><SexualOrientation>Other</SexualOrientation></Individual>"
      "<Individual ID=\"I2\" IndividualInternalHyperlink=\"I2\"><Position>5,5</Position></Individual>"
      "<Individual ID=\"I3\" IndividualInternalHyperlink=\"nobody\"/></Individuals>",
      "<Families><Family ID=\"F1\"><Position>0,0<Bottom><Left>0,-50</Left><Right>x</Right></Bottom></Position>"
      "<Relation>Unheard</Relation></Family><Family/></Families>"
      "<PedigreeLinks><PedigreeLink Family=\"F1\" Individual=\"ghost\" Twin=\"T9\"/><PedigreeLink/></PedigreeLinks>"
      "<Twins><Twin ID=\"T9\"><Position>zz</Position></Twin></Twins>",
      "<EmotionalRelationships><EmotionalRelationship Entity1=\"a\" Entity2=\"b\"/><EmotionalRelationship/>"
      "</EmotionalRelationships><SocialRelationships><SocialRelationship Entity1=\"x\"/></SocialRelationships>"
      "<Labels><Label><Position Width=\"-5\" Height=\"abc\"/><Text>&lt;b&gt;</Text></Label></Labels>"
      "<Shapes><Shape/><Shape Ink=\"Y\"/></Shapes><Households><Household/></Households>"
      "<SpecialSymbols><SpecialSymbol/></SpecialSymbols><Secrets><Secret/></Secrets>",
  };
  for (const char* body : bodies) {
    // Every body is drawn in all three notations, with every option this test sets switched on.
    for (std::string notation : {"mcgoldrick", "nsgc", "genopro"}) {
      GenoDocument doc = docOf(body);
      RenderOptions o = fixedDay(notation);
      o.medical = {true, true, true};
      o.pictureMode = true;
      o.kinship = true;
      std::string svg;
      // The third argument lists IDs, and "nothing" names no element in any of these bodies.
      EXPECT_NO_THROW(svg = GenogramRenderer(doc, "Main", {"I1", "F1", "nothing"}, o).render()) << body;
      // Every group opened is closed.
      size_t opened = 0, closed = 0;
      // Each search restarts one character after a match, so the two counts compare opened and
      // closed group tags.
      for (size_t at = 0; (at = svg.find("<g ", at)) != std::string::npos; ++at) ++opened;
      for (size_t at = 0; (at = svg.find("</g>", at)) != std::string::npos; ++at) ++closed;
      EXPECT_EQ(opened, closed) << body;
    }
  }
  // A document without GenoMaps: everything lies on GenoMap1.
  GenoDocument bare = GenoDocument::parse("<GenoPro><Individuals><Individual ID=\"I1\"/></Individuals></GenoPro>");
  // With no GenoMaps list, the person is drawn on the map named GenoMap1.
  EXPECT_NE(GenogramRenderer(bare, "GenoMap1").render().find("data-id=\"I1\""), std::string::npos);
  // An unknown map name renders to an empty string rather than an empty drawing.
  EXPECT_EQ(GenogramRenderer(bare, "Elsewhere").render(), "");
}

std::string readFile(const std::filesystem::path& p) {
  // Reads the whole file as raw bytes, since the .gno files are containers that readContainer
  // unpacks.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RendererCorpus, EveryGenoMapOfRealFilesDraws) {
  // The corpus root comes from the TRESSOLIND_CORPUS macro, and the test is skipped when the
  // genopro folder is absent.
  std::filesystem::path dir = std::filesystem::path(TRESSOLIND_CORPUS) / "genopro";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  int maps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".gno") continue;
    // The container is unpacked with raw inflate before the XML is parsed.
    GenoDocument doc = GenoDocument::parse(readContainer(readFile(entry.path()), zlibInflateRaw));
    std::vector<std::string> names;
    for (const XmlElement* m : doc.genoMaps()) names.push_back(m->attrOr("Name"));
    // A document that lists no maps is drawn on its default map alone.
    if (names.empty()) names.push_back(doc.defaultMap());
    size_t drawnPeople = 0;
    for (const auto& name : names) {
      for (std::string notation : {"mcgoldrick", "nsgc", "genopro"}) {
        GenogramRenderer r(doc, name, {}, fixedDay(notation));
        std::string svg;
        ASSERT_NO_THROW(svg = r.render()) << entry.path() << " " << name;
        size_t groups = 0;
        // Counts the individual groups by their class prefix, which must match the number of
        // individuals the renderer indexed for this map.
        for (size_t at = 0; (at = svg.find("class=\"obj ind", at)) != std::string::npos; ++at) ++groups;
        EXPECT_EQ(groups, r.ind.size()) << entry.path() << " " << name;
        // Only one notation adds to the total, so each map's people are counted once.
        if (notation == "mcgoldrick") drawnPeople += groups;
      }
      ++maps;
    }
    // Each individual lies on exactly one map.
    EXPECT_EQ(drawnPeople, doc.individuals().size()) << entry.path();
  }
  // Fails when the folder holds no .gno files, so a present but empty corpus does not pass
  // unnoticed.
  EXPECT_GT(maps, 0);
}

}  // namespace
}  // namespace tressolind
