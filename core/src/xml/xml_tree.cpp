// The element record and the path helpers over it.
#include "tressolind/xml.h"

#include "tressolind/jsformat.h"
#include "xml/xml_read.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <ostream>
#include <vector>

namespace tressolind {

// ---- storage ---------------------------------------------------------------------

namespace xmlstore {

namespace {

// Sanitizer builds give every allocation its own heap block, so that a use
// after free inside a tree is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBatching = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBatching = false;
#else
// Outside sanitizer builds, allocations made while a Batch is open share blocks; otherwise every
// allocation gets its own heap block.
constexpr bool kBatching = true;
#endif
#else
constexpr bool kBatching = true;
#endif

// A shared block: its count of live allocations (plus one while it is still
// being filled), then the allocations, each after a header naming its block.
struct Block {
  // Allocations still held in the block, plus one while it is the block being filled; unref frees
  // the whole block once this reaches zero, so its memory returns only after every allocation in
  // it is released.
  size_t live;
};
// Each allocation is preceded by these bytes, holding the address of its shared block or null for
// an allocation with its own heap block; release reads them back to choose how to free.
constexpr size_t kHeader = 8;  // keeps every allocation 8-byte aligned
// sizeof(Block) rounded up to a multiple of 8, so the first allocation after the block head keeps
// 8-byte alignment.
constexpr size_t kBlockHead = (sizeof(Block) + 7) / 8 * 8;
constexpr size_t kSmallestBlock = 512;
constexpr size_t kLargestBlock = size_t(1) << 20;

// A batch that knows how much it will hold keeps its blocks to a sixteenth of
// that: the unused end of the last block then stays a small part of the tree.
constexpr size_t kSmallestCap = size_t(16) << 10;

// Per-thread state of the open batch; allocate draws from blocks only while depth is above zero.
struct Filling {
  int depth = 0;            // nested batches
  Block* block = nullptr;   // the block being filled
  char* next = nullptr;
  char* end = nullptr;
  // Doubles after each new shared block and is capped by `largest`: 512, 1024, 2048 and so on.
  size_t nextSize = kSmallestBlock;
  size_t largest = kLargestBlock;  // no shared block of this batch is larger
};
thread_local Filling filling;

void unref(Block* block) noexcept {
  if (--block->live == 0) ::operator delete(block);
}

// `live` starts at 1: for a shared block that is the reference held by `filling`, and for a block
// made for one allocation it is that allocation's own reference.
Block* newBlock(size_t bytes) {
  auto* block = static_cast<Block*>(::operator new(bytes));
  block->live = 1;
  return block;
}

// Only the batch's hold is dropped; the block stays alive until the allocations inside it are
// released.
void stopFilling() noexcept {
  if (!filling.block) return;
  unref(filling.block);
  filling.block = nullptr;
  filling.next = filling.end = nullptr;
}

// `need` already includes the header. Example with nextSize 512: a need of 264 gives 272 > 256, so
// it gets a block of its own, and `filling` is left untouched. A need of 40 that does not fit
// opens a new shared block, and the unused end of the old block is left behind.
void* fromBlock(size_t need) {
  if (static_cast<size_t>(filling.end - filling.next) < need) {
    if (need + kBlockHead > filling.nextSize / 2) {
      // Too big to share a block with much else: a block of its own.
      Block* own = newBlock(kBlockHead + need);
      char* at = reinterpret_cast<char*>(own) + kBlockHead;
      std::memcpy(at, &own, sizeof own);
      return at + kHeader;
    }
    stopFilling();
    filling.block = newBlock(filling.nextSize);
    filling.next = reinterpret_cast<char*>(filling.block) + kBlockHead;
    filling.end = reinterpret_cast<char*>(filling.block) + filling.nextSize;
    filling.nextSize = std::min(filling.largest, filling.nextSize * 2);
  }
  char* at = filling.next;
  filling.next += need;
  // Each allocation adds one reference, so the block is freed after its last allocation and the
  // end of filling.
  ++filling.block->live;
  std::memcpy(at, &filling.block, sizeof filling.block);
  return at + kHeader;
}

}  // namespace

// Rounds up to 8 and adds the header: 13 bytes need 16 + 8 = 24. If the addition wraps, need ends
// up below bytes, and that throws bad_alloc.
void* allocate(size_t bytes) {
  const size_t need = kHeader + (bytes + 7) / 8 * 8;
  if (need < bytes) throw std::bad_alloc();
  // depth only rises when kBatching is true, so sanitizer builds always take the plain path below.
  if (filling.depth > 0) return fromBlock(need);
  char* at = static_cast<char*>(::operator new(need));
  const Block* none = nullptr;
  std::memcpy(at, &none, sizeof none);
  return at + kHeader;
}

// A null header means the allocation owns its heap block; otherwise it gives up one reference to
// its shared block.
void release(void* p) noexcept {
  if (!p) return;
  char* at = static_cast<char*>(p) - kHeader;
  Block* block;
  std::memcpy(&block, at, sizeof block);
  if (block) {
    unref(block);
  } else {
    ::operator delete(at);
  }
}

// Only the outermost batch sets the sizes; nested batches share its blocks. Example: expectedBytes
// 1,000,000 gives largest clamp(62,496, 16,384, 1 MiB) = 62,496 and a first block of
// clamp(1,000,000, 512, 62,496) = 62,496. With 0 (as in clone), blocks start at 512 and may grow
// to 1 MiB.
Batch::Batch(size_t expectedBytes) {
  if (!kBatching) return;
  if (filling.depth++ == 0) {
    filling.largest = expectedBytes ? std::clamp(expectedBytes / 16 / 8 * 8, kSmallestCap, kLargestBlock) : kLargestBlock;
    filling.nextSize = std::clamp((expectedBytes + 7) / 8 * 8, kSmallestBlock, filling.largest);
  }
}

// Ending the outermost batch stops filling; allocations already made keep their blocks alive after
// this.
Batch::~Batch() {
  if (!kBatching) return;
  if (--filling.depth == 0) stopFilling();
}

}  // namespace xmlstore

// The node packs a pointer and a 56-bit length into 16 bytes.
static_assert(std::endian::native == std::endian::little, "XmlNode keeps its length in the low bytes");
static_assert(sizeof(XmlNode) == 16);

// A null element leaves kind byte 0, the same value assignText stores for an empty text.
XmlNode::XmlNode(std::unique_ptr<XmlElement> element) {
  if (!element) {
    raw_[kKind] = 0;
    return;
  }
  XmlElement* p = element.release();
  std::memcpy(raw_, &p, sizeof p);
  raw_[kKind] = kElement;
}

// Texts up to kMaxInline bytes live in raw_ with their length in the kind byte. Longer ones are
// copied into an xmlstore allocation (inside any open Batch), with the pointer in bytes 0–7 and
// the length in the next 7 bytes.
void XmlNode::assignText(std::string_view text) {
  const size_t n = text.size();
  if (n <= kMaxInline) {
    // Two overlapping fixed-size copies instead of a call to memcpy: most
    // texts of a document land here.
    const char* p = text.data();
    // Example n = 11: bytes 0–7 and 3–10 are copied, and together they cover all 11. For n = 2 the
    // three single-byte stores hit indices 0, 1 and 1.
    if (n >= 8) {
      std::memcpy(raw_, p, 8);
      std::memcpy(raw_ + n - 8, p + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(raw_, p, 4);
      std::memcpy(raw_ + n - 4, p + n - 4, 4);
    } else if (n > 0) {
      raw_[0] = static_cast<unsigned char>(p[0]);
      raw_[n / 2] = static_cast<unsigned char>(p[n / 2]);
      raw_[n - 1] = static_cast<unsigned char>(p[n - 1]);
    }
    raw_[kKind] = static_cast<unsigned char>(n);
    return;
  }
  char* block = static_cast<char*>(xmlstore::allocate(text.size()));
  std::memcpy(block, text.data(), text.size());
  std::memcpy(raw_, &block, sizeof block);
  const uint64_t size = text.size();
  // Only the low 7 bytes of the little-endian length are kept, so the length must fit 56 bits.
  std::memcpy(raw_ + 8, &size, 7);
  raw_[kKind] = kHeap;
}

// The replacement is built before *this is touched, so if allocation throws, the node keeps its
// old text.
void XmlNode::setText(std::string_view text) {
  // The new text may be a view of the old one: copy it before letting go.
  XmlNode replacement(text);
  *this = std::move(replacement);
}

// Any kind other than kHeap is freed as an element. The kind is reset to 0, so the node then reads
// as empty text.
void XmlNode::releaseSlow() {
  if (raw_[kKind] == kHeap) {
    xmlstore::release(pointer<char>());
  } else {
    delete pointer<XmlElement>();
  }
  raw_[kKind] = 0;
}

// Hands the element out and leaves the node as kind 0, so the node no longer deletes it; a text
// node gives nullptr.
std::unique_ptr<XmlElement> XmlNode::releaseElement() {
  if (!isElement()) return nullptr;
  std::unique_ptr<XmlElement> out(pointer<XmlElement>());
  raw_[kKind] = 0;
  return out;
}

// ---- names -------------------------------------------------------------------

namespace {

// The table of names: open addressing over a power-of-two array of entries,
// each entry a view of a NUL-terminated copy of its name in an arena that is
// never freed (names are few; elements anywhere may point at them).
struct NameTable {
  // The slot count stays a power of two, so `hash & (size - 1)` picks a slot.
  std::vector<const std::string_view*> slots = std::vector<const std::string_view*>(64, nullptr);
  size_t used = 0;
  // When a request exceeds `room`, a new chunk of at least 4096 bytes is taken, and the rest of
  // the old chunk stays unused. Chunks are never freed.
  char* next = nullptr;  // free room of the current arena chunk
  size_t room = 0;

  // Reads 8 bytes at a time and zero-pads the tail. The seed includes the length, so "a" and "a\0"
  // mix the same words but still hash differently.
  static uint64_t hash(std::string_view s) {
    const size_t n = s.size();
    const char* p = s.data();
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](uint64_t v) {
      h ^= v;
      h *= 0xBF58476D1CE4E5B9ull;
      h ^= h >> 29;
    };
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
      uint64_t v;
      std::memcpy(&v, p + k, 8);
      mix(v);
    }
    if (k < n) {
      uint64_t v = 0;
      std::memcpy(&v, p + k, n - k);
      mix(v);
    }
    return h ^ (h >> 32);
  }

  // Rounds every request to 8 bytes: a 3-letter name plus its NUL takes 8.
  void* carve(size_t bytes) {
    bytes = (bytes + 7) / 8 * 8;
    if (bytes > room) {
      const size_t chunk = std::max<size_t>(4096, bytes);
      next = static_cast<char*>(::operator new(chunk));
      room = chunk;
    }
    void* at = next;
    next += bytes;
    room -= bytes;
    return at;
  }

  // The returned view's address is the name's identity: an equal text always comes back as the
  // same pointer from find.
  const std::string_view* add(std::string_view text) {
    char* copy = static_cast<char*>(carve(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return ::new (carve(sizeof(std::string_view))) std::string_view(copy, text.size());
  }

  // Doubles the slots and reinserts each entry with linear probing. Entries keep their addresses,
  // so every XmlName already made stays valid.
  void grow() {
    std::vector<const std::string_view*> old(slots.size() * 2, nullptr);
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (const std::string_view* entry : old) {
      if (!entry) continue;
      size_t i = hash(*entry) & mask;
      while (slots[i]) i = (i + 1) & mask;
      slots[i] = entry;
    }
  }

  // Lookup and insert in one probe. The table is kept at most half full, so the probe always meets
  // an empty slot. Example with 64 slots: the 32nd name gives 32 * 2 = 64, which is not above 64,
  // so it is inserted; the 33rd grows the table to 128 first, and its slot is recomputed under the
  // new mask.
  const std::string_view* find(std::string_view text) {
    size_t mask = slots.size() - 1;
    size_t i = hash(text) & mask;
    while (const std::string_view* entry = slots[i]) {
      if (entry->size() == text.size() && std::memcmp(entry->data(), text.data(), text.size()) == 0) return entry;
      i = (i + 1) & mask;
    }
    if ((used + 1) * 2 > slots.size()) {
      grow();
      mask = slots.size() - 1;
      i = hash(text) & mask;
      while (slots[i]) i = (i + 1) & mask;
    }
    const std::string_view* entry = add(text);
    slots[i] = entry;
    ++used;
    return entry;
  }
};

}  // namespace

const std::string_view* XmlName::intern(std::string_view text) {
  // Made once and kept to the end of the process: names may be read while
  // other static objects are destroyed.
  static NameTable* table = new NameTable;
  return table->find(text);
}

std::ostream& operator<<(std::ostream& out, XmlName name) { return out << name.view(); }

// ---- children ------------------------------------------------------------------

size_t XmlKids::storableCapacity(size_t n) {
  if (n > 0xFFFFFFFFu) throw std::length_error("too many children in one element");
  return n < (1u << 23) ? n : std::bit_ceil(n);
}

// Moves each child into the new list and destroys the moved-from node. An old list block is
// released only if there was one; a single child held in place has none.
void XmlKids::relocate(size_t capacity) {
  const size_t n = size();
  const bool hadBlock = isList();
  capacity = storableCapacity(std::max(capacity, n));
  auto* items = static_cast<XmlNode*>(xmlstore::allocate(capacity * sizeof(XmlNode)));
  XmlNode* from = data();
  for (size_t i = 0; i < n; ++i) {
    ::new (items + i) XmlNode(std::move(from[i]));
    from[i].~XmlNode();
  }
  if (hadBlock) xmlstore::release(listItems());
  setList(items, n, capacity);
}

// A lone child is stored inside raw_ itself, so reserving 1 on an empty list allocates nothing.
void XmlKids::reserve(size_t n) {
  // One child fits in place.
  if (n > capacity() && !(n == 1 && listCapacity() == 0)) relocate(n);
}

// Three cases: an empty list takes the node in place, a full list grows to 4 and then by half (4,
// 6, 9, 13), and a lone in-place child is moved to index 0 of a new list of 4.
XmlNode& XmlKids::append(XmlNode&& node) {
  if (isList()) {
    const size_t n = listSize();
    const size_t cap = listCapacity();
    if (cap == 0) {
      ::new (raw_) XmlNode(std::move(node));
      return *single();
    }
    if (n == cap) {
      XmlNode keep(std::move(node));  // `node` may be one of the children
      relocate(n < 4 ? 4 : n + n / 2);
      ::new (listItems() + n) XmlNode(std::move(keep));
    } else {
      ::new (listItems() + n) XmlNode(std::move(node));
    }
    setListSize(n + 1);
    return listItems()[n];
  }
  XmlNode keep(std::move(node));
  relocate(4);
  ::new (listItems() + 1) XmlNode(std::move(keep));
  setListSize(2);
  return listItems()[1];
}

// `index` is taken before append, because append may relocate and leave `at` dangling. Example:
// A,B,C with X inserted at 1 become A,B,C,X, and the rotate gives A,X,B,C.
XmlNode* XmlKids::insert(const XmlNode* at, XmlNode node) {
  const size_t index = static_cast<size_t>(at - data());
  append(std::move(node));
  XmlNode* items = data();
  std::rotate(items + index, items + size() - 1, items + size());
  return items + index;
}

// With a lone in-place child, a non-empty range can only be that child; the result is then
// nullptr, not an iterator.
XmlNode* XmlKids::erase(const XmlNode* first, const XmlNode* last) {
  XmlNode* items = data();
  const size_t from = static_cast<size_t>(first - items);
  const size_t to = static_cast<size_t>(last - items);
  if (from == to) return items + from;
  if (!isList()) {
    single()->~XmlNode();
    setList(nullptr, 0, 0);
    return nullptr;
  }
  const size_t n = listSize();
  std::move(items + to, items + n, items + from);
  for (size_t i = n - (to - from); i < n; ++i) items[i].~XmlNode();
  setListSize(n - (to - from));
  return items + from;
}

// A list keeps its block and capacity for reuse; destroy is what frees it.
void XmlKids::clear() {
  if (!isList()) {
    single()->~XmlNode();
    setList(nullptr, 0, 0);
    return;
  }
  XmlNode* items = listItems();
  for (size_t i = 0, n = listSize(); i < n; ++i) items[i].~XmlNode();
  setListSize(0);
}

void XmlKids::destroy() noexcept {
  clear();
  if (XmlNode* items = listItems()) xmlstore::release(items);
  setList(nullptr, 0, 0);
}

// Each element popped from the list has already lost its element children, so its own destructor
// finds none, and the depth of destruction stays at one level.
XmlElement::~XmlElement() {
  // Detach every descendant element into a work list first, so destroying a
  // deep tree never recurses.
  std::vector<std::unique_ptr<XmlElement>> pending;
  for (auto& kid : kids) {
    if (kid.isElement()) pending.push_back(kid.releaseElement());
  }
  while (!pending.empty()) {
    std::unique_ptr<XmlElement> e = std::move(pending.back());
    pending.pop_back();
    for (auto& kid : e->kids) {
      if (kid.isElement()) pending.push_back(kid.releaseElement());
    }
  }
}

// Returns the first match. storeAttributes and setAttr keep names unique, so the first match is
// the only one.
const std::string* XmlElement::attr(std::string_view name) const {
  for (const auto& a : attrs) {
    if (a.name == name) return &a.value;
  }
  return nullptr;
}

std::string XmlElement::attrOr(std::string_view name, std::string_view fallback) const {
  const std::string* v = attr(name);
  return v ? *v : std::string(fallback);
}

void XmlElement::setAttr(std::string_view name, std::string_view value) {
  for (auto& a : attrs) {
    if (a.name == name) {
      a.value.assign(value);
      return;
    }
  }
  // New names go at the end, and openTag writes them back in that order.
  attrs.push_back({XmlName(name), std::string(value)});
}

bool XmlElement::removeAttr(std::string_view name) {
  for (auto it = attrs.begin(); it != attrs.end(); ++it) {
    if (it->name == name) {
      attrs.erase(it);
      return true;
    }
  }
  return false;
}

XmlElement& XmlElement::appendElement(XmlName t) {
  return appendElement(std::make_unique<XmlElement>(t));
}

// The address is taken before the move; it stays valid because the element lives on the heap, not
// in the child list.
XmlElement& XmlElement::appendElement(std::unique_ptr<XmlElement> child) {
  XmlElement* raw = child.get();
  kids.emplace_back(std::move(child));
  return *raw;
}

void XmlElement::appendText(std::string_view text) { kids.emplace_back(text); }

// An index past the end is clamped, so the child is appended.
XmlElement& XmlElement::insertElement(size_t index, std::unique_ptr<XmlElement> child) {
  XmlElement* raw = child.get();
  if (index > kids.size()) index = kids.size();
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(index), XmlNode(std::move(child)));
  return *raw;
}

size_t XmlElement::indexOf(const XmlElement* child) const {
  for (size_t i = 0; i < kids.size(); ++i) {
    if (kids[i].element() == child) return i;
  }
  return std::string::npos;
}

// The batch's destructor ends block sharing even when Error is thrown. readTree reports failure
// only through `error`.
std::unique_ptr<XmlElement> parseXml(std::string_view text, XmlReadReport* report) {
  // The tree takes a few times the text; blocks grow from the text's size.
  xmlstore::Batch batch(text.size());
  std::string error;
  std::unique_ptr<XmlElement> root = xmlread::readTree(text, report, error);
  if (!root) throw Error(error);
  return root;
}

// A batch without an expected size starts at 512-byte blocks. Each element's attributes are copied
// as they stand, and child lists are reserved to their exact size.
std::unique_ptr<XmlElement> XmlElement::clone() const {
  xmlstore::Batch batch;
  auto copy = std::make_unique<XmlElement>(tag);
  copy->attrs = attrs;
  // Explicit work list instead of recursion (see the destructor).
  std::vector<std::pair<const XmlElement*, XmlElement*>> work{{this, copy.get()}};
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    dst->kids.reserve(src->kids.size());
    for (const auto& kid : src->kids) {
      if (kid.isText()) {
        dst->kids.emplace_back(kid.text());
      } else {
        auto e = std::make_unique<XmlElement>(kid.element()->tag);
        e->attrs = kid.element()->attrs;
        work.emplace_back(kid.element(), e.get());
        dst->kids.emplace_back(std::move(e));
      }
    }
  }
  return copy;
}

// ---- trimming ------------------------------------------------------------

namespace {

// Length of a whitespace character ending just before s[end], or 0.
size_t spaceBefore(std::string_view s, size_t end) {
  // Tries 1-, 2- and 3-byte lengths: a whitespace character ends at `end` if jsSpaceAt, measured
  // from `end - len`, reports exactly `len`.
  for (size_t len = 1; len <= 3 && len <= end; ++len) {
    if (jsSpaceAt(s, end - len) == len) return len;
  }
  return 0;
}

}  // namespace

// Strips from the front with jsSpaceAt and from the back with spaceBefore; all-whitespace or empty
// input gives an empty string.
std::string trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e) {
    size_t n = jsSpaceAt(text, b);
    if (!n) break;
    b += n;
  }
  while (e > b) {
    size_t n = spaceBefore(text, e);
    if (!n) break;
    e -= n;
  }
  return std::string(text.substr(b, e - b));
}

// ---- path helpers ------------------------------------------------------------

std::vector<XmlElement*> childElements(const XmlElement* element, std::string_view tag) {
  // An empty tag matches every element child. A null element gives an empty list, and text
  // children never match.
  std::vector<XmlElement*> out;
  if (!element) return out;
  for (const auto& kid : element->kids) {
    XmlElement* e = kid.element();
    if (e && (tag.empty() || e->tag == tag)) out.push_back(e);
  }
  return out;
}

XmlElement* firstChild(const XmlElement* element, std::string_view tag) {
  if (!element) return nullptr;
  for (const auto& kid : element->kids) {
    XmlElement* e = kid.element();
    if (e && (tag.empty() || e->tag == tag)) return e;
  }
  return nullptr;
}

// Text of nested elements is ignored. Several text children are joined before a single trim, so "
// a" and "b " give "ab", and inner spaces survive.
std::string textOf(const XmlElement* element) {
  if (!element) return {};
  std::string_view only;
  size_t count = 0;
  for (const auto& kid : element->kids) {
    if (kid.isText()) {
      only = kid.text();
      ++count;
    }
  }
  if (count == 0) return {};
  if (count == 1) return trim(only);
  std::string joined;
  for (const auto& kid : element->kids) {
    if (kid.isText()) joined += kid.text();
  }
  return trim(joined);
}

namespace {

// Splits on '/'. An empty path yields one empty step, and "a//b" yields an empty middle step;
// firstChild treats an empty step as "any element".
template <typename Fn>
void forEachStep(std::string_view path, Fn fn) {
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view step = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!fn(step)) return;
    if (slash == std::string_view::npos) return;
    start = slash + 1;
  }
}

}  // namespace

// Stops at the first step with no match and returns null. So findPath(e, "") gives e's first
// element child, not e.
XmlElement* findPath(const XmlElement* element, std::string_view path) {
  const XmlElement* cur = element;
  forEachStep(path, [&](std::string_view step) {
    cur = firstChild(cur, step);
    return cur != nullptr;
  });
  return const_cast<XmlElement*>(cur);
}

std::string pathText(const XmlElement* element, std::string_view path) {
  return textOf(findPath(element, path));
}

// At each step it reuses the first matching child and appends a new element only where there is
// none.
XmlElement& ensurePath(XmlElement& element, std::string_view path) {
  XmlElement* cur = &element;
  forEachStep(path, [&](std::string_view step) {
    XmlElement* next = firstChild(cur, step);
    if (!next) next = &cur->appendElement(XmlName(step));
    cur = next;
    return true;
  });
  return *cur;
}

// Compacts the element children forward, keeping their order, then puts the new text first. An
// empty text only removes the old text.
void setText(XmlElement& element, std::string_view text) {
  auto& kids = element.kids;
  size_t w = 0;
  for (size_t r = 0; r < kids.size(); ++r) {
    if (kids[r].isText()) continue;
    if (w != r) kids[w] = std::move(kids[r]);
    ++w;
  }
  kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(w), kids.end());
  if (!text.empty()) kids.insert(kids.begin(), XmlNode(std::string(text)));
}

// With an empty value, no path is created and a missing parent is a no-op. Otherwise every child
// named by the last step is removed, not only the first: "a/b/c" removes all <c> under the first
// a/b.
void setPathText(XmlElement& element, std::string_view path, std::string_view value) {
  if (!value.empty()) {
    setText(ensurePath(element, path), value);
    return;
  }
  size_t slash = path.rfind('/');
  XmlElement* parent = slash == std::string_view::npos ? &element : findPath(&element, path.substr(0, slash));
  if (!parent) return;
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto& kids = parent->kids;
  size_t w = 0;
  for (size_t r = 0; r < kids.size(); ++r) {
    XmlElement* e = kids[r].element();
    if (e && e->tag == last) continue;
    if (w != r) kids[w] = std::move(kids[r]);
    ++w;
  }
  kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(w), kids.end());
}

// On success the child is destroyed, so `child` dangles afterwards.
bool removeChild(XmlElement& parent, const XmlElement* child) {
  size_t i = parent.indexOf(child);
  if (i == std::string::npos) return false;
  parent.kids.erase(parent.kids.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

// Attributes are moved in as given, and duplicate names are not checked here.
std::unique_ptr<XmlElement> makeElement(XmlName tag, std::vector<XmlAttr> attrs) {
  auto e = std::make_unique<XmlElement>(tag);
  e->attrs.assign(std::make_move_iterator(attrs.begin()), std::make_move_iterator(attrs.end()));
  return e;
}

}  // namespace tressolind
