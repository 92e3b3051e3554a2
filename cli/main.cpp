// tressolind-cli: batch work on GenoPro documents without the editor.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string_view>

#include "commands.h"
#include "tressolind/xml.h"

namespace tressolind::cli {

const std::vector<Command>& commandTable() {
  static const std::vector<Command> table = {
      {"convert", "IN OUT",
       "convert between .gno, bare .xml and GEDCOM .ged (OUT's extension decides; GEDCOM comes in arranged)",
       convertCommand},
      {"info", "IN [--json]", "count the people, families and links of a document and list its GenoMaps",
       infoCommand},
      {"synth", "--people N [--seed S] OUT", "write a synthetic document with N people (.gno or .xml)",
       synthCommand},
      {"svg", "IN OUT [--map NAME] [--all-maps] [--notation mcgoldrick|nsgc|genopro] [--diagonal] [--diamond] "
              "[--brackets] [--kinship] [--smooth] [--hide-emotional]",
       "write the picture of a GenoMap (or of every GenoMap into a folder) as SVG", svgCommand},
      {"arrange", "IN OUT [--map NAME | --all-maps] [--select ID,ID,...] [--trivial] [--balance]",
       "lay out a GenoMap, every GenoMap or a selection as AutoArrange does", arrangeCommand},
      {"layout-check", "FILE [--map NAME]",
       "list per GenoMap the people drawn over each other, the couples split over two rows and the rows per "
       "generation",
       layoutCheckCommand},
      {"people", "IN [--search TEXT]",
       "list the people (ID, name, years; tab-separated) in the order and with the search of the People list",
       peopleCommand},
      {"select", "FILE MODE ID... [--people]",
       "print the IDs kinship selection gives (MODE: generation, entire, ancestors, descendants, direct, "
       "directAncestors, directDescendants, parents, children, mates, siblings, or invert for the rest of the "
       "active GenoMap), one a line; --people leaves out the families",
       selectCommand},
      {"check", "FILE [--today YYYY-MM-DD] [--json]",
       "list the problems the Problem Spotter finds (ID, category, message; tab-separated) in a .gno, .xml or "
       ".ged file",
       checkCommand},
  };
  return table;
}

namespace {

const Command* findCommand(std::string_view name) {
  for (const Command& c : commandTable()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

void printToolHelp(std::ostream& out) {
  out << "usage: tressolind-cli COMMAND [ARGS...]\n"
         "       tressolind-cli COMMAND --help\n\ncommands:\n";
  size_t width = 0;
  for (const Command& c : commandTable()) width = std::max(width, std::strlen(c.name));
  for (const Command& c : commandTable()) {
    out << "  " << c.name << std::string(width + 2 - std::strlen(c.name), ' ') << c.summary << "\n";
  }
}

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

int usageError(std::string_view command, std::string_view message) {
  std::cerr << "tressolind-cli " << command << ": " << message << "\n";
  if (const Command* c = findCommand(command)) {
    std::cerr << "usage: tressolind-cli " << c->name << " " << c->usage << "\n";
  }
  return 2;
}

int runTool(int argc, char** argv) {
  if (argc < 2) {
    printToolHelp(std::cerr);
    return 2;
  }
  std::string_view name = argv[1];
  if (isHelp(name)) {
    printToolHelp(std::cout);
    return 0;
  }
  const Command* command = findCommand(name);
  if (!command) {
    std::cerr << "tressolind-cli: unknown command '" << name << "'\n";
    printToolHelp(std::cerr);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    if (isHelp(argv[i])) {
      std::cout << "usage: tressolind-cli " << command->name << " " << command->usage << "\n\n"
                << command->summary << "\n";
      return 0;
    }
  }
  try {
    return command->run(argc - 1, argv + 1);
  } catch (const std::exception& e) {
    // Commands report their own file errors; anything else is a fault, but it
    // still ends with one line instead of an abort.
    std::cerr << "tressolind-cli " << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tressolind::cli

int main(int argc, char** argv) { return tressolind::cli::runTool(argc, argv); }
