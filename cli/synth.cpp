// synth: writes a synthetic document of a chosen size, for trying the editor
// and the tools on large files.
#include <cstdlib>
#include <string>

#include "commands.h"
#include "tressolind/synth.h"

namespace tressolind::cli {

namespace {

// A whole decimal number in [0, max]; false for anything else.
bool parseCount(std::string_view text, unsigned long max, unsigned long& value) {
  // A length cap of 10 digits, leading zeros included, bounds the accumulated value before it is
  // compared with `max`. For example, "0042" gives 42, while "00000000042" is refused.
  if (text.empty() || text.size() > 10) return false;
  unsigned long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  // `value` is written only on success, so a failed parse leaves the caller's default in place.
  if (v > max) return false;
  value = v;
  return true;
}

}  // namespace

int synthCommand(int argc, char** argv) {
  // `seed` stays 1 when `--seed` is not given; `people` has no default, which `havePeople`
  // enforces.
  unsigned long people = 0, seed = 1;
  bool havePeople = false;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--people" || arg == "--seed") {
      if (i + 1 >= argc) return usageError("synth", std::string(arg) + " needs a value");
      // The word after the option is always consumed as its value, even if it starts with '-'.
      std::string_view value = argv[++i];
      if (arg == "--people") {
        if (!parseCount(value, 10000000, people)) return usageError("synth", "--people takes a number up to 10000000");
        havePeople = true;
      } else if (!parseCount(value, 0xFFFFFFFFul, seed)) {
        return usageError("synth", "--seed takes a number up to 4294967295");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("synth", "unknown option " + std::string(arg));
    } else if (out.empty()) {
      out = arg;
    } else {
      return usageError("synth", "expected one output file");
    }
  }
  if (!havePeople) return usageError("synth", "--people is required");
  if (out.empty()) return usageError("synth", "expected an output file");
  // The name is checked before anything is synthesized, so a bad name costs no work.
  if (!hasExtension(out, ".gno") && !hasExtension(out, ".xml")) {
    return usageError("synth", "the output file name must end in .gno or .xml");
  }
  // `people` is at most 10,000,000, so the cast to int keeps its value.
  std::string xml = synthesizeDocument(static_cast<int>(people), static_cast<uint32_t>(seed)).toXml();
  return writeDocumentFile(out, xml);
}

}  // namespace tressolind::cli
