/*
 * Tests the GenoDocument model built over the parsed XML tree. It covers the fixed blank document,
 * damage notices, counts, the active and default map rules, map reordering and renaming,
 * collection lookup, identifier creation and resolution, name formatting, date keys and ages,
 * points and grid snapping, family geometry, pedigree links, per-map counts, twin apexes and the
 * value tables. Most tests wrap a body in a GenoPro root with doc(). They then compare returned
 * values, or the exact XML that inner() produces, so attribute and child order count. The last
 * test applies the same rules to a real compressed file and is skipped when that file is absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tressolind/container.h"
#include "tressolind/document.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/values.h"

namespace tressolind {
namespace {

// Wraps the body in a GenoPro root, so each test writes only its top-level collections.
GenoDocument doc(std::string_view body) {
  return GenoDocument::parse("<GenoPro>" + std::string(body) + "</GenoPro>");
}

// Serializes one element with its whole subtree, which gives exact text to compare after an edit.
std::string inner(const XmlElement& e) {
  std::string out;
  serializeElement(e, out);
  return out;
}

// ---- blank document and maps ----------------------------------------------------

TEST(Document, BlankDocumentIsTheFixedText) {
  // The blank document is compared character for character, including the XML declaration and the
  // line breaks between top-level elements.
  GenoDocument blank = GenoDocument::blank();
  EXPECT_EQ(blank.toXml(),
            "<?xml version='1.0' encoding='UTF-8'?>\n"
            "<GenoPro><Software>Tressolind<Name>Tressolind</Name><Version>0.1</Version></Software>\n"
            "<Global><Name><Full Format=\"%T %F (%N) %M %L (%L2) %S\"/>"
            "<Display Format=\"%F %M %L (%L2)\" Lines=\"3\"/></Name>\n"
            "<Font>Arial</Font><Display><Tag>YoB_YoD</Tag></Display>"
            "<ActiveGenoMap>GenoMap1</ActiveGenoMap></Global>\n"
            "<GenoMaps><GenoMap Name=\"GenoMap1\" Zoom=\"100\" Position=\"0,0\"/></GenoMaps>\n"
            "<Individuals/><Families/><PedigreeLinks/></GenoPro>");
  EXPECT_EQ(blank.activeMap(), "GenoMap1");
  EXPECT_EQ(blank.genoMaps().size(), 1u);
  EXPECT_TRUE(blank.people().empty());
  // With an empty Individuals collection, the first generated ID is the prefix followed by 00001.
  EXPECT_EQ(blank.newId("ind", "Individuals", "Individual"), "ind00001");
  EXPECT_EQ(blank.objectCount(), 0);
  // Round trip keeps the text children.
  EXPECT_EQ(GenoDocument::parse(blank.toXml()).toXml(), blank.toXml());
}

TEST(Document, ParseFailurePropagates) {
  // Parsing whitespace only throws an Error with the message "Empty XML". ADD_FAILURE records a
  // failure if parse returns normally.
  try {
    GenoDocument::parse("  ");
    ADD_FAILURE() << "no failure";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Empty XML");
  }
}

// damageNotice combines the reader's report with the checksum flag, and an undamaged, matching
// file gives an empty notice. In the second case the document is cut off inside Families, so both
// Families and GenoPro are left open. The counts match the objects read, and the wording switches
// between singular and plural, as in "1 family" and "1 person" versus "0 families".
TEST(Document, DamageNotice) {
  const std::string head = "<GenoPro><Individuals><Individual ID='i1'/><Individual ID='i2'/></Individuals>";
  struct Case {
    std::string xml;
    bool checksumMatches;
    std::string notice;
  } cases[] = {
      {head + "<Families/></GenoPro>", true, ""},
      {head + "<Families><Family ID='f1'/>", true,
       "The file is damaged: 2 elements are not closed (the file may be cut off). Read 2 people and 1 family. "
       "Check the document before saving it over the original."},
      {"<GenoPro><Individuals><Individual ID='i1'/></Individuals></Families><Individual ID='i2'/>"
       "<Individual ID='i3'/></GenoPro>",
       false,
       "The file is damaged: its content does not match the checksum stored with it, 2 end tags do not match and "
       "2 elements after the end of the document were not read. Read 1 person and 0 families. "
       "Check the document before saving it over the original."},
  };
  for (const Case& c : cases) {
    XmlReadReport report;
    GenoDocument doc = GenoDocument::parse(c.xml, report);
    EXPECT_EQ(damageNotice(doc, report, c.checksumMatches), c.notice) << c.xml;
  }
}

TEST(Document, StatusCounts) {
  // No ActiveGenoMap is given, so map A is active. i2's empty GenoMap counts as A, like i1's
  // missing one.
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name='A'/><GenoMap Name='B'/></GenoMaps><Individuals>"
      "<Individual ID='i1'><Position>0,0</Position></Individual>"
      "<Individual ID='i2'><Position GenoMap=''>0,0</Position></Individual>"
      "<Individual ID='i3'><Position GenoMap='B'>0,0</Position></Individual>"
      "<Individual ID='i4' IndividualInternalHyperlink='i3'><Position>0,0</Position></Individual>"
      "<Individual ID='i5' IsLabel='Y'><Position>0,0</Position></Individual>"
      "</Individuals><Families><Family ID='f1'/><Family ID='f2' IsLabel='Y'/></Families></GenoPro>");
  DocumentCounts counts = documentCounts(doc);
  EXPECT_EQ(counts.peopleOnActiveMap, 2);  // the empty map name is the first map
  EXPECT_EQ(counts.people, 3);             // no hyperlink copy, no legend symbol
  EXPECT_EQ(counts.families, 1);           // no legend line
  // The tabs' counts: the same people, each on its own map.
  const std::unordered_map<std::string, int> byMap = peopleByMap(doc);
  // peopleByMap applies the same exclusions as people and groups the rest by map: i1 and i2 on A,
  // i3 on B.
  EXPECT_EQ(byMap, (std::unordered_map<std::string, int>{{"A", 2}, {"B", 1}}));
}

TEST(Document, ActiveMapFallbacks) {
  struct Case {
    const char* body;
    const char* active;
    const char* first;
  } cases[] = {
      {"<Global><ActiveGenoMap>Two</ActiveGenoMap></Global><GenoMaps><GenoMap Name='One'/></GenoMaps>", "Two",
       "One"},
      {"<Global/><GenoMaps><GenoMap Name='Family'/><GenoMap Name='Other'/></GenoMaps>", "Family", "Family"},
      {"<Global><ActiveGenoMap>  </ActiveGenoMap></Global><GenoMaps><GenoMap Name='Family'/></GenoMaps>",
       "Family", "Family"},
      {"<Global/>", "GenoMap1", "GenoMap1"},
      {"<GenoMaps><GenoMap/></GenoMaps>", "GenoMap1", "GenoMap1"},
  };
  for (const auto& c : cases) {
    GenoDocument d = doc(c.body);
    EXPECT_EQ(d.activeMap(), c.active) << c.body;
    EXPECT_EQ(d.defaultMap(), c.first) << c.body;
  }
  GenoDocument d = doc("<GenoMaps><GenoMap Name='A'/></GenoMaps>");
  // setActiveMap writes Global/ActiveGenoMap, creating Global here. An empty name makes activeMap
  // fall back to the first map again.
  d.setActiveMap("B");
  EXPECT_EQ(pathText(&d.root(), "Global/ActiveGenoMap"), "B");
  EXPECT_EQ(d.activeMap(), "B");
  d.setActiveMap("");
  EXPECT_EQ(d.activeMap(), "A");
}

TEST(Document, MapOfAndOnMap) {
  GenoDocument d = doc(
      "<Global><ActiveGenoMap>Second</ActiveGenoMap></Global>"
      "<GenoMaps><GenoMap Name='First'/><GenoMap Name='Second'/></GenoMaps>"
      "<Individuals><Individual ID='a'><Position>0,0</Position></Individual>"
      "<Individual ID='b'><Position GenoMap='Second'>0,0</Position></Individual>"
      "<Individual ID='c'/></Individuals>"
      "<Bookmarks><Bookmark ID='bookmark00001' GenoMap='Second' Position='1,2'/></Bookmarks>");
  // A Position without GenoMap, or no Position at all, belongs to the first map. A Bookmark
  // carries GenoMap as an attribute of its own.
  EXPECT_EQ(d.mapOf(*d.byId("a")), "First");
  EXPECT_EQ(d.mapOf(*d.byId("b")), "Second");
  EXPECT_EQ(d.mapOf(*d.byId("c")), "First");  // no Position: the default map
  EXPECT_EQ(d.mapOf(*d.byId("bookmark00001")), "Second");
  // onMap without a map name tests the active map, which is Second here, so a is not on it.
  EXPECT_FALSE(d.onMap(*d.byId("a")));
  EXPECT_TRUE(d.onMap(*d.byId("b")));
  EXPECT_TRUE(d.onMap(*d.byId("a"), "First"));
}

TEST(Document, ReorderKeepsEveryObjectOnItsMap) {
  GenoDocument d = doc(
      "<GenoMaps><GenoMap Name='One'/><GenoMap Name='Two'/><GenoMap Name='Three'/></GenoMaps>"
      "<Individuals><Individual ID='a'><Position>0,0</Position></Individual>"
      "<Individual ID='b'><Position GenoMap='Two'>0,0</Position></Individual>"
      "<Individual ID='c'><Position GenoMap='Three'>0,0</Position></Individual></Individuals>"
      "<Labels><Label><Position>1,1</Position></Label></Labels>"
      "<Households><Household><Position GenoMap='Two'/></Household></Households>"
      "<Bookmarks><Bookmark ID='bm1'/><Bookmark ID='bm2' GenoMap='Two'/></Bookmarks>");
  // Records each object's XML and map before the reorder, walking every element child of every
  // top-level element in order.
  std::vector<std::pair<std::string, std::string>> before;
  for (const auto& top : d.root().kids) {
    if (!top.element()) continue;
    for (XmlElement* e : childElements(top.element())) before.emplace_back(inner(*e), d.mapOf(*e));
  }
  // Move Two to the front.
  XmlElement& maps = d.coll("GenoMaps");
  auto two = std::move(maps.kids[1]);
  maps.kids.erase(maps.kids.begin() + 1);
  maps.kids.insert(maps.kids.begin(), std::move(two));
  // rebaseMapsAfterReorder is told the old first map. Objects that relied on the default are
  // pinned to "One", and objects that named the new first map "Two" lose their GenoMap attribute.
  d.rebaseMapsAfterReorder("One");

  // The pin goes on the Individual's Position, not on the Individual element.
  EXPECT_EQ(d.byId("a")->attrOr("GenoMap"), "");
  EXPECT_EQ(firstChild(d.byId("a"), "Position")->attrOr("GenoMap"), "One");
  EXPECT_FALSE(firstChild(d.byId("b"), "Position")->hasAttr("GenoMap"));
  EXPECT_EQ(firstChild(d.byId("c"), "Position")->attrOr("GenoMap"), "Three");
  EXPECT_EQ(d.byId("bm1")->attrOr("GenoMap"), "One");
  EXPECT_FALSE(d.byId("bm2")->hasAttr("GenoMap"));
  EXPECT_EQ(d.mapOf(*d.labels()[0]), "One");
  EXPECT_EQ(d.mapOf(*d.households()[0]), "Two");
  size_t i = 0;
  for (const auto& top : d.root().kids) {
    // The GenoMaps children are skipped but still counted, so i stays aligned with the entries
    // recorded before the reorder.
    if (!top.element() || top.element()->tag == "GenoMaps") {
      if (top.element()) i += childElements(top.element()).size();
      continue;
    }
    for (XmlElement* e : childElements(top.element())) {
      EXPECT_EQ(d.mapOf(*e), before[i].second) << before[i].first;
      ++i;
    }
  }
  // Unchanged first map: nothing moves.
  std::string text = d.toXml();
  // When the first map is unchanged, a rebase rewrites nothing.
  d.rebaseMapsAfterReorder("Two");
  EXPECT_EQ(d.toXml(), text);
}

TEST(Document, RenameMapReferences) {
  GenoDocument d = doc(
      "<Individuals><Individual ID='a'><Position GenoMap='Old'>0,0</Position></Individual>"
      "<Individual ID='b'><Position GenoMap='Other'>0,0</Position></Individual></Individuals>"
      "<Families><Family ID='f'><Position GenoMap='Old'/></Family></Families>"
      "<Shapes><Shape><Position GenoMap='Old'/></Shape></Shapes>"
      "<SpecialSymbols><SpecialSymbol ID='s'><Position GenoMap='Old'/></SpecialSymbol></SpecialSymbols>"
      "<Bookmarks><Bookmark ID='k' GenoMap='Old'/></Bookmarks>");
  // Only references equal to "Old" change, whether on a Position under Individuals, Families,
  // Shapes or SpecialSymbols, or on a Bookmark's own attribute. b's reference to "Other" is left
  // as it is.
  d.renameMapReferences("Old", "New");
  for (const char* id : {"a", "f", "s"}) {
    EXPECT_EQ(firstChild(d.byId(id), "Position")->attrOr("GenoMap"), "New") << id;
  }
  EXPECT_EQ(firstChild(d.shapes()[0], "Position")->attrOr("GenoMap"), "New");
  EXPECT_EQ(firstChild(d.byId("b"), "Position")->attrOr("GenoMap"), "Other");
  EXPECT_EQ(d.byId("k")->attrOr("GenoMap"), "New");
}

// ---- collections and identifiers ----------------------------------------------------

TEST(Document, CollectionsAndCreation) {
  GenoDocument d = doc(
      "<Individuals><Individual ID='a'/>text<Note/><Individual ID='b' IsLabel='Y'/>"
      "<Individual ID='c' IndividualInternalHyperlink='a'/><Individual ID='d' IsLabel='N'/></Individuals>"
      "<Individuals><Individual ID='second'/></Individuals>");
  // Text, the Note element and the second Individuals collection are all skipped, leaving a, b, c
  // and d.
  EXPECT_EQ(d.individuals().size(), 4u);  // only the first collection, only the item tag
  // people drops IsLabel='Y' and hyperlink copies but keeps IsLabel='N', so a and d remain.
  auto people = d.people();
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[0]->attrOr("ID"), "a");
  EXPECT_EQ(people[1]->attrOr("ID"), "d");
  EXPECT_TRUE(d.families().empty());
  // coll creates a missing collection as the last root child, and returns the same element when
  // called again.
  XmlElement& fams = d.coll("Families");  // created at the end
  EXPECT_EQ(d.root().kids.back().element(), &fams);
  EXPECT_EQ(&d.coll("Families"), &fams);
  // For a collection that exists twice, coll returns the first one.
  EXPECT_EQ(&d.coll("Individuals"), childElements(&d.root())[0]);
  EXPECT_NE(d.byId("second"), nullptr);  // byId searches every top-level element
  EXPECT_EQ(d.byId("zzz"), nullptr);
  EXPECT_EQ(d.byId(""), nullptr);
}

TEST(Document, ByIdFirstMatchInDocumentOrder) {
  GenoDocument d = doc(
      "<Families><Family ID='x' n='1'/></Families><Individuals><Individual ID='x' n='2'/></Individuals>");
  // Both a Family and an Individual use ID x, and the one earlier in the document wins.
  EXPECT_EQ(d.byId("x")->attrOr("n"), "1");
  ResolvedObject r = resolveObject(d, "x");
  ASSERT_NE(r.element, nullptr);
  EXPECT_EQ(r.element->attrOr("n"), "1");
  EXPECT_EQ(r.collection->tag, "Families");
}

TEST(Document, NewIdCountsDigitsOfAnyPrefix) {
  struct Case {
    const char* items;
    const char* prefix;
    const char* expected;
  } cases[] = {
      {"", "ind", "ind00001"},
      {"<Individual ID='I7'/><Individual ID='ind00012'/>", "ind", "ind00013"},
      {"<Individual ID='ind99999'/>", "ind", "ind100000"},
      {"<Individual ID='abc'/><Individual/>", "ind", "ind00001"},
      {"<Individual ID='x1y2'/>", "ind", "ind00013"},
      {"<Individual ID='ind00000'/>", "ind", "ind00001"},
      {"<Other ID='ind00050'/><Individual ID='ind3'/>", "ind", "ind00004"},  // other tags ignored
      {"<Individual ID='ind123456789012345678901234567890'/>", "ind", "ind123456789012345678901234567891"},
  };
  for (const auto& c : cases) {
    GenoDocument d = doc(std::string("<Individuals>") + c.items + "</Individuals>");
    EXPECT_EQ(d.newId(c.prefix, "Individuals", "Individual"), c.expected) << c.items;
  }
  EXPECT_EQ(GenoDocument::blank().newId("twin", "Twins", "Twin"), "twin00001");
}

TEST(Document, ResolveObjectAndIdentifiers) {
  GenoDocument d = doc(
      "<Individuals><Individual ID='ind00001'/></Individuals>"
      "<Labels><Label n='0'/>x<Note n='1'/><Label n='2'/><Label ID='' n='3'/></Labels>"
      "<PedigreeLinks/>");
  struct Case {
    const char* id;
    const char* n;  // nullptr: nothing
    const char* collection;
  } cases[] = {
      {"Labels#0", "0", "Labels"},
      {"Labels#1", "1", "Labels"},  // every element child counts, whatever its tag
      {"Labels#2", "2", "Labels"},
      {"Labels#4", nullptr, nullptr},
      {"Labels#99999999999999999999999", nullptr, nullptr},
      {"Shapes#0", nullptr, nullptr},
      {"PedigreeLinks#0", nullptr, nullptr},
      {"ind00001", "", "Individuals"},
      {"missing", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    ResolvedObject r = resolveObject(d, c.id);
    if (!c.n) {
      EXPECT_EQ(r.element, nullptr) << c.id;
      continue;
    }
    ASSERT_NE(r.element, nullptr) << c.id;
    EXPECT_EQ(r.element->attrOr("n"), c.n) << c.id;
    EXPECT_EQ(r.collection->tag, c.collection) << c.id;
  }
  auto labels = d.labels();
  EXPECT_EQ(objectIdentifier(d, *labels[0]), "Labels#0");
  // The second Label gets index 2 because the Note before it is counted.
  EXPECT_EQ(objectIdentifier(d, *labels[1]), "Labels#2");
  // An ID attribute that is empty falls back to the indexed identifier.
  EXPECT_EQ(objectIdentifier(d, *labels[2]), "Labels#3");  // an empty ID is no ID
  EXPECT_EQ(objectIdentifier(d, *d.individuals()[0]), "ind00001");
  // Identifiers resolve back to the same element.
  for (XmlElement* label : labels) {
    EXPECT_EQ(resolveObject(d, objectIdentifier(d, *label)).element, label);
  }
}

// ---- individuals ------------------------------------------------------------

constexpr const char* kPeople =
    "<Global><Name><Display Format='%L, %F' Lines='2'/></Name></Global>"
    "<Individuals>"
    "<Individual ID='t'><Name>Target Person<First>Ann</First><Last>Lee</Last></Name>"
    "<Gender>F</Gender><GenderIdentity>NonBinary</GenderIdentity></Individual>"
    "<Individual ID='h1' IndividualInternalHyperlink='t'><Name><Display>Shown</Display></Name>"
    "<Gender>M</Gender></Individual>"
    "<Individual ID='h2' IndividualInternalHyperlink='t'><Gender>M</Gender></Individual>"
    "<Individual ID='h3' IndividualInternalHyperlink='gone'><Name>Only Text</Name><Gender>P</Gender></Individual>"
    "<Individual ID='p'><Name><First>Bo</First><Display Format='%F %L (%L2)' Lines='x1'/></Name>"
    "<Gender>M</Gender></Individual>"
    "<Individual ID='q'><Name>  Plain   Text </Name></Individual>"
    "<Individual ID='loop1' IndividualInternalHyperlink='loop2'/>"
    "<Individual ID='loop2' IndividualInternalHyperlink='loop1'/>"
    "<Individual ID='self' IndividualInternalHyperlink='self'><Name><First>Me</First></Name></Individual>"
    "</Individuals>";

TEST(Individuals, DisplayNameGenderAndLines) {
  GenoDocument d = doc(kPeople);
  struct Case {
    const char* id;
    const char* name;
    const char* gender;
    int lines;
  } cases[] = {
      {"t", "Lee, Ann", "N", 2},
      {"h1", "Shown", "N", 2},       // own display text wins; gender always from the target
      {"h2", "Lee, Ann", "N", 2},    // the target's name
      {"h3", ",", "P", 2},           // dangling hyperlink: itself
      {"p", "Bo", "M", 0},           // own format; "x1" is not a number
      {"q", ",", "", 2},             // the comma of the format remains, so Name's text is not used
      {"loop1", ",", "", 2},         // a hyperlink loop stops
      {"self", ", Me", "", 2},
  };
  for (const auto& c : cases) {
    const XmlElement& e = *d.byId(c.id);
    EXPECT_EQ(d.displayName(e), c.name) << c.id;
    EXPECT_EQ(d.gender(e), c.gender) << c.id;
    EXPECT_EQ(d.displayLines(e), c.lines) << c.id;
  }
  // real follows a hyperlink to its target. A dangling hyperlink returns the copy itself, yet
  // isHyperlink is still true because the attribute is present.
  EXPECT_EQ(&d.real(*d.byId("h2")), d.byId("t"));
  EXPECT_EQ(&d.real(*d.byId("h3")), d.byId("h3"));
  EXPECT_TRUE(GenoDocument::isHyperlink(*d.byId("h3")));
  EXPECT_FALSE(GenoDocument::isHyperlink(*d.byId("t")));
  // Without any format the default applies; without a Global the lines are 3.
  GenoDocument bare = doc("<Individuals><Individual ID='a'><Name><First>Ann</First><Last>Lee</Last>"
                          "<Last2>Ray</Last2></Name></Individual>"
                          "<Individual ID='b'><Name> Only  Text <Title/></Name></Individual>"
                          "<Individual ID='c'/></Individuals>");
  // No Global means the default format "%F %M %L (%L2)" applies. The empty %M is collapsed, and
  // "(Ray)" stays because it is not empty.
  EXPECT_EQ(bare.displayName(*bare.byId("a")), "Ann Lee (Ray)");
  EXPECT_EQ(bare.displayLines(*bare.byId("a")), 3);
  // The fallback to Name's own text trims the ends but keeps the inner double space.
  EXPECT_EQ(bare.displayName(*bare.byId("b")), "Only  Text");  // nothing formatted: Name's own text
  EXPECT_EQ(bare.displayName(*bare.byId("c")), "");
}

TEST(Individuals, FormatName) {
  auto name = parseXml(
      "<Name><First> Ann </First><Middle/><Last>Lee</Last><Nick>A</Nick><Title>Dr</Title>"
      "<Suffix>Jr</Suffix><Last2>%F</Last2></Name>");
  auto lonely = parseXml("<Name><Last>Lee</Last></Name>");
  // Accented letters, and a no-break space and an ideographic space among the words.
  auto wide = parseXml("<Name><First>Zo\xC3\xAB</First><Middle>\xC2\xA0 Ann</Middle><Last>\xC3\x9Cnal\xE3\x80\x80</Last></Name>");
  struct Case {
    const char* format;
    const XmlElement* name;
    const char* out;
  } cases[] = {
      {"%F %M %L (%L2)", lonely.get(), "Lee"},
      {"%L, %F", lonely.get(), "Lee,"},                 // only empty brackets go
      {"%F %M %L", name.get(), "Ann Lee"},
      {"%T %F (%N) %M %L %S", name.get(), "Dr Ann (A) Lee Jr"},
      {"%L2 %L", name.get(), "%F Lee"},                 // substituted text is not read again
      {"[ %M ] ( ) x", name.get(), "x"},
      {"([%M])", name.get(), "()"},                      // one pass for each bracket kind
      {"[(%M)]", name.get(), ""},
      {"%X %", name.get(), "%X %"},
      {"Custom", name.get(), ""},
      {"%F\t\n%L", nullptr, ""},
      {"%F %L", wide.get(), "Zo\xC3\xAB \xC3\x9Cnal"},
      {"%F %M  %L", wide.get(), "Zo\xC3\xAB Ann \xC3\x9Cnal"},
      {"(() %F", wide.get(), "( Zo\xC3\xAB"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatName(c.format, c.name), c.out) << c.format;
}

// ---- dates ------------------------------------------------------------------

TEST(Dates, SortKeyAndYear) {
  struct Case {
    const char* date;
    const char* key;
    const char* year;
  } cases[] = {
      {"1950", "19500000", "1950"},
      {"3 May 1950", "19500503", "1950"},
      {"12 MAR 1950", "19500312", "1950"},
      {"ABT 1950", "19500000", "1950"},
      {"Mar 1950", "19500300", "1950"},
      {"1950-3-7", "19500307", "1950"},
      {" 1950-03-07 ", "19500307", "1950"},
      {"950-1-2", "09500102", "950"},
      {"1950-03-07x", "19500000", "1950"},  // not the exact form: only the year is read
      {"BET 1940 AND 1950", "19500000", "1950"},
      {"1950 or 19501", "19500000", "1950"},
      {"x1950", "", ""},
      {"1950_", "", ""},
      {"", "", ""},
      {"   ", "", ""},
      {"12 25", "", ""},
      {"7\xC2\xA0" "dec 1901", "19011207", "1901"},  // a no-break space follows the day
      {"123 AD", "01230000", "123"},
      {"Decembre 2001", "20011200", "2001"},
      {"mayjan 2001", "20010100", "2001"},   // months are tried in calendar order
      {"2001 12", "20010000", "2001"},
      {"05/06/1999", "19990000", "1999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dateSortKey(c.date), c.key) << c.date;
    EXPECT_EQ(yearOf(c.date), c.year) << c.date;
  }
}

TEST(Dates, AgeBetween) {
  struct Case {
    const char* birth;
    // Ages are whole years and are one less until the anniversary month-day is reached. If either
    // end lacks a month-day, only the years are subtracted. Living people are measured against the
    // fixed key passed as the last argument, and empty means unknown, negative or implausible.
    const char* death;
    bool deceased;
    const char* age;
  } cases[] = {
      {"2000-06-15", "2010-06-14", true, "9"},
      {"2000-06-15", "2010-06-15", true, "10"},
      {"2000-06-15", "2010", true, "10"},       // no month-day at one end: years only
      {"2000", "2010-01-01", true, "10"},
      {"2000-06-15", "", false, "23"},          // today 2024-06-14
      {"2000-06-14", "", false, "24"},
      {"2000-06-15", "", true, ""},             // deceased without a death date
      {"", "2010", true, ""},
      {"2000", "unknown", true, ""},
      {"1850", "", false, ""},                  // 174 years
      {"1875", "", false, "149"},
      {"2030", "", false, ""},                  // negative
      {"2024-06-15", "", false, ""},            // born tomorrow: -1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ageBetween(c.birth, c.death, c.deceased, "20240614"), c.age) << c.birth << " " << c.death;
  }
  // todayKey has eight characters and is compared as text against a fixed lower bound.
  std::string today = todayKey();
  ASSERT_EQ(today.size(), 8u);
  EXPECT_GE(today, "20240101");
}

// ---- points and geometry ------------------------------------------------------

TEST(Points, ParseAndFormat) {
  struct Case {
    const char* text;
    Point p;
  } cases[] = {
      {"10,-20", {10, -20}},
      {" 12.7 , 3x", {12, 3}},
      {"-5", {-5, 0}},
      {"", {0, 0}},
      {"a,b", {0, 0}},
      {"+4,-0", {4, 0}},
      {"1,2,3", {1, 2}},
      // Fifteen digits are summed exactly; longer runs are rounded as JavaScript reads them.
      {"123456789012345,-999999999999999999999", {123456789012345, -1e21}},
      {"0000000000000000000000000000007,9007199254740993", {7, 9007199254740992}},
  };
  for (const auto& c : cases) {
    Point p = parsePoint(c.text);
    EXPECT_EQ(p, c.p) << c.text;
    if (c.p.y == 0) EXPECT_FALSE(std::signbit(p.y)) << c.text;
  }
  // formatPoint rounds halves upward, so 2.5 gives 3 and -2.5 gives -2. Values of 1e21 and above
  // are written in exponent form.
  EXPECT_EQ(formatPoint({2.5, -2.5}), "3,-2");
  EXPECT_EQ(formatPoint({-0.4, 0.49999999999999994}), "0,0");
  EXPECT_EQ(formatPoint({1e21, -7}), "1e+21,-7");

  struct ListCase {
    const char* text;
    std::vector<Point> points;
  } lists[] = {
      {"1,2, 3,4", {{1, 2}, {3, 4}}},
      {"1 , 2;-3,-4 x 5,6", {{1, 2}, {-3, -4}, {5, 6}}},
      {"12.34,56", {{34, 56}}},
      {"1-2,3", {{-2, 3}}},
      {"1,2,3", {{1, 2}}},
      {"7, ,8", {}},
      {"--1,2", {{-1, 2}}},
      {"-12345678901234567,1", {{-12345678901234568, 1}}},
      {"", {}},
  };
  for (const auto& c : lists) EXPECT_EQ(parsePoints(c.text), c.points) << c.text;
  // Points are joined with ", ", and each coordinate is rounded the same way, so -3.5 gives -3 and
  // 4.5 gives 5.
  EXPECT_EQ(formatPoints({{1, 2}, {-3.5, 4.5}}), "1,2, -3,5");
  EXPECT_EQ(formatPoints({}), "");
}

TEST(Points, SnapToGrid) {
  struct Case {
    double in;
    double out;
  } cases[] = {
      {2.9, 0}, {3, 5}, {7.9, 5}, {8, 10}, {-3, -5}, {-2.9, 0}, {12.5, 10}, {0, 0}, {-7.9, -5}, {-8, -10},
  };
  for (const auto& c : cases) {
    double v = snapToGrid(c.in);
    EXPECT_EQ(v, c.out) << c.in;
    if (c.out == 0) EXPECT_FALSE(std::signbit(v)) << c.in;
  }
}

TEST(Families, Geometry) {
  GenoDocument d = doc(
      "<Families>"
      "<Family ID='a'><Position>100,-60</Position></Family>"
      "<Family ID='b'><Position>0,0<Top><Left/><Right>50,1</Right></Top>"
      "<Bottom>5,-40<Left>-10,-40</Left><Right>20,-40</Right></Bottom><Points>1,1, 2,2</Points></Position></Family>"
      "<Family ID='c'><Position>0,0<Bottom><Left>1,1</Left></Bottom></Position></Family>"
      "</Families>");
  // Without Top, tl and tr lie 30 either side of the centre at the same height: 100-30 is 70 and
  // 100+30 is 130. bl, br and bottom stay empty without a Bottom.
  FamGeom a = d.famGeom(*d.byId("a"));
  EXPECT_EQ(a.c, (Point{100, -60}));
  EXPECT_EQ(a.tl, (Point{70, -60}));
  EXPECT_EQ(a.tr, (Point{130, -60}));
  EXPECT_FALSE(a.bl || a.br || a.bottom);
  FamGeom b = d.famGeom(*d.byId("b"));
  EXPECT_EQ(b.tl, (Point{0, 0}));  // an empty element reads as 0,0
  EXPECT_EQ(b.tr, (Point{50, 1}));
  // Bottom's own text is the bottom point, apart from its Left and Right children. Points is kept
  // as raw text.
  EXPECT_EQ(b.bottom, (Point{5, -40}));
  EXPECT_EQ(b.bl, (Point{-10, -40}));
  EXPECT_EQ(b.br, (Point{20, -40}));
  EXPECT_EQ(b.points, "1,1, 2,2");
  FamGeom c = d.famGeom(*d.byId("c"));
  // Each Bottom end is optional on its own, and Bottom without text gives no bottom point.
  EXPECT_TRUE(c.bl.has_value());
  EXPECT_FALSE(c.br.has_value());
  EXPECT_FALSE(c.bottom.has_value());

  // Writing: Bottom goes before Points; without both ends it is removed.
  XmlElement& fb = *d.byId("b");
  // The centre is rounded when written, 0.5 to 1 and -0.5 to 0. The empty Top/Left is written out
  // as "0,0", and resetting bottom removes Bottom's text but keeps both ends.
  b.c = {0.5, -0.5};
  b.bottom.reset();
  b.bl = Point{-11, -41};
  d.setFamGeom(fb, b);
  EXPECT_EQ(inner(fb),
            "<Family ID=\"b\"><Position>1,0<Top><Left>0,0</Left><Right>50,1</Right></Top>"
            "<Bottom><Left>-11,-41</Left><Right>20,-40</Right></Bottom><Points>1,1, 2,2</Points></Position></Family>");
  b.bottom = Point{3, 4};
  d.setFamGeom(fb, b);
  EXPECT_EQ(inner(*firstChild(firstChild(&fb, "Position"), "Bottom")),
            "<Bottom>3,4<Left>-11,-41</Left><Right>20,-40</Right></Bottom>");
  // With one end gone, the whole Bottom element is removed, and Points stays after Top.
  b.br.reset();
  d.setFamGeom(fb, b);
  EXPECT_EQ(inner(fb),
            "<Family ID=\"b\"><Position>1,0<Top><Left>0,0</Left><Right>50,1</Right></Top>"
            "<Points>1,1, 2,2</Points></Position></Family>");
  XmlElement& fa = *d.byId("a");
  FamGeom g = d.famGeom(fa);
  g.bl = Point{1, 2};
  g.br = Point{3, 4};
  // Writing family a spells out the derived Top corners, and Bottom is then read back unchanged.
  d.setFamGeom(fa, g);
  EXPECT_EQ(inner(fa),
            "<Family ID=\"a\"><Position>100,-60<Top><Left>70,-60</Left><Right>130,-60</Right></Top>"
            "<Bottom><Left>1,2</Left><Right>3,4</Right></Bottom></Position></Family>");
  FamGeom back = d.famGeom(fa);
  EXPECT_EQ(back.bl, g.bl);
  EXPECT_EQ(back.br, g.br);
}

TEST(Document, PositionsAndSizes) {
  GenoDocument d = doc(
      "<Individuals><Individual ID='a'><Position Size='XL'>3,4</Position></Individual>"
      "<Individual ID='b'><Position Size='XXXX'/></Individual><Individual ID='c'/>"
      "<Individual ID='d'><Comment/><Position Size='T'>9,9</Position></Individual></Individuals>");
  EXPECT_EQ(d.pos(*d.byId("a")), (Point{3, 4}));
  EXPECT_EQ(d.pos(*d.byId("c")), (Point{0, 0}));
  // XL gives the same code 7 as a missing Size, XXXX gives 14 and T gives 3.
  EXPECT_EQ(d.sizeOf(*d.byId("a")), 7);
  EXPECT_EQ(d.sizeOf(*d.byId("b")), 14);
  EXPECT_EQ(d.sizeOf(*d.byId("c")), 7);
  EXPECT_EQ(d.sizeOf(*d.byId("d")), 3);
  // setPos creates a missing Position and rounds 1.5 to 2 and -2.5 to -2. An existing Position
  // keeps its Size and its place after Comment.
  d.setPos(*d.byId("c"), {1.5, -2.5});
  EXPECT_EQ(inner(*d.byId("c")), "<Individual ID=\"c\"><Position>2,-2</Position></Individual>");
  d.setPos(*d.byId("d"), {5, 5});
  EXPECT_EQ(inner(*d.byId("d")), "<Individual ID=\"d\"><Comment/><Position Size=\"T\">5,5</Position></Individual>");
  struct Case {
    int code;
    int half;
  } halves[] = {{3, 4}, {5, 6}, {7, 8}, {9, 12}, {11, 16}, {12, 24}, {13, 36}, {14, 72}, {0, 8}, {8, 8}};
  for (const auto& c : halves) EXPECT_EQ(halfSize(c.code), c.half) << c.code;
}

// ---- links, counts, twins ---------------------------------------------------------

constexpr const char* kFamily =
    "<GenoMaps><GenoMap Name='Main'/><GenoMap Name='Side'/></GenoMaps>"
    "<Individuals>"
    "<Individual ID='dad'><Position>0,100</Position></Individual>"
    "<Individual ID='mum'><Position>60,100</Position></Individual>"
    "<Individual ID='k1'><Position>-31,0</Position></Individual>"
    "<Individual ID='k2'><Position>20,0</Position></Individual>"
    "<Individual ID='k3'><Position GenoMap='Side'>500,0</Position></Individual>"
    "<Individual ID='k4'><Position>1,0</Position></Individual>"
    "</Individuals>"
    "<Families><Family ID='f'><Position>30,60</Position></Family>"
    "<Family ID='g'><Position GenoMap='Side'>0,0</Position></Family></Families>"
    "<PedigreeLinks>"
    "<PedigreeLink PedigreeLink='Parent' Family='f' Individual='dad'/>"
    "<PedigreeLink PedigreeLink='Biological' Family='f' Individual='k1' Twin='t1'/>"
    "<PedigreeLink PedigreeLink='Parent' Family='f' Individual='mum'/>"
    "<PedigreeLink PedigreeLink='Odd' Family='f' Individual='k2' Twin='t1'/>"
    "<PedigreeLink PedigreeLink='Adopted' Family='f' Individual='k3' Twin='t1'/>"
    "<PedigreeLink Family='g' Individual='k3' Twin='t2'/>"
    "<PedigreeLink Family='f' Individual='ghost' Twin='t3'/>"
    "</PedigreeLinks>"
    "<Twins><Twin ID='t1' Family='f'><Position>7</Position></Twin>"
    "<Twin ID='t2' Family='g'><Position>9</Position></Twin>"
    "<Twin ID='t3' Family='f'/></Twins>"
    "<Labels><Label><Position>0,0</Position></Label><Label><Position GenoMap='Side'/></Label></Labels>"
    "<Shapes><Shape/></Shapes>"
    "<SocialEntities><SocialEntity ID='e'><Position GenoMap='Side'/></SocialEntity></SocialEntities>"
    "<Households><Household><Position>0,0</Position></Household></Households>";

TEST(Links, ParentsChildrenAndLinks) {
  GenoDocument d = doc(kFamily);
  // Parents are the Parent links in document order. Children are every other link to the family,
  // including the unknown kind "Odd", a missing kind and the ghost individual that does not exist.
  EXPECT_EQ(d.parentsOf("f"), (std::vector<std::string>{"dad", "mum"}));
  EXPECT_EQ(d.childrenOf("f"), (std::vector<std::string>{"k1", "k2", "k3", "ghost"}));
  EXPECT_TRUE(d.parentsOf("g").empty());
  EXPECT_EQ(d.linksOf("k3").size(), 2u);
  // linksOf matches a family as well as an individual, so f has its six links: dad, k1, mum, k2,
  // k3 and ghost.
  EXPECT_EQ(d.linksOf("f").size(), 6u);
  EXPECT_TRUE(d.linksOf("nobody").empty());
}

TEST(Links, ObjectCountPerMap) {
  GenoDocument d = doc(kFamily);
  // Main: 5 individuals, 1 family, the 4 links of them (not k3's, not the
  // ghost's), 1 label and 1 shape; households do not count.
  EXPECT_EQ(d.objectCount("Main"), 5 + 1 + 4 + 2);
  // With no active map named, the default count is taken on the first map, Main. The shape has no
  // Position and so counts on Main.
  EXPECT_EQ(d.objectCount(), d.objectCount("Main"));
  // Side: k3, family g, two links of k3, a label and an entity.
  EXPECT_EQ(d.objectCount("Side"), 1 + 1 + 2 + 1 + 1);
  EXPECT_EQ(d.objectCount("None"), 0);
  // All maps in one pass give the same counts.
  const auto counts = d.objectCounts();
  EXPECT_EQ(counts, (std::unordered_map<std::string, int>{{"Main", d.objectCount("Main")}, {"Side", d.objectCount("Side")}}));

  // One person drawn on two maps (twice on one): the link counts once on each.
  GenoDocument copies = doc(
      "<GenoMaps><GenoMap Name='Main'/><GenoMap Name='Side'/></GenoMaps><Individuals>"
      "<Individual ID='x'><Position>0,0</Position></Individual>"
      "<Individual ID='x'><Position GenoMap='Side'>0,0</Position></Individual>"
      "<Individual ID='x'><Position GenoMap='Side'>9,0</Position></Individual></Individuals>"
      "<Families><Family ID='f'><Position>0,60</Position></Family></Families>"
      "<PedigreeLinks><PedigreeLink Family='f' Individual='x'/></PedigreeLinks>");
  EXPECT_EQ(copies.objectCounts(), (std::unordered_map<std::string, int>{{"Main", 1 + 1 + 1}, {"Side", 2 + 1}}));
}

// Writes each twin's Position as the average x of its members on the given map. A twin with no
// member on the map keeps its old value, and t3, whose only member is the missing ghost, gets no
// Position.
TEST(Links, UpdateTwinsSetsTheApexFromMembersOnTheMap) {
  GenoDocument d = doc(kFamily);
  d.updateTwins("Main");
  // t1: k1 (-31) and k2 (20) on Main; k3 is on Side. (-31 + 20) / 2 = -5.5 -> -5.
  EXPECT_EQ(pathText(d.byId("t1"), "Position"), "-5");
  EXPECT_EQ(pathText(d.byId("t2"), "Position"), "9");  // no member here: unchanged
  EXPECT_EQ(firstChild(d.byId("t3"), "Position"), nullptr);
  d.updateTwins("Side");
  // On Side, k3 at 500 is the only member of both t1 and t2.
  EXPECT_EQ(pathText(d.byId("t1"), "Position"), "500");
  EXPECT_EQ(pathText(d.byId("t2"), "Position"), "500");
}

TEST(Values, Tables) {
  // The collection table has 22 entries, from Individuals to GenoMaps.
  EXPECT_EQ(collections().size(), 22u);
  EXPECT_EQ(collections().front().tag, "Individuals");
  EXPECT_EQ(collections().back().tag, "GenoMaps");
  ASSERT_NE(collectionByTag("MedicalHistory"), nullptr);
  EXPECT_EQ(collectionByTag("MedicalHistory")->itemTag, "Medical");
  EXPECT_EQ(collectionByTag("Nope"), nullptr);
  struct Case {
    const char* letter;
    int code;
  } letters[] = {{"T", 3}, {"M", 7}, {"XXXX", 14}, {"", 7}, {"Q", 7}, {"m", 7}};
  // sizeCodeOf is case-sensitive. Unknown, empty and lower-case letters all give 7, like M.
  for (const auto& c : letters) EXPECT_EQ(sizeCodeOf(c.letter), c.code) << c.letter;
  EXPECT_EQ(relationCode("Marriage"), 1);
  EXPECT_EQ(relationCode("Liaison"), 31);
  EXPECT_EQ(relationCode("Cohabitation"), 15);
  EXPECT_EQ(relationCode(""), 0);
  // relationCode is case-sensitive as well, and an unknown name gives 0. An empty pedigree kind
  // gives 2.
  EXPECT_EQ(relationCode("marriage"), 0);
  EXPECT_EQ(familyRelations()[13].value, "CohabitationAndSeparation");  // second column starts here
  EXPECT_EQ(pedigreeLinkCode("Parent"), 1);
  EXPECT_EQ(pedigreeLinkCode("Foster"), 4);
  EXPECT_EQ(pedigreeLinkCode(""), 2);
  EXPECT_EQ(emotionalKinds().front(), "Plain");
  EXPECT_EQ(emotionalKinds().back(), "Caretaker");
  EXPECT_EQ(socialConnections().back(), "Other");
}

// A real document: counts, names and the identifier and map rules hold on it.
TEST(Corpus, RealDocument) {
  // The corpus directory comes from a build macro, and a missing file makes the test skip rather
  // than fail.
  std::ifstream in(std::string(TRESSOLIND_CORPUS) + "/genopro/drevo.gno", std::ios::binary);
  if (!in) GTEST_SKIP() << "corpus absent";
  std::stringstream buffer;
  buffer << in.rdbuf();
  // The file is a compressed container, unpacked with raw inflate before it is parsed.
  GenoDocument d = GenoDocument::parse(readContainer(buffer.str(), zlibInflateRaw));
  EXPECT_EQ(d.individuals().size(), 555u);
  // 39 of the individuals are hyperlink copies or legend symbols and are left out of people.
  EXPECT_EQ(d.people().size(), 555u - 39u);
  EXPECT_EQ(d.families().size(), 172u);
  EXPECT_EQ(d.genoMaps().size(), 40u);
  int named = 0;
  for (XmlElement* person : d.individuals()) {
    if (!d.displayName(*person).empty()) ++named;
    // Every hyperlink copy shows its target's name unless it has its own.
    if (GenoDocument::isHyperlink(*person) && textOf(findPath(person, "Name/Display")).empty()) {
      EXPECT_EQ(d.displayName(*person), d.displayName(d.real(*person)));
    }
  }
  EXPECT_GT(named, 500);
  // Every object resolves back from its identifier.
  for (const auto& top : d.root().kids) {
    for (XmlElement* e : childElements(top.element())) {
      ASSERT_EQ(resolveObject(d, objectIdentifier(d, *e)).element, e) << objectIdentifier(d, *e);
    }
  }
  // Moving the last map to the front keeps every object on its map.
  std::vector<std::string> before;
  for (XmlElement* person : d.individuals()) before.push_back(d.mapOf(*person));
  std::string oldFirst = d.defaultMap();
  XmlElement& maps = d.coll("GenoMaps");
  // indexOf gives the position within kids, which is why the move below edits kids directly.
  size_t last = maps.indexOf(d.genoMaps().back());
  auto moved = std::move(maps.kids[last]);
  maps.kids.erase(maps.kids.begin() + static_cast<std::ptrdiff_t>(last));
  maps.kids.insert(maps.kids.begin(), std::move(moved));
  // The map of each person is recorded before the move and must be the same afterwards, as in the
  // synthetic reorder test above.
  d.rebaseMapsAfterReorder(oldFirst);
  ASSERT_NE(d.defaultMap(), oldFirst);
  auto people = d.individuals();
  for (size_t i = 0; i < people.size(); ++i) EXPECT_EQ(d.mapOf(*people[i]), before[i]);
  int total = 0;
  for (XmlElement* map : d.genoMaps()) total += d.objectCount(map->attrOr("Name"));
  // Families and links are counted as well, so the sum over all maps exceeds the number of
  // individuals.
  EXPECT_GT(total, 555);
}

}  // namespace
}  // namespace tressolind
