/*
 * Keeps the admitted trees and single files, and turns a requested absolute path into a folder
 * descriptor opened beneath its admitted root. A path is made canonical, looked up first among
 * single files and then among trees. Its root is then opened again with openFolderFromRoot and
 * openFolderBeneath. One mutex guards both lists, so admitting and checking may run on different
 * threads.
 */
#include "file_scope.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace tressolind::host {

namespace {

// Compares whole path elements, so "/a/bc" is not within "/a/b"; a path equal to the root counts
// as within.
bool isWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a root given with a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// "/a/b/" names the same folder as "/a/b".
fs::path withoutTrailingSeparator(fs::path path) {
  // "/" has no relative path and is left as it is.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

}  // namespace

FileError fileError(Access access, const std::string& path, const std::string& reason) {
  const char* verb = access == Access::Read ? "read" : access == Access::Write ? "write" : "list";
  return FileError(std::string("cannot ") + verb + " " + path + ": " + reason);
}

fs::path FileScope::canonical(const fs::path& path) {
  std::error_code ec;
  // Links and ".." are resolved through the part that exists and the rest is kept, so a file named
  // by a save dialog before it exists still gets a form. Any error yields an empty path, which
  // every caller refuses.
  fs::path result = fs::weakly_canonical(path, ec);
  if (ec) return {};
  return withoutTrailingSeparator(result.lexically_normal());
}

void FileScope::admitTree(const fs::path& folder) {
  fs::path c = canonical(folder);
  if (c.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  trees_.push_back(std::move(c));
}

void FileScope::admitFile(const fs::path& file) {
  fs::path c = canonical(file);
  if (c.empty() || !c.has_filename()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  files_.push_back(std::move(c));
}

ScopedPath FileScope::locate(const std::string& path) const {
  if (path.empty() || path.find('\0') != std::string::npos) throw ScopeError("invalid path");
  fs::path given(path);
  if (!given.is_absolute()) throw ScopeError("path is not absolute: " + path);
  fs::path c = canonical(given);
  if (c.empty()) throw ScopeError("path cannot be resolved: " + path);

  std::lock_guard<std::mutex> lock(mutex_);
  // A single file matches only exactly and is reached from its parent folder, so its neighbours
  // stay outside.
  if (std::find(files_.begin(), files_.end(), c) != files_.end()) return {c.parent_path(), c.filename()};
  for (const auto& root : trees_)
    if (isWithin(c, root)) {
      fs::path below = c.lexically_relative(root);
      // The root itself gives an empty below, which reach accepts only for listing.
      return {root, below == "." ? fs::path() : below};
    }
  throw ScopeError("path is outside the allowed scope: " + path);
}

FileScope::Reached FileScope::reach(const std::string& path, Access access) const {
  const ScopedPath where = locate(path);
  if (beforeOpen_) beforeOpen_();

  // The canonical form holds no link, so meeting one now means the path was
  // changed since the check.
  auto refuse = [&](int error) {
    if (error == ELOOP || error == EXDEV) throw ScopeError("path leads through a symbolic link: " + path);
    throw fileError(access, path, std::strerror(error));
  };
  UniqueFd root = openFolderFromRoot(where.root);
  if (!root) refuse(errno);
  if (where.below.empty()) {
    if (access != Access::List) throw fileError(access, path, "is a folder");
    return {std::move(root), ""};
  }
  // Opens only the target's parent; the last name is left to the caller, which opens it with its
  // own flags.
  UniqueFd folder = openFolderBeneath(root.get(), where.below.parent_path());
  if (!folder) refuse(errno);
  return {std::move(folder), where.below.filename().string()};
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
