// Table Layout definitions and CSV: the columns of the fixed tables, generic
// tables derived from what a collection holds, cell edits, and CSV quoting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/container.h"
#include "tressolind/custom_tags.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/tables.h"

namespace tressolind {
namespace {

namespace fs = std::filesystem;

// Collects the column headers in display order, so a test can check a table's whole layout with
// one vector comparison.
std::vector<std::string> columnNames(const TableDefinition& t) {
  std::vector<std::string> names;
  for (const TableColumn& c : t.columns) names.push_back(c.name);
  return names;
}

// The cells of a row by column name.
std::string cell(const TableDefinition& t, size_t row, const std::string& column) {
  // Finds the column by its display name, not its key, and reads the row through that column's
  // getter. rows.at throws if the row index is past the end.
  for (const TableColumn& c : t.columns) {
    if (c.name == column) return c.get(*t.rows.at(row));
  }
  // An unknown column name fails the current test but returns an empty string, so the remaining
  // expectations still run.
  ADD_FAILURE() << "no column " << column;
  return {};
}

// Runs the callable and returns the message of the Error it throws. Other exception types
// propagate and fail the test. A call that throws nothing yields "(no error)", so that case shows
// plainly in the mismatch.
template <typename F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// The eleven fixed columns of the individuals table in display order. Custom fields only ever
// extend the list past this prefix.
const std::vector<std::string> kPeopleColumns = {"ID",         "First name",  "Middle",     "Last name",
                                                 "Gender",     "Birth Date",  "Birth Place", "Death Date",
                                                 "Deceased",   "Occupation",  "GenoMap"};

// i1 has a birth place holding a comma and no map on its position. i2 is on map Other, has quotes
// in its first name, a gender identity and only a death date. i3 is a hyperlink copy and i4 a
// label symbol, and neither may become a row.
const char* kPeople =
    "<GenoPro><GenoMaps><GenoMap Name=\"Main\"/><GenoMap Name=\"Other\"/></GenoMaps><Individuals>"
    "<Individual ID=\"i1\"><Name>Ann Smith<First>Ann</First><Last>Smith</Last></Name><Gender>F</Gender>"
    "<Birth><Date>1950</Date><Place>Paris, France</Place></Birth><Position>0,0</Position></Individual>"
    "<Individual ID=\"i2\"><Name><First>Bob \"Bobby\"</First></Name><Gender>M</Gender>"
    "<GenderIdentity>NonBinary</GenderIdentity><Death><Date>1990</Date></Death>"
    "<Position GenoMap=\"Other\">0,0</Position></Individual>"
    "<Individual ID=\"i3\" IndividualInternalHyperlink=\"i1\"/>"
    "<Individual ID=\"i4\" IsLabel=\"Y\"/>"
    "</Individuals></GenoPro>";

TEST(Tables, PeopleTableReadsAndWritesItsColumns) {
  GenoDocument doc = GenoDocument::parse(kPeople);
  TableDefinition t = tableDefinition("individuals", doc);
  EXPECT_EQ(t.title, "Individuals");
  EXPECT_EQ(columnNames(t), kPeopleColumns);
  ASSERT_EQ(t.rows.size(), 2u);  // no hyperlink copy, no legend symbol
  EXPECT_EQ(t.objects, (std::vector<std::string>{"i1", "i2"}));
  EXPECT_EQ(cell(t, 0, "Birth Place"), "Paris, France");
  // i1's Position names no map, and the cell shows Main, the first map listed.
  EXPECT_EQ(cell(t, 0, "GenoMap"), "Main");
  EXPECT_EQ(cell(t, 1, "GenoMap"), "Other");
  EXPECT_EQ(cell(t, 1, "Deceased"), "Y");  // from the death date alone
  // The Gender element says M, but the cell shows N, taken from the NonBinary gender identity.
  EXPECT_EQ(cell(t, 1, "Gender"), "N");

  // Edits go through the cell's column; the table read afresh shows them.
  setTableCell(doc, "individuals", "i1", "First", "Anna");
  // Writing Gender changes only the Gender element; the identity stays, as the reread table below
  // shows.
  setTableCell(doc, "individuals", "i2", "Gender", "M");
  // Setting Deceased and then clearing it leaves no IsDead element. i2 keeps its death date, so
  // the column still reads Y.
  setTableCell(doc, "individuals", "i2", "Deceased", "Y");
  setTableCell(doc, "individuals", "i2", "Deceased", "");
  // Clearing the cell removes the Birth/Place element but leaves its sibling Birth/Date.
  setTableCell(doc, "individuals", "i1", "Birth/Place", "");
  const XmlElement* ann = doc.byId("i1");
  const XmlElement* bob = doc.byId("i2");
  EXPECT_EQ(pathText(ann, "Name"), "Anna Smith");  // the full name follows the parts
  EXPECT_EQ(findPath(ann, "Birth/Place"), nullptr);
  EXPECT_EQ(pathText(ann, "Birth/Date"), "1950");
  EXPECT_EQ(pathText(bob, "Gender"), "M");
  EXPECT_EQ(findPath(bob, "IsDead"), nullptr);
  // The definition is built again so that its rows and values show the edits.
  t = tableDefinition("individuals", doc);
  EXPECT_EQ(cell(t, 0, "First name"), "Anna");
  EXPECT_EQ(cell(t, 1, "Gender"), "N");    // the identity is not changed here
  EXPECT_EQ(cell(t, 1, "Deceased"), "Y");  // still dead by the date

  // A custom field becomes a column, named by its label, read and written as the field.
  setCustomFields(doc, {{"client_no", "Client number", ""}});
  // After setCustomFields, the table gains a trailing column titled by the field's label.
  t = tableDefinition("individuals", doc);
  EXPECT_EQ(t.columns.back().name, "Client number");
  // The cell is addressed by the column's key, not its title, and the value lands in an element
  // named by the field's key, client_no.
  setTableCell(doc, "individuals", "i2", t.columns.back().key, "C-7");
  EXPECT_EQ(pathText(doc.byId("i2"), "client_no"), "C-7");
  EXPECT_EQ(tableCsv(doc, "individuals").substr(0, 3), "ID,");
  // The CSV header starts with ID and ends with the custom column's label and CRLF.
  EXPECT_NE(tableCsv(doc, "individuals").find(",Client number\r\n"), std::string::npos);

  // ID is read-only. i3 is a hyperlink copy, not a row, so it counts as no such object. Columns
  // are looked up by key, and unknown table keys are rejected.
  EXPECT_EQ(messageOf([&] { setTableCell(doc, "individuals", "i1", "ID", "x"); }), "ID cannot be changed here");
  EXPECT_EQ(messageOf([&] { setTableCell(doc, "individuals", "i3", "First", "x"); }), "No such object: i3");
  EXPECT_EQ(messageOf([&] { setTableCell(doc, "individuals", "i1", "Nope", "x"); }), "No such column: Nope");
  EXPECT_EQ(messageOf([&] { tableDefinition("nope", doc); }), "unknown table nope");
}

TEST(Tables, CsvOfPeople) {
  std::string header;
  for (const std::string& name : kPeopleColumns) header += (header.empty() ? "" : ",") + name;
  // A blank document still yields the header line with its CRLF and no rows.
  EXPECT_EQ(tableCsv(GenoDocument::blank(), "individuals"), header + "\r\n");

  GenoDocument doc = GenoDocument::parse(kPeople);
  // "Paris, France" is quoted for its comma, Bob's quotes are doubled inside a quoted field, and
  // empty cells stay empty between commas.
  EXPECT_EQ(tableCsv(doc, "individuals"),
            header + "\r\n" +
                "i1,Ann,,Smith,F,1950,\"Paris, France\",,,,Main\r\n"
                "i2,\"Bob \"\"Bobby\"\"\",,,N,,,1990,Y,,Other\r\n");
}

TEST(Tables, CsvFieldQuoting) {
  struct Case {
    std::string value;
    std::string written;
  };
  // Only a comma, quote, CR or LF triggers quoting; spaces at either end and the empty string are
  // written unchanged.
  for (const Case& c : std::vector<Case>{
           {"plain", "plain"},
           {"", ""},
           {"a,b", "\"a,b\""},
           {"say \"hi\"", "\"say \"\"hi\"\"\""},
           {"two\nlines", "\"two\nlines\""},
           {"two\r\nlines", "\"two\r\nlines\""},
           // A lone carriage return ends a line for CSV readers too.
           {"old\rmac", "\"old\rmac\""},
           {"  spaced  ", "  spaced  "},
       }) {
    std::string out;
    // appendCsvField appends, so each case starts from an empty string to see the field alone.
    appendCsvField(out, c.value);
    EXPECT_EQ(out, c.written) << c.value;
  }
}

TEST(Tables, FixedTablesOfRelationships) {
  // The document has a parent link to the missing "gone", twins across a Biological and an Adopted
  // link, a family f2 without parents, and an emotional relationship whose second end is a family.
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><Individuals>"
      "<Individual ID=\"a\"><Name><First>Al</First></Name></Individual>"
      "<Individual ID=\"b\"><Name><First>Bea</First></Name></Individual>"
      "<Individual ID=\"c\"><Name><First>Cy</First></Name></Individual>"
      "<Individual ID=\"d\"><Name><First>Di</First></Name></Individual></Individuals>"
      "<Families><Family ID=\"f1\"><Relation>Divorce</Relation><DisplayText>x</DisplayText></Family>"
      "<Family ID=\"f2\"/></Families>"
      "<PedigreeLinks><PedigreeLink PedigreeLink=\"Parent\" Family=\"f1\" Individual=\"a\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f1\" Individual=\"gone\"/>"
      "<PedigreeLink PedigreeLink=\"Biological\" Family=\"f1\" Individual=\"c\" Twin=\"t1\"/>"
      "<PedigreeLink PedigreeLink=\"Adopted\" Family=\"f1\" Individual=\"d\" Twin=\"t1\"/>"
      "<PedigreeLink PedigreeLink=\"Biological\" Family=\"f2\" Individual=\"b\"/></PedigreeLinks>"
      "<Twins><Twin ID=\"t1\" Family=\"f1\"/></Twins>"
      "<EmotionalRelationships><EmotionalRelationship Entity1=\"a\" Entity2=\"f1\" EmotionalLink=\"Hate\"/>"
      "</EmotionalRelationships></GenoPro>");

  TableDefinition families = tableDefinition("families", doc);
  EXPECT_EQ(columnNames(families),
            (std::vector<std::string>{"ID", "Parents", "Relation", "Children", "Display Text", "GenoMap"}));
  // Parents are joined with " & ", and the missing individual is shown by its raw ID.
  EXPECT_EQ(cell(families, 0, "Parents"), "Al & gone");
  // Children counts f1's non-Parent links: c and d.
  EXPECT_EQ(cell(families, 0, "Children"), "2");
  // f2 has no Relation element, so the cell shows Marriage as the default.
  EXPECT_EQ(cell(families, 1, "Relation"), "Marriage");
  EXPECT_EQ(cell(families, 1, "Parents"), "");
  // The Relation column offers 26 choices for editing.
  EXPECT_EQ(families.columns[2].options.size(), 26u);

  TableDefinition links = tableDefinition("links", doc);
  EXPECT_EQ(columnNames(links), (std::vector<std::string>{"Individual", "Family", "Link"}));
  // A link has no ID, so its object key is the collection name, '#', and its index: here 1.
  EXPECT_EQ(links.objects.at(1), "PedigreeLinks#1");
  EXPECT_EQ(cell(links, 1, "Individual"), "gone");
  // Row 2's family is shown by its parents' names, as in the families table.
  EXPECT_EQ(cell(links, 2, "Family"), "Al & gone");
  EXPECT_EQ(cell(links, 4, "Family"), "f2");  // no parents: the family's ID
  // The row ID of a link row is its Individual, c, not its object key.
  EXPECT_EQ(links.rowId(*links.rows[2]), "c");
  // Edits address the row by the same synthetic key.
  setTableCell(doc, "links", "PedigreeLinks#4", "PedigreeLink", "Foster");
  EXPECT_EQ(doc.links()[4]->attrOr("PedigreeLink"), "Foster");

  TableDefinition twins = tableDefinition("twins", doc);
  EXPECT_EQ(columnNames(twins), (std::vector<std::string>{"ID", "Twins", "Type"}));
  // Twins lists, separated by commas, the first names of the individuals whose links carry Twin
  // t1.
  EXPECT_EQ(cell(twins, 0, "Twins"), "Cy, Di");
  // With no TwinLink attribute, the type reads Fraternal.
  EXPECT_EQ(cell(twins, 0, "Type"), "Fraternal");
  // The row ID of a twin row is its Family attribute.
  EXPECT_EQ(twins.rowId(*twins.rows[0]), "f1");
  setTableCell(doc, "twins", "t1", "TwinLink", "Identical");
  EXPECT_EQ(doc.byId("t1")->attrOr("TwinLink"), "Identical");
  setTableCell(doc, "twins", "t1", "TwinLink", "Fraternal");  // the default is not written
  EXPECT_FALSE(doc.byId("t1")->hasAttr("TwinLink"));

  TableDefinition emotional = tableDefinition("emotional", doc);
  EXPECT_EQ(columnNames(emotional), (std::vector<std::string>{"From", "To", "Relationship"}));
  EXPECT_EQ(cell(emotional, 0, "From"), "Al");
  EXPECT_EQ(cell(emotional, 0, "To"), "Al & gone");  // a family is called by its parents
  // The Relationship column offers 38 choices, and a row's ID is its Entity1.
  EXPECT_EQ(emotional.columns[2].options.size(), 38u);
  EXPECT_EQ(emotional.rowId(*emotional.rows[0]), "a");
}

TEST(Tables, GenericTablesFollowWhatTheItemsHold) {
  // The first label has no ID and two-line text. The second has an ID, a FillColor and a Display
  // child with an element inside. The picture has a Path with an attribute, an attributes-only
  // Cache and two Name elements.
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><Labels>"
      "<Label ZOrder=\"5\"><Text>Hello\nworld</Text><Position>1,1</Position></Label>"
      "<Label ID=\"L2\" FillColor=\"#FFFFFF\"><Text>Bye</Text><Display><Font/></Display></Label>"
      "</Labels><Pictures><Picture ID=\"p1\"><Path Relative=\"a.jpg\">C:\\a.jpg</Path>"
      "<Cache FileSize=\"12\"/><Name>A</Name><Name>B</Name></Picture></Pictures></GenoPro>");

  TableDefinition labels = tableDefinition("labels", doc);
  // Attributes, then text-only children (not Position, not Display), then the first line of Text.
  EXPECT_EQ(columnNames(labels), (std::vector<std::string>{"ZOrder", "ID", "Fill Color", "Text", "Text"}));
  // ID is read-only; the full Text column can be edited, while the first-line Text column is
  // derived and cannot be written.
  EXPECT_FALSE(labels.columns[1].editable());  // ID
  EXPECT_TRUE(labels.columns[3].editable());
  EXPECT_FALSE(labels.columns[4].editable());
  EXPECT_EQ(cell(labels, 0, "ZOrder"), "5");
  EXPECT_EQ(labels.columns[3].get(*labels.rows[0]), "Hello\nworld");
  EXPECT_EQ(labels.columns[4].get(*labels.rows[0]), "Hello");
  // The label without an ID gets the key "Labels#0", yet its row ID is empty.
  EXPECT_EQ(labels.objects, (std::vector<std::string>{"Labels#0", "L2"}));
  EXPECT_EQ(labels.rowId(*labels.rows[0]), "");
  EXPECT_EQ(labels.rowId(*labels.rows[1]), "L2");
  // Attribute columns are keyed with a leading @; clearing such a cell removes the attribute
  // itself.
  setTableCell(doc, "labels", "L2", "@ZOrder", "7");
  setTableCell(doc, "labels", "Labels#0", "@ZOrder", "");
  EXPECT_FALSE(doc.labels()[0]->hasAttr("ZOrder"));
  EXPECT_EQ(doc.labels()[1]->attrOr("ZOrder"), "7");

  // Clearing a cell removes the element it showed, but never what the table
  // does not show: an element's attributes stay, and so does a second element
  // of the same name.
  setTableCell(doc, "pictures", "p1", "Path", "");
  setTableCell(doc, "pictures", "p1", "Name", "");
  const XmlElement* picture = doc.byId("p1");
  ASSERT_NE(firstChild(picture, "Path"), nullptr);
  EXPECT_EQ(firstChild(picture, "Path")->attrOr("Relative"), "a.jpg");
  EXPECT_EQ(pathText(picture, "Path"), "");
  // Only the first Name was removed, leaving B.
  EXPECT_EQ(childElements(picture, "Name").size(), 1u);
  EXPECT_EQ(pathText(picture, "Name"), "B");

  // A kind the document has no collection for is an empty table.
  TableDefinition unions = tableDefinition("unions", doc);
  // The test document has no unions collection, so the unions table has no rows.
  EXPECT_TRUE(unions.rows.empty());
  // With no columns and no rows, the CSV is a lone CRLF: the empty header line.
  EXPECT_EQ(tableCsv(doc, "unions"), "\r\n");
}

TEST(Tables, SplitWords) {
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"DisplayText", "Display Text"},
           {"EmotionalLink", "Emotional Link"},
           {"ID", "ID"},
           {"RESI.Place", "RESI.Place"},
           {"_UID", "_UID"},
           {"IsDead", "Is Dead"},
           {"ZOrder", "ZOrder"},
       }) {
    // In every case, a space appears only where a lowercase letter is followed by a capital. Runs
    // of capitals, dots and underscores stay joined.
    EXPECT_EQ(splitWords(in), out);
  }
}

TEST(Tables, EveryTableOfRealDocuments) {
  const fs::path folder = fs::path(TRESSOLIND_CORPUS) / "genopro";
  const fs::path drevo = folder / "drevo.gno";
  // The corpus folder comes from the build as TRESSOLIND_CORPUS; without the file, the test is
  // skipped, not failed.
  if (!fs::exists(drevo)) GTEST_SKIP() << "no corpus at " << TRESSOLIND_CORPUS;
  std::ifstream in(drevo, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The file is read as raw bytes, unpacked by readContainer with raw deflate inflation, then
  // parsed.
  const GenoDocument doc = GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw));

  TableDefinition people = tableDefinition("individuals", doc);
  EXPECT_EQ(people.rows.size(), 555u - 39u);  // hyperlink copies are not rows
  std::vector<std::string> names = columnNames(people);
  ASSERT_GE(names.size(), kPeopleColumns.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 11), kPeopleColumns);
  // Columns are the fixed eleven plus one per custom field.
  EXPECT_EQ(names.size(), 11 + customFields(doc).size());

  EXPECT_EQ(tableDefinition("families", doc).rows.size(), 172u);
  EXPECT_EQ(tableDefinition("links", doc).rows.size(), 697u);
  const TableDefinition places = tableDefinition("places", doc);
  EXPECT_EQ(places.rows.size(), 36u);
  const std::vector<std::string> placeColumns = columnNames(places);
  EXPECT_EQ(std::vector<std::string>(placeColumns.begin(), placeColumns.begin() + 4),
            (std::vector<std::string>{"ID", "Pictures", "Name", "City"}));
  // The households table has a single Objects column.
  EXPECT_EQ(columnNames(tableDefinition("households", doc)), (std::vector<std::string>{"Objects"}));
  EXPECT_EQ(tableDefinition("unions", doc).rows.size(), 19u);

  // Every kind gives a table whose CSV has one line per row after the header.
  for (const TableKind& kind : tableKinds()) {
    SCOPED_TRACE(std::string(kind.key));
    const TableDefinition t = tableDefinition(kind.key, doc);
    EXPECT_EQ(t.title, kind.title);
    // objects and rows run in parallel, one key per row.
    EXPECT_EQ(t.objects.size(), t.rows.size());
    const std::string csv = tableCsv(doc, kind.key);
    size_t lines = 0;
    // Counts CRLF pairs, resuming two characters past each match so a terminator is never counted
    // twice.
    for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++lines;
    EXPECT_GE(lines, t.rows.size() + 1);  // values may hold line breaks of their own
  }
}

}  // namespace
}  // namespace tressolind
