// Any text either parses or fails with a message; a parsed tree writes out as
// text that parses back to the same tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tressolind/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string written;
  try {
    tressolind::XmlReadReport report;
    written = tressolind::serializeXml(*tressolind::parseXml(text, &report));
  } catch (const tressolind::Error&) {
    return 0;
  }
  // Writing is a fixed point: what we write reads back to the same tree.
  std::string again = tressolind::serializeXml(*tressolind::parseXml(written));
  if (again != written) __builtin_trap();
  return 0;
}
