/*
 * Tests the Details panel's form builder and the editing helpers next to it, run against small
 * parsed documents. detailsForm resolves an identifier, either an element ID or a collection name
 * with an index such as "Labels#0". It returns an optional form, and the tests compare the form's
 * heading, its fields, its custom fields, its parents' families and its optional meaning with
 * expected text. The pregnancy, death-date and path-attribute setters change the document in
 * place. Their checks serialize the changed element and compare the exact XML, so child order and
 * which emptied elements remain are part of each expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tressolind/details_forms.h"

namespace tressolind {
namespace {

// One object of every kind the Details panel has a form for, with the edge
// cases of their heads: an unnamed parent, a family without parents, a
// household naming members in a messy list, ends that are organisations,
// labels or missing.
const char* kXml = R"(<GenoPro>
<Global><Tags ID="Individual"><TagData Name="client_no"><DisplayName>Client number</DisplayName></TagData></Tags></Global>
<Individuals>
<Individual ID="ann"><Name><First>Ann</First><Last>Lee</Last><Nick>Annie</Nick></Name><Gender>F</Gender><Birth><Date>1950</Date></Birth><Death><Date>2010</Date></Death><Position Size="L">0,0</Position><Display><Medical Symbol="Carrier"/><Annotations>S O</Annotations></Display><Pictures Primary="pic1">pic1</Pictures><client_no>C-7</client_no></Individual>
<Individual ID="bob"><Gender>M</Gender><Name><Display Lines="1"/></Name></Individual>
<Individual ID="kid"><Name><First>Kim</First></Name><GenderIdentity>NonBinary</GenderIdentity></Individual>
<Individual ID="orphan"/>
</Individuals>
<Families>
<Family ID="fam1"><Relation>EngagementAndSeparation</Relation><FamilyLine>NoMoreChildren</FamilyLine></Family>
<Family ID="fam2"/>
</Families>
<PedigreeLinks>
<PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ann"/>
<PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="bob"/>
<PedigreeLink PedigreeLink="Adopted" Family="fam1" Individual="kid"/>
<PedigreeLink Family="fam2" Individual="kid"><Display Color="#FF0000"/></PedigreeLink>
</PedigreeLinks>
<EmotionalRelationships>
<EmotionalRelationship EmotionalLink="FocusedOn" Entity1="ann" Entity2="bob"/>
<EmotionalRelationship Entity1="bob" Entity2="ghost"/>
</EmotionalRelationships>
<SocialEntities><SocialEntity ID="school"><Text>St Mary's
Upper site</Text></SocialEntity></SocialEntities>
<SocialRelationships>
<SocialRelationship Connection="LivesWith" Entity1="kid" Entity2="school"><Display><Color Line="#000080"/></Display></SocialRelationship>
<SocialRelationship Entity1="orphan" Entity2="Labels#0"/>
</SocialRelationships>
<Labels><Label><Text>Note</Text><Position Width="120">0,0</Position></Label></Labels>
<Households><Household><Objects>ind1, ind_2,ind3 family4 indent</Objects></Household></Households>
<SpecialSymbols><SpecialSymbol ID="sym1" Symbol="MultipleCultures" Color="#112233"/><SpecialSymbol ID="sym2" Symbol="Immigration"/></SpecialSymbols>
<Secrets><Secret ID="sec1"><Comment>Kept</Comment></Secret></Secrets>
<Shapes><Shape Ink="Y"/></Shapes>
<Pictures><Picture ID="pic1"><Path>C:\Photos\Anna.JPG</Path></Picture></Pictures>
</GenoPro>)";

// Each kind of object gets a tag, a title and a second line. The family head and the link line
// fall back differently for the unnamed parent bob: fam1's title uses bob's ID, but the line for
// PedigreeLinks#2 says "Unnamed". A family's child count comes from its non-Parent links: fam1 has
// only kid's Adopted link, and fam2 has only kid's kindless link, so each shows 1.
// SocialRelationships#1 shows Entity2 "Labels#0" as raw text rather than as the label's title.
TEST(DetailsForm, HeadsNameEachKindOfObject) {
  const GenoDocument doc = GenoDocument::parse(kXml);
  struct Case {
    const char* id;
    const char* tag;
    const char* title;
    const char* line;
  };
  const Case cases[] = {
      {"ann", "Individual", "Ann Lee", "1950\xE2\x80\x93" "2010 \xC2\xB7 ann"},
      {"orphan", "Individual", "Unnamed", "No dates \xC2\xB7 orphan"},
      // One parent unnamed: its ID stands in.
      {"fam1", "Family", "Ann Lee & bob", "1 children \xC2\xB7 fam1"},
      {"fam2", "Family", "Family", "1 children \xC2\xB7 fam2"},
      {"PedigreeLinks#2", "PedigreeLink", "Kim", "Child of Ann Lee & Unnamed"},
      {"PedigreeLinks#3", "PedigreeLink", "Kim", "Child of a family"},
      {"EmotionalRelationships#0", "EmotionalRelationship", "Emotional relationship", "Ann Lee \xE2\x86\x92 bob"},
      {"EmotionalRelationships#1", "EmotionalRelationship", "Emotional relationship", "bob \xE2\x86\x92 ghost"},
      {"SocialRelationships#0", "SocialRelationship", "Kim \xE2\x86\x92 St Mary's", "Social relationship"},
      {"SocialRelationships#1", "SocialRelationship", "orphan \xE2\x86\x92 Labels#0", "Social relationship"},
      {"Labels#0", "Label", "Label", "Text box on the map"},
      {"school", "SocialEntity", "Social entity", "Text box on the map"},
      // ind1, ind_2, ind3 and "indent" (the run "ind" + "ent"); not family4.
      {"Households#0", "Household", "Household", "4 people"},
      {"sym1", "SpecialSymbol", "Multiple cultures", "Genogram symbol"},
      {"sym2", "SpecialSymbol", "Immigration", "Genogram symbol"},
      {"sec1", "Secret", "Secret", "Genogram symbol"},
      {"Shapes#0", "Shape", "Shape", ""},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the identifier to every failure message, so a failing row can be told
    // apart from the others.
    SCOPED_TRACE(c.id);
    const auto form = detailsForm(doc, c.id);
    // ASSERT_TRUE leaves the test as soon as a form is missing, so the dereferences below never
    // run on an empty optional.
    ASSERT_TRUE(form);
    EXPECT_EQ(form->tag, c.tag);
    EXPECT_EQ(form->title, c.title);
    EXPECT_EQ(form->line, c.line);
  }
  // An unknown ID and an empty identifier both give no form rather than an error.
  EXPECT_FALSE(detailsForm(doc, "nobody"));
  EXPECT_FALSE(detailsForm(doc, ""));
}

TEST(DetailsForm, ReadsTheFieldsOfEachForm) {
  const GenoDocument doc = GenoDocument::parse(kXml);
  struct Case {
    const char* id;
    const char* key;
    const char* value;
  };
  // kid has no Gender element, yet its gender reads "N" from GenderIdentity NonBinary. ann's
  // nameLines is 3 because her Name has no Display Lines and the document has no Global default.
  // photoName is the lower-cased last segment of the picture's Path. A missing kind stays empty on
  // PedigreeLinks#3, but a missing emotional kind reads "Plain" and a missing social connection
  // reads "Other".
  const Case cases[] = {
      {"ann", "first", "Ann"},
      {"ann", "nick", "Annie"},
      {"ann", "gender", "F"},
      {"kid", "gender", "N"},
      {"ann", "died", "2010"},
      // A Death element counts the person as deceased without IsDead.
      {"ann", "deceased", "Y"},
      {"bob", "deceased", ""},
      {"ann", "size", "L"},
      {"bob", "size", ""},
      {"ann", "nameLines", "3"},
      {"bob", "nameLines", "1"},
      {"ann", "medical", "Carrier"},
      {"ann", "annotations", "S O"},
      {"ann", "photo", "pic1"},
      {"ann", "photoName", "anna.jpg"},
      {"fam1", "relation", "EngagementAndSeparation"},
      {"fam1", "relationName", "Engaged, then separated"},
      {"fam1", "familyLine", "NoMoreChildren"},
      {"fam1", "childrenLine", ""},
      {"PedigreeLinks#3", "kind", ""},
      {"PedigreeLinks#3", "color", "#FF0000"},
      {"EmotionalRelationships#1", "kind", "Plain"},
      {"SocialRelationships#0", "connectionName", "Lives With"},
      {"SocialRelationships#1", "connection", "Other"},
      {"SocialRelationships#0", "color", "#000080"},
      {"Labels#0", "width", "120"},
      {"Labels#0", "height", ""},
      {"sym1", "color", "#112233"},
      {"sec1", "comment", "Kept"},
      {"Shapes#0", "ink", "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.key);
    const auto form = detailsForm(doc, c.id);
    ASSERT_TRUE(form);
    // value(key) returns an empty string for a field that is absent, which is what the empty
    // expectations above rely on.
    EXPECT_EQ(form->value(c.key), c.value);
  }

  const auto ann = detailsForm(doc, "ann");
  // The Global Tags entry for Individual declares client_no. ann's client_no child becomes the
  // only custom field, labelled with its DisplayName.
  ASSERT_EQ(ann->customFields.size(), 1u);
  EXPECT_EQ(ann->customFields[0].field.display, "Client number");
  EXPECT_EQ(ann->customFields[0].value, "C-7");
  // Without a third argument no meaning is attached.
  EXPECT_FALSE(ann->meaning);

  // When the third argument is given, the family's meaning carries its Relation text as the glyph
  // value.
  const auto family = detailsForm(doc, "fam1", "genopro");
  ASSERT_TRUE(family->meaning);
  EXPECT_EQ(family->meaning->glyphValue, "EngagementAndSeparation");
}

TEST(DetailsForm, ListsTheParentsFamiliesOfAPerson) {
  const GenoDocument doc = GenoDocument::parse(kXml);
  // parentFamilies follows the order of kid's non-Parent links, so the Adopted link to fam1 comes
  // before the kindless link to fam2.
  const auto kid = detailsForm(doc, "kid");
  ASSERT_TRUE(kid);
  ASSERT_EQ(kid->parentFamilies.size(), 2u);
  EXPECT_EQ(kid->parentFamilies[0].link, "PedigreeLinks#2");
  EXPECT_EQ(kid->parentFamilies[0].kind, "Adopted");
  // The caption here names bob by his ID, as the family title does.
  EXPECT_EQ(kid->parentFamilies[0].caption, "Ann Lee & bob");
  // A link without a kind is a biological one; a family without parents is named by its ID.
  EXPECT_EQ(kid->parentFamilies[1].kind, "Biological");
  EXPECT_EQ(kid->parentFamilies[1].caption, "fam2");
  // A parent's own Parent links are not parents' families.
  EXPECT_TRUE(detailsForm(doc, "ann")->parentFamilies.empty());
}

// Each row parses one Individual, reads pregnancyStatus, applies a status and compares the
// serialized person. The "pbp" row works like this: every "p" is removed, which leaves "b", and
// one "p" is appended, which gives "bp". An outcome such as Miscarriage removes the flag, writes
// Death/Cause and adds IsDead Y. Switching from Abortion back to Pregnancy removes the Cause and
// IsDead but keeps Place, and appends a new Display after Death.
TEST(PregnancyStatus, ReadsAndWritesTheFlagTheCauseAndTheDeath) {
  struct Case {
    const char* person;  // the Individual's content
    const char* status;  // chosen
    const char* shown;   // status read before
    const char* after;   // the Individual afterwards
  };
  const Case cases[] = {
      {"", "Pregnancy", "", R"(<Individual ID="a"><Display><Flags Enable="p"/></Display></Individual>)"},
      // Every "p" goes and one comes back last; IsDead goes for an ongoing pregnancy.
      {R"(<Display><Flags Enable="pbp"/></Display><IsDead>Y</IsDead>)", "Pregnancy", "Pregnancy",
       R"(<Individual ID="a"><Display><Flags Enable="bp"/></Display></Individual>)"},
      {R"(<Display><Flags Enable="bp"/></Display>)", "Miscarriage", "Pregnancy",
       R"(<Individual ID="a"><Display><Flags Enable="b"/></Display><Death><Cause>Miscarriage</Cause></Death><IsDead>Y</IsDead></Individual>)"},
      // An outcome wins over the flag; clearing it drops the Death element it leaves empty.
      {R"(<Display><Flags Enable="p"/></Display><Death><Cause>Stillbirth</Cause></Death><IsDead>Y</IsDead>)", "",
       "Stillbirth", R"(<Individual ID="a"><Display><Flags/></Display><IsDead>Y</IsDead></Individual>)"},
      {R"(<Death><Cause>Abortion</Cause><Place>Lyon</Place></Death><IsDead>Y</IsDead>)", "Pregnancy", "Abortion",
       R"(<Individual ID="a"><Death><Place>Lyon</Place></Death><Display><Flags Enable="p"/></Display></Individual>)"},
      // A cause that is not a pregnancy outcome stays.
      {R"(<Death><Cause>Cancer</Cause></Death>)", "", "",
       R"(<Individual ID="a"><Death><Cause>Cancer</Cause></Death></Individual>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.person) + " -> " + c.status);
    GenoDocument doc = GenoDocument::parse(std::string("<GenoPro><Individuals><Individual ID=\"a\">") + c.person +
                                           "</Individual></Individuals></GenoPro>");
    // person is kept from before the change and serialized afterwards, so the test relies on
    // setPregnancyStatus editing this same element in place.
    XmlElement* person = doc.byId("a");
    EXPECT_EQ(pregnancyStatus(*person), c.shown);
    setPregnancyStatus(doc, "a", c.status);
    std::string xml;
    serializeElement(*person, xml);
    EXPECT_EQ(xml, c.after);
  }
}

TEST(PregnancyStatus, RefusesAnOngoingPregnancyAfterADeathDate) {
  // A Death Date is already present, so an ongoing pregnancy conflicts with it while an outcome
  // does not.
  GenoDocument doc = GenoDocument::parse(
      R"(<GenoPro><Individuals><Individual ID="a"><Death><Date>1990</Date></Death></Individual></Individuals></GenoPro>)");
  // The XML is captured first so the refusal can be shown to leave the document unchanged.
  const std::string before = doc.toXml();
  // pregnancyStatusProblem reports the conflict as the kPregnancyWithDeathDate message, and an
  // empty string when there is no conflict, without changing anything.
  EXPECT_EQ(pregnancyStatusProblem(doc, "a", "Pregnancy"), kPregnancyWithDeathDate);
  EXPECT_EQ(pregnancyStatusProblem(doc, "a", "Miscarriage"), "");
  try {
    setPregnancyStatus(doc, "a", "Pregnancy");
    FAIL() << "expected a refusal";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), kPregnancyWithDeathDate);
  }
  EXPECT_EQ(doc.toXml(), before);
  // A status that is not in the pregnancy table is rejected with an Error.
  EXPECT_THROW(setPregnancyStatus(doc, "a", "Twins"), Error);
  // An outcome may be recorded with a death date.
  setPregnancyStatus(doc, "a", "Stillbirth");
  EXPECT_EQ(pathText(doc.byId("a"), "Death/Cause"), "Stillbirth");
}

// Setting a date trims it, so " 1990 " is stored as "1990", and marks the person IsDead Y.
// Clearing the date removes only the Date child, and removes Death as well when nothing else is
// left in it. IsDead is left exactly as it was.
TEST(DeathDate, MarksDeceasedAndClearsWithoutForgettingIt) {
  struct Case {
    const char* person;
    const char* date;
    const char* after;
  };
  const Case cases[] = {
      {"", " 1990 ", R"(<Individual ID="a"><Death><Date>1990</Date></Death><IsDead>Y</IsDead></Individual>)"},
      // Clearing keeps IsDead as it was and drops the Death element left empty.
      {"<Death><Date>1990</Date></Death><IsDead>Y</IsDead>", "", R"(<Individual ID="a"><IsDead>Y</IsDead></Individual>)"},
      {"<Death><Date>1990</Date></Death>", "", R"(<Individual ID="a"/>)"},
      {"<Death><Date>1990</Date><Place>Rome</Place></Death>", "",
       R"(<Individual ID="a"><Death><Place>Rome</Place></Death></Individual>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person);
    GenoDocument doc = GenoDocument::parse(std::string("<GenoPro><Individuals><Individual ID=\"a\">") + c.person +
                                           "</Individual></Individuals></GenoPro>");
    setDeathDate(doc, "a", c.date);
    std::string xml;
    serializeElement(*doc.byId("a"), xml);
    EXPECT_EQ(xml, c.after);
  }
}

// An empty value removes the attribute. Display stays after Pattern is removed because it still
// holds Color. A missing path such as Position is created, and an empty path sets the attribute on
// the object itself.
TEST(PathAttribute, CreatesThePathAndRemovesOnlyTheAttribute) {
  GenoDocument doc = GenoDocument::parse(
      R"(<GenoPro><Households><Household><Display Pattern="."><Color Line="#008000"/></Display></Household></Households></GenoPro>)");
  setPathAttribute(doc, "Households#0", "Display", "Pattern", "");
  setPathAttribute(doc, "Households#0", "Display/Color", "Line", "#FF0000");
  setPathAttribute(doc, "Households#0", "Position", "Size", "L");
  setPathAttribute(doc, "Households#0", "", "Tag", "x");
  std::string xml;
  serializeElement(*resolveObject(doc, "Households#0").element, xml);
  // Tag appears on the Household start tag, and the new Position follows the existing Display.
  EXPECT_EQ(xml, R"(<Household Tag="x"><Display><Color Line="#FF0000"/></Display><Position Size="L"/></Household>)");
  // Removing from a path that does not exist creates nothing.
  setPathAttribute(doc, "Households#0", "Display/Medical", "Symbol", "");
  EXPECT_FALSE(findPath(resolveObject(doc, "Households#0").element, "Display/Medical"));
  // An identifier that resolves to nothing throws instead of creating an object.
  EXPECT_THROW(setPathAttribute(doc, "nobody", "Display", "Pattern", "."), Error);
}

TEST(FormChoices, ComeFromTheValueTables) {
  const FormChoices& c = formChoices();
  // sizes has eight entries, and the fifth and eighth are pinned to their letters and labels.
  ASSERT_EQ(c.sizes.size(), 8u);
  EXPECT_EQ(c.sizes[4], (FormChoice{"X", "Extra large"}));
  EXPECT_EQ(c.sizes[7], (FormChoice{"XXXX", "Jumbo"}));
  ASSERT_EQ(c.relations.size(), 27u);
  // relations starts with an empty "Not specified" choice, so the first real relation is at index
  // 1.
  EXPECT_EQ(c.relations[0], (FormChoice{"", "Not specified"}));
  EXPECT_EQ(c.relations[1].value, "Marriage");
  EXPECT_EQ(c.socialConnections.size(), 30u);
  EXPECT_EQ(c.orientations[1], (FormChoice{"Homosexual", "Gay / lesbian"}));
  ASSERT_EQ(c.pregnancy.size(), 5u);
  EXPECT_EQ(c.pregnancy[0], (FormChoice{"Pregnancy", "Ongoing pregnancy"}));
  EXPECT_EQ(c.pregnancy[2], (FormChoice{"Abortion", "Termination of pregnancy"}));
  EXPECT_EQ(c.pregnancy[4], (FormChoice{"EctopicPregnancy", "Ectopic pregnancy (NSGC)"}));
  EXPECT_EQ(c.medicalSymbols[2], (FormChoice{"AffectedByHearsay", "Affected By Hearsay"}));
  EXPECT_EQ(c.familyLines[1], (FormChoice{"PossiblyMoreChildren", "Possibly more children"}));
  // camelCaseWords puts a space before each inner capital, and an empty name reads "None".
  EXPECT_EQ(camelCaseWords(""), "None");
  EXPECT_EQ(camelCaseWords("WorkAt"), "Work At");
}

}  // namespace
}  // namespace tressolind
