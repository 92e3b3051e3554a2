// The editor page compiled into the program: a read-only table from request
// path to Brotli-compressed bytes, and the answer to one page request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tressolind::host {

// One file of the page as the generator writes it into the program.
struct AssetEntry {
  const char* path;  // begins with "/"
  const unsigned char* compressed;
  std::size_t compressedSize;
  std::size_t size;  // size once decompressed
};

class AssetTable {
 public:
  AssetTable() = default;
  AssetTable(const AssetEntry* entries, std::size_t count);
  // For tests: paths with their plain bytes, compressed here.
  static AssetTable fromPlain(const std::map<std::string, std::string>& files);

  const AssetEntry* find(std::string_view path) const;
  std::size_t size() const { return index_.size(); }

 private:
  std::map<std::string, AssetEntry, std::less<>> index_;
  std::vector<std::vector<unsigned char>> owned_;  // storage for fromPlain
};

// The table generated from the page's build output (defined by the generated file).
const AssetTable& builtInAssets();

struct AssetResponse {
  int status = 200;
  std::string path;  // the table key that answered
  std::string mimeType;
  std::string contentType;  // mimeType with a charset for text
  std::vector<std::uint8_t> body;
  // Extra response headers; holds Content-Type, and for HTML the security policy.
  std::vector<std::pair<std::string, std::string>> headers;
};

using DebugLog = std::function<void(const std::string&)>;

// Drops one trailing "/", percent-decodes, and maps "" to "/index.html".
std::string normalizeRequestPath(std::string_view rawPath);

// Looks a request path up, falling back to path.html, path/index.html and
// finally /index.html; logs each miss. Returns nullptr when even the page is absent.
const AssetEntry* lookupAsset(const AssetTable& table, std::string_view rawPath, const DebugLog& log,
                              std::string* key = nullptr);

std::optional<std::vector<std::uint8_t>> decompressAsset(const AssetEntry& entry);

// MIME type from the content first (binary formats with a signature), then the extension.
std::string mimeTypeFor(std::string_view path, const std::vector<std::uint8_t>& content);

// The full answer to a page request. HTML answers carry `csp` as Content-Security-Policy.
AssetResponse answerRequest(const AssetTable& table, std::string_view rawPath, const std::string& csp,
                            const DebugLog& log);

}  // namespace tressolind::host
