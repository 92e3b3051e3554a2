// Cutting a drawing into its top-level elements (one per drawn object), each
// with a hash of its markup, so that a redraw can be shown by replacing only
// the objects whose markup changed.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tressolind/renderer.h"

namespace tressolind {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool onlySpace(std::string_view text) {
  for (char c : text)
    if (!isSpace(c)) return false;
  return true;
}

uint64_t fnv1a(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::optional<std::vector<DrawingPiece>> drawingPieces(std::string_view markup, bool hash) {
  std::vector<DrawingPiece> pieces;
  const size_t n = markup.size();
  // The offsets travel as 32-bit numbers.
  if (n > UINT32_MAX) return std::nullopt;
  size_t depth = 0, start = 0, i = 0;
  auto piece = [&](size_t from, size_t to) {
    pieces.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to - from),
                      hash ? fnv1a(markup.substr(from, to - from)) : 0});
  };
  while (i < n) {
    const size_t lt = markup.find('<', i);
    if (lt == std::string_view::npos) {
      if (depth != 0 || !onlySpace(markup.substr(i))) return std::nullopt;
      break;
    }
    if (depth == 0 && !onlySpace(markup.substr(i, lt - i))) return std::nullopt;
    if (lt + 1 >= n) return std::nullopt;
    const char next = markup[lt + 1];
    if (next == '!' || next == '?') return std::nullopt;
    // The end of the tag, skipping quoted attribute values (they may hold ">").
    size_t j = lt + 1;
    char quote = 0;
    for (; j < n; ++j) {
      const char c = markup[j];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (j >= n) return std::nullopt;
    if (next == '/') {
      if (depth == 0) return std::nullopt;
      if (--depth == 0) piece(start, j + 1);
    } else if (markup[j - 1] == '/') {
      if (depth == 0) piece(lt, j + 1);
    } else {
      if (depth++ == 0) start = lt;
    }
    i = j + 1;
  }
  if (depth != 0) return std::nullopt;
  return pieces;
}

}  // namespace tressolind
