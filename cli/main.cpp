// tressolind-cli: batch work on GenoPro documents without the editor.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string_view>

#include "commands.h"
#include "tressolind/xml.h"

namespace tressolind::cli {

// The table is built once, on the first call. Its order is the order of the help listing and of
// the lookup in findCommand.
const std::vector<Command>& commandTable() {
  static const std::vector<Command> table = {
      {"convert", "IN OUT [--password-file FILE]",
       "convert between .gno, bare .xml and GEDCOM .ged (OUT's extension decides; GEDCOM comes in arranged); "
       "an encrypted IN asks for its password",
       convertCommand},
      {"info", "IN [--json] [--password-file FILE]",
       "count the people, families and links of a document and list its GenoMaps",
       infoCommand},
      {"synth", "--people N [--seed S] OUT", "write a synthetic document with N people (.gno or .xml)",
       synthCommand},
      {"svg", "IN OUT [--export] [--map NAME] [--all-maps] [--notation mcgoldrick|nsgc|genopro] [--diagonal] "
              "[--diamond] [--brackets] [--kinship] [--smooth] [--hide-emotional]",
       "write the export picture of a GenoMap (or of every GenoMap into a folder) as SVG", svgCommand},
      {"emf", "IN OUT [--map NAME] [--all-maps] [--notation mcgoldrick|nsgc|genopro] [--diagonal] [--diamond] "
              "[--brackets] [--kinship] [--smooth] [--hide-emotional]",
       "write a GenoMap (or every GenoMap into a folder) as a Windows Enhanced Metafile (.emf)", emfCommand},
      {"png", "IN OUT [--map NAME] [--all-maps] [--scale S] [--notation mcgoldrick|nsgc|genopro] [--diagonal] "
              "[--diamond] [--brackets] [--kinship] [--smooth] [--hide-emotional]",
       "write a GenoMap (or every GenoMap into a folder) as a PNG image, S pixels per unit (default 3, no side "
       "over 16000)",
       pngCommand},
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
      {"report", "IN OUT.html [--title TEXT]",
       "write the HTML report of a document (a picture of every GenoMap with people, tables of individuals, "
       "families and relationships); the title defaults to the file name",
       reportCommand},
      {"encrypt", "IN OUT.tressolind [--password-file FILE]",
       "write a document as a password-encrypted file (the password is typed twice at the terminal, or read "
       "from the first line of FILE)",
       encryptCommand},
      {"decrypt", "IN.tressolind OUT [--password-file FILE]",
       "write the document inside a password-encrypted file as .gno (exactly as encrypted) or bare .xml",
       decryptCommand},
      {"diff", "OLD NEW",
       "list what was removed, added or changed from OLD to NEW, one object a line (change, kind, ID, name, "
       "details; tab-separated); exits 0 when equal, 1 when they differ, 2 on error",
       diffCommand},
      {"csv", "IN OUT.csv [--table KEY]",
       "write a table of the Table Layout as CSV (KEY: individuals (the default), families, links, twins, "
       "emotional, unions, pictures, places, ...)",
       csvCommand},
  };
  return table;
}

namespace {

// Lookup is a linear, exact and case-sensitive match on the name. Returns null for an unknown
// command.
const Command* findCommand(std::string_view name) {
  for (const Command& c : commandTable()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

void printToolHelp(std::ostream& out) {
  out << "usage: tressolind-cli COMMAND [ARGS...]\n"
         "       tressolind-cli COMMAND --help\n\ncommands:\n";
  // Summaries are aligned two spaces past the longest name. With "layout-check" (12 characters)
  // the longest, every summary starts at column 16.
  size_t width = 0;
  for (const Command& c : commandTable()) width = std::max(width, std::strlen(c.name));
  for (const Command& c : commandTable()) {
    out << "  " << c.name << std::string(width + 2 - std::strlen(c.name), ' ') << c.summary << "\n";
  }
}

// Only these two spellings count as a request for help.
bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

// Every usage error exits with 2. The usage line is added only when `command` names an entry in
// the table.
int usageError(std::string_view command, std::string_view message) {
  std::cerr << "tressolind-cli " << command << ": " << message << "\n";
  if (const Command* c = findCommand(command)) {
    std::cerr << "usage: tressolind-cli " << c->name << " " << c->usage << "\n";
  }
  return 2;
}

// Exit codes: 0 for help, 2 for a missing or unknown command, otherwise whatever the command
// returns (or 1 if it throws).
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
  // A help flag anywhere after the command wins over everything else, even when it stands where an
  // option's value would go, as in "people x --search --help".
  for (int i = 2; i < argc; ++i) {
    if (isHelp(argv[i])) {
      std::cout << "usage: tressolind-cli " << command->name << " " << command->usage << "\n\n"
                << command->summary << "\n";
      return 0;
    }
  }
  try {
    // Shifting argv by one makes the command name argv[0] for the command, so each command's
    // parser starts reading its own arguments at index 1.
    return command->run(argc - 1, argv + 1);
  } catch (const std::exception& e) {
    // Commands report their own file errors; anything else is a fault, but it
    // still ends with one line instead of an abort.
    std::cerr << "tressolind-cli " << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tressolind::cli

// All work is delegated to runTool, whose return value becomes the exit status.
int main(int argc, char** argv) { return tressolind::cli::runTool(argc, argv); }
