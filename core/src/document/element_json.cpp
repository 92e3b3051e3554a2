// The JSON form of an element, written and read without recursion: the text
// comes back from outside (the page's clipboard), so the reader is strict,
// linear, and cannot be driven into deep recursion by nesting.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tressolind/clipboard.h"
#include "tressolind/jsformat.h"
#include "tressolind/container.h"

namespace tressolind {

namespace {

// ---- Writing ----------------------------------------------------------------------


void appendElementHead(std::string& out, const XmlElement& element) {
  out += "{\"tag\":";
  appendJsonString(out, element.tag);
  out += ",\"attrs\":{";
  bool first = true;
  for (const XmlAttr& attr : element.attrs) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, attr.name);
    out += ':';
    appendJsonString(out, attr.value);
  }
  out += "},\"kids\":[";
}

// ---- Reading ----------------------------------------------------------------------

// Names as the XML reader accepts them, so that nothing read here can write
// markup of its own when the document is saved.
bool isXmlName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == ':' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

[[noreturn]] void refuse(const char* what) { throw Error(std::string("Not an element in JSON form: ") + what); }

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skipSpace() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // The next non-space character, consumed; 0 at the end.
  char next() {
    skipSpace();
    return pos_ < text_.size() ? text_[pos_++] : '\0';
  }

  char peek() {
    skipSpace();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }

  void expect(char wanted, const char* what) {
    if (next() != wanted) refuse(what);
  }

  bool atEnd() {
    skipSpace();
    return pos_ == text_.size();
  }

  // A JSON string; the opening quote is next.
  std::string string() {
    if (next() != '"') refuse("a string was expected");
    std::string out;
    for (;;) {
      if (pos_ >= text_.size()) refuse("unterminated string");
      char c = text_[pos_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) refuse("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) refuse("unterminated string");
      char e = text_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && pos_ + 1 < text_.size() && text_[pos_] == '\\' &&
              text_[pos_ + 1] == 'u') {
            size_t back = pos_;
            pos_ += 2;
            uint32_t low = hex4();
            if (low >= 0xDC00 && low < 0xE000) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              pos_ = back;  // a lone high surrogate; the next escape is read on its own
            }
          }
          // A surrogate left alone has no UTF-8 form; it reads as the
          // replacement character, as a browser decodes it.
          if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
          appendUtf8(out, cp);
          break;
        }
        default: refuse("unknown escape in a string");
      }
    }
  }

 private:
  uint32_t hex4() {
    if (text_.size() - pos_ < 4) refuse("short \\u escape");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        refuse("bad \\u escape");
      }
    }
    return v;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// One element being read. Its members may come in any order, each once.
struct Frame {
  std::unique_ptr<XmlElement> element = std::make_unique<XmlElement>();
  bool haveTag = false;
  bool haveAttrs = false;
  bool haveKids = false;
  bool inKids = false;      // between the kids' [ and ]
  bool firstItem = true;    // no member (or, inside kids, no item) read yet
};

// Reads the "attrs" object; a repeated name keeps its first place and its
// last value, as the XML reader and JSON.parse both do. Past a few names the
// places are looked up in a table, so that many attributes stay linear.
void readAttrs(Reader& in, XmlElement& element) {
  constexpr size_t kScanned = 16;
  std::unordered_map<std::string, size_t> places;
  in.expect('{', "attrs must be an object");
  if (in.peek() == '}') {
    in.next();
    return;
  }
  for (;;) {
    std::string name = in.string();
    if (!isXmlName(name)) refuse("an attribute name is not an XML name");
    in.expect(':', "':' expected");
    if (in.peek() != '"') refuse("attribute values must be strings");
    std::string value = in.string();
    auto& attrs = element.attrs;
    if (attrs.size() < kScanned) {
      element.setAttr(name, value);
    } else {
      if (places.empty()) {
        for (size_t i = 0; i < attrs.size(); ++i) places.emplace(attrs[i].name, i);
      }
      auto [it, fresh] = places.emplace(name, attrs.size());
      if (fresh) {
        attrs.push_back(XmlAttr{std::move(name), std::move(value)});
      } else {
        attrs[it->second].value = std::move(value);
      }
    }
    char c = in.next();
    if (c == '}') return;
    if (c != ',') refuse("',' or '}' expected");
  }
}

}  // namespace

std::string elementToJson(const XmlElement& element) {
  std::string out;
  struct Open {
    const XmlElement* element;
    size_t next;
  };
  std::vector<Open> open;
  appendElementHead(out, element);
  open.push_back({&element, 0});
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.element->kids.size()) {
      out += "]}";
      open.pop_back();
      continue;
    }
    const XmlNode& kid = top.element->kids[top.next];
    if (top.next++ > 0) out += ',';
    if (kid.isText()) {
      appendJsonString(out, kid.text());
    } else {
      appendElementHead(out, *kid.element());
      open.push_back({kid.element(), 0});  // may move `top`; it is not used again
    }
  }
  return out;
}

std::unique_ptr<XmlElement> elementFromJson(std::string_view text) {
  if (text.size() > kMaxDocumentBytes) refuse("too long");
  Reader in(text);
  std::vector<Frame> stack;
  in.expect('{', "an object was expected");
  stack.emplace_back();
  std::unique_ptr<XmlElement> done;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.inKids) {
      // Inside the kids array: the next item, or its end.
      char c = in.peek();
      if (c == ']') {
        in.next();
        frame.inKids = false;
        frame.firstItem = false;  // the kids member itself has been read
        continue;
      }
      if (!frame.firstItem && in.next() != ',') refuse("',' or ']' expected");
      frame.firstItem = false;
      c = in.peek();
      if (c == '"') {
        frame.element->appendText(in.string());
      } else if (c == '{') {
        in.next();
        if (stack.size() >= kMaxElementJsonDepth) refuse("nested too deeply");
        stack.emplace_back();  // `frame` is not used after this
      } else {
        refuse("kids must be strings or elements");
      }
      continue;
    }
    // Between members of the element's object.
    char c = frame.firstItem ? in.peek() : in.next();
    if (c == '}') {
      if (frame.firstItem) in.next();
      if (!frame.haveTag || !frame.haveAttrs || !frame.haveKids) refuse("tag, attrs and kids are all needed");
      std::unique_ptr<XmlElement> element = std::move(frame.element);
      stack.pop_back();
      if (stack.empty()) {
        done = std::move(element);
      } else {
        stack.back().element->appendElement(std::move(element));
      }
      continue;
    }
    if (!frame.firstItem && c != ',') refuse("',' or '}' expected");
    frame.firstItem = false;
    std::string key = in.string();
    in.expect(':', "':' expected");
    if (key == "tag") {
      if (frame.haveTag) refuse("tag given twice");
      frame.haveTag = true;
      frame.element->tag = in.string();
      if (!isXmlName(frame.element->tag)) refuse("the tag is not an XML name");
    } else if (key == "attrs") {
      if (frame.haveAttrs) refuse("attrs given twice");
      frame.haveAttrs = true;
      readAttrs(in, *frame.element);
    } else if (key == "kids") {
      if (frame.haveKids) refuse("kids given twice");
      frame.haveKids = true;
      in.expect('[', "kids must be an array");
      frame.inKids = true;
      frame.firstItem = true;
    } else {
      refuse("unknown key");
    }
  }
  if (!in.atEnd()) refuse("text after the element");
  return done;
}

}  // namespace tressolind
