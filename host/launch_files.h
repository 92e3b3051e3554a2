// Files named on the command line: which arguments count, the shared list
// that holds them until the page asks, and the answer to `initial_files`.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tressolind::host {

// Full Unicode lower case of UTF-8 text; empty optional-like result (false) for invalid UTF-8.
bool lowerCaseUtf8(std::string_view text, std::string& lower);

// True when the argument, lower-cased, ends with ".gno" or ".xml".
bool isLaunchFile(std::string_view argument);

// The arguments that pass the filter, unchanged and in order.
std::vector<std::string> filterLaunchFiles(const std::vector<std::string>& arguments);

struct LaunchFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string path;  // as given on the command line; stays in the host
};

// The last path component, with either "/" or "\" as separator ("" when there is none).
std::string lastPathComponent(std::string_view path);

// The launch-file paths, filled once at start and only ever emptied.
class Pending {
 public:
  explicit Pending(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

  // Takes every path out and reads the files, in order, under the lock.
  // Unreadable paths and paths without a last component are skipped silently.
  std::vector<LaunchFile> takeFiles();

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

// The host command: the launch files, after which `state` is empty.
std::vector<LaunchFile> initialFiles(Pending& state);

// JSON text: [{"name": "...", "bytes": [60, 63, 120]}, ...].
std::string launchFilesJson(const std::vector<LaunchFile>& files);

// Reads a whole regular file; false when it is missing, not a regular file or unreadable.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace tressolind::host
