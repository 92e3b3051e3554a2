// The document tree: plain XML elements in GenoPro's vocabulary, the tolerant
// reader that builds them, the writer, and the path helpers through which every
// field of a document is read and written.
#pragma once

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tressolind {

class XmlElement;

// A failure that reaches the user carries exactly the message to show.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Storage of the tree ----------------------------------------------------
// Every element, child list, attribute list and long text of a tree is
// allocated through here. Outside a batch that is the ordinary heap. Inside a
// batch (reading a file, copying a subtree) allocations are cut from shared
// blocks in the order they are made, which keeps a tree that is read together
// close together in memory and makes reading and freeing it cheap. A block
// counts what it still holds and goes back to the heap with its last
// allocation, so any part of a tree may still be detached, moved or freed on
// its own. Like the tree itself, storage is used by one thread at a time.
namespace xmlstore {

void* allocate(size_t bytes);
void release(void* p) noexcept;

class Batch {
 public:
  // `expectedBytes` sizes the first block and bounds the later ones, so that
  // the unused end of the last block stays small against the whole
  // (0: start small and grow to the largest blocks).
  explicit Batch(size_t expectedBytes = 0);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

}  // namespace xmlstore

// ---- Names --------------------------------------------------------------
// Element and attribute names come from a small vocabulary, so each distinct
// name is stored once in a process-wide table that only grows, and an element
// or attribute holds just a pointer to its entry (8 bytes instead of a
// 32-byte string). Two names are equal exactly when their entries are the
// same. Like the tree, the table is used by one thread at a time.
inline constexpr std::string_view kNoXmlName{""};

class XmlName {
 public:
  XmlName() noexcept = default;
  XmlName(std::string_view text) : entry_(text.empty() ? &kNoXmlName : intern(text)) {}
  XmlName(const char* text) : XmlName(std::string_view(text)) {}
  XmlName(const std::string& text) : XmlName(std::string_view(text)) {}

  std::string_view view() const { return *entry_; }
  operator std::string_view() const { return *entry_; }
  operator std::string() const { return std::string(*entry_); }
  std::string str() const { return std::string(*entry_); }
  const char* data() const { return entry_->data(); }
  const char* c_str() const { return entry_->data(); }  // entries end with a NUL
  size_t size() const { return entry_->size(); }
  size_t length() const { return entry_->size(); }
  bool empty() const { return entry_->empty(); }
  const char* begin() const { return entry_->data(); }
  const char* end() const { return entry_->data() + entry_->size(); }
  char operator[](size_t i) const { return (*entry_)[i]; }
  bool starts_with(std::string_view prefix) const { return entry_->starts_with(prefix); }
  bool ends_with(std::string_view suffix) const { return entry_->ends_with(suffix); }
  size_t find(std::string_view what, size_t from = 0) const { return entry_->find(what, from); }
  size_t find(char c, size_t from = 0) const { return entry_->find(c, from); }
  std::string_view substr(size_t from, size_t n = std::string_view::npos) const { return entry_->substr(from, n); }

  friend bool operator==(XmlName a, XmlName b) { return a.entry_ == b.entry_; }
  friend bool operator==(XmlName a, std::string_view b) { return *a.entry_ == b; }
  friend bool operator==(XmlName a, const char* b) { return *a.entry_ == b; }
  friend bool operator==(XmlName a, const std::string& b) { return *a.entry_ == b; }
  // By the names' text, as strings order.
  friend std::strong_ordering operator<=>(XmlName a, XmlName b) { return a.entry_->compare(*b.entry_) <=> 0; }
  friend std::strong_ordering operator<=>(XmlName a, std::string_view b) { return a.entry_->compare(b) <=> 0; }
  friend std::strong_ordering operator<=>(XmlName a, const char* b) { return a.entry_->compare(b) <=> 0; }
  friend std::strong_ordering operator<=>(XmlName a, const std::string& b) { return a.entry_->compare(b) <=> 0; }

  friend std::string operator+(std::string a, XmlName b) { return a.append(*b.entry_); }
  friend std::string operator+(const char* a, XmlName b) { return std::string(a).append(*b.entry_); }
  friend std::string operator+(XmlName a, std::string_view b) { return std::string(*a.entry_).append(b); }
  friend std::ostream& operator<<(std::ostream& out, XmlName name);

 private:
  // The entry of `text` (added when new); never null, never freed.
  static const std::string_view* intern(std::string_view text);

  const std::string_view* entry_ = &kNoXmlName;
};

// ---- Lists of the tree ---------------------------------------------------
// What a list whose items lie one after another offers for reading, from its
// data() and size(): iterators, indexing and its ends. The lists below build
// on it (`List` names the list itself).
template <typename List, typename T>
class ContiguousItems {
 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<T*>;
  using const_reverse_iterator = std::reverse_iterator<const T*>;

  bool empty() const { return list().size() == 0; }
  T* begin() { return list().data(); }
  T* end() { return list().data() + list().size(); }
  const T* begin() const { return list().data(); }
  const T* end() const { return list().data() + list().size(); }
  const T* cbegin() const { return begin(); }
  const T* cend() const { return end(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  T& operator[](size_t i) { return list().data()[i]; }
  const T& operator[](size_t i) const { return list().data()[i]; }
  T& front() { return list().data()[0]; }
  const T& front() const { return list().data()[0]; }
  T& back() { return list().data()[list().size() - 1]; }
  const T& back() const { return list().data()[list().size() - 1]; }

 private:
  List& list() { return static_cast<List&>(*this); }
  const List& list() const { return static_cast<const List&>(*this); }
};

// The attribute list of an element: one pointer, null while the list is
// empty (most elements have no attributes). The size and capacity sit in the
// eight bytes before the first item of the list's block, which is allocated
// through xmlstore like the rest of the tree. Order is kept as stored.
template <typename T>
class TreeList : public ContiguousItems<TreeList<T>, T> {
  static_assert(alignof(T) <= 8);

 public:
  using ContiguousItems<TreeList<T>, T>::begin;
  using ContiguousItems<TreeList<T>, T>::end;

  TreeList() noexcept = default;
  TreeList(const TreeList& other) { appendCopies(other.begin(), other.end()); }
  TreeList(TreeList&& other) noexcept : items_(std::exchange(other.items_, nullptr)) {}
  TreeList(std::initializer_list<T> items) { appendCopies(items.begin(), items.end()); }
  TreeList& operator=(const TreeList& other) {
    if (this != &other) {
      TreeList copy(other);
      swap(copy);
    }
    return *this;
  }
  TreeList& operator=(TreeList&& other) noexcept {
    if (this != &other) {
      TreeList gone(std::move(*this));
      swap(other);
    }
    return *this;
  }
  ~TreeList() { destroy(); }
  void swap(TreeList& other) noexcept { std::swap(items_, other.items_); }

  size_t size() const { return items_ ? head()->size : 0; }
  size_t capacity() const { return items_ ? head()->capacity : 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }

  void reserve(size_t n) {
    if (n > capacity()) reallocate(n);
  }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    const size_t n = size();
    if (n == capacity()) {
      // Built apart first: an argument may refer to an item that moves.
      T item(std::forward<Args>(args)...);
      reallocate(grown(n + 1));
      ::new (items_ + n) T(std::move(item));
    } else {
      ::new (items_ + n) T(std::forward<Args>(args)...);
    }
    ++head()->size;
    return items_[n];
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void pop_back() {
    items_[size() - 1].~T();
    --head()->size;
  }
  T* insert(const T* at, T item) {
    const size_t index = static_cast<size_t>(at - items_);
    emplace_back(std::move(item));
    std::rotate(items_ + index, items_ + size() - 1, items_ + size());
    return items_ + index;
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  T* erase(const T* first, const T* last) {
    T* from = const_cast<T*>(first);
    T* to = const_cast<T*>(last);
    if (from == to) return from;
    T* kept = std::move(to, end(), from);
    const size_t removed = static_cast<size_t>(to - from);
    for (T* p = kept; p != end(); ++p) p->~T();
    head()->size -= static_cast<uint32_t>(removed);
    return from;
  }
  void clear() {
    for (T* p = begin(); p != end(); ++p) p->~T();
    if (items_) head()->size = 0;
  }
  template <typename It>
  void assign(It first, It last) {
    clear();
    appendCopies(first, last);
  }

 private:
  struct Head {
    uint32_t size;
    uint32_t capacity;
  };
  Head* head() const { return reinterpret_cast<Head*>(items_) - 1; }
  static size_t grown(size_t need) {
    if (need > 0xFFFFFFFFu) throw std::length_error("too many items in one list");
    return std::max<size_t>(need, std::min<size_t>(0xFFFFFFFFu, need < 4 ? 4 : need + need / 2));
  }
  template <typename It>
  void appendCopies(It first, It last) {
    if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                    typename std::iterator_traits<It>::iterator_category>) {
      reserve(size() + static_cast<size_t>(std::distance(first, last)));
    }
    for (; first != last; ++first) emplace_back(*first);
  }
  void reallocate(size_t n) {
    if (n > 0xFFFFFFFFu || n > (static_cast<size_t>(-1) / 2 - sizeof(Head)) / sizeof(T))
      throw std::length_error("too many items in one list");
    auto* block = static_cast<Head*>(xmlstore::allocate(sizeof(Head) + n * sizeof(T)));
    T* moved = reinterpret_cast<T*>(block + 1);
    const size_t count = size();
    for (size_t i = 0; i < count; ++i) {
      ::new (moved + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    if (items_) xmlstore::release(head());
    block->size = static_cast<uint32_t>(count);
    block->capacity = static_cast<uint32_t>(n);
    items_ = moved;
  }
  void destroy() noexcept {
    if (!items_) return;
    clear();
    xmlstore::release(head());
    items_ = nullptr;
  }

  T* items_ = nullptr;
};

struct XmlAttr {
  XmlName name;
  std::string value;
};

// One child of an element: either a text run (entity-decoded, whitespace kept)
// or an element, which the node owns. A node is 16 bytes: a text of up to 15
// bytes is kept in place (the indentation between elements and most field
// values are that short), a longer one in one exactly sized block.
class XmlNode {
 public:
  explicit XmlNode(std::string_view text) { assignText(text); }
  explicit XmlNode(std::unique_ptr<XmlElement> element);
  XmlNode(XmlNode&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    other.raw_[kKind] = 0;
  }
  XmlNode& operator=(XmlNode&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(raw_, other.raw_, sizeof raw_);
      other.raw_[kKind] = 0;
    }
    return *this;
  }
  ~XmlNode() { release(); }

  bool isText() const { return raw_[kKind] != kElement; }
  bool isElement() const { return raw_[kKind] == kElement; }
  // The text of a text node; "" for an element.
  std::string_view text() const {
    const unsigned char kind = raw_[kKind];
    if (kind <= kMaxInline) return {reinterpret_cast<const char*>(raw_), kind};
    if (kind == kHeap) return {pointer<const char>(), heapSize()};
    return {};
  }
  // Makes the node a text node holding `text` (an element it held is destroyed).
  void setText(std::string_view text);
  XmlElement* element() const { return isElement() ? pointer<XmlElement>() : nullptr; }
  // Takes the element out, leaving an empty text node; null for a text node.
  std::unique_ptr<XmlElement> releaseElement();

 private:
  static constexpr size_t kKind = 15;  // the last byte tells what the node holds
  static constexpr unsigned char kMaxInline = 15;
  static constexpr unsigned char kHeap = 0xFE;
  static constexpr unsigned char kElement = 0xFF;

  template <typename T>
  T* pointer() const {
    T* p;
    std::memcpy(&p, raw_, sizeof p);
    return p;
  }
  size_t heapSize() const {
    uint64_t size = 0;
    std::memcpy(&size, raw_ + 8, 7);  // little-endian: the low seven bytes
    return static_cast<size_t>(size);
  }
  // Stores `text` into a node whose storage has been released.
  void assignText(std::string_view text);
  void release() {
    if (raw_[kKind] > kMaxInline) releaseSlow();
  }
  void releaseSlow();

  alignas(8) unsigned char raw_[16];
};

// The children of an element, 16 bytes. Most elements hold a single child
// (the text of a field), which then sits in place with no block of its own;
// two or more children live in a block allocated through xmlstore. In the
// second form the last byte holds a marker no node uses there, the next
// three the capacity, then the size and the block's pointer.
class XmlKids : public ContiguousItems<XmlKids, XmlNode> {
 public:

  XmlKids() noexcept { setList(nullptr, 0, 0); }
  XmlKids(XmlKids&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    other.setList(nullptr, 0, 0);
  }
  XmlKids& operator=(XmlKids&& other) noexcept {
    if (this != &other) {
      destroy();
      std::memcpy(raw_, other.raw_, sizeof raw_);
      other.setList(nullptr, 0, 0);
    }
    return *this;
  }
  XmlKids(const XmlKids&) = delete;
  XmlKids& operator=(const XmlKids&) = delete;
  ~XmlKids() { destroy(); }

  size_t size() const { return isList() ? listSize() : 1; }
  size_t capacity() const { return isList() ? listCapacity() : 1; }
  XmlNode* data() { return isList() ? listItems() : single(); }
  const XmlNode* data() const { return const_cast<XmlKids*>(this)->data(); }

  void reserve(size_t n);
  template <typename... Args>
  XmlNode& emplace_back(Args&&... args) {
    return append(XmlNode(std::forward<Args>(args)...));
  }
  void push_back(XmlNode&& node) { append(std::move(node)); }
  void pop_back() { erase(end() - 1); }
  XmlNode* insert(const XmlNode* at, XmlNode node);
  XmlNode* erase(const XmlNode* at) { return erase(at, at + 1); }
  XmlNode* erase(const XmlNode* first, const XmlNode* last);
  void clear();
  // Takes the nodes of a range by moving them (the range holds XmlNodes or
  // move iterators over them).
  template <typename It>
  void assign(It first, It last) {
    clear();
    if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                    typename std::iterator_traits<It>::iterator_category>) {
      reserve(static_cast<size_t>(std::distance(first, last)));
    }
    for (; first != last; ++first) append(XmlNode(*first));
  }

 private:
  static constexpr unsigned char kList = 0xFD;  // no node has this in its last byte

  bool isList() const { return raw_[15] == kList; }
  XmlNode* single() { return std::launder(reinterpret_cast<XmlNode*>(raw_)); }
  XmlNode* listItems() const {
    XmlNode* p;
    std::memcpy(&p, raw_, sizeof p);
    return p;
  }
  size_t listSize() const {
    uint32_t n;
    std::memcpy(&n, raw_ + 8, sizeof n);
    return n;
  }
  void setListSize(size_t n) {
    const uint32_t v = static_cast<uint32_t>(n);
    std::memcpy(raw_ + 8, &v, sizeof v);
  }
  // Capacities up to 2^23 - 1 are kept as they are; larger ones are powers of
  // two, kept as 2^23 + their exponent.
  size_t listCapacity() const {
    const uint32_t c = uint32_t(raw_[12]) | uint32_t(raw_[13]) << 8 | uint32_t(raw_[14]) << 16;
    return c < (1u << 23) ? c : size_t(1) << (c & 63);
  }
  static size_t storableCapacity(size_t n);
  void setList(XmlNode* items, size_t size, size_t capacity) {
    std::memcpy(raw_, &items, sizeof items);
    setListSize(size);
    uint32_t c = static_cast<uint32_t>(capacity);
    if (capacity >= (1u << 23)) c = (1u << 23) | static_cast<uint32_t>(std::countr_zero(capacity));
    raw_[12] = static_cast<unsigned char>(c);
    raw_[13] = static_cast<unsigned char>(c >> 8);
    raw_[14] = static_cast<unsigned char>(c >> 16);
    raw_[15] = kList;
  }
  XmlNode& append(XmlNode&& node);
  // Moves the children into a block with room for `capacity` (at least size()).
  void relocate(size_t capacity);
  void destroy() noexcept;

  alignas(8) unsigned char raw_[16];
};

class XmlElement {
 public:
  XmlName tag;
  TreeList<XmlAttr> attrs;  // in the order first seen
  XmlKids kids;             // text and elements, interleaved as read

  static void* operator new(size_t size) { return xmlstore::allocate(size); }
  static void operator delete(void* p) noexcept { xmlstore::release(p); }

  XmlElement() = default;
  explicit XmlElement(XmlName t) : tag(t) {}
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;
  // Destruction, copying and serializing walk the tree without recursion, so
  // arbitrarily deep input cannot exhaust the stack.
  ~XmlElement();

  // Attribute access. `attr` returns nullptr when the attribute is absent.
  const std::string* attr(std::string_view name) const;
  std::string attrOr(std::string_view name, std::string_view fallback = {}) const;
  bool hasAttr(std::string_view name) const { return attr(name) != nullptr; }
  // An existing name keeps its place; a new name goes last.
  void setAttr(std::string_view name, std::string_view value);
  bool removeAttr(std::string_view name);

  // Appends a new child element and returns it.
  XmlElement& appendElement(XmlName tag);
  void appendText(std::string_view text);
  // Inserts `child` before the child at `index` (index == kids.size() appends).
  XmlElement& insertElement(size_t index, std::unique_ptr<XmlElement> child);
  XmlElement& appendElement(std::unique_ptr<XmlElement> child);

  // Index of a direct child element among `kids`, or npos.
  size_t indexOf(const XmlElement* child) const;

  // A deep copy of this element.
  std::unique_ptr<XmlElement> clone() const;
};

// ---- Text conversion ----------------------------------------------------

// What the tolerant reader had to overlook. A file written whole by a
// program has none of these; a cut-off or hand-damaged file does, and the
// user should hear of it before saving over the original.
struct XmlReadReport {
  size_t mismatchedEndTags = 0;  // end tags naming another element than the one they closed, or nothing open
  size_t unclosedElements = 0;   // elements still open at the end of the text (a cut-off file)
  size_t elementsAfterRoot = 0;  // elements after the document element's end, which are not read
  bool damaged() const;
};

// Reads XML text tolerantly; throws Error("Empty XML") when there is no
// element, and Error for a character reference beyond U+10FFFF. Linear in the
// length of the text. When `report` is given it receives what was overlooked.
std::unique_ptr<XmlElement> parseXml(std::string_view text, XmlReadReport* report = nullptr);
// The declaration line, then the tree exactly as stored (no added whitespace).
std::string serializeXml(const XmlElement& root);
// Writes one element (no declaration) onto `out`.
void serializeElement(const XmlElement& element, std::string& out);

std::string decodeEntities(std::string_view text);
// Appends a code point as UTF-8; a surrogate or a value past U+10FFFF, which
// have no UTF-8 form, is written as U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

std::string escapeText(std::string_view text);
std::string escapeAttr(std::string_view text);

// ---- Path helpers -------------------------------------------------------
// A path is element names separated by '/', each step selecting the first
// element child with that name. "None" is a null pointer.

std::vector<XmlElement*> childElements(const XmlElement* element, std::string_view tag = {});
XmlElement* firstChild(const XmlElement* element, std::string_view tag = {});
// Direct text children joined and trimmed; "" for none.
std::string textOf(const XmlElement* element);
XmlElement* findPath(const XmlElement* element, std::string_view path);
std::string pathText(const XmlElement* element, std::string_view path);
XmlElement& ensurePath(XmlElement& element, std::string_view path);
void setText(XmlElement& element, std::string_view text);
// An empty value removes the element(s) named by the last step.
void setPathText(XmlElement& element, std::string_view path, std::string_view value);
// Removes the child (by identity); returns whether it was found.
bool removeChild(XmlElement& parent, const XmlElement* child);
std::unique_ptr<XmlElement> makeElement(XmlName tag, std::vector<XmlAttr> attrs = {});

// Whitespace trimming as JavaScript's String.prototype.trim does it for the
// characters that occur in documents (ASCII whitespace, NBSP, BOM, line and
// paragraph separators and the other Unicode spaces).
std::string trim(std::string_view text);

}  // namespace tressolind
