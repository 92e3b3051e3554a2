/*
 * Tests the problem finder on small GenoPro documents, the date reader behind it, and the JSON
 * form of its results. documentXml turns one struct per person, family and pedigree link into XML,
 * and familyWith wraps it for the usual two parents and one child. Each case is parsed and passed
 * to findProblems with the fixed date kToday. The result is compared as a whole, ordered vector of
 * Problem values (id, category, message). dayOf and isoOf use the C library's calendar to produce
 * expected days, so they do not depend on the code under test.
 */
#include "tressolind/problems.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "tressolind/synth.h"

namespace tressolind {

// Defined in namespace tressolind so that gtest finds it through argument-dependent lookup. A
// failed EXPECT_EQ on Problem vectors then prints each entry as "id | category | message" instead
// of raw bytes.
void PrintTo(const Problem& p, std::ostream* os) { *os << p.id << " | " << p.category << " | " << p.message; }

namespace {

// A fixed "today" for findProblems, so that the check for a living person aged 120 does not depend
// on the clock.
constexpr const char* kToday = "2025-06-01";

// Calendar arithmetic from the C library, independent of the code under test.
long long dayOf(const char* iso) {
  // tm is zero-initialised so that the hour, minute and second are midnight. sscanf fills in the
  // calendar numbers, and the next two lines shift them to tm's scale, where years count from 1900
  // and months from 0. timegm reads the fields as UTC, so no time zone or daylight shift can move
  // the day. Dividing by 86400 gives days since 1970-01-01; for example, "1970-01-02" gives 1.
  std::tm t{};
  sscanf(iso, "%d-%d-%d", &t.tm_year, &t.tm_mon, &t.tm_mday);
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return static_cast<long long>(timegm(&t) / 86400);
}
// The inverse of dayOf. It turns the day back into seconds, breaks them down in UTC with gmtime_r
// and prints a zero-padded YYYY-MM-DD. The 16-byte buffer holds those ten characters and the
// terminating NUL.
std::string isoOf(long long day) {
  const std::time_t seconds = static_cast<std::time_t>(day * 86400);
  std::tm t{};
  gmtime_r(&seconds, &t);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return buffer;
}
// Moves a date by whole days in either direction; for example, daysAfter("1980-05-05", -1) gives
// "1980-05-04".
std::string daysAfter(const char* iso, long long days) { return isoOf(dayOf(iso) + days); }

// ---- A small document built from one line per object ----------------------------

struct P {
  // Each of these strings is left out of the XML when it is empty. A person without a name is
  // therefore reported by ID, as in "b is not linked to anyone".
  std::string id, gender, name, birth, death;
  // Written as the Position "0,y". A larger y lies higher: parents sit at 0, families at -60 and
  // children at -120.
  int y = 0;
  std::string extra;  // further children of the Individual element
  // This is appended directly after the closing quote of the ID, so it must begin with a space.
  std::string attrs;  // further attributes
};
struct F {
  std::string id;
  // Lies between the parents at y 0 and the children at y -120, so a default family raises no
  // display problem.
  int y = -60;
};
struct L {
  // kind becomes the PedigreeLink attribute (Parent, Biological, Adopted, Foster). twin is written
  // as a Twin attribute only when it is non-empty.
  std::string kind, family, person, twin;
};

std::string documentXml(const std::vector<P>& people, const std::vector<F>& families, const std::vector<L>& links,
                        const std::string& more = {}) {
  // The element order is fixed: Individuals, Families, PedigreeLinks, then `more`. `more` is raw
  // XML placed before the closing tag, such as Twins, EmotionalRelationships or a second
  // PedigreeLinks list.
  std::string xml = "<GenoPro><Individuals>";
  for (const P& p : people) {
    xml += "<Individual ID=\"" + p.id + "\"" + p.attrs + ">";
    if (!p.name.empty()) xml += "<Name><First>" + p.name + "</First></Name>";
    xml += "<Position>0," + std::to_string(p.y) + "</Position>";
    if (!p.gender.empty()) xml += "<Gender>" + p.gender + "</Gender>";
    if (!p.birth.empty()) xml += "<Birth><Date>" + p.birth + "</Date></Birth>";
    if (!p.death.empty()) xml += "<Death><Date>" + p.death + "</Date></Death>";
    xml += p.extra + "</Individual>";
  }
  xml += "</Individuals><Families>";
  for (const F& f : families)
    xml += "<Family ID=\"" + f.id + "\"><Position>0," + std::to_string(f.y) + "</Position></Family>";
  xml += "</Families><PedigreeLinks>";
  for (const L& l : links) {
    xml += "<PedigreeLink PedigreeLink=\"" + l.kind + "\" Family=\"" + l.family + "\" Individual=\"" + l.person + "\"";
    if (!l.twin.empty()) xml += " Twin=\"" + l.twin + "\"";
    xml += "/>";
  }
  return xml + "</PedigreeLinks>" + more + "</GenoPro>";
}

// Mother Mia and father Max, born 1950-01-01, with the child Kid (born as
// given) in family f1; the family line at y -60, parents above, Kid below.
std::string familyWith(const std::string& kidBirth, const std::string& kind = "Biological",
                       const std::string& motherDeath = {}, const std::string& fatherDeath = {},
                       const std::string& fatherBirth = "1950-01-01") {
  // Kid has no gender and sits at y -120 below f1. The kind of Kid's link is the only thing that
  // decides whether the parents' age and death checks apply.
  return documentXml({{"m", "F", "Mia", "1950-01-01", motherDeath},
                      {"d", "M", "Max", fatherBirth, fatherDeath},
                      {"k", "", "Kid", kidBirth, {}, -120}},
                     {{"f1"}}, {{"Parent", "f1", "m"}, {"Parent", "f1", "d"}, {kind, "f1", "k"}});
}

// Shorthand for expected problems in the "data" and "display" categories.
Problem data(std::string id, std::string message) { return {std::move(id), "data", std::move(message)}; }
Problem display(std::string id, std::string message) { return {std::move(id), "display", std::move(message)}; }

TEST(ProblemSpotter, FindsWhatIsImplausibleAndNothingElse) {
  // 43830 days is 120 × 365.25. A person born 43831 days before kToday is reported as 120 and
  // still alive; one born 43830 days before is not.
  const std::string alive120 = daysAfter(kToday, -43831);
  const std::string alive120Exactly = daysAfter(kToday, -43830);
  // Each expected list is in the order findProblems emits it. In the age cases the mother limit is
  // in days: a 60 × 365 = 21900-day gap passes, but 21901 days is reported. The years in the
  // message are days divided by 365.25 and truncated: 21901 / 365.25 gives 59, 3649 days gives 9,
  // and 29586 days gives 81. A dead father is allowed 300 days before the birth; 301 days is
  // reported.
  struct Case {
    const char* what;
    std::string xml;
    std::vector<Problem> expected;
  } cases[] = {
      {"a plausible family", familyWith("1980-05-05"), {}},
      {"an empty document", "<GenoPro/>", {}},
      {"a date naming a month without a year is not invalid; one with neither is",
       documentXml({{"a", "F", "Ann", "about June"}, {"b", "M", "Bob", "spring", "someday"}}, {{"f1"}},
                   {{"Parent", "f1", "a"}, {"Parent", "f1", "b"}}),
       {data("b", "The date 'spring' is invalid for the birth of Bob"),
        data("b", "The date 'someday' is invalid for the death of Bob")}},
      {"death before birth",
       documentXml({{"a", "F", "Ann", "1950", "1949-12-31"}}, {}, {}),
       {data("a", "Ann died before being born")}},
      {"alive at 43831 days old, not at 43830 or when marked dead",
       documentXml({{"a", "F", "Ann", alive120},
                    {"b", "M", "Bob", alive120Exactly},
                    {"c", "M", "Cy", alive120, {}, 0, "<IsDead>Y</IsDead>"},
                    {"e", "M", "Ed", alive120, {}, 0, "<Death/>"}},
                   {{"f1"}, {"f2"}},
                   {{"Parent", "f1", "a"}, {"Parent", "f1", "b"}, {"Parent", "f2", "c"}, {"Parent", "f2", "e"}}),
       {data("a", "Ann is 120 years old and still alive")}},
      {"two biological families; a pet linked as a biological child",
       documentXml({{"a", "F", "Ann", {}, {}, -120}, {"r", "P", "Rex", {}, {}, -120}}, {{"f1"}, {"f2"}},
                   {{"Biological", "f1", "a"}, {"Biological", "f2", "a"}, {"Biological", "f2", "r"}}),
       {data("a", "Ann is linked to 2 biological families"), data("r", "A pet is always 'adopted' by a family (Rex)"),
        data("f1", "The family has one child however without parents"),
        data("f2", "The family has 2 children however without parents")}},
      {"a lone individual is not unlinked", documentXml({{"a", "F", "Ann"}}, {}, {}), {}},
      // Long IDs alike in their first bytes or differing only in length, and
      // more IDs than the collections suggested (carried by a second list of
      // links), are still told apart.
      {"IDs alike in their first bytes, and many of them",
       documentXml({{"person-00001", "F", "Mia", "1950-01-01"},
                    {"person-000010", "M", "Max", "1950-01-01"},
                    {"person-00002", "", "Kid", "1955-01-01", {}, -120}},
                   {{"person-00003"}},
                   {{"Parent", "person-00003", "person-00001"},
                    {"Parent", "person-00003", "person-000010"},
                    {"Biological", "person-00003", "person-00002"}},
                   [] {
                     // A second PedigreeLinks list of 40 links that carry only the IDs person-10
                     // through person-139. They share the prefix of the real IDs, yet the expected
                     // list holds only Kid's two age problems.
                     std::string more = "<PedigreeLinks>";
                     for (int i = 0; i < 40; ++i) more += "<PedigreeLink ID=\"person-1" + std::to_string(i) + "\"/>";
                     return more + "</PedigreeLinks>";
                   }()),
       {data("person-00002", "Kid was born when the mother was 5 years old"),
        data("person-00002", "Kid was born when the father was 5 years old")}},
      {"one without an ID is named by its place and still by its name",
       "<GenoPro><Individuals><Individual><Name><First>Ann</First></Name><Birth><Date>spring</Date></Birth>"
       "</Individual></Individuals></GenoPro>",
       {data("Individuals#0", "The date 'spring' is invalid for the birth of Ann")}},
      {"two unlinked individuals are; a hyperlink copy, its target and a legend symbol are not",
       documentXml({{"a", "F", "Ann"},
                    {"b", "", ""},
                    {"c", "", "", {}, {}, 0, {}, " IndividualInternalHyperlink=\"t\""},
                    {"t", "M", "Tom"},
                    {"l", "", "Key", {}, {}, 0, {}, " IsLabel=\"Y\""}},
                   {}, {}),
       {data("a", "Ann is not linked to anyone in the family tree"),
        data("b", "b is not linked to anyone in the family tree")}},
      {"one linked only by an emotional relationship is not unlinked",
       documentXml({{"a", "F", "Ann"}, {"b", "M", "Bob"}}, {}, {},
                   "<EmotionalRelationships><EmotionalRelationship Entity1=\"a\" Entity2=\"b\"/>"
                   "</EmotionalRelationships>"),
       {}},
      {"three parents, two of the same sex with a biological child",
       documentXml({{"a", "F", "Ann"}, {"b", "F", "Bea"}, {"c", "F", "Cleo"}, {"k", "", "Kid", {}, {}, -120}}, {{"f1"}},
                   {{"Parent", "f1", "a"}, {"Parent", "f1", "b"}, {"Parent", "f1", "c"}, {"Biological", "f1", "k"}}),
       {data("f1", "The family has 3 parents")}},
      {"same-sex parents",
       documentXml(
           {{"a", "F", "Ann"}, {"b", "F", "Bea"}, {"k", "", "Kid", {}, {}, -120}, {"j", "", "Jo", {}, {}, -120}},
           {{"f1"}}, {{"Parent", "f1", "a"}, {"Parent", "f1", "b"}, {"Biological", "f1", "k"}, {"Adopted", "f1", "j"}}),
       {data("f1", "Same sex parents with 1 biological child")}},
      {"a parent below the family line and a child above it",
       documentXml({{"a", "F", "Ann", {}, {}, -100}, {"b", "M", "Bob"}, {"k", "", "Kid", {}, {}, 0}}, {{"f1", -60}},
                   {{"Parent", "f1", "a"}, {"Parent", "f1", "b"}, {"Biological", "f1", "k"}}),
       {display("a", "The parent Ann should appear above the family line"),
        display("k", "The child Kid should appear below the family line")}},
      {"a child linked twice",
       documentXml({{"a", "F", "Ann"}, {"k", "", "Kid", "1980-01-01", {}, -120}}, {{"f1"}},
                   {{"Parent", "f1", "a"}, {"Biological", "f1", "k"}, {"Biological", "f1", "k"}}),
       {data("k", "Kid is linked to 2 biological families"),
        data("k", "Two pedigree links are connecting the same individual with the family")}},
      {"a mother 9 years old at the birth",
       familyWith(daysAfter("1950-01-01", 3649)),
       {data("k", "Kid was born when the mother was 9 years old"),
        data("k", "Kid was born when the father was 9 years old")}},
      {"a mother exactly 60 * 365 days older is not too old; a father of 81 is",
       familyWith(daysAfter("1950-01-01", 60 * 365), "Biological", {}, {}, daysAfter("1950-01-01", 60 * 365 - 29586)),
       {data("k", "Kid was born when the father was 81 years old")}},
      {"one day more and the mother is (59 years of 365.25 days)",
       familyWith(daysAfter("1950-01-01", 60 * 365 + 1)),
       {data("k", "Kid was born when the mother was 59 years old")}},
      {"an adopted child is exempt from the parents' ages and deaths",
       familyWith(daysAfter("1950-01-01", 3649), "Adopted", "1955-01-01", "1955-01-01"),
       {}},
      {"but not from being born before them",
       familyWith("1948-01-01", "Adopted"),
       {data("k", "Kid was born 2 years before her/his mother"),
        data("k", "Kid was born 2 years before her/his father")}},
      {"born after the mother died; a father who died 300 days before is not reported",
       familyWith("1980-05-05", "Biological", daysAfter("1980-05-05", -1), daysAfter("1980-05-05", -300)),
       {data("k", "Kid was born 1 days after her/his mother died")}},
      {"a father who died 301 days before is",
       familyWith("1980-05-05", "Foster", {}, daysAfter("1980-05-05", -301)),
       {data("k", "Kid was born 301 days after her/his father died")}},
  };
  // SCOPED_TRACE labels any failure with the case's description, since every case runs in this one
  // loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(findProblems(GenoDocument::parse(c.xml), kToday), c.expected);
  }
}

TEST(ProblemSpotter, ComparesSiblingsByExactDatesAndTwinsByTheirDates) {
  const std::vector<P> parents = {{"m", "F", "Mia", "1950-01-01"}, {"d", "M", "Max", "1950-01-01"}};
  // Builds a family f1 with parents Mia and Max, both born 1950-01-01. The given children and
  // links are added after the two Parent links. `more` carries a Twins element when one is needed.
  const auto with = [&](std::vector<P> children, std::vector<L> childLinks, const std::string& more = {}) {
    std::vector<P> people = parents;
    std::vector<L> links = {{"Parent", "f1", "m"}, {"Parent", "f1", "d"}};
    for (P& c : children) {
      // Puts each child below the family line so that no display problem mixes into the sibling
      // results.
      c.y = -120;
      people.push_back(c);
    }
    links.insert(links.end(), childLinks.begin(), childLinks.end());
    return GenoDocument::parse(documentXml(people, {{"f1"}}, links, more));
  };
  // The twin group t1 that links name through their Twin attribute. A problem about the twins'
  // dates is reported under t1, not under a child.
  const char* twin = "<Twins><Twin ID=\"t1\"/></Twins>";
  // The sibling check uses only dates exact to the day. A pair born on the same day who are not
  // twins is reported once, on the later link of the pair. Births 239 days apart are reported on
  // the younger child whatever the link order; 240 days apart are not. Twins are compared by the
  // day their dates name, so "1 MAR 1980" and "1980-03-01" agree.
  struct Case {
    const char* what;
    GenoDocument doc;
    std::vector<Problem> expected;
  } cases[] = {
      {"same day, not twins: once, on the second of the pair",
       with({{"b", "", "Bo", "1980-03-01"}, {"a", "", "Al", "1980-03-01"}},
            {{"Biological", "f1", "b"}, {"Biological", "f1", "a"}}),
       {data("a", "Children having the same date of birth should be twins")}},
      {"same day and twins",
       with({{"a", "", "Al", "1980-03-01"}, {"b", "", "Bo", "1980-03-01"}},
            {{"Biological", "f1", "a", "t1"}, {"Biological", "f1", "b", "t1"}}, twin),
       {}},
      {"239 days apart, in any order of the links; 240 days is fine",
       with({{"c", "", "Cy", daysAfter("1980-03-01", 239 + 240)},
             {"b", "", "Bo", daysAfter("1980-03-01", 239)},
             {"a", "", "Al", "1980-03-01"}},
            {{"Biological", "f1", "c"}, {"Biological", "f1", "b"}, {"Biological", "f1", "a"}}),
       {data("b", "Bo was born 239 days after an older sibling")}},
      {"a year, or a month and year, is never exact",
       with({{"a", "", "Al", "1980"}, {"b", "", "Bo", "JUL 1980"}, {"c", "", "Cy", "1 jul 1980"}},
            {{"Biological", "f1", "a"}, {"Biological", "f1", "b"}, {"Biological", "f1", "c"}}),
       {}},
      {"twins born on different days",
       with({{"a", "", "Al", "1 MAR 1980"}, {"b", "", "Bo", "1980-03-02"}, {"c", "", "Cy"}},
            {{"Biological", "f1", "a", "t1"}, {"Biological", "f1", "b", "t1"}, {"Biological", "f1", "c", "t1"}}, twin),
       {data("t1", "All twins should have the same date of birth")}},
      {"twins written differently on the same day",
       with({{"a", "", "Al", "1 MAR 1980"}, {"b", "", "Bo", "1980-03-01"}},
            {{"Biological", "f1", "a", "t1"}, {"Biological", "f1", "b", "t1"}}, twin),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(findProblems(c.doc, kToday), c.expected);
  }
}

// Also checks the order of results: Kid's own invalid date comes first, then the copy's age
// problem.
TEST(ProblemSpotter, HyperlinkCopiesShareTheirPersonsLife) {
  // Kid's copy is the child of family f2: its birth is Kid's, so the check
  // of the mother's age sees it; Kid's own dates are reported once, not again
  // for the copy; and Kid, named by the copy, is not unlinked.
  const std::string xml = documentXml({{"m", "F", "Mia", "1950-01-01"},
                                       {"k", "", "Kid", "1955-01-01", "spring"},
                                       {"c", "", "", {}, {}, -120, {}, " IndividualInternalHyperlink=\"k\""}},
                                      {{"f2"}}, {{"Parent", "f2", "m"}, {"Biological", "f2", "c"}});
  // The copy c has no dates of its own. The mother's age, 1955 − 1950 = 5, is worked out from
  // Kid's birth but reported under the copy's ID.
  EXPECT_EQ(findProblems(GenoDocument::parse(xml), kToday),
            (std::vector<Problem>{data("k", "The date 'spring' is invalid for the death of Kid"),
                                  data("c", "Kid was born when the mother was 5 years old")}));
}

// dayNumber fills in missing parts of a date. A year alone becomes July 1 and a month with a year
// becomes the 15th; neither is exact. ABT is skipped, BET takes the later year, and trailing text
// is ignored. 1950-02-30 rolls over to March 2, because February 1950 has 28 days.
TEST(ProblemSpotter, ReadsDatesAsDaysWithDefaultsForMissingParts) {
  struct Case {
    const char* text;
    const char* day;  // nullptr: no day
    bool exact;
  } cases[] = {
      {"1950", "1950-07-01", false},
      {"MAR 1950", "1950-03-15", false},
      {"12 mar 1950", "1950-03-12", true},
      {"1950-03-07", "1950-03-07", true},
      {" 1950-3-7 ", "1950-03-07", true},
      {"ABT 1950", "1950-07-01", false},
      {"BET 1940 AND 1950", "1950-07-01", false},
      {"7 Mar 1950 (baptism)", "1950-03-07", true},
      {"1950-02-30", "1950-03-02", true},
      {"spring", nullptr, false},
      {"", nullptr, false},
      {"about June", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts `exact` at the opposite of the expected value, so the test proves that dayNumber
    // writes it.
    bool exact = !c.exact;
    // The returned day is on the same scale as dayOf, which is why isoOf can print it for
    // comparison.
    const std::optional<long long> day = dayNumber(c.text, &exact);
    if (!c.day) {
      EXPECT_FALSE(day.has_value());
      continue;
    }
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(isoOf(*day), c.day);
    EXPECT_EQ(exact, c.exact);
  }
}

TEST(ProblemSpotter, JsonCarriesEveryFieldEscaped) {
  EXPECT_EQ(problemsJson({{"i\"1", "data", "A \\ B\nC"}, {"f1", "display", "ok"}}),
            "[{\"id\":\"i\\\"1\",\"category\":\"data\",\"message\":\"A \\\\ B\\u000aC\"},"
            "{\"id\":\"f1\",\"category\":\"display\",\"message\":\"ok\"}]");
  // An empty list is still a valid JSON array.
  EXPECT_EQ(problemsJson({}), "[]");
}

TEST(ProblemSpotter, ChangesNothingAndGivesTheSameListTwice) {
  // A larger generated document than the hand-written cases, used to compare two runs and to check
  // that the XML is unchanged.
  const GenoDocument doc = synthesizeDocument(300, 5);
  const std::string before = doc.toXml();
  const std::vector<Problem> first = findProblems(doc, kToday);
  // Today written without hyphens gives the same list, so both spellings of kToday are read as the
  // same day.
  EXPECT_EQ(findProblems(doc, "20250601"), first);
  EXPECT_EQ(doc.toXml(), before);
}

}  // namespace
}  // namespace tressolind
