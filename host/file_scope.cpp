#include "file_scope.h"

#include <glib.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace tressolind::host {

namespace {

bool isWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a root given with a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

fs::path FileScope::canonical(const fs::path& path) {
  std::error_code ec;
  fs::path result = fs::weakly_canonical(path, ec);
  if (ec) return {};
  return result.lexically_normal();
}

void FileScope::admitTree(const fs::path& folder) {
  fs::path c = canonical(folder);
  if (c.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  trees_.push_back(std::move(c));
}

void FileScope::admitFile(const fs::path& file) {
  fs::path c = canonical(file);
  if (c.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  files_.push_back(std::move(c));
}

fs::path FileScope::resolve(const std::string& path, Access access) const {
  if (path.empty() || path.find('\0') != std::string::npos)
    throw ScopeError("invalid path");
  fs::path given(path);
  if (!given.is_absolute()) throw ScopeError("path is not absolute: " + path);

  std::error_code ec;
  // A dangling symbolic link would be written through to wherever it points,
  // which the canonical form cannot tell: refuse it outright.
  auto linkStatus = fs::symlink_status(given, ec);
  if (!ec && fs::is_symlink(linkStatus) && !fs::exists(given, ec))
    throw ScopeError("path is a dangling symbolic link: " + path);

  fs::path c = canonical(given);
  if (c.empty()) throw ScopeError("path cannot be resolved: " + path);
  if (access == Access::Write && fs::is_directory(c, ec)) throw ScopeError("path is a folder: " + path);

  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(files_.begin(), files_.end(), c) != files_.end()) return c;
  for (const auto& root : trees_)
    if (isWithin(c, root)) return c;
  throw ScopeError("path is outside the allowed scope: " + path);
}

std::vector<fs::path> applicationFolders(const std::string& applicationId) {
  return {
      fs::path(g_get_user_config_dir()) / applicationId,
      fs::path(g_get_user_data_dir()) / applicationId,
      fs::path(g_get_user_cache_dir()) / applicationId,
      fs::path(g_get_user_state_dir()) / applicationId,
  };
}

}  // namespace tressolind::host
