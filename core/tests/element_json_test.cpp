// The JSON form of an element: what is written, that it reads back to the
// same tree, and that anything else is refused.
#include <gtest/gtest.h>

#include <string>

#include "tressolind/clipboard.h"
#include "tressolind/xml.h"

namespace tressolind {
namespace {

std::string xmlOf(const XmlElement& e) {
  std::string out;
  serializeElement(e, out);
  return out;
}

TEST(ElementJson, WritesTagAttrsAndKidsInOrderAndReadsThemBack) {
  auto e = parseXml(
      "<Individual ID=\"ind1\" Note='say \"hi\" &amp; &#92;'>\n  <Name>Zoé 😀\t<First>Ann</First></Name><Empty/>"
      "<Comment>line&#13;&#10;two&#1;</Comment></Individual>");
  std::string json = elementToJson(*e);
  EXPECT_EQ(json,
            "{\"tag\":\"Individual\",\"attrs\":{\"ID\":\"ind1\",\"Note\":\"say \\\"hi\\\" & \\\\\"},\"kids\":["
            "\"\\n  \",{\"tag\":\"Name\",\"attrs\":{},\"kids\":[\"Zoé 😀\\t\",{\"tag\":\"First\",\"attrs\":{},"
            "\"kids\":[\"Ann\"]}]},{\"tag\":\"Empty\",\"attrs\":{},\"kids\":[]},{\"tag\":\"Comment\",\"attrs\":{},"
            "\"kids\":[\"line\\r\\ntwo\\u0001\"]}]}");
  EXPECT_EQ(xmlOf(*elementFromJson(json)), xmlOf(*e));
}

TEST(ElementJson, ReadsWhatJavaScriptMayWrite) {
  struct Case {
    const char* json;
    const char* xml;
  };
  const Case cases[] = {
      // Members in any order, whitespace between tokens.
      {" { \"kids\" : [ \"x\" ] , \"attrs\" : { \"a\" : \"1\" } , \"tag\" : \"t\" } \n", "<t a=\"1\">x</t>"},
      // A repeated attribute keeps its first place and its last value.
      {R"({"tag":"t","attrs":{"a":"1","b":"2","a":"3"},"kids":[]})", "<t a=\"3\" b=\"2\"/>"},
      // Escapes: solidus, \u with a surrogate pair, a lone surrogate.
      {R"({"tag":"t","attrs":{},"kids":["a\/b \u00e9 \ud83d\ude00 \ud800x"]})", "<t>a/b é 😀 \xEF\xBF\xBDx</t>"},
      {R"({"tag":"t","attrs":{},"kids":[""]})", "<t></t>"},
  };
  for (const Case& c : cases) EXPECT_EQ(xmlOf(*elementFromJson(c.json)), c.xml) << c.json;

  // The same rule for an element with many attributes, repeats early and late.
  std::string json = R"({"tag":"t","attrs":{)", xml = "<t";
  for (int i = 0; i < 40; ++i) {
    json += "\"a" + std::to_string(i) + "\":\"" + std::to_string(i) + "\",";
    xml += " a" + std::to_string(i) + "=\"" + (i == 3 ? "x" : i == 30 ? "y" : std::to_string(i)) + "\"";
  }
  json += R"("a30":"y","a3":"x"},"kids":[]})";
  EXPECT_EQ(xmlOf(*elementFromJson(json)), xml + "/>");
}

TEST(ElementJson, RefusesEverythingElse) {
  const std::string cases[] = {
      "",
      "   ",
      "[]",
      "\"text\"",
      "null",
      "{}",
      R"({"tag":"t","attrs":{}})",                                  // kids missing
      R"({"tag":"t","kids":[]})",                                   // attrs missing
      R"({"attrs":{},"kids":[]})",                                  // tag missing
      R"({"tag":"t","attrs":{},"kids":[],"tag":"u"})",              // a key twice
      R"({"tag":"t","attrs":{},"kids":[],"extra":1})",              // another key
      R"({"tag":"t","attrs":{},"kids":[],})",                       // trailing comma
      R"({"tag":"t","attrs":{},"kids":["a",]})",                    // trailing comma in kids
      R"({"tag":"t","attrs":{},"kids":["a" "b"]})",                 // comma missing
      R"({"tag":"t","attrs":{},"kids":[1]})",                       // a number as a kid
      R"({"tag":"t","attrs":{},"kids":[null]})",                    // null as a kid
      R"({"tag":"t","attrs":{"a":1},"kids":[]})",                   // a number as a value
      R"({"tag":"t","attrs":[],"kids":[]})",                        // attrs as an array
      R"({"tag":"t","attrs":{},"kids":{}})",                        // kids as an object
      R"({"tag":1,"attrs":{},"kids":[]})",                          // tag not a string
      R"({"tag":"","attrs":{},"kids":[]})",                         // empty tag
      R"({"tag":"a><script","attrs":{},"kids":[]})",                // markup in a tag
      R"({"tag":"t","attrs":{"on click":"x"},"kids":[]})",          // space in an attribute name
      R"({"tag":"t","attrs":{"a\"=\"":"x"},"kids":[]})",            // quote in an attribute name
      R"({"tag":"t","attrs":{},"kids":["unterminated]})",           // string never ends
      R"({"tag":"t","attrs":{},"kids":["bad \x escape"]})",         // unknown escape
      R"({"tag":"t","attrs":{},"kids":["\u12"]})",                  // short \u
      R"({"tag":"t","attrs":{},"kids":["\uZZZZ"]})",                // not hexadecimal
      "{\"tag\":\"t\",\"attrs\":{},\"kids\":[\"raw\nline\"]}",      // control character unescaped
      R"({"tag":"t","attrs":{},"kids":[]} {})",                     // a second value
      R"({"tag":"t","attrs":{},"kids":[{"tag":"u","attrs":{}}]})",  // a child without kids
      R"({"tag":"t","attrs":{},"kids":[{"tag":"u","attrs":{},"kids":[])",  // cut off
  };
  for (const std::string& text : cases) {
    EXPECT_THROW(elementFromJson(text), Error) << text;
  }
}

TEST(ElementJson, NestingIsLimitedAndNeverRecursed) {
  auto nested = [](size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += R"({"tag":"n","attrs":{},"kids":[)";
    for (size_t i = 0; i < depth; ++i) text += "]}";
    return text;
  };
  auto deepest = elementFromJson(nested(kMaxElementJsonDepth));
  size_t depth = 0;
  for (const XmlElement* e = deepest.get(); e; e = firstChild(e)) ++depth;
  EXPECT_EQ(depth, kMaxElementJsonDepth);
  EXPECT_THROW(elementFromJson(nested(kMaxElementJsonDepth + 1)), Error);
  // Far deeper than any stack would survive if the reader recursed.
  EXPECT_THROW(elementFromJson(nested(100'000)), Error);
  EXPECT_THROW(elementFromJson(std::string(2'000'000, '{')), Error);

  // Writing a tree deeper than that is a loop, too.
  auto top = makeElement("n");
  XmlElement* at = top.get();
  for (int i = 0; i < 200'000; ++i) at = &at->appendElement("n");
  EXPECT_EQ(elementToJson(*top).size(), 200'001 * std::string(R"({"tag":"n","attrs":{},"kids":[]})").size());
}

}  // namespace
}  // namespace tressolind
