// diff: what changed between two documents, object by object, as the editor's
// XML Diff shows it. Like diff(1) it exits 0 when the documents have the same
// content, 1 when they differ and 2 when it could not compare them.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "tressolind/diff.h"

namespace tressolind::cli {

namespace {

// A field on its line: tabs and line breaks would split it.
std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

int diffCommand(int argc, char** argv) {
  std::string paths[2];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() > 1 && arg[0] == '-') return usageError("diff", "unknown option " + std::string(arg));
    if (count == 2) return usageError("diff", "expected two documents");
    paths[count++] = arg;
  }
  if (count != 2) return usageError("diff", "expected two documents");

  std::optional<GenoDocument> first, second;
  for (int i = 0; i < 2; ++i) {
    try {
      (i == 0 ? first : second).emplace(openDocumentFile(paths[i]));
    } catch (const Error& e) {
      couldNotOpen(paths[i], e.what());
      return 2;
    }
  }
  const std::vector<DiffEntry> entries = diffDocuments(*first, *second);
  std::string out;
  for (const DiffEntry& e : entries) {
    out += e.change;
    out += '\t';
    out += e.kind;
    out += '\t';
    out += oneLine(e.id);
    out += '\t';
    out += oneLine(e.name);
    out += '\t';
    for (size_t i = 0; i < e.details.size(); ++i) {
      if (i) out += "; ";
      out += oneLine(e.details[i]);
    }
    out += '\n';
  }
  std::cout << out << std::flush;
  return entries.empty() ? 0 : 1;
}

}  // namespace tressolind::cli
