// Options and file handling shared by the picture exports.
#include "export_command.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "commands.h"
#include "tressolind/symbol_tables.h"

namespace tressolind::cli {

namespace {

// A map name as part of a file name: path separators and control characters
// would put the file somewhere else or make it unreadable.
std::string fileNamePart(std::string_view name) {
  std::string r;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    r += (u < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
          c == '>' || c == '|')
             ? '_'
             : c;
  }
  return r.empty() ? std::string("_") : r;
}

// The document's file name without its folder and a final .gno or .xml, or
// "genogram" when nothing is left.
std::string baseName(const std::string& path) {
  // hasExtension ignores ASCII case, and both extensions are four characters long. So
  // "/x/Family.GNO" gives "Family", and ".gno" alone leaves nothing and gives "genogram".
  std::string name = std::filesystem::path(path).filename().string();
  if (hasExtension(name, ".gno") || hasExtension(name, ".xml")) name.resize(name.size() - 4);
  return name.empty() ? std::string("genogram") : name;
}

}  // namespace

// Options may come in any order, and a repeated option overwrites the earlier value. Arguments not
// starting with '-' are collected as files, and a lone "-" counts as a file. Returns -1 to mean
// "go on", since usageError returns 2.
int parseExportArgs(std::string_view command, int argc, char** argv, ExportRequest& request, bool withScale,
                    bool withExport) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--map" || a == "--notation" || (withScale && a == "--scale")) {
      if (i + 1 >= argc) return usageError(command, std::string(a) + " needs a value");
      std::string value = argv[++i];
      if (a == "--map") {
        request.map = value;
      } else if (a == "--scale") {
        char* end = nullptr;
        // The end pointer rejects trailing text such as "2x", isfinite rejects "inf" and "nan",
        // and the last check rejects "0" and "-1".
        const double s = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !std::isfinite(s) || s <= 0)
          return usageError(command, "--scale needs a positive number, not '" + value + "'");
        request.scale = s;
      } else {
        // A notation is accepted only if resolveNotation returns it unchanged.
        if (resolveNotation(value) != value)
          return usageError(command, "unknown notation '" + value + "' (mcgoldrick, nsgc or genopro)");
        request.options.notation = value;
      }
    } else if (a == "--diagonal") {
      request.options.medical.diagonal = true;
    } else if (a == "--diamond") {
      request.options.medical.diamond = true;
    } else if (a == "--brackets") {
      request.options.medical.brackets = true;
    } else if (a == "--kinship") {
      request.options.kinship = true;
    } else if (a == "--smooth") {
      request.options.smooth = true;
    } else if (a == "--hide-emotional") {
      request.options.hideEmotional = true;
    } else if (a == "--all-maps") {
      request.allMaps = true;
    } else if (withExport && a == "--export") {
      // The export picture is what this command writes; the option names it.
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError(command, "unknown option '" + std::string(a) + "'");
    } else {
      files.emplace_back(a);
    }
  }
  if (files.size() != 2) return usageError(command, "expected IN and OUT");
  if (request.allMaps && !request.map.empty()) return usageError(command, "--map and --all-maps exclude each other");
  request.in = files[0];
  request.out = files[1];
  return -1;
}

int runExport(std::string_view command, const ExportRequest& request, std::string_view extension,
              const ExportProducer& produce) {
  // A placeholder, because the real document is only assigned inside the try.
  GenoDocument doc = GenoDocument::blank();
  try {
    doc = openDocumentFile(request.in);
  } catch (const std::exception& e) {
    return couldNotOpen(request.in, e.what());
  }

  std::vector<std::string> names;
  for (const XmlElement* m : doc.genoMaps()) names.push_back(m->attrOr("Name"));
  // A document without GenoMap elements still has its default map to draw.
  if (names.empty()) names.push_back(doc.defaultMap());

  if (!request.allMaps) {
    const std::string map = request.map.empty() ? doc.activeMap() : request.map;
    bool known = false;
    for (const auto& n : names) known = known || n == map;
    if (!known) return usageError(command, "no GenoMap named '" + map + "' in " + request.in);
    std::string bytes;
    try {
      // The picture is produced completely before OUT is touched, so a drawing failure leaves OUT
      // as it was.
      bytes = produce(doc, map);
    } catch (const std::exception& e) {
      std::cerr << "Could not export " << map << ": " << e.what() << "\n";
      return 1;
    }
    try {
      writeFileBytes(request.out, bytes);
    } catch (const std::exception& e) {
      return couldNotWrite(request.out, e.what());
    }
    return 0;
  }

  std::error_code ec;
  // A folder that already exists is not an error. A file already at that path is.
  std::filesystem::create_directories(request.out, ec);
  if (ec) return couldNotWrite(request.out, ec.message());
  const std::string base = baseName(request.in);
  for (const auto& name : names) {
    // For example, IN "Smith.gno", map "Main" and extension ".svg" give "OUT/Smith - Main.svg".
    std::string path =
        (std::filesystem::path(request.out) / (base + " - " + fileNamePart(name) + std::string(extension))).string();
    std::string bytes;
    try {
      bytes = produce(doc, name);
    } catch (const std::exception& e) {
      std::cerr << "Could not export " << name << ": " << e.what() << "\n";
      // Stops at the first failing map. Files already written for earlier maps stay in place.
      return 1;
    }
    try {
      writeFileBytes(path, bytes);
    } catch (const std::exception& e) {
      return couldNotWrite(path, e.what());
    }
    std::cout << path << "\n";
  }
  return 0;
}

}  // namespace tressolind::cli
