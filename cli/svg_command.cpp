// tressolind-cli svg: the export picture of a GenoMap, or of every GenoMap.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "tressolind/export_picture.h"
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
  std::string name = std::filesystem::path(path).filename().string();
  if (hasExtension(name, ".gno") || hasExtension(name, ".xml")) name.resize(name.size() - 4);
  return name.empty() ? std::string("genogram") : name;
}

}  // namespace

int svgCommand(int argc, char** argv) {
  std::vector<std::string> files;
  std::string map;
  bool allMaps = false;
  RenderOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--map" || a == "--notation") {
      if (i + 1 >= argc) return usageError("svg", std::string(a) + " needs a value");
      std::string value = argv[++i];
      if (a == "--map") {
        map = value;
      } else {
        if (resolveNotation(value) != value)
          return usageError("svg", "unknown notation '" + value + "' (mcgoldrick, nsgc or genopro)");
        options.notation = value;
      }
    } else if (a == "--diagonal") {
      options.medical.diagonal = true;
    } else if (a == "--diamond") {
      options.medical.diamond = true;
    } else if (a == "--brackets") {
      options.medical.brackets = true;
    } else if (a == "--kinship") {
      options.kinship = true;
    } else if (a == "--smooth") {
      options.smooth = true;
    } else if (a == "--hide-emotional") {
      options.hideEmotional = true;
    } else if (a == "--all-maps") {
      allMaps = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError("svg", "unknown option '" + std::string(a) + "'");
    } else {
      files.emplace_back(a);
    }
  }
  if (files.size() != 2) return usageError("svg", "expected IN and OUT");
  if (allMaps && !map.empty()) return usageError("svg", "--map and --all-maps exclude each other");
  const std::string& in = files[0];
  const std::string& out = files[1];

  GenoDocument doc = GenoDocument::blank();
  try {
    doc = openDocumentFile(in);
  } catch (const std::exception& e) {
    return couldNotOpen(in, e.what());
  }

  std::vector<std::string> names;
  for (const XmlElement* m : doc.genoMaps()) names.push_back(m->attrOr("Name"));
  if (names.empty()) names.push_back(doc.defaultMap());

  if (!allMaps) {
    if (map.empty()) map = doc.activeMap();
    bool known = false;
    for (const auto& n : names) known = known || n == map;
    if (!known) return usageError("svg", "no GenoMap named '" + map + "' in " + in);
    try {
      writeFileBytes(out, exportPicture(doc, map, options).svg);
    } catch (const std::exception& e) {
      return couldNotWrite(out, e.what());
    }
    return 0;
  }

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) return couldNotWrite(out, ec.message());
  const std::string base = baseName(in);
  for (const auto& name : names) {
    std::string path = (std::filesystem::path(out) / (base + " - " + fileNamePart(name) + ".svg")).string();
    try {
      writeFileBytes(path, exportPicture(doc, name, options).svg);
    } catch (const std::exception& e) {
      return couldNotWrite(path, e.what());
    }
    std::cout << path << "\n";
  }
  return 0;
}

}  // namespace tressolind::cli
