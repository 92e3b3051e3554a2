// tressolind-cli svg: the export picture of a GenoMap, or of every GenoMap.
#include "commands.h"
#include "export_command.h"
#include "tressolind/export_picture.h"

namespace tressolind::cli {

int svgCommand(int argc, char** argv) {
  ExportRequest request;
  if (int code = parseExportArgs("svg", argc, argv, request, false, true); code >= 0) return code;
  return runExport("svg", request, ".svg", [&](const GenoDocument& doc, const std::string& map) {
    return exportPicture(doc, map, request.options).svg;
  });
}

}  // namespace tressolind::cli
