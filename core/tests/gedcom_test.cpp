/*
 * Tests for reading and writing GEDCOM. Export is checked byte for byte: cross-references built
 * from IDs, escaping of "@" and line breaks, and MARR and DIV lines chosen by the family relation.
 * The line parser is checked on damaged and deeply nested input. The character-set detection and
 * decoding are checked on sample bytes. Import is checked for name splitting, events, notes,
 * family links and refusal of non-GEDCOM input. Corpus tests, skipped when the corpus folder is
 * absent, import third-party files and round-trip "genopro" files through export and import,
 * comparing a summary of people and families.
 */
#include "tressolind/gedcom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tressolind/container.h"
#include "tressolind/document.h"
#include "tressolind/jsformat.h"
#include "tressolind/native/zlib_codec.h"

namespace tressolind {
namespace {

namespace fs = std::filesystem;

// Every export begins with this header, which declares UTF-8.
const std::string kHeader =
    "0 HEAD\r\n1 SOUR Tressolind\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n";

// GEDCOM lines joined with CR LF.
std::string lines(std::initializer_list<std::string_view> items) {
  // Every line, including the last, ends with CR LF, matching what exportGedcom writes.
  std::string out;
  for (std::string_view line : items) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A missing folder sets `ec` instead of throwing, so the list comes back empty and callers skip.
// Sorting keeps the file order, and the trace output, stable across filesystems.
std::vector<fs::path> corpusFiles(const char* folder, const char* extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(TRESSOLIND_CORPUS) / folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// ---- Writing ------------------------------------------------------------------------

TEST(GedcomExport, BlankDocumentIsTheHeaderAndTheTrailer) {
  // A blank document writes no records, only the header and the "0 TRLR" trailer.
  EXPECT_EQ(exportGedcom(GenoDocument::blank()), kHeader + "0 TRLR\r\n");
}

TEST(GedcomExport, WritesPeopleThenFamiliesWithTheirLinks) {
  // Ann with every name part; Bob marked dead without a date; a child known
  // only by surname whose empty Death element writes no DEAT; Rex named only
  // by a display name under an ID without digits; Bob's hyperlink copy,
  // which is a parent in the second family; a legend symbol and a legend
  // family, and a link to nobody, none of which are written.
  const GenoDocument doc = GenoDocument::parse(R"(<GenoPro>
<GenoMaps><GenoMap Name="Main"/><GenoMap Name="Other"/></GenoMaps>
<Individuals>
<Individual ID="ind00001"><Name>Ann Marie Lee<First>Ann</First><Middle>Marie</Middle><Last>Lee</Last><Nick>Annie</Nick></Name><Gender>F</Gender><Birth><Date>1950-03-07</Date><Place>Paris</Place></Birth><Comment>first&#13;&#10;&#10;third</Comment></Individual>
<Individual ID="ind00002"><Name><First>Bob</First></Name><Gender>M</Gender><Birth><Date>12 mar 1950</Date></Birth><IsDead>Y</IsDead></Individual>
<Individual ID="ind00003"><Name><Last>Lee</Last></Name><Death/></Individual>
<Individual ID="Smith"><Name><Display>Rex</Display></Name><Gender>P</Gender></Individual>
<Individual ID="ind00005" IndividualInternalHyperlink="ind00002"><Position GenoMap="Other">0,0</Position></Individual>
<Individual ID="ind00006" IsLabel="Y"><Name><First>Legend</First></Name></Individual>
</Individuals>
<Families>
<Family ID="fam00001"><Relation>Divorce</Relation><Comment>met in Paris</Comment></Family>
<Family ID="fam00002"><Relation>CohabitationAndSeparation</Relation></Family>
<Family ID="fam00003" IsLabel="Y"/>
</Families>
<PedigreeLinks>
<PedigreeLink PedigreeLink="Parent" Family="fam00001" Individual="ind00001"/>
<PedigreeLink PedigreeLink="Parent" Family="fam00001" Individual="ind00002"/>
<PedigreeLink PedigreeLink="Adopted" Family="fam00001" Individual="ind00003"/>
<PedigreeLink PedigreeLink="Parent" Family="fam00002" Individual="ind00005"/>
<PedigreeLink PedigreeLink="Parent" Family="fam00002" Individual="ind00001"/>
<PedigreeLink PedigreeLink="Foster" Family="fam00002" Individual="Smith"/>
<PedigreeLink PedigreeLink="Biological" Family="fam00002" Individual="ind00099"/>
<PedigreeLink PedigreeLink="Parent" Family="fam00003" Individual="ind00006"/>
</PedigreeLinks></GenoPro>)");
  // The expected output shows these rules. An ID's digits form the cross-reference. Name parts
  // become "given /surname/", and an empty surname still writes "//". A gender outside M and F
  // becomes U. Dates are upper-cased. IsDead without a date becomes "DEAT Y". Each line of a
  // comment becomes a CONT, including a blank one. Parents are written in link order: WIFE before
  // HUSB in F00001, but HUSB first in F00002. The copy ind00005 is written as Bob, @I00002@.
  EXPECT_EQ(exportGedcom(doc), kHeader + lines({
                                             "0 @I00001@ INDI",
                                             "1 NAME Ann Marie /Lee/",
                                             "2 NICK Annie",
                                             "1 SEX F",
                                             "1 BIRT",
                                             "2 DATE 1950-03-07",
                                             "2 PLAC Paris",
                                             "1 NOTE first",
                                             "2 CONT ",
                                             "2 CONT third",
                                             "1 FAMS @F00001@",
                                             "1 FAMS @F00002@",
                                             "0 @I00002@ INDI",
                                             "1 NAME Bob //",
                                             "1 SEX M",
                                             "1 BIRT",
                                             "2 DATE 12 MAR 1950",
                                             "1 DEAT Y",
                                             "1 FAMS @F00001@",
                                             "1 FAMS @F00002@",
                                             "0 @I00003@ INDI",
                                             "1 NAME /Lee/",
                                             "1 SEX U",
                                             "1 FAMC @F00001@",
                                             "2 PEDI adopted",
                                             "0 @ISmith@ INDI",
                                             "1 NAME Rex //",
                                             "1 SEX U",
                                             "1 FAMC @F00002@",
                                             "2 PEDI foster",
                                             "0 @F00001@ FAM",
                                             "1 WIFE @I00001@",
                                             "1 HUSB @I00002@",
                                             "1 CHIL @I00003@",
                                             "1 MARR Y",
                                             "1 DIV Y",
                                             "1 NOTE met in Paris",
                                             "0 @F00002@ FAM",
                                             "1 HUSB @I00002@",
                                             "1 WIFE @I00001@",
                                             "1 CHIL @ISmith@",
                                             "1 MARR Y",
                                             "0 TRLR",
                                         }));
}

TEST(GedcomExport, RelationGivesMarriageAndDivorceLines) {
  struct Case {
    const char* relation;  // "" for none
    std::string expected;
  } cases[] = {
      {"", "1 MARR Y\r\n"},
      {"Marriage", "1 MARR Y\r\n"},
      {"Divorce", "1 MARR Y\r\n1 DIV Y\r\n"},
      {"Nullity", "1 MARR Y\r\n1 DIV Y\r\n"},
      {"Widowed", "1 MARR Y\r\n"},
      {"CohabitationAndSeparation", "1 MARR Y\r\n"},
      {"LegalCohabitationAndLegalSeparation", "1 MARR Y\r\n"},
      {"Engagement", ""},
      {"LoveAffair", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    // An empty relation is the `*c.relation` check. In that case the Family gets no Relation
    // element at all.
    const std::string relation = *c.relation ? std::string("<Relation>") + c.relation + "</Relation>" : "";
    const GenoDocument doc =
        GenoDocument::parse("<GenoPro><Families><Family ID=\"f1\">" + relation + "</Family></Families></GenoPro>");
    // "f1" keeps its digit, so its cross-reference is @F1@. A family with no people is still
    // written as a FAM record.
    EXPECT_EQ(exportGedcom(doc), kHeader + "0 @F1@ FAM\r\n" + c.expected + "0 TRLR\r\n");
  }
}

TEST(GedcomExport, NoValueBreaksALineOrPassesForAPointer) {
  // Line breaks inside one-line fields, a lone CR in a note, at-signs, and
  // IDs that would collide or could not stand in a cross-reference.
  const GenoDocument doc = GenoDocument::parse(R"(<GenoPro><Individuals>
<Individual ID="I7"><Name><First>a@b</First><Last>Lee</Last></Name><Birth><Place>Paris&#10;France</Place></Birth><Comment>@home&#13;next</Comment></Individual>
<Individual ID="ind7"><Name><First>Cy</First></Name></Individual>
<Individual ID="John Smith@x"><Name><First>Jo</First></Name></Individual>
</Individuals></GenoPro>)");
  const std::string text = exportGedcom(doc);
  // "@" inside a value is doubled. A line break in a one-line field such as PLAC becomes a space.
  // A lone CR in a note starts a CONT. "ind7" has the same digits as "I7" and is written as I7_2.
  // "John Smith@x" has no digits, so its unsafe characters become underscores.
  EXPECT_EQ(text, kHeader + lines({
                                "0 @I7@ INDI",
                                "1 NAME a@@b /Lee/",
                                "1 SEX U",
                                "1 BIRT",
                                "2 PLAC Paris France",
                                "1 NOTE @@home",
                                "2 CONT next",
                                "0 @I7_2@ INDI",
                                "1 NAME Cy //",
                                "1 SEX U",
                                "0 @IJohn_Smith_x@ INDI",
                                "1 NAME Jo //",
                                "1 SEX U",
                                "0 TRLR",
                            }));
  // And they come back as they were.
  const GenoDocument back = importGedcom(text);
  const XmlElement* first = back.people().front();
  EXPECT_EQ(pathText(first, "Name/First"), "a@b");
  EXPECT_EQ(pathText(first, "Birth/Place"), "Paris France");
  // The note's lone CR comes back as LF.
  EXPECT_EQ(pathText(first, "Comment"), "@home\nnext");
  EXPECT_EQ(back.people().size(), 3u);
}

TEST(GedcomExport, CrossReferencesKeepTheDigitsOfTheId) {
  EXPECT_EQ(gedcomXref('I', "ind00012"), "@I00012@");
  EXPECT_EQ(gedcomXref('F', "fam00003"), "@F00003@");
  // Only the digits are kept: "a1b2" gives 12. An ID with no digits keeps its text, with spaces,
  // tabs and "@" replaced by underscores.
  EXPECT_EQ(gedcomXref('I', "a1b2"), "@I12@");
  EXPECT_EQ(gedcomXref('I', "Smith"), "@ISmith@");
  EXPECT_EQ(gedcomXref('F', "two words\t@"), "@Ftwo_words__@");
}

// ---- Reading lines ------------------------------------------------------------------

TEST(GedcomParse, ReadsAnyLineEndsSkipsWhatIsNotALineAndNestsByLevel) {
  // The text contains a byte-order mark, CR, LF and CR LF line ends, extra spaces around the level
  // and the tag, and lines that cannot be parsed ("not a line", "1NOSPACE", a bare "3"). It also
  // contains a level jump from 1 to 3 and a final line with no line end.
  const std::string text =
      "\xEF\xBB\xBF"
      "0 HEAD\r1 SOUR x\n1 CHAR UTF-8\r\n\n  2   VERS  5.5  \nnot a line\n1NOSPACE\n3\n"
      "0 @I1@ INDI\r\n1 NAME A /B/\r\n3 DEEP jump\n1 NOTE me @ home\n"
      "0 @N1@ NOTE inline text\n1 CONC  more\n0 TRLR";
  const GedcomTree tree = parseGedcom(text);
  // The expected tree shows three things. Unparsable lines vanish. "2 VERS" nests under the
  // preceding "1 CHAR", since the level alone decides the parent. "3 DEEP" nests under NAME
  // despite skipping level 2.
  EXPECT_EQ(gedcomRecordsJson(tree),
            R"([{"tag":"HEAD","value":"","children":[{"tag":"SOUR","value":"x","children":[]},)"
            R"({"tag":"CHAR","value":"UTF-8","children":[{"tag":"VERS","value":"5.5","children":[]}]}]},)"
            R"({"tag":"INDI","value":"@I1@","children":[{"tag":"NAME","value":"A /B/","children":[)"
            R"({"tag":"DEEP","value":"jump","children":[]}]},{"tag":"NOTE","value":"me @ home","children":[]}]},)"
            R"({"tag":"NOTE","value":"@N1@","children":[{"tag":"CONC","value":" more","children":[]}]},)"
            R"({"tag":"TRLR","value":"","children":[]}])");
  // records()[2] is the NOTE record: HEAD is 0 and INDI is 1. Its JSON value is the
  // cross-reference "@N1@", while text() gives the words after the tag.
  const size_t note = tree.records()[2];
  EXPECT_EQ(tree.text(note), "inline text");
  // noteText appends CONC with no separator, so the kept leading space in " more" supplies the
  // gap.
  EXPECT_EQ(noteText(tree, note), "inline text more");
}

TEST(GedcomParse, DeepNestingAndLongLinesNeitherCrashNorRecurse) {
  std::string deep = "0 HEAD\n";
  // Each line is one level deeper than the one before: 99,999 nested nodes under HEAD, 100,000 in
  // all. Recursive parsing or JSON writing would overflow the stack here.
  for (int level = 1; level < 100000; ++level) deep += std::to_string(level) + " _CUST x\n";
  {
    const GedcomTree tree = parseGedcom(deep);
    EXPECT_EQ(tree.size(), 100000u);
    EXPECT_EQ(tree.records().size(), 1u);
    // At least 30 characters of JSON per node, so the output reached the deepest node.
    EXPECT_GT(gedcomRecordsJson(tree).size(), 100000u * 30);
  }
  EXPECT_EQ(importGedcom(deep).people().size(), 0u);

  // 4 << 20 is 4,194,304 characters on one NOTE line. The person's NOTE points to that record, and
  // the full text must arrive in Comment.
  const std::string longText(4 << 20, 'x');
  const std::string longLine = "0 @N1@ NOTE " + longText + "\r\n0 @I1@ INDI\r\n1 NOTE @N1@\r\n";
  const GenoDocument doc = importGedcom(longLine);
  EXPECT_EQ(pathText(doc.people().front(), "Comment"), longText);
}

// ---- Character sets -----------------------------------------------------------------

TEST(GedcomCharsets, ReadsEachSetAsItsWriterMeantIt) {
  const auto file = [](const std::string& charLine, const std::string& name) {
    return "0 HEAD\r\n" + charLine + "0 @I1@ INDI\r\n1 NAME " + name + "\r\n0 TRLR\r\n";
  };
  // Builds UTF-16 from the UTF-8 text one code unit at a time, with the chosen byte order and an
  // optional byte-order mark.
  const auto utf16 = [](const std::string& utf8, bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char16_t u : toUtf16(utf8)) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
  };
  // Three records (HEAD, INDI, TRLR), with the NAME as the INDI's first child. The loop below
  // relies on this layout.
  const std::string utf8Body = file("1 CHAR UTF-8\r\n", "Görres /Ärger/ Łódź");
  struct Case {
    const char* what;
    std::string bytes;
    const char* charset;
    std::string name;  // the NAME value read
  } cases[] = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8Body, "UTF-8", "Görres /Ärger/ Łódź"},
      {"UTF-16 LE with a mark", utf16(utf8Body, false, true), "UTF-16LE", "Görres /Ärger/ Łódź"},
      {"UTF-16 BE with a mark", utf16(utf8Body, true, true), "UTF-16BE", "Görres /Ärger/ Łódź"},
      {"UNICODE without a mark", utf16(file("1 CHAR UNICODE\r\n", "Görres /Ärger/"), false, false), "UTF-16LE",
       "Görres /Ärger/"},
      {"ANSEL: diacritics before their letter",
       file("1 CHAR ANSEL\r\n",
            "G\xE8orres /\xE8"
            "Arger/ \xA1\xE2od\xE7z"),
       "ANSEL", "Görres /Ärger/ Łódż"},
      {"ANSEL: two diacritics, a letter Unicode has no composition for, a lone one at the end",
       file("1 CHAR ANSEL\r\n", "\xE8\xE2u \xE2q x\xE8"), "ANSEL", "ǘ q\u0301 x\u0308"},
      {"ANSI", file("1 CHAR ANSI\r\n", "G\xF6rres /\xC4rger/ \x80"), "CP1252", "Görres /Ärger/ €"},
      {"WINDOWS-1252", file("1 CHAR WINDOWS-1252\r\n", "G\xF6rres"), "CP1252", "Görres"},
      {"MACINTOSH", file("1 CHAR MACINTOSH\r\n", "G\x9Arres /\x80rger/ \xA7"), "MACINTOSH", "Görres /Ärger/ ß"},
      {"MACINTOSH mixed with Latin-1 letters",
       file("1 CHAR MACINTOSH\r\n", "Mari\xE4 H\xE9l\x8Fne M\xFClheim \xE7gueda"), "MACINTOSH",
       "Mariä Hélène Mülheim Águeda"},
      {"IBM PC", file("1 CHAR IBM PC\r\n", "G\x94rres /\x8Erger/"), "CP437", "Görres /Ärger/"},
      {"CP850", file("1 CHAR CP850\r\n", "G\x94rres /\x8Erger/"), "CP850", "Görres /Ärger/"},
      {"ASCII over UTF-8 text", file("1 CHAR ASCII\r\n", "Görres"), "UTF-8", "Görres"},
      {"ANSEL over UTF-8 text", file("1 CHAR ANSEL\r\n", "Görres"), "UTF-8", "Görres"},
      {"no CHAR, Latin-1 bytes", file("", "G\xF6rres /\xC4rger/"), "UTF-8", "Görres /Ärger/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The detected charset need not match the CHAR line. When the bytes read as UTF-8, the result
    // is "UTF-8", as in the ASCII-over-UTF-8 and ANSEL-over-UTF-8 cases.
    EXPECT_EQ(gedcomCharset(c.bytes), c.charset);
    const GedcomTree tree = parseGedcom(decodeGedcom(c.bytes));
    ASSERT_EQ(tree.records().size(), 3u);
    EXPECT_EQ(tree.value(tree.firstChild(tree.records()[1])), c.name);
  }
  // The UTF-8 byte-order mark is dropped, leaving the body unchanged.
  EXPECT_EQ(decodeGedcom("\xEF\xBB\xBF" + utf8Body), utf8Body);
}

// ---- Importing ------------------------------------------------------------------

std::string nameParts(const XmlElement* person) {
  // Joins the whole Name text and its five parts with "|". A missing part shows as an empty field,
  // so the order of the parts is part of each expected value.
  std::string out = pathText(person, "Name");
  for (const char* part : {"First", "Middle", "Last", "Suffix", "Nick"})
    out += "|" + pathText(person, std::string("Name/") + part);
  return out;
}

TEST(GedcomImport, SplitsNamesIntoTheirParts) {
  struct Case {
    std::string record;
    const char* parts;  // Name text | First | Middle | Last | Suffix | Nick
  } cases[] = {
      {"1 NAME John /Smith/ Jr.", "John Smith Jr.|John||Smith|Jr.|"},
      {"1 NAME John Henry", "John Henry|John|Henry|||"},
      {"1 NAME   Mary  Ann   Lou /van Dyke/", "Mary Ann Lou van Dyke|Mary|Ann Lou|van Dyke||"},
      {"1 NAME /Lee/", "Lee|||Lee||"},
      {"1 NAME Jo /Doe/\r\n2 GIVN Joanna Maria\r\n2 SURN Doe-Smith\r\n2 NICK Jojo",
       "Joanna Maria Doe-Smith|Joanna|Maria|Doe-Smith||Jojo"},
      {"1 NAME a@@b /c/", "a@b c|a@b||c||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const GenoDocument doc = importGedcom("0 @I1@ INDI\r\n" + c.record + "\r\n");
    EXPECT_EQ(nameParts(doc.people().front()), c.parts);
  }
}

TEST(GedcomImport, ReadsSexEventsAndNotes) {
  const GenoDocument doc = importGedcom(lines({
      "0 @N1@ NOTE Kept in a note record",
      "1 CONT second line",
      "0 @I1@ INDI",
      "1 SEX female",
      "1 BIRT",
      "2 DATE 7 MAR 1950",
      "2 PLAC Paris",
      "1 DEAT",
      "2 PLAC Lyon",
      "1 NOTE Born in the",
      "2 CONC  old house",
      "1 NOTE @N1@",
      "1 NOTE @N404@",
      "0 @I2@ INDI",
      "1 SEX X",
      "1 DEAT Y",
      "0 @I3@ INDI",
      "1 SEX m",
  }));
  const std::vector<XmlElement*> people = doc.people();
  ASSERT_EQ(people.size(), 3u);
  // "female" and "m" map to F and M. The unknown "X" leaves Gender out entirely.
  EXPECT_EQ(pathText(people[0], "Gender"), "F");
  EXPECT_EQ(pathText(people[0], "Birth/Date"), "7 MAR 1950");
  EXPECT_EQ(pathText(people[0], "Birth/Place"), "Paris");
  // A DEAT with only a place sets Death/Place and IsDead, with no Death/Date.
  EXPECT_EQ(findPath(people[0], "Death/Date"), nullptr);
  EXPECT_EQ(pathText(people[0], "Death/Place"), "Lyon");
  EXPECT_EQ(pathText(people[0], "IsDead"), "Y");
  // Notes join with "\n" in record order. The inline note takes its CONC, the pointer to N1 brings
  // that record's text with CONT as a new line, and the missing @N404@ is dropped.
  EXPECT_EQ(pathText(people[0], "Comment"), "Born in the old house\nKept in a note record\nsecond line");
  EXPECT_EQ(findPath(people[1], "Gender"), nullptr);
  // "DEAT Y" with nothing under it sets IsDead only, with no Death element.
  EXPECT_EQ(pathText(people[1], "IsDead"), "Y");
  EXPECT_EQ(findPath(people[1], "Death"), nullptr);
  EXPECT_EQ(pathText(people[2], "Gender"), "M");
  EXPECT_EQ(findPath(people[2], "IsDead"), nullptr);
  // Imported people are renumbered in file order, whatever their GEDCOM cross-references were.
  EXPECT_EQ(people[0]->attrOr("ID"), "ind00001");
}

TEST(GedcomImport, MakesFamiliesWithParentsFirstAndChildLinksOfTheirKind) {
  const GenoDocument doc = importGedcom(lines({
      "0 @W@ INDI",         "0 @H@ INDI",    "0 @A@ INDI",      "1 FAMC @F1@", "2 PEDI Adopted", "0 @B@ INDI",
      "1 FAMC @F1@",        "2 PEDI foster", "0 @C@ INDI",      "1 ADOP",      "2 FAMC @F1@",    "0 @D@ INDI",
      "1 FAMC @F1@",        "2 PEDI birth",  "0 @F1@ FAM",      "1 WIFE @W@",  "1 HUSB @H@",     "1 HUSB @NOBODY@",
      "1 CHIL @A@",         "1 CHIL @B@",    "1 CHIL @C@",      "1 CHIL @D@",  "1 CHIL @D@",     "1 DIV",
      "1 NOTE Met in 1970", "0 @F2@ FAM",    "1 CHIL @NOBODY@", "0 @F3@ FAM",  "1 WIFE @W@",
  }));
  std::vector<std::string> links;
  for (const XmlElement* link : doc.links()) {
    links.push_back(link->attrOr("PedigreeLink") + " " + link->attrOr("Family") + " " + link->attrOr("Individual"));
  }
  // Parent links come first: the husband H, ind00002, before the wife W, ind00001. Children follow
  // in CHIL order. PEDI values are matched without regard to case, an ADOP event's FAMC counts as
  // Adopted, and "birth" becomes Biological. The duplicate CHIL for D and the links to @NOBODY@
  // are dropped. F2, with nobody known, makes no family, so F3 becomes fam00002.
  EXPECT_EQ(links, (std::vector<std::string>{"Parent fam00001 ind00002", "Parent fam00001 ind00001",
                                             "Adopted fam00001 ind00003", "Foster fam00001 ind00004",
                                             "Adopted fam00001 ind00005", "Biological fam00001 ind00006",
                                             "Parent fam00002 ind00001"}));
  const std::vector<XmlElement*> families = doc.families();
  ASSERT_EQ(families.size(), 2u);
  EXPECT_EQ(pathText(families[0], "Relation"), "Divorce");
  EXPECT_EQ(pathText(families[0], "Comment"), "Met in 1970");
  // A FAM with no DIV gets the relation Marriage.
  EXPECT_EQ(pathText(families[1], "Relation"), "Marriage");
}

TEST(GedcomImport, ArrangesOnlyADocumentOfThreeObjectsOrMore) {
  const auto positions = [](const GenoDocument& doc) {
    std::vector<std::string> out;
    for (const XmlElement* p : doc.people()) out.push_back(pathText(p, "Position"));
    return out;
  };
  // Two people are left at 0,0. Three or more are laid out, so at least one moves.
  EXPECT_EQ(positions(importGedcom("0 @A@ INDI\n0 @B@ INDI\n")), (std::vector<std::string>{"0,0", "0,0"}));
  const std::vector<std::string> three = positions(importGedcom("0 @A@ INDI\n0 @B@ INDI\n0 @C@ INDI\n"));
  EXPECT_NE(three, (std::vector<std::string>{"0,0", "0,0", "0,0"}));
}

TEST(GedcomImport, RefusesWhatIsNotGedcom) {
  for (std::string bytes :
       {std::string(), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::string("hello world\nthis is text\n")}) {
    try {
      importGedcom(bytes);
      ADD_FAILURE() << "imported " << bytes;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Not a GEDCOM file");
    }
  }
}

// ---- Files written by other programs ------------------------------------------

// Level-0 records of a kind, counted in the raw bytes.
size_t countRecords(const std::string& bytes, std::string_view tag) {
  size_t count = 0, i = 0;
  while (i < bytes.size()) {
    // Splits at CR or at LF alone, so CR LF yields an empty line in between. An empty line never
    // starts with "0 @" and is skipped.
    size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + i, end - i);
    if (line.substr(0, 3) == "0 @") {
      const size_t close = line.find("@ ", 3);
      // The text after "@ " must equal the tag exactly. "0 @N1@ NOTE text" therefore does not
      // count as a NOTE record.
      if (close != std::string_view::npos && line.substr(close + 2) == tag) ++count;
    }
    i = end + 1;
  }
  return count;
}

TEST(GedcomCorpus, EveryFileImportsWithAllItsPeopleAndFamilies) {
  const std::vector<fs::path> files = corpusFiles("gedcom", ".ged");
  if (files.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  std::map<std::string, GenoDocument> imported;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = slurp(path);
    GenoDocument doc = importGedcom(bytes);
    // Each file must import one person per INDI record and one family per FAM record, as counted
    // in its raw bytes.
    EXPECT_EQ(doc.people().size(), countRecords(bytes, "INDI"));
    EXPECT_EQ(doc.families().size(), countRecords(bytes, "FAM"));
    imported.emplace(path.filename().string(), std::move(doc));
  }
  // Names and notes with accents, letter for letter, from each character set.
  const auto has = [&](const std::string& file, const char* path, const std::string& text) {
    auto it = imported.find(file);
    // A file missing from the corpus is skipped silently. The text only has to appear somewhere in
    // the given field of any one person.
    if (it == imported.end()) return;
    bool found = false;
    for (const XmlElement* person : it->second.people()) {
      if (pathText(person, path).find(text) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << file << ": " << text;
  };
  for (const char* file : {"utf8_cr_nobom.ged", "utf8_crlf_bom.ged", "utf8_crlf_nobom.ged", "utf8_lf_nobom.ged"}) {
    has(file, "Name", "John Grüber");
    has(file, "Name", "Mary Hægermann");
    has(file, "Name", "Daniel Ćuarón");
    has(file, "Name", "Ellen Łowenstėin");
  }
  has("Hasselblatt.ged", "Name", "Britta Görres");
  has("Hasselblatt.ged", "Name", "Hélène Olga Berg");
  has("Hasselblatt.ged", "Name", "António Thomás d'Aça Castel-branco,");
  has("Hasselblatt.ged", "Birth/Place", "Mülheim an der Ruhr");
  for (const char* file : {"TGC55C.ged", "TGC551LF.ged"}) {
    has(file, "Comment", "A1 slash l - uppercase (Ł)");
    has(file, "Comment", "CF es zet (ß)");
    has(file, "Comment", "ÁB́ĆD́ÉF́ǴH́ÍJ́ḰĹḾ");
    has(file, "Comment", "uses two-byte codes. The first byte");
  }
  has("superlongline-ansel.ged", "Comment", "so that we can test whether the readers can properly introduce CONC");
}

// A document's people as the exchange keeps them: given names, surname, sex,
// dates, places; and its couples and child links by person number.
struct Genealogy {
  // One line per person, in people() order, and one line per family, sorted, so the comparison
  // does not depend on ID numbering or record order.
  std::vector<std::string> people;
  std::vector<std::string> families;
};

Genealogy genealogyOf(const GenoDocument& doc) {
  Genealogy g;
  std::map<std::string, size_t> number;
  const std::vector<XmlElement*> people = doc.people();
  // People are numbered by their position in people(). Each individual with
  // IndividualInternalHyperlink then takes its target's number, so a link through a copy counts as
  // a link to the person.
  for (size_t i = 0; i < people.size(); ++i) number[people[i]->attrOr("ID")] = i;
  for (const XmlElement* individual : doc.individuals()) {
    const std::string* target = individual->attr("IndividualInternalHyperlink");
    if (target && number.count(*target)) number[individual->attrOr("ID")] = number[*target];
  }
  for (const XmlElement* p : people) {
    // Unnamed parts travel as the display name.
    const std::string given = trim(pathText(p, "Name/First") + " " + pathText(p, "Name/Middle"));
    const std::string last = pathText(p, "Name/Last");
    const std::string name = (given.empty() && last.empty() ? doc.displayName(*p) : given) + "/" + last;
    // Only M and F are kept, because export writes U for every other gender.
    const std::string gender = doc.gender(*p);
    // Dates are compared upper-cased, because export upper-cases them.
    g.people.push_back(name + "|" + (gender == "M" || gender == "F" ? gender : "") + "|" +
                       jsUpper(pathText(p, "Birth/Date")) + "|" + pathText(p, "Birth/Place") + "|" +
                       jsUpper(pathText(p, "Death/Date")) + "|" + pathText(p, "Death/Place"));
  }
  for (const XmlElement* family : doc.families()) {
    if (family->attrOr("IsLabel") == "Y") continue;
    std::vector<std::string> parents, children;
    // The key is the person's number plus P or C. A duplicate link in the same role is skipped,
    // while the same person as both parent and child keeps both.
    std::vector<std::string> seen;  // a person twice in one role counts once
    for (const XmlElement* link : doc.links()) {
      if (link->attrOr("Family") != family->attrOr("ID")) continue;
      auto person = number.find(link->attrOr("Individual"));
      if (person == number.end()) continue;
      const std::string kind = link->attrOr("PedigreeLink");
      const std::string role = std::to_string(person->second) + (kind == "Parent" ? "P" : "C");
      if (std::find(seen.begin(), seen.end(), role) != seen.end()) continue;
      seen.push_back(role);
      if (kind == "Parent") {
        parents.push_back(std::to_string(person->second));
      } else {
        // Adopted and Foster keep their kind after the number. Other child kinds compare plain,
        // since a kind that export does not write comes back as Biological.
        children.push_back(std::to_string(person->second) + (kind == "Adopted" || kind == "Foster" ? kind : ""));
      }
    }
    // A family with no known people is left out of the comparison.
    if (parents.empty() && children.empty()) continue;
    // Parents are sorted because export writes them in link order, while import puts the husband
    // first. Children stay in link order.
    std::sort(parents.begin(), parents.end());
    std::string text;
    for (const std::string& p : parents) text += p + "+";
    text += ":";
    for (const std::string& c : children) text += c + ",";
    g.families.push_back(text);
  }
  std::sort(g.families.begin(), g.families.end());
  return g;
}

TEST(GedcomCorpus, GenoProFilesSurviveTheWayOutAndBack) {
  const std::vector<fs::path> files = corpusFiles("genopro", ".gno");
  if (files.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const GenoDocument original = GenoDocument::parse(readContainer(slurp(path), zlibInflateRaw));
    const GenoDocument back = importGedcom(exportGedcom(original));
    const Genealogy before = genealogyOf(original);
    const Genealogy after = genealogyOf(back);
    // Guards against an empty summary, which would make the equality checks below pass trivially.
    ASSERT_GT(before.people.size(), 0u);
    EXPECT_EQ(after.people, before.people);
    EXPECT_EQ(after.families, before.families);
  }
}

}  // namespace
}  // namespace tressolind
