// The .gno container: our own ZIP reading and writing around the document XML.
//
// Reading accepts any ZIP whose first entry named *.xml holds the document, or
// bare XML text. Every offset and length taken from the file is checked against
// the file's size before it is used: a record pointing outside the file means
// the file is damaged, and it is reported as not being a .gno file rather than
// read from memory that is not part of it.
#include "tressolind/container.h"

#include <array>
#include <ctime>

#include "tressolind/jsformat.h"
#include "tressolind/xml.h"

namespace tressolind {

namespace {

constexpr uint32_t kLocalHeaderSig = 0x04034B50;
constexpr uint32_t kCentralHeaderSig = 0x02014B50;
constexpr uint32_t kEndRecordSig = 0x06054B50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
constexpr std::string_view kEntryName = "Data.xml";

const char* const kNotZip = "Not a .gno/zip file";
const char* const kNoXml = "No Data.xml inside .gno";
const char* const kTooLarge = "Document too large: it holds more than 512 MB of XML";

std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

const std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// Tables for eight bytes a step ("slicing by 8"): row k gives the CRC of a
// byte followed by k zero bytes, so the eight bytes of a step are looked up
// independently and combined. A large document's checksum takes a fraction
// of the byte-at-a-time time.
std::array<std::array<uint32_t, 256>, 8> makeSliceTables() {
  std::array<std::array<uint32_t, 256>, 8> tables{};
  tables[0] = kCrcTable;
  for (size_t k = 1; k < 8; ++k)
    for (size_t n = 0; n < 256; ++n) tables[k][n] = (tables[k - 1][n] >> 8) ^ kCrcTable[tables[k - 1][n] & 0xFF];
  return tables;
}

const std::array<std::array<uint32_t, 256>, 8> kCrcSlices = makeSliceTables();

uint8_t byteAt(std::string_view b, uint64_t at) { return static_cast<uint8_t>(b[static_cast<size_t>(at)]); }

uint16_t u16(std::string_view b, uint64_t at) {
  return static_cast<uint16_t>(byteAt(b, at) | (byteAt(b, at + 1) << 8));
}

uint32_t u32(std::string_view b, uint64_t at) {
  return static_cast<uint32_t>(byteAt(b, at)) | (static_cast<uint32_t>(byteAt(b, at + 1)) << 8) |
         (static_cast<uint32_t>(byteAt(b, at + 2)) << 16) | (static_cast<uint32_t>(byteAt(b, at + 3)) << 24);
}

// Fails unless [at, at + length) lies inside the file. 64-bit arithmetic, so
// sums of 32-bit fields cannot wrap around (size_t is 32 bits in WebAssembly).
void requireInside(std::string_view b, uint64_t at, uint64_t length) {
  if (at > b.size() || length > b.size() - at) throw Error(kNotZip);
}

bool endsWithXml(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view tail = name.substr(name.size() - 4);
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return tail[0] == '.' && lower(tail[1]) == 'x' && lower(tail[2]) == 'm' && lower(tail[3]) == 'l';
}

void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

const char* documentTooLargeMessage() { return kTooLarge; }

uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  const auto& t = kCrcSlices;
  for (; n >= 8; n -= 8, p += 8) {
    // The bytes as little-endian words, whatever the machine's order.
    const uint32_t lo = c ^ (static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                             static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    const uint32_t hi = static_cast<uint32_t>(p[4]) | static_cast<uint32_t>(p[5]) << 8 |
                        static_cast<uint32_t>(p[6]) << 16 | static_cast<uint32_t>(p[7]) << 24;
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
        t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  for (; n > 0; --n, ++p) c = kCrcTable[(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

LocalTime localTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  return t;
}

ContainerEntry locateDocumentEntry(std::string_view bytes) {
  ContainerEntry entry;
  if (!bytes.empty() && (bytes[0] == '<' || static_cast<uint8_t>(bytes[0]) == 0xEF)) {
    entry.bareXml = true;
    entry.length = bytes.size();
    if (bytes.size() > kMaxDocumentBytes) throw Error(kTooLarge);
    return entry;
  }
  if (bytes.size() < kEndRecordSize) throw Error(kNotZip);

  // The end record is searched backwards so that a trailing archive comment
  // does not hide it.
  uint64_t eocd = bytes.size() - kEndRecordSize;
  while (u32(bytes, eocd) != kEndRecordSig) {
    if (eocd == 0) throw Error(kNotZip);
    --eocd;
  }

  uint64_t header = u32(bytes, eocd + 16);
  unsigned count = u16(bytes, eocd + 10);
  for (unsigned i = 0; i < count; ++i) {
    requireInside(bytes, header, kCentralHeaderSize);
    uint16_t method = u16(bytes, header + 10);
    uint32_t crc = u32(bytes, header + 16);
    uint32_t uncompressedSize = u32(bytes, header + 24);
    uint32_t compressedSize = u32(bytes, header + 20);
    uint16_t nameLength = u16(bytes, header + 28);
    uint16_t extraLength = u16(bytes, header + 30);
    uint16_t commentLength = u16(bytes, header + 32);
    uint32_t localOffset = u32(bytes, header + 42);
    requireInside(bytes, header + kCentralHeaderSize, nameLength);
    std::string_view name = bytes.substr(static_cast<size_t>(header + kCentralHeaderSize), nameLength);
    if (endsWithXml(name)) {
      // The local header's own name and extra lengths decide where the data
      // starts; writers may put a different extra field there.
      requireInside(bytes, localOffset, kLocalHeaderSize);
      uint64_t data = uint64_t{localOffset} + kLocalHeaderSize + u16(bytes, uint64_t{localOffset} + 26) +
                      u16(bytes, uint64_t{localOffset} + 28);
      requireInside(bytes, data, compressedSize);
      // The recorded size may be false; inflating enforces the limit again.
      if (uncompressedSize > kMaxDocumentBytes || (method == 0 && compressedSize > kMaxDocumentBytes))
        throw Error(kTooLarge);
      entry.crc = crc;
      entry.method = method;
      entry.offset = static_cast<size_t>(data);
      entry.length = compressedSize;
      return entry;
    }
    header += kCentralHeaderSize + nameLength + extraLength + commentLength;
  }
  throw Error(kNoXml);
}

bool entryChecksumMatches(const ContainerEntry& entry, std::string_view text) {
  return entry.bareXml || crc32(text) == entry.crc;
}

std::string readContainer(std::string_view bytes, const InflateFn& inflate, bool* checksumMatches) {
  ContainerEntry entry = locateDocumentEntry(bytes);
  if (checksumMatches) *checksumMatches = true;
  if (entry.bareXml) return decodeUtf8(bytes);
  std::string_view data = bytes.substr(entry.offset, entry.length);
  if (entry.method == 0) {
    if (checksumMatches) *checksumMatches = entryChecksumMatches(entry, data);
    return decodeUtf8(data);
  }
  std::string inflated = inflate(data, kMaxDocumentBytes);
  if (checksumMatches) *checksumMatches = entryChecksumMatches(entry, inflated);
  return decodeUtf8(inflated);
}

std::string frameContainer(std::string_view uncompressed, std::string_view compressed, const LocalTime& when) {
  // Without ZIP64 records the sizes and offsets must fit in 32 bits.
  const uint64_t limit = 0xFFFFFFFFu - (kLocalHeaderSize + kCentralHeaderSize + kEndRecordSize + 2 * kEntryName.size());
  if (uint64_t{uncompressed.size()} > limit || uint64_t{compressed.size()} > limit) {
    throw Error("Document too large for a .gno file");
  }
  // The DOS date field counts years from 1980 in 7 bits.
  int year = when.year < 1980 ? 1980 : (when.year > 2107 ? 2107 : when.year);
  uint32_t dosTime = (static_cast<uint32_t>(when.hour) << 11) | (static_cast<uint32_t>(when.minute) << 5) |
                     static_cast<uint32_t>(when.second / 2);
  uint32_t dosDate = (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(when.month) << 5) |
                     static_cast<uint32_t>(when.day);
  dosTime &= 0xFFFF;
  dosDate &= 0xFFFF;
  uint32_t crc = crc32(uncompressed);
  uint32_t compressedSize = static_cast<uint32_t>(compressed.size());
  uint32_t uncompressedSize = static_cast<uint32_t>(uncompressed.size());
  uint32_t nameLength = static_cast<uint32_t>(kEntryName.size());
  uint32_t localSize = static_cast<uint32_t>(kLocalHeaderSize) + nameLength;
  uint32_t centralSize = static_cast<uint32_t>(kCentralHeaderSize) + nameLength;

  std::string out;
  out.reserve(localSize + compressed.size() + centralSize + kEndRecordSize);

  put32(out, kLocalHeaderSig);
  put16(out, 20);  // version needed to extract
  put16(out, 0);   // flags
  put16(out, 8);   // deflate
  put16(out, dosTime);
  put16(out, dosDate);
  put32(out, crc);
  put32(out, compressedSize);
  put32(out, uncompressedSize);
  put16(out, nameLength);
  put16(out, 0);  // extra field length
  out += kEntryName;

  out += compressed;

  put32(out, kCentralHeaderSig);
  put16(out, 20);  // version made by
  put16(out, 20);  // version needed to extract
  put16(out, 0);   // flags
  put16(out, 8);   // deflate
  put16(out, dosTime);
  put16(out, dosDate);
  put32(out, crc);
  put32(out, compressedSize);
  put32(out, uncompressedSize);
  put16(out, nameLength);
  put16(out, 0);  // extra field length
  put16(out, 0);  // comment length
  put16(out, 0);  // disk number start
  put16(out, 0);  // internal attributes
  put32(out, 0);  // external attributes
  put32(out, 0);  // offset of the local header
  out += kEntryName;

  put32(out, kEndRecordSig);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the central directory
  put16(out, 1);  // entries on this disk
  put16(out, 1);  // entries in total
  put32(out, centralSize);
  put32(out, localSize + compressedSize);
  put16(out, 0);  // comment length
  return out;
}

std::string writeContainer(std::string_view xml, const DeflateFn& deflate, const LocalTime& when) {
  return frameContainer(xml, deflate(xml), when);
}

}  // namespace tressolind
