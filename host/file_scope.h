// Which paths the page may touch: the application's own folders and what the
// user picked in a dialog since start (a picked folder admits its contents).
#pragma once

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tressolind::host {

struct ScopeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Access { Read, Write, List };

class FileScope {
 public:
  // A folder and everything below it.
  void admitTree(const std::filesystem::path& folder);
  // One file (that may not exist yet, as after a save dialog).
  void admitFile(const std::filesystem::path& file);

  // The canonical form of `path` when it is inside the scope; the caller
  // operates on that form. Throws ScopeError otherwise.
  std::filesystem::path resolve(const std::string& path, Access access) const;

  // The canonical form used for both admitting and checking: symbolic links
  // and ".." resolved as far as the path exists.
  static std::filesystem::path canonical(const std::filesystem::path& path);

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> trees_;
  std::vector<std::filesystem::path> files_;
};

// The application's own configuration, data, cache and state (log) folders.
std::vector<std::filesystem::path> applicationFolders(const std::string& applicationId);

}  // namespace tressolind::host
