// arrange: lay out a GenoMap (a selection on it, or every GenoMap) as the
// editor's AutoArrange does, or put its people on the trivial name grid, and
// optionally centre the map on the origin; then write the document.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "tressolind/layout.h"

namespace tressolind::cli {

namespace {

// Splits on commas and drops empty pieces, so "a,,b," gives {"a", "b"} and an empty text gives no
// IDs at all.
std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The test is <= rather than < so that the piece after the last comma is still read; after a
  // trailing comma start equals size(), the piece is empty and skipped, and start then moves past
  // the end.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string id(text.substr(start, end - start));
    if (!id.empty()) out.push_back(std::move(id));
    start = end + 1;
  }
  return out;
}

// Balancing works on the active map, as in the editor; the document's own
// choice of active map is put back afterwards.
void balanceMap(GenoDocument& doc, const std::string& map) {
  // An empty name stands for the current active map, so the switch is made only for another named
  // map; Global/ActiveGenoMap is read before setActiveMap changes it and written back after
  // balancing, as empty text when the element was not there.
  if (!map.empty() && map != doc.activeMap()) {
    const XmlElement* stored = findPath(&doc.root(), "Global/ActiveGenoMap");
    const std::string storedText = stored ? textOf(stored) : std::string();
    doc.setActiveMap(map);
    balanceTree(doc);
    setPathText(doc.root(), "Global/ActiveGenoMap", storedText);
  } else {
    balanceTree(doc);
  }
}

}  // namespace

// Options may come in any order among the two positional file names; every argument problem
// returns through usageError, whose exit code is 2, before any file is opened.
int arrangeCommand(int argc, char** argv) {
  std::string in, out, map;
  std::optional<std::vector<std::string>> selection;
  bool trivial = false;
  bool balance = false;
  bool allMaps = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--map" || arg == "--select") {
      if (i + 1 >= argc) return usageError("arrange", std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (arg == "--map") {
        if (value.empty()) return usageError("arrange", "--map needs a GenoMap name");
        map = value;
      } else {
        // An absent selection means the whole GenoMap, but a given list that splits to nothing,
        // such as ",,", is rejected.
        selection = splitList(value);
        if (selection->empty()) return usageError("arrange", "--select needs object IDs");
      }
    } else if (arg == "--trivial") {
      trivial = true;
    } else if (arg == "--balance") {
      balance = true;
    } else if (arg == "--all-maps") {
      allMaps = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("arrange", "unknown option " + std::string(arg));
    } else if (in.empty()) {
      in = arg;
    } else if (out.empty()) {
      out = arg;
    } else {
      return usageError("arrange", "expected an input and an output file");
    }
  }
  // Positional names fill in first, so an empty out also covers a missing input name.
  if (out.empty()) return usageError("arrange", "expected an input and an output file");
  if (!hasExtension(out, ".gno") && !hasExtension(out, ".xml")) {
    return usageError("arrange", "the output file name must end in .gno or .xml");
  }
  if (trivial && selection) return usageError("arrange", "--trivial arranges a whole GenoMap, not a selection");
  if (allMaps && (selection || !map.empty())) {
    return usageError("arrange", "--all-maps excludes --map and --select");
  }

  // The document needs a value before the try, so a blank one is built and then replaced by the
  // opened file.
  GenoDocument doc = GenoDocument::blank();
  try {
    doc = openDocumentFile(in);
  } catch (const Error& e) {
    return couldNotOpen(in, e.what());
  }
  if (!map.empty()) {
    bool known = false;
    // A name counts as known when any GenoMap element carries it, or when it is the default map's
    // name even without such an element.
    for (const XmlElement* m : doc.genoMaps()) known = known || m->attrOr("Name") == map;
    if (!known && map != doc.defaultMap()) return usageError("arrange", "no GenoMap named " + map);
  }

  // With --all-maps this holds every GenoMap name, or only the default map when the document has
  // none; otherwise it holds the single --map value, which is empty when none was given and so
  // means the active map.
  std::vector<std::string> maps;
  if (allMaps) {
    for (const XmlElement* m : doc.genoMaps()) maps.push_back(m->attrOr("Name"));
    if (maps.empty()) maps.push_back(doc.defaultMap());
  } else {
    maps.push_back(map);
  }
  for (const std::string& m : maps) {
    if (trivial) {
      trivialArrange(doc, m);
    } else {
      autoArrange(doc, m, {}, selection);
    }
    // Balancing comes after each map is arranged, so the centring sees the new positions.
    if (balance) balanceMap(doc, m);
  }

  // Returns 0, or 1 after writeDocumentFile has printed why the file could not be written.
  return writeDocumentFile(out, doc.toXml());
}

}  // namespace tressolind::cli
