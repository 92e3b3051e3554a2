// tressolind-cli emf: a GenoMap, or every GenoMap, as a Windows Enhanced
// Metafile. Linked pictures are not read here, so the metafile has none.
#include "commands.h"
#include "export_command.h"
#include "tressolind/emf.h"

namespace tressolind::cli {

int emfCommand(int argc, char** argv) {
  ExportRequest request;
  if (int code = parseExportArgs("emf", argc, argv, request); code >= 0) return code;
  return runExport("emf", request, ".emf", [&](const GenoDocument& doc, const std::string& map) {
    return exportEmf(doc, map, request.options);
  });
}

}  // namespace tressolind::cli
