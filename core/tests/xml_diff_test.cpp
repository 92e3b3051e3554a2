// The XML diff: the differences it reports for small documents that each
// change one thing, and on real GenoPro files that a document compared with
// itself gives nothing while a copy with three edits gives exactly those.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/container.h"
#include "tressolind/diff.h"
#include "tressolind/editing.h"
#include "tressolind/native/zlib_codec.h"

namespace tressolind {
namespace {

namespace fs = std::filesystem;

// A document around the given collections, with a Global block that the
// diff must ignore.
std::string doc(const std::string& body, const std::string& notation = "mcgoldrick") {
  // Global is placed before GenoMaps and holds the symbol notation, so a case that changes only
  // the notation (the "nsgc" argument) must still diff to nothing. The two GenoMaps One and Two
  // are present in every document built here, and the body follows them.
  return "<GenoPro><Global><Display><SymbolNotation>" + notation + "</SymbolNotation></Display></Global>" +
         "<GenoMaps><GenoMap Name=\"One\"/><GenoMap Name=\"Two\"/></GenoMaps>" + body + "</GenoPro>";
}

// Builds the person ind00001. The Name element carries the full name "<first> Smith" as its own
// text plus First and Last children, so changing first changes both Name and Name/First, which is
// why the rename case expects two details. Any extra fields go after the Position.
std::string ann(const std::string& first = "Ann", const std::string& position = "<Position>0,0</Position>",
                const std::string& extra = "") {
  return "<Individual ID=\"ind00001\"><Name>" + first + " Smith<First>" + first +
         "</First><Last>Smith</Last></Name>" + position + extra + "</Individual>";
}

// The second person has no Position and no case varies it, so it shows up in an entry only when a
// case leaves it out entirely.
const std::string kBob =
    "<Individual ID=\"ind00002\"><Name>Bob Jones<First>Bob</First><Last>Jones</Last></Name></Individual>";

// Ann always comes before Bob, and the arguments pass straight through to ann.
std::string people(const std::string& first = "Ann", const std::string& position = "<Position>0,0</Position>",
                   const std::string& extra = "") {
  return "<Individuals>" + ann(first, position, extra) + kBob + "</Individuals>";
}

// This relationship has no ID, so its key comes from Entity1, Entity2 and EmotionalLink joined by
// arrows, as the removal case expects.
const std::string kFriendship =
    "<EmotionalRelationships><EmotionalRelationship Entity1=\"ind00001\" Entity2=\"ind00002\" "
    "EmotionalLink=\"Friendship\"/></EmotionalRelationships>";

// first is the older document and second the newer. expected holds the entries in the order
// diffDocuments returns them.
struct DiffCase {
  const char* what;
  std::string first;
  std::string second;
  std::vector<DiffEntry> expected;
};

TEST(XmlDiff, ReportsEachKindOfDifference) {
  // An entry reads change, kind, key, display name, then detail lines. For example, moving Ann
  // from 0,0 to 50,0 gives a single changed entry with "Position: “0,0” → “50,0”". A change that
  // touches only BoundaryRect gives no entry at all.
  const std::vector<DiffCase> cases = {
      {"identical documents", doc(people()), doc(people()), {}},
      {"a change only in Global", doc(people()), doc(people(), "nsgc"), {}},
      {"a renamed first name changes the name text too",
       doc(people()),
       doc(people("Anna")),
       {{"changed", "Individual", "ind00001", "Anna Smith",
         {"Name: “Ann Smith” → “Anna Smith”", "Name/First: “Ann” → “Anna”"}}}},
      {"a moved person",
       doc(people()),
       doc(people("Ann", "<Position>50,0</Position>")),
       {{"changed", "Individual", "ind00001", "Ann Smith", {"Position: “0,0” → “50,0”"}}}},
      {"a person moved to another GenoMap",
       doc(people()),
       doc(people("Ann", "<Position GenoMap=\"Two\">0,0</Position>")),
       {{"changed", "Individual", "ind00001", "Ann Smith", {"Position@GenoMap: added “Two”"}}}},
      {"only the cached extent changed",
       doc(people("Ann", "<Position BoundaryRect=\"1,2,3,4\">0,0</Position>")),
       doc(people("Ann", "<Position BoundaryRect=\"9,9,9,9\">0,0</Position>")),
       {}},
      {"a second comment, and a field removed",
       doc(people("Ann", "<Position>0,0</Position>", "<Comment>a</Comment><Gender>F</Gender>")),
       doc(people("Ann", "<Position>0,0</Position>", "<Comment>a</Comment><Comment>b</Comment>")),
       {{"changed", "Individual", "ind00001", "Ann Smith", {"Comment[2]: added “b”", "Gender: removed “F”"}}}},
      {"an emotional relationship deleted from the current document",
       doc(people() + kFriendship),
       doc(people()),
       {{"removed", "EmotionalRelationship", "ind00001→ind00002→Friendship", "", {}}}},
      {"two identical ID-less labels are one item",
       doc("<Labels><Label><Text>Note\nmore</Text></Label></Labels>"),
       doc("<Labels><Label><Text>Note\nmore</Text></Label><Label><Text>Note\nmore</Text></Label></Labels>"),
       {}},
      {"an added family is named by its parents, an added label by its first line",
       doc(people()),
       doc(people() +
           "<Families><Family ID=\"fam1\"/></Families><PedigreeLinks>"
           "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam1\" Individual=\"ind00001\"/>"
           "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam1\" Individual=\"gone\"/></PedigreeLinks>"
           "<Labels><Label><Text>First line\r\nsecond</Text></Label></Labels>"),
       {{"added", "Family", "fam1", "Ann Smith & gone", {}},
        {"added", "PedigreeLink", "ind00001→fam1", "", {}},
        {"added", "PedigreeLink", "gone→fam1", "", {}},
        {"added", "Label", "<Label><Text>First line\r\nsecond</Text></Label>", "First line", {}}}},
      {"of two items with one ID the last takes part, in the first one's place",
       doc("<Individuals><Individual ID=\"a\"><Gender>M</Gender></Individual>" + kBob +
           "<Individual ID=\"a\"><Gender>F</Gender></Individual></Individuals>"),
       doc("<Individuals><Individual ID=\"a\"><Gender>F</Gender></Individual>" + kBob + "</Individuals>"),
       {}},
      {"removed entries come first, then the second document's order; GenoMaps are keyed by name",
       doc(people()),
       "<GenoPro><GenoMaps><GenoMap Name=\"Three\"/><GenoMap Name=\"One\" Zoom=\"50\"/></GenoMaps><Individuals>" +
           kBob + "<Individual ID=\"ind00003\"/></Individuals></GenoPro>",
       {{"removed", "Individual", "ind00001", "Ann Smith", {}},
        {"added", "Individual", "ind00003", "", {}},
        {"removed", "GenoMap", "Two", "Two", {}},
        {"added", "GenoMap", "Three", "Three", {}},
        {"changed", "GenoMap", "One", "One", {"@Zoom: added “50”"}}}},
  };
  // Each case parses both strings fresh, and the trace names the case in any failure.
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(diffDocuments(GenoDocument::parse(c.first), GenoDocument::parse(c.second)), c.expected);
  }
}

TEST(XmlDiff, KeysAndFieldPaths) {
  struct KeyCase {
    const char* xml;
    const char* key;
  };
  // Key rules: the ID is used when present. A GenoMap whose ID is empty falls back to its Name. A
  // PedigreeLink is keyed Individual→Family. A SocialRelationship is keyed
  // Entity1→Entity2→Connection whatever the attribute order. An element with none of these is
  // keyed by its whole serialised markup.
  for (const KeyCase& c : std::vector<KeyCase>{
           {"<Individual ID=\"ind1\" Name=\"x\"/>", "ind1"},
           {"<GenoMap ID=\"\" Name=\"Main\"/>", "Main"},
           {"<PedigreeLink PedigreeLink=\"Parent\" Family=\"f1\" Individual=\"i1\"/>", "i1→f1"},
           {"<SocialRelationship Entity2=\"e2\" Connection=\"Member\" Entity1=\"e1\"/>", "e1→e2→Member"},
           {"<Shape Kind=\"Box\"><Position>1,2</Position></Shape>", "<Shape Kind=\"Box\"><Position>1,2</Position></Shape>"},
       }) {
    EXPECT_EQ(diffKey(*parseXml(c.xml)), c.key) << c.xml;
  }

  // This element mixes padded own text, an attribute on Name, a Position with a nested child, and
  // three Comments, the last of them empty.
  auto item = parseXml(
      "<Individual ID=\"i1\">  own text  <Name Format=\"x\">Ann<First>Ann</First></Name>"
      "<Position GenoMap=\"Two\" BoundaryRect=\"1,2,3,4\">5,6<Top><Left>1,1</Left></Top></Position>"
      "<Comment>a</Comment><Comment>b</Comment><Comment/></Individual>");
  // The element's own attributes come first as "@name", then its trimmed text as "(text)". Each
  // child gives its attributes, then its text, then its descendants, with paths joined by '/'.
  // Repeats are numbered from the second, as in "[2]". BoundaryRect and the empty Comment give no
  // field.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"@ID", "i1"},          {"(text)", "own text"}, {"Name@Format", "x"},       {"Name", "Ann"},
      {"Name/First", "Ann"},  {"Position@GenoMap", "Two"}, {"Position", "5,6"}, {"Position/Top/Left", "1,1"},
      {"Comment", "a"},       {"Comment[2]", "b"},
  };
  EXPECT_EQ(flattenFields(*item), expected);
}

// ---- real documents -----------------------------------------------------------

std::vector<fs::path> corpusDocuments() {
  // The error_code form turns a missing folder into an empty list rather than an exception.
  // Sorting keeps the test order the same on every run.
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(TRESSOLIND_CORPUS) / "genopro", ec)) {
    if (entry.path().extension() == ".gno") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the file as raw bytes, unpacks the container with raw zlib inflate, and parses the XML
// inside it.
GenoDocument openCorpus(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw));
}

TEST(XmlDiff, RealDocumentsAgainstThemselvesAndAnEditedCopy) {
  const std::vector<fs::path> files = corpusDocuments();
  // Without a corpus the test is skipped, not failed.
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TRESSOLIND_CORPUS;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const GenoDocument original = openCorpus(file);
    // The document is read twice, so the comparison is between two separate parses of the same
    // bytes.
    EXPECT_TRUE(diffDocuments(original, openCorpus(file)).empty());

    GenoDocument edited = openCorpus(file);
    // at() throws if a file has fewer than four people or three links, and that fails the test for
    // that file.
    XmlElement* renamed = edited.people().at(3);
    const std::string renamedId = renamed->attrOr("ID");
    setNames(edited, renamedId, {{"First", "Zebedee"}});
    const std::string added = addIndividual(edited, "F", {5000, 5000});
    XmlElement& links = edited.coll("PedigreeLinks");
    XmlElement* link = edited.links().at(2);
    // The key is taken while the link is still part of the document.
    const std::string linkKey = diffKey(*link);
    removeChild(links, link);

    const std::vector<DiffEntry> entries = diffDocuments(original, edited);
    // The Individuals entries, renamed then added, come before the PedigreeLinks entry, so the
    // removed link is last here.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].change, "changed");
    EXPECT_EQ(entries[0].id, renamedId);
    EXPECT_NE(entries[0].name.find("Zebedee"), std::string::npos) << entries[0].name;
    EXPECT_TRUE(std::any_of(entries[0].details.begin(), entries[0].details.end(), [](const std::string& d) {
      // Only the start of the detail and its new value are checked, because the old first name
      // differs from file to file.
      return d.find("Name/First: ") == 0 && d.find("→ “Zebedee”") != std::string::npos;
    }));
    EXPECT_EQ(entries[1].change, "added");
    EXPECT_EQ(entries[1].kind, "Individual");
    EXPECT_EQ(entries[1].id, added);
    EXPECT_EQ(entries[2].change, "removed");
    EXPECT_EQ(entries[2].kind, "PedigreeLink");
    EXPECT_EQ(entries[2].id, linkKey);
  }
}

TEST(XmlDiff, JsonCarriesEveryField) {
  const std::vector<DiffEntry> entries = {{"changed", "Label", "k\"1", "Note", {"Text: “a” → “b”", "x"}}};
  // Fields are written in the order change, kind, id, name, details. The quote inside the key is
  // escaped as \", while the arrow and curly quotes stay as raw UTF-8.
  EXPECT_EQ(diffJson(entries),
            "[{\"change\":\"changed\",\"kind\":\"Label\",\"id\":\"k\\\"1\",\"name\":\"Note\","
            "\"details\":[\"Text: “a” → “b”\",\"x\"]}]");
  // An empty list of entries is written as an empty JSON array.
  EXPECT_EQ(diffJson({}), "[]");
}

}  // namespace
}  // namespace tressolind
