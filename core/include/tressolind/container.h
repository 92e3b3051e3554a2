// The .gno container: a ZIP archive with the document XML as its one entry
// `Data.xml`, or bare XML. ZIP framing and CRC-32 are ours; raw deflate comes
// from the platform and is passed in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tressolind {

// Raw deflate (RFC 1951, no wrapper) in both directions. They throw Error with
// the codec's message on corrupt input. Inflating stops with
// Error(documentTooLargeMessage()) as soon as the output would pass `limit`
// bytes, so a small file that expands enormously is refused before it fills
// the memory.
using DeflateFn = std::function<std::string(std::string_view)>;
using InflateFn = std::function<std::string(std::string_view, size_t limit)>;

// The largest document XML that is opened. Real documents stay far below it;
// a file that claims or inflates to more is refused with
// documentTooLargeMessage() rather than exhausting the memory.
constexpr size_t kMaxDocumentBytes = size_t{512} << 20;
const char* documentTooLargeMessage();

struct LocalTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime localTimeNow();

uint32_t crc32(std::string_view bytes);

// Where the document XML lies inside file bytes. The page inflates
// asynchronously, so it locates the entry here, inflates the slice itself and
// decodes the result; readContainer does the same in one call.
struct ContainerEntry {
  bool bareXml = false;  // the whole file is the XML text (offset 0, full length)
  int method = 0;        // ZIP compression method: 0 stored, anything else raw deflate
  size_t offset = 0;     // start of the entry's data in the file bytes
  size_t length = 0;     // its compressed size
  uint32_t crc = 0;      // the CRC-32 the archive records for the entry's text
};
// Throws Error("Not a .gno/zip file") when the bytes are neither bare XML nor a
// ZIP whose records all lie inside the file, Error("No Data.xml inside .gno")
// when no entry name ends in .xml, Error(documentTooLargeMessage()) when the
// entry says it holds more than kMaxDocumentBytes.
ContainerEntry locateDocumentEntry(std::string_view bytes);

// Whether the entry's text (stored or inflated) has the CRC-32 the archive
// recorded for it; bare XML has none and always matches.
bool entryChecksumMatches(const ContainerEntry& entry, std::string_view text);

// The .gno bytes around data that is already raw-deflated; the CRC and the
// uncompressed size come from `uncompressed` (the UTF-8 XML text).
std::string frameContainer(std::string_view uncompressed, std::string_view compressed, const LocalTime& when);

// The document XML text held by the file bytes (bare XML or ZIP). Throws
// Error("Not a .gno/zip file"), Error("No Data.xml inside .gno"),
// Error(documentTooLargeMessage()) or the inflater's error. When
// `checksumMatches` is given it tells whether the entry's CRC-32 agreed.
std::string readContainer(std::string_view bytes, const InflateFn& inflate, bool* checksumMatches = nullptr);
// The .gno bytes for the document XML text.
std::string writeContainer(std::string_view xml, const DeflateFn& deflate, const LocalTime& when);

}  // namespace tressolind
