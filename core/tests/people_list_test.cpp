/*
 * Tests the people list: which individuals it lists, how a search matches the joined fields, and
 * the order of named and unnamed rows. It also checks the row limit, the fields of each row, the
 * years text, agreement between the name sort key and the name comparison, and the JSON the
 * listing turns into. Most tests parse one shared document and look at the listing that peopleList
 * builds from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tressolind/details.h"
#include "tressolind/layout.h"

namespace tressolind {
namespace {

// People in no particular order: accents, case, a nickname, places and
// comments to search, unnamed people, one without an ID, a person on the
// second map, and two individuals that are not people (a legend symbol and a
// hyperlink copy).
const char* kPeopleXml = R"(<GenoPro>
<Global><Name><Display Format="%F %L"/></Name></Global>
<GenoMaps><GenoMap Name="Main"/><GenoMap Name="Second"/></GenoMaps>
<Individuals>
<Individual ID="p1"><Name><First>Émile</First><Last>Zola</Last></Name><Gender>M</Gender><Birth><Date>2 APR 1840</Date></Birth><Death><Date>1902</Date></Death></Individual>
<Individual ID="p2"><Gender>F</Gender><Comment>Found in the 1950 census</Comment></Individual>
<Individual ID="p3"><Name><First>emile</First><Last>Abbot</Last><Nick>Bud</Nick></Name><Birth><Date>1950</Date></Birth></Individual>
<Individual ID="p4"><Name><First>Анна</First><Last>Иванова</Last></Name><Gender>F</Gender><Death><Date>ABT 2010</Date><Place>Москва</Place></Death></Individual>
<Individual><Name><First>Ann</First><Last>Lee</Last></Name><Occupation>Baker</Occupation><Position GenoMap="Second">0,0</Position></Individual>
<Individual ID="p6" IsLabel="Y"><Name><First>Legend</First></Name><Birth><Date>1950</Date></Birth></Individual>
<Individual ID="p7" IndividualInternalHyperlink="p3"><Position GenoMap="Second">0,0</Position></Individual>
<Individual ID="x1950"><Gender>F</Gender><GenderIdentity>NonBinary</GenderIdentity><Birth><Place>Lyon</Place></Birth></Individual>
<Individual ID="p9"><Name><First>Ann</First><Last>Lee</Last></Name><Birth><Place>Paris 1950</Place></Birth></Individual>
</Individuals>
</GenoPro>)";

// Collects row IDs in listing order, so one comparison checks both which people matched and their
// order.
std::vector<std::string> idsOf(const PeopleListing& listing) {
  std::vector<std::string> out;
  for (const PeopleRow& row : listing.rows) out.push_back(row.id);
  return out;
}

TEST(PeopleList, SearchesTheListedFieldsAndOrdersNamedPeopleFirst) {
  const GenoDocument doc = GenoDocument::parse(kPeopleXml);
  // Of the nine Individual elements, seven are listed: the IsLabel symbol and the hyperlink copy
  // are left out. The person without an ID is listed as "Individuals#4", its position among the
  // Individual elements counted from zero.
  struct Case {
    const char* search;
    std::vector<std::string> ids;
  } cases[] = {
      // Named by name order (accents after the bare letter, lower case first,
      // equal names in document order), then the unnamed in document order.
      {"", {"Individuals#4", "p9", "p3", "p1", "p4", "p2", "x1950"}},
      // Dates, places, comments and identifiers; not the legend symbol.
      {"1950", {"p9", "p3", "p2", "x1950"}},
      {"EMILE", {"p3"}},               // case-insensitive; É is not E
      {"émile", {"p1"}},
      {"АННА", {"p4"}},                // Cyrillic lower-cases too
      {"moskva", {}},
      {"москва", {"p4"}},              // a death place
      {"bud", {"p3"}},                 // nickname
      {"bak", {"Individuals#4"}},      // occupation
      {"lyon", {"x1950"}},             // birth place
      {"individuals#", {"Individuals#4"}},  // the identifier of a person without ID
      {"ann lee | p9", {"p9"}},        // the fields are searched as one text joined by " | "
      {"zola | ", {"p1"}},             // even across the end of a field
      {"nobody", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    const PeopleListing listing = peopleList(doc, c.search);
    EXPECT_EQ(idsOf(listing), c.ids);
    // The total counts all listable people whatever the search. Matches equals the row count here
    // because every result is under the row limit.
    EXPECT_EQ(listing.total, 7u);
    EXPECT_EQ(listing.matches, c.ids.size());
  }
}

TEST(PeopleList, RowsShowNameYearsGenderAndMap) {
  const GenoDocument doc = GenoDocument::parse(kPeopleXml);
  const PeopleListing listing = peopleList(doc, "");
  // The lookup falls back to an empty row after recording a failure, so the remaining fields still
  // report their own mismatches instead of the test stopping.
  auto row = [&](const std::string& id) {
    for (const PeopleRow& r : listing.rows) {
      if (r.id == id) return r;
    }
    ADD_FAILURE() << "no row " << id;
    return PeopleRow{};
  };
  // Names follow the Display Format "%F %L"; people without a name show "Unnamed" with named
  // false. Gender "N" comes from GenderIdentity even though Gender is F. The map is the one named
  // by Position, otherwise the first map.
  struct Expected {
    const char* id;
    const char* name;
    bool named;
    const char* years;
    const char* gender;
    const char* map;
  } expected[] = {
      {"p1", "Émile Zola", true, "1840\xE2\x80\x93" "1902", "M", "Main"},
      {"p2", "Unnamed", false, "", "F", "Main"},
      {"p3", "emile Abbot", true, "1950", "", "Main"},
      {"p4", "Анна Иванова", true, "\xE2\x80\x93" "2010", "F", "Main"},
      {"Individuals#4", "Ann Lee", true, "", "", "Second"},
      {"x1950", "Unnamed", false, "", "N", "Main"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    const PeopleRow r = row(e.id);
    EXPECT_EQ(r.name, e.name);
    EXPECT_EQ(r.named, e.named);
    EXPECT_EQ(r.years, e.years);
    EXPECT_EQ(r.gender, e.gender);
    EXPECT_EQ(r.map, e.map);
  }
}

TEST(PeopleList, YearsText) {
  struct Case {
    const char* birth;
    const char* death;
    // Only a year is taken from each date, whatever its format. A missing birth still writes the
    // separator before the death year, while a missing death writes the birth year alone. Dates
    // with no readable year give nothing.
    const char* years;
  } cases[] = {
      {"1950", "2010", "1950\xE2\x80\x93" "2010"},
      {"12 MAR 1950", "", "1950"},
      {"", "ABT 2010", "\xE2\x80\x93" "2010"},
      {"", "", ""},
      {"unknown", "sometime", ""},
      {"1950-03-07", "3 May 2001", "1950\xE2\x80\x93" "2001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.birth) + " / " + c.death);
    // Each case starts from a fresh, empty Individual; only non-empty dates are set, so the
    // missing-date branches are exercised.
    auto person = parseXml("<Individual/>");
    if (*c.birth) setPathText(*person, "Birth/Date", c.birth);
    if (*c.death) setPathText(*person, "Death/Date", c.death);
    EXPECT_EQ(yearsText(*person), c.years);
  }
}

TEST(PeopleList, ListsTheFirstFiveHundredOfAllMatches) {
  // 600 people named in reverse order, every tenth unnamed.
  std::string xml = "<GenoPro><Individuals>";
  for (int i = 600; i > 0; --i) {
    xml += "<Individual ID=\"i" + std::to_string(i) + "\">";
    if (i % 10 != 0) xml += "<Name><First>P" + std::string(i < 100 ? "0" : "") + (i < 10 ? "0" : "") +
                             std::to_string(i) + "</First></Name>";
    xml += "</Individual>";
  }
  xml += "</Individuals></GenoPro>";
  const GenoDocument doc = GenoDocument::parse(xml);

  // Here a limit of 0 yields all 600 rows.
  const PeopleListing all = peopleList(doc, "", 0);
  ASSERT_EQ(all.rows.size(), 600u);
  EXPECT_EQ(all.rows.front().id, "i1");
  // 540 named rows fill indexes 0 to 539, ending with P599 (i599). The 60 unnamed follow in
  // document order, from i600 down to i10.
  EXPECT_EQ(all.rows[539].id, "i599");
  EXPECT_EQ(all.rows[540].id, "i600");  // the unnamed follow in document order
  EXPECT_EQ(all.rows.back().id, "i10");

  // With the default limit, total and matches still count all 600, but the rows are cut to the
  // limit and stay a prefix of the full order.
  const PeopleListing listed = peopleList(doc, "");
  EXPECT_EQ(listed.total, 600u);
  EXPECT_EQ(listed.matches, 600u);
  ASSERT_EQ(listed.rows.size(), kPeopleListLimit);
  for (size_t k = 0; k < listed.rows.size(); ++k) ASSERT_EQ(listed.rows[k].id, all.rows[k].id) << k;
}

TEST(PeopleList, SortKeysOrderNamesAsTheNameComparison) {
  // Mixes case, accents, ligatures, sharp s, apostrophes, hyphens, Cyrillic, Greek, Han, digits,
  // the empty string and a decomposed accent.
  const std::vector<std::string> names = {
      "", "Smith", "smith", "SMITH", "Smith-Jones", "Smith Jones", "Smithers", "Müller", "Muller", "Mullet",
      "O'Neill", "ONeill", "Oneill", "Strauß", "Strauss", "Strausz", "Æsop", "Aesop", "Éva", "Eve", "Émile",
      "emile", "Анна", "анна", "Ива", "Ωmega", "李", "-", "--", "42", "4", "a", "ab", "Ab", "aB", "e\xCC\x81mile"};
  // String compare returns any magnitude, so both sides are reduced to -1, 0 or 1 before
  // comparing.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      // Every ordered pair is checked, so plain comparison of the keys must order names exactly as
      // compareNames does, equal cases included.
      EXPECT_EQ(sign(nameSortKey(a).compare(nameSortKey(b))), sign(compareNames(a, b))) << a << " / " << b;
    }
  }
}

TEST(PeopleList, JsonCarriesEveryRowField) {
  PeopleListing listing;
  listing.total = 3;
  listing.matches = 2;
  listing.rows.push_back({"ind1", "Ann \"Nan\" Lee\\\t", true, "1950\xE2\x80\x93" "2010", "F", "Main"});
  listing.rows.push_back({"Individuals#2", "Unnamed", false, "", "", "Map\x01"});
  EXPECT_EQ(peopleListJson(listing),
            "{\"total\":3,\"matches\":2,\"rows\":["
            "{\"id\":\"ind1\",\"name\":\"Ann \\\"Nan\\\" Lee\\\\\\t\",\"named\":true,\"years\":\"1950\xE2\x80\x93"
            "2010\",\"gender\":\"F\",\"map\":\"Main\"},"
            "{\"id\":\"Individuals#2\",\"name\":\"Unnamed\",\"named\":false,\"years\":\"\",\"gender\":\"\","
            "\"map\":\"Map\\u0001\"}]}");
}

}  // namespace
}  // namespace tressolind
