// Selection by kinship, every mode as one table over one small family, and
// inverting a selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/kinship.h"

namespace tressolind {
namespace {

using Ids = std::vector<std::string>;

// Grandparents gp1 + gp2 (famA: p1, au); gp2 and her earlier partner ex
// (famE: half). p1 with m1 (famB: c1, adopted c2) and with m2 (famC: c3).
// Aunt au with uh (famD: cousin cz, on the second map). c1 with sp (famF:
// gc). c3 alone (famG, no children). Siblings n1, n2 whose family's only
// parent no longer exists (famN). lone is unrelated; one person has no ID.
GenoDocument family() {
  std::string body = "<Individuals>";
  for (const char* id : {"gp1", "gp2", "ex", "p1", "au", "half", "m1", "m2", "uh", "c1", "c2", "c3"}) {
    body += std::string("<Individual ID=\"") + id + "\"/>";
  }
  body += "<Individual ID=\"cz\"><Position GenoMap=\"Second\">0,0</Position></Individual>";
  for (const char* id : {"sp", "gc", "n1", "n2", "lone"}) body += std::string("<Individual ID=\"") + id + "\"/>";
  body += "<Individual><Name>No ID</Name></Individual></Individuals><Families>";
  for (const char* id : {"famA", "famE", "famB", "famC", "famD", "famF", "famG", "famN"}) {
    body += std::string("<Family ID=\"") + id + "\"/>";
  }
  body += "</Families><PedigreeLinks>";
  const char* links[][3] = {
      {"famA", "gp1", "Parent"},      {"famA", "gp2", "Parent"},  {"famA", "p1", "Biological"},
      {"famA", "au", "Biological"},   {"famE", "ex", "Parent"},   {"famE", "gp2", "Parent"},
      {"famE", "half", "Biological"}, {"famB", "p1", "Parent"},   {"famB", "m1", "Parent"},
      {"famB", "c1", "Biological"},   {"famB", "c2", "Adopted"},  {"famC", "p1", "Parent"},
      {"famC", "m2", "Parent"},       {"famC", "c3", ""},         {"famD", "uh", "Parent"},
      {"famD", "au", "Parent"},       {"famD", "cz", "Foster"},   {"famF", "c1", "Parent"},
      {"famF", "sp", "Parent"},       {"famF", "gc", "Biological"}, {"famG", "c3", "Parent"},
      {"famN", "ghost", "Parent"},    {"famN", "n1", "Biological"}, {"famN", "n2", "Biological"},
  };
  for (const auto& link : links) {
    body += std::string("<PedigreeLink Family=\"") + link[0] + "\" Individual=\"" + link[1] + "\"";
    if (*link[2]) body += std::string(" PedigreeLink=\"") + link[2] + "\"";
    body += "/>";
  }
  body += "</PedigreeLinks><Labels><Label/></Labels>"
          "<EmotionalRelationships><EmotionalRelationship Entity1=\"p1\" Entity2=\"lone\"/></EmotionalRelationships>";
  return test_support::withTwoMaps(body);
}

TEST(Kinship, EveryModeOverOneFamily) {
  struct Case {
    const char* mode;
    Ids selection;
    Ids expected;
  };
  const Ids component = {"gp1", "gp2", "ex", "p1", "au", "half", "m1", "m2", "uh", "c1", "c2", "c3", "cz", "sp",
                         "gc", "famA", "famE", "famB", "famC", "famD", "famF", "famG"};
  const Case cases[] = {
      {"parents", {"c1"}, {"p1", "m1", "famB"}},
      {"parents", {"lone"}, {}},
      {"parents", {"famB"}, {"gp1", "gp2", "famA"}},  // a family stands for its parents
      {"parents", {"c1", "p1"}, {"gp1", "gp2", "p1", "m1", "famA", "famB"}},
      {"parents", {"n1"}, {}},  // the only parent no longer exists
      {"parents", {"nobody", "Labels#0", "Individuals#18", ""}, {}},

      // Both parents' children in all their families, and the lone-parent family of one of them.
      {"children", {"famB"}, {"c1", "c2", "c3", "famG"}},
      {"children", {"gc"}, {}},

      {"mates", {"p1"}, {"m1", "m2"}},
      {"mates", {"gp2"}, {"gp1", "ex"}},
      {"mates", {"c3"}, {}},  // parent alone in a family

      {"siblings", {"c1"}, {"c2"}},  // adopted counts, the half-sibling through famC does not
      {"siblings", {"p1"}, {"au"}},  // nor the one through gp2's other family
      {"siblings", {"n1"}, {"n2"}},
      {"siblings", {"lone"}, {}},

      {"generation", {"p1"},
       {"gp1", "gp2", "p1", "m1", "m2", "c1", "c2", "c3", "famA", "famB", "famC", "famG"}},
      {"generation", {"lone"}, {"lone"}},

      // Across GenoMaps; a family without an existing parent is never added.
      {"entire", {"c1"}, component},
      {"entire", {"famF"}, component},
      {"entire", {"n1"}, {"n1", "n2"}},
      {"entire", {"lone"}, {"lone"}},

      // Aunts, uncles and the ancestors' other partners, but not cousins or half-siblings.
      {"ancestors", {"c1"},
       {"gp1", "gp2", "ex", "p1", "au", "m1", "m2", "c1", "c2", "sp", "famA", "famE", "famB", "famC", "famF"}},
      {"ancestors", {"lone"}, {"lone"}},

      {"descendants", {"gp1"},
       {"gp1", "gp2", "p1", "au", "m1", "m2", "uh", "c1", "c2", "c3", "cz", "sp", "gc", "famA", "famB", "famC",
        "famD", "famF", "famG"}},
      {"descendants", {"gc"}, {"gc"}},

      {"directAncestors", {"c1"}, {"gp1", "gp2", "p1", "m1", "c1", "famA", "famB"}},
      {"directAncestors", {"gp1"}, {"gp1"}},

      // famB has one selected and one unselected parent: not added.
      {"directDescendants", {"p1"}, {"p1", "c1", "c2", "c3", "gc", "famG"}},

      {"direct", {"p1"}, {"gp1", "gp2", "p1", "c1", "c2", "c3", "gc", "famA", "famG"}},
      {"direct", {}, {}},
  };
  GenoDocument doc = family();
  for (const Case& c : cases) {
    std::string what = std::string(c.mode) + " of";
    for (const std::string& id : c.selection) what += " " + id;
    EXPECT_EQ(selectKin(doc, c.selection, c.mode), c.expected) << what;
  }
  EXPECT_EQ(test_support::messageOf([&] { selectKin(doc, {"p1"}, "cousins"); }), "Unknown selection mode cousins");
}

TEST(Kinship, InvertSelectsTheOtherPeopleAndFamiliesOfTheMap) {
  GenoDocument doc = family();
  const Ids everyone = {"gp1", "gp2", "ex", "p1", "au", "half", "m1", "m2", "uh", "c1", "c2", "c3", "sp", "gc",
                        "n1", "n2", "lone", "Individuals#18", "famA", "famE", "famB", "famC", "famD", "famF",
                        "famG", "famN"};
  // Nothing selected: every individual and family of the active map, never labels or relationships.
  EXPECT_EQ(invertSelection(doc, {}), everyone);
  Ids rest(everyone);
  std::erase(rest, "p1");
  std::erase(rest, "famB");
  std::erase(rest, "Individuals#18");
  EXPECT_EQ(invertSelection(doc, {"p1", "famB", "Individuals#18", "Labels#0"}), rest);
  EXPECT_EQ(invertSelection(doc, {}, "Second"), Ids{"cz"});
  doc.setActiveMap("Second");
  EXPECT_EQ(invertSelection(doc, {"cz"}), Ids{});
}

}  // namespace
}  // namespace tressolind
