// The undo journal: undo and redo give back exactly the document before and
// after each change, whatever the change did to the tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/editing.h"
#include "tressolind/synth.h"
#include "tressolind/undo_journal.h"

namespace tressolind {
namespace {

using Edit = std::function<void(GenoDocument&)>;

struct EditCase {
  const char* name;
  Edit edit;
};

// The people of a document, by ID, in document order.
std::vector<std::string> peopleIds(const GenoDocument& doc) {
  std::vector<std::string> ids;
  for (const XmlElement* person : doc.individuals()) ids.push_back(person->attrOr("ID"));
  return ids;
}

XmlElement& collection(GenoDocument& doc, std::string_view tag) { return doc.coll(tag); }

const std::vector<EditCase>& editCases() {
  static const std::vector<EditCase> cases = {
      {"add a person", [](GenoDocument& d) { addIndividual(d, "F", {500, 500}); }},
      {"add a son", [](GenoDocument& d) { addChild(d, peopleIds(d)[6], "M"); }},
      {"delete people far apart",
       [](GenoDocument& d) {
         std::vector<std::string> ids = peopleIds(d);
         deleteObjects(d, {ids[1], ids[ids.size() / 2], ids[ids.size() - 2]});
       }},
      {"move people", [](GenoDocument& d) { moveObjects(d, {peopleIds(d)[3], peopleIds(d)[4]}, 40, -20); }},
      {"put a person on another map",
       [](GenoDocument& d) { firstChild(d.individuals()[5], "Position")->setAttr("GenoMap", "Elsewhere"); }},
      {"rename a person", [](GenoDocument& d) { setNames(d, peopleIds(d)[2], {{"First", "Zoë"}, {"Last", "Ng"}}); }},
      {"swap two people in the collection",
       [](GenoDocument& d) {
         auto& kids = collection(d, "Individuals").kids;
         size_t first = SIZE_MAX;
         for (size_t i = 0; i < kids.size(); ++i) {
           if (!kids[i].isElement()) continue;
           if (first == SIZE_MAX) first = i;
           else if (i > first + 6) {
             std::swap(kids[first], kids[i]);
             break;
           }
         }
       }},
      {"reverse the families",
       [](GenoDocument& d) {
         auto& kids = collection(d, "Families").kids;
         std::reverse(kids.begin(), kids.end());
       }},
      {"add a map", [](GenoDocument& d) { newMap(d); }},
      {"reorder the maps", [](GenoDocument& d) { mapOrder(d, "name"); }},
      {"delete a map", [](GenoDocument& d) { deleteMap(d, d.genoMaps().back()->attrOr("Name")); }},
      {"edit Global", [](GenoDocument& d) { setPathText(d.root(), "Global/Display/SymbolNotation", "nsgc"); }},
      {"set an attribute of the root", [](GenoDocument& d) { d.root().setAttr("LibraryID", "case-1"); }},
      {"drop a whole collection",
       [](GenoDocument& d) { removeChild(d.root(), &collection(d, "PedigreeLinks")); }},
      {"add a collection before the others",
       [](GenoDocument& d) { d.root().insertElement(0, makeElement("Bookmarks")).appendElement("Bookmark"); }},
      {"change text between objects",
       [](GenoDocument& d) {
         for (auto& kid : collection(d, "Individuals").kids) {
           if (kid.isText()) {
             kid = XmlNode(std::string("\n\t"));
             break;
           }
         }
       }},
      {"change nothing", [](GenoDocument&) {}},
  };
  return cases;
}

class JournalEdit : public testing::TestWithParam<size_t> {};

TEST_P(JournalEdit, UndoAndRedoGiveBackExactlyTheDocumentBeforeAndAfter) {
  const EditCase& edit = editCases()[GetParam()];
  GenoDocument doc = synthesizeDocument(40, 3);
  UndoJournal journal;
  journal.reset(doc);
  const std::string before = doc.toXml();

  journal.begin(doc);
  edit.edit(doc);
  journal.record(doc);
  const std::string after = doc.toXml();
  EXPECT_EQ(after == before, std::string(edit.name) == "change nothing") << edit.name;
  int label = 0;

  // A step that only moved objects says so and leaves each object's element
  // in place (a kept drawing of the document is then told what moved).
  const bool onlyMoves = std::string(edit.name) == "move people" || std::string(edit.name) == "change nothing";
  auto checkMoves = [&](const char* way) {
    const PositionMoves& moves = journal.lastMoves();
    EXPECT_EQ(moves.only, onlyMoves) << edit.name << ", " << way;
    if (!moves.only) return;
    EXPECT_EQ(moves.objects.empty(), std::string(edit.name) == "change nothing") << edit.name << ", " << way;
    for (const XmlElement* moved : moves.objects) {
      bool found = false;
      for (const XmlNode& top : doc.root().kids)
        if (const XmlElement* items = top.element())
          for (const XmlNode& item : items->kids) found = found || item.element() == moved;
      EXPECT_TRUE(found) << edit.name << ", " << way << ": a moved object is not in the document";
    }
  };
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(journal.undo(doc, label)) << edit.name;
    EXPECT_EQ(doc.toXml(), before) << edit.name;
    checkMoves("undo");
    EXPECT_EQ(journal.undoCount(), 0u);
    ASSERT_TRUE(journal.redo(doc, label)) << edit.name;
    EXPECT_EQ(doc.toXml(), after) << edit.name;
    checkMoves("redo");
  }
  EXPECT_EQ(label, 0) << "only whole documents carry labels";

  // The base follows: a second change on top is undone on its own.
  journal.begin(doc);
  addIndividual(doc, "M", {-900, 900});
  journal.record(doc);
  ASSERT_TRUE(journal.undo(doc, label));
  EXPECT_EQ(doc.toXml(), after) << edit.name;
  ASSERT_TRUE(journal.undo(doc, label));
  EXPECT_EQ(doc.toXml(), before) << edit.name;
  EXPECT_FALSE(journal.undo(doc, label));
}

INSTANTIATE_TEST_SUITE_P(Edits, JournalEdit, testing::Range<size_t>(0, editCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name = editCases()[info.param].name;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(UndoJournal, EveryEditOfASessionUndoesAndRedoesInTurn) {
  GenoDocument doc = synthesizeDocument(40, 5);
  UndoJournal journal;
  journal.reset(doc);
  std::vector<std::string> states{doc.toXml()};
  for (const EditCase& edit : editCases()) {
    journal.begin(doc);
    edit.edit(doc);
    journal.record(doc);
    states.push_back(doc.toXml());
  }
  int label = 0;
  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(journal.undo(doc, label));
    ASSERT_EQ(doc.toXml(), states[k - 1]) << "undoing " << editCases()[k - 1].name;
  }
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(journal.redo(doc, label));
    ASSERT_EQ(doc.toXml(), states[k]) << "redoing " << editCases()[k - 1].name;
  }
}

// Switching the active map is no undo step: undo returns to the document as
// it was when the change began, and redo to the one undo started from.
TEST(UndoJournal, ChangesOutsideStepsBelongToTheStatesAroundThem) {
  GenoDocument doc = synthesizeDocument(30, 2);
  ASSERT_GE(doc.genoMaps().size(), 2u);
  const std::string first = doc.genoMaps()[0]->attrOr("Name");
  const std::string second = doc.genoMaps()[1]->attrOr("Name");
  UndoJournal journal;
  journal.reset(doc);

  doc.setActiveMap(second);  // before the change: part of the state undo returns to
  journal.noteOutsideChange();
  const std::string before = doc.toXml();
  journal.begin(doc);
  setNames(doc, peopleIds(doc)[0], {{"First", "Ada"}});
  journal.record(doc);
  const std::string after = doc.toXml();

  doc.setActiveMap(first);  // after the change, before undo
  journal.noteOutsideChange();
  const std::string afterSwitch = doc.toXml();
  int label = 0;
  ASSERT_TRUE(journal.undo(doc, label));
  EXPECT_EQ(doc.toXml(), before);
  doc.setActiveMap(first);  // again between undo and redo
  journal.noteOutsideChange();
  const std::string undoneSwitch = doc.toXml();
  ASSERT_TRUE(journal.redo(doc, label));
  EXPECT_EQ(doc.toXml(), afterSwitch);
  ASSERT_TRUE(journal.undo(doc, label));
  EXPECT_EQ(doc.toXml(), undoneSwitch);
  EXPECT_NE(after, afterSwitch);
}

TEST(UndoJournal, KeepsTheNewest200StepsAndEmptiesRedoOnAChange) {
  GenoDocument doc = GenoDocument::blank();
  UndoJournal journal;
  journal.reset(doc);
  std::vector<std::string> states{doc.toXml()};
  for (int k = 0; k < 201; ++k) {
    journal.begin(doc);
    addIndividual(doc, k % 2 ? "M" : "F", {k * 10.0, 0});
    journal.record(doc);
    states.push_back(doc.toXml());
  }
  EXPECT_EQ(journal.undoCount(), 200u);
  int label = 0;
  for (int k = 0; k < 200; ++k) ASSERT_TRUE(journal.undo(doc, label));
  EXPECT_EQ(doc.toXml(), states[1]) << "200 undos reach the state after the first change";
  EXPECT_FALSE(journal.undo(doc, label));
  EXPECT_EQ(journal.redoCount(), 200u);

  ASSERT_TRUE(journal.redo(doc, label));
  journal.begin(doc);
  addIndividual(doc, "M", {0, 300});
  journal.record(doc);
  EXPECT_EQ(journal.redoCount(), 0u);
  EXPECT_FALSE(journal.redo(doc, label));
}

// Opening files: the document left behind is the step; undo and redo
// exchange whole documents and hand back the caller's label of each.
TEST(UndoJournal, WholeDocumentsComeBackWithTheirLabels) {
  GenoDocument doc = synthesizeDocument(20, 1);
  UndoJournal journal;
  journal.reset(doc);
  journal.begin(doc);
  addIndividual(doc, "M", {0, 0});
  journal.record(doc);

  std::vector<std::string> states{doc.toXml()};
  int label = 1;  // the first document is protected
  for (int opened = 0; opened < 3; ++opened) {
    GenoDocument next = synthesizeDocument(10 + opened, 9 + opened);
    journal.recordOpened(doc, label);
    std::swap(doc, next);  // the page makes the opened document current
    label = 0;
    states.push_back(doc.toXml());
    // An edit of the opened document, its base made on first use.
    journal.begin(doc);
    setNames(doc, peopleIds(doc)[0], {{"First", "Edited"}});
    journal.record(doc);
    states.push_back(doc.toXml());
  }

  std::vector<int> labels;
  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(journal.undo(doc, label));
    ASSERT_EQ(doc.toXml(), states[k - 1]) << k;
    labels.push_back(label);
  }
  EXPECT_EQ(labels, (std::vector<int>{0, 0, 0, 0, 0, 1}));
  ASSERT_TRUE(journal.undo(doc, label));  // the first edit
  EXPECT_FALSE(journal.undo(doc, label));
  ASSERT_TRUE(journal.redo(doc, label));
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(journal.redo(doc, label));
    ASSERT_EQ(doc.toXml(), states[k]) << k;
  }
  EXPECT_EQ(label, 0);
}

// A new document made inside a change: the document as it was before the
// change comes back, even when the change edited it first.
TEST(UndoJournal, ReplacementInsideAChangeKeepsTheStateBeforeIt) {
  GenoDocument doc = synthesizeDocument(20, 4);
  UndoJournal journal;
  journal.reset(doc);
  const std::string before = doc.toXml();
  journal.begin(doc);
  addIndividual(doc, "F", {1, 1});
  doc = GenoDocument::blank();
  journal.recordReplacement(0);
  int label = 0;
  ASSERT_TRUE(journal.undo(doc, label));
  EXPECT_EQ(doc.toXml(), before);
  ASSERT_TRUE(journal.redo(doc, label));
  EXPECT_EQ(doc.toXml(), GenoDocument::blank().toXml());
}

TEST(UndoJournal, ATextStepThatDoesNotParseStaysAndChangesNothing) {
  GenoDocument doc = synthesizeDocument(5, 1);
  UndoJournal journal;
  journal.reset(doc);
  journal.recordText("", 0);
  const std::string now = doc.toXml();
  int label = 0;
  EXPECT_THROW(journal.undo(doc, label), Error);
  EXPECT_EQ(doc.toXml(), now);
  EXPECT_EQ(journal.undoCount(), 1u);
  EXPECT_EQ(journal.redoCount(), 0u);

  journal.recordText(GenoDocument::blank().toXml(), 0);
  ASSERT_TRUE(journal.undo(doc, label));
  EXPECT_EQ(doc.toXml(), GenoDocument::blank().toXml());
  ASSERT_TRUE(journal.redo(doc, label));
  EXPECT_EQ(doc.toXml(), now);
}

// Steps keep only what changed: one move on a large document keeps the two
// images of each moved person and of the families that followed them.
TEST(UndoJournal, AStepKeepsOnlyTheTouchedObjects) {
  GenoDocument doc = synthesizeDocument(2000, 7);
  UndoJournal journal;
  journal.reset(doc);
  journal.begin(doc);
  setNames(doc, peopleIds(doc)[1000], {{"First", "Only"}});
  journal.record(doc);
  EXPECT_FALSE(journal.settled()) << "compared later, not inside the change";
  journal.settle(doc);
  EXPECT_EQ(journal.imageCount(), 2u);
  journal.begin(doc);
  deleteObjects(doc, {peopleIds(doc)[10], peopleIds(doc)[1500]});
  journal.record(doc);
  journal.settle(doc);
  EXPECT_LT(journal.imageCount(), 40u);
}

}  // namespace
}  // namespace tressolind
