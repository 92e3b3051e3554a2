// External links: the configured address pattern, the click rule and the
// check that only the editor page talks to the host.
#include "external_link.h"

#include <gtest/gtest.h>

#include "bridge.h"
#include "config.h"

using namespace tressolind::host;

namespace {

// The pattern is checked first, so the rows below test the configured one. Lookalike hosts,
// userinfo before @, the site inside a path, another scheme and a missing slash all fail the glob.
// Blanks, controls and backslashes are refused even where the glob would match.
TEST(ExternalAddress, OnlyTheProductSiteAndBelow) {
  const std::string pattern = hostConfiguration().externalLinkPattern;
  ASSERT_EQ(pattern, "https://tressolind.org/*");
  struct Case {
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {"https://tressolind.org/", true},
      {"https://tressolind.org/download", true},
      {"https://tressolind.org/download/latest?os=linux#x", true},
      {"https://tressolind.org", false},              // pattern wants the slash
      {"http://tressolind.org/download", false},      // not https
      {"https://tressolind.org.evil.example/", false},
      {"https://tressolind.org@evil.example/", false},
      {"https://evil.example/https://tressolind.org/", false},
      {"https://tressolind.org/a b", false},          // blanks and controls are refused
      {"https://tressolind.org/\n", false},
      {"https://tressolind.org/\\evil", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAllowedExternalAddress(c.address, pattern), c.allowed) << c.address;
}

TEST(ExternalAddress, GlobMatching) {
  EXPECT_TRUE(matchesPattern("abc", "abc"));
  EXPECT_TRUE(matchesPattern("abc", "*"));
  EXPECT_TRUE(matchesPattern("", "*"));
  EXPECT_TRUE(matchesPattern("a-x-b-y-c", "a*b*c"));
  EXPECT_FALSE(matchesPattern("a-x-b-y", "a*b*c"));
  EXPECT_FALSE(matchesPattern("abcd", "abc"));
  // Twenty stars over 5000 characters with no b must return false, and do so within the run of the
  // test.
  EXPECT_FALSE(matchesPattern(std::string(5000, 'a'), std::string(20, '*') + "b*"));
}

TEST(LinkClick, HandedOutOnlyForQualifyingClicks) {
  struct Case {
    LinkClick click;
    bool external;
  };
  // make takes the button, Ctrl, Shift, Meta, Alt, a new-window target and the address, in that
  // order.
  auto make = [](int button, bool ctrl, bool shift, bool meta, bool alt, bool blank, const char* address) {
    LinkClick c;
    c.button = button;
    c.ctrl = ctrl;
    c.shift = shift;
    c.meta = meta;
    c.alt = alt;
    c.newWindow = blank;
    c.address = address;
    return c;
  };
  // The rows give the rule: button 1 with a new-window target, Ctrl or Shift, and neither Meta nor
  // Alt. The scheme must be http, https, mailto or tel in any case, so javascript:, file:, the
  // host's own scheme and a missing scheme are never handed out.
  const Case cases[] = {
      {make(1, false, false, false, false, true, "https://tressolind.org/"), true},
      {make(1, true, false, false, false, false, "http://example.org/"), true},
      {make(1, false, true, false, false, false, "mailto:a@b.c"), true},
      {make(1, false, false, false, false, true, "TEL:+123"), true},
      {make(1, false, false, false, false, false, "https://tressolind.org/"), false},  // same tab, no modifier
      {make(2, false, false, false, false, true, "https://tressolind.org/"), false},  // middle button
      {make(1, true, false, true, false, true, "https://tressolind.org/"), false},    // Meta held
      {make(1, false, false, false, true, true, "https://tressolind.org/"), false},   // Alt held
      {make(1, false, false, false, false, true, "javascript:alert(1)"), false},
      {make(1, false, false, false, false, true, "file:///etc/passwd"), false},
      {make(1, false, false, false, false, true, "tressolind://localhost/x"), false},
      {make(1, false, false, false, false, true, "no-scheme"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isExternalLinkClick(c.click), c.external) << c.click.address;
}

TEST(OwnPage, OnlyTheHostOriginMayCall) {
  const auto& config = hostConfiguration();
  // The host's own origin is the tressolind scheme with the host localhost exactly; a longer host,
  // userinfo, another scheme or about:blank is refused.
  EXPECT_EQ(initialPageUri(config), "tressolind://localhost/index.html");
  EXPECT_TRUE(isOwnPage(config, "tressolind://localhost/index.html"));
  EXPECT_TRUE(isOwnPage(config, "tressolind://localhost/?open=1"));
  EXPECT_TRUE(isOwnPage(config, "tressolind://localhost"));
  EXPECT_FALSE(isOwnPage(config, "tressolind://localhost.evil/"));
  EXPECT_FALSE(isOwnPage(config, "tressolind://localhost@evil/"));
  EXPECT_FALSE(isOwnPage(config, "https://localhost/"));
  EXPECT_FALSE(isOwnPage(config, "about:blank"));
}

TEST(OpenExternal, RefusesAddressesOutsideThePattern) {
  Pending pending({});
  FileScope scope;
  std::vector<std::string> opened;
  // The opener returns an error text, empty for success; "fail" in the address makes it report
  // one, which surfaces as BridgeError.
  Bridge bridge(pending, scope, hostConfiguration().externalLinkPattern, [&](const std::string& address) {
    opened.push_back(address);
    return address.find("fail") != std::string::npos ? std::string("no browser") : std::string();
  });
  EXPECT_EQ(bridge.openExternal({{"url", "https://tressolind.org/download"}}), "true");
  // Refused or non-text addresses never reach the opener, as the recorded list shows.
  EXPECT_THROW(bridge.openExternal({{"url", "https://evil.example/"}}), BridgeError);
  EXPECT_THROW(bridge.openExternal({{"url", 42}}), BridgeError);
  EXPECT_THROW(bridge.openExternal({{"url", "https://tressolind.org/fail"}}), BridgeError);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://tressolind.org/download", "https://tressolind.org/fail"}));
  // threadFor names the thread a command runs on and throws for an unknown command name.
  EXPECT_EQ(Bridge::threadFor("open_external"), CommandThread::Main);
  EXPECT_EQ(Bridge::threadFor("initial_files"), CommandThread::Worker);
  EXPECT_THROW(Bridge::threadFor("initial_file"), BridgeError);
}

}  // namespace
