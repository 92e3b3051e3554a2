/*
 * Decides what may leave the page for the default browser. An address must match the configured
 * glob and hold no blank, control character or backslash. A click must use the right button and
 * modifiers and lead to an http, https, mailto or tel scheme.
 */
#include "external_link.h"

#include <cctype>

namespace tressolind::host {

bool matchesPattern(std::string_view text, std::string_view pattern) {
  // Iterative glob with single-star backtracking: linear enough for addresses.
  std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      // After a mismatch past a star, the star swallows one more text character and the pattern
      // resumes just after that star.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool isAllowedExternalAddress(std::string_view address, std::string_view pattern) {
  if (address.empty()) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f || c == '\\') return false;
  return matchesPattern(address, pattern);
}

bool isExternalLinkClick(const LinkClick& click) {
  if (click.button != 1 || click.meta || click.alt) return false;
  if (!click.newWindow && !click.ctrl && !click.shift) return false;
  std::string scheme;
  for (char c : click.address) {
    if (c == ':') break;
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  // Only an address with no ':' at all copies every character.
  if (scheme.size() == click.address.size()) return false;  // no scheme at all
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace tressolind::host
