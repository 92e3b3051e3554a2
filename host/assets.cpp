/*
 * Serves the page's files from a table of Brotli-compressed entries keyed by request path. A
 * request path is normalized, tried against a fixed list of fallback keys, decompressed, and given
 * a MIME type taken from content signatures, the extension or the opening of the text.
 * answerRequest chains these steps and builds the status, body and headers. The table either
 * points at entries the caller provides or, through fromPlain, owns compressed copies it makes
 * itself.
 */
#include "assets.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tressolind::host {

// For a repeated path emplace keeps the first entry; the entries' bytes and path strings are only
// pointed to, so they must outlive the table.
AssetTable::AssetTable(const AssetEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) index_.emplace(entries[i].path, entries[i]);
}

AssetTable AssetTable::fromPlain(const std::map<std::string, std::string>& files) {
  AssetTable table;
  table.owned_.reserve(files.size());
  for (const auto& [path, text] : files) {
    // The Brotli bound is 0 when the input is too large to bound, so a fixed margin over the input
    // size is used instead.
    std::size_t outSize = BrotliEncoderMaxCompressedSize(text.size());
    if (outSize == 0) outSize = text.size() + 64;
    std::vector<unsigned char> out(outSize);
    // A file whose compression fails is left out of the table, not stored plain.
    if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                               reinterpret_cast<const std::uint8_t*>(text.data()), &outSize, out.data()))
      continue;
    // outSize now holds the bytes actually written, so the buffer is trimmed to the compressed
    // length.
    out.resize(outSize);
    table.owned_.push_back(std::move(out));
    // The inner vector's buffer keeps its address when owned_ grows or the table is moved, so the
    // entry can point into it.
    auto& stored = table.owned_.back();
    auto it = table.index_.emplace(path, AssetEntry{nullptr, stored.data(), stored.size(), text.size()}).first;
    // The entry's path points at the map's own key, whose node stays put, so it does not depend on
    // the caller's string living on.
    it->second.path = it->first.c_str();
  }
  return table;
}

// The transparent comparator lets a string_view be looked up without building a std::string; an
// unknown path gives nullptr.
const AssetEntry* AssetTable::find(std::string_view path) const {
  auto it = index_.find(path);
  return it == index_.end() ? nullptr : &it->second;
}

namespace {

// Returns -1 for any non-hex character, which makes the caller copy a '%' escape literally.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string extensionOf(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder name, so "/a.b/c" has no extension; "/App.JS"
  // yields "js".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool startsWithBytes(const std::vector<std::uint8_t>& content, std::string_view magic, std::size_t at = 0) {
  // The size check comes first so short content never reads past its end; at lets a signature be
  // matched at an offset.
  return content.size() >= at + magic.size() && std::memcmp(content.data() + at, magic.data(), magic.size()) == 0;
}

// The start of a text document, lower-cased, without a byte-order mark or leading blanks.
std::string textHead(const std::vector<std::uint8_t>& content) {
  std::size_t i = startsWithBytes(content, "\xEF\xBB\xBF") ? 3 : 0;
  while (i < content.size() && std::isspace(content[i])) ++i;
  std::string head;
  // Only the first 256 characters are kept, which is all the prefix checks in mimeTypeFor look at.
  for (; i < content.size() && head.size() < 256; ++i)
    head.push_back(static_cast<char>(std::tolower(content[i])));
  return head;
}

}  // namespace

std::string normalizeRequestPath(std::string_view rawPath) {
  std::string_view path = rawPath;
  // Stripping the slash first makes "/docs/" and "/docs" the same key, and turns "/" into "" so it
  // maps to "/index.html".
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded;
  decoded.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    int hi, lo;
    // A valid escape becomes one byte, e.g. "/a%20b" gives "/a b"; anything else, such as "%zz",
    // is copied as is.
    if (path[i] == '%' && i + 2 < path.size() && (hi = hexValue(path[i + 1])) >= 0 &&
        (lo = hexValue(path[i + 2])) >= 0) {
      decoded.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      decoded.push_back(path[i]);
    }
  }
  if (decoded.empty()) return "/index.html";
  // A path without a leading slash, such as "docs", gains one to match the table's keys.
  if (decoded.front() != '/') decoded.insert(decoded.begin(), '/');
  return decoded;
}

const AssetEntry* lookupAsset(const AssetTable& table, std::string_view rawPath, const DebugLog& log,
                              std::string* key) {
  const std::string path = normalizeRequestPath(rawPath);
  // For "/about" the keys tried are "/about", "/about.html", "/about/index.html" and
  // "/index.html", so an unknown path still gets the page whenever it has an index.
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "/index.html"};
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    if (const AssetEntry* entry = table.find(candidates[i])) {
      // The matched key goes to key, so MIME detection later sees "/about.html" rather than
      // "/about".
      if (key) *key = candidates[i];
      return entry;
    }
    if (log) {
      // Each miss names the next key to try; the last miss reports that the page itself is absent.
      if (i + 1 < std::size(candidates))
        log("asset " + candidates[i] + " not found; trying " + candidates[i + 1]);
      else
        log("asset " + candidates[i] + " not found; the page is missing from the asset table");
    }
  }
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> decompressAsset(const AssetEntry& entry) {
  std::vector<std::uint8_t> out(entry.size);
  std::size_t outSize = out.size();
  // An empty entry returns before the decoder is handed the data pointer of an empty buffer.
  if (entry.size == 0) return out;
  // outSize goes in as the buffer capacity and comes back as the bytes written; a decoder error or
  // any length other than entry.size gives nullopt.
  if (BrotliDecoderDecompress(entry.compressedSize, entry.compressed, &outSize, out.data()) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      outSize != entry.size)
    return std::nullopt;
  return out;
}

std::string mimeTypeFor(std::string_view path, const std::vector<std::uint8_t>& content) {
  // Binary formats announce themselves; trust the signature over the name.
  if (startsWithBytes(content, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (startsWithBytes(content, "\xFF\xD8\xFF")) return "image/jpeg";
  if (startsWithBytes(content, "GIF87a") || startsWithBytes(content, "GIF89a")) return "image/gif";
  // WebP files are RIFF containers with a four-byte size before the "WEBP" tag, hence offset 8.
  if (startsWithBytes(content, "RIFF") && startsWithBytes(content, "WEBP", 8)) return "image/webp";
  // The wasm signature starts with a NUL byte, so the length is given explicitly; a plain literal
  // would end at that byte.
  if (startsWithBytes(content, std::string_view("\0asm", 4))) return "application/wasm";
  if (startsWithBytes(content, "wOF2")) return "font/woff2";
  if (startsWithBytes(content, "wOFF")) return "font/woff";

  static const std::pair<const char*, const char*> byExtension[] = {
      {"html", "text/html"},       {"htm", "text/html"},          {"js", "text/javascript"},
      {"mjs", "text/javascript"},  {"css", "text/css"},           {"svg", "image/svg+xml"},
      {"json", "application/json"}, {"map", "application/json"},  {"wasm", "application/wasm"},
      {"png", "image/png"},        {"jpg", "image/jpeg"},         {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},        {"webp", "image/webp"},        {"ico", "image/x-icon"},
      {"woff", "font/woff"},       {"woff2", "font/woff2"},       {"ttf", "font/ttf"},
      {"txt", "text/plain"},       {"xml", "application/xml"},
  };
  // Extensions are compared lower-cased, so "/logo.PNG" matches "png".
  const std::string ext = extensionOf(path);
  for (const auto& [e, mime] : byExtension)
    if (ext == e) return mime;

  // No telling name: recognise the text formats the page is made of.
  const std::string head = textHead(content);
  // rfind at position 0 is a prefix test.
  if (head.rfind("<!doctype html", 0) == 0 || head.rfind("<html", 0) == 0) return "text/html";
  // An XML prolog counts as SVG only when "<svg" appears within the 256 characters of the head.
  if (head.rfind("<svg", 0) == 0 || (head.rfind("<?xml", 0) == 0 && head.find("<svg") != std::string::npos))
    return "image/svg+xml";
  return "application/octet-stream";
}

AssetResponse answerRequest(const AssetTable& table, std::string_view rawPath, const std::string& csp,
                            const DebugLog& log) {
  AssetResponse response;
  // lookupAsset writes the matched key into response.path, which mimeTypeFor uses below.
  const AssetEntry* entry = lookupAsset(table, rawPath, log, &response.path);
  std::optional<std::vector<std::uint8_t>> body;
  if (entry) body = decompressAsset(*entry);
  if (!body) {
    // 404 when no key matched at all, 500 when an entry exists but fails to decompress; both
    // answer with a short plain-text body.
    response.status = entry ? 500 : 404;
    response.mimeType = "text/plain";
    response.contentType = "text/plain; charset=utf-8";
    const std::string text = entry ? "damaged asset" : "not found";
    response.body.assign(text.begin(), text.end());
    response.headers.emplace_back("Content-Type", response.contentType);
    return response;
  }
  response.body = std::move(*body);
  response.mimeType = mimeTypeFor(response.path, response.body);
  // Text types get a charset, e.g. "text/css; charset=utf-8", while binary types such as
  // "image/png" stay bare.
  const bool text = response.mimeType.rfind("text/", 0) == 0 || response.mimeType == "image/svg+xml" ||
                    response.mimeType == "application/json" || response.mimeType == "application/xml";
  response.contentType = text ? response.mimeType + "; charset=utf-8" : response.mimeType;
  response.headers.emplace_back("Content-Type", response.contentType);
  // Only HTML answers carry the security policy header.
  if (response.mimeType == "text/html") response.headers.emplace_back("Content-Security-Policy", csp);
  return response;
}

}  // namespace tressolind::host
