// Any bytes either give the document text or fail with a message; a located
// entry always lies inside the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tressolind/container.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/xml.h"

namespace {

// The product's limit, lowered: inflating hundreds of megabytes under the
// sanitizers would take longer than a fuzz run allows, and the stopping point
// is what is under test.
std::string inflateCapped(std::string_view data, size_t limit) {
  return tressolind::zlibInflateRaw(data, std::min<size_t>(limit, size_t{64} << 20));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    tressolind::ContainerEntry entry = tressolind::locateDocumentEntry(bytes);
    if (entry.offset > size || entry.length > size - entry.offset) __builtin_trap();
  } catch (const tressolind::Error&) {
  }
  try {
    bool checksumMatches = false;
    std::string text = tressolind::readContainer(bytes, inflateCapped, &checksumMatches);
    // A file we can read must survive being written and read again. Reading
    // drops one leading byte-order mark, so a text that still starts with one
    // (a file with two) comes back without it.
    std::string gno = tressolind::writeContainer(text, tressolind::zlibDeflateRaw, tressolind::LocalTime{});
    std::string expected = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
    if (tressolind::readContainer(gno, tressolind::zlibInflateRaw) != expected) __builtin_trap();
  } catch (const tressolind::Error&) {
  }
  return 0;
}
