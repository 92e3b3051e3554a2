// people: the editor's People list on the command line, one person a line.
#include <iostream>
#include <string>
#include <string_view>

#include "commands.h"
#include "tressolind/details.h"

namespace tressolind::cli {

namespace {

// Tabs and line breaks inside a field would break the one-line-per-person
// format; they become spaces.
std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

int peopleCommand(int argc, char** argv) {
  std::string in, search;
  bool haveSearch = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--search") {
      if (i + 1 >= argc) return usageError("people", "--search needs a text");
      if (haveSearch) return usageError("people", "--search given twice");
      search = argv[++i];
      haveSearch = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("people", "unknown option " + std::string(arg));
    } else if (in.empty()) {
      in = arg;
    } else {
      return usageError("people", "expected one input file");
    }
  }
  if (in.empty()) return usageError("people", "expected an input file");

  PeopleListing listing;
  try {
    GenoDocument doc = openDocumentFile(in);
    // Every match, not only the first screenful the panel shows.
    listing = peopleList(doc, search, 0);
  } catch (const Error& e) {
    return couldNotOpen(in, e.what());
  }
  std::string out;
  for (const PeopleRow& row : listing.rows) {
    out += oneLine(row.id);
    out += '\t';
    out += oneLine(row.name);
    out += '\t';
    out += row.years;
    out += '\n';
  }
  std::cout << out << std::flush;
  return 0;
}

}  // namespace tressolind::cli
