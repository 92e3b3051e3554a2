/*
 * Tests the HTML report: escaping, phrase lookup, the turning of codes into words, and the page
 * buildReport produces from a document. The page checks cover the head and summary line, one map
 * picture per map with people, and the tables of individuals, families and relationships. Most
 * tests build familyDocument, which spreads copies, legend entries and dangling references over
 * three maps, then search the HTML with between and count. The last tests feed blank, map-less and
 * hostile documents to check fallbacks and that no text reaches the page as markup.
 */
#include <gtest/gtest.h>

#include <string>

#include "tressolind/report.h"

namespace tressolind {
namespace {

using namespace std::string_literals;

// Writes the inner content before a Position at the origin. GenoMap is added only for a non-empty
// map, and attrs is pasted raw into the start tag, so it must begin with a space.
std::string individual(const std::string& id, const std::string& inner, const std::string& map = "",
                       const std::string& attrs = "") {
  const std::string onMap = map.empty() ? "" : " GenoMap=\"" + map + "\"";
  return "<Individual ID=\"" + id + "\"" + attrs + ">" + inner + "<Position" + onMap + ">0,0</Position></Individual>";
}

std::string link(const std::string& family, const std::string& person, const std::string& kind) {
  return "<PedigreeLink PedigreeLink=\"" + kind + "\" Family=\"" + family + "\" Individual=\"" + person + "\"/>";
}

// The title and generated text are fixed so whole-line expectations hold; empty phrases leave
// every default in place.
std::string report(const GenoDocument& doc, ReportPhrases phrases = {}) {
  ReportOptions o;
  o.title = "Smith family";
  o.generated = "1/2/2025, 10:00:00 AM";
  o.phrases = std::move(phrases);
  return buildReport(doc, o);
}

// The text between the first `open` after `from` and the next `close`.
std::string between(const std::string& text, const std::string& open, const std::string& close, size_t from = 0) {
  const size_t a = text.find(open, from);
  // A missing opener returns a marker naming it, so a failed expectation prints what was absent.
  if (a == std::string::npos) return "(missing " + open + ")";
  const size_t b = text.find(close, a + open.size());
  // If close is never found, b is npos and substr simply takes the rest of the text.
  return text.substr(a + open.size(), b - a - open.size());
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The next search starts one past the last match, so overlapping matches are counted too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(HtmlEscape, WritesMarkupCharactersAsEntitiesAndReplacesControlsAndBrokenBytes) {
  // The cases are std::string so that the fourth can keep its embedded NUL through the s suffix.
  // That literal is split after \x07 because the following d and e are hex digits and would
  // otherwise join the escape.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Tom & \"Jerry\" <b>", "Tom &amp; &quot;Jerry&quot; &lt;b&gt;"},
      {"it's", "it's"},                                         // attributes are always double-quoted
      {"a\tb\nc\r\nd", "a\tb\nc\r\nd"},                         // tab and line ends stay
      {"nul\0bell\x07" "del\x7F"s, "nul\uFFFDbell\uFFFDdel\uFFFD"},  // controls cannot reach the parser
      {"c1 \xC2\x85 end", "c1 \uFFFD end"},                     // U+0085, a C1 control
      {"Zoë Ж 😀", "Zoë Ж 😀"},                                  // real text untouched
      {"bad \xFF\xC3 tail \xED\xA0\x80", "bad \uFFFD\uFFFD tail \uFFFD\uFFFD\uFFFD"},  // not UTF-8; a surrogate
  };
  // Each bad byte becomes one U+FFFD: \xFF and the cut-off \xC3 give two, and the three-byte
  // surrogate gives three.
  for (const Case& c : cases) EXPECT_EQ(escapeHtml(c.in), c.out) << c.in;
}

TEST(ReportWording, PhrasesFallBackToTheDefaultThenTheKeyAndCodesReadAsWords) {
  // Notes is present but empty, which counts as not set.
  ReportPhrases user{{"Families", "Familles"}, {"Notes", ""}};
  EXPECT_EQ(reportPhrase(user, "Families"), "Familles");
  EXPECT_EQ(reportPhrase(user, "Notes"), "Notes");  // emptied: the default again
  EXPECT_EQ(reportPhrase(user, "Confidential"), "Confidential: contains personal health information.");
  // A key with no default and no user value comes back as the key itself.
  EXPECT_EQ(reportPhrase(user, "Unknown"), "Unknown");

  // One row per default key, in the defaults' order, with the user's values applied: Families
  // shows Familles and the others keep their defaults.
  auto rows = reportPhraseRows(user);
  ASSERT_EQ(rows.size(), reportPhraseDefaults().size());
  EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"Individuals", "Individuals"}));
  EXPECT_EQ(rows[1].second, "Familles");
  EXPECT_EQ(rows.back().first, "Confidential");

  for (auto [code, words] : {std::pair{"LoveAffairAndSeparation", "Love affair and separation"},
                             std::pair{"LivesWith", "Lives with"}, std::pair{"Marriage", "Marriage"},
                             std::pair{"NSGC", "NSGC"}, std::pair{"", ""}}) {
    // A run of capitals splits into words at each capital, with the later words in lower case,
    // while an all-capitals code and the empty string come back unchanged.
    EXPECT_EQ(codeInWords(code), words);
  }
}

// Main: Ann (born in a place GenoPro keeps as a record) and Bob, married,
// with two children (Cy unnamed); Dora, Ann's mother, in a family without a
// second parent. Other: a copy of Cy as a parent of a family with Eve, a
// love affair with a child. Legend: only a legend symbol and a label, so no
// picture. Relationships: a distance between Ann and Bob, one from a legend
// symbol (left out), a tie of no stated kind between Cy's copy and a school,
// and one from an ID that names nothing.
GenoDocument familyDocument() {
  // The place pl1 resolves through Places to York. Bob has IsDead but no Death details, cy2 points
  // at cy through IndividualInternalHyperlink, and sym and legendFam carry IsLabel. f0 has no
  // Relation, and the first social tie has no Connection.
  return GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"Main\"/><GenoMap Name=\"Other\"/><GenoMap Name=\"Legend\"/></GenoMaps>"
      "<Individuals>" +
      individual("ann", "<Name><First>Ann</First><Last>Smith</Last></Name><Gender>F</Gender>"
                        "<Birth><Date>1950</Date><Place>pl1</Place></Birth><Occupation>Nurse</Occupation>"
                        "<Comment>Line one\nLine two</Comment>") +
      individual("bob", "<Name><First>Bob</First><Last>Smith</Last></Name><Gender>M</Gender><IsDead>Y</IsDead>") +
      individual("cy", "<Gender>M</Gender><Death><Place>Leeds</Place></Death>") +
      individual("dot", "<Name><First>Dot</First></Name><Gender>P</Gender>") +
      individual("dora", "<Name><First>Dora</First></Name>") +
      individual("cy2", "", "Other", " IndividualInternalHyperlink=\"cy\"") +
      individual("eve", "<Name><First>Eve</First></Name><Gender>F</Gender>", "Other") +
      individual("kid", "<Name><First>Kid</First></Name>", "Other") +
      individual("sym", "<Name><First>Symbol</First></Name>", "Legend", " IsLabel=\"Y\"") +
      "</Individuals><Families>"
      "<Family ID=\"f1\"><Relation>Marriage</Relation><Position>0,0</Position></Family>"
      "<Family ID=\"f0\"><Position>0,0</Position></Family>"
      "<Family ID=\"f2\"><Relation>LoveAffairAndSeparation</Relation><Position GenoMap=\"Other\">0,0</Position>"
      "</Family>"
      "<Family ID=\"legendFam\" IsLabel=\"Y\"><Position GenoMap=\"Legend\">0,0</Position></Family>"
      "</Families><PedigreeLinks>" +
      link("f1", "ann", "Parent") + link("f1", "bob", "Parent") + link("f1", "cy", "Biological") +
      link("f1", "dot", "Adopted") + link("f0", "dora", "Parent") + link("f0", "ann", "Biological") +
      link("f2", "cy2", "Parent") + link("f2", "eve", "Parent") + link("f2", "kid", "Biological") +
      "</PedigreeLinks><EmotionalRelationships>"
      "<EmotionalRelationship EmotionalLink=\"HostileDistant\" Entity1=\"ann\" Entity2=\"bob\"/>"
      "<EmotionalRelationship EmotionalLink=\"Love\" Entity1=\"sym\" Entity2=\"ann\"/>"
      "</EmotionalRelationships><SocialRelationships>"
      "<SocialRelationship Entity1=\"cy2\" Entity2=\"school\"/>"
      "<SocialRelationship Connection=\"LivesWith\" Entity1=\"gone\" Entity2=\"eve\"/>"
      "</SocialRelationships><SocialEntities>"
      "<SocialEntity ID=\"school\"><Text>St Mary's</Text><Position>0,0</Position></SocialEntity>"
      "</SocialEntities><Places><Place ID=\"pl1\"><Name>York</Name></Place></Places>"
      "<Labels><Label><Text>Key</Text><Position GenoMap=\"Legend\">0,0</Position></Label></Labels>"
      "</GenoPro>");
}

TEST(HtmlReport, HeadHoldsThePolicyTitleAndSummaryLine) {
  const std::string html = report(familyDocument());
  // rfind from position 0 can match only at the start, so this checks that the page begins with
  // exactly this head, including a policy that allows only inline styles and data images.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
                       "style-src 'unsafe-inline'\">\n<title>Smith family</title>\n<style>\n",
                       0),
            0u)
      << html.substr(0, 400);
  // In print, a page break follows each map section and header cells lose their position rule.
  EXPECT_NE(html.find("@media print{.map{page-break-after:always}th{position:static}}"), std::string::npos);
  // Seven people (no copy, no legend symbol), three families (no legend line).
  EXPECT_NE(html.find("<h1>Smith family</h1>\n<p class=\"meta\">7 people · 3 families · generated 1/2/2025, "
                      "10:00:00 AM by Tressolind. Confidential: contains personal health information.</p>"),
            std::string::npos);
}

TEST(HtmlReport, PicturesOfMapsWithPeopleOnlyScaledByThePage) {
  const std::string html = report(familyDocument());
  EXPECT_EQ(count(html, "<section class=\"map\">"), 2u);
  EXPECT_NE(html.find("<section class=\"map\"><h2>Main</h2>\n<svg "), std::string::npos);
  EXPECT_NE(html.find("<section class=\"map\"><h2>Other</h2>\n<svg "), std::string::npos);
  EXPECT_EQ(html.find("<h2>Legend</h2>"), std::string::npos);
  // Reads the attributes of the Main picture's root svg tag, up to its first >.
  const std::string root = between(html, "<h2>Main</h2>\n<svg ", ">");
  EXPECT_NE(root.find("viewBox=\""), std::string::npos) << root;
  // With a viewBox but no width or height, the picture's size is left to the page.
  EXPECT_EQ(root.find("width"), std::string::npos) << root;
  EXPECT_EQ(root.find("height"), std::string::npos) << root;
}

TEST(HtmlReport, PeopleRowsLinkParentsPartnersAndChildrenThroughCopies) {
  const std::string html = report(familyDocument());
  // Limits the search to the Individuals table, so links in other tables cannot satisfy these
  // rows.
  const std::string people = between(html, "<h2>Individuals</h2>", "</table>");
  EXPECT_NE(people.find("<thead><tr><th>Name</th><th>Gender</th><th>Birth</th><th>Death</th><th>Occupation</th>"
                        "<th>Parents</th><th>Partners</th><th>Children</th><th>Notes</th></tr></thead>"),
            std::string::npos);
  const std::string rows[] = {
      "<tr id=\"ann\"><td>Ann Smith</td><td>Female</td><td>1950, York</td><td></td><td>Nurse</td>"
      "<td><a href=\"#dora\">Dora</a></td><td><a href=\"#bob\">Bob Smith</a></td>"
      "<td><a href=\"#cy\">(unnamed)</a>, <a href=\"#dot\">Dot</a></td><td>Line one<br>Line two</td></tr>",
      "<tr id=\"bob\"><td>Bob Smith</td><td>Male</td><td></td><td>Deceased</td><td></td><td></td>"
      "<td><a href=\"#ann\">Ann Smith</a></td><td><a href=\"#cy\">(unnamed)</a>, <a href=\"#dot\">Dot</a></td>"
      "<td></td></tr>",
      // Cy's copy on Other is a parent there: his row lists that family too,
      // and Eve's row names him through the copy.
      "<tr id=\"cy\"><td>(unnamed)</td><td>Male</td><td></td><td>Leeds</td><td></td>"
      "<td><a href=\"#ann\">Ann Smith</a>, <a href=\"#bob\">Bob Smith</a></td><td><a href=\"#eve\">Eve</a></td>"
      "<td><a href=\"#kid\">Kid</a></td><td></td></tr>",
      "<tr id=\"dot\"><td>Dot</td><td>Pet</td>",
      "<tr id=\"dora\"><td>Dora</td><td>Unknown</td><td></td><td></td><td></td><td></td><td></td>"
      "<td><a href=\"#ann\">Ann Smith</a></td><td></td></tr>",
      "<tr id=\"eve\"><td>Eve</td><td>Female</td><td></td><td></td><td></td><td></td>"
      "<td><a href=\"#cy\">(unnamed)</a></td><td><a href=\"#kid\">Kid</a></td><td></td></tr>",
  };
  size_t at = 0;
  for (const std::string& row : rows) {
    const size_t found = people.find(row);
    EXPECT_NE(found, std::string::npos) << row << "\n---\n" << people;
    // Each row must come at or after the one before it, so the rows follow the document's order.
    EXPECT_GE(found, at) << "rows in document order: " << row;
    // at stays put on a failed find, so one missing row does not also fail the order check for the
    // rows after it.
    at = found == std::string::npos ? at : found;
  }
  EXPECT_EQ(count(people, "<tr id="), 7u);  // neither the copy nor the legend symbol has a row
  EXPECT_EQ(people.find("id=\"cy2\""), std::string::npos);
  EXPECT_EQ(people.find("id=\"sym\""), std::string::npos);
}

TEST(HtmlReport, FamilyAndRelationshipRows) {
  const std::string html = report(familyDocument());
  const std::string families = between(html, "<h2>Families</h2>", "</table>");
  EXPECT_NE(families.find("<thead><tr><th>Partners</th><th>Relation</th><th>Children</th></tr></thead>"),
            std::string::npos);
  // Partners are joined by an escaped ampersand. f0, with no Relation, reads Marriage, and the
  // legend family has no row.
  EXPECT_NE(families.find("<tr><td><a href=\"#ann\">Ann Smith</a> &amp; <a href=\"#bob\">Bob Smith</a></td>"
                          "<td>Marriage</td><td><a href=\"#cy\">(unnamed)</a>, <a href=\"#dot\">Dot</a></td></tr>\n"
                          "<tr><td><a href=\"#dora\">Dora</a></td><td>Marriage</td><td><a href=\"#ann\">Ann "
                          "Smith</a></td></tr>\n"
                          "<tr><td><a href=\"#cy\">(unnamed)</a> &amp; <a href=\"#eve\">Eve</a></td>"
                          "<td>Love affair and separation</td><td><a href=\"#kid\">Kid</a></td></tr>\n</tbody>"),
            std::string::npos)
      << families;

  const std::string relationships = between(html, "<h2>Relationships</h2>", "</table>");
  // The whole table is compared, so the legend symbol's Love row is shown to be absent. Cy's copy
  // appears as cy, and the tie with no Connection reads Other.
  EXPECT_EQ(relationships,
            "\n<table>\n<thead><tr><th>From</th><th>Relationships</th><th>To</th></tr></thead>\n<tbody>\n"
            "<tr><td><a href=\"#ann\">Ann Smith</a></td><td>Hostile distant</td><td><a href=\"#bob\">Bob "
            "Smith</a></td></tr>\n"
            // An organisation has no row: its text, unlinked; an ID naming nothing stays as written.
            "<tr><td><a href=\"#cy\">(unnamed)</a></td><td>Other</td><td>St Mary's</td></tr>\n"
            "<tr><td>gone</td><td>Lives with</td><td><a href=\"#eve\">Eve</a></td></tr>\n"
            "</tbody>\n");
}

TEST(HtmlReport, EdgeDocuments) {
  // A blank document: no picture, empty tables, no relationships heading.
  const std::string blank = report(GenoDocument::blank());
  EXPECT_EQ(count(blank, "<section"), 0u);
  EXPECT_NE(blank.find("0 people · 0 families"), std::string::npos);
  EXPECT_EQ(blank.find("Relationships"), std::string::npos);

  // No GenoMaps listed: the active (default) map alone; a family without
  // partners shows a dash.
  const std::string bare = report(GenoDocument::parse(
      "<GenoPro><Individuals>" + individual("k", "<Name><First>Kim</First></Name>") +
      "</Individuals><Families><Family ID=\"f\"/></Families><PedigreeLinks>" + link("f", "k", "Biological") +
      "</PedigreeLinks></GenoPro>"));
  // The map-less document gets exactly one picture section, titled with the default map name.
  EXPECT_EQ(count(bare, "<section class=\"map\"><h2>GenoMap1</h2>"), 1u);
  // f has only a child link, so its partners cell is the dash and its missing Relation reads
  // Marriage.
  EXPECT_NE(bare.find("<tr><td>\xE2\x80\x94</td><td>Marriage</td><td><a href=\"#k\">Kim</a></td></tr>"),
            std::string::npos);
}

TEST(HtmlReport, DocumentTextAndPhrasesCannotInjectMarkup) {
  const std::string evil = "<script>alert(\"x\")</script>";
  // Hostile text sits in a map name, an ID, a display name, a birth place, a comment, a
  // relationship kind and an entity reference, and the caller's title, generated text and phrases
  // carry more.
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"&lt;img src=x onerror=alert(1)&gt;\"/></GenoMaps><Individuals>"
      "<Individual ID=\"a&quot; onclick=&quot;alert(1)\"><Name><Display>&lt;script&gt;alert(&quot;x&quot;)&lt;/"
      "script&gt;</Display></Name><Occupation>O'Brien &amp; Sons</Occupation>"
      "<Birth><Place>&lt;iframe src=&quot;https://example.com&quot;&gt;</Place></Birth>"
      "<Comment>bell&#7; here\n&lt;/td&gt;&lt;td&gt;next</Comment><Position>0,0</Position></Individual>"
      "<Individual ID=\"b\"><Name><First>B</First></Name><Position>100,0</Position></Individual>"
      "</Individuals><EmotionalRelationships>"
      "<EmotionalRelationship EmotionalLink=\"&lt;i&gt;\" Entity1=\"b\" Entity2=\"a&quot; onclick=&quot;alert(1)\"/>"
      "<EmotionalRelationship Entity1=\"b\" Entity2=\"&lt;u&gt;\"/>"
      "</EmotionalRelationships></GenoPro>");
  ReportOptions o;
  o.title = "</title><script>x()</script>";
  o.generated = "<b>now</b>";
  o.phrases = {{"Individuals", "<b>People</b> & co"}, {"Confidential", "\"private\""}};
  const std::string html = buildReport(doc, o);

  // Nothing from the document or the caller becomes an element or attribute.
  for (const char* tag : {"<script", "<img", "<iframe", "<b>", "<i>", "<u>", "onclick=\"", "</td><td>next"}) {
    EXPECT_EQ(html.find(tag), std::string::npos) << tag;
  }
  EXPECT_NE(html.find("<title>&lt;/title&gt;&lt;script&gt;x()&lt;/script&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("generated &lt;b&gt;now&lt;/b&gt; by Tressolind. &quot;private&quot;</p>"), std::string::npos);
  EXPECT_NE(html.find("<h2>&lt;b&gt;People&lt;/b&gt; &amp; co</h2>"), std::string::npos);
  EXPECT_NE(html.find("<h2>&lt;img src=x onerror=alert(1)&gt;</h2>"), std::string::npos);
  // The hostile ID is written escaped inside a double-quoted attribute, so its quote cannot end
  // the value.
  EXPECT_NE(html.find("<tr id=\"a&quot; onclick=&quot;alert(1)\"><td>" + escapeHtml(evil) +
                      "</td><td>Unknown</td><td>&lt;iframe src=&quot;https://example.com&quot;&gt;</td><td></td>"
                      "<td>O'Brien &amp; Sons</td>"),
            std::string::npos);
  // The parsed bell character becomes U+FFFD, the newline becomes <br>, and the embedded cell tags
  // stay as text.
  EXPECT_NE(html.find("<td>bell\uFFFD here<br>&lt;/td&gt;&lt;td&gt;next</td></tr>"), std::string::npos);
  // The link to the hostile ID carries the escaped ID in its href, and the linked name is the
  // escaped display text.
  EXPECT_NE(html.find("<tr><td><a href=\"#b\">B</a></td><td>&lt;i&gt;</td><td><a href=\"#a&quot; "
                      "onclick=&quot;alert(1)\">&lt;script&gt;"),
            std::string::npos);
  // An absent kind reads as Plain; an ID naming nothing is shown escaped.
  EXPECT_NE(html.find("<td>Plain</td><td>&lt;u&gt;</td>"), std::string::npos);
}

}  // namespace
}  // namespace tressolind
