/*
 * Tests custom field definitions and the values those fields hold on individuals. A definition
 * lives in a Tags element under Global, as TagData rows plus a "Custom Tags" DialogLayout that
 * lists the names. A value lives at a dotted path of nested elements inside an Individual. The
 * cases cover name checks, reading the definitions of one kind, and writing new definitions. They
 * also cover editing GenoPro-written definitions in place, setting and clearing values, and corpus
 * files. The helpers turn elements into text: tagsOf finds the Tags element of a kind, xmlOf
 * serializes it, and outside masks it so the rest of a document can be compared before and after
 * an edit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/container.h"
#include "tressolind/custom_tags.h"
#include "tressolind/native/zlib_codec.h"

namespace tressolind {
namespace {

namespace fs = std::filesystem;

// "(none)" for a null element makes a missing element show in the comparison instead of crashing.
std::string xmlOf(const XmlElement* e) {
  if (!e) return "(none)";
  std::string out;
  serializeElement(*e, out);
  return out;
}

// Returns the first Tags child of Global whose ID equals `kind`, or nullptr.
XmlElement* tagsOf(const GenoDocument& doc, std::string_view kind) {
  for (XmlElement* tags : childElements(firstChild(&doc.root(), "Global"), "Tags")) {
    if (tags->attrOr("ID") == kind) return tags;
  }
  return nullptr;
}

// Returns what() of a thrown Error, or "(no error)"; exceptions of other types propagate.
template <typename F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// The document text with one element's text replaced by a marker, so that two
// documents can be compared everywhere but there.
std::string outside(const GenoDocument& doc, const XmlElement* element) {
  // Replaces the first occurrence of the element's serialized text with "@@". With a null element,
  // nothing is replaced.
  std::string xml = doc.toXml();
  const std::string inner = xmlOf(element);
  const size_t at = xml.find(inner);
  if (element && at != std::string::npos) xml.replace(at, inner.size(), "@@");
  return xml;
}

TEST(CustomTags, FieldNames) {
  // Names are dotted segments of ASCII letters, digits and _; a segment may start with _ but not
  // with a digit.
  for (const char* good : {"client_no", "_UID", "a1", "RESI.Place", "RESI.Place.MAP.LATI", "OBJE._PRIM", "Occupation"}) {
    EXPECT_TRUE(isCustomFieldName(good)) << good;
  }
  // Refused: empty names, a leading digit in any segment, a leading multi-byte UTF-8 sequence,
  // '-', space, '/', and empty segments from leading, trailing or doubled dots.
  for (const char* bad : {"", "2nd", "\xC3\xA9" "cole", "a-b", "a b", ".a", "a.", "a..b", "RESI.2x", "a/b"}) {
    EXPECT_FALSE(isCustomFieldName(bad)) << bad;
  }
}

TEST(CustomTags, ReadsDefinitionsOfOneKind) {
  const GenoDocument doc = GenoDocument::parse(R"(<GenoPro><Global>
<Tags ID="Global"><TagData Name="g"><DisplayName>Global tag</DisplayName></TagData></Tags>
<Tags ID="Individual">
  <TagData Name="client_no"><DisplayName>Client number</DisplayName><Description>From intake</Description></TagData>
  <TagData Name="RESI.Place"><DisplayName></DisplayName></TagData>
  <TagData><DisplayName>nameless</DisplayName></TagData>
  <DialogLayout Name="Custom Tags"><Tags>client_no, RESI.Place</Tags></DialogLayout>
  <Other Name="x"/>
</Tags>
<Tags ID="Individual"><TagData Name="second"/></Tags>
</Global></GenoPro>)");
  // Only TagData with a Name counts, and an empty DisplayName falls back to the name. The
  // DialogLayout, the Other element and the second Individual Tags add nothing.
  EXPECT_EQ(customFields(doc), (std::vector<CustomField>{{"client_no", "Client number", "From intake"},
                                                         {"RESI.Place", "RESI.Place", ""}}));
  // The kind argument selects the Tags by ID; without it, the Individual definitions are read.
  EXPECT_EQ(customFields(doc, "Global"), (std::vector<CustomField>{{"g", "Global tag", ""}}));
  EXPECT_TRUE(customFields(doc, "Family").empty());
  // Neither a blank document nor one without Global yields definitions.
  EXPECT_TRUE(customFields(GenoDocument::blank()).empty());
  EXPECT_TRUE(customFields(GenoDocument::parse("<GenoPro/>")).empty());
}

TEST(CustomTags, WritesNewDefinitionsAtTheEndOfGlobal) {
  struct Case {
    const char* what;
    std::vector<CustomField> fields;
    const char* tags;  // the written Tags element
  } cases[] = {
      {"one field", {{"client_no", "Client number", ""}},
       "<Tags ID=\"Individual\"><TagData Name=\"client_no\"><DisplayName>Client number</DisplayName></TagData>"
       "<DialogLayout Name=\"Custom Tags\"><Tags>client_no</Tags></DialogLayout></Tags>"},
      {"an empty label, a description, untrimmed texts, a row without a name",
       {{" school ", "  ", " Where they study "}, {"", "ignored", "row"}, {"RESI.Place", "Residence", ""}},
       "<Tags ID=\"Individual\"><TagData Name=\"school\"><DisplayName>school</DisplayName>"
       "<Description>Where they study</Description></TagData>"
       "<TagData Name=\"RESI.Place\"><DisplayName>Residence</DisplayName></TagData>"
       "<DialogLayout Name=\"Custom Tags\"><Tags>school, RESI.Place</Tags></DialogLayout></Tags>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A blank document has no Individual Tags, so one is created.
    GenoDocument doc = GenoDocument::blank();
    const std::string before = doc.toXml();
    // Names, labels and descriptions are trimmed, and a blank label becomes the name. A row
    // without a name is dropped even with text in its other columns, and an empty description
    // writes no Description.
    setCustomFields(doc, c.fields);
    const XmlElement* global = firstChild(&doc.root(), "Global");
    const XmlElement* tags = tagsOf(doc, "Individual");
    EXPECT_EQ(xmlOf(tags), c.tags);
    // The new Tags becomes the last child of Global.
    EXPECT_EQ(global->indexOf(tags), global->kids.size() - 1);
    // Removing every field takes the whole element away again.
    setCustomFields(doc, {});
    EXPECT_EQ(doc.toXml(), before);
  }
}

TEST(CustomTags, RefusesBadNamesAndChangesNothing) {
  const std::vector<CustomField> rows = {
      {"2nd", "Second", ""}, {"ok", "", ""}, {" \xC3\xA9" "cole ", "School", ""}, {"", "", ""}, {"a-b", "", ""}};
  // Bad names are listed once each, trimmed, in row order. Rows with an empty name are not
  // reported, and an empty label is allowed.
  const std::string message =
      "Field names may only contain letters, digits and _ : 2nd, \xC3\xA9" "cole, a-b";
  EXPECT_EQ(customFieldsProblem(rows), message);
  EXPECT_EQ(customFieldsProblem({{"ok", "", ""}, {"", "x", "y"}, {"RESI.Place", "", ""}}), "");

  GenoDocument doc = GenoDocument::blank();
  setCustomFields(doc, {{"kept", "Kept", ""}});
  const std::string before = doc.toXml();
  // A refused list throws the same message and leaves the document text unchanged.
  EXPECT_EQ(messageOf([&] { setCustomFields(doc, rows); }), message);
  EXPECT_EQ(doc.toXml(), before);
}

// A Tags element as GenoPro writes it: indented, a TagData with content of
// its own, GenoPro's default layout and a layout of the user's, and tags of
// another kind beside it.
const char* kGenoProStyle = R"(<GenoPro>
<Global>
  <Font>Arial</Font>
  <Tags ID="Global">
    <TagData Name="a">
      <DisplayName>a</DisplayName>
    </TagData>
  </Tags>
  <Tags ID="Individual">
    <TagData Name="a">
      <DisplayName>Alpha</DisplayName>
      <Extra>kept</Extra>
    </TagData>
    <TagData Name="RESI.Place">
      <DisplayName>RESI.Place</DisplayName>
    </TagData>
    <DialogLayout Name="Custom Tags">
      <Description>Default tab</Description>
      <Tags>a, RESI.Place</Tags>
    </DialogLayout>
    <DialogLayout Name="Residence">
      <Description>123</Description>
    </DialogLayout>
  </Tags>
  <ActiveGenoMap>Main</ActiveGenoMap>
</Global>
<Individuals>
<Individual ID="i1"><a>one</a><RESI><Place>Town<MAP><LATI>N50</LATI></MAP></Place></RESI></Individual>
</Individuals>
</GenoPro>)";

TEST(CustomTags, EditsGenoProDefinitionsInPlace) {
  // Serialized text of the Individual Tags as parsed, for the unchanged case.
  const std::string original = xmlOf(tagsOf(GenoDocument::parse(kGenoProStyle), "Individual"));
  const CustomField a{"a", "Alpha", ""};
  const CustomField resi{"RESI.Place", "RESI.Place", ""};
  const std::string aData = "<TagData Name=\"a\">\n      <DisplayName>Alpha</DisplayName>\n      <Extra>kept</Extra>\n    </TagData>";
  const std::string resiData = "<TagData Name=\"RESI.Place\">\n      <DisplayName>RESI.Place</DisplayName>\n    </TagData>";
  const std::string residence = "<DialogLayout Name=\"Residence\">\n      <Description>123</Description>\n    </DialogLayout>";
  // The default layout keeps its own Description; only its Tags list is rewritten.
  auto layout = [](const std::string& list) {
    return "<DialogLayout Name=\"Custom Tags\">\n      <Description>Default tab</Description>\n      <Tags>" + list +
           "</Tags>\n    </DialogLayout>";
  };
  // Existing children keep their whitespace; new TagData is written on one line and placed with
  // the same indentation.
  const std::string open = "<Tags ID=\"Individual\">\n    ";
  const std::string next = "\n    ";
  const std::string close = "\n  </Tags>";

  struct Case {
    const char* what;
    std::vector<CustomField> fields;
    std::string tags;
  } cases[] = {
      {"the same list", {a, resi}, original},
      {"a field added", {a, resi, {"b", "Beta", "Second"}},
       open + aData + next + resiData + next +
           "<TagData Name=\"b\"><DisplayName>Beta</DisplayName><Description>Second</Description></TagData>" + next +
           layout("a, RESI.Place, b") + next + residence + close},
      {"a field added first", {{"b", "", ""}, a, resi},
       open + "<TagData Name=\"b\"><DisplayName>b</DisplayName></TagData>" + next + aData + next + resiData + next +
           layout("a, RESI.Place, b") + next + residence + close},
      {"a field removed", {resi}, open + resiData + next + layout("RESI.Place") + next + residence + close},
      {"a label and a description changed", {{"a", "Alpha 2", "About a"}, resi},
       open +
           "<TagData Name=\"a\">\n      <DisplayName>Alpha 2</DisplayName>\n      <Extra>kept</Extra>\n      "
           "<Description>About a</Description>\n    </TagData>" +
           next + resiData + next + layout("a, RESI.Place") + next + residence + close},
      {"a field renamed", {{"alpha", "Alpha", ""}, resi},
       open + "<TagData Name=\"alpha\"><DisplayName>Alpha</DisplayName></TagData>" + next + resiData + next +
           layout("RESI.Place, alpha") + next + residence + close},
      {"the order changed", {resi, a}, open + resiData + next + aData + next + layout("a, RESI.Place") + next + residence + close},
      {"every field removed: the user's layout stays", {}, open + residence + close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GenoDocument doc = GenoDocument::parse(kGenoProStyle);
    // Everything outside the Individual Tags must stay byte for byte.
    const std::string elsewhere = outside(doc, tagsOf(doc, "Individual"));
    setCustomFields(doc, c.fields);
    EXPECT_EQ(xmlOf(tagsOf(doc, "Individual")), c.tags);
    EXPECT_EQ(outside(doc, tagsOf(doc, "Individual")), elsewhere);
    // Definitions come back as written, and values on people stay.
    std::vector<CustomField> expected = c.fields;
    // Read back, an empty label appears as the name.
    for (CustomField& f : expected) f.display = f.display.empty() ? f.name : f.display;
    EXPECT_EQ(customFields(doc), expected);
    // Editing definitions never touches the values stored on people.
    EXPECT_EQ(pathText(doc.byId("i1"), "a"), "one");
  }
}

TEST(CustomTags, SetsValuesOnPeople) {
  const std::string nested = "<Individual><RESI><Place>Town<MAP><LATI>N50</LATI></MAP></Place></RESI></Individual>";
  // In these cases, values are trimmed and missing path elements are created. Setting a value that
  // has children replaces only its text. Clearing a leaf removes it but leaves an empty parent
  // such as MAP. A new child such as Place goes after the existing ones.
  struct Case {
    const char* name;
    std::string before;
    const char* value;
    std::string after;
  } cases[] = {
      {"client_no", "<Individual/>", " 42 ", "<Individual><client_no>42</client_no></Individual>"},
      {"RESI.Place.MAP.LATI", "<Individual/>", "N50",
       "<Individual><RESI><Place><MAP><LATI>N50</LATI></MAP></Place></RESI></Individual>"},
      {"RESI.Place", nested, "City",
       "<Individual><RESI><Place>City<MAP><LATI>N50</LATI></MAP></Place></RESI></Individual>"},
      // Clearing a value that holds nested values clears only its text.
      {"RESI.Place", nested, "", "<Individual><RESI><Place><MAP><LATI>N50</LATI></MAP></Place></RESI></Individual>"},
      {"RESI.Place.MAP.LATI", nested, "", "<Individual><RESI><Place>Town<MAP/></Place></RESI></Individual>"},
      // A repeated element loses only the value shown.
      {"_UID", "<Individual><_UID>a</_UID><_UID>b</_UID></Individual>", "", "<Individual><_UID>b</_UID></Individual>"},
      {"missing", "<Individual><x/></Individual>", "", "<Individual><x/></Individual>"},
      // A field named like a built-in element edits that element.
      {"Occupation", "<Individual><Occupation>Baker</Occupation></Individual>", "Miller",
       "<Individual><Occupation>Miller</Occupation></Individual>"},
      {"Birth.Place", "<Individual><Birth><Date>1950</Date></Birth></Individual>", "Lyon",
       "<Individual><Birth><Date>1950</Date><Place>Lyon</Place></Birth></Individual>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = '" + c.value + "' on " + c.before);
    auto person = parseXml(c.before);
    // Edits the parsed element in place.
    setCustomFieldValue(*person, c.name, c.value);
    EXPECT_EQ(xmlOf(person.get()), c.after);
  }

  auto person = parseXml(nested);
  EXPECT_EQ(customFieldValue(*person, "RESI.Place"), "Town");
  EXPECT_EQ(customFieldValue(*person, "RESI.Place.MAP.LATI"), "N50");
  // RESI holds only elements and no text of its own, so it reads as empty; an empty name also
  // gives "".
  EXPECT_EQ(customFieldValue(*person, "RESI"), "");
  EXPECT_EQ(customFieldValue(*person, ""), "");
  // A bad name throws before anything changes, as the next check confirms.
  EXPECT_EQ(messageOf([&] { setCustomFieldValue(*person, "a-b", "x"); }),
            "Field names may only contain letters, digits and _ : a-b");
  EXPECT_EQ(xmlOf(person.get()), nested);
}

// ---- GenoPro's own files -------------------------------------------------

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  const fs::path folder = fs::path(TRESSOLIND_CORPUS) / "genopro";
  std::error_code ec;
  // A missing folder gives an empty list, and the corpus tests then skip.
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // Only regular .gno files count, sorted so the order is the same on every run.
    if (entry.is_regular_file() && entry.path().extension() == ".gno") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the whole file and unpacks it; a damaged file throws Error.
GenoDocument openCorpus(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw));
}

std::vector<std::string> namesOf(const std::vector<CustomField>& fields) {
  std::vector<std::string> out;
  for (const CustomField& f : fields) out.push_back(f.name);
  return out;
}

TEST(CustomTags, GenoProFilesKeepEverythingTheEditorDoesNotChange) {
  const std::vector<fs::path> files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    GenoDocument doc = openCorpus(file);
    const std::string original = doc.toXml();
    const std::vector<CustomField> fields = customFields(doc);
    // Two known files have exact field lists; the others are only checked generally.
    if (file.filename() == "drevo.gno") {
      EXPECT_EQ(namesOf(fields), (std::vector<std::string>{"_UID", "RESI.Place", "RESI.Place.MAP.LATI",
                                                           "RESI.Place.MAP.LONG", "OBJE.FILE", "OBJE.FILE.FORM",
                                                           "OBJE.Title", "OBJE.Comment", "OBJE._PRIM"}));
    } else if (file.filename() == "geno-small.gno") {
      EXPECT_EQ(namesOf(fields), std::vector<std::string>{"custom_tag1"});
    }
    // Every name found in GenoPro files passes the check, so writing them back cannot be refused.
    for (const CustomField& f : fields) EXPECT_TRUE(isCustomFieldName(f.name)) << f.name;

    // Saving the editor unchanged changes nothing at all.
    setCustomFields(doc, fields);
    // Writing back the fields just read changes no byte.
    EXPECT_EQ(doc.toXml(), original);

    // Adding a field touches only the Tags of individuals, and removing it
    // again restores the file exactly.
    const std::string elsewhere = outside(doc, tagsOf(doc, "Individual"));
    std::vector<CustomField> more = fields;
    more.push_back({"client_no", "Client number", "From intake"});
    setCustomFields(doc, more);
    EXPECT_EQ(outside(doc, tagsOf(doc, "Individual")), elsewhere);
    EXPECT_EQ(customFields(doc), more);
    setCustomFields(doc, fields);
    // Removing the added field restores the parsed text exactly.
    EXPECT_EQ(doc.toXml(), original);

    // Removing GenoPro's first field keeps its layouts and every value.
    if (fields.empty()) continue;
    const size_t layouts = childElements(tagsOf(doc, "Individual"), "DialogLayout").size();
    std::vector<std::string> values;
    // Values are read by the first field's name before and after its definition goes, and must be
    // unchanged.
    for (const XmlElement* person : doc.individuals()) values.push_back(customFieldValue(*person, fields[0].name));
    setCustomFields(doc, std::vector<CustomField>(fields.begin() + 1, fields.end()));
    EXPECT_EQ(outside(doc, tagsOf(doc, "Individual")), elsewhere);
    EXPECT_EQ(customFields(doc), std::vector<CustomField>(fields.begin() + 1, fields.end()));
    // Only while some field remains; removing every field also drops the Custom Tags layout.
    if (fields.size() > 1) EXPECT_EQ(childElements(tagsOf(doc, "Individual"), "DialogLayout").size(), layouts);
    std::vector<std::string> after;
    for (const XmlElement* person : doc.individuals()) after.push_back(customFieldValue(*person, fields[0].name));
    EXPECT_EQ(after, values);
  }
}

TEST(CustomTags, GenoProNestedValuesEditWithoutLosingTheirChildren) {
  const std::vector<fs::path> files = corpusFiles();
  const auto drevo = std::find_if(files.begin(), files.end(), [](const fs::path& p) { return p.filename() == "drevo.gno"; });
  if (drevo == files.end()) GTEST_SKIP() << "drevo.gno not present at " << TRESSOLIND_CORPUS;
  GenoDocument doc = openCorpus(*drevo);
  // ASSERT stops the test here, since the reads below need the person.
  XmlElement* person = doc.byId("I3");
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(customFieldValue(*person, "RESI.Place.MAP.LATI"), "N50.045833");
  EXPECT_EQ(customFieldValue(*person, "OBJE.FILE.FORM"), "JPG");
  EXPECT_EQ(customFieldValue(*person, "_UID"), "1adELqWzZp");

  // Masks only this person's RESI element, so the edits below may change nothing else in the
  // document.
  const std::string elsewhere = outside(doc, findPath(person, "RESI"));
  setCustomFieldValue(*person, "RESI.Place", "Урлук");
  EXPECT_EQ(outside(doc, findPath(person, "RESI")), elsewhere);
  EXPECT_EQ(customFieldValue(*person, "RESI.Place"), "Урлук");
  setCustomFieldValue(*person, "RESI.Place", "");
  // Clearing Place keeps its MAP children: both LATI and LONG still read back.
  EXPECT_EQ(outside(doc, findPath(person, "RESI")), elsewhere);
  EXPECT_EQ(customFieldValue(*person, "RESI.Place"), "");
  EXPECT_EQ(customFieldValue(*person, "RESI.Place.MAP.LATI"), "N50.045833");
  EXPECT_EQ(customFieldValue(*person, "RESI.Place.MAP.LONG"), "E107.892222");
}

}  // namespace
}  // namespace tressolind
