/*
 * Carries the page's messages to the host: parseMessage splits a JSON message into a command name
 * and arguments, threadFor says whether that command runs on a worker or on the window's thread,
 * and handle runs the worker commands against the file scope. Dialog and link commands take
 * separate steps: request parsing, then openDialogResult or saveDialogResult, which admit picked
 * paths into the scope, and openExternal, which checks an address against the link pattern. Every
 * answer is JSON text, with file bytes as base64 strings. The folder of the last opened document
 * is shared across these calls under a mutex.
 */
#include "bridge.h"

#include <array>
#include <cctype>

#include "external_link.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace tressolind::host {

namespace {

// Index i holds the character for the six-bit value i; decodeBase64 builds its reverse table from
// it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Throws BridgeError when the arguments are not an object or the key is missing or not a string,
// which fails the whole command.
std::string stringArg(const json& args, const char* key) {
  if (!args.is_object() || !args.contains(key) || !args[key].is_string())
    throw BridgeError(std::string("missing text argument: ") + key);
  return args[key].get<std::string>();
}

// Anything other than a JSON true, such as "yes" or 1, counts as false.
bool boolArg(const json& args, const char* key) {
  return args.is_object() && args.contains(key) && args[key].is_boolean() && args[key].get<bool>();
}

std::vector<FileFilter> filtersArg(const json& args) {
  std::vector<FileFilter> filters;
  // Missing or malformed filters give an empty list; a filter with no nonempty string extension is
  // dropped, while a missing name is kept as empty.
  if (!args.is_object() || !args.contains("filters") || !args["filters"].is_array()) return filters;
  for (const auto& f : args["filters"]) {
    if (!f.is_object()) continue;
    FileFilter filter;
    if (f.contains("name") && f["name"].is_string()) filter.name = f["name"].get<std::string>();
    if (f.contains("extensions") && f["extensions"].is_array())
      for (const auto& e : f["extensions"])
        if (e.is_string() && !e.get<std::string>().empty()) filter.extensions.push_back(e.get<std::string>());
    if (!filter.extensions.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

// Compact output with non-ASCII left as is; invalid UTF-8 in a string is replaced rather than
// thrown, so a name with broken encoding still produces an answer.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string encodeBase64(const std::uint8_t* data, std::size_t size) {
  std::string out;
  // Every started group of three bytes yields four characters, so this is the exact output length.
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < size; i += 3) {
    // Three bytes pack into 24 bits, read out as four six-bit indexes.
    std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two leftover bytes are padded with "=": "Ma" packs to 0x4D6100 and gives "TWE=", while
  // a lone byte gives two characters and "==".
  if (i < size) {
    std::uint32_t v = data[i] << 16;
    if (i + 1 < size) v |= data[i + 1] << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<std::uint8_t> decodeBase64(std::string_view text) {
  // Built once; every byte outside the alphabet maps to -1.
  static const auto table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
    return t;
  }();
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // Once padding is gone, a length of 4n+1 leaves six bits in the last group, less than a byte, so
  // no encoder produces it.
  if (text.size() % 4 == 1) throw BridgeError("invalid base64 data");
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : text) {
    int v = table[c];
    if (v < 0) throw BridgeError("invalid base64 data");
    // Each character adds six bits and whenever eight are held the top byte is emitted, so "TWE"
    // yields "M" and "a" and drops its last two bits; high bits shifted out of acc are never read.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

OpenDialogRequest parseOpenDialog(const json& args) {
  OpenDialogRequest request;
  if (args.is_object() && args.contains("title") && args["title"].is_string()) request.title = args["title"];
  request.multiple = boolArg(args, "multiple");
  request.directory = boolArg(args, "directory");
  // Folder pickers take no filters, so any that are sent are ignored.
  if (!request.directory) request.filters = filtersArg(args);
  return request;
}

SaveDialogRequest parseSaveDialog(const json& args) {
  SaveDialogRequest request;
  if (args.is_object() && args.contains("title") && args["title"].is_string()) request.title = args["title"];
  if (args.is_object() && args.contains("defaultName") && args["defaultName"].is_string())
    // Only a name: a default that names folders would steer the dialog elsewhere.
    request.defaultName = lastPathComponent(args["defaultName"].get<std::string>());
  request.filters = filtersArg(args);
  return request;
}

// Each letter becomes a bracket of both cases, so "Png" gives "*.[pP][nN][gG]"; glob
// metacharacters are bracketed so they stand for themselves.
std::string caseInsensitiveGlob(std::string_view extension) {
  std::string glob = "*.";
  for (char c : extension) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(u));
      glob += static_cast<char>(std::toupper(u));
      glob += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      glob += '[';
      glob += c;
      glob += ']';
    } else {
      glob += c;
    }
  }
  return glob;
}

void parseMessage(std::string_view text, std::string& command, json& args) {
  // Parsing without exceptions returns a discarded value on bad JSON, which is reported as a
  // BridgeError like any other malformed message.
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object() || !message.contains("cmd") || !message["cmd"].is_string())
    throw BridgeError("malformed host message");
  command = message["cmd"].get<std::string>();
  // A message without args gets an empty object, so the argument helpers see missing keys rather
  // than null.
  args = message.contains("args") ? message["args"] : json::object();
}

Bridge::Bridge(Pending& pending, FileScope& scope, std::string linkPattern, Launcher launcher)
    : pending_(pending), scope_(scope), linkPattern_(std::move(linkPattern)), launcher_(std::move(launcher)) {}

// Names not listed here throw; handle relies on this to tell unknown commands from main-thread
// ones.
CommandThread Bridge::threadFor(std::string_view command) {
  if (command == "initial_files" || command == "read_file" || command == "write_file" || command == "list_dir")
    return CommandThread::Worker;
  if (command == "open_dialog" || command == "save_dialog" || command == "open_external")
    return CommandThread::Main;
  throw BridgeError("unknown command: " + std::string(command));
}

std::string Bridge::handle(std::string_view command, const json& args) {
  if (command == "initial_files") {
    std::vector<LaunchFile> files = initialFiles(pending_);
    // The page opens them in order; the last one is the document it ends up showing.
    if (!files.empty()) {
      std::error_code ec;
      // fs::absolute with an error code does not throw; on failure the remembered folder is left
      // unchanged.
      const fs::path absolute = fs::absolute(files.back().path, ec);
      if (!ec) rememberDocument(absolute);
    }
    return launchFilesJson(files);
  }

  if (command == "read_file") {
    const std::vector<std::uint8_t> bytes = scope_.read(stringArg(args, "path"));
    // The base64 text is wrapped as a JSON string.
    return dump(encodeBase64(bytes.data(), bytes.size()));
  }

  if (command == "write_file") {
    const std::string path = stringArg(args, "path");
    // decodeBase64 runs before write is called, so bad base64 throws before anything is written.
    scope_.write(path, decodeBase64(stringArg(args, "bytes")));
    return "true";
  }

  if (command == "list_dir") {
    json entries = json::array();
    for (const auto& e : scope_.list(stringArg(args, "path")))
      entries.push_back({{"name", e.name}, {"isFile", e.isFile}, {"isDir", e.isDir}});
    return dump(entries);
  }

  // Main-thread commands reach here and get an error naming the thread they need instead of the
  // unknown-command error.
  threadFor(command);  // throws for unknown names
  throw BridgeError("command must run on the window's thread: " + std::string(command));
}

std::string Bridge::openExternal(const json& args) {
  const std::string address = stringArg(args, "url");
  // The address is checked before the launcher is called, so a rejected address is never opened.
  if (!isAllowedExternalAddress(address, linkPattern_))
    throw BridgeError("address not allowed: " + address);
  // Without a launcher the address is only checked and the answer is still true; a launcher
  // reports failure as nonempty text, which becomes the error message.
  if (launcher_) {
    std::string error = launcher_(address);
    if (!error.empty()) throw BridgeError("cannot open " + address + ": " + error);
  }
  return "true";
}

std::string Bridge::openDialogResult(const OpenDialogRequest& request, const std::vector<std::string>& picked) {
  json paths = json::array();
  for (const auto& path : picked) {
    // Folder picks go through admitTree and file picks through admitFile, each before its path is
    // returned to the page.
    if (request.directory)
      scope_.admitTree(path);
    else
      scope_.admitFile(path);
    paths.push_back(path);
  }
  // Picked files are documents to open; a picked folder is a source of pictures.
  if (!request.directory && !picked.empty()) rememberDocument(picked.back());
  return dump(paths);
}

void Bridge::rememberDocument(const fs::path& file) {
  // documentFolder_ is written by initial_files in handle and by openDialogResult and read by
  // documentFolder, which may run on the worker and on the window's thread, hence the lock.
  std::lock_guard<std::mutex> lock(folderMutex_);
  // lexically_normal resolves dots without touching the disk: "/d/docs/../notes/a.md" gives
  // "/d/notes".
  documentFolder_ = file.lexically_normal().parent_path().string();
}

std::string Bridge::documentFolder() const {
  std::lock_guard<std::mutex> lock(folderMutex_);
  // Returns a copy taken under the lock, so the caller never sees a half-written value.
  return documentFolder_;
}

std::string Bridge::saveDialogResult(const std::string& picked) {
  // An empty pick answers JSON null and admits nothing; otherwise the file is admitted before its
  // path is returned.
  if (picked.empty()) return "null";
  scope_.admitFile(picked);
  return dump(picked);
}

}  // namespace tressolind::host
