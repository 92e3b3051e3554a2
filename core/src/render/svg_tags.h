// Reading back the renderer's own SVG markup tag by tag: the export picture
// strips and rewrites parts of it, the low-detail drawing merges it.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace tressolind::svgtags {

inline bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ':' || c == '.';
}

// One tag: where it begins and ends, its kind, name and attributes as written.
// A tag read again reuses the memory of its attribute list.
struct Tag {
  enum Kind { Start, End, Empty };
  Kind kind = Start;
  size_t begin = 0;
  size_t end = 0;  // one past '>'
  std::string_view name;
  std::vector<std::pair<std::string_view, std::string_view>> attrs;
};

// Reads the tag starting at `at` (which holds '<'). Returns false when the
// text there is not a complete start, end or empty-element tag.
inline bool readTag(std::string_view s, size_t at, Tag& tag) {
  size_t i = at + 1;
  tag.kind = Tag::Start;
  tag.attrs.clear();
  if (i < s.size() && s[i] == '/') {
    tag.kind = Tag::End;
    ++i;
  }
  const size_t nameStart = i;
  while (i < s.size() && isNameChar(s[i])) ++i;
  if (i == nameStart) return false;
  tag.begin = at;
  tag.name = s.substr(nameStart, i - nameStart);
  while (i < s.size()) {
    const char c = s[i];
    if (isSpace(c)) {
      ++i;
    } else if (c == '>') {
      tag.end = i + 1;
      return true;
    } else if (c == '/' && tag.kind == Tag::Start && i + 1 < s.size() && s[i + 1] == '>') {
      tag.kind = Tag::Empty;
      tag.end = i + 2;
      return true;
    } else if (isNameChar(c) && tag.kind == Tag::Start) {
      const size_t a = i;
      while (i < s.size() && isNameChar(s[i])) ++i;
      const std::string_view name = s.substr(a, i - a);
      while (i < s.size() && isSpace(s[i])) ++i;
      if (i >= s.size() || s[i] != '=') return false;
      ++i;
      while (i < s.size() && isSpace(s[i])) ++i;
      if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return false;
      const char quote = s[i++];
      const size_t v = i;
      while (i < s.size() && s[i] != quote) ++i;
      if (i >= s.size()) return false;
      tag.attrs.emplace_back(name, s.substr(v, i - v));
      ++i;
    } else {
      return false;
    }
  }
  return false;
}

inline const std::string_view* attrOf(const Tag& tag, std::string_view name) {
  for (const auto& a : tag.attrs)
    if (a.first == name) return &a.second;
  return nullptr;
}

// Calls `visit` for every start and empty-element tag of the text in order.
template <typename Visit>
void eachStartTag(std::string_view s, Visit visit) {
  size_t at = 0;
  Tag tag;
  while ((at = s.find('<', at)) != std::string_view::npos) {
    if (readTag(s, at, tag)) {
      if (tag.kind != Tag::End) visit(tag);
      at = tag.end;
    } else {
      ++at;
    }
  }
}

}  // namespace tressolind::svgtags
