// The editor's drawing of the part of a map in view: what is left out, what
// must stay (captions and lines reaching into the view), the level of detail
// of text, ASCII markup, the reused buffer, and the whole-map queries the
// editor asks instead of reading its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/container.h"
#include "tressolind/editing.h"
#include "tressolind/extents.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/renderer.h"
#include "tressolind/synth.h"

namespace tressolind {
namespace {

GenoDocument docOf(std::string_view body) {
  std::string xml = "<GenoPro><GenoMaps><GenoMap Name=\"Main\"/><GenoMap Name=\"Other\"/></GenoMaps>";
  xml += body;
  xml += "</GenoPro>";
  return GenoDocument::parse(xml);
}

std::string person(std::string_view id, int x, int y, std::string_view name = {}, std::string_view extra = {}) {
  std::string s = "<Individual ID=\"" + std::string(id) + "\"><Position>" + std::to_string(x) + "," +
                  std::to_string(y) + "</Position><Gender>M</Gender>";
  if (!name.empty()) s += "<Name><Display>" + std::string(name) + "</Display></Name>";
  s += extra;
  return s + "</Individual>";
}

RenderOptions viewOf(double left, double top, double right, double bottom, double scale = 0) {
  RenderOptions o;
  o.today = "20240601";
  o.view = ViewRect{left, top, right, bottom};
  o.scale = scale;
  return o;
}

// The top-level elements of a drawing by their data-id (the first of each).
std::map<std::string, std::string> objectsOf(const std::string& svg) {
  std::map<std::string, std::string> objects;
  int depth = 0;
  size_t start = 0;
  for (size_t i = svg.find('<'); i != std::string::npos; i = svg.find('<', i + 1)) {
    size_t end = svg.find('>', i);
    if (svg[i + 1] == '/') {
      if (--depth == 0) {
        std::string part = svg.substr(start, end + 1 - start);
        size_t at = part.find("data-id=\"");
        if (at != std::string::npos) {
          at += 9;
          objects.emplace(part.substr(at, part.find('"', at) - at), part);
        }
      }
    } else if (svg[end - 1] != '/') {
      if (depth++ == 0) start = i;
    }
    i = end;
  }
  return objects;
}

std::set<std::string> idsOf(const std::string& svg) {
  std::set<std::string> ids;
  for (const auto& [id, markup] : objectsOf(svg)) ids.insert(id);
  return ids;
}

// ---- what is left out and what stays -------------------------------------------

TEST(RendererCull, LeavesOutWhatCannotReachTheView) {
  const std::string longName(60, 'W');
  GenoDocument doc = docOf(
      "<Individuals>" + person("near", 0, 0) + person("far", 5000, 0) + person("farBelow", 0, -5000) +
      // Far to the right, but its unbroken name reaches back into the view.
      person("wide", 450, 0, longName) +
      // Far above; its child hangs below the view and the family's lines cross it.
      person("dad", -3000, 3000) + person("mum", -2900, 3000) + person("kid", 0, -3000) +
      // Two people far apart on both sides: the line between them crosses the view.
      person("left", -4000, 0) + person("right", 4000, 0) + person("away1", 5000, 2000) +
      person("away2", 5100, 2000) +
      "</Individuals>"
      "<Families><Family ID=\"fam\"><Position>-2950,2950</Position></Family></Families>"
      "<PedigreeLinks>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam\" Individual=\"dad\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"fam\" Individual=\"mum\"/>"
      "<PedigreeLink PedigreeLink=\"Biological\" Family=\"fam\" Individual=\"kid\"/>"
      "</PedigreeLinks>"
      "<EmotionalRelationships>"
      "<EmotionalRelationship ID=\"across\" Entity1=\"left\" Entity2=\"right\"/>"
      "<EmotionalRelationship ID=\"elsewhere\" Entity1=\"away1\" Entity2=\"away2\"/>"
      "</EmotionalRelationships>");

  RenderOptions plain;
  plain.today = "20240601";
  const std::set<std::string> all = idsOf(GenogramRenderer(doc, "Main", {}, plain).render());
  EXPECT_TRUE(all.count("far") && all.count("elsewhere"));

  GenogramRenderer culled(doc, "Main", {}, viewOf(-200, -200, 200, 200));
  const std::set<std::string> drawn = idsOf(culled.render());
  for (const char* id : {"near", "wide", "fam", "across"})
    EXPECT_TRUE(drawn.count(id)) << id << " reaches the view but was left out";
  for (const char* id : {"far", "farBelow", "dad", "mum", "kid", "away1", "away2", "elsewhere"})
    EXPECT_FALSE(drawn.count(id)) << id << " cannot reach the view but was drawn";
}

// Parses the numbers of the attributes that place an element, giving the box
// its drawing covers (text estimated from its length; paths that are not plain
// polylines are skipped).
struct Box {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  void add(double x, double y) {
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  bool empty() const { return left > right; }
};

std::map<std::string, std::string> attrsOf(std::string_view tag) {
  std::map<std::string, std::string> attrs;
  size_t i = tag.find(' ');
  while (i != std::string_view::npos && i < tag.size()) {
    size_t eq = tag.find("=\"", i);
    if (eq == std::string_view::npos) break;
    size_t close = tag.find('"', eq + 2);
    std::string name(tag.substr(i + 1, eq - i - 1));
    name.erase(0, name.find_first_not_of(' '));
    attrs[name] = std::string(tag.substr(eq + 2, close - eq - 2));
    i = close + 1;
  }
  return attrs;
}

std::vector<double> numbersIn(const std::string& text) {
  std::vector<double> out;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end != p) {
      out.push_back(v);
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

Box drawnBox(const std::string& markup) {
  Box box;
  for (size_t i = markup.find('<'); i != std::string::npos; i = markup.find('<', i + 1)) {
    size_t end = markup.find('>', i);
    std::string_view tag(markup.data() + i, end - i);
    auto a = attrsOf(tag);
    auto num = [&](const char* name) { return std::atof(a[name].c_str()); };
    if (tag.starts_with("<rect") || tag.starts_with("<image")) {
      box.add(num("x"), num("y"));
      box.add(num("x") + num("width"), num("y") + num("height"));
    } else if (tag.starts_with("<circle")) {
      box.add(num("cx") - num("r"), num("cy") - num("r"));
      box.add(num("cx") + num("r"), num("cy") + num("r"));
    } else if (tag.starts_with("<path") && a["d"].find_first_not_of("ML0123456789.,-Z ") == std::string::npos) {
      std::vector<double> n = numbersIn(a["d"]);
      for (size_t k = 0; k + 1 < n.size(); k += 2) box.add(n[k], n[k + 1]);
    } else if (tag.starts_with("<text")) {
      size_t close = markup.find("</text>", end);
      const double chars = static_cast<double>(close - end - 1), size = num("font-size");
      box.add(num("x") - chars * size * 0.25, num("y") - size);
      box.add(num("x") + chars * size * 0.25, num("y"));
    }
    i = end;
  }
  return box;
}

// On a synthetic map: every object whose drawing meets the view is drawn, and
// drawn exactly as in the whole drawing.
TEST(RendererCull, ObjectsInViewAreDrawnAsInTheWholeMap) {
  GenoDocument doc = synthesizeDocument(400, 11);
  const std::string map = doc.defaultMap();
  RenderOptions plain;
  plain.today = "20240601";
  const auto whole = objectsOf(GenogramRenderer(doc, map, {}, plain).render());
  const Extent e = mapExtent(doc, map);
  struct Case {
    const char* name;
    double fx, fy, fw, fh;  // fractions of the map's extent
  };
  const Case cases[] = {
      {"centre", 0.4, 0.4, 0.2, 0.2},   {"top-left corner", 0, 0, 0.1, 0.1},
      {"thin row", 0, 0.5, 1, 0.01},     {"thin column", 0.7, 0, 0.005, 1},
      {"bottom-right", 0.85, 0.85, 0.15, 0.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewRect view{e.x + c.fx * e.w, e.y + c.fy * e.h, e.x + (c.fx + c.fw) * e.w, e.y + (c.fy + c.fh) * e.h};
    const auto culled =
        objectsOf(GenogramRenderer(doc, map, {}, viewOf(view.left, view.top, view.right, view.bottom)).render());
    EXPECT_LT(culled.size(), whole.size());
    for (const auto& [id, markup] : culled) {
      auto it = whole.find(id);
      ASSERT_NE(it, whole.end()) << id;
      EXPECT_EQ(markup, it->second) << id;
    }
    for (const auto& [id, markup] : whole) {
      const Box b = drawnBox(markup);
      if (b.empty() || !ViewRect{b.left, b.top, b.right, b.bottom}.meets(view)) continue;
      EXPECT_TRUE(culled.count(id)) << id << " is seen in the view but was left out";
    }
  }
}

// ---- level of detail ----------------------------------------------------------------

TEST(RendererCull, TextTooSmallToReadIsLeftOut) {
  GenoDocument doc = docOf("<Individuals>" + person("p", 0, 0, "Anna") +
                           "</Individuals><Labels><Label ID=\"l\"><Position>0,100</Position>"
                           "<Text>Note</Text></Label></Labels>");
  // Size M: names at 11 px, labels at 11 px; 3 screen pixels is the limit.
  struct Case {
    double scale;
    bool text;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{0.28, true}, Case{0.27, false}, Case{0.05, false}}) {
    SCOPED_TRACE(c.scale);
    RenderOptions o;
    o.scale = c.scale;
    const std::string svg = GenogramRenderer(doc, "Main", {}, o).render();
    EXPECT_EQ(svg.find(">Anna<") != std::string::npos, c.text);
    EXPECT_EQ(svg.find(">Note<") != std::string::npos, c.text);
    // The symbols and boxes stay whatever the scale; a name too small to read
    // goes with its white box and its hit area (one each), the label's box stays.
    EXPECT_EQ(idsOf(svg), (std::set<std::string>{"p", "l"}));
    std::size_t hits = 0;
    for (std::size_t at = svg.find("class=\"hit\""); at != std::string::npos; at = svg.find("class=\"hit\"", at + 1))
      ++hits;
    EXPECT_EQ(hits, c.text ? 3u : 2u) << svg;
  }
}

// ---- ASCII markup and the reused buffer -------------------------------------------

TEST(RendererCull, AsciiMarkupReadsBackAsTheText) {
  GenoDocument doc = docOf("<Individuals>" + person("Zoë", 0, 0, "Zoë Ünal 😀") + "</Individuals>");
  RenderOptions o;
  o.today = "20240601";
  const std::string utf8 = GenogramRenderer(doc, "Main", {}, o).render();
  o.ascii = true;
  const std::string ascii = GenogramRenderer(doc, "Main", {}, o).render();
  EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_NE(ascii.find("data-id=\"Zo&#235;\""), std::string::npos);
  for (const char* text : {"Zo&#235;", "&#220;nal", "&#128512;"})
    EXPECT_NE(ascii.find(text), std::string::npos) << text;
  // Replacing each reference by its UTF-8 gives the ordinary drawing back.
  std::string back = ascii;
  for (const auto& [ref, text] : std::vector<std::pair<std::string, std::string>>{
           {"&#235;", "ë"}, {"&#220;", "Ü"}, {"&#128512;", "😀"}}) {
    for (size_t at; (at = back.find(ref)) != std::string::npos;) back.replace(at, ref.size(), text);
  }
  EXPECT_EQ(back, utf8);
}

TEST(RendererCull, RenderIntoClearsAndReusesTheBuffer) {
  GenoDocument doc = synthesizeDocument(50, 3);
  RenderOptions o;
  o.today = "20240601";
  const std::string expected = GenogramRenderer(doc, doc.defaultMap(), {}, o).render();
  std::string buffer(expected.size() * 2, 'x');
  const char* memory = buffer.data();
  GenogramRenderer(doc, doc.defaultMap(), {}, o).renderInto(buffer);
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(buffer.data(), memory);  // large enough already: no new allocation
}

// ---- pieces of a drawing ----------------------------------------------------------

TEST(DrawingPieces, CutAtEachTopLevelElementsOwnClosingTag) {
  struct Case {
    std::string markup;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"<g a=\"1\"><rect/></g><rect x=\"2\"/>", {"<g a=\"1\"><rect/></g>", "<rect x=\"2\"/>"}},
      // Nested groups of the same name, text with ">" and quotes, an attribute holding ">" and "/>".
      {"<g class=\"obj fam\"><g class=\"obj ped\"><path d=\"M0,0\"/></g></g><g><text>a > b \"c\"</text></g>",
       {"<g class=\"obj fam\"><g class=\"obj ped\"><path d=\"M0,0\"/></g></g>", "<g><text>a > b \"c\"</text></g>"}},
      {"<g title=\"x/>y\" data-q='a>b'><rect/></g>", {"<g title=\"x/>y\" data-q='a>b'><rect/></g>"}},
      {"  <g></g>\n<rect/> ", {"<g></g>", "<rect/>"}},
  };
  for (const Case& c : cases) {
    const auto pieces = drawingPieces(c.markup);
    ASSERT_TRUE(pieces) << c.markup;
    std::vector<std::string> texts;
    for (const DrawingPiece& p : *pieces) texts.push_back(c.markup.substr(p.start, p.length));
    EXPECT_EQ(texts, c.pieces) << c.markup;
  }
  // Anything but a plain run of elements has no pieces.
  for (const char* markup : {"text<g></g>", "<g></g>text", "<!-- c --><g></g>", "<g>", "</g>", "<g></g></g>",
                             "<g a=\"1></g>", "<?x?>", "<"})
    EXPECT_FALSE(drawingPieces(markup)) << markup;
}

TEST(DrawingPieces, SameMarkupSameHashAndARealDrawingIsOnePiecePerObject) {
  GenoDocument doc = synthesizeDocument(60, 7);
  RenderOptions o;
  o.today = "20240601";
  o.ascii = true;
  const std::string svg = GenogramRenderer(doc, doc.defaultMap(), {}, o).render();
  const auto pieces = drawingPieces(svg);
  ASSERT_TRUE(pieces);
  // One piece per drawn object, in order, covering the whole drawing.
  EXPECT_EQ(pieces->size(), objectsOf(svg).size());
  size_t at = 0;
  for (const DrawingPiece& p : *pieces) {
    EXPECT_EQ(p.start, at);
    EXPECT_EQ(svg.compare(p.start, 10, "<g class=\"", 10), 0);
    at = p.start + p.length;
  }
  EXPECT_EQ(at, svg.size());
  // A piece's hash follows its markup alone, wherever it stands.
  const DrawingPiece& last = pieces->back();
  const std::string alone = svg.substr(last.start, last.length);
  const auto again = drawingPieces("<rect/>" + alone);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->back().hash, last.hash);
  EXPECT_NE(again->front().hash, last.hash);
}

// A renderer kept while the document stays the same draws, after each change
// of view, scale or selection, exactly what a fresh renderer draws.
TEST(RendererCull, KeptRendererDrawsAsAFreshOne) {
  GenoDocument doc = synthesizeDocument(300, 5);
  const std::string map = doc.defaultMap();
  const Extent e = mapExtent(doc, map);
  RenderOptions base;
  base.today = "20240601";
  base.ascii = true;
  GenogramRenderer kept(doc, map, {}, base);
  const std::string someone = objectsOf(kept.render()).rbegin()->first;
  // Everything drawn and every child line selected at once: families show
  // their child lines' selection, so their kept markup must not be reused.
  std::vector<std::string> everything;
  for (const auto& [id, markup] : objectsOf(kept.render())) everything.push_back(id);
  std::vector<std::string> childLines;
  for (const XmlElement* link : doc.links()) childLines.push_back(objectIdentifier(doc, *link));
  const ViewRect middle{e.x + e.w / 4, e.y, e.x + e.w * 3 / 4, e.y + e.h};
  struct Step {
    const char* name;
    std::optional<ViewRect> view;
    double scale;
    std::vector<std::string> selection;
  };
  const Step steps[] = {
      {"left half", ViewRect{e.x, e.y, e.x + e.w / 2, e.y + e.h}, 1, {}},
      {"zoomed out, one selected", ViewRect{e.x, e.y, e.x + e.w, e.y + e.h}, 0.2, {someone}},
      {"right edge", ViewRect{e.x + e.w * 0.9, e.y, e.x + e.w, e.y + e.h / 3}, 2, {someone}},
      {"whole map again", std::nullopt, 0, {}},
      {"middle", middle, 1, {}},
      {"middle, everything selected", middle, 1, everything},
      {"middle, child lines selected", middle, 1, childLines},
      {"middle, one selected", middle, 1, {someone}},
      {"middle, none selected", middle, 1, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    kept.setView(step.view, step.scale);
    kept.setSelection(step.selection);
    RenderOptions fresh = base;
    fresh.view = step.view;
    fresh.scale = step.scale;
    std::string buffer;
    kept.renderInto(buffer);
    EXPECT_EQ(buffer, GenogramRenderer(doc, map, step.selection, fresh).render());
  }
}

// A kept renderer told which objects a move changed draws exactly as a fresh
// renderer of the moved document: on a generated tree and on real documents
// (hyperlink copies, twins, routed relationship lines, many maps), for moves of
// people, couple lines and everything else, whole and in view, and for the
// move put back; and told which people were renamed or added.
TEST(RendererCull, KeptRendererFollowsMovesRenamesAndNewPeopleAsAFreshOne) {
  std::vector<std::pair<std::string, GenoDocument>> docs;
  docs.emplace_back("generated", synthesizeDocument(300, 7));
  // Twins, a child line with a bend, relationship lines between people and a
  // hyperlink copy.
  docs.emplace_back(
      "twins and bends",
      docOf("<Individuals>" + person("a", 0, 0) + person("b", 200, 0) + person("c", 40, -200) + person("d", 160, -200) +
            person("e", 400, -200) +
            "<Individual ID=\"g\" IndividualInternalHyperlink=\"c\"><Position>500,0</Position></Individual>"
            // A copy, a child line and a relationship line of a person not there yet.
            "<Individual ID=\"h\" IndividualInternalHyperlink=\"ind00001\"><Position>600,0</Position></Individual>"
            "</Individuals>"
            "<Families><Family ID=\"f\"><Position>100,-60<Top><Left>0,-60</Left><Right>200,-60</Right></Top>"
            "</Position></Family></Families>"
            "<PedigreeLinks><PedigreeLink PedigreeLink=\"Parent\" Family=\"f\" Individual=\"a\"/>"
            "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f\" Individual=\"b\"/>"
            "<PedigreeLink PedigreeLink=\"Biological\" Family=\"f\" Individual=\"c\" Twin=\"t\"/>"
            "<PedigreeLink PedigreeLink=\"Biological\" Family=\"f\" Individual=\"d\" Twin=\"t\"/>"
            "<PedigreeLink PedigreeLink=\"Biological\" Family=\"f\" Individual=\"ind00001\"/>"
            "<PedigreeLink PedigreeLink=\"Biological\" Family=\"f\" Individual=\"e\">"
            "<Position><Points>300,-100</Points></Position></PedigreeLink></PedigreeLinks>"
            "<Twins><Twin ID=\"t\" TwinLink=\"Identical\"><Position>100</Position></Twin></Twins>"
            "<EmotionalRelationships><EmotionalRelationship ID=\"r\" Entity1=\"a\" Entity2=\"e\">"
            "<Relationship>Hostile</Relationship></EmotionalRelationship>"
            "<EmotionalRelationship ID=\"r2\" Entity1=\"b\" Entity2=\"ind00001\"/></EmotionalRelationships>"));
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(TRESSOLIND_CORPUS) / "genopro", ec)) {
    if (entry.path().extension() != ".gno") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    docs.emplace_back(entry.path().filename().string(), GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw)));
  }
  RenderOptions base;
  base.today = "20240601";
  base.ascii = true;
  uint32_t seed = 12345;
  auto pick = [&](size_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<size_t>(seed >> 8) % n;
  };
  for (auto& [name, doc] : docs) {
    const std::vector<XmlElement*> maps = doc.genoMaps();
    for (size_t m = 0; m < std::min<size_t>(maps.size(), 4); ++m) {
      const std::string map = maps[m]->attrOr("Name");
      const std::vector<std::string> people = drawnObjectIds(doc, map, {"ind"});
      const std::vector<std::string> families = drawnObjectIds(doc, map, {"fam"});
      if (people.empty()) continue;
      const std::set<std::string> onThisMap(people.begin(), people.end());
      // People by what hangs on them: child lines, couple lines, relationship lines.
      std::vector<std::string> children, parents, ends, others;
      for (const XmlElement* link : doc.links()) {
        const std::string who = link->attrOr("Individual");
        if (!onThisMap.count(who)) continue;
        (link->attrOr("PedigreeLink") == "Parent" ? parents : children).push_back(who);
        // Child lines with bends of their own: the others that move at all.
        if (findPath(link, "Position/Points")) others.push_back(objectIdentifier(doc, *link));
      }
      for (const auto& list : {doc.emotional(), doc.socialRel()})
        for (const XmlElement* rel : list) {
          for (const char* end : {"Entity1", "Entity2"})
            if (onThisMap.count(rel->attrOr(end))) ends.push_back(rel->attrOr(end));
          if (doc.onMap(*rel, map)) others.push_back(objectIdentifier(doc, *rel));
        }
      for (const auto& list : {doc.twins(), doc.labels()})
        for (const XmlElement* e : list) others.push_back(objectIdentifier(doc, *e));
      // People whose hyperlink copies are drawn on this map.
      std::vector<std::string> copied;
      for (const XmlElement* person : doc.individuals())
        if (const std::string target = person->attrOr("IndividualInternalHyperlink"); onThisMap.count(person->attrOr("ID")) && !target.empty() && doc.byId(target))
          copied.push_back(target);
      // Taken in turn, so that every kind is moved on a small document.
      size_t nextOther = 0;
      auto another = [&] { return others.empty() ? people[pick(people.size())] : others[nextOther++ % others.size()]; };
      auto any = [&](const std::vector<std::string>& from) { return from.empty() ? people[pick(people.size())] : from[pick(from.size())]; };
      const Extent e = mapExtent(doc, map);
      const ViewRect middle{e.x + e.w / 4, e.y + e.h / 4, e.x + e.w * 3 / 4, e.y + e.h * 3 / 4};
      RenderOptions first = base;
      first.scale = 1;
      GenogramRenderer kept(doc, map, {}, first);
      kept.setSelection({});
      std::string buffer;
      kept.renderInto(buffer);
      for (int step = 0; step < 12; ++step) {
        std::vector<std::vector<std::string>> choices{{any(children)}, {any(parents), any(families)}, {any(families)},
                                                      {any(ends)}, {any(people), another()}, {another()}};
        const std::vector<std::string> ids = choices[static_cast<size_t>(step) % choices.size()];
        double dx = static_cast<double>(pick(400)) - 200, dy = static_cast<double>(pick(300)) - 150;
        if (step == 11) {
          // From wherever it is into the middle of the view.
          const Point at = doc.pos(*doc.byId(ids.front()));
          dx = (middle.left + middle.right) / 2 - at.x;
          dy = -(middle.top + middle.bottom) / 2 - at.y;
        }
        MovedPositions moved;
        std::vector<const XmlElement*> changed;
        if (step == 3 || step == 7) {
          // A new person somewhere on the map (the first one on the small
          // document is the one its copy, child line and relationship await).
          const std::string added = addIndividual(
              doc, "F", Point{e.x + static_cast<double>(pick(1000)) / 1000 * e.w, -(e.y + static_cast<double>(pick(1000)) / 1000 * e.h)},
              map);
          ASSERT_TRUE(kept.individualAdded(*doc.byId(added)));
        } else if (step % 4 == 1) {
          // A rename instead (of one whose hyperlink copies show the name, when there are any).
          const std::string who = copied.empty() ? people[pick(people.size())] : copied[pick(copied.size())];
          setNames(doc, who, {{"First", "A much longer first name " + std::to_string(step)}, {"Last", "Ünïcode"}});
          kept.namesChanged({doc.byId(who)});
        } else {
          moveObjects(doc, ids, dx, dy, &moved);
          changed = moved.elements();
          kept.positionsChanged(changed);
        }
        // Every other step is put back, as a drag's next step does first.
        const bool putBack = step % 2 == 0;
        for (int drawing = 0; drawing < (putBack ? 2 : 1); ++drawing) {
          if (drawing == 1) {
            restorePositions(moved);
            kept.positionsChanged(changed);
          }
          // Each step begins with the view the step before ended with, as an
          // edit keeps the view.
          std::vector<std::optional<ViewRect>> views{middle, std::nullopt};
          if ((step + drawing) % 2 == 1) std::swap(views[0], views[1]);
          for (const std::optional<ViewRect>& view : views) {
            SCOPED_TRACE(name + ", map " + map + ", step " + std::to_string(step) + (drawing ? ", put back" : "") +
                         (view ? ", in view" : ", whole"));
            // One scale throughout: a change of text size would start the kept markup over.
            kept.setView(view, 1);
            kept.setSelection(ids);
            kept.renderInto(buffer);
            RenderOptions fresh = base;
            fresh.view = view;
            fresh.scale = 1;
            ASSERT_EQ(buffer, GenogramRenderer(doc, map, ids, fresh).render());
          }
        }
      }
    }
  }
}

// ---- whole-map queries ------------------------------------------------------------

TEST(RendererQueries, DrawnObjectIdsAndInkStrokesInABox) {
  GenoDocument doc = docOf(
      "<Individuals>" + person("a", 0, 0) + person("b", 9000, 0) +
      "<Individual ID=\"o\"><Position GenoMap=\"Other\">0,0</Position></Individual></Individuals>"
      "<Families><Family ID=\"f\"><Position>0,40</Position></Family></Families>"
      "<Shapes>"
      "<Shape ID=\"in\" Ink=\"Y\"><Position><Points>10,-10, 20,-20, 10,-20</Points></Position></Shape>"
      "<Shape ID=\"part\" Ink=\"Y\"><Position><Points>10,-10, 500,-20</Points></Position></Shape>"
      "<Shape ID=\"plain\"><Position><Points>10,-10, 20,-20</Points></Position></Shape>"
      "<Shape ID=\"elsewhere\" Ink=\"Y\"><Position GenoMap=\"Other\"><Points>10,-10, 20,-20</Points></Position>"
      "</Shape></Shapes>");
  struct Case {
    std::vector<std::string> kinds;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {{"ind", "fam"}, {"f", "a", "b"}},  // families are drawn first
      {{"ind"}, {"a", "b"}},
      {{"ink"}, {"in", "part"}},
      {{"label"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(drawnObjectIds(doc, "Main", c.kinds), c.ids);
  EXPECT_EQ(drawnObjectIds(doc, "Other", {"ind", "ink"}), (std::vector<std::string>{"o", "elsewhere"}));

  // Strokes wholly inside, corners in any order; y downwards as drawn.
  EXPECT_EQ(inkStrokesInBox(doc, "Main", Point{30, 0}, Point{0, 30}), (std::vector<std::string>{"in"}));
  EXPECT_EQ(inkStrokesInBox(doc, "Main", Point{0, 0}, Point{600, 30}), (std::vector<std::string>{"in", "part"}));
  EXPECT_TRUE(inkStrokesInBox(doc, "Main", Point{15, 0}, Point{600, 30}).empty());
}

}  // namespace
}  // namespace tressolind
