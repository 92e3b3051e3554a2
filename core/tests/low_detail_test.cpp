// The low-detail drawing of a zoomed-out map: which objects merge into
// shared paths and which keep their markup, that the merged paths paint what
// the objects painted (winding, inherited paint, stacking of kinds), and that
// every merged object still takes clicks where it did.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/editing.h"
#include "tressolind/gedcom.h"
#include "tressolind/low_detail.h"
#include "tressolind/renderer.h"
#include "tressolind/synth.h"

namespace tressolind {
namespace {

LowDetailDrawing lowDetailOf(std::string_view markup, double scale = 0) {
  LowDetailDrawing out;
  EXPECT_TRUE(lowDetailDrawing(markup, scale, out));
  return out;
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::string kPerson =
    R"(<g class="obj ind" data-id="a"><rect x="0" y="0" width="20" height="20" fill="#FFFFFF" stroke="#000000" stroke-width="1"/>)"
    R"(<rect class="hit" x="-2" y="-2" width="24" height="24"/></g>)";

TEST(LowDetail, KeepsWholeWhatItCannotStandFor) {
  struct Case {
    const char* what;
    std::string piece;
    bool merged;
  };
  const std::vector<Case> cases = {
      {"plain person", kPerson, true},
      {"other kind", R"(<g class="obj hh" data-id="a"><rect x="0" y="0" width="9" height="9"/></g>)", false},
      {"not an object", R"(<rect x="0" y="0" width="9" height="9"/>)", false},
      {"text", R"(<g class="obj ind" data-id="a"><text x="0" y="0">Ann</text></g>)", false},
      {"transform", R"x(<g class="obj ind" data-id="a" transform="scale(2)"><rect x="0" y="0" width="9" height="9"/></g>)x", false},
      {"rounded rect", R"(<g class="obj ind" data-id="a"><rect x="0" y="0" width="9" height="9" rx="2"/></g>)", false},
      {"clip", R"x(<g class="obj ind" data-id="a"><rect x="0" y="0" width="9" height="9" clip-path="url(#c)"/></g>)x", false},
      {"styled child", R"(<g class="obj ind" data-id="a"><rect class="x" x="0" y="0" width="9" height="9"/></g>)", false},
      {"relative start", R"(<g class="obj fam" data-id="f"><path d="m0,0l9,9" stroke="#000"/></g>)", false},
      {"bad path", R"(<g class="obj fam" data-id="f"><path d="M0,0L9" stroke="#000"/></g>)", false},
      {"image", R"(<g class="obj ind" data-id="a"><image href="x.png" x="0" y="0" width="9" height="9"/></g>)", false},
      {"no id", R"(<g class="obj ind"><rect x="0" y="0" width="9" height="9"/></g>)", false},
      {"nested line", R"(<g class="obj fam" data-id="f" stroke="#000"><path d="M0,0L9,0"/><g class="obj ped" data-id="p"><path d="M0,0V9"/></g></g>)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LowDetailDrawing d = lowDetailOf(c.piece);
    EXPECT_EQ(d.keptWhole, c.merged ? 0u : 1u);
    if (c.merged) {
      EXPECT_EQ(d.markup.find("<g"), std::string::npos) << d.markup;
    } else {
      EXPECT_EQ(d.markup, c.piece);
      EXPECT_TRUE(d.ids.empty());
      EXPECT_TRUE(d.hits.empty());
    }
  }
  LowDetailDrawing out;
  EXPECT_FALSE(lowDetailDrawing("<g class=\"obj ind\" data-id=\"a\">", 0, out));
}

TEST(LowDetail, PathsPaintAsTheObjectsDid) {
  // Two people and a family line: one path per paint, paint inherited from
  // the family's group, the families' paths beneath the people's.
  const std::string family =
      R"(<g class="obj fam" data-id="f" stroke="#000000" fill="none"><path d="M10,20L10,60"/>)"
      R"(<path d="M10,60L110,60" stroke-dasharray="8 4"/></g>)";
  const std::string second = std::regex_replace(kPerson, std::regex(R"(data-id="a")"), R"(data-id="b")");
  const LowDetailDrawing d = lowDetailOf(family + kPerson + second);
  EXPECT_EQ(d.keptWhole, 0u);
  EXPECT_EQ(countOf(d.markup, "<path"), 3) << d.markup;
  const size_t solid = d.markup.find(R"(d="M10,20L10,60" fill="none" stroke="#000000"/>)");
  const size_t dashed = d.markup.find(R"(d="M10,60L110,60" fill="none" stroke="#000000" stroke-dasharray="8 4"/>)");
  const size_t people = d.markup.find(
      R"(d="M0,0h20v20h-20zM0,0h20v20h-20z" fill="#FFFFFF" stroke="#000000" stroke-width="1"/>)");
  ASSERT_NE(solid, std::string::npos) << d.markup;
  ASSERT_NE(dashed, std::string::npos) << d.markup;
  ASSERT_NE(people, std::string::npos) << d.markup;
  EXPECT_LT(solid, people);
  EXPECT_LT(dashed, people);

  // A piece kept whole splits the run it falls in, so it stays between them.
  const std::string label = R"(<g class="obj hh" data-id="s"><rect x="50" y="0" width="9" height="9"/></g>)";
  const LowDetailDrawing split = lowDetailOf(kPerson + label + second);
  EXPECT_EQ(countOf(split.markup, "<path"), 2);
  EXPECT_LT(split.markup.find("<path"), split.markup.find(label));
  EXPECT_GT(split.markup.rfind("<path"), split.markup.find(label));

  // A selected person, framed as the renderer frames it, is merged like the
  // others (the paths stay as they were) and drawn whole once more above
  // everything. The frame counts only within a selected object.
  const std::string frame = R"(<rect class="selbox" x="-3" y="-3" width="26" height="26"/>)";
  const std::string chosen = std::regex_replace(second, std::regex(R"(class="obj ind" data-id="b">)"),
                                                R"(class="obj ind sel" data-id="b">)" + frame);
  ASSERT_NE(chosen.find(frame), std::string::npos);
  const LowDetailDrawing withSelection = lowDetailOf(family + kPerson + chosen);
  EXPECT_EQ(withSelection.markup, d.markup + chosen);
  EXPECT_EQ(withSelection.ids, d.ids);
  const std::string framedOnly = std::regex_replace(chosen, std::regex(R"(class="obj ind sel")"), R"(class="obj ind")");
  EXPECT_EQ(lowDetailOf(family + kPerson + framedOnly).keptWhole, 1u);

  // At a scale, paths are cut into cells of about 512 pixels on screen: at
  // 10 %, people 6,000 units apart get a path each, 100 apart share one.
  const std::string far = std::regex_replace(second, std::regex(R"(x="0")"), R"(x="6000")");
  EXPECT_EQ(countOf(lowDetailOf(kPerson + far, 0.1).markup, "<path"), 2);
  const std::string near = std::regex_replace(second, std::regex(R"(x="0")"), R"(x="100")");
  EXPECT_EQ(countOf(lowDetailOf(kPerson + near, 0.1).markup, "<path"), 1);
}

TEST(LowDetail, FilledShapesShareOneWinding) {
  struct Case {
    const char* what;
    std::string shape;
    std::string written;  // empty: a path of its own
  };
  const std::vector<Case> cases = {
      {"clockwise polygon", R"(<polygon points="0,0 10,0 10,10"/>)", "M0,0L10,0L10,10z"},
      {"anticlockwise polygon turned", R"(<polygon points="0,0 10,10 10,0"/>)", "M10,0L10,10L0,0z"},
      {"anticlockwise path turned", R"(<path d="M0,0L0,10L10,10Z"/>)", "M10,10L0,10L0,0z"},
      {"circle as two arcs", R"(<circle cx="5" cy="5" r="2.5"/>)", "M2.5,5a2.5,2.5 0 1 1 5,0a2.5,2.5 0 1 1 -5,0z"},
      {"curved fill", R"(<path d="M0,0C5,5 5,5 10,0Z"/>)", ""},
      {"even-odd fill", R"(<path d="M0,0L10,0L10,10Z" fill-rule="evenodd"/>)", ""},
      {"two subpaths", R"(<path d="M0,0L10,0L10,10ZM20,0L30,0L30,10Z"/>)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two of each: merged into one path, or one path each.
    const std::string piece = R"(<g class="obj ind" data-id="a">)" + c.shape + c.shape + "</g>";
    const LowDetailDrawing d = lowDetailOf(piece);
    EXPECT_EQ(d.keptWhole, 0u);
    if (c.written.empty()) {
      EXPECT_EQ(countOf(d.markup, "<path"), 2) << d.markup;
    } else {
      EXPECT_EQ(countOf(d.markup, "<path"), 1) << d.markup;
      EXPECT_NE(d.markup.find("d=\"" + c.written + c.written + "\""), std::string::npos) << d.markup;
    }
  }
}

TEST(LowDetail, HitsFollowTheHitAreas) {
  const std::string piece =
      kPerson + R"(<g class="obj fam" data-id="f&amp;1" stroke="#000"><rect class="hit" x="100" y="50" width="100" height="10"/>)"
                R"(<g class="obj ped" data-id="p"><path class="hit" d="M150,60L150,200"/><path d="M150,60L150,200"/></g></g>)";
  const LowDetailDrawing d = lowDetailOf(piece);
  struct Probe {
    double x, y, lineWidth;
    std::string_view id;
  };
  const std::vector<Probe> probes = {
      {10, 10, 9, "a"},      // inside the symbol
      {-1.5, -1.5, 9, "a"},  // in the hit area around it
      {30, 30, 9, ""},       // outside
      {120, 55, 9, "f&1"},   // the family's hit area (the ID read back)
      {154, 120, 9, "p"},    // within half the line width of the pedigree line
      {158, 120, 9, ""},     // beyond it
      {158, 120, 20, "p"},   // within a touch screen's wider reach
      {150, 58, 9, "p"},     // the line lies above the family's area
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(lowDetailObjectAt(d, p.x, p.y, p.lineWidth), p.id);
  }
}

TEST(LowDetail, SyntheticMapMergesAndEveryPersonTakesClicks) {
  const GenoDocument doc = synthesizeDocument(400, 7);
  RenderOptions o;
  o.today = "20240601";
  o.scale = 0.1;
  o.ascii = true;
  const std::string full = GenogramRenderer(doc, doc.activeMap(), {}, o).render();
  const LowDetailDrawing d = lowDetailOf(full, 0.1);
  EXPECT_EQ(d.keptWhole, 0u);
  EXPECT_LT(countOf(d.markup, "<"), countOf(full, "<g") / 10) << "merged paths";
  // Each person's hit area in the full drawing takes clicks for that person.
  const std::regex person(R"re(<g class="obj ind" data-id="([^"]+)">.*?<rect class="hit" x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"/>)re");
  int people = 0;
  for (std::sregex_iterator it(full.begin(), full.end(), person), end; it != end; ++it) {
    const double x = std::stod((*it)[2]), y = std::stod((*it)[3]);
    const double w = std::stod((*it)[4]), h = std::stod((*it)[5]);
    EXPECT_EQ(lowDetailObjectAt(d, x + w / 2, y + h / 2, 9), (*it)[1].str());
    ++people;
  }
  EXPECT_EQ(people, 400);
}

// Drawing again into the same drawing reuses what each unchanged piece came
// to; the result must be what a fresh drawing makes of the same markup, after
// a change of selection, a move, a change of scale and back.
TEST(LowDetail, DrawingAgainMatchesAFreshDrawing) {
  GenoDocument doc = synthesizeDocument(300, 11);
  auto render = [&](std::vector<std::string> selection, double scale) {
    RenderOptions o;
    o.today = "20240601";
    o.scale = scale;
    o.ascii = true;
    return GenogramRenderer(doc, doc.activeMap(), std::move(selection), o).render();
  };
  struct Step {
    const char* what;
    std::vector<std::string> selection;
    double scale;
    std::vector<std::string> moved;
  };
  const std::vector<Step> steps = {
      {"first drawing", {}, 0.1, {}},
      {"two people selected", {"ind00003", "ind00120"}, 0.1, {}},
      {"selection cleared", {}, 0.1, {}},
      {"a person moved", {"ind00007"}, 0.1, {"ind00007"}},
      {"another scale", {"ind00007"}, 0.2, {}},
      {"back to the first scale", {}, 0.1, {}},
  };
  LowDetailDrawing kept;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (!step.moved.empty()) moveObjects(doc, step.moved, 250, -40);
    const std::string full = render(step.selection, step.scale);
    ASSERT_TRUE(lowDetailDrawing(full, step.scale, kept));
    const LowDetailDrawing fresh = lowDetailOf(full, step.scale);
    EXPECT_EQ(kept.markup, fresh.markup);
    EXPECT_EQ(kept.ids, fresh.ids);
    EXPECT_EQ(kept.keptWhole, fresh.keptWhole);
    ASSERT_EQ(kept.hits.size(), fresh.hits.size());
    for (size_t i = 0; i < kept.hits.size(); ++i) {
      const HitShape &a = kept.hits[i], &b = fresh.hits[i];
      ASSERT_TRUE(a.kind == b.kind && a.object == b.object && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 &&
                  a.y1 == b.y1 && a.reach == b.reach)
          << "hit " << i;
    }
  }
  // Every object still answers where it takes clicks.
  const std::regex person(R"re(<g class="obj ind" data-id="(ind00007)">.*?<rect class="hit" x="([-0-9.]+)" y="([-0-9.]+)")re");
  const std::string last = render({}, 0.1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(last, m, person));
  EXPECT_EQ(lowDetailObjectAt(kept, std::stod(m[2]) + 2, std::stod(m[3]) + 2, 9), "ind00007");
}

TEST(LowDetail, RealFamilyTree) {
  std::ifstream in(std::string(TRESSOLIND_CORPUS) + "/gedcom/Hasselblatt.ged", std::ios::binary);
  if (!in) GTEST_SKIP() << "corpus file absent";
  std::stringstream bytes;
  bytes << in.rdbuf();
  const GenoDocument doc = importGedcom(bytes.str());
  RenderOptions o;
  o.scale = 0.1;
  o.ascii = true;
  const std::string full = GenogramRenderer(doc, doc.activeMap(), {}, o).render();
  const LowDetailDrawing d = lowDetailOf(full, 0.1);
  EXPECT_LT(countOf(d.markup, "<"), countOf(full, "<g") / 10);
  std::map<std::string, int> kinds;
  for (const std::string& id : d.ids) ++kinds[id.substr(0, 3)];
  EXPECT_EQ(kinds["ind"], 11718);
  EXPECT_EQ(kinds["fam"], countOf(full, "class=\"obj fam\""));
}

}  // namespace
}  // namespace tressolind
