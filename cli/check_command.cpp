// check: the Problem Spotter's list for a document or GEDCOM file, one
// problem a line (ID, category, message, tab-separated) or as JSON.
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "commands.h"
#include "tressolind/problems.h"

namespace tressolind::cli {

namespace {

// YYYY-MM-DD with a real month and day, as an eight-digit key; "" otherwise.
std::string todayArgument(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return {};
  std::string key;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (text[i] < '0' || text[i] > '9') return {};
    key += text[i];
  }
  const int month = std::stoi(key.substr(4, 2));
  const int day = std::stoi(key.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return {};
  return key;
}

// The local calendar date, as the editor passes it.
std::string localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buffer;
}

// A field on its line: tabs and line breaks would split it.
std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

int checkCommand(int argc, char** argv) {
  std::string in, today;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--today") {
      if (i + 1 >= argc) return usageError("check", "--today needs a date (YYYY-MM-DD)");
      today = todayArgument(argv[++i]);
      if (today.empty()) return usageError("check", "--today needs a date (YYYY-MM-DD), not " + std::string(argv[i]));
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("check", "unknown option " + std::string(arg));
    } else if (in.empty()) {
      in = arg;
    } else {
      return usageError("check", "expected one input file");
    }
  }
  if (in.empty()) return usageError("check", "expected an input file");
  if (today.empty()) today = localToday();

  std::optional<GenoDocument> doc;
  if (int failed = loadDocument(in, doc)) return failed;
  const std::vector<Problem> problems = findProblems(*doc, today);
  if (json) {
    std::cout << problemsJson(problems) << "\n";
  } else {
    for (const Problem& p : problems) {
      std::cout << oneLine(p.id) << '\t' << p.category << '\t' << oneLine(p.message) << '\n';
    }
  }
  return 0;
}

}  // namespace tressolind::cli
