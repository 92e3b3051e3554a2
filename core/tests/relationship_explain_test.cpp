/*
 * Tests explainRelationship, which returns an optional RelationshipExplanation of name, text,
 * note, glyphKind and glyphValue for one line in the drawing. A line is a family's couple line, a
 * pedigree link's child line or an emotional relationship. Objects without an ID are addressed as
 * "Collection#index". All cases read the single fixture kXml, which stores NSGC as its notation. A
 * notation passed to the call overrides that stored notation; with none given, the stored one is
 * used, and a document without one falls back to McGoldrick. People, organisations, labels and
 * unknown IDs get no explanation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tressolind/details.h"

namespace tressolind {
namespace {

// Two people, an organisation and a label as ends; families, child links and
// emotional relationships of known, unknown and missing kinds.
const char* kXml = R"(<GenoPro>
<Global><Display><SymbolNotation>NSGC</SymbolNotation></Display></Global>
<Individuals>
<Individual ID="ann"><Name><First>Ann</First><Last>Lee</Last></Name></Individual>
<Individual ID="bob"/>
</Individuals>
<SocialEntities><SocialEntity ID="school"><Text>St Mary's School
Upper site</Text></SocialEntity><SocialEntity ID="blank"/></SocialEntities>
<Families>
<Family ID="married"><Relation>Marriage</Relation></Family>
<Family ID="none"/>
<Family ID="cohab"><Relation>Cohabitation</Relation></Family>
<Family ID="cohabSep"><Relation>CohabitationAndSeparation</Relation></Family>
<Family ID="engagedSep"><Relation>EngagementAndSeparation</Relation></Family>
<Family ID="legalSep"><Relation>LegalCohabitationAndLegalSeparation</Relation></Family>
<Family ID="custom"><Relation>SpaceMarriage</Relation></Family>
<Family ID="divorce"><Relation>Divorce</Relation></Family>
</Families>
<PedigreeLinks>
<PedigreeLink PedigreeLink="Adopted" Family="married" Individual="bob"/>
<PedigreeLink PedigreeLink="Foster" Family="married" Individual="bob"/>
<PedigreeLink Family="married" Individual="bob"/>
<PedigreeLink PedigreeLink="Guardian" Family="married" Individual="bob"/>
</PedigreeLinks>
<EmotionalRelationships>
<EmotionalRelationship EmotionalLink="FocusedOn" Entity1="ann" Entity2="bob"/>
<EmotionalRelationship EmotionalLink="FocusedOn" Entity1="bob" Entity2="ann"/>
<EmotionalRelationship Entity1="ann" Entity2="bob"/>
<EmotionalRelationship EmotionalLink="Jealous" Entity1="school" Entity2="ghost"/>
<EmotionalRelationship EmotionalLink="SortOfClose" Entity1="ann" Entity2="bob"/>
<EmotionalRelationship EmotionalLink="Harmony" Entity1="blank" Entity2=""/>
<EmotionalRelationship EmotionalLink="Jealous" Entity1="blank" Entity2=""/>
</EmotionalRelationships>
<Labels><Label><Text>Note</Text></Label></Labels>
</GenoPro>)";

// The note on every McGoldrick couple line, and on couple lines in a document that stores no
// notation.
constexpr const char* kMcGoldrick = "McGoldrick / MFI 2023 genogram";
// Appended after the relation's name to form the text of an NSGC couple line; for example,
// "Divorced" plus this sentence.
constexpr const char* kNsgcSentence =
    ". A solid partner line is used in medical pedigrees; slashes record separation or divorce where applicable.";

TEST(ExplainRelationship, ReadsEachKindOfLineInEachNotation) {
  const GenoDocument doc = GenoDocument::parse(kXml);
  // glyphKind is "family", "child" or "emo". glyphValue is the Relation text, the link kind or the
  // emotional kind, and it is empty when a family has no Relation. A link without a kind reads as
  // Biological, and a relationship without a kind reads as Plain. Unknown kinds get their name
  // split at capitals ("Space Marriage") and, for child and emotional lines, an empty text. Arrow
  // notes name Entity1 then Entity2: a person as First Last or "Unnamed", an organisation by the
  // first line of its Text, a missing ID as written, and an empty ID as "Unknown person".
  struct Case {
    const char* id;
    const char* notation;
    std::string name;
    std::string text;
    std::string note;
    const char* glyphKind;
    const char* glyphValue;
  } cases[] = {
      // Couple lines: the catalogue, derived separations, custom relations,
      // McGoldrick's own texts for the dashed informal relations, NSGC's.
      {"married", "mcgoldrick", "Married", "The couple is married; a solid line joins them.", kMcGoldrick, "family",
       "Marriage"},
      {"none", "genopro", "Not specified", "The couple's relationship has not been recorded.", "GenoPro compatibility",
       "family", ""},
      {"cohab", "genopro", "Living together",
       "The couple shares a home without being married; a house marks the line.", "GenoPro compatibility", "family",
       "Cohabitation"},
      {"cohab", "mcgoldrick", "Living together",
       "The couple shares a home without being married; a dashed line joins them.", kMcGoldrick, "family",
       "Cohabitation"},
      {"cohabSep", "genopro", "Living together, then separated",
       "The couple shares a home without being married; a house marks the line. A slash marks the separation.",
       "GenoPro compatibility", "family", "CohabitationAndSeparation"},
      {"cohabSep", "mcgoldrick", "Living together, then separated",
       "The couple shares a home without being married; a dashed line joins them. A slash records the separation.",
       kMcGoldrick, "family", "CohabitationAndSeparation"},
      {"engagedSep", "mcgoldrick", "Engaged, then separated",
       "The couple plans to marry; long dashes join them. A slash marks the separation.", kMcGoldrick, "family",
       "EngagementAndSeparation"},
      {"legalSep", "mcgoldrick", "Cohabitation agreement ended",
       "The couple has separated and legally ended their cohabitation agreement; a slash marks the line.",
       kMcGoldrick, "family", "LegalCohabitationAndLegalSeparation"},
      {"custom", "mcgoldrick", "Space Marriage", "This file uses a custom relationship type.", kMcGoldrick, "family",
       "SpaceMarriage"},
      {"divorce", "nsgc", "Divorced", std::string("Divorced") + kNsgcSentence,
       "NSGC medical pedigree (2022, corrected 2025)", "family", "Divorce"},
      // Child lines: no note; a link without a kind is a biological child.
      {"PedigreeLinks#0", "mcgoldrick", "Adopted child", "A dashed line from the couple to the child.", "", "child",
       "Adopted"},
      {"PedigreeLinks#1", "genopro", "Foster child", "A dotted line from the couple to the child.", "", "child",
       "Foster"},
      {"PedigreeLinks#1", "nsgc", "Foster child", "A dashed line connects the foster child to the caregiving family.",
       "", "child", "Foster"},
      {"PedigreeLinks#2", "mcgoldrick", "Biological child", "A solid line from the couple to the child.", "", "child",
       "Biological"},
      {"PedigreeLinks#3", "mcgoldrick", "Guardian", "", "", "child", "Guardian"},
      // Emotional lines: the arrow names the ends in order; organisations by
      // their first text line, missing ends by their identifier.
      {"EmotionalRelationships#0", "mcgoldrick", "Focused on", "One person's attention centres on the other.",
       "McGoldrick / MFI 2023. The arrow points from Ann Lee to Unnamed.", "emo", "FocusedOn"},
      {"EmotionalRelationships#1", "genopro", "Focused on", "One person's attention centres on the other.",
       "GenoPro notation. The arrow points from Unnamed to Ann Lee.", "emo", "FocusedOn"},
      {"EmotionalRelationships#2", "mcgoldrick", "Relationship",
       "A connection with no particular emotional quality marked.", "McGoldrick / MFI 2023.", "emo", "Plain"},
      {"EmotionalRelationships#3", "nsgc", "Jealous", "One person is jealous of the other.",
       "GenoPro extension. The arrow points from St Mary's School to ghost.", "emo", "Jealous"},
      {"EmotionalRelationships#4", "mcgoldrick", "Sort Of Close", "", "GenoPro extension.", "emo", "SortOfClose"},
      {"EmotionalRelationships#5", "mcgoldrick", "Harmony", "A peaceful, easy-going relationship.",
       "GenoPro extension.", "emo", "Harmony"},
      {"EmotionalRelationships#6", "genopro", "Jealous", "One person is jealous of the other.",
       "GenoPro notation. The arrow points from Unnamed to Unknown person.", "emo", "Jealous"},
  };
  // A case may repeat an ID under another notation, to show that only the notation changes the
  // text and the note.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " in " + c.notation);
    const std::optional<RelationshipExplanation> e = explainRelationship(doc, c.id, c.notation);
    // Ends the test at once if an explanation is missing, so that e is never dereferenced when it
    // holds no value.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, c.name);
    EXPECT_EQ(e->text, c.text);
    EXPECT_EQ(e->note, c.note);
    EXPECT_EQ(e->glyphKind, c.glyphKind);
    EXPECT_EQ(e->glyphValue, c.glyphValue);
  }
}

TEST(ExplainRelationship, UsesTheDocumentsNotationWhenNoneIsGiven) {
  const GenoDocument doc = GenoDocument::parse(kXml);  // stores NSGC
  // No notation is passed, so the NSGC sentence comes from the Global/Display/SymbolNotation
  // element of kXml.
  const auto e = explainRelationship(doc, "married");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->text, std::string("Married") + kNsgcSentence);

  // This document has no Global element, so the McGoldrick note is expected.
  const GenoDocument plain = GenoDocument::parse("<GenoPro><Families><Family ID=\"f\"/></Families></GenoPro>");
  const auto d = explainRelationship(plain, "f");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->note, kMcGoldrick);
}

TEST(ExplainRelationship, OtherObjectsHaveNoExplanation) {
  const GenoDocument doc = GenoDocument::parse(kXml);
  // These cover a person, an organisation, a label, an unknown ID, an index past the four pedigree
  // links, and an empty ID.
  for (const char* id : {"ann", "school", "Labels#0", "nothing", "PedigreeLinks#9", ""}) {
    EXPECT_FALSE(explainRelationship(doc, id, "mcgoldrick").has_value()) << id;
  }
}

}  // namespace
}  // namespace tressolind
