/*
 * Picks document names out of the command-line arguments, reads those files when the page asks,
 * and writes them out as JSON. Pending holds the paths under a mutex. takeFiles swaps them out, so
 * later calls get nothing, and each file is read through a non-blocking descriptor.
 */
#include "launch_files.h"

#include <fcntl.h>
#include <glib.h>
#include <nlohmann/json.hpp>

#include "safe_open.h"

namespace tressolind::host {

bool lowerCaseUtf8(std::string_view text, std::string& lower) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  gchar* down = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  lower.assign(down);
  g_free(down);
  return true;
}

bool isLaunchFile(std::string_view argument) {
  std::string lower;
  // Arguments that are not valid Unicode text cannot be judged; they are skipped.
  if (argument.find('\0') != std::string_view::npos || !lowerCaseUtf8(argument, lower)) return false;
  auto endsWith = [&](std::string_view tail) {
    return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  // Example: "family.GNO" lower-cases to "family.gno" and passes; "notes.gno.txt" does not.
  return endsWith(".gno") || endsWith(".xml");
}

std::vector<std::string> filterLaunchFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  for (const auto& argument : arguments)
    if (isLaunchFile(argument)) kept.push_back(argument);
  return kept;
}

std::string lastPathComponent(std::string_view path) {
  auto cut = path.find_last_of("/\\");
  // Either separator counts, so "C:\trees\a.gno" gives "a.gno". A path ending in a separator gives
  // "", which takeFiles skips.
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Only regular files: a folder fails, and a pipe or device named like a
  // document must not block the call or stream forever.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  return fd && readRegularFile(fd.get(), bytes) == ReadResult::Done;
}

std::vector<LaunchFile> Pending::takeFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> paths;
  // Swapping empties the shared list while still locked, so each path is handed out at most once
  // even when two calls race.
  paths.swap(paths_);
  std::vector<LaunchFile> files;
  for (const auto& path : paths) {
    LaunchFile file;
    file.name = lastPathComponent(path);
    if (file.name.empty() || !readWholeFile(path, file.bytes)) continue;
    file.path = path;
    files.push_back(std::move(file));
  }
  return files;
}

std::vector<LaunchFile> initialFiles(Pending& state) { return state.takeFiles(); }

std::string launchFilesJson(const std::vector<LaunchFile>& files) {
  std::string out = "[";
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i) out += ',';
    out += "{\"name\":";
    // Invalid UTF-8 in the name is replaced rather than thrown on. The bytes are written by hand
    // as decimal numbers, so a byte of 60 becomes "60".
    out += nlohmann::json(files[i].name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ",\"bytes\":[";
    const auto& bytes = files[i].bytes;
    for (std::size_t b = 0; b < bytes.size(); ++b) {
      if (b) out += ',';
      out += std::to_string(bytes[b]);
    }
    out += "]}";
  }
  out += ']';
  return out;
}

}  // namespace tressolind::host
