#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tressolind/xml.h"

namespace tressolind {
namespace {

std::string roundTrip(std::string_view text) {
  std::string out;
  serializeElement(*parseXml(text), out);
  return out;
}

TEST(XmlParse, RoundTripsMarkupAsWritten) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<a></a>", "<a/>"},                                   // empty element written short
      {"<a> </a>", "<a> </a>"},                              // a space is kept as text
      {"<a b='1' c = \"2\" />", "<a b=\"1\" c=\"2\"/>"},     // quotes and spaces normalised
      {"<a b=\"1\" b=\"2\" c=\"3\"/>", "<a b=\"2\" c=\"3\"/>"},  // repeated name: first place, last value
      {"<a><!-- note --><?pi x?>t</a>", "<a>t</a>"},         // comments and PIs dropped
      {"<a><b>x</c></a>", "<a><b>x</b></a>"},                // end tags close whatever is open
      {"<a><b><c>", "<a><b><c/></b></a>"},                   // unclosed elements accepted
      {"<a><![CDATA[x<y]]></a>", "<a>![CDATA[xy]]&gt;</a>"},  // CDATA: each stray < dropped, text read on
      {"<a>x<b c=d>y</a>", "<a>xb c=d&gt;y</a>"},            // unquoted attribute: not a tag
      {"<a>< b/></a>", "<a> b/&gt;</a>"},                    // no space before the name
      {"<a t=\"x\ny\"/>", "<a t=\"x&#10;y\"/>"},             // line breaks inside values kept as references
      {"<a><?p?><?q</a>", "<a>?q</a>"},                      // an opener without closer is text
      {"<a><?x <?y ?>z<!--c<!--d--><!--e</a>", "<a>z!--e</a>"},  // the next closer ends the construct
      {"<a>\r\n  <b/>\r\n</a>", "<a>\r\n  <b/>\r\n</a>"},    // whitespace between elements kept
      {"<a>a<b/>b<c/>c</a>", "<a>a<b/>b<c/>c</a>"},          // mixed content order kept
      {"<a><b><</a>", "<a><b/></a>"},                        // a lone '<' at the end vanishes
      // Text around what is dropped is one text: bytes meeting there (here
      // U+FFFF) are written as what they read as together.
      {"<a>\xEF<!--c-->\xBF\xBF</a>", "<a>\xEF\xBF\xBD</a>"},
      {"<a>\xEF<\xBF\xBF</a>", "<a>\xEF\xBF\xBD</a>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundTrip(c.in), c.out) << c.in;
  }
}

TEST(XmlParse, TopLevelRules) {
  auto root = parseXml("junk<!DOCTYPE x><first/><second/>");
  EXPECT_EQ(root->tag, "first");
  EXPECT_EQ(parseXml("</x><y/>")->tag, "y");  // stray end tag at top level ignored
  for (const char* empty : {"", "   ", "<?xml version='1.0'?>", "<!-- c -->text", "< a>"}) {
    try {
      parseXml(empty);
      ADD_FAILURE() << "no failure for " << empty;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Empty XML");
    }
  }
}

// The reader never fails on damage, but it tells what it overlooked, so a
// cut-off file does not look whole.
TEST(XmlParse, ReportsDamage) {
  struct Case {
    const char* in;
    size_t mismatched, unclosed, afterRoot;
  } cases[] = {
      {"<?xml version='1.0'?>\r\n<a x='1'>\r\n  <b>t</b><c/>\r\n</a>\r\n", 0, 0, 0},
      {"<!DOCTYPE a><a><![CDATA[x]]></a>", 0, 0, 0},       // tolerated constructs are not damage
      {"<a><b><c>text", 0, 3, 0},                          // cut off
      {"<a><b>x</c></a>", 1, 0, 0},                        // wrong end tag name
      {"<a></b><p/><p/><p/></a>", 2, 0, 3},                // the root closed early: the rest is lost
      {"<a/><b><c/></b>", 0, 0, 2},                        // a second top-level element and its child
      {"</x><a/>", 1, 0, 0},                               // an end tag with nothing open
  };
  for (const auto& c : cases) {
    XmlReadReport report;
    parseXml(c.in, &report);
    EXPECT_EQ(report.mismatchedEndTags, c.mismatched) << c.in;
    EXPECT_EQ(report.unclosedElements, c.unclosed) << c.in;
    EXPECT_EQ(report.elementsAfterRoot, c.afterRoot) << c.in;
    EXPECT_EQ(report.damaged(), c.mismatched + c.unclosed + c.afterRoot > 0) << c.in;
  }
}

// Many attributes on one tag: repeated names keep their first place and last
// value however long the list (past the point where the reader indexes names).
TEST(XmlParse, LongAttributeLists) {
  std::string text = "<a";
  for (int i = 0; i < 40; ++i) text += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
  text += " n3='x' n30='y' n39='z'/>";
  auto root = parseXml(text);
  ASSERT_EQ(root->attrs.size(), 40u);
  EXPECT_EQ(root->attrs[3].name, "n3");
  EXPECT_EQ(root->attrs[3].value, "x");
  EXPECT_EQ(root->attrs[30].value, "y");
  EXPECT_EQ(root->attrs[39].value, "z");
  EXPECT_EQ(root->attrs[38].value, "38");
}

TEST(XmlEntities, DecodeOnceAndKeepUnknownNames) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&#xe9;&#XE9;&#233;&#xE9;", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"&amp;lt;", "&lt;"},
      {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
      {"&eacute; &AMP; &LT;", "&eacute; &AMP; &LT;"},
      {"a & b &; &#; &#x; &#12a;", "a & b &; &#; &#x; &#12a;"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#10;", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeEntities(c.in), c.out) << c.in;
  EXPECT_THROW(decodeEntities("&#x110000;"), Error);
  EXPECT_THROW(decodeEntities("&#99999999999999999999;"), Error);
  EXPECT_THROW(parseXml("<a b=\"&#1114112;\"/>"), Error);
}

TEST(XmlSerialize, EscapesTextAndAttributes) {
  auto root = makeElement("a", {{"v", "\"'<&>"}});
  root->appendText("\"quoted\" & 'single' <tag>");
  EXPECT_EQ(serializeXml(*root),
            "<?xml version='1.0' encoding='UTF-8'?>\n"
            "<a v=\"&quot;&#39;&lt;&amp;&gt;\">\"quoted\" &amp; 'single' &lt;tag&gt;</a>");
  // A named reference the reader keeps verbatim is written with its ampersand escaped.
  EXPECT_EQ(roundTrip("<a>&eacute;</a>"), "<a>&amp;eacute;</a>");
}

// What is written must read back the same in any conforming XML reader: tabs
// and line breaks in attribute values as references, and characters XML 1.0
// forbids replaced, since one of them makes the whole file unreadable.
TEST(XmlSerialize, WritesOnlyWhatXmlAllows) {
  struct Case {
    std::string value;
    const char* attr;  // as written in an attribute
    const char* text;  // as written in text
  } cases[] = {
      {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d", "a\tb\nc\rd"},
      {std::string("x\0y", 3), "x\xEF\xBF\xBDy", "x\xEF\xBF\xBDy"},
      {"\x01\x0B\x0C\x1F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD|\xEF\xBC\xA1", "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBC\xA1",
       "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBC\xA1"},  // U+FFFE, U+FFFF out; U+FFFD, U+FF21 stay
      {"\xEF\xBF", "\xEF\xBF", "\xEF\xBF"},  // a cut sequence at the end is left alone
  };
  for (const Case& c : cases) {
    auto root = makeElement("a", {{"v", c.value}});
    root->appendText(c.value);
    std::string out;
    serializeElement(*root, out);
    EXPECT_EQ(out, std::string("<a v=\"") + c.attr + "\">" + c.text + "</a>");
  }
  // The references read back as the characters they stand for.
  EXPECT_EQ(parseXml(roundTrip("<a v='1&#9;2&#10;3&#13;4'/>"))->attrOr("v"), "1\t2\n3\r4");
}

TEST(XmlPaths, ReadAndWriteFields) {
  auto person = parseXml("<Individual><Name>John Smith<First>John</First></Name></Individual>");
  XmlElement* name = findPath(person.get(), "Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(textOf(name), "John Smith");
  EXPECT_EQ(pathText(person.get(), "Name/First"), "John");
  EXPECT_EQ(pathText(person.get(), "Name/Last"), "");
  EXPECT_EQ(pathText(nullptr, "Name"), "");
  EXPECT_EQ(findPath(person.get(), "Birth/Date"), nullptr);

  setText(*name, "Jack Smith");
  EXPECT_EQ(roundTrip(serializeXml(*person)), "<Individual><Name>Jack Smith<First>John</First></Name></Individual>");
  setText(*name, "");
  std::string out;
  serializeElement(*name, out);
  EXPECT_EQ(out, "<Name><First>John</First></Name>");

  setPathText(*person, "Death/Date", "1990");
  out.clear();
  serializeElement(*person, out);
  EXPECT_EQ(out, "<Individual><Name><First>John</First></Name><Death><Date>1990</Date></Death></Individual>");
  setPathText(*person, "Death/Date", "");
  out.clear();
  serializeElement(*person, out);
  EXPECT_EQ(out, "<Individual><Name><First>John</First></Name><Death/></Individual>");
  setPathText(*person, "Nothing/Here", "");  // missing parent: nothing happens
  setPathText(*person, "Death", "");
  EXPECT_EQ(firstChild(person.get(), "Death"), nullptr);
}

TEST(XmlPaths, TextOfTrimsJoinedDirectText) {
  auto e = parseXml("<a> x <b>inner</b> y \xC2\xA0</a>");
  EXPECT_EQ(textOf(e.get()), "x  y");
  EXPECT_EQ(textOf(parseXml("<a> </a>").get()), "");
  EXPECT_EQ(childElements(e.get()).size(), 1u);
  EXPECT_EQ(childElements(e.get(), "c").size(), 0u);
  EXPECT_TRUE(childElements(nullptr).empty());
}

TEST(XmlTree, AttributesKeepTheirPlace) {
  XmlElement e("x");
  e.setAttr("a", "1");
  e.setAttr("b", "2");
  e.setAttr("a", "3");
  ASSERT_EQ(e.attrs.size(), 2u);
  EXPECT_EQ(e.attrs[0].name, "a");
  EXPECT_EQ(e.attrs[0].value, "3");
  EXPECT_TRUE(e.removeAttr("a"));
  EXPECT_FALSE(e.hasAttr("a"));
  EXPECT_EQ(e.attrOr("zz", "d"), "d");
}

TEST(XmlTree, DeepNestingNeitherOverflowsNorLeaks) {
  const int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  auto root = parseXml(text);
  auto copy = root->clone();
  std::string out = serializeXml(*copy);
  EXPECT_EQ(out.size(), std::string("<?xml version='1.0' encoding='UTF-8'?>\n").size() + (depth - 1) * 7 + 4);
  root.reset();
  copy.reset();
}

TEST(XmlTree, CloneIsIndependent) {
  auto a = parseXml("<a x=\"1\">t<b>u</b></a>");
  auto b = a->clone();
  setPathText(*b, "b", "v");
  b->setAttr("x", "2");
  EXPECT_EQ(pathText(a.get(), "b"), "u");
  EXPECT_EQ(a->attrOr("x"), "1");
  EXPECT_EQ(pathText(b.get(), "b"), "v");
}

// A text is kept in the node when short and in a block of its own when long;
// every length on both sides of that line must survive reading, writing,
// replacing (also by a part of itself), moving and copying.
TEST(XmlTree, TextsOfEveryLengthSurvive) {
  for (size_t length : {0, 1, 3, 4, 7, 8, 9, 14, 15, 16, 17, 40}) {
    SCOPED_TRACE(length);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    auto root = parseXml("<r><e>" + text + "</e><f>&amp;" + text + "</f></r>");
    EXPECT_EQ(pathText(root.get(), "e"), text);
    EXPECT_EQ(pathText(root.get(), "f"), "&" + text);

    XmlElement& e = *findPath(root.get(), "e");
    e.kids.insert(e.kids.begin(), XmlNode(text + "|"));  // moves the node read from the file
    ASSERT_EQ(e.kids.size(), length ? 2u : 1u);
    EXPECT_EQ(e.kids[0].text(), text + "|");
    if (length) {
      XmlNode& read = e.kids[1];
      EXPECT_EQ(read.text(), text);
      read.setText(read.text().substr(1));  // a view of its own text
      EXPECT_EQ(read.text(), text.substr(1));
    }
    auto copy = root->clone();
    root.reset();
    std::string out;
    serializeElement(*copy, out);
    EXPECT_EQ(out, "<r><e>" + text + "|" + (length ? text.substr(1) : "") + "</e><f>&amp;" + text + "</f></r>");
  }
  XmlNode node(std::make_unique<XmlElement>("x"));
  ASSERT_TRUE(node.isElement());
  EXPECT_EQ(node.text(), "");
  EXPECT_EQ(node.releaseElement()->tag, "x");
  EXPECT_TRUE(node.isText());  // an empty text is left behind
  EXPECT_TRUE(node.releaseElement() == nullptr);
}

// A read tree shares its storage among its elements; an element taken out of
// it must still be whole after the rest of the tree is gone and its memory is
// used for another tree.
TEST(XmlTree, ElementsTakenFromAReadTreeOutliveIt) {
  auto bigDocument = [](char fill) {
    std::string xml = "<doc>";
    for (int i = 0; i < 3000; ++i) {
      xml += "<item ID=\"i" + std::to_string(i) + "\" Note=\"" + std::string(40, fill) + "\">" + std::string(60, fill) +
             "<leaf>" + std::to_string(i) + "</leaf></item>\n";
    }
    return parseXml(xml + "</doc>");
  };
  auto first = bigDocument('a');
  XmlElement& holder = *firstChild(first.get(), "item");
  const size_t middle = first->kids.size() / 2;
  std::unique_ptr<XmlElement> taken = first->kids[middle].releaseElement();
  ASSERT_NE(taken, nullptr);
  const std::string expected = [&] {
    std::string out;
    serializeElement(*taken, out);
    return out;
  }();
  // Another element of the tree moves into a tree made by hand.
  auto other = makeElement("other");
  other->appendElement(first->kids[middle + 2].releaseElement());
  holder.appendText("still here");
  first.reset();
  auto second = bigDocument('b');
  std::string out;
  serializeElement(*taken, out);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(pathText(other.get(), "item/leaf"), std::to_string(middle / 2 + 1));
  EXPECT_EQ(firstChild(other.get(), "item")->attrOr("Note"), std::string(40, 'a'));
  taken->setAttr("Note", "changed");
  taken.reset();
  EXPECT_EQ(pathText(second.get(), "item/leaf"), "0");
}

// Text broken by many comments is one text child, however many pieces.
TEST(XmlParse, TextAroundDroppedMarkupIsOneChild) {
  std::string xml = "<a>", joined;
  for (int i = 0; i < 5000; ++i) {
    xml += "x&amp;<!---->";
    joined += "x&";
  }
  auto root = parseXml(xml + "<b/>c<?p?>d<b/></a>");
  ASSERT_EQ(root->kids.size(), 4u);
  EXPECT_EQ(root->kids[0].text(), joined);
  EXPECT_EQ(root->kids[2].text(), "cd");
}


// Names are stored once: the same text gives the same entry however it is
// spelled, and a name compares and orders as its text does, also after the
// table of names has grown many times.
TEST(XmlName, OneEntryPerTextComparedAsText) {
  const XmlName individual("Individual");
  EXPECT_EQ(XmlName(std::string("Individual")).data(), individual.data());
  EXPECT_EQ(XmlName(std::string_view("xIndividualx").substr(1, 10)).data(), individual.data());
  EXPECT_EQ(individual, "Individual");
  EXPECT_EQ(individual, std::string("Individual"));
  EXPECT_EQ(individual, std::string_view("Individual"));
  EXPECT_NE(individual, "Individuals");
  EXPECT_NE(individual, XmlName("individual"));
  EXPECT_LT(XmlName("Family"), individual);
  EXPECT_LT(XmlName("ab"), "abc");
  EXPECT_GT(XmlName("b"), std::string("abc"));
  EXPECT_EQ(std::string("<") + individual + ">", "<Individual>");
  EXPECT_STREQ(individual.c_str(), "Individual");

  const XmlName none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none, XmlName(""));
  EXPECT_EQ(none, "");
  EXPECT_STREQ(none.c_str(), "");
  // A NUL inside a name is part of it.
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(XmlName(withNul).size(), 3u);
  EXPECT_NE(XmlName(withNul), XmlName("a"));

  std::vector<const char*> first;
  for (int i = 0; i < 5000; ++i) first.push_back(XmlName("n" + std::to_string(i)).data());
  for (int i = 0; i < 5000; ++i) {
    const XmlName again("n" + std::to_string(i));
    ASSERT_EQ(again.data(), first[i]) << i;
    ASSERT_EQ(again, "n" + std::to_string(i));
  }
  EXPECT_EQ(XmlName("Individual").data(), individual.data());
}

// The children of an element are kept in place while there is one and in a
// block from the second on. Every change, on both sides of that line, must
// keep the children and their order exactly; elements among them are owned.
TEST(XmlTree, ChildListsKeepOrderThroughEveryChange) {
  // A child is written as its text or as <tag/>.
  auto contents = [](const XmlElement& e) {
    std::string out;
    for (const XmlNode& kid : e.kids) {
      if (kid.isText()) out += std::string(kid.text()) + ";";
      else out += "<" + kid.element()->tag + "/>;";
    }
    return out;
  };
  auto at = [](XmlElement& e, size_t i) { return e.kids.begin() + static_cast<std::ptrdiff_t>(i); };
  struct Step {
    const char* what;
    std::function<void(XmlElement&)> change;
    const char* expected;
  };
  const std::vector<Step> steps = {
      {"first child", [](XmlElement& e) { e.appendText("a"); }, "a;"},
      {"second child", [](XmlElement& e) { e.appendElement("b"); }, "a;<b/>;"},
      {"insert first", [&](XmlElement& e) { e.kids.insert(at(e, 0), XmlNode("a long text of more than 15 bytes")); },
       "a long text of more than 15 bytes;a;<b/>;"},
      {"erase middle", [&](XmlElement& e) { e.kids.erase(at(e, 1)); }, "a long text of more than 15 bytes;<b/>;"},
      {"erase all but last", [&](XmlElement& e) { e.kids.erase(at(e, 0), at(e, 1)); }, "<b/>;"},
      {"grow past capacity",
       [](XmlElement& e) {
         for (int i = 0; i < 20; ++i) e.appendText(std::to_string(i % 10));
       },
       "<b/>;0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9;"},
      {"remove texts",
       [](XmlElement& e) {
         e.kids.erase(std::remove_if(e.kids.begin(), e.kids.end(), [](const XmlNode& n) { return n.isText(); }),
                      e.kids.end());
       },
       "<b/>;"},
      {"clear", [](XmlElement& e) { e.kids.clear(); }, ""},
      {"empty without a block", [](XmlElement& e) { e.kids = XmlKids(); }, ""},
      {"insert into empty", [&](XmlElement& e) { e.insertElement(0, makeElement("c")); }, "<c/>;"},
      {"erase the only child", [&](XmlElement& e) { e.kids.erase(at(e, 0)); }, ""},
      {"text set on empty", [](XmlElement& e) { setText(e, "t"); }, "t;"},
      {"text set before an element",
       [](XmlElement& e) {
         e.appendElement("d");
         setText(e, "u");
       },
       "u;<d/>;"},
      {"reverse in place", [](XmlElement& e) { std::reverse(e.kids.begin(), e.kids.end()); }, "<d/>;u;"},
      {"moved out and back",
       [](XmlElement& e) {
         XmlKids held(std::move(e.kids));
         e.kids = std::move(held);
       },
       "<d/>;u;"},
      {"move the only child out and back",
       [](XmlElement& e) {
         e.kids.pop_back();
         XmlKids held(std::move(e.kids));
         EXPECT_TRUE(e.kids.empty());
         e.kids = std::move(held);
         e.kids.emplace_back(std::string_view("v"));
       },
       "<d/>;v;"},
  };
  XmlElement e("r");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(e);
    EXPECT_EQ(contents(e), step.expected);
    EXPECT_EQ(e.kids.empty(), std::string(step.expected).empty());
  }
  // What a reader builds, the same changes keep: one child and several.
  const std::pair<const char*, const char*> read[] = {{"<r><e>x</e></r>", "<r><e>wxz</e></r>"},
                                                     {"<r><e>x<f/>y</e></r>", "<r><e>wx<f/>yz</e></r>"}};
  for (const auto& [xml, expected] : read) {
    SCOPED_TRACE(xml);
    auto root = parseXml(xml);
    XmlElement& inner = *firstChild(root.get(), "e");
    inner.appendText("z");
    inner.kids.insert(inner.kids.begin(), XmlNode("w"));
    std::string out;
    serializeElement(*root->clone(), out);
    EXPECT_EQ(out, expected);
  }
}

// Attribute lists keep their order through copies, inserts and erases, and a
// copy shares nothing with its source.
TEST(XmlTree, AttributeListsCopyAndEditInOrder) {
  auto names = [](const XmlElement& e) {
    std::string out;
    for (const XmlAttr& a : e.attrs) out += a.name + "=" + a.value + ";";
    return out;
  };
  XmlElement a("a");
  for (int i = 0; i < 10; ++i) a.setAttr("k" + std::to_string(i), std::string(20, static_cast<char>('a' + i)));
  XmlElement b("b");
  b.attrs = a.attrs;
  b.attrs = b.attrs;  // to itself
  b.attrs.erase(b.attrs.begin() + 1, b.attrs.begin() + 9);
  b.attrs.insert(b.attrs.begin() + 1, XmlAttr{"m", "middle"});
  EXPECT_EQ(names(b), "k0=" + std::string(20, 'a') + ";m=middle;k9=" + std::string(20, 'j') + ";");
  EXPECT_EQ(a.attrs.size(), 10u);
  EXPECT_EQ(a.attrOr("k5"), std::string(20, 'f'));
  b.attrs.clear();
  EXPECT_TRUE(b.attrs.empty());
  b.setAttr("n", "1");
  EXPECT_EQ(names(b), "n=1;");
  TreeList<XmlAttr> moved(std::move(a.attrs));
  EXPECT_TRUE(a.attrs.empty());
  EXPECT_EQ(moved.back().name, "k9");
}

}  // namespace
}  // namespace tressolind
