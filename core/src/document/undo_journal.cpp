// The undo journal: steps that keep only what a change touched (see the header).
//
// A step is a list of deltas leading from the state undo returns to (its
// before-side) to the state redo returns to (its after-side). A delta compares
// two states of the tree two levels deep: the root's own attributes and its
// children, each child element's attributes and children. Children are matched
// by tag and ID where they have one and by position otherwise; a matched child
// below the second level that differs is kept whole, before and after.
#include "tressolind/undo_journal.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tressolind {

namespace journal_detail {

using Kids = decltype(XmlElement::kids);
using Attrs = decltype(XmlElement::attrs);

XmlNode copyNode(const XmlNode& node) {
  return node.isText() ? XmlNode(std::string(node.text())) : XmlNode(node.element()->clone());
}

// A child kept by a step, with its index in the state it belongs to.
struct Placed {
  size_t index;
  XmlNode node;
};

// A child present in both states at these indices, with different content.
struct Changed {
  size_t before;
  size_t after;
  XmlNode was;
  XmlNode now;
};

// The children of one element between two states.
struct KidsPatch {
  std::vector<Placed> removed;   // indices in the before-state, ascending
  std::vector<Placed> inserted;  // indices in the after-state, ascending
  std::vector<Changed> changed;
  bool empty() const { return removed.empty() && inserted.empty() && changed.empty(); }
};

struct ElementPatch {
  bool ownChanged = false;  // tag or attributes
  std::string tagBefore, tagAfter;
  Attrs attrsBefore, attrsAfter;
  KidsPatch kids;
  bool empty() const { return !ownChanged && kids.empty(); }
};

// A root child present in both states whose own content changed.
struct Nested {
  size_t before;
  size_t after;
  ElementPatch patch;
};

struct Delta {
  ElementPatch root;
  std::vector<Nested> nested;
  bool empty() const { return root.empty() && nested.empty(); }
  size_t images() const {
    auto count = [](const KidsPatch& k) { return k.removed.size() + k.inserted.size() + 2 * k.changed.size(); };
    size_t n = count(root.kids);
    for (const Nested& entry : nested) n += count(entry.patch.kids);
    return n;
  }
};

namespace {

bool sameAttrs(const Attrs& a, const Attrs& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].name == b[i].name) || !(a[i].value == b[i].value)) return false;
  }
  return true;
}

const std::string* idOf(const XmlNode& node) { return node.isText() ? nullptr : node.element()->attr("ID"); }

// Two children stand for the same object: both text, or elements of one tag
// with the same ID. Objects without an ID (pedigree links, relationships,
// labels) are told apart by their attributes when `byAttrs`, so that removing
// one link does not pair every later link with its neighbour.
bool sameKey(const XmlNode& b, const XmlNode& a, bool byAttrs) {
  if (b.isText() || a.isText()) return b.isText() && a.isText();
  const XmlElement& x = *b.element();
  const XmlElement& y = *a.element();
  if (!(x.tag == y.tag)) return false;
  const std::string* i = x.attr("ID");
  const std::string* j = y.attr("ID");
  if ((i == nullptr) != (j == nullptr)) return false;
  if (i) return *i == *j;
  return !byAttrs || sameAttrs(x.attrs, y.attrs);
}

// The indices of a longest strictly increasing run within `values`.
std::vector<size_t> longestIncreasing(const std::vector<size_t>& values) {
  std::vector<size_t> tails;  // index into values of the smallest tail per length
  std::vector<size_t> previous(values.size(), SIZE_MAX);
  for (size_t k = 0; k < values.size(); ++k) {
    auto at = std::lower_bound(tails.begin(), tails.end(), values[k],
                               [&](size_t t, size_t v) { return values[t] < v; });
    if (at != tails.begin()) previous[k] = *(at - 1);
    if (at == tails.end()) tails.push_back(k);
    else *at = k;
  }
  std::vector<size_t> run;
  for (size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = previous[k]) run.push_back(k);
  std::reverse(run.begin(), run.end());
  return run;
}

}  // namespace

// Compares trees and builds deltas. Keeps its work list between calls.
class Differ {
 public:
  // Deep equality of two elements, without recursion. Children are visited
  // in document order, the order in which a tree read from a file lies in
  // memory.
  bool equal(const XmlElement& a, const XmlElement& b) {
    if (!sameOwn(a, b)) return false;
    work_.clear();
    work_.push_back({&a, &b, 0});
    while (!work_.empty()) {
      Frame& top = work_.back();
      if (top.next == top.x->kids.size()) {
        work_.pop_back();
        continue;
      }
      const XmlNode& p = top.x->kids[top.next];
      const XmlNode& q = top.y->kids[top.next];
      ++top.next;
      if (p.isText() != q.isText()) return false;
      if (p.isText()) {
        if (!(p.text() == q.text())) return false;
      } else {
        if (!sameOwn(*p.element(), *q.element())) return false;
        if (!p.element()->kids.empty()) work_.push_back({p.element(), q.element(), 0});
      }
    }
    return true;
  }

  bool equal(const XmlNode& a, const XmlNode& b) {
    if (a.isText() || b.isText()) return a.isText() && b.isText() && a.text() == b.text();
    return equal(*a.element(), *b.element());
  }

  Delta diff(const XmlElement& before, const XmlElement& after) {
    Delta delta;
    delta.root = diffElement(before, after, &delta.nested);
    return delta;
  }

 private:
  // The patch of one element; with `nested`, matched child elements are
  // compared one level further and their patches go there.
  ElementPatch diffElement(const XmlElement& before, const XmlElement& after, std::vector<Nested>* nested) {
    ElementPatch patch;
    if (!(before.tag == after.tag) || !sameAttrs(before.attrs, after.attrs)) {
      patch.ownChanged = true;
      patch.tagBefore = before.tag;
      patch.tagAfter = after.tag;
      patch.attrsBefore = before.attrs;
      patch.attrsAfter = after.attrs;
    }
    diffKids(before.kids, after.kids, patch.kids, nested);
    return patch;
  }

  void match(const Kids& b, size_t i, const Kids& a, size_t j, KidsPatch& out, std::vector<Nested>* nested) {
    if (nested && b[i].isElement() && a[j].isElement()) {
      ElementPatch inner = diffElement(*b[i].element(), *a[j].element(), nullptr);
      if (!inner.empty()) nested->push_back({i, j, std::move(inner)});
    } else if (!equal(b[i], a[j])) {
      out.changed.push_back({i, j, copyNode(b[i]), copyNode(a[j])});
    }
  }

  void diffKids(const Kids& b, const Kids& a, KidsPatch& out, std::vector<Nested>* nested) {
    const size_t nb = b.size(), na = a.size();
    // Below the root's children, objects without ID are keyed by attributes.
    const bool byAttrs = nested == nullptr;
    size_t head = 0;
    while (head < nb && head < na && sameKey(b[head], a[head], byAttrs)) {
      match(b, head, a, head, out, nested);
      ++head;
    }
    size_t tail = 0;
    while (tail < nb - head && tail < na - head && sameKey(b[nb - 1 - tail], a[na - 1 - tail], byAttrs)) ++tail;
    const size_t endB = nb - tail, endA = na - tail;
    if (head == endB) {
      for (size_t j = head; j < endA; ++j) out.inserted.push_back({j, copyNode(a[j])});
    } else if (head == endA) {
      for (size_t i = head; i < endB; ++i) out.removed.push_back({i, copyNode(b[i])});
    } else {
      diffMiddle(b, head, endB, a, head, endA, out, nested, byAttrs);
    }
    for (size_t k = tail; k > 0; --k) match(b, nb - k, a, na - k, out, nested);
  }

  // The differing middle parts: children are paired by key (tag and ID, the
  // n-th of a kind without ID with the n-th), the longest run of pairs in the
  // same order is kept, and everything else is removed or inserted.
  void diffMiddle(const Kids& b, size_t fromB, size_t endB, const Kids& a, size_t fromA, size_t endA, KidsPatch& out,
                  std::vector<Nested>* nested, bool byAttrs) {
    auto keysOf = [byAttrs](const Kids& kids, size_t from, size_t end) {
      std::vector<std::string> keys;
      keys.reserve(end - from);
      std::unordered_map<std::string, size_t> seen;
      for (size_t k = from; k < end; ++k) {
        std::string key;
        if (kids[k].isText()) {
          key = "\x01";
        } else {
          key = kids[k].element()->tag;
          key += '\x02';
          if (const std::string* id = idOf(kids[k])) {
            key += *id;
          } else {
            key += '\x03';
            if (byAttrs) {
              for (const auto& attr : kids[k].element()->attrs) {
                key += attr.name;
                key += '\x05';
                key += attr.value;
                key += '\x05';
              }
            }
          }
        }
        size_t n = seen[key]++;
        key += '\x04';
        key += std::to_string(n);
        keys.push_back(std::move(key));
      }
      return keys;
    };
    std::vector<std::string> keysB = keysOf(b, fromB, endB);
    std::vector<std::string> keysA = keysOf(a, fromA, endA);
    std::unordered_map<std::string_view, size_t> whereB;
    whereB.reserve(keysB.size());
    for (size_t k = 0; k < keysB.size(); ++k) whereB.emplace(keysB[k], k);
    std::vector<size_t> pairedA, pairedB;  // candidates in A order
    for (size_t k = 0; k < keysA.size(); ++k) {
      auto found = whereB.find(keysA[k]);
      if (found == whereB.end()) continue;
      pairedA.push_back(k);
      pairedB.push_back(found->second);
    }
    std::vector<size_t> kept = longestIncreasing(pairedB);
    std::vector<char> keptB(keysB.size(), 0), keptA(keysA.size(), 0);
    for (size_t k : kept) {
      keptB[pairedB[k]] = 1;
      keptA[pairedA[k]] = 1;
    }
    for (size_t k = 0; k < keysB.size(); ++k) {
      if (!keptB[k]) out.removed.push_back({fromB + k, copyNode(b[fromB + k])});
    }
    for (size_t k = 0; k < keysA.size(); ++k) {
      if (!keptA[k]) out.inserted.push_back({fromA + k, copyNode(a[fromA + k])});
    }
    for (size_t k : kept) match(b, fromB + pairedB[k], a, fromA + pairedA[k], out, nested);
  }

  // Tag, attributes and number of children.
  static bool sameOwn(const XmlElement& x, const XmlElement& y) {
    return x.kids.size() == y.kids.size() && x.tag == y.tag && sameAttrs(x.attrs, y.attrs);
  }

  struct Frame {
    const XmlElement* x;
    const XmlElement* y;
    size_t next;
  };
  std::vector<Frame> work_;
};

namespace {

// Whether two objects differ in nothing but the content of their Position
// children (a move).
bool onlyPositionsDiffer(const XmlElement& x, const XmlElement& y) {
  if (!(x.tag == y.tag) || x.kids.size() != y.kids.size() || !sameAttrs(x.attrs, y.attrs)) return false;
  static Differ compare;
  bool differ = false;
  for (size_t k = 0; k < x.kids.size(); ++k) {
    const XmlElement* p = x.kids[k].element();
    const XmlElement* q = y.kids[k].element();
    // A Position's attributes (its map, its stacking) stay: only its points move.
    const bool position = p && q && p->tag == "Position" && q->tag == "Position" && sameAttrs(p->attrs, q->attrs);
    if (compare.equal(x.kids[k], y.kids[k])) continue;
    if (!position) return false;
    differ = true;
  }
  return differ;
}

// Brings `kids` from one side of the patch to the other. With `moves`, an
// object whose two sides differ only in position keeps its element and gets
// the other side's Position, and is listed there; anything else clears
// moves->only.
void applyKids(Kids& kids, const KidsPatch& patch, bool forward, PositionMoves* moves) {
  for (const Changed& c : patch.changed) {
    size_t at = forward ? c.before : c.after;
    if (at >= kids.size()) continue;
    const XmlNode& side = forward ? c.now : c.was;
    XmlElement* here = kids[at].element();
    if (moves && here && side.isElement() && onlyPositionsDiffer(*here, *side.element())) {
      for (size_t k = 0; k < here->kids.size(); ++k)
        if (here->kids[k].isElement() && here->kids[k].element()->tag == "Position")
          here->kids[k] = copyNode(side.element()->kids[k]);
      moves->objects.push_back(here);
      continue;
    }
    if (moves) moves->only = false;
    kids[at] = copyNode(side);
  }
  const std::vector<Placed>& drops = forward ? patch.removed : patch.inserted;
  const std::vector<Placed>& adds = forward ? patch.inserted : patch.removed;
  if (drops.empty() && adds.empty()) return;
  if (moves) moves->only = false;
  Kids out;
  out.reserve(kids.size() + adds.size());
  size_t d = 0, n = 0;
  auto addDue = [&] {
    while (n < adds.size() && adds[n].index <= out.size()) out.push_back(copyNode(adds[n++].node));
  };
  for (size_t i = 0; i < kids.size(); ++i) {
    addDue();
    if (d < drops.size() && drops[d].index == i) {
      ++d;
      continue;
    }
    out.push_back(std::move(kids[i]));
  }
  addDue();
  while (n < adds.size()) out.push_back(copyNode(adds[n++].node));
  kids = std::move(out);
}

void applyElement(XmlElement& element, const ElementPatch& patch, bool forward, PositionMoves* moves) {
  if (patch.ownChanged) {
    element.tag = forward ? patch.tagAfter : patch.tagBefore;
    element.attrs = forward ? patch.attrsAfter : patch.attrsBefore;
    if (moves) moves->only = false;
  }
  applyKids(element.kids, patch.kids, forward, moves);
}

// With `moves`, objects (the children of the root's children) that only
// move are changed in place and listed there.
void applyDelta(XmlElement& root, const Delta& delta, bool forward, PositionMoves* moves = nullptr) {
  for (const Nested& entry : delta.nested) {
    size_t at = forward ? entry.before : entry.after;
    if (at < root.kids.size() && root.kids[at].isElement())
      applyElement(*root.kids[at].element(), entry.patch, forward, moves);
  }
  // The root's own children are whole collections and settings.
  if (moves && !delta.root.empty()) moves->only = false;
  applyElement(root, delta.root, forward, nullptr);
}

void swapSides(KidsPatch& kids) {
  std::swap(kids.removed, kids.inserted);
  for (Changed& c : kids.changed) {
    std::swap(c.before, c.after);
    std::swap(c.was, c.now);
  }
}

// The same delta read the other way round.
Delta inverted(Delta delta) {
  auto flip = [](ElementPatch& patch) {
    std::swap(patch.tagBefore, patch.tagAfter);
    std::swap(patch.attrsBefore, patch.attrsAfter);
    swapSides(patch.kids);
  };
  flip(delta.root);
  for (Nested& entry : delta.nested) {
    std::swap(entry.before, entry.after);
    flip(entry.patch);
  }
  return delta;
}

}  // namespace

}  // namespace journal_detail

using journal_detail::Delta;

struct UndoJournal::Step {
  // Partial step: deltas from the before-side to the after-side, in order.
  std::vector<Delta> deltas;
  // Recorded, not yet compared: the base is still its before-side and the
  // document its after-side.
  bool pending = false;
  // Whole-document step: the document on the other side, and the caller's
  // label for it. Kept as a tree, not as text: the partial steps next to it
  // were taken on that very tree, and a tree parsed back from text may be
  // shaped differently (adjacent text runs join). Only recordText starts
  // from text.
  bool whole = false;
  std::optional<GenoDocument> tree;
  std::string text;
  int label = 0;
};

namespace {

journal_detail::Differ& differ() {
  static journal_detail::Differ instance;
  return instance;
}

}  // namespace

UndoJournal::UndoJournal(size_t limit) : limit_(limit == 0 ? 1 : limit) {}
UndoJournal::~UndoJournal() = default;

void UndoJournal::rebase(const GenoDocument& doc) { base_ = doc.root().clone(); }

void UndoJournal::reset(const GenoDocument& doc) {
  undo_.clear();
  redo_.clear();
  base_.reset();
  rebase(doc);
  outside_ = false;
}

void UndoJournal::prepare(const GenoDocument& doc) {
  if (!base_) rebase(doc);
}

bool UndoJournal::begin(const GenoDocument& doc) {
  settle(doc);
  if (!base_) {
    rebase(doc);
    outside_ = false;
    return false;
  }
  if (!outside_) return false;
  outside_ = false;
  Delta delta = differ().diff(*base_, doc.root());
  if (delta.empty()) return false;
  journal_detail::applyDelta(*base_, delta, true);
  return true;
}

void UndoJournal::push(std::deque<std::unique_ptr<Step>>& stack, std::unique_ptr<Step> step) {
  stack.push_back(std::move(step));
  while (stack.size() > limit_) stack.pop_front();
}

void UndoJournal::record(const GenoDocument& doc) {
  auto step = std::make_unique<Step>();
  if (base_) {
    step->pending = true;
  } else {
    // Without a base (begin was not called before the change) what the change
    // did cannot be told apart; the step changes nothing.
    rebase(doc);
  }
  outside_ = false;
  redo_.clear();
  push(undo_, std::move(step));
}

bool UndoJournal::settled() const { return undo_.empty() || !undo_.back()->pending; }

void UndoJournal::settle(const GenoDocument& doc) {
  if (settled()) return;
  Step& step = *undo_.back();
  step.pending = false;
  if (!base_) return;
  Delta delta = differ().diff(*base_, doc.root());
  if (delta.empty()) return;
  journal_detail::applyDelta(*base_, delta, true);
  step.deltas.push_back(std::move(delta));
}

void UndoJournal::recordReplacement(int label) {
  auto step = std::make_unique<Step>();
  step->whole = true;
  step->label = label;
  // Without a base (begin was not called before the change) the document as
  // it was is unknown; the step then holds an empty one.
  step->tree.emplace(base_ ? std::move(base_) : std::make_unique<XmlElement>("GenoPro"));
  base_.reset();
  redo_.clear();
  push(undo_, std::move(step));
}

void UndoJournal::recordOpened(GenoDocument& previous, int label) {
  settle(previous);
  auto step = std::make_unique<Step>();
  step->whole = true;
  step->label = label;
  step->tree.emplace(std::move(previous));
  previous = GenoDocument(std::make_unique<XmlElement>("GenoPro"));
  base_.reset();
  redo_.clear();
  push(undo_, std::move(step));
}

void UndoJournal::recordText(std::string xml, int label) {
  auto step = std::make_unique<Step>();
  step->whole = true;
  step->label = label;
  step->text = std::move(xml);
  undo_.clear();
  redo_.clear();
  push(undo_, std::move(step));
}

bool UndoJournal::step(std::deque<std::unique_ptr<Step>>& from, std::deque<std::unique_ptr<Step>>& to,
                       GenoDocument& doc, int& label, bool forward) {
  settle(doc);
  moves_ = PositionMoves{false, {}};
  if (from.empty()) return false;
  Step& step = *from.back();
  if (step.whole) {
    // Parsing may fail: nothing has changed until it succeeded.
    GenoDocument other = step.tree ? std::move(*step.tree) : GenoDocument::parse(step.text);
    std::swap(doc, other);
    step.tree.emplace(std::move(other));
    step.text.clear();
    std::swap(step.label, label);
    rebase(doc);
    outside_ = false;
  } else {
    if (!base_) rebase(doc);
    // What changed since the step was taken, outside any step, becomes part of
    // it, so that it is undone (or redone) together with it and comes back
    // with the opposite move.
    Delta since;
    if (outside_) since = differ().diff(*base_, doc.root());
    outside_ = false;
    if (!since.empty()) {
      journal_detail::applyDelta(*base_, since, true);
      if (forward) step.deltas.insert(step.deltas.begin(), journal_detail::inverted(std::move(since)));
      else step.deltas.push_back(std::move(since));
    }
    moves_ = PositionMoves{};
    if (forward) {
      for (const Delta& delta : step.deltas) {
        journal_detail::applyDelta(doc.root(), delta, true, &moves_);
        journal_detail::applyDelta(*base_, delta, true);
      }
    } else {
      for (auto it = step.deltas.rbegin(); it != step.deltas.rend(); ++it) {
        journal_detail::applyDelta(doc.root(), *it, false, &moves_);
        journal_detail::applyDelta(*base_, *it, false);
      }
    }
  }
  std::unique_ptr<Step> moved = std::move(from.back());
  from.pop_back();
  push(to, std::move(moved));
  return true;
}

bool UndoJournal::undo(GenoDocument& doc, int& label) { return step(undo_, redo_, doc, label, false); }

bool UndoJournal::redo(GenoDocument& doc, int& label) { return step(redo_, undo_, doc, label, true); }

size_t UndoJournal::imageCount() const {
  size_t n = 0;
  for (const auto* stack : {&undo_, &redo_}) {
    for (const auto& step : *stack) {
      for (const Delta& delta : step->deltas) n += delta.images();
    }
  }
  return n;
}

size_t topLevelObjectCount(const GenoDocument& doc) {
  size_t n = 0;
  for (const XmlNode& top : doc.root().kids) {
    if (!top.isElement()) continue;
    for (const XmlNode& kid : top.element()->kids) n += kid.isElement() ? 1 : 0;
  }
  return n;
}

}  // namespace tressolind
