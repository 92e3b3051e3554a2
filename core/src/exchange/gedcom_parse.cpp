// GEDCOM lines and records: one pass over the text that numbers the lines it
// recognises and links each to its parent's list of children. Nothing here
// recurses, so neither deep nesting nor long lines can exhaust the stack.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/gedcom.h"
#include "tressolind/jsformat.h"
#include "tressolind/xml.h"

namespace tressolind {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// jsSpaceAt with the ASCII case, which is nearly every byte of a file, inline.
inline size_t spaceAt(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D) ? 1 : 0;
  return jsSpaceAt(s, i);
}

// Byte length of the whitespace character that ends at `end`, or 0.
size_t spaceBefore(std::string_view s, size_t end) {
  for (size_t n = 1; n <= 3 && n <= end; ++n) {
    if (jsSpaceAt(s, end - n) == n) return n;
  }
  return 0;
}

std::string_view trimView(std::string_view s) {
  size_t begin = 0;
  while (size_t n = spaceAt(s, begin)) begin += n;
  size_t end = s.size();
  while (end > begin) {
    const size_t n = spaceBefore(s, end);
    if (!n) break;
    end -= n;
  }
  return s.substr(begin, end - begin);
}

// A recognised line: level, cross-reference, tag and text, as views into
// the line.
struct LineParts {
  uint64_t level = 0;
  std::string_view xref;
  std::string_view tag;
  std::string_view rest;
};

// Level, whitespace, an optional cross-reference between at-signs followed
// by whitespace, and a tag; then one whitespace character and the rest. The
// rest is trimmed, except after CONC and CONT, where its spaces are part of
// the note. False for a line that is not a GEDCOM line.
bool splitLine(std::string_view line, LineParts& parts) {
  size_t i = 0;
  while (size_t n = spaceAt(line, i)) i += n;
  const size_t digits = i;
  uint64_t level = 0;
  while (i < line.size() && isDigit(line[i])) {
    // Levels beyond any real file are all "very deep" alike.
    if (level < (uint64_t{1} << 40)) level = level * 10 + static_cast<uint64_t>(line[i] - '0');
    ++i;
  }
  if (i == digits) return false;
  size_t space = spaceAt(line, i);
  if (!space) return false;
  while (space) {
    i += space;
    space = spaceAt(line, i);
  }
  parts.level = level;
  parts.xref = {};
  // A cross-reference counts only when a tag follows it.
  if (i < line.size() && line[i] == '@') {
    const size_t close = line.find('@', i + 1);
    if (close != std::string_view::npos && close > i + 1) {
      size_t j = close + 1;
      size_t gap = spaceAt(line, j);
      if (gap) {
        while (gap) {
          j += gap;
          gap = spaceAt(line, j);
        }
        if (j < line.size()) {
          parts.xref = line.substr(i, close + 1 - i);
          i = j;
        }
      }
    }
  }
  const size_t tagBegin = i;
  while (i < line.size() && !spaceAt(line, i)) ++i;
  if (i == tagBegin) return false;
  parts.tag = line.substr(tagBegin, i - tagBegin);
  std::string_view rest;
  if (i < line.size()) rest = line.substr(i + spaceAt(line, i));
  parts.rest = (parts.tag == "CONC" || parts.tag == "CONT") && parts.xref.empty() ? rest : trimView(rest);
  return true;
}

}  // namespace

std::string_view GedcomTree::tag(size_t node) const {
  const Node& n = nodes_[node];
  return std::string_view(source_).substr(n.tagBegin, n.tagLength);
}

std::string_view GedcomTree::value(size_t node) const {
  const Node& n = nodes_[node];
  return std::string_view(source_).substr(n.valueBegin, n.valueLength);
}

std::string_view GedcomTree::text(size_t node) const {
  const Node& n = nodes_[node];
  return std::string_view(source_).substr(n.textBegin, n.textLength);
}

size_t GedcomTree::child(size_t node, std::string_view wanted) const {
  for (size_t c = firstChild(node); c != npos; c = nextSibling(c)) {
    if (tag(c) == wanted) return c;
  }
  return npos;
}

GedcomTree parseGedcom(std::string text) {
  if (text.size() >= std::numeric_limits<uint32_t>::max()) throw Error("The file is too large");
  GedcomTree tree;
  tree.source_ = std::move(text);
  const std::string_view s = tree.source_;
  size_t i = s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  // One node a line at most: counted first, so the list is allocated once.
  size_t lineEnds = 1;
  for (char c : s) lineEnds += c == '\n' || c == '\r';
  tree.nodes_.reserve(lineEnds);

  // The open lines, outermost first; the root has level -1.
  constexpr uint32_t kNone = GedcomTree::kNone;
  struct Open {
    int64_t level;
    uint32_t node;       // kNone for the root
    uint32_t lastChild;  // kNone while it has none
  };
  std::vector<Open> open{{-1, kNone, kNone}};
  const auto offset = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - s.data()); };
  const auto length = [](std::string_view part) { return static_cast<uint32_t>(part.size()); };

  LineParts parts;
  while (i < s.size()) {
    size_t end = i;
    while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    const std::string_view line = s.substr(i, end - i);
    // CR LF, LF or CR ends the line.
    i = end;
    if (i < s.size() && s[i] == '\r') ++i;
    if (i < s.size() && s[i] == '\n') ++i;
    if (!splitLine(line, parts)) continue;

    GedcomTree::Node node;
    node.tagBegin = offset(parts.tag);
    node.tagLength = length(parts.tag);
    const std::string_view value = parts.xref.empty() ? parts.rest : parts.xref;
    node.valueBegin = value.empty() ? 0 : offset(value);
    node.valueLength = length(value);
    node.textBegin = parts.rest.empty() ? 0 : offset(parts.rest);
    node.textLength = length(parts.rest);
    const auto index = static_cast<uint32_t>(tree.nodes_.size());
    tree.nodes_.push_back(node);

    const auto level = static_cast<int64_t>(parts.level);
    while (open.back().level >= level) open.pop_back();
    Open& parent = open.back();
    // Records are children of the root, which has no node of its own.
    if (parent.lastChild != kNone) {
      tree.nodes_[parent.lastChild].nextSibling = index;
    } else if (parent.node != kNone) {
      tree.nodes_[parent.node].firstChild = index;
    }
    parent.lastChild = index;
    if (parent.node == kNone) tree.records_.push_back(index);
    open.push_back({level, index, kNone});
  }
  return tree;
}

std::string gedcomText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    out.push_back(value[i]);
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '@') ++i;
  }
  return out;
}

std::string noteText(const GedcomTree& tree, size_t note) {
  std::string out = gedcomText(tree.text(note));
  for (size_t c = tree.firstChild(note); c != GedcomTree::npos; c = tree.nextSibling(c)) {
    const std::string_view tag = tree.tag(c);
    if (tag == "CONT") {
      out += '\n';
      out += gedcomText(tree.value(c));
    } else if (tag == "CONC") {
      out += gedcomText(tree.value(c));
    }
  }
  return out;
}

std::string gedcomRecordsJson(const GedcomTree& tree) {
  std::string out = "[";
  std::vector<size_t> parents;
  size_t node = tree.records().empty() ? GedcomTree::npos : tree.records().front();
  bool first = true;
  for (;;) {
    if (node != GedcomTree::npos) {
      if (!first) out += ',';
      out += "{\"tag\":";
      appendJsonString(out, tree.tag(node));
      out += ",\"value\":";
      appendJsonString(out, tree.value(node));
      out += ",\"children\":[";
      if (tree.firstChild(node) != GedcomTree::npos) {
        parents.push_back(node);
        node = tree.firstChild(node);
        first = true;
        continue;
      }
      out += "]}";
      node = tree.nextSibling(node);
      first = false;
      continue;
    }
    if (parents.empty()) break;
    out += "]}";
    node = tree.nextSibling(parents.back());
    parents.pop_back();
    first = false;
  }
  out += ']';
  return out;
}

}  // namespace tressolind
