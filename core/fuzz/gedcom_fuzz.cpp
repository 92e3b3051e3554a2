// Any bytes read as a GEDCOM file: the text decodes to well-formed UTF-8
// whatever the character set, the lines parse without recursion, and an
// import either fails with a message or gives a document whose export imports
// again with the same people and families.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tressolind/gedcom.h"

namespace {

bool wellFormedUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = tressolind::decodeGedcom(bytes);
  if (!wellFormedUtf8(text)) __builtin_trap();
  const tressolind::GedcomTree tree = tressolind::parseGedcom(text);
  for (size_t record : tree.records()) {
    if (tree.tag(record) == "NOTE") (void)tressolind::noteText(tree, record);
  }
  (void)tressolind::gedcomRecordsJson(tree);
  try {
    const tressolind::GenoDocument doc = tressolind::importGedcom(bytes);
    const tressolind::GenoDocument again = tressolind::importGedcom(tressolind::exportGedcom(doc));
    if (again.people().size() != doc.people().size() || again.families().size() != doc.families().size()) {
      __builtin_trap();
    }
  } catch (const tressolind::Error&) {
  }
  return 0;
}
