/*
 * Tests that the line-style catalogues stay aligned with the document's value lists, and that
 * relation and emotional lines get the pattern, marks, colour, dash and name each notation
 * expects. They also check that unknown or empty codes fall back to defined values. Each test
 * builds a table of cases and runs it through one lookup, tracing failures by the case's code and
 * notation.
 */
#include <gtest/gtest.h>

#include <set>

#include "tressolind/line_styles.h"
#include "tressolind/values.h"

namespace tressolind {
namespace {

// The style tables are keyed by the document's value lists; a value added to
// one list without the other would draw with a fallback nobody chose.
TEST(LineStyles, CataloguesFollowTheValueLists) {
  auto relations = familyRelations();
  auto styles = relationStyles();
  // ASSERT rather than EXPECT, so the index loop below never reads past the shorter list when the
  // sizes differ.
  ASSERT_EQ(styles.size(), relations.size());
  for (size_t i = 0; i < relations.size(); ++i) {
    // Comparing by index requires the style table to list relations in exactly the order of the
    // value list, not just to contain the same set.
    EXPECT_EQ(styles[i].relation, relations[i].value) << i;  // same menu order
    // Every listed relation must yield a non-empty display name, so no menu entry appears blank.
    EXPECT_FALSE(relationText(relations[i].value).name.empty());
  }

  auto kinds = emotionalKinds();
  auto types = emotionalTypes();
  // The same pairing rule holds for emotional types, and each of them also needs a name and a
  // description.
  ASSERT_EQ(types.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(types[i].value, kinds[i]) << i;
    EXPECT_FALSE(types[i].name.empty());
    EXPECT_FALSE(types[i].description.empty());
  }

  std::set<std::string_view> toolbar;
  // Each toolbar entry must resolve to a known emotional type. The set's insert reports false on a
  // repeat, which catches an entry listed twice.
  for (std::string_view t : emotionalToolbar()) {
    EXPECT_NE(emotionalType(t), nullptr) << t;
    EXPECT_TRUE(toolbar.insert(t).second) << "twice: " << t;
  }
  // These two codes must be absent from the toolbar.
  EXPECT_EQ(toolbar.count("Caretaker"), 0u);
  EXPECT_EQ(toolbar.count("FocusedOnNegatively"), 0u);

  for (std::string_view kind : childLinkKinds()) EXPECT_NE(childLinkName(kind), nullptr) << kind;
  for (std::string_view mark : familyLineMarks()) EXPECT_NE(familyLineMarkName(mark), nullptr) << mark;
  // The child-link name lookup returns null for "Parent", so that code has no child-link name.
  EXPECT_EQ(childLinkName("Parent"), nullptr);
}

TEST(LineStyles, EffectiveRelationStylePerNotation) {
  // One row per relation and notation pair; the same relation can differ across notations. An
  // unknown code and the empty code both expect pattern 0, no marks, no house and no double line.
  struct Case {
    const char* relation;
    const char* notation;
    int pattern;
    const char* marks;
    bool house;
    bool doubleLine;
  } cases[] = {
      {"CohabitationAndSeparation", "genopro", 4, "\\", false, false},
      {"CohabitationAndSeparation", "mcgoldrick", 1, "/", false, false},
      {"CohabitationAndSeparation", "nsgc", 0, "/", false, false},
      {"Cohabitation", "genopro", 4, "", true, false},
      {"Cohabitation", "mcgoldrick", 1, "", false, false},  // McGoldrick: plain dashes, no house
      {"LegalCohabitation", "mcgoldrick", 3, "", true, false},
      {"LegalCohabitation", "nsgc", 0, "", false, false},
      {"CommittedRelationship", "genopro", 1, "", false, true},
      {"CommittedRelationship", "mcgoldrick", 1, "", false, false},
      {"Widowed", "nsgc", 0, "X", false, false},
      {"Nullity", "mcgoldrick", 0, "///", false, false},
      {"Engagement", "mcgoldrick", 6, "", false, false},
      {"SomethingNew", "genopro", 0, "", false, false},
      {"", "mcgoldrick", 0, "", false, false},
  };
  for (const Case& c : cases) {
    RelationStyle s = effectiveRelationStyle(c.relation, c.notation);
    // Table rows carry no label of their own, so the trace names the relation and notation of a
    // failing row.
    SCOPED_TRACE(std::string(c.relation) + " in " + c.notation);
    EXPECT_EQ(s.pattern, c.pattern);
    EXPECT_EQ(s.marks, c.marks);
    EXPECT_EQ(s.house, c.house);
    EXPECT_EQ(s.doubleLine, c.doubleLine);
  }
  // The empty relation, an unknown code and a known code each get a distinct GenoPro colour, so
  // the empty case is not handled as unknown.
  EXPECT_EQ(relationColorGenoPro(""), "#808080");
  EXPECT_EQ(relationColorGenoPro("SomethingNew"), "#0000FF");
  EXPECT_EQ(relationColorGenoPro("Divorce"), "#800000");
}

TEST(LineStyles, RelationNamesDeriveSeparationsAndUnknownCodes) {
  // Compound codes take the base relation's wording plus a separation sentence. An unknown code is
  // split at its capitals, keeping their case, and gets the custom-type description.
  struct Case {
    const char* relation;
    const char* name;
    const char* description;
  } cases[] = {
      {"", "Not specified", "The couple's relationship has not been recorded."},
      {"Divorce", "Divorced", "The marriage ended in divorce; two slashes cross the line."},
      {"CohabitationAndSeparation", "Living together, then separated",
       "The couple shares a home without being married; a house marks the line. A slash marks the separation."},
      {"LegalCohabitationAndLegalSeparation", "Cohabitation agreement ended",
       "The couple has separated and legally ended their cohabitation agreement; a slash marks the line."},
      {"EngagementAndSeparation", "Engaged, then separated",
       "The couple plans to marry; long dashes join them. A slash marks the separation."},
      {"MarriageAndLegalSeparation", "Married, then separated",
       "The couple is married; a solid line joins them. A slash marks the separation."},
      {"OpenRelationship", "Open Relationship", "This file uses a custom relationship type."},
  };
  for (const Case& c : cases) {
    // Both name and description must match character for character, punctuation included.
    RelationText t = relationText(c.relation);
    EXPECT_EQ(t.name, c.name) << c.relation;
    EXPECT_EQ(t.description, c.description) << c.relation;
  }
}

TEST(LineStyles, EmotionalStylesByNotation) {
  // Types with an MFI style of their own are red outside GenoPro.
  EXPECT_EQ(emotionalColor("Friendship", "genopro"), "#008000");
  EXPECT_EQ(emotionalColor("Friendship", "mcgoldrick"), "#FF0000");
  EXPECT_EQ(emotionalColor("Harmony", "nsgc"), "#008000");
  EXPECT_EQ(emotionalColor("Abuse", "mcgoldrick"), "#0000FF");
  // A type the table does not know still gets a colour rather than an empty string.
  EXPECT_EQ(emotionalColor("Whatever", "mcgoldrick"), "#404040");

  // Cutoff is dashed in GenoPro, but outside it the line is solid and carries a cutoff marker.
  EmotionalStyle cutGeno = emotionalStyle("Cutoff", "genopro");
  EmotionalStyle cutMfi = emotionalStyle("Cutoff", "mcgoldrick");
  EXPECT_EQ(cutGeno.dash, "4 3");
  EXPECT_EQ(cutMfi.dash, "");
  EXPECT_EQ(cutMfi.marker, "cutoff");

  // GenoPro draws sexual abuse as a double zigzag. NSGC uses two lines with a filled arrow
  // instead.
  EmotionalStyle sexualGeno = emotionalStyle("AbuseSexual", "genopro");
  EmotionalStyle sexualMfi = emotionalStyle("AbuseSexual", "nsgc");
  EXPECT_TRUE(sexualGeno.doubleZigzag);
  EXPECT_FALSE(sexualMfi.doubleZigzag);
  EXPECT_EQ(sexualMfi.lines, 2);
  EXPECT_EQ(sexualMfi.arrow, "filled");

  // The rail colour is set only in GenoPro; other notations leave it empty.
  EXPECT_EQ(emotionalStyle("HostileClose", "genopro").railColor, "#404040");
  EXPECT_EQ(emotionalStyle("HostileClose", "mcgoldrick").railColor, "");
  EXPECT_EQ(emotionalStyle("FocusedOn", "genopro").arrow, "open");
  EXPECT_EQ(emotionalStyle("FocusedOn", "mcgoldrick").arrow, "filled");

  // An unknown type still draws: one line with a question marker.
  EmotionalStyle unknown = emotionalStyle("SortOfClose", "genopro");
  EXPECT_EQ(unknown.lines, 1);
  EXPECT_EQ(unknown.marker, "question");
  // Unlike unknown relation codes, derived emotional names lower-case every word after the first,
  // so "SortOfClose" becomes "Sort of close".
  EXPECT_EQ(emotionalName("SortOfClose"), "Sort of close");
  EXPECT_EQ(emotionalName("InLove"), "In love");
  EXPECT_EQ(emotionalDescription("SortOfClose"), "");

  int mfiTypes = 0;
  // Each type's mfi flag counts as 0 or 1 when summed, so the total is the number of types that
  // carry it.
  for (const EmotionalType& t : emotionalTypes()) mfiTypes += t.mfi;
  EXPECT_EQ(mfiTypes, 14);  // the McGoldrick / MFI 2023 set
}

TEST(LineStyles, DashPatternsAndSocialCodes) {
  struct Case {
    const char* code;
    const char* dash;
  } cases[] = {
      {"-", "8 4"},      {".", "1.5 3"}, {"-.", "8 3 1.5 3"}, {"_", "14 5"},
      {"..*", "1.5 3 1.5 3 3 3"},       {"", ""},          {"~", ""},
  };
  // Codes that combine symbols are not plain joins of the single patterns: "-." gives "8 3 1.5 3",
  // not "8 4" followed by "1.5 3". An unknown symbol and the empty code both give an empty, solid
  // dash.
  for (const Case& c : cases) EXPECT_EQ(socialDash(c.code), c.dash) << c.code;
  // Index 0 and indexes outside the table (13, -1) give the empty dash rather than failing.
  EXPECT_EQ(dashPattern(0), "");
  EXPECT_EQ(dashPattern(10), "8 3 3 3 1.5 3 3 3");
  EXPECT_EQ(dashPattern(13), "");
  EXPECT_EQ(dashPattern(-1), "");
}

}  // namespace
}  // namespace tressolind
