// The document tree: plain XML elements in GenoPro's vocabulary, the tolerant
// reader that builds them, the writer, and the path helpers through which every
// field of a document is read and written.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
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
  // `expectedBytes` sizes the first block (0: start small).
  explicit Batch(size_t expectedBytes = 0);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

}  // namespace xmlstore

template <typename T>
struct TreeAllocator {
  using value_type = T;
  TreeAllocator() noexcept = default;
  template <typename U>
  TreeAllocator(const TreeAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(xmlstore::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t) noexcept { xmlstore::release(p); }
  friend bool operator==(const TreeAllocator&, const TreeAllocator&) { return true; }
};

struct XmlAttr {
  std::string name;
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

class XmlElement {
 public:
  std::string tag;
  std::vector<XmlAttr, TreeAllocator<XmlAttr>> attrs;  // in the order first seen
  std::vector<XmlNode, TreeAllocator<XmlNode>> kids;   // text and elements, interleaved as read

  static void* operator new(size_t size) { return xmlstore::allocate(size); }
  static void operator delete(void* p) noexcept { xmlstore::release(p); }

  XmlElement() = default;
  explicit XmlElement(std::string t) : tag(std::move(t)) {}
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
  XmlElement& appendElement(std::string tag);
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
std::unique_ptr<XmlElement> makeElement(std::string tag, std::vector<XmlAttr> attrs = {});

// Whitespace trimming as JavaScript's String.prototype.trim does it for the
// characters that occur in documents (ASCII whitespace, NBSP, BOM, line and
// paragraph separators and the other Unicode spaces).
std::string trim(std::string_view text);

}  // namespace tressolind
