// convert and info: open a document (or import a GEDCOM file) the way the
// editor does and write it back, as GEDCOM too, or describe it.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "tressolind/gedcom.h"

namespace tressolind::cli {

namespace {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

int convertCommand(int argc, char** argv) {
  // The password option is taken out first, so argc then counts only the command name and the two
  // files.
  if (int failed = takePasswordOption("convert", argc, argv)) return failed;
  if (argc != 3) return usageError("convert", "expected an input and an output file");
  std::string in = argv[1], out = argv[2];
  // The output format follows the output name's ending, checked without regard to case.
  const bool gedcom = hasExtension(out, ".ged");
  if (!gedcom && !hasExtension(out, ".gno") && !hasExtension(out, ".xml")) {
    return usageError("convert", "the output file name must end in .gno, .xml or .ged");
  }
  std::optional<GenoDocument> doc;
  if (int failed = loadDocument(in, doc)) return failed;
  // .gno and .xml go through writeDocumentFile, which prints its own message; GEDCOM text is
  // written here and a failure reported with couldNotWrite.
  if (!gedcom) return writeDocumentFile(out, doc->toXml());
  try {
    writeFileBytes(out, exportGedcom(*doc));
  } catch (const Error& e) {
    return couldNotWrite(out, e.what());
  }
  return 0;
}

int infoCommand(int argc, char** argv) {
  if (int failed = takePasswordOption("info", argc, argv)) return failed;
  bool json = false;
  std::string in;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("info", "unknown option " + std::string(arg));
    } else if (in.empty()) {
      in = arg;
    } else {
      return usageError("info", "expected one input file");
    }
  }
  if (in.empty()) return usageError("info", "expected an input file");

  // The try covers opening and counting alike, so any Error thrown is reported as "Could not open"
  // with exit code 1; only openDocumentFile is used, so GEDCOM input is not imported here.
  try {
    GenoDocument doc = openDocumentFile(in);
    struct MapInfo {
      std::string name;
      int objects;
    };
    std::vector<MapInfo> maps;
    // Each GenoMap element gives its name and object count; a document without any is reported as
    // a single default map.
    for (XmlElement* map : doc.genoMaps()) {
      std::string name = map->attrOr("Name");
      maps.push_back({name, doc.objectCount(name)});
    }
    if (maps.empty()) maps.push_back({doc.defaultMap(), doc.objectCount(doc.defaultMap())});
    size_t people = doc.people().size(), individuals = doc.individuals().size();
    size_t families = doc.families().size(), links = doc.links().size();
    std::string active = doc.activeMap();

    // JSON comes out on one line, with string values escaped by jsonString and counts as bare
    // numbers.
    if (json) {
      std::cout << "{\"people\":" << people << ",\"individuals\":" << individuals << ",\"families\":" << families
                << ",\"pedigreeLinks\":" << links << ",\"activeGenoMap\":" << jsonString(active)
                << ",\"genoMaps\":[";
      for (size_t i = 0; i < maps.size(); ++i) {
        std::cout << (i ? "," : "") << "{\"name\":" << jsonString(maps[i].name)
                  << ",\"objects\":" << maps[i].objects << "}";
      }
      std::cout << "]}\n";
    } else {
      std::cout << "People: " << people << "\n"
                << "Individuals: " << individuals << "\n"
                << "Families: " << families << "\n"
                << "Pedigree links: " << links << "\n"
                << "Active GenoMap: " << active << "\n"
                << "GenoMaps: " << maps.size() << "\n";
      for (const MapInfo& m : maps) std::cout << "  " << m.name << ": " << m.objects << " objects\n";
    }
  } catch (const Error& e) {
    return couldNotOpen(in, e.what());
  }
  return 0;
}

}  // namespace tressolind::cli
