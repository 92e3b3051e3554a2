// Which paths the page may touch, and touching them: the application's own
// folders and what the user picked in a dialog since start (a picked folder
// admits its contents).
//
// A path is checked once, by its canonical form, and then reached again from
// the admitted folder through descriptors that follow no symbolic link. A
// folder swapped for a link between the check and the use therefore makes
// the call fail instead of leading outside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "safe_open.h"

namespace tressolind::host {

// The path is not admitted, or leads through a symbolic link.
struct ScopeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The path is admitted but the file system refused the operation.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Access { Read, Write, List };

// Where an admitted path lies: the admitted folder it is reached from (a
// picked tree, or the folder of a single picked file) and the way below it.
struct ScopedPath {
  std::filesystem::path root;   // canonical and absolute
  std::filesystem::path below;  // relative; empty for `root` itself
};

struct FolderEntry {
  std::string name;
  bool isFile = false;  // judged by what the entry leads to
  bool isDir = false;
};

class FileScope {
 public:
  // A folder and everything below it.
  void admitTree(const std::filesystem::path& folder);
  // One file (that may not exist yet, as after a save dialog).
  void admitFile(const std::filesystem::path& file);

  // Where `path` lies in the scope. Throws ScopeError when it is outside,
  // relative or unresolvable.
  ScopedPath locate(const std::string& path) const;

  // The whole content of a regular file.
  std::vector<std::uint8_t> read(const std::string& path) const;

  // Replaces or creates a regular file with `bytes`. The content goes to a
  // temporary file beside the target first, which is renamed over the target
  // once it is complete and flushed: a failure (a full disk) leaves the
  // previous file exactly as it was. Existing files keep their permissions.
  void write(const std::string& path, const std::vector<std::uint8_t>& bytes) const;

  // The entries of a folder (not recursive), without "." and "..".
  std::vector<FolderEntry> list(const std::string& path) const;

  // The canonical form used for both admitting and checking: symbolic links
  // and ".." resolved as far as the path exists.
  static std::filesystem::path canonical(const std::filesystem::path& path);

 private:
  // The folder that holds the target, opened without following links, and
  // the target's name in it ("" when the target is that folder itself).
  struct Reached {
    UniqueFd folder;
    std::string name;
  };
  Reached reach(const std::string& path, Access access) const;

  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> trees_;
  std::vector<std::filesystem::path> files_;

  // Called between checking a path and opening it; lets tests change the
  // file system at exactly that moment.
  friend struct FileScopeTestAccess;
  std::function<void()> beforeOpen_;
};

// "cannot read PATH: REASON" and the like, by access.
FileError fileError(Access access, const std::string& path, const std::string& reason);

// The application's own configuration, data, cache and state (log) folders.
std::vector<std::filesystem::path> applicationFolders(const std::string& applicationId);

}  // namespace tressolind::host
