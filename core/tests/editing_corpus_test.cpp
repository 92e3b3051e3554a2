// Editing real GenoPro documents (many GenoMaps, hyperlink copies, routed
// lines, whitespace between elements): deleting, reordering and moving keep
// every object on its own map and leave no link to something removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/container.h"
#include "tressolind/document.h"
#include "tressolind/editing.h"
#include "tressolind/native/zlib_codec.h"

namespace tressolind {
namespace {

namespace fs = std::filesystem;

// Loads each .gno file in the corpus folder's genopro directory, sorted by path so the documents
// always come in the same order. If the folder is absent the vector is empty, and every test then
// skips. Each file is read whole as binary, unpacked by readContainer with raw zlib inflation,
// then parsed.
std::vector<GenoDocument> corpus() {
  std::vector<GenoDocument> docs;
  fs::path folder = fs::path(TRESSOLIND_CORPUS) / "genopro";
  std::error_code ec;
  // The error_code overloads report a missing or unreadable folder through ec instead of throwing,
  // so an absent corpus reaches the early return.
  if (!fs::is_directory(folder, ec)) return docs;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".gno") files.push_back(entry.path());
  }
  // directory_iterator gives no order, so sorting keeps failures tied to the same document from
  // run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    docs.push_back(GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw)));
  }
  return docs;
}

// The map of every positioned object with an ID.
std::map<std::string, std::string> homes(const GenoDocument& d) {
  std::map<std::string, std::string> out;
  // Assigning through operator[] means that if two objects share an ID, the one read last decides
  // the recorded map.
  for (const auto& items : {d.individuals(), d.families(), d.socialEntities()}) {
    for (const XmlElement* e : items) out[e->attrOr("ID")] = d.mapOf(*e);
  }
  return out;
}

// Nothing names a removed individual or family, and every family keeps a link.
void expectNoDanglingLinks(const GenoDocument& d) {
  // The set of surviving individual IDs is collected first, so that link endpoints and hyperlink
  // targets can be checked against it.
  std::set<std::string> ids;
  for (const XmlElement* e : d.individuals()) ids.insert(e->attrOr("ID"));
  std::set<std::string> families;
  for (const XmlElement* e : d.families()) families.insert(e->attrOr("ID"));
  std::set<std::string> linked;
  // Each pedigree link must name a surviving individual and a surviving family. The families
  // reached this way are gathered for the next check.
  for (const XmlElement* link : d.links()) {
    EXPECT_TRUE(ids.count(link->attrOr("Individual"))) << link->attrOr("Individual");
    EXPECT_TRUE(families.count(link->attrOr("Family"))) << link->attrOr("Family");
    linked.insert(link->attrOr("Family"));
  }
  // A family that no link reaches any more counts as dangling, so a delete must also drop families
  // it leaves without links.
  for (const std::string& family : families) EXPECT_TRUE(linked.count(family)) << family;
  // A hyperlink copy is an individual whose IndividualInternalHyperlink attribute names another
  // individual. That target must still exist.
  for (const XmlElement* e : d.individuals()) {
    const std::string* target = e->attr("IndividualInternalHyperlink");
    if (target) EXPECT_TRUE(ids.count(*target)) << e->attrOr("ID");
  }
}

TEST(EditingCorpus, DeletingPeopleWithHyperlinks) {
  std::vector<GenoDocument> docs = corpus();
  if (docs.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  for (GenoDocument& d : docs) {
    // Everyone who has hyperlink copies, at once.
    std::vector<std::string> targets;
    // Several copies can point to the same person, so targets may hold duplicates, and
    // deleteObjects must accept them.
    for (const XmlElement* e : d.individuals()) {
      if (const std::string* target = e->attr("IndividualInternalHyperlink")) targets.push_back(*target);
    }
    size_t before = d.individuals().size();
    deleteObjects(d, targets);
    for (const std::string& id : targets) EXPECT_EQ(d.byId(id), nullptr) << id;
    // If any copy exists, the count must fall, because at least the targets themselves and their
    // copies go.
    if (!targets.empty()) EXPECT_LT(d.individuals().size(), before);
    expectNoDanglingLinks(d);
  }
}

TEST(EditingCorpus, DeletingTheFirstMapKeepsTheOthers) {
  std::vector<GenoDocument> docs = corpus();
  if (docs.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  for (GenoDocument& d : docs) {
    // Deleting a map needs another map to remain, so documents with a single map are left out.
    if (d.genoMaps().size() < 2) continue;
    std::string first = d.defaultMap();
    std::map<std::string, std::string> was = homes(d);
    // After the first map is deleted, the active map must be the new default map.
    ASSERT_TRUE(deleteMap(d, first));
    EXPECT_EQ(d.activeMap(), d.defaultMap());
    // Objects that sat on the deleted map are gone from homes(d). Every object that remains must
    // keep the map it had before.
    for (const auto& [id, map] : homes(d)) {
      EXPECT_NE(map, first) << id;
      EXPECT_EQ(map, was[id]) << id;
    }
    expectNoDanglingLinks(d);
  }
}

TEST(EditingCorpus, SortingMapsKeepsEveryObjectOnItsMap) {
  std::vector<GenoDocument> docs = corpus();
  if (docs.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  for (GenoDocument& d : docs) {
    std::map<std::string, std::string> was = homes(d);
    // The three orders are applied one after another to the same document. After each one, no
    // object may have changed map.
    for (const char* how : {"size", "name", "right"}) {
      mapOrder(d, how);
      EXPECT_EQ(homes(d), was) << how;
    }
    // Reading it back gives the same.
    EXPECT_EQ(homes(GenoDocument::parse(d.toXml())), was);
  }
}

TEST(EditingCorpus, MovingAWholeMapShiftsEveryLine) {
  std::vector<GenoDocument> docs = corpus();
  if (docs.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  for (GenoDocument& d : docs) {
    // Every position and family geometry is recorded before the move, and the IDs of objects on
    // the active map are collected as the selection.
    std::string map = d.activeMap();
    std::vector<std::string> ids;
    std::map<std::string, FamGeom> lines;
    std::map<std::string, Point> people;
    for (const XmlElement* e : d.individuals()) {
      people[e->attrOr("ID")] = d.pos(*e);
      if (d.onMap(*e, map)) ids.push_back(e->attrOr("ID"));
    }
    for (const XmlElement* e : d.families()) {
      lines[e->attrOr("ID")] = d.famGeom(*e);
      if (d.onMap(*e, map)) ids.push_back(e->attrOr("ID"));
    }
    // The whole active map is moved by (10,-5). Objects on other maps are not selected and must
    // not move.
    moveObjects(d, ids, 10, -5);
    for (const XmlElement* e : d.individuals()) {
      Point old = people[e->attrOr("ID")];
      Point shift = d.onMap(*e, map) ? Point{10, -5} : Point{0, 0};
      EXPECT_EQ(d.pos(*e), (Point{old.x + shift.x, old.y + shift.y})) << e->attrOr("ID");
    }
    for (const XmlElement* e : d.families()) {
      const FamGeom& old = lines[e->attrOr("ID")];
      FamGeom now = d.famGeom(*e);
      // Every point of a family's line shifts by the same offset: centre, both top ends and the
      // optional bottom left. Whether a bottom left exists must not change.
      double dx = d.onMap(*e, map) ? 10 : 0;
      double dy = d.onMap(*e, map) ? -5 : 0;
      EXPECT_EQ(now.c, (Point{old.c.x + dx, old.c.y + dy})) << e->attrOr("ID");
      EXPECT_EQ(now.tl, (Point{old.tl.x + dx, old.tl.y + dy})) << e->attrOr("ID");
      EXPECT_EQ(now.tr, (Point{old.tr.x + dx, old.tr.y + dy})) << e->attrOr("ID");
      EXPECT_EQ(now.bl.has_value(), old.bl.has_value()) << e->attrOr("ID");
      if (now.bl && old.bl) EXPECT_EQ(*now.bl, (Point{old.bl->x + dx, old.bl->y + dy})) << e->attrOr("ID");
    }
  }
}

}  // namespace
}  // namespace tressolind
