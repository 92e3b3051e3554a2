// layout-check: how the layout of each GenoMap reads, for scripts and tests:
// the people drawn over each other, the couples whose partners stand on
// different rows, and at how many heights each generation is drawn.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "tressolind/layout.h"

namespace tressolind::cli {

namespace {

// Prints one block per GenoMap. The overlapping pairs and the split couples are listed indented
// under their counts.
void printCheck(std::ostream& out, const std::string& map, const LayoutCheck& check) {
  out << "GenoMap: " << map << "\n";
  out << "overlapping people: " << check.overlaps.size() << "\n";
  for (const LayoutOverlap& o : check.overlaps) out << "  " << o.first << " " << o.second << "\n";
  out << "couples: " << check.couples << ", on one row: " << check.couplesOnOneRow << "\n";
  out << "couples on different rows: " << check.splitCouples.size() << "\n";
  for (const SplitCouple& s : check.splitCouples) {
    out << "  " << s.family;
    for (const std::string& p : s.partners) out << " " << p;
    out << "\n";
  }
  // One group of numbers per tree, oldest generation first.
  out << "rows per generation:";
  // Trees are separated by " | " and rows by spaces. For example, {{1,2},{1}} prints "rows per
  // generation: 1 2 | 1".
  for (size_t t = 0; t < check.rowsPerGeneration.size(); ++t) {
    out << (t == 0 ? " " : " | ");
    for (size_t g = 0; g < check.rowsPerGeneration[t].size(); ++g) {
      out << (g == 0 ? "" : " ") << check.rowsPerGeneration[t][g];
    }
  }
  out << "\n";
}

}  // namespace

// Takes exactly one document; a second positional argument is a usage error. Any argument starting
// with '-', including a lone "-", is treated as an option.
int layoutCheckCommand(int argc, char** argv) {
  std::string in, map;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--map") {
      // An empty name is refused as if the value were missing.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return usageError("layout-check", "--map needs a GenoMap name");
      map = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("layout-check", "unknown option " + std::string(arg));
    } else if (in.empty()) {
      in = arg;
    } else {
      return usageError("layout-check", "expected one document");
    }
  }
  if (in.empty()) return usageError("layout-check", "expected one document");

  GenoDocument doc = GenoDocument::blank();
  try {
    doc = openDocumentFile(in);
  } catch (const Error& e) {
    return couldNotOpen(in, e.what());
  }
  std::vector<std::string> maps;
  for (const XmlElement* m : doc.genoMaps()) maps.push_back(m->attrOr("Name"));
  // A document without GenoMap elements is checked under its default map.
  if (maps.empty()) maps.push_back(doc.defaultMap());
  if (!map.empty()) {
    bool known = false;
    for (const std::string& m : maps) known = known || m == map;
    if (!known) return usageError("layout-check", "no GenoMap named " + map);
    // Once the name is known to exist, only that GenoMap is checked.
    maps = {map};
  }
  for (const std::string& m : maps) printCheck(std::cout, m, checkLayout(doc, m));
  return 0;
}

}  // namespace tressolind::cli
