// Which addresses the page may open in the user's default browser, and which
// link clicks in the page are handed out to it.
#pragma once

#include <string>
#include <string_view>

namespace tressolind::host {

// Glob match where '*' stands for any run of characters (including none).
bool matchesPattern(std::string_view text, std::string_view pattern);

// True when `address` may be opened externally under `pattern`: it matches,
// and holds no blanks or control characters that a browser would strip or
// reinterpret after the check.
bool isAllowedExternalAddress(std::string_view address, std::string_view pattern);

// A click on a link as the web view reports it.
struct LinkClick {
  int button = 1;  // 1 = primary
  bool ctrl = false, shift = false, meta = false, alt = false;
  bool newWindow = false;  // target="_blank" (or any request for a new window)
  std::string address;
};

// A primary click without Meta or Alt, on a link that opens in a new window or
// is made with Ctrl or Shift, to an http, https, mailto or tel address.
bool isExternalLinkClick(const LinkClick& click);

}  // namespace tressolind::host
