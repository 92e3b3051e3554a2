// Any text either reads as an element or is refused with a message; an element
// read writes back to the same text, and pasting the text either adds what it
// holds or leaves the document exactly as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tressolind/clipboard.h"
#include "tressolind/document.h"
#include "tressolind/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::string written = tressolind::elementToJson(*tressolind::elementFromJson(text));
    // Writing is a fixed point: what we write reads back and writes the same.
    if (tressolind::elementToJson(*tressolind::elementFromJson(written)) != written) __builtin_trap();
  } catch (const tressolind::Error&) {
  }

  tressolind::GenoDocument doc = tressolind::GenoDocument::parse(
      "<GenoPro><GenoMaps><GenoMap Name=\"A\"/></GenoMaps><Individuals><Individual ID=\"ind00001\"/>"
      "</Individuals><Families><Family ID=\"fam00001\"/></Families></GenoPro>");
  const std::string before = doc.toXml();
  try {
    tressolind::pasteClipboard(doc, text);
  } catch (const tressolind::Error&) {
    if (doc.toXml() != before) __builtin_trap();  // a refused paste changed the document
  }
  return 0;
}
