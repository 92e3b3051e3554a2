// Synthetic documents: the requested number of people, reproducible, and
// internally consistent (every reference resolves), so that benchmarks and
// tools measure documents shaped like real ones.
#include "tressolind/synth.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tressolind {
namespace {

TEST(Synth, ExactPeopleCountAndReproducible) {
  for (int people : {0, 1, 2, 7, 151, 1000}) {
    SCOPED_TRACE(people);
    GenoDocument doc = synthesizeDocument(people, 3);
    EXPECT_EQ(static_cast<int>(doc.people().size()), people);
    std::string xml = doc.toXml();
    EXPECT_EQ(synthesizeDocument(people, 3).toXml(), xml);
    // The tree survives a text round trip unchanged.
    EXPECT_EQ(GenoDocument::parse(xml).toXml(), xml);
  }
  EXPECT_NE(synthesizeDocument(200, 1).toXml(), synthesizeDocument(200, 2).toXml());
}

TEST(Synth, ReferencesResolveAndStructureIsVaried) {
  GenoDocument doc = synthesizeDocument(2000, 11);
  std::set<std::string> individuals, families, twins, entities;
  for (XmlElement* e : doc.individuals()) EXPECT_TRUE(individuals.insert(e->attrOr("ID")).second);
  for (XmlElement* e : doc.families()) EXPECT_TRUE(families.insert(e->attrOr("ID")).second);
  for (XmlElement* e : doc.twins()) twins.insert(e->attrOr("ID"));
  for (XmlElement* e : doc.socialEntities()) entities.insert(e->attrOr("ID"));

  std::map<std::string, int> kinds, parentsPerFamily, twinMembers;
  for (XmlElement* link : doc.links()) {
    EXPECT_TRUE(individuals.count(link->attrOr("Individual")));
    EXPECT_TRUE(families.count(link->attrOr("Family")));
    std::string kind = link->attrOr("PedigreeLink");
    ++kinds[kind];
    if (kind == "Parent") ++parentsPerFamily[link->attrOr("Family")];
    if (link->hasAttr("Twin")) {
      EXPECT_TRUE(twins.count(link->attrOr("Twin")));
      ++twinMembers[link->attrOr("Twin")];
    }
  }
  for (const std::string& f : families) EXPECT_EQ(parentsPerFamily[f], 2) << f;
  for (const std::string& t : twins) EXPECT_GE(twinMembers[t], 2) << t;
  EXPECT_FALSE(twins.empty());
  for (const char* kind : {"Parent", "Biological", "Adopted", "Foster"}) EXPECT_GT(kinds[kind], 0) << kind;

  // Hyperlink copies point at real people and lie on the second map.
  int copies = 0;
  for (XmlElement* e : doc.individuals()) {
    if (!GenoDocument::isHyperlink(*e)) continue;
    ++copies;
    EXPECT_TRUE(individuals.count(e->attrOr("IndividualInternalHyperlink")));
    EXPECT_EQ(doc.mapOf(*e), "Branches");
    EXPECT_EQ(doc.displayName(*e), doc.displayName(doc.real(*e)));
  }
  EXPECT_GT(copies, 0);

  for (XmlElement* r : doc.emotional()) {
    EXPECT_TRUE(individuals.count(r->attrOr("Entity1")));
    EXPECT_TRUE(individuals.count(r->attrOr("Entity2")));
  }
  for (XmlElement* r : doc.socialRel()) EXPECT_TRUE(entities.count(r->attrOr("Entity2")));
  EXPECT_FALSE(doc.emotional().empty());
  EXPECT_FALSE(doc.socialRel().empty());
  EXPECT_FALSE(doc.labels().empty());

  // Several generations, each a row of its own, and no two people on one spot.
  std::set<double> rows;
  std::set<std::pair<double, double>> spots;
  for (XmlElement* p : doc.people()) {
    Point at = doc.pos(*p);
    rows.insert(at.y);
    EXPECT_TRUE(spots.insert({at.x, at.y}).second) << p->attrOr("ID");
  }
  EXPECT_GE(rows.size(), 4u);
  EXPECT_EQ(doc.activeMap(), "Family");
}

}  // namespace
}  // namespace tressolind
