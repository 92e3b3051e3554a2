// The page's road to the host: JSON messages {"cmd": ..., "args": {...}}.
// File commands run here on a worker thread; dialogs and links need the
// window's thread and are carried out by the platform with the helpers below.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "file_scope.h"
#include "launch_files.h"

namespace tressolind::host {

// A refused or failed call; its message reaches the page as the error text.
struct BridgeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string encodeBase64(const std::uint8_t* data, std::size_t size);
// Throws BridgeError on text that is not base64.
std::vector<std::uint8_t> decodeBase64(std::string_view text);

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct OpenDialogRequest {
  std::string title;
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;  // ignored for a folder
};

struct SaveDialogRequest {
  std::string title;
  std::string defaultName;
  std::vector<FileFilter> filters;
};

OpenDialogRequest parseOpenDialog(const nlohmann::json& args);
SaveDialogRequest parseSaveDialog(const nlohmann::json& args);

// "*.[gG][nN][oO]": a file-chooser pattern that ignores letter case.
std::string caseInsensitiveGlob(std::string_view extension);

enum class CommandThread { Worker, Main };

class Bridge {
 public:
  // Opens an address in the default browser; returns an error text or "".
  using Launcher = std::function<std::string(const std::string& address)>;

  Bridge(Pending& pending, FileScope& scope, std::string linkPattern, Launcher launcher);

  // Where a command must run; throws BridgeError for an unknown command.
  static CommandThread threadFor(std::string_view command);

  // Runs a worker-thread command and returns its JSON result as text.
  std::string handle(std::string_view command, const nlohmann::json& args);

  // Runs open_external (on the window's thread).
  std::string openExternal(const nlohmann::json& args);

  // After a dialog: admits what the user picked and returns the JSON result.
  std::string openDialogResult(const OpenDialogRequest& request, const std::vector<std::string>& picked);
  std::string saveDialogResult(const std::string& picked);  // "" = cancelled

  // The folder of the last document that reached the page, as a launch file
  // or through the open dialog; "" before any. Save dialogs start there.
  std::string documentFolder() const;

  FileScope& scope() { return scope_; }

 private:
  void rememberDocument(const std::filesystem::path& file);

  Pending& pending_;
  FileScope& scope_;
  std::string linkPattern_;
  Launcher launcher_;
  mutable std::mutex folderMutex_;  // initial_files runs on a worker thread
  std::string documentFolder_;
};

// Parses a raw message into command and arguments; throws BridgeError.
void parseMessage(std::string_view json, std::string& command, nlohmann::json& args);

}  // namespace tressolind::host
