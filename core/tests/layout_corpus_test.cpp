// How layouts read: the layout check on small maps, and AutoArrange on every
// GenoMap of the real GenoPro documents: nobody drawn over anybody, couples
// kept on one row, and household outlines and bend points taken along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/annotations.h"
#include "tressolind/container.h"
#include "tressolind/document.h"
#include "tressolind/layout.h"
#include "tressolind/native/zlib_codec.h"

namespace tressolind {
namespace {

namespace fs = std::filesystem;

// ---- the check itself ----------------------------------------------------------------

TEST(LayoutCheck, FindsOverlapsSplitCouplesAndGenerationsOnSeveralRows) {
  // a and b stand on one spot; the couple p, q stand 10 apart in height;
  // their children k1 and k2 at two heights; n's name block reaches down
  // onto m's symbol.
  GenoDocument doc = GenoDocument::parse(
      "<GenoPro><Individuals>"
      "<Individual ID=\"a\"><Position>0,500</Position></Individual>"
      "<Individual ID=\"b\"><Position>5,505</Position></Individual>"
      "<Individual ID=\"n\"><Name>Somebody Withalongname</Name><Position>300,500</Position></Individual>"
      "<Individual ID=\"m\"><Position>300,470</Position></Individual>"
      "<Individual ID=\"p\"><Position>0,100</Position></Individual>"
      "<Individual ID=\"q\"><Position>70,90</Position></Individual>"
      "<Individual ID=\"k1\"><Position>0,0</Position></Individual>"
      "<Individual ID=\"k2\"><Position>70,-20</Position></Individual>"
      "</Individuals><Families><Family ID=\"f\"><Position>35,50</Position></Family>"
      "<Family ID=\"single\"><Position>500,50</Position></Family></Families><PedigreeLinks>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f\" Individual=\"p\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"f\" Individual=\"q\"/>"
      "<PedigreeLink PedigreeLink=\"Biological\" Family=\"f\" Individual=\"k1\"/>"
      "<PedigreeLink PedigreeLink=\"Adopted\" Family=\"f\" Individual=\"k2\"/>"
      "<PedigreeLink PedigreeLink=\"Parent\" Family=\"single\" Individual=\"a\"/>"
      "</PedigreeLinks></GenoPro>");
  const LayoutCheck check = checkLayout(doc);
  ASSERT_EQ(check.overlaps.size(), 2u);
  EXPECT_EQ(check.overlaps[0].first, "a");
  EXPECT_EQ(check.overlaps[0].second, "b");
  EXPECT_EQ(check.overlaps[1].first, "n");
  EXPECT_EQ(check.overlaps[1].second, "m");
  EXPECT_EQ(check.couples, 1);
  EXPECT_EQ(check.couplesOnOneRow, 0);
  ASSERT_EQ(check.splitCouples.size(), 1u);
  EXPECT_EQ(check.splitCouples[0].family, "f");
  EXPECT_EQ(check.splitCouples[0].partners, (std::vector<std::string>{"p", "q"}));
  // One tree spans two generations (a alone in "single" spans one).
  EXPECT_EQ(check.rowsPerGeneration, (std::vector<std::vector<int>>{{2, 2}}));

  // Moved onto rows and apart, the same people read cleanly.
  for (const auto& [id, point] : std::vector<std::pair<std::string, Point>>{
           {"b", {100, 500}}, {"m", {300, 300}}, {"q", {70, 100}}, {"k2", {70, 0}}}) {
    doc.setPos(*doc.byId(id), point);
  }
  const LayoutCheck clean = checkLayout(doc);
  EXPECT_TRUE(clean.overlaps.empty());
  EXPECT_EQ(clean.couplesOnOneRow, 1);
  EXPECT_EQ(clean.rowsPerGeneration, (std::vector<std::vector<int>>{{1, 1}}));
}

// ---- every GenoMap of the real documents ----------------------------------------------

std::vector<fs::path> genoproFiles() {
  std::vector<fs::path> files;
  const fs::path folder = fs::path(TRESSOLIND_CORPUS) / "genopro";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".gno") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

GenoDocument load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw));
}

bool inside(const std::vector<Point>& polygon, Point p) {
  bool in = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point& a = polygon[i];
    const Point& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// What each household and bent line of the map is tied to, read before and
// after the arrangement.
struct Ties {
  // Per household: which members (by position in its list) stand inside it.
  std::vector<std::vector<bool>> membersInside;
  // Per bend point of a line between two people or a family and a person:
  // how far it lies from the nearer end.
  std::vector<double> bendReach;
};

Ties tiesOf(const GenoDocument& doc, const std::string& map) {
  Ties ties;
  for (const XmlElement* household : doc.households()) {
    if (!doc.onMap(*household, map)) continue;
    const std::vector<Point> outline = parsePoints(pathText(household, "Position/Points"));
    std::vector<bool> in;
    std::string objects = pathText(household, "Objects");
    std::replace(objects.begin(), objects.end(), ',', ' ');
    std::istringstream ids(objects);
    for (std::string id; ids >> id;) {
      const XmlElement* member = doc.byId(id);
      in.push_back(member && doc.onMap(*member, map) && outline.size() >= 3 && inside(outline, doc.pos(*member)));
    }
    ties.membersInside.push_back(std::move(in));
  }
  auto endAt = [&](const std::string& id, bool family) -> std::optional<Point> {
    const XmlElement* e = doc.byId(id);
    if (!e || !doc.onMap(*e, map)) return std::nullopt;
    if (!family) return doc.pos(*e);
    const FamGeom g = doc.famGeom(*e);
    return g.bl ? Point{g.c.x, g.bl->y} : g.c;
  };
  auto addLine = [&](const XmlElement& line, std::optional<Point> a, std::optional<Point> b) {
    if (!a || !b) return;
    for (Point p : bendPoints(line)) ties.bendReach.push_back(std::min(distance(p, *a), distance(p, *b)));
  };
  for (const XmlElement* link : doc.links()) {
    addLine(*link, endAt(link->attrOr("Family"), true), endAt(link->attrOr("Individual"), false));
  }
  for (const XmlElement* line : doc.emotional()) {
    addLine(*line, endAt(line->attrOr("Entity1"), false), endAt(line->attrOr("Entity2"), false));
  }
  return ties;
}

TEST(LayoutCorpus, EveryGenoMapArrangesIntoAReadableLayout) {
  const std::vector<fs::path> files = genoproFiles();
  if (files.empty()) GTEST_SKIP() << "no GenoPro documents beside the project";
  int maps = 0;
  for (const fs::path& file : files) {
    GenoDocument doc = load(file);
    std::vector<std::string> names;
    for (const XmlElement* m : doc.genoMaps()) names.push_back(m->attrOr("Name"));
    if (names.empty()) names.push_back(doc.defaultMap());
    for (const std::string& map : names) {
      SCOPED_TRACE(file.filename().string() + " / " + map);
      ++maps;
      const LayoutCheck stored = checkLayout(doc, map);
      const Ties before = tiesOf(doc, map);
      autoArrange(doc, map);
      const LayoutCheck arranged = checkLayout(doc, map);
      for (const LayoutOverlap& o : arranged.overlaps) ADD_FAILURE() << o.first << " drawn over " << o.second;
      EXPECT_GE(arranged.couplesOnOneRow, stored.couplesOnOneRow);
      const Ties after = tiesOf(doc, map);
      ASSERT_EQ(after.membersInside.size(), before.membersInside.size());
      for (size_t h = 0; h < before.membersInside.size(); ++h) {
        for (size_t k = 0; k < before.membersInside[h].size(); ++k) {
          if (before.membersInside[h][k]) EXPECT_TRUE(after.membersInside[h][k]) << "household " << h << " member " << k;
        }
      }
      ASSERT_EQ(after.bendReach.size(), before.bendReach.size());
      for (size_t k = 0; k < before.bendReach.size(); ++k) {
        EXPECT_LE(after.bendReach[k], before.bendReach[k] + 1) << "bend point " << k << " left behind";
      }
    }
  }
  EXPECT_GT(maps, 0);
}

}  // namespace
}  // namespace tressolind
