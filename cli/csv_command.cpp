// csv: one table of the Table Layout written as a CSV file, as the editor's
// export writes it (UTF-8 without byte-order mark, CR LF line ends).
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "tressolind/tables.h"

namespace tressolind::cli {

namespace {

// A linear search of tableKinds() for an exact key match.
bool knownTable(std::string_view key) {
  for (const TableKind& kind : tableKinds()) {
    if (kind.key == key) return true;
  }
  return false;
}

}  // namespace

int csvCommand(int argc, char** argv) {
  // Without --table the individuals table is written.
  std::string in, out, table = "individuals";
  bool haveTable = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--table") {
      if (i + 1 >= argc) return usageError("csv", "--table needs a table key");
      // A second --table is refused rather than letting the later one win.
      if (haveTable) return usageError("csv", "--table given twice");
      table = argv[++i];
      haveTable = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("csv", "unknown option " + std::string(arg));
    } else if (in.empty()) {
      in = arg;
    } else if (out.empty()) {
      out = arg;
    } else {
      return usageError("csv", "expected one input and one output file");
    }
  }
  // Positional names fill in first, so an empty out also covers a missing input.
  if (out.empty()) return usageError("csv", "expected an input and an output file");
  // The error lists every valid key, comma-separated, in tableKinds() order.
  if (!knownTable(table)) {
    std::string keys;
    for (const TableKind& kind : tableKinds()) {
      if (!keys.empty()) keys += ", ";
      keys += kind.key;
    }
    return usageError("csv", "unknown table " + table + " (tables: " + keys + ")");
  }

  std::optional<GenoDocument> doc;
  if (int failed = loadDocument(in, doc)) return failed;
  // The table key has already been checked, and the text goes to the file byte for byte.
  const std::string text = tableCsv(*doc, table);
  try {
    writeFileBytes(out, text);
  } catch (const Error& e) {
    return couldNotWrite(out, e.what());
  }
  return 0;
}

}  // namespace tressolind::cli
