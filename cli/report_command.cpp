// tressolind-cli report: the HTML report of a document, as the editor's
// Generate Report writes it (default wording; no linked photos).
#include <clocale>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "tressolind/report.h"

namespace tressolind::cli {

namespace {

// The document's file name without its folder and a final .gno or .xml, or
// "genogram" when nothing is left: the title the editor gives the report.
std::string reportTitle(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (hasExtension(name, ".gno") || hasExtension(name, ".xml") || hasExtension(name, ".ged"))
    name.resize(name.size() - 4);
  return name.empty() ? std::string("genogram") : name;
}

// Now, in the user's locale's date and time format.
std::string localDateTime() {
  std::setlocale(LC_TIME, "");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  const size_t n = std::strftime(text, sizeof text, "%c", &local);
  return std::string(text, n);
}

}  // namespace

int reportCommand(int argc, char** argv) {
  std::vector<std::string> files;
  std::optional<std::string> title;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--title") {
      if (i + 1 >= argc) return usageError("report", "--title needs a value");
      title = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError("report", "unknown option '" + std::string(a) + "'");
    } else {
      files.emplace_back(a);
    }
  }
  if (files.size() != 2) return usageError("report", "expected IN and OUT");
  const std::string& in = files[0];
  const std::string& out = files[1];

  std::optional<GenoDocument> doc;
  if (int failed = loadDocument(in, doc)) return failed;

  ReportOptions options;
  options.title = title ? *title : reportTitle(in);
  options.generated = localDateTime();
  std::string html;
  try {
    html = buildReport(*doc, options);
  } catch (const std::exception& e) {
    std::cerr << "Could not build the report of " << in << ": " << e.what() << "\n";
    return 1;
  }
  try {
    writeFileBytes(out, html);
  } catch (const std::exception& e) {
    return couldNotWrite(out, e.what());
  }
  std::cerr << "Report saved. It contains personal information: keep it private.\n";
  return 0;
}

}  // namespace tressolind::cli
