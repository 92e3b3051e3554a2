// The document tree: plain XML elements in GenoPro's vocabulary, the tolerant
// reader that builds them, the writer, and the path helpers through which every
// field of a document is read and written.
#pragma once

#include <memory>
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

struct XmlAttr {
  std::string name;
  std::string value;
};

// One child of an element: either a text run (entity-decoded, whitespace kept)
// or an element, which the node owns.
class XmlNode {
 public:
  explicit XmlNode(std::string text) : text_(std::move(text)) {}
  explicit XmlNode(std::unique_ptr<XmlElement> element);
  XmlNode(XmlNode&&) noexcept = default;
  XmlNode& operator=(XmlNode&&) noexcept = default;
  ~XmlNode();

  bool isText() const { return !element_; }
  bool isElement() const { return static_cast<bool>(element_); }
  const std::string& text() const { return text_; }
  std::string& text() { return text_; }
  XmlElement* element() const { return element_.get(); }
  std::unique_ptr<XmlElement> releaseElement() { return std::move(element_); }

 private:
  std::unique_ptr<XmlElement> element_;
  std::string text_;
};

class XmlElement {
 public:
  std::string tag;
  std::vector<XmlAttr> attrs;  // in the order first seen
  std::vector<XmlNode> kids;   // text and elements, interleaved as read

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
  void appendText(std::string text);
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
