// What the picture exports of the command-line tool (svg, emf, png) share:
// their options, and writing one GenoMap or every GenoMap of a document.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tressolind/document.h"
#include "tressolind/renderer.h"

namespace tressolind::cli {

struct ExportRequest {
  std::string in;
  std::string out;  // a file, or a folder with --all-maps
  std::string map;  // empty: the active GenoMap
  bool allMaps = false;
  RenderOptions options;
  double scale = 0;  // png only; 0 when not given
};

// Reads IN, OUT and the drawing options (--map, --all-maps, --notation,
// --diagonal, --diamond, --brackets, --kinship, --smooth, --hide-emotional;
// --scale when `withScale`; --export when `withExport`). Returns -1 when the
// arguments are usable, else the usage error's exit code.
int parseExportArgs(std::string_view command, int argc, char** argv, ExportRequest& request, bool withScale = false,
                    bool withExport = false);

// The bytes of one GenoMap's picture; throws Error with the message to show.
using ExportProducer = std::function<std::string(const GenoDocument& doc, const std::string& map)>;

// Opens IN and writes the picture of the chosen GenoMap to OUT, or with
// --all-maps one file per GenoMap into the folder OUT, named "BASE - MAP"
// and the extension (listed on stdout). Returns the exit code.
int runExport(std::string_view command, const ExportRequest& request, std::string_view extension,
              const ExportProducer& produce);

}  // namespace tressolind::cli
