// Tolerant XML reading and exact XML writing.
//
// The reader makes one left-to-right pass. At each position it takes the first
// construct that matches: a processing instruction, a comment, a tag, or a text
// run; anything else starting with '<' drops that '<' and reads on. It never
// fails on malformed markup: end tags close whatever is open and unclosed
// elements are accepted, so files written by other programs still open.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include "tressolind/xml.h"
#include "xml/xml_read.h"

namespace tressolind {

namespace {

// Character classes by table: the reader asks for every byte of every name.
enum : unsigned char { kNameChar = 1, kSpaceChar = 2 };
constexpr auto kClasses = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
        c == '.' || c == '-')
      table[c] |= kNameChar;
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) table[c] |= kSpaceChar;
  }
  return table;
}();

inline bool isNameChar(unsigned char c) { return kClasses[c] & kNameChar; }
inline bool isSpace(unsigned char c) { return kClasses[c] & kSpaceChar; }

inline uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Equality of two short texts (names), compared a word at a time in place
// rather than through a call to memcmp.
inline bool sameText(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    for (size_t k = 0; k + 8 < n; k += 8) {
      if (load64(p + k) != load64(q + k)) return false;
    }
    return load64(p + n - 8) == load64(q + n - 8);
  }
  if (n >= 4) return load32(p) == load32(q) && load32(p + n - 4) == load32(q + n - 4);
  for (size_t k = 0; k < n; ++k) {
    if (p[k] != q[k]) return false;
  }
  return true;
}

// The first `c` at or after `from`, or `n`; `amp` tells whether a '&' came
// before it. Runs between markup are mostly short, so the first bytes are
// looked at here before handing a long run to memchr.
inline size_t scanTo(const char* s, size_t from, size_t n, char c, bool& amp) {
  const size_t quick = std::min(n, from + 24);
  size_t k = from;
  bool sawAmp = false;
  for (; k < quick; ++k) {
    if (s[k] == c) {
      amp = sawAmp;
      return k;
    }
    sawAmp |= s[k] == '&';
  }
  if (k < n) {
    const void* found = std::memchr(s + k, c, n - k);
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - s) : n;
    sawAmp = sawAmp || std::memchr(s + k, '&', end - k) != nullptr;
    k = end;
  }
  amp = sawAmp;
  return k;
}

inline bool isWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first reference to a code point beyond Unicode met while decoding. It
// is noted rather than thrown at once: the reader is built without exception
// cleanups for WebAssembly, and a throw from the middle of its pass would
// leave everything read so far behind. The reader and decodeEntities throw
// it once their own memory is given back.
struct DecodeFailure {
  bool failed = false;
  std::string message;
};
thread_local DecodeFailure decodeFailure;

void badCodePoint(std::string_view digits, bool hex) {
  if (decodeFailure.failed) return;
  decodeFailure.failed = true;
  // Report the reference as written; the value may not fit any integer type.
  decodeFailure.message = std::string("Invalid code point ") + (hex ? "0x" : "") + std::string(digits);
}

// Tries to decode one reference starting at text[i] == '&'. On success appends
// the result, sets `next` past the ';' and returns true.
bool decodeOne(std::string_view text, size_t i, std::string& out, size_t& next) {
  size_t n = text.size();
  size_t j = i + 1;
  if (j < n && text[j] == '#') {
    ++j;
    bool hex = j < n && (text[j] == 'x' || text[j] == 'X');
    if (hex) ++j;
    size_t start = j;
    unsigned long cp = 0;
    bool overflow = false;
    while (j < n) {
      int d = hex ? hexValue(static_cast<unsigned char>(text[j]))
                  : (text[j] >= '0' && text[j] <= '9' ? text[j] - '0' : -1);
      if (d < 0) break;
      if (!overflow) {
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        if (cp > 0x10FFFF) overflow = true;
      }
      ++j;
    }
    if (j == start || j >= n || text[j] != ';') return false;
    if (overflow) {
      badCodePoint(text.substr(start, j - start), hex);
      return false;
    }
    appendUtf8(out, cp);
    next = j + 1;
    return true;
  }
  size_t start = j;
  while (j < n && isWordChar(static_cast<unsigned char>(text[j]))) ++j;
  if (j == start || j >= n || text[j] != ';') return false;
  std::string_view body = text.substr(start, j - start);
  char c;
  if (body == "amp") c = '&';
  else if (body == "lt") c = '<';
  else if (body == "gt") c = '>';
  else if (body == "quot") c = '"';
  else if (body == "apos") c = '\'';
  else {
    out.append(text.substr(i, j + 1 - i));  // unknown names stay verbatim
    next = j + 1;
    return true;
  }
  out += c;
  next = j + 1;
  return true;
}

void decodeInto(std::string_view text, std::string& out) {
  size_t amp = text.find('&');
  if (amp == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.reserve(out.size() + text.size());
  size_t i = 0;
  while (amp != std::string_view::npos) {
    out.append(text.substr(i, amp - i));
    size_t next;
    if (decodeOne(text, amp, out, next)) {
      i = next;
    } else {
      out += '&';
      i = amp + 1;
    }
    amp = text.find('&', i);
  }
  out.append(text.substr(i));
}

struct RawAttr {
  std::string_view name;
  std::string_view value;  // as written
  bool amp;                // whether the value has a '&' to decode
};

struct Tag {
  bool end = false;
  bool selfClosing = false;
  std::string_view name;
  std::vector<RawAttr> attrs;
  size_t next = 0;
};

// Matches a tag at text[i] == '<'. Returns false when the text there is not a tag.
bool matchTag(std::string_view text, size_t i, Tag& tag) {
  const size_t n = text.size();
  const char* s = text.data();
  size_t j = i + 1;
  tag.end = j < n && s[j] == '/';
  if (tag.end) ++j;
  size_t nameStart = j;
  while (j < n && isNameChar(static_cast<unsigned char>(s[j]))) ++j;
  if (j == nameStart) return false;
  tag.name = text.substr(nameStart, j - nameStart);
  tag.attrs.clear();
  while (true) {
    size_t k = j;
    while (k < n && isSpace(static_cast<unsigned char>(s[k]))) ++k;
    if (k == j) break;  // an attribute needs whitespace before it
    size_t an = k;
    while (k < n && isNameChar(static_cast<unsigned char>(s[k]))) ++k;
    if (k == an) break;
    size_t anEnd = k;
    while (k < n && isSpace(static_cast<unsigned char>(s[k]))) ++k;
    if (k >= n || s[k] != '=') break;
    ++k;
    while (k < n && isSpace(static_cast<unsigned char>(s[k]))) ++k;
    if (k >= n || (s[k] != '"' && s[k] != '\'')) break;
    const char quote = s[k];
    bool amp;
    const size_t vEnd = scanTo(s, k + 1, n, quote, amp);
    if (vEnd >= n) break;
    tag.attrs.push_back({text.substr(an, anEnd - an), text.substr(k + 1, vEnd - k - 1), amp});
    j = vEnd + 1;
  }
  while (j < n && isSpace(static_cast<unsigned char>(s[j]))) ++j;
  tag.selfClosing = j < n && s[j] == '/';
  if (tag.selfClosing) ++j;
  if (j >= n || s[j] != '>') return false;
  tag.next = j + 1;
  return true;
}

}  // namespace

std::string decodeEntities(std::string_view text) {
  decodeFailure = {};
  std::string out;
  decodeInto(text, out);
  if (decodeFailure.failed) {
    out = std::string();
    throw Error(std::move(decodeFailure.message));
  }
  return out;
}

namespace {

// Children of the elements still open wait on one shared stack and move into
// an exactly sized list when their element closes. That saves the repeated
// growth of every child list and leaves no spare capacity in the tree.
struct OpenElement {
  XmlElement* element;
  size_t firstChild;  // index into the pending stack
};

void closeElement(std::vector<XmlNode>& pending, const OpenElement& open) {
  auto first = pending.begin() + static_cast<std::ptrdiff_t>(open.firstChild);
  open.element->kids.assign(std::make_move_iterator(first), std::make_move_iterator(pending.end()));
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(open.firstChild), pending.end());
}

}  // namespace

namespace {

// Attributes of one start tag in order of appearance; a repeated name keeps
// its first place and takes its last value. Tags with a handful of attributes
// are checked by a plain scan; a long list gets an index so that a tag with
// tens of thousands of attributes is still read in linear time.
void storeAttributes(XmlElement& element, const Tag& tag) {
  constexpr size_t kScanLimit = 16;
  auto& attrs = element.attrs;
  attrs.reserve(tag.attrs.size());
  std::unordered_map<std::string_view, size_t> index;
  for (const auto& [rawName, raw, amp] : tag.attrs) {
    const XmlName name(rawName);
    size_t at = attrs.size();
    if (attrs.size() <= kScanLimit) {
      for (size_t k = 0; k < attrs.size(); ++k)
        if (attrs[k].name == name) {
          at = k;
          break;
        }
      if (attrs.size() == kScanLimit && at == attrs.size())
        for (size_t k = 0; k < attrs.size(); ++k) index.emplace(attrs[k].name.view(), k);
    } else {
      auto found = index.find(name.view());
      if (found != index.end()) at = found->second;
    }
    if (at < attrs.size()) {
      attrs[at].value.clear();
      if (amp) decodeInto(raw, attrs[at].value);
      else attrs[at].value.assign(raw);
      continue;
    }
    XmlAttr& added = attrs.emplace_back();
    added.name = name;
    if (amp) decodeInto(raw, added.value);
    else added.value.assign(raw);
    // Names are interned, so the index's views stay valid.
    if (!index.empty() || attrs.size() > kScanLimit) index.emplace(name.view(), attrs.size() - 1);
  }
}

// The next occurrence of `closer` at or after `from`, remembered between
// calls: the reader asks again for every `<?` (or comment opener) it meets, and
// without the memory a long run of openers with no closer would search to the
// end of the text each time.
struct CloserSearch {
  std::string_view closer;
  size_t found = 0;
  bool known = false;

  size_t next(std::string_view text, size_t from) {
    if (!known || (found != std::string_view::npos && found < from)) {
      found = text.find(closer, from);
      known = true;
    }
    return found;
  }
};

}  // namespace

bool XmlReadReport::damaged() const {
  return mismatchedEndTags > 0 || unclosedElements > 0 || elementsAfterRoot > 0;
}

std::unique_ptr<XmlElement> xmlread::readTree(std::string_view text, XmlReadReport* report, std::string& error) {
  decodeFailure = {};
  std::vector<XmlNode> pending;  // children of the pseudo-root and of every open element
  std::vector<OpenElement> open;
  pending.reserve(256);
  open.reserve(64);
  const size_t n = text.size();
  const char* s = text.data();
  size_t i = 0;
  Tag tag;
  CloserSearch piClose{"?>"};
  CloserSearch commentClose{"-->"};
  XmlReadReport seen;
  size_t topLevelElements = 0;  // elements begun at the outermost level; the first is the document
  // A text run continued after a skipped comment or stray '<' grows here
  // and is stored once the run is over (`carryAt` is its index in pending),
  // so a long run of such pieces is not copied again for every piece.
  std::string carry, scratch;
  size_t carryAt = std::string::npos;
  auto flushCarry = [&] {
    if (carryAt == std::string::npos) return;
    pending[carryAt].setText(carry);
    carryAt = std::string::npos;
  };
  auto readText = [&](size_t from) {
    bool amp;
    const size_t end = scanTo(s, from, n, '<', amp);
    const std::string_view raw = text.substr(from, end - from);
    // Text interrupted only by something skipped (a comment, a processing
    // instruction, a stray '<') continues the same text child: written out,
    // the two runs would be read back as one, and bytes meeting at the seam
    // could then read as another character.
    const size_t firstChild = open.empty() ? 0 : open.back().firstChild;
    if (pending.size() > firstChild && pending.back().isText()) {
      if (carryAt != pending.size() - 1) {
        flushCarry();
        carry.assign(pending.back().text());
        carryAt = pending.size() - 1;
      }
      decodeInto(raw, carry);
    } else if (!amp) {
      flushCarry();
      pending.emplace_back(raw);
    } else {
      flushCarry();
      scratch.clear();
      decodeInto(raw, scratch);
      pending.emplace_back(scratch);
    }
    return end;
  };
  while (i < n) {
    if (s[i] != '<') {
      i = readText(i);
      continue;
    }
    if (i + 1 < n && s[i + 1] == '?') {
      size_t close = piClose.next(text, i + 2);
      if (close != std::string_view::npos) {
        i = close + 2;
        continue;
      }
    } else if (text.compare(i, 4, "<!--") == 0) {
      size_t close = commentClose.next(text, i + 4);
      if (close != std::string_view::npos) {
        i = close + 3;
        continue;
      }
    }
    if (!matchTag(text, i, tag)) {
      // Not markup we know: drop the '<' and read what follows as text.
      ++i;
      if (i < n && s[i] != '<') i = readText(i);
      continue;
    }
    i = tag.next;
    flushCarry();
    if (tag.end) {
      // An end tag closes whatever is open, whatever its name; a name that
      // does not match means the file's structure is damaged.
      if (open.empty() || !sameText(open.back().element->tag.view(), tag.name)) ++seen.mismatchedEndTags;
      if (!open.empty()) {
        closeElement(pending, open.back());
        open.pop_back();
      }
      continue;
    }
    if (open.empty()) ++topLevelElements;
    if (topLevelElements > 1) ++seen.elementsAfterRoot;
    auto element = std::make_unique<XmlElement>(XmlName(tag.name));
    storeAttributes(*element, tag);
    XmlElement* raw = element.get();
    pending.emplace_back(std::move(element));
    if (!tag.selfClosing) open.push_back({raw, pending.size()});
  }
  flushCarry();
  // Elements left open at the end keep what was read inside them.
  seen.unclosedElements = open.size();
  while (!open.empty()) {
    closeElement(pending, open.back());
    open.pop_back();
  }
  if (decodeFailure.failed) {
    error = std::move(decodeFailure.message);
    return nullptr;
  }
  if (report) *report = seen;
  for (auto& node : pending) {
    if (node.isElement()) return node.releaseElement();
  }
  error = "Empty XML";
  return nullptr;
}

namespace {

// Writes text escaped for XML 1.0. Besides the markup characters, attribute
// values keep their tabs and line breaks as character references (a reader
// would otherwise turn them into spaces), and characters that XML 1.0 does not
// allow anywhere (control characters other than tab and line breaks, U+FFFE,
// U+FFFF) are written as U+FFFD: one such character would make the whole file
// unreadable for other programs.
void appendEscaped(std::string& out, std::string_view text, bool attr) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::string_view rep;
    size_t width = 1;
    switch (c) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': if (!attr) continue; rep = "&quot;"; break;
      case '\'': if (!attr) continue; rep = "&#39;"; break;
      case '\t': if (!attr) continue; rep = "&#9;"; break;
      case '\n': if (!attr) continue; rep = "&#10;"; break;
      case '\r': if (!attr) continue; rep = "&#13;"; break;
      case 0xEF:
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
          rep = kReplacement;
          width = 3;
          break;
        }
        continue;
      default:
        if (c >= 0x20) continue;
        rep = kReplacement;
        break;
    }
    out.append(text.substr(start, i - start));
    out.append(rep);
    start = i + width;
    i += width - 1;
  }
  out.append(text.substr(start));
}

void openTag(const XmlElement& e, std::string& out) {
  out += '<';
  out += e.tag;
  for (const auto& a : e.attrs) {
    out += ' ';
    out += a.name;
    out += "=\"";
    appendEscaped(out, a.value, true);
    out += '"';
  }
  if (e.kids.empty()) {
    out += "/>";
  } else {
    out += '>';
  }
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string escapeText(std::string_view text) {
  std::string out;
  appendEscaped(out, text, false);
  return out;
}

std::string escapeAttr(std::string_view text) {
  std::string out;
  appendEscaped(out, text, true);
  return out;
}

void serializeElement(const XmlElement& root, std::string& out) {
  // Iterative walk: a frame is an element and the index of its next child.
  std::vector<std::pair<const XmlElement*, size_t>> stack;
  openTag(root, out);
  if (root.kids.empty()) return;
  stack.emplace_back(&root, 0);
  while (!stack.empty()) {
    auto& [e, idx] = stack.back();
    if (idx == e->kids.size()) {
      out += "</";
      out += e->tag;
      out += '>';
      stack.pop_back();
      continue;
    }
    const XmlNode& kid = e->kids[idx++];
    if (kid.isText()) {
      appendEscaped(out, kid.text(), false);
      continue;
    }
    const XmlElement* child = kid.element();
    openTag(*child, out);
    if (!child->kids.empty()) stack.emplace_back(child, 0);
  }
}

namespace {

// The length of the serialized tree before escaping, so the output is
// allocated once instead of being regrown and copied as it fills.
size_t unescapedSize(const XmlElement& root) {
  size_t size = 0;
  std::vector<const XmlElement*> work{&root};
  while (!work.empty()) {
    const XmlElement* e = work.back();
    work.pop_back();
    size += 2 * e->tag.size() + 5;
    for (const auto& a : e->attrs) size += a.name.size() + a.value.size() + 4;
    for (const auto& kid : e->kids) {
      if (kid.isText()) size += kid.text().size();
      else work.push_back(kid.element());
    }
  }
  return size;
}

}  // namespace

std::string serializeXml(const XmlElement& root) {
  std::string out = "<?xml version='1.0' encoding='UTF-8'?>\n";
  size_t size = unescapedSize(root);
  out.reserve(out.size() + size + size / 64);
  serializeElement(root, out);
  return out;
}

}  // namespace tressolind
