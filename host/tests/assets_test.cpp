// Page requests: path normalisation, the fallback chain, MIME types and headers.
#include "assets.h"

#include <gtest/gtest.h>

#include "config.h"

using namespace tressolind::host;

namespace {

const std::string kPage = "<!doctype html><title>T</title>";

// Keys are normalized request paths with plain contents; "/a b.txt" holds a blank to match a
// decoded request.
AssetTable pageTable() {
  return AssetTable::fromPlain({
      {"/index.html", kPage},
      {"/favicon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"/assets/app-1a2b.js", "console.log(1)"},
      {"/assets/app-1a2b.css", "body{}"},
      {"/help.html", "<!doctype html>help"},
      {"/guide/index.html", "<!doctype html>guide"},
      {"/a b.txt", "spaced"},
  });
}

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Empty and "/" both name the page, and only one trailing slash is dropped. Valid %XX escapes
// decode to raw bytes (%E2%82%AC gives three bytes), a bad or cut escape stays literal, and a
// leading slash is added when missing.
TEST(RequestPath, DropsOneTrailingSlashAndPercentDecodes) {
  struct Case {
    const char* raw;
    const char* normal;
  };
  const Case cases[] = {
      {"", "/index.html"},          {"/", "/index.html"},      {"/help/", "/help"},
      {"/help//", "/help/"},        {"/a%20b.txt", "/a b.txt"}, {"/%E2%82%AC", "/\xE2\x82\xAC"},
      {"/bad%zzend", "/bad%zzend"}, {"/cut%2", "/cut%2"},      {"index.html", "/index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizeRequestPath(c.raw), c.normal) << c.raw;
}

// The logger collects one line per miss, so each vector also pins the order tried: the path,
// path.html, path/index.html, then /index.html. The key out-parameter names the entry that
// answered.
TEST(AssetLookup, FallbackChainEndsAtThePage) {
  const AssetTable table = pageTable();
  struct Case {
    const char* request;
    const char* answeredBy;
    std::vector<std::string> misses;
  };
  const Case cases[] = {
      {"/", "/index.html", {}},
      {"/favicon.svg", "/favicon.svg", {}},
      {"/help", "/help.html", {"asset /help not found; trying /help.html"}},
      {"/guide/", "/guide/index.html",
       {"asset /guide not found; trying /guide.html", "asset /guide.html not found; trying /guide/index.html"}},
      {"/a%20b.txt", "/a b.txt", {}},
      {"/deep/route/below",
       "/index.html",
       {"asset /deep/route/below not found; trying /deep/route/below.html",
        "asset /deep/route/below.html not found; trying /deep/route/below/index.html",
        "asset /deep/route/below/index.html not found; trying /index.html"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    std::string key;
    const AssetEntry* entry =
        lookupAsset(table, c.request, [&](const std::string& line) { log.push_back(line); }, &key);
    ASSERT_NE(entry, nullptr) << c.request;
    EXPECT_EQ(key, c.answeredBy) << c.request;
    EXPECT_EQ(log, c.misses) << c.request;
  }
}

TEST(AssetLookup, EmptyTableAnswersNotFound) {
  const AssetTable empty;
  std::vector<std::string> log;
  EXPECT_EQ(lookupAsset(empty, "/x", [&](const std::string& l) { log.push_back(l); }), nullptr);
  // With no entries, all four keys of the chain miss, and a page request answers 404.
  EXPECT_EQ(log.size(), 4u);
  const AssetResponse r = answerRequest(empty, "/", "policy", {});
  EXPECT_EQ(r.status, 404);
}

// The entry's bytes are not valid compressed data, so decoding yields no value and the request
// answers 500 instead of sending those bytes.
TEST(AssetLookup, DamagedDataIsAServerErrorNotGarbage) {
  static const unsigned char junk[] = {1, 2, 3, 4, 5};
  const AssetEntry entries[] = {{"/index.html", junk, sizeof junk, 100}};
  const AssetTable table(entries, 1);
  EXPECT_FALSE(decompressAsset(entries[0]).has_value());
  EXPECT_EQ(answerRequest(table, "/", "policy", {}).status, 500);
}

// A known byte signature decides first, even against the name. Then comes the extension, compared
// without case, then text sniffing past blanks or a byte-order mark, and otherwise octet-stream.
// Only a dot in the last component starts an extension.
TEST(MimeType, ContentSignatureThenExtensionThenSniffing) {
  const auto bytes = [](std::string s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  struct Case {
    const char* path;
    std::string content;
    const char* mime;
  };
  const Case cases[] = {
      {"/index.html", "<!doctype html>", "text/html"},
      {"/assets/app-x.js", "export{}", "text/javascript"},
      {"/assets/app-x.mjs", "export{}", "text/javascript"},
      {"/assets/app-x.css", "body{}", "text/css"},
      {"/favicon.svg", "<svg/>", "image/svg+xml"},
      {"/data.JSON", "{}", "application/json"},
      {"/core.wasm", std::string("\0asm\1\0\0\0", 8), "application/wasm"},
      {"/logo.png", "\x89PNG\r\n\x1a\n....", "image/png"},
      {"/photo.bin", "\xFF\xD8\xFF\xE0", "image/jpeg"},           // signature wins over the name
      {"/mislabelled.txt", "GIF89a......", "image/gif"},
      {"/noext", "  <!DOCTYPE HTML><p>", "text/html"},          // sniffed
      {"/noext2", "\xEF\xBB\xBF<?xml version=\"1.0\"?><svg>", "image/svg+xml"},
      {"/blob", "\x01\x02\x03", "application/octet-stream"},
      {"/dir.v2/file", "plain", "application/octet-stream"},   // a dot in a folder is no extension
  };
  for (const auto& c : cases) EXPECT_EQ(mimeTypeFor(c.path, bytes(c.content)), c.mime) << c.path;
}

// The directives and their order are compared as one string, so any change to the policy shows
// here.
TEST(ContentSecurityPolicy, ExactOrderAndForm) {
  // This host's messages do not travel through fetch: no loopback origin is
  // named, so the page cannot reach local services.
  EXPECT_EQ(contentSecurityPolicy(hostConfiguration()),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' blob: data:; font-src 'self' data:; "
            "connect-src 'self' ipc: blob: data:; object-src 'none'; base-uri 'none'; "
            "form-action 'none'; frame-ancestors 'none'");

  // A platform whose channel is a loopback origin names it after ipc:.
  HostConfiguration withOrigin;
  // The origin goes into connect-src right after ipc:, before blob: and data:.
  withOrigin.ipcOrigin = "http://ipc.localhost";
  EXPECT_NE(contentSecurityPolicy(withOrigin).find("; connect-src 'self' ipc: http://ipc.localhost blob: data:; "),
            std::string::npos);
}

TEST(AnswerRequest, HtmlCarriesThePolicyAndOthersDoNot) {
  const AssetTable table = pageTable();
  const std::string csp = contentSecurityPolicy(hostConfiguration());
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // /deep/route is no asset, so the chain ends at the page: status 200, the page body and the
  // policy header.
  const AssetResponse page = answerRequest(table, "/deep/route", csp, {});
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(text(page.body), kPage);
  EXPECT_EQ(page.mimeType, "text/html");
  // Content-Type is among the headers: setting headers on a response replaces its type.
  EXPECT_EQ(page.headers, (Headers{{"Content-Type", "text/html; charset=utf-8"}, {"Content-Security-Policy", csp}}));

  // The icon and the script carry only Content-Type with a charset; the policy goes to HTML
  // answers alone.
  const AssetResponse icon = answerRequest(table, "/favicon.svg", csp, {});
  EXPECT_EQ(text(icon.body), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  EXPECT_EQ(icon.mimeType, "image/svg+xml");
  EXPECT_EQ(icon.headers, (Headers{{"Content-Type", "image/svg+xml; charset=utf-8"}}));

  const AssetResponse script = answerRequest(table, "/assets/app-1a2b.js", csp, {});
  EXPECT_EQ(script.headers, (Headers{{"Content-Type", "text/javascript; charset=utf-8"}}));
}

TEST(AssetTableRoundTrip, LargeAndEmptyFilesSurviveCompression) {
  std::string big;
  // (i * 7919) % 251 gives byte values 0 to 250 repeating every 251 bytes, so the data is large
  // and varied. The empty file checks that zero bytes come back as an empty string.
  for (int i = 0; i < 200000; ++i) big += static_cast<char>((i * 7919) % 251);
  const AssetTable table = AssetTable::fromPlain({{"/big.bin", big}, {"/empty.txt", ""}});
  ASSERT_NE(table.find("/big.bin"), nullptr);
  EXPECT_EQ(text(*decompressAsset(*table.find("/big.bin"))), big);
  EXPECT_EQ(text(*decompressAsset(*table.find("/empty.txt"))), "");
}

}  // namespace

namespace tressolind::host {
namespace {

// The first window fits the screen it opens on, frame included, and never
// falls below the minimum the window allows.
TEST(WindowSize, FirstSizeFitsTheWorkArea) {
  const WindowConfiguration window;  // 1280 x 820, at least 900 x 600
  // Worked rows: 1366 x 740 keeps the width 1280 but cuts the height to 740 - 48 = 692. 1024 x 600
  // cuts the width to 1024 - 16 = 1008 while the height stays at the minimum 600, and 800 x 500
  // gives the minimum alone.
  struct Case {
    int workWidth, workHeight, width, height;
  } cases[] = {
      {0, 0, 1280, 820},        // work area unknown
      {1920, 1050, 1280, 820},  // room enough
      {1366, 740, 1280, 692},   // a laptop with a panel: the height shrinks
      {1024, 600, 1008, 600},   // smaller than the minimum: the minimum
      {800, 500, 900, 600},
  };
  for (const Case& c : cases) {
    const WindowSize size = firstWindowSize(window, c.workWidth, c.workHeight);
    EXPECT_EQ(size.width, c.width) << c.workWidth << "x" << c.workHeight;
    EXPECT_EQ(size.height, c.height) << c.workWidth << "x" << c.workHeight;
  }
}

}  // namespace
}  // namespace tressolind::host
