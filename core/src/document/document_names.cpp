// How a person is named on the sheet: the name format with its % codes, the
// custom display name, hyperlink copies showing their target's name, and the
// number of name lines.
#include <algorithm>
#include <string>

#include "tressolind/document.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kDefaultNameFormat = "%F %M %L (%L2)";

// Removes every "(" + optional whitespace + ")" (or the square-bracket pair)
// in one left-to-right pass.
// Names are formatted for every person on every drawing and listing, so the
// text is copied in runs rather than byte by byte.
std::string removeEmptyBrackets(std::string_view text, char open, char close) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t i = text.find(open); i != std::string_view::npos; i = text.find(open, i)) {
    size_t j = i + 1;
    while (size_t n = jsSpaceAt(text, j)) j += n;
    if (j < text.size() && text[j] == close) {
      out.append(text, copied, i - copied);
      copied = i = j + 1;
    } else {
      ++i;
    }
  }
  out.append(text, copied, std::string_view::npos);
  return out;
}

// Whether a text has single ASCII spaces between words only: no space at the
// ends, no run of spaces and no byte that may start another kind of space.
bool spacedPlainly(std::string_view text) {
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
  char before = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Control characters, and the lead bytes of U+00A0, U+1680 and U+2000-U+FEFF.
    if (c < 0x20 || c == 0xC2 || (c >= 0xE1 && c <= 0xE3) || c == 0xEF) return false;
    if (ch == ' ' && before == ' ') return false;
    before = ch;
  }
  return true;
}

// Every run of whitespace becomes one space; the ends are trimmed.
std::string collapseSpaces(std::string_view text) {
  if (spacedPlainly(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  bool pending = false;
  size_t i = 0;
  while (i < text.size()) {
    if (size_t n = jsSpaceAt(text, i)) {
      pending = true;
      i += n;
      continue;
    }
    if (pending && !out.empty()) out.push_back(' ');
    pending = false;
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// parseInt(text, 10) for small counts; 0 when there is no number.
int parseCount(std::string_view text) {
  size_t i = 0;
  while (size_t n = jsSpaceAt(text, i)) i += n;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (v < 1000000000) v = v * 10 + (text[i] - '0');
    ++i;
  }
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

std::string formatName(std::string_view format, const XmlElement* name) {
  if (format == "Custom"sv) return {};
  struct Code {
    std::string_view code;
    std::string_view part;
  };
  // %L2 comes before %L so that the longer code wins.
  static constexpr Code kCodes[] = {{"%L2", "Last2"}, {"%F", "First"},  {"%M", "Middle"},
                                    {"%L", "Last"},   {"%N", "Nick"},   {"%T", "Title"},
                                    {"%S", "Suffix"}};
  std::string replaced;
  replaced.reserve(format.size() + 32);
  size_t i = 0;
  while (i < format.size()) {
    bool matched = false;
    if (format[i] == '%') {
      for (const auto& c : kCodes) {
        if (format.substr(i, c.code.size()) == c.code) {
          replaced += textOf(firstChild(name, c.part));
          i += c.code.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) replaced.push_back(format[i++]);
  }
  std::string cleaned = removeEmptyBrackets(removeEmptyBrackets(replaced, '(', ')'), '[', ']');
  return collapseSpaces(cleaned);
}

std::string GenoDocument::displayName(const XmlElement& individual) const {
  // Follow hyperlink copies to the person they show; a chain that loops back
  // stops at the first element seen twice.
  const XmlElement* current = &individual;
  std::vector<const XmlElement*> seen;
  for (;;) {
    const XmlElement* display = findPath(current, "Name/Display");
    std::string custom = textOf(display);
    if (!custom.empty()) return custom;
    if (!isHyperlink(*current)) break;
    const XmlElement& target = real(*current);
    if (&target == current) break;
    seen.push_back(current);
    if (std::find(seen.begin(), seen.end(), &target) != seen.end()) break;
    current = &target;
  }
  const XmlElement* display = findPath(current, "Name/Display");
  std::string format = display ? display->attrOr("Format") : std::string();
  if (format.empty()) {
    const XmlElement* global = findPath(root_.get(), "Global/Name/Display");
    if (global) format = global->attrOr("Format");
  }
  if (format.empty()) format = std::string(kDefaultNameFormat);
  const XmlElement* name = firstChild(current, "Name");
  std::string formatted = formatName(format, name);
  if (!formatted.empty()) return formatted;
  return textOf(name);
}

int GenoDocument::displayLines(const XmlElement& individual) const {
  const XmlElement* display = findPath(&individual, "Name/Display");
  if (display) {
    if (const std::string* lines = display->attr("Lines")) return parseCount(*lines);
  }
  const XmlElement* global = findPath(root_.get(), "Global/Name/Display");
  if (global) {
    if (const std::string* lines = global->attr("Lines")) return parseCount(*lines);
  }
  return 3;
}

}  // namespace tressolind
