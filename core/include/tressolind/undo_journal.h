// Undo and redo for the editor: each step keeps only what one change touched.
//
// Editing operations change the XML tree in place and record nothing, so the
// journal finds out for itself what a change did. It keeps a base copy of the
// document as it stood after the last step. After a change it compares the
// document with the base, object by object (the children of the root's
// children: individuals, families, links, maps, the parts of Global ...),
// keeps the before- and after-images of the objects that were added, removed
// or changed, and brings the base up to date for those objects alone. Undo
// and redo put those images back into the document (and the base).
//
// A document replaced as a whole (opened, imported, started afresh) is one
// step holding the other document itself; undo and redo exchange the two.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

namespace journal_detail {
struct Delta;
}

// What the last undo or redo did when it only moved objects.
struct PositionMoves {
  // Nothing changed but the Position of these objects, each changed in place
  // (it keeps its element); false after any other step or none.
  bool only = true;
  std::vector<const XmlElement*> objects;
};

class UndoJournal {
 public:
  static constexpr size_t kDefaultLimit = 200;

  explicit UndoJournal(size_t limit = kDefaultLimit);
  ~UndoJournal();
  UndoJournal(const UndoJournal&) = delete;
  UndoJournal& operator=(const UndoJournal&) = delete;

  // Starts over with `doc` as the current document: no steps either way.
  void reset(const GenoDocument& doc);

  // The document is about to be (or was) changed outside any step: switching
  // the active map, the case library's ID. The next begin, undo or redo
  // compares the document with the base to take those changes in; without
  // this note they save that comparison. Changes left unnoted become part of
  // the next step recorded.
  void noteOutsideChange() { outside_ = true; }

  // Call before a change: makes the base when it is still to be made and
  // takes noted changes made outside any step into it, so that the next step
  // holds only what its own change did. Returns whether there were any.
  bool begin(const GenoDocument& doc);

  // Records one step: what changed in `doc` since begin (possibly nothing:
  // the step is kept all the same and its undo changes nothing). Empties redo.
  // The comparison that finds out what changed waits for settle (or for the
  // next begin, undo or redo), so that it need not delay showing the change.
  void record(const GenoDocument& doc);

  // Compares `doc` with the base for a step recorded and not yet compared;
  // nothing to do otherwise. For an idle moment after a change was shown.
  void settle(const GenoDocument& doc);
  bool settled() const;

  // Records one step for a document that replaced the current one as a whole
  // during a change (a new document): the base, the document as it stood
  // before the change, is the step's before-image. `label` is the caller's
  // mark for the document left behind; undo hands it back.
  void recordReplacement(int label);

  // As recordReplacement, for a document replaced outside a change (opening a
  // file): `previous` is the document left behind; its tree moves into the step
  // and `previous` is left holding an empty document.
  void recordOpened(GenoDocument& previous, int label);

  // Records one step whose before-image is the whole document `xml`. Parsing
  // it back need not give the very tree it was written from (adjacent text
  // runs join), which the steps before it were taken on; so they are dropped
  // and this step is the oldest one.
  void recordText(std::string xml, int label);

  // Restores the state before the newest step into `doc`, in place. `label` is
  // the caller's mark of the current document; after a whole-document step it
  // holds the mark of the document brought back. False when there is nothing
  // to undo. A step whose before-image fails to parse stays where it was and
  // the failure is thrown.
  bool undo(GenoDocument& doc, int& label);
  bool redo(GenoDocument& doc, int& label);

  // After undo or redo: whether it only moved objects, and which.
  const PositionMoves& lastMoves() const { return moves_; }

  size_t undoCount() const { return undo_.size(); }
  size_t redoCount() const { return redo_.size(); }
  size_t limit() const { return limit_; }

  // Makes the base copy now when it is still to be made (after a reset or a
  // whole-document step): lets the caller do that work while the user is idle.
  void prepare(const GenoDocument& doc);

  // Objects held by the steps as images, for measurements.
  size_t imageCount() const;

 private:
  struct Step;
  bool step(std::deque<std::unique_ptr<Step>>& from, std::deque<std::unique_ptr<Step>>& to, GenoDocument& doc,
            int& label, bool forward);
  void push(std::deque<std::unique_ptr<Step>>& stack, std::unique_ptr<Step> step);
  void rebase(const GenoDocument& doc);

  size_t limit_;
  std::deque<std::unique_ptr<Step>> undo_;
  std::deque<std::unique_ptr<Step>> redo_;
  // The document as it stood after the last step; absent until first needed.
  std::unique_ptr<XmlElement> base_;
  bool outside_ = false;
  PositionMoves moves_{false, {}};
};

// The top-level objects of a document (children of the root's children): a
// cheap measure of its size, for deciding how soon to write copies of it.
size_t topLevelObjectCount(const GenoDocument& doc);

}  // namespace tressolind
