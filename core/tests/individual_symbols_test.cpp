/*
 * Checks how GenogramRenderer chooses a symbol kind for each person and which SVG marks it draws,
 * by building small GenoPro-style XML documents, rendering their one map and searching the output.
 * docWith wraps person XML in a one-map document, withNotation fixes the notation and a constant
 * "today", groupOf cuts one object's group out of the SVG by its data-id, and draw chains all
 * three for the person I1. Most tests are tables of cases whose expected strings must or must not
 * appear in that group. The last test compares whole drawings with stored SVG files and rewrites
 * them when TRESSOLIND_UPDATE_GOLDEN starts with 1.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tressolind/renderer.h"

namespace tressolind {
namespace {

// A one-map document holding the given individuals (and anything else).
GenoDocument docWith(std::string_view individuals, std::string_view more = {}, std::string_view global = {}) {
  // Global comes first so tests can pass document-wide display settings through `global`, as
  // DateTagModes does with its Tag element.
  std::string xml = "<GenoPro><Global>";
  xml += global;
  // One map named GenoMap1: every renderer in this file is built for that name.
  xml += "</Global><GenoMaps><GenoMap Name=\"GenoMap1\"/></GenoMaps><Individuals>";
  xml += individuals;
  xml += "</Individuals>";
  // `more` lands after Individuals as sibling sections, such as the PedigreeLinks used by the
  // adoption test.
  xml += more;
  xml += "</GenoPro>";
  return GenoDocument::parse(xml);
}

// Takes the notation by value and moves it into the options, so string literals and loop variables
// both work.
RenderOptions withNotation(std::string notation) {
  RenderOptions o;
  o.notation = std::move(notation);
  // A constant today keeps ages reproducible: for a birth on 1950-06-02 the year difference is 74,
  // and the age drops to 73 because this today falls before that month and day.
  o.today = "20240601";
  return o;
}

// The drawing of one object: its group from the opening tag to the first </g>.
std::string groupOf(const std::string& svg, std::string_view id) {
  // Includes the closing quote, so a search for I1 cannot match data-id="I10".
  std::string key = "data-id=\"" + std::string(id) + "\"";
  size_t at = svg.find(key);
  // An empty result means the object was not drawn; the callers treat that as a failure rather
  // than as a group with no marks.
  if (at == std::string::npos) return {};
  // Searches backwards from the attribute to the group's opening tag, which is where data-id is
  // written.
  size_t start = svg.rfind("<g ", at);
  size_t end = svg.find("</g>", at);
  // The +4 keeps the closing "</g>" in the result, which the empty-name case relies on when it
  // matches "/></g>".
  return svg.substr(start, end + 4 - start);
}

// Renders the whole map but returns only I1's group. `selection` lists IDs to draw as selected and
// `global` goes into the document's Global section.
std::string draw(std::string_view person, const RenderOptions& options, std::string_view more = {},
                 std::vector<std::string> selection = {}, std::string_view global = {}) {
  GenoDocument doc = docWith(person, more, global);
  GenogramRenderer r(doc, "GenoMap1", std::move(selection), options);
  return groupOf(r.render(), "I1");
}

// Each row gives one person body and the kind expected under each of the three notations, so one
// table covers every notation's rules.
TEST(PersonKind, ByNotationFromCauseFlagAndGender) {
  struct Case {
    const char* what;
    const char* body;
    // kinship and diamond switch two RenderOptions flags: kinship turns a male into a triangle
    // under McGoldrick and GenoPro, and medical.diamond turns GenoPro's question mark into a
    // diamond.
    bool kinship, diamond;
    const char* mcgoldrick;
    const char* nsgc;
    const char* genopro;
  } cases[] = {
      {"miscarriage", "<Gender>F</Gender><Death><Cause>Miscarriage</Cause></Death>", false, false, "dot",
       "triangle", "dot"},
      {"termination", "<Gender>M</Gender><Death><Cause>Abortion</Cause></Death>", false, false, "cross",
       "triangle", "cross"},
      {"ectopic", "<Death><Cause>EctopicPregnancy</Cause></Death>", false, false, "triangle", "triangle",
       "triangle"},
      {"pregnancy", "<Gender>F</Gender><Display><Flags Enable=\"p\"/></Display>", false, false, "triangle",
       "circle", "triangle"},
      {"cause beats pregnancy flag",
       "<Gender>F</Gender><Death><Cause>Miscarriage</Cause></Death><Display><Flags Enable=\"p\"/></Display>",
       false, false, "dot", "triangle", "dot"},
      {"other cause of death", "<Gender>M</Gender><Death><Cause>Stillbirth</Cause></Death>", false, false,
       "square", "square", "square"},
      {"male", "<Gender>M</Gender>", false, false, "square", "square", "square"},
      {"male, kinship", "<Gender>M</Gender>", true, false, "triangle", "square", "triangle"},
      {"female", "<Gender>F</Gender>", false, false, "circle", "circle", "circle"},
      {"nonbinary", "<Gender>F</Gender><GenderIdentity>NonBinary</GenderIdentity>", false, false, "arch",
       "diamond", "question"},
      {"nonbinary, diamond", "<GenderIdentity>NonBinary</GenderIdentity>", false, true, "arch", "diamond",
       "diamond"},
      {"pet", "<Gender>P</Gender>", false, false, "diamond", "diamond", "diamond"},
      {"not recorded", "", false, false, "question", "diamond", "question"},
      {"unknown value", "<Gender>Z</Gender>", false, false, "question", "diamond", "question"},
      {"unknown value, diamond", "<Gender>Z</Gender>", false, true, "question", "diamond", "diamond"},
  };
  // The document is parsed once per row and reused for all three notations, since personKind only
  // reads the element.
  for (const auto& c : cases) {
    GenoDocument doc = docWith(std::string("<Individual ID=\"I1\">") + c.body + "</Individual>");
    // The body holds exactly one individual, so front() is I1.
    const XmlElement& person = *doc.individuals().front();
    // The notation is held as std::string so that == in the column choice compares text rather
    // than pointers.
    for (std::string notation : {"mcgoldrick", "nsgc", "genopro"}) {
      RenderOptions o = withNotation(notation);
      o.kinship = c.kinship;
      o.medical.diamond = c.diamond;
      // A renderer is built for each notation because the notation and flags are fixed when it is
      // constructed.
      GenogramRenderer r(doc, "GenoMap1", {}, o);
      // Chooses the expected column for the current notation; a mismatch names the row and the
      // notation.
      const char* want = notation == "mcgoldrick" ? c.mcgoldrick : notation == "nsgc" ? c.nsgc : c.genopro;
      EXPECT_EQ(r.personKind(person), want) << c.what << " in " << notation;
    }
  }
}

// A person with IndividualInternalHyperlink takes its gender from the linked person but keeps its
// own display flags.
TEST(PersonKind, HyperlinkReadsTheTargetButKeepsItsOwnFlags) {
  GenoDocument doc = docWith(
      "<Individual ID=\"I0\"><Gender>F</Gender></Individual>"
      "<Individual ID=\"I1\" IndividualInternalHyperlink=\"I0\"><Gender>M</Gender></Individual>"
      "<Individual ID=\"I2\" IndividualInternalHyperlink=\"I0\"><Display><Flags Enable=\"p\"/></Display>"
      "</Individual>"
      "<Individual ID=\"I3\" IndividualInternalHyperlink=\"missing\"><Gender>M</Gender></Individual>");
  GenogramRenderer r(doc, "GenoMap1", {}, withNotation("mcgoldrick"));
  auto people = doc.individuals();
  // I1 is stored as male but links to female I0, so McGoldrick draws a circle.
  EXPECT_EQ(r.personKind(*people[1]), "circle");
  // I2 links to the same woman, but its own pregnancy flag makes it a triangle.
  EXPECT_EQ(r.personKind(*people[2]), "triangle");
  EXPECT_EQ(r.personKind(*people[3]), "square");  // dangling link: drawn as itself
}

// Marks of one person, as substrings that must or must not appear in its group.
TEST(IndividualMarks, ByNotationAndCondition) {
  // Each row names a notation, a person body, substrings that must appear in I1's group and
  // substrings that must not.
  struct Case {
    const char* what;
    const char* notation;
    const char* body;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    // Defaults to false, so only rows that name it switch on the medical.diagonal death mark.
    bool diagonal = false;
  } cases[] = {
      {"McGoldrick death: an X",
       "mcgoldrick",
       "<Gender>M</Gender><IsDead>Y</IsDead>",
       {"<path d=\"M-12,12L12,-12M-12,-12L12,12\" stroke=\"#000000\" stroke-width=\"1\" fill=\"none\"/>"},
       {}},
      {"NSGC death: one diagonal, no age without a death date",
       "nsgc",
       "<Gender>M</Gender><Birth><Date>1950</Date></Birth><IsDead>Y</IsDead>",
       {"<path d=\"M-12,12L12,-12\" stroke=\"#000000\""},
       {"font-size=\"8\""}},
      {"GenoPro death with the diagonal option, half the table width",
       "genopro",
       "<Gender>M</Gender><Death/>",
       {"<path d=\"M-12,12L12,-12\" stroke=\"#000000\" stroke-width=\"1.5\""},
       {"M-12,-12L12,12"},
       true},
      {"McGoldrick miscarriage: small red dot, no death mark, no age",
       "mcgoldrick",
       "<Gender>F</Gender><Birth><Date>2020</Date></Birth><Death><Cause>Miscarriage</Cause></Death>",
       {"<circle cx=\"0\" cy=\"0\" r=\"2.8\" fill=\"#FF0000\" stroke=\"#FF0000\" stroke-width=\"1\"/>"},
       {"<path", "font-size=\"8\""}},
      {"McGoldrick termination: small red cross",
       "mcgoldrick",
       "<Death><Cause>Abortion</Cause></Death>",
       {"M-2.8,-2.8L2.8,2.8M2.8,-2.8L-2.8,2.8\" fill=\"#FFFFFF\" stroke=\"#FF0000\""},
       {}},
      {"NSGC termination: triangle with a diagonal and TOP",
       "nsgc",
       "<Gender>F</Gender><Death><Cause>Abortion</Cause></Death>",
       {"<polygon points=\"0,-8 8,8 -8,8\"", "<path d=\"M-12,12L12,-12\"", ">TOP</text>"},
       {"M-12,-12L12,12"}},
      {"ectopic everywhere: a diagonal and the NSGC label",
       "mcgoldrick",
       "<Death><Cause>EctopicPregnancy</Cause></Death>",
       {"<path d=\"M-12,12L12,-12\" stroke=\"#FF0000\"", ">ECT (NSGC)</text>"},
       {}},
      {"NSGC stillbirth: gender symbol, diagonal, SB",
       "nsgc",
       "<Gender>M</Gender><Death><Cause>Stillbirth</Cause></Death>",
       {"<rect x=\"-8\" y=\"-8\" width=\"16\" height=\"16\" fill=\"#FFFFFF\" stroke=\"#000000\"", "<path d=\"M-12,12L12,-12\"",
        "<text x=\"0\" y=\"18\" font-size=\"8\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">SB</text>"},
       {"M-12,-12L12,12"}},
      {"McGoldrick pregnancy: red triangle",
       "mcgoldrick",
       "<Gender>F</Gender><Display><Flags Enable=\"p\"/></Display>",
       {"<polygon points=\"0,-8 8,8 -8,8\" fill=\"#FFFFFF\" stroke=\"#FF0000\""},
       {}},
      {"NSGC pregnancy: P inside the gender symbol",
       "nsgc",
       "<Gender>F</Gender><Display><Flags Enable=\"p\"/></Display>",
       {"<circle cx=\"0\" cy=\"0\" r=\"8\" fill=\"#FFFFFF\" stroke=\"#000000\"",
        "<text x=\"0\" y=\"4\" font-size=\"8\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">P</text>"},
       {}},
      {"McGoldrick black illness fill drawn red, with dividers",
       "mcgoldrick",
       "<Gender>M</Gender><Display><Colors><Gender><Fill Mask=\"4\"><Bottom Left=\"#000000\"/></Fill></Gender>"
       "</Colors></Display>",
       {"<rect x=\"-8\" y=\"0\" width=\"8\" height=\"8\" fill=\"#FF0000\" stroke=\"none\" "
        "clip-path=\"url(#c_I1)\"/>",
        "<path d=\"M0,0L0,8M-8,0L0,0\" stroke=\"#000000\" stroke-width=\"1\" fill=\"none\" "
        "clip-path=\"url(#c_I1)\"/>"},
       {}},
      {"GenoPro keeps the stored colour and has no dividers",
       "genopro",
       "<Gender>M</Gender><Display><Colors><Gender><Fill Mask=\"4\"><Bottom Left=\"#000000\"/></Fill></Gender>"
       "</Colors></Display>",
       {"<rect x=\"-8\" y=\"0\" width=\"8\" height=\"8\" fill=\"#000000\""},
       {"M0,0L0,8"}},
      {"quadrants default to red; a mask of 6 fills top-right and bottom-left",
       "nsgc",
       "<Gender>M</Gender><Display><Colors><Gender><Fill Mask=\"6\"/></Gender></Colors></Display>",
       {"<rect x=\"0\" y=\"-8\" width=\"8\" height=\"8\" fill=\"#FF0000\"",
        "<rect x=\"-8\" y=\"0\" width=\"8\" height=\"8\" fill=\"#FF0000\""},
       {"<rect x=\"-8\" y=\"-8\" width=\"8\"", "<rect x=\"0\" y=\"0\" width=\"8\""}},
      {"diagonal hatching of a bottom quadrant",
       "genopro",
       "<Gender>M</Gender><Display><Colors><Gender><Fill Mask=\"8\" Pattern=\"Diagonal\"><Bottom/></Fill>"
       "</Gender></Colors></Display>",
       // Steps of 8/3 accumulate rounding exactly as the browser's loop does.
       {"<path d=\"M8,8L8,8M5.333333333333334,8L8,5.333333333333334M2.6666666666666674,8L8,2.6666666666666674"
        "M8.881784197001252e-16,8L8,8.881784197001252e-16M0,5.333333333333334L5.333333333333334,"
        "4.440892098500626e-16M0,2.666666666666668L2.666666666666668,0M0,1.7763568394002505e-15L"
        "1.7763568394002505e-15,0\" stroke=\"#000000\" "
        "stroke-width=\"0.7\""},
       {}},
      {"NSGC carrier: falling hatch over the left half",
       "nsgc",
       "<Gender>M</Gender><Display><Medical Symbol=\"Carrier\"/></Display>",
       {"<path d=\"M-8,-24L0,-16M-8,-21.333333333333332L0,-13.333333333333332"},
       {">Carrier</text>"}},
      {"NSGC affected: filled with the outline colour, no label",
       "nsgc",
       "<Gender>F</Gender><Display><Medical Symbol=\"Affected\"/></Display>",
       {"<circle cx=\"0\" cy=\"0\" r=\"8\" fill=\"#000000\" stroke=\"#000000\" stroke-width=\"1\"/>"},
       {">Affected</text>"}},
      {"McGoldrick medical symbol as a label",
       "mcgoldrick",
       "<Gender>F</Gender><Display><Medical Symbol=\"AffectedByHearsay\"/></Display>",
       {">Reported affected</text>"},
       {}},
      {"GenoPro medical symbol: dashed ring",
       "genopro",
       "<Gender>F</Gender><Display><Medical Symbol=\"PossiblyAffected\"/></Display>",
       {"<circle cx=\"0\" cy=\"0\" r=\"2.6666666666666665\" fill=\"#000000\" stroke=\"#000000\" "
        "stroke-width=\"1\" stroke-dasharray=\"1 1\"/>"},
       {"Possibly affected"}},
      {"McGoldrick orientation: red inverted triangle, label, no age",
       "mcgoldrick",
       "<Gender>M</Gender><SexualOrientation>Homosexual</SexualOrientation><Birth><Date>1990</Date></Birth>",
       {"<polygon points=\"-5.6,-5.2 5.6,-5.2 0,5.6\" fill=\"none\" stroke=\"#FF0000\"/>", ">Gay</text>"},
       {"font-size=\"8\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">34<"}},
      {"McGoldrick woman assigned male: inner square",
       "mcgoldrick",
       "<Gender>F</Gender><SexAssignedAtBirth>Male</SexAssignedAtBirth><Birth><Date>1990</Date></Birth>",
       {"<rect x=\"-5.2\" y=\"-5.2\" width=\"10.4\" height=\"10.4\" fill=\"none\" stroke=\"#000000\"/>"},
       {">34<"}},
      {"NSGC assigned sex as words",
       "nsgc",
       "<Gender>F</Gender><SexAssignedAtBirth>Male</SexAssignedAtBirth><Birth><Date>1990</Date></Birth>",
       {">AMAB</text>", ">34</text>"},
       {"<rect x=\"-5.2\""}},
      {"NSGC nonbinary with several notes joined",
       "nsgc",
       "<GenderIdentity>NonBinary</GenderIdentity><SexualOrientation>Queer</SexualOrientation>",
       {">Nonbinary \xC2\xB7 Queer</text>"},
       {}},
      {"McGoldrick index person: second outline",
       "mcgoldrick",
       "<Gender>M</Gender><Display><Flags Enable=\"b\"/></Display>",
       {"<rect x=\"-12\" y=\"-12\" width=\"24\" height=\"24\" fill=\"none\" stroke=\"#000000\" "
        "stroke-width=\"1\"/>"},
       {}},
      {"NSGC affected index person: arrowhead and P",
       "nsgc",
       "<Gender>M</Gender><Display><Flags Enable=\"b\"/><Medical Symbol=\"Affected\"/></Display>",
       {"<polygon points=\"-9,9 -11.82842712474619,17.48528137423857 -17.48528137423857,11.82842712474619\" "
        "fill=\"#000000\" stroke=\"none\"/>",
        "<text x=\"-20\" y=\"18\" font-size=\"8\" fill=\"#000000\" stroke=\"none\" text-anchor=\"end\">P</text>"},
       {">Affected<"}},
      {"GenoPro index person: filled frame",
       "genopro",
       "<Gender>M</Gender><Display><Flags Enable=\"b\"/></Display>",
       {"<rect x=\"-24\" y=\"-24\" width=\"48\" height=\"48\" fill=\"#FFFF80\" stroke=\"#000080\" "
        "stroke-width=\"3\"/>"},
       {}},
      {"recovery bars at the symbol's stroke width",
       "genopro",
       "<Gender>F</Gender><Display><Flags Enable=\"VH\"/></Display>",
       {"<path d=\"M0,-8L0,8\" stroke=\"#000000\" stroke-width=\"3\"",
        "<path d=\"M-8,0L8,0\" stroke=\"#000000\" stroke-width=\"3\""},
       {}},
      {"age from birth to death, equal month-days count",
       "genopro",
       "<Gender>M</Gender><Birth><Date>1950-03-12</Date></Birth><Death><Date>2000-03-12</Date></Death>",
       {"<text x=\"0\" y=\"3\" font-size=\"8\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">50</text>",
        "<text x=\"0\" y=\"-14\" font-size=\"11\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">-</text>",
        "<text x=\"-3\" y=\"-14\" font-size=\"11\" fill=\"#000000\" stroke=\"none\" "
        "text-anchor=\"end\">1950</text>",
        "<text x=\"3\" y=\"-14\" font-size=\"11\" fill=\"#000000\" stroke=\"none\" "
        "text-anchor=\"start\">2000</text>"},
       {}},
      {"age of a living person up to today",
       "mcgoldrick",
       "<Gender>M</Gender><Birth><Date>1950-06-02</Date></Birth>",
       {">73</text>"},
       {}},
      {"annotations: first 24 characters beside the symbol",
       "mcgoldrick",
       "<Gender>M</Gender><Display><Annotations>ABCDEFGHIJKLMNOPQRSTUVWXYZ</Annotations></Display>",
       {"<text x=\"12\" y=\"8\" font-size=\"8\" fill=\"#000000\" stroke=\"none\" "
        "text-anchor=\"start\">ABCDEFGHIJKLMNOPQRSTUVWX</text>"},
       {}},
      {"outline colour from the person, Transparent fill",
       "mcgoldrick",
       "<Gender>M</Gender><Display><Colors><Gender Symbol=\"#123456\" Fill=\"Transparent\"/></Colors></Display>",
       {"<rect x=\"-8\" y=\"-8\" width=\"16\" height=\"16\" fill=\"none\" stroke=\"#123456\" stroke-width=\"1\"/>"},
       {}},
      {"name block under the symbol",
       "mcgoldrick",
       "<Gender>F</Gender><Name><First>Ann</First><Last>Lee</Last></Name>",
       {"<rect x=\"-12.5\" y=\"12\" width=\"24\" height=\"28\" fill=\"#FFFFFF\" stroke=\"none\"/>",
        "<text x=\"0\" y=\"23\" font-size=\"11\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">Ann</text>",
        "<text x=\"0\" y=\"37\" font-size=\"11\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">Lee</text>",
        "<rect class=\"hit\" x=\"-11.5\" y=\"12\" width=\"22\" height=\"28\"/>"},
       {}},
      {"name moves down below a notation line; Transparent background drops its box",
       "mcgoldrick",
       "<Gender>F</Gender><Name><First>Ann</First></Name><SexualOrientation>Bisexual</SexualOrientation>"
       "<Display><Colors><Label><Fill Bottom=\"Transparent\"/></Label></Colors></Display>",
       {">Bisexual</text>", "<text x=\"0\" y=\"35\" font-size=\"11\""},
       {"<rect x=\"-12.5\""}},
      {"empty name: symbol hit area only",
       "mcgoldrick",
       "<Gender>F</Gender>",
       {"<rect class=\"hit\" x=\"-12\" y=\"-12\" width=\"24\" height=\"24\"/></g>"},
       {}},
      {"GenoPro nonbinary: a question mark and no symbol",
       "genopro",
       "<GenderIdentity>NonBinary</GenderIdentity><Name><First>Kim</First></Name><Birth><Date>1980</Date></Birth>",
       {"<text x=\"0\" y=\"7\" font-size=\"15\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\">?</text>",
        ">Kim</text>", ">1980</text>"},
       {"clipPath", "stroke-width=\"3\""}},
  };
  // Every person is placed at 0,0, so the coordinates in the expected strings are offsets from the
  // symbol's centre; a square symbol spans -8 to 8.
  for (const auto& c : cases) {
    RenderOptions o = withNotation(c.notation);
    o.medical.diagonal = c.diagonal;
    std::string g = draw(std::string("<Individual ID=\"I1\"><Position>0,0</Position>") + c.body + "</Individual>", o);
    // ASSERT stops the row when the group is missing, because an empty string would make every
    // `absent` check pass on its own.
    ASSERT_FALSE(g.empty()) << c.what;
    // On failure the whole group is printed, so the actual markup can be compared with the
    // expected text.
    for (const auto& s : c.present) EXPECT_NE(g.find(s), std::string::npos) << c.what << "\nmissing: " << s << "\nin: " << g;
    for (const auto& s : c.absent) EXPECT_EQ(g.find(s), std::string::npos) << c.what << "\nunexpected: " << s << "\nin: " << g;
  }
}

// Adoption brackets: NSGC draws them even without medical.brackets, McGoldrick omits them even
// with it, and GenoPro draws them only when the option is set.
TEST(IndividualMarks, AdoptionBracketsInNsgcOrWithTheOption) {
  const std::string person = "<Individual ID=\"I1\"><Position>0,0</Position><Gender>M</Gender></Individual>";
  // Links I1 to family F1 as adopted; draw adds this section after the Individuals.
  const std::string links =
      "<PedigreeLinks><PedigreeLink PedigreeLink=\"Adopted\" Family=\"F1\" Individual=\"I1\"/></PedigreeLinks>";
  // Two square brackets from ±9 to ±13 on x and from -13 to 13 on y, one each side of the symbol.
  const std::string bracket = "<path d=\"M-9,-13L-13,-13L-13,13L-9,13M9,-13L13,-13L13,13L9,13\" fill=\"none\"";
  struct Case {
    const char* notation;
    bool option;
    bool drawn;
  } cases[] = {{"nsgc", false, true}, {"mcgoldrick", true, false}, {"genopro", false, false}, {"genopro", true, true}};
  for (const auto& c : cases) {
    RenderOptions o = withNotation(c.notation);
    o.medical.brackets = c.option;
    // Compares whether the bracket appears at all with the case's expected `drawn` flag.
    EXPECT_EQ(draw(person, o, links).find(bracket) != std::string::npos, c.drawn) << c.notation << " " << c.option;
  }
  // A biological child gets none.
  std::string bio = links;
  // Replaces the 7 characters of "Adopted", so the only change is the link type.
  bio.replace(bio.find("Adopted"), 7, "Biological");
  EXPECT_EQ(draw(person, withNotation("nsgc"), bio).find(bracket), std::string::npos);
}

// The display Tag comes from the document's Global section, passed through draw's `global`
// argument, and chooses which dates appear under the symbol.
TEST(IndividualMarks, DateTagModes) {
  // Dates in the free GEDCOM-like form, which the renderer prints as written in DoB_DoD mode.
  const std::string dates = "<Birth><Date>12 MAR 1950</Date></Birth><Death><Date>3 May 1999</Date></Death>";
  struct Case {
    const char* tag;
    const char* body;
    // Rows point into `dates` through c_str(), which is valid because `dates` outlives the table.
    std::vector<std::string> texts;
  } cases[] = {
      {"", "<Birth><Date>12 MAR 1950</Date></Birth>", {">1950</text>"}},
      {"<Display><Tag>DoB_DoD</Tag></Display>", "<Death><Date>3 May 1999</Date></Death>",
       {"text-anchor=\"middle\">D. 3 May 1999</text>"}},
      {"<Display><Tag>DoB_DoD</Tag></Display>", dates.c_str(), {">12 MAR 1950</text>", ">3 May 1999</text>"}},
      {"<Display><Tag>Nothing</Tag></Display>", dates.c_str(), {}},
  };
  for (const auto& c : cases) {
    std::string g = draw(std::string("<Individual ID=\"I1\"><Gender>M</Gender>") + c.body + "</Individual>",
                         withNotation("mcgoldrick"), {}, {}, c.tag);
    // With no Tag only the birth year is printed; DoB_DoD writes full dates, and a lone death date
    // is prefixed with "D. ".
    for (const auto& t : c.texts) EXPECT_NE(g.find(t), std::string::npos) << c.tag << " " << t << "\n" << g;
    // These people have no name, so any 11-point text would be a date; none may be drawn under the
    // Nothing tag.
    if (c.texts.empty()) EXPECT_EQ(g.find("font-size=\"11\""), std::string::npos) << g;
  }
}

// Three people at y=20: I1 unselected, I2 selected, and a third with no ID and a quadrant fill.
// The SVG y axis is flipped, so a stored y of 20 is drawn at -20.
TEST(IndividualSvg, GroupClipPathAndSelectionConventions) {
  GenoDocument doc = docWith(
      "<Individual ID=\"I1\"><Position>10,20</Position><Gender>F</Gender></Individual>"
      "<Individual ID=\"I2\"><Position>60,20</Position><Gender>M</Gender></Individual>"
      "<Individual><Position>110,20</Position><Gender>M</Gender>"
      "<Display><Colors><Gender><Fill Mask=\"1\"/></Gender></Colors></Display></Individual>");
  // Only I2 is in the selection.
  GenogramRenderer r(doc, "GenoMap1", {"I2"}, withNotation("mcgoldrick"));
  std::string svg = r.render();
  // groupOf is called on the full SVG, so both groups come from a single render.
  std::string one = groupOf(svg, "I1"), two = groupOf(svg, "I2");
  // Nothing is clipped to a plain symbol: one element fills and outlines it.
  EXPECT_EQ(one.rfind("<g class=\"obj ind\" data-id=\"I1\"><circle cx=\"10\" cy=\"-20\" r=\"8\" fill=\"#FFFFFF\" "
                      "stroke=\"#000000\" stroke-width=\"1\"/>",
                      0),
            0u)
      << one;
  // A person with no quadrant fill gets no clipPath and no clip-path reference.
  EXPECT_EQ(one.find("clip"), std::string::npos) << one;
  // Selected: the layout rectangle of a bare size-M person (±26) around its centre comes first.
  EXPECT_EQ(two.rfind("<g class=\"obj ind sel\" data-id=\"I2\"><rect class=\"selbox\" x=\"34\" y=\"-46\" width=\"52\" "
                      "height=\"52\"/>",
                      0),
            0u)
      << two;
  // The selection box belongs only to selected people.
  EXPECT_EQ(one.find("selbox"), std::string::npos);
  // Without an ID the person is addressed by its place in the collection; a
  // quadrant fill is clipped to the symbol, whose clip path comes first.
  EXPECT_NE(svg.find("data-id=\"Individuals#2\"><clipPath id=\"c_Individuals#2\"><rect x=\"102\" y=\"-28\" "
                     "width=\"16\" height=\"16\"/></clipPath><rect x=\"102\" y=\"-28\" width=\"16\" height=\"16\" "
                     "fill=\"#FFFFFF\" stroke=\"none\"/><rect x=\"102\" y=\"-28\" width=\"8\" height=\"8\" "
                     "fill=\"#FF0000\" stroke=\"none\" clip-path=\"url(#c_Individuals#2)\"/>"),
            std::string::npos)
      << svg;
}

// Half sizes that are not whole numbers must print with the same double rounding a browser uses,
// such as 3 - 2.8 = 0.20000000000000018.
TEST(IndividualSvg, FractionalHalfSizesAreWrittenAsTheBrowserWritesThem) {
  // A miscarriage at (3, 7): radius 0.35 × 8, so 3 − 2.8 is not a short decimal.
  GenoDocument doc = docWith(
      "<Individual ID=\"I1\"><Position>3,7</Position><Death><Cause>Abortion</Cause></Death></Individual>"
      "<Individual ID=\"I2\"><Position>0,0</Position><Name>Al</Name><Death><Cause>Miscarriage</Cause></Death>"
      "</Individual>");
  // GenoPro draws both the abortion cross and the miscarriage dot at 0.35 of the usual half size
  // of 8, which is 2.8.
  GenogramRenderer r(doc, "GenoMap1", {}, withNotation("genopro"));
  std::string svg = r.render();
  // The cross at (3, 7) has x from 3 - 2.8 to 3 + 2.8 and y from -7 - 2.8 to -7 + 2.8, giving -9.8
  // and -4.2.
  EXPECT_NE(svg.find("d=\"M0.20000000000000018,-9.8L5.8,-4.2M5.8,-9.8L0.20000000000000018,-4.2\""),
            std::string::npos)
      << svg;
  // The dot's name block starts at 2.8 + trunc(1.4).
  EXPECT_NE(svg.find("<text x=\"0\" y=\"14.8\" font-size=\"11\" fill=\"#000000\" stroke=\"none\" "
                     "text-anchor=\"middle\">Al</text>"),
            std::string::npos)
      << svg;
  // Hit square: 2.8 + max(3, 1.4).
  EXPECT_NE(svg.find("<rect class=\"hit\" x=\"-5.8\" y=\"-5.8\" width=\"11.6\" height=\"11.6\"/>"), std::string::npos);
}

// In picture mode the person's primary picture fills the symbol under McGoldrick and GenoPro but
// not under NSGC.
TEST(IndividualSvg, PicturesInPictureModeOutsideNsgc) {
  const std::string person =
      "<Individual ID=\"I1\"><Position>0,0</Position><Gender>F</Gender><Pictures Primary=\"pic1\"/>"
      "<Display><Colors><Gender><Fill Mask=\"1\"/></Gender></Colors></Display></Individual>";
  for (std::string notation : {"mcgoldrick", "nsgc", "genopro"}) {
    RenderOptions o = withNotation(notation);
    o.pictureMode = true;
    // The resolver maps only pic1 to a URL and returns an empty string for any other ID.
    o.pictures = [](const std::string& id) { return id == "pic1" ? std::string("blob:x?a&b") : std::string(); };
    // The URL contains an ampersand, so the expected href also checks that it is written as &amp;.
    std::string g = draw(person, o);
    // Marks the notations that show the picture; the same flag drives both checks below.
    bool shown = notation != "nsgc";
    EXPECT_EQ(g.find("<image href=\"blob:x?a&amp;b\" x=\"-8\" y=\"-8\" width=\"16\" height=\"16\" "
                     "preserveAspectRatio=\"xMidYMid slice\" clip-path=\"url(#c_I1)\"/>") != std::string::npos,
              shown)
        << notation << g;
    // Quadrant fills give way to the picture.
    EXPECT_EQ(g.find("fill=\"#FF0000\"") == std::string::npos, shown) << notation;
  }
}

// Whole drawings of a tiny fixture, one per notation, compared with reviewed
// files. Set TRESSOLIND_UPDATE_GOLDEN=1 to rewrite them after a deliberate change.
TEST(IndividualSvg, GoldenDrawings) {
  // Four people that between them cover a dated death, a selected man, an affected index woman, a
  // large nonbinary person with both bottom quadrants filled, and a miscarriage.
  const std::string people =
      "<Individual ID=\"ind1\"><Position>0,0</Position><Gender>M</Gender><Name><First>Tom</First><Last>Ray</Last>"
      "</Name><Birth><Date>1940-05-01</Date></Birth><Death><Date>2001</Date></Death></Individual>"
      "<Individual ID=\"ind2\"><Position>80,0</Position><Gender>F</Gender><Name><First>Eve</First></Name>"
      "<Birth><Date>1945</Date></Birth><Display><Flags Enable=\"b\"/><Medical Symbol=\"Affected\"/></Display>"
      "</Individual>"
      "<Individual ID=\"ind3\"><GenderIdentity>NonBinary</GenderIdentity>"
      "<Position Size=\"L\">40,-90</Position><Display><Colors><Gender><Fill Mask=\"12\"><Bottom Left=\"#000000\" "
      "Right=\"#000000\"/></Fill></Gender></Colors></Display></Individual>"
      "<Individual ID=\"ind4\"><Position>100,-90</Position><Death><Cause>Miscarriage</Cause></Death></Individual>";
  for (std::string notation : {"mcgoldrick", "nsgc", "genopro"}) {
    // A fresh document for each notation, so no render can depend on an earlier one.
    GenoDocument doc = docWith(people);
    // ind1 is selected, so its selection box is also part of every stored drawing.
    GenogramRenderer r(doc, "GenoMap1", {"ind1"}, withNotation(notation));
    std::string svg = r.render();
    // The directory comes from TRESSOLIND_TEST_DATA, and each notation has its own file.
    std::string path = std::string(TRESSOLIND_TEST_DATA) + "/golden/individuals_" + notation + ".svg";
    const char* update = std::getenv("TRESSOLIND_UPDATE_GOLDEN");
    // Only a value starting with '1' rewrites the files, and an unset variable compares them.
    if (update && *update == '1') {
      // Binary mode stops newline translation; the drawing is stored with one trailing newline,
      // and `continue` skips the comparison for that notation.
      std::ofstream(path, std::ios::binary) << svg << "\n";
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    // A missing stored file fails this notation instead of comparing against empty text.
    ASSERT_TRUE(in) << "missing " << path;
    std::stringstream want;
    want << in.rdbuf();
    // The newline added here matches the one written in update mode, so the whole file must equal
    // the drawing byte for byte.
    EXPECT_EQ(svg + "\n", want.str()) << notation;
  }
}

}  // namespace
}  // namespace tressolind
