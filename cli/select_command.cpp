// select: kinship selection on the command line, so that a script can ask for
// everyone descended from someone. Prints the selected IDs, one a line:
// people first, then the families they form, each in document order.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "tressolind/kinship.h"

namespace tressolind::cli {

// Arguments are positional in order (file, mode, then IDs), and `--people` may appear anywhere.
// Only dash words longer than one character count as options, so a lone "-" is taken as the file,
// the mode or an ID.
int selectCommand(int argc, char** argv) {
  std::string in, mode;
  std::vector<std::string> ids;
  bool peopleOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--people") {
      peopleOnly = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("select", "unknown option " + std::string(arg));
    } else if (in.empty()) {
      in = arg;
    } else if (mode.empty()) {
      mode = arg;
    } else {
      ids.emplace_back(arg);
    }
  }
  if (in.empty() || mode.empty()) return usageError("select", "expected a file and a mode");
  const bool invert = mode == "invert";
  if (!invert && !isKinshipMode(mode)) {
    std::string known;
    // Each known mode gets a leading space, which is why the message text reads "(one of:" with no
    // space of its own.
    for (const KinshipMode& m : kinshipModes()) known += " " + std::string(m.mode);
    return usageError("select", "unknown mode " + mode + " (one of:" + known + " invert)");
  }
  if (!invert && ids.empty()) return usageError("select", "expected at least one ID");

  std::vector<std::string> selected;
  try {
    GenoDocument doc = openDocumentFile(in);
    // Every ID is checked before any selection is made, so the first unknown one ends the command
    // with exit code 1 and prints nothing on standard output.
    for (const std::string& id : ids) {
      if (!resolveObject(doc, id).element) {
        std::cerr << "tressolind-cli select: no object " << id << " in " << in << "\n";
        return 1;
      }
    }
    selected = invert ? invertSelection(doc, ids) : selectKin(doc, ids, mode);
    if (peopleOnly) {
      std::vector<std::string> people;
      for (std::string& id : selected) {
        if (const XmlElement* e = resolveObject(doc, id).element; e && e->tag == "Individual") {
          people.push_back(std::move(id));
        }
      }
      selected = std::move(people);
    }
  } catch (const Error& e) {
    return couldNotOpen(in, e.what());
  }
  std::string out;
  for (const std::string& id : selected) {
    out += id;
    out += '\n';
  }
  std::cout << out << std::flush;
  return 0;
}

}  // namespace tressolind::cli
