// Documents from any file the editor opens: GenoPro files as they are, and
// GEDCOM files through the import, which lays them out.
#include <iostream>
#include <optional>
#include <string>

#include "commands.h"
#include "tressolind/gedcom.h"

namespace tressolind::cli {

int couldNotImport(std::string_view name, std::string_view message) {
  std::cerr << "Could not import " << name << ": " << message << "\n";
  return 1;
}

int loadDocument(const std::string& path, std::optional<GenoDocument>& doc) {
  if (hasExtension(path, ".ged")) {
    try {
      doc.emplace(importGedcom(readFileBytes(path)));
    } catch (const Error& e) {
      return couldNotImport(path, e.what());
    }
    return 0;
  }
  try {
    doc.emplace(openDocumentFile(path));
  } catch (const Error& e) {
    return couldNotOpen(path, e.what());
  }
  return 0;
}

}  // namespace tressolind::cli
