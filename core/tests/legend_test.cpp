/*
 * Checks legend generation on a small family spread over two maps. generateLegend adds sample
 * individuals and families marked IsLabel="Y", plus heading and caption labels, and returns the
 * ids of the samples it created. The helpers boxes, texts and xmlOf read the result back as label
 * strings or serialized XML, so every test compares what was written into the document. The tests
 * cover analyze on a full and an empty map, the fixed catalogues per notation, the emotional and
 * illness captions, how condition presets are recognised, that samples never count as people, and
 * counting on a real corpus document.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tressolind/annotations.h"
#include "tressolind/container.h"
#include "tressolind/details.h"
#include "tressolind/legend.h"
#include "tressolind/line_styles.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/problems.h"

namespace tressolind {
namespace {

// A married couple with a son and a daughter, all living, on the first map;
// an empty second map.
constexpr const char* kFamily =
    "<GenoPro><GenoMaps><GenoMap Name=\"Main\"/><GenoMap Name=\"Other\"/></GenoMaps>"
    "<Individuals>"
    "<Individual ID=\"ind00001\"><Name>Al</Name><Position>0,100</Position><Gender>M</Gender></Individual>"
    "<Individual ID=\"ind00002\"><Name>Bea</Name><Position>80,100</Position><Gender>F</Gender></Individual>"
    "<Individual ID=\"ind00003\"><Name>Cy</Name><Position>0,0</Position><Gender>M</Gender></Individual>"
    "<Individual ID=\"ind00004\"><Name>Di</Name><Position>80,0</Position><Gender>F</Gender></Individual>"
    "</Individuals>"
    "<Families><Family ID=\"fam00001\"><Relation>Marriage</Relation><Position>40,50</Position></Family></Families>"
    "<PedigreeLinks>"
    "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam00001\" Individual=\"ind00001\"/>"
    "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam00001\" Individual=\"ind00002\"/>"
    "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam00001\" Individual=\"ind00003\"/>"
    "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam00001\" Individual=\"ind00004\"/>"
    "</PedigreeLinks></GenoPro>";

// One label flattened to strings; width and height come from attributes of its Position element
// and are empty when there is no Position.
struct Box {
  std::string text;
  std::string position;
  std::string width;
  std::string height;
  std::string comment;
};

// The labels of the document, in order.
std::vector<Box> boxes(const GenoDocument& doc) {
  std::vector<Box> out;
  for (const XmlElement* l : doc.labels()) {
    const XmlElement* p = firstChild(l, "Position");
    // Text and comment come from child paths, while width and height are read only when the
    // Position child exists.
    out.push_back({pathText(l, "Text"), pathText(l, "Position"), p ? p->attrOr("Width") : "",
                   p ? p->attrOr("Height") : "", pathText(l, "Comment")});
  }
  return out;
}

std::vector<std::string> texts(const std::vector<Box>& b) {
  std::vector<std::string> t;
  for (const Box& x : b) t.push_back(x.text);
  return t;
}

// The id must exist, since the element returned by byId is dereferenced without a check.
std::string xmlOf(const GenoDocument& doc, std::string_view id) {
  std::string out;
  serializeElement(*doc.byId(id), out);
  return out;
}

TEST(Legend, AnalyzeListsWhatTheMapUsesWithCounts) {
  GenoDocument doc = GenoDocument::parse(kFamily);
  // Sample ids continue after kFamily's own ids (ind00001 to ind00004, fam00001), so the first new
  // person is ind00005 and the first new family is fam00002.
  const std::vector<std::string> ids = generateLegend(doc, "analyze", Point{200, 100});
  // Symbols: the couple, its family, Male and Female; couples: one pair and its family.
  EXPECT_EQ(ids, (std::vector<std::string>{"ind00005", "ind00006", "fam00002", "ind00007", "ind00008", "ind00009",
                                           "ind00010", "fam00003"}));
  const std::vector<Box> b = boxes(doc);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].text, "Genogram Symbols \u00b7 McGoldrick / MFI 2023");
  EXPECT_EQ(b[0].position, "200,100");
  EXPECT_EQ(b[0].width, "300");
  EXPECT_EQ(b[0].height, "180");
  EXPECT_EQ(b[1].text, "Family Relationships");
  // The couples heading sits 200 below the symbols heading at the anchor (100 - 200 = -100), with
  // a height of 90 for one caption row.
  EXPECT_EQ(b[1].position, "200,-100");
  EXPECT_EQ(b[1].height, "90");
  EXPECT_EQ(b[2].text, "1 Married");
  EXPECT_EQ(b[2].position, "325,-135");  // (x0 + 125, row + 10), row = -100 - 45

  // The samples: parents either side of the middle, children in a row, a
  // family line between; all legend labels.
  EXPECT_EQ(doc.pos(*doc.byId("ind00005")), (Point{310, 45}));
  // The parents stand 80 apart (310 and 390), centred on x = 350, where the family sample is
  // placed below.
  EXPECT_EQ(doc.pos(*doc.byId("ind00006")), (Point{390, 45}));
  // The children's row is 65 below the parents (45 - 65 = -20), and starts left of the first
  // parent (245).
  EXPECT_EQ(doc.pos(*doc.byId("ind00007")), (Point{245, -20}));
  EXPECT_EQ(doc.pos(*doc.byId("ind00008")), (Point{310, -20}));
  // A sample is a real Individual element marked as a label, with a transparent label fill and its
  // caption as both name and first name.
  EXPECT_EQ(xmlOf(doc, "ind00008"),
            "<Individual ID=\"ind00008\" IsLabel=\"Y\"><Name>Female<Display Lines=\"2\">Female</Display>"
            "<First>Female</First></Name><Position>310,-20</Position><Display><Colors><Label><Fill "
            "Top=\"Transparent\" Bottom=\"Transparent\"/></Label></Colors></Display><Gender>F</Gender></Individual>");
  // The family's centre 350,15 is the midpoint of its Left (310) and Right (390) corners, 30 below
  // the parents at y = 45.
  EXPECT_EQ(xmlOf(doc, "fam00002"),
            "<Family ID=\"fam00002\" IsLabel=\"Y\"><Position>350,15<Top><Left>310,15</Left><Right>390,15</Right>"
            "</Top></Position><Relation>Marriage</Relation></Family>");
  std::string heading;
  // labels()[0] is the symbols heading, the first label written.
  serializeElement(*doc.labels()[0], heading);
  EXPECT_EQ(heading,
            "<Label><Position z=\"40\" Size=\"X\" Width=\"300\" Height=\"180\">200,100</Position><Text "
            "Padding=\"10\">Genogram Symbols \u00b7 McGoldrick / MFI 2023<Alignment Vertical=\"Top\"/></Text>"
            "<Display><Color Text=\"#000000\" Fill=\"#FFFFE0\" Border=\"#000000\"/><Border Width=\"T\"/></Display>"
            "</Label>");
  std::string caption;
  // labels()[2] is the first couples caption: 165 wide, left aligned, with no fill or border.
  serializeElement(*doc.labels()[2], caption);
  EXPECT_EQ(caption,
            "<Label><Position Width=\"165\" Height=\"20\">325,-135</Position><Text Padding=\"0\">1 Married"
            "<Alignment Horizontal=\"Left\"/></Text><Display><Color Text=\"#000000\" Fill=\"Transparent\" "
            "Border=\"Transparent\"/></Display></Label>");
}

TEST(Legend, AnalyzeOnAnEmptyMapStillListsTheSymbols) {
  GenoDocument doc = GenoDocument::parse(kFamily);
  // The map option sends everything to "Other", which has no people or families, so only the five
  // symbol samples and one heading remain.
  const std::vector<std::string> ids = generateLegend(doc, "analyze", Point{0, 0}, {.map = "Other"});
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(texts(boxes(doc)), (std::vector<std::string>{"Genogram Symbols \u00b7 McGoldrick / MFI 2023"}));
  // Off the first map every object names its map.
  for (const XmlElement* l : doc.labels()) EXPECT_EQ(findPath(l, "Position")->attrOr("GenoMap"), "Other");
  // Both labels and samples carry GenoMap="Other" on their Position element.
  for (const std::string& id : ids) EXPECT_EQ(findPath(doc.byId(id), "Position")->attrOr("GenoMap"), "Other");
  // The first map's objects carry no map name.
  GenoDocument first = GenoDocument::parse(kFamily);
  // The same kind on the first map writes no GenoMap attribute at all.
  for (const std::string& id : generateLegend(first, "common", Point{0, 0}))
    EXPECT_FALSE(findPath(first.byId(id), "Position")->hasAttr("GenoMap"));
  // Kinds with nothing to list make nothing.
  for (const char* kind : {"emotional-", "", "nonsense"}) {
    // Each kind starts from a fresh document so that its XML can be compared with an untouched
    // parse.
    GenoDocument untouched = GenoDocument::parse(kFamily);
    EXPECT_TRUE(generateLegend(untouched, kind, Point{0, 0}).empty());
    // Equal XML shows that an unknown or empty kind writes nothing, not even a heading.
    EXPECT_EQ(untouched.toXml(), GenoDocument::parse(kFamily).toXml());
  }
}

TEST(Legend, Catalogues) {
  struct Case {
    const char* kind;
    const char* notation;
    size_t samples;                          // ids returned
    std::vector<std::string> firstTexts;     // the first label texts
    std::string headingWidth;
  };
  // Sample counts are per row: family rows give three ids (two partners and a family), emotional
  // rows give two (one pair). Only the nsgc symbols have one sample more, and a wider heading (820
  // against 755).
  const Case cases[] = {
      {"common", "mcgoldrick", 3 + 11, {"Genogram Symbols \u00b7 McGoldrick / MFI 2023"}, "755"},
      {"common", "nsgc", 3 + 12, {"Genogram Symbols \u00b7 NSGC 2022 / corrected 2025"}, "820"},
      {"common", "genopro", 3 + 11, {"Genogram Symbols \u00b7 GenoPro"}, "755"},
      {"family", "mcgoldrick", 27 * 3, {"Family Relationships", "Not specified", "1 Married", "Separated"}, "300"},
      {"emotional", "mcgoldrick", 38 * 2,
       {"Emotional Relationships \u00b7 MFI 2023 + named extensions", "Relationship", "Indifferent (GenoPro)"}, "300"},
      {"emotional", "genopro", 38 * 2, {"Emotional Relationships \u00b7 GenoPro", "Relationship", "Indifferent"}, "300"},
      {"illness", "mcgoldrick", 9, {"Addictions and Illnesses", "Physical or mental illness"}, "300"},
      {"conditions", "mcgoldrick", 15, {"Medical Conditions", "Gambling"}, "300"},
  };
  for (const Case& c : cases) {
    // A fresh document per case keeps labels from earlier cases out of the indices of b.
    GenoDocument doc = GenoDocument::parse(kFamily);
    LegendOptions o;
    o.notation = c.notation;
    EXPECT_EQ(generateLegend(doc, c.kind, Point{0, 0}, o).size(), c.samples) << c.kind << " " << c.notation;
    const std::vector<Box> b = boxes(doc);
    // ASSERT_GE stops the case before b is indexed past its end.
    ASSERT_GE(b.size(), c.firstTexts.size());
    for (size_t k = 0; k < c.firstTexts.size(); ++k) EXPECT_EQ(b[k].text, c.firstTexts[k]) << c.kind;
    EXPECT_EQ(b[0].width, c.headingWidth) << c.kind << " " << c.notation;
  }
}

TEST(Legend, EmotionalCaptionsMarkTheGenoProTypes) {
  GenoDocument doc = GenoDocument::parse(kFamily);
  generateLegend(doc, "emotional", Point{0, 0});
  const std::vector<Box> b = boxes(doc);
  // One heading plus one caption for each of the 38 emotional types, and the captions follow the
  // order of emotionalTypes().
  ASSERT_EQ(b.size(), 39u);
  EXPECT_EQ(b[0].height, "1560");  // 40 + 40 × 38
  size_t extensions = 0;
  for (size_t k = 1; k < b.size(); ++k) {
    const EmotionalType& t = emotionalTypes()[k - 1];
    // " (GenoPro)" is 10 characters; requiring size > 10 keeps substr in range and leaves a name
    // before the suffix.
    const bool marked = b[k].text.size() > 10 && b[k].text.substr(b[k].text.size() - 10) == " (GenoPro)";
    EXPECT_EQ(marked, !t.mfi) << b[k].text;
    // rfind from position 0 returning 0 means the caption begins with the type's name.
    EXPECT_EQ(b[k].text.rfind(emotionalName(t.value), 0), 0u) << b[k].text;
    extensions += marked;
  }
  // 14 of the 38 types are MFI, so 24 captions carry the GenoPro mark.
  EXPECT_EQ(extensions, 38 - 14u);
}

TEST(Legend, IllnessPresetsInCodeOrderWrittenAsTheMenusWriteThem) {
  GenoDocument doc = GenoDocument::parse(kFamily);
  const std::vector<std::string> ids = generateLegend(doc, "illness", Point{0, 0});
  ASSERT_EQ(ids.size(), 9u);
  std::vector<int> codes;
  for (const std::string& id : ids) {
    // Every preset is tested against every sample, so a sample that showed two presets, or none,
    // would change the code list.
    for (const ConditionPreset& p : conditionPresets())
      if (showsPreset(*doc.byId(id), p)) codes.push_back(p.code);
  }
  EXPECT_EQ(codes, (std::vector<int>{790, 791, 792, 793, 794, 795, 796, 797, 798}));
  // The third sample (ind00007, after kFamily's four people) shows its preset as a grey diagonal
  // pattern in the bottom half, with Mask 12.
  EXPECT_EQ(xmlOf(doc, ids[2]),
            "<Individual ID=\"ind00007\" IsLabel=\"Y\"><Name><Display Lines=\"2\"/></Name><Position>30,-110</Position>"
            "<Display><Colors><Label><Fill Top=\"Transparent\" Bottom=\"Transparent\"/></Label><Gender><Fill "
            "Mask=\"12\" Pattern=\"Diagonal\"><Bottom Left=\"#C0C0C0\" Right=\"#C0C0C0\"/></Fill></Gender></Colors>"
            "</Display><Gender>M</Gender></Individual>");
  // The sixth sample also sets display flags, written here as "VH".
  EXPECT_EQ(findPath(doc.byId(ids[5]), "Display/Flags")->attrOr("Enable"), "VH");
  EXPECT_EQ(boxes(doc)[0].height, "340");  // 25 + 35 × 9
}

TEST(Legend, PresetsAreRecognisedHoweverTheyWereWritten) {
  struct Case {
    const char* display;  // the person's Display element
    int code;
    bool shows;
  };
  // Colours compare case-sensitively (#FF0080 matches, #ff0080 does not). Preset 793 also needs
  // the flag string "bV", and is rejected with "VH" or with no flags. Preset 790 needs both the
  // Top and the Bottom fill.
  const Case cases[] = {
      {"<Display><Colors><Gender Symbol=\"#FF0080\"/></Colors></Display>", 771, true},
      {"<Display><Colors><Gender Symbol=\"#ff0080\"/></Colors></Display>", 771, false},
      {"<Display><Colors><Gender><Fill Mask=\"4\"><Bottom Left=\"#000000\"/></Fill></Gender></Colors>"
       "<Flags Enable=\"bV\"/></Display>",
       793, true},
      {"<Display><Colors><Gender><Fill Mask=\"4\"><Bottom Left=\"#000000\"/></Fill></Gender></Colors>"
       "<Flags Enable=\"VH\"/></Display>",
       793, false},
      {"<Display><Colors><Gender><Fill Mask=\"4\"><Bottom Left=\"#000000\"/></Fill></Gender></Colors></Display>", 793,
       false},
      {"<Display><Colors><Gender><Fill Mask=\"5\"><Top Left=\"#000000\"/><Bottom Left=\"#000000\"/></Fill></Gender>"
       "</Colors></Display>",
       790, true},
      {"<Display><Colors><Gender><Fill Mask=\"5\"><Top Left=\"#000000\"/></Fill></Gender></Colors></Display>", 790,
       false},
  };
  for (const Case& c : cases) {
    // The person is a bare Individual with no ID, holding only the Display under test.
    auto person = parseXml(std::string("<Individual>") + c.display + "</Individual>");
    // conditionPreset is dereferenced, so every code in the table must be a known preset.
    EXPECT_EQ(showsPreset(*person, *conditionPreset(c.code)), c.shows) << c.display << " " << c.code;
  }

  // Analyze lists the presets shown, with who shows them in the comment.
  GenoDocument doc = GenoDocument::parse(kFamily);
  // Two people get 785 and one gets 771, so analyze should list two presets with counts 2 and 1.
  applyCondition(doc, {"ind00001", "ind00004"}, 785);
  applyCondition(doc, {"ind00002"}, 771);
  generateLegend(doc, "analyze", Point{0, 0});
  const std::vector<Box> b = boxes(doc);
  // Six labels: symbols heading, couples heading, the one couple caption, an untitled conditions
  // heading and two preset captions.
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[3].text, "");
  // 95 = 25 + 35 × 2, the same rule as 340 = 25 + 35 × 9 for the nine illness rows.
  EXPECT_EQ(b[3].height, "95");
  EXPECT_EQ(b[4].text, "1 Gambling");
  // The comment names each person as name and id, and switches between singular and plural with
  // the count.
  EXPECT_EQ(b[4].comment, "The following 1 Individual shares those colors:\nBea (ind00002)");
  EXPECT_EQ(b[5].text, "2 Cancer");
  EXPECT_EQ(b[5].comment, "The following 2 Individuals share those colors:\nAl (ind00001)\nDi (ind00004)");
  EXPECT_EQ(b[5].position, "55,-360");  // h = -310, row 1 at h - 25 - 35, caption 10 up
}

TEST(Legend, SamplesAreNotPeople) {
  GenoDocument doc = GenoDocument::parse(kFamily);
  const DocumentCounts before = documentCounts(doc);
  // The same date string is passed before and after, so the problem lists can be compared
  // directly.
  const std::vector<Problem> problemsBefore = findProblems(doc, "20240101");
  const PeopleListing listBefore = peopleList(doc, "");
  // Every legend kind is added into the same document, all anchored at 500,0.
  for (const LegendKind& kind : legendKinds()) {
    LegendOptions o;
    o.notation = "nsgc";
    generateLegend(doc, kind.key, Point{500, 0}, o);
  }
  const DocumentCounts after = documentCounts(doc);
  EXPECT_EQ(after.people, before.people);
  EXPECT_EQ(after.peopleOnActiveMap, before.peopleOnActiveMap);
  EXPECT_EQ(after.families, before.families);
  EXPECT_EQ(peopleList(doc, "").total, listBefore.total);
  // No match for "Female", even though a sample person is named Female.
  EXPECT_EQ(peopleList(doc, "Female").matches, 0u);
  EXPECT_EQ(findProblems(doc, "20240101"), problemsBefore);
}

// A person alone in a document is not reported as unlinked; a legend beside
// the person does not change that.
TEST(Legend, ALegendDoesNotMakeALonePersonUnlinked) {
  // A document with one person and no families, links or maps.
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><Individuals><Individual ID=\"ind00001\"><Name>Al</Name><Position>0,0</Position>"
      "<Gender>M</Gender></Individual></Individuals></GenoPro>");
  // Precondition: the lone person already raises no problem before the legend is added.
  ASSERT_TRUE(findProblems(doc, "20240101").empty());
  ASSERT_FALSE(generateLegend(doc, "analyze", Point{200, 0}).empty());
  EXPECT_TRUE(findProblems(doc, "20240101").empty());
}

// On a real document, analyze counts the couples and emotional relationships
// of the map it reads.
TEST(LegendCorpus, AnalyzeCountsTheRealMap) {
  const std::filesystem::path file = std::filesystem::path(TRESSOLIND_CORPUS) / "genopro" / "geno-small.gno";
  // The test is skipped, rather than failed, when the corpus file is absent.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The .gno bytes are unpacked with raw inflate before the XML is parsed.
  GenoDocument doc = GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw));
  const std::string map = doc.activeMap();
  int families = 0, dead = 0;
  // onMap yields a bool, so each family on the map adds one.
  for (const XmlElement* f : doc.families()) families += doc.onMap(*f, map);
  // A person counts as dead with IsDead "Y" or with any Death child.
  for (const XmlElement* p : doc.people())
    dead += doc.onMap(*p, map) && (pathText(p, "IsDead") == "Y" || firstChild(p, "Death"));
  // At least one family is required, so the caption sum is not trivially zero.
  ASSERT_GT(families, 0);

  const std::vector<std::string> ids = generateLegend(doc, "analyze", Point{2000, 0});
  ASSERT_FALSE(ids.empty());
  const std::vector<Box> b = boxes(doc);
  // The captions after the couples heading count every family of the map.
  int counted = 0;
  bool inCouples = false;
  for (const Box& box : b) {
    if (box.text == "Family Relationships") {
      inCouples = true;
      continue;
    }
    // stoi reads the leading count of a caption such as "1 Married"; a 165-wide label after the
    // heading that does not start with a digit would throw.
    if (inCouples && box.width == "165") counted += std::stoi(box.text);
  }
  EXPECT_EQ(counted, families);
  // A Death sample exactly when someone on the map has died.
  bool deathRow = false;
  // The Death sample is recognised by its Name text, among the returned ids only.
  for (const std::string& id : ids) deathRow = deathRow || pathText(doc.byId(id), "Name") == "Death";
  EXPECT_EQ(deathRow, dead > 0);
}

}  // namespace
}  // namespace tressolind
