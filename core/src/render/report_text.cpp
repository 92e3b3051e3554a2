// The wording of the HTML report and the text rules it writes with: the
// phrases and their defaults, escaping of document text, code values in words.
#include <array>

#include "tressolind/report.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

constexpr std::array<ReportPhrase, 16> kPhrases = {{
    {"Individuals"sv, "Individuals"sv},
    {"Families"sv, "Families"sv},
    {"Relationships"sv, "Relationships"sv},
    {"Name"sv, "Name"sv},
    {"Gender"sv, "Gender"sv},
    {"Birth"sv, "Birth"sv},
    {"Death"sv, "Death"sv},
    {"Occupation"sv, "Occupation"sv},
    {"Parents"sv, "Parents"sv},
    {"Partners"sv, "Partners"sv},
    {"Children"sv, "Children"sv},
    {"Notes"sv, "Notes"sv},
    {"Relation"sv, "Relation"sv},
    {"From"sv, "From"sv},
    {"To"sv, "To"sv},
    {"Confidential"sv, "Confidential: contains personal health information."sv},
}};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at `i` (its code point in
// `cp`), or 0 when the bytes there are not one.
size_t utf8Sequence(std::string_view s, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  size_t len;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::span<const ReportPhrase> reportPhraseDefaults() { return kPhrases; }

std::string reportPhrase(const ReportPhrases& user, std::string_view key) {
  auto it = user.find(key);
  if (it != user.end() && !it->second.empty()) return it->second;
  for (const ReportPhrase& p : kPhrases)
    if (p.key == key && !p.text.empty()) return std::string(p.text);
  return std::string(key);
}

std::vector<std::pair<std::string, std::string>> reportPhraseRows(const ReportPhrases& user) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const ReportPhrase& p : kPhrases) rows.emplace_back(std::string(p.key), reportPhrase(user, p.key));
  return rows;
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    switch (c) {
      case '&': out += "&amp;"; ++i; continue;
      case '<': out += "&lt;"; ++i; continue;
      case '>': out += "&gt;"; ++i; continue;
      case '"': out += "&quot;"; ++i; continue;
      default: break;
    }
    char32_t cp = 0;
    const size_t len = utf8Sequence(text, i, cp);
    if (len == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // Control characters have no business in a report and some (NUL) are
    // dropped or misread by HTML parsers; tab and line ends stay.
    const bool control = (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0x7F && cp <= 0x9F);
    if (control) out += kReplacement;
    else out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

std::string codeInWords(std::string_view code) {
  std::string out;
  out.reserve(code.size() + 8);
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (i > 0 && c >= 'A' && c <= 'Z' && code[i - 1] >= 'a' && code[i - 1] <= 'z') {
      out += ' ';
      c = static_cast<char>(c - 'A' + 'a');
    }
    out += c;
  }
  return out;
}

}  // namespace tressolind
