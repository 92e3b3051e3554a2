// The .gno container: CRC-32, the exact bytes written, which entry is read
// from archives made by other programs, and how damaged files are refused.
#include "tressolind/container.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tressolind/native/zlib_codec.h"
#include "tressolind/xml.h"

namespace tressolind {
namespace {

// Reads two bytes as a little-endian value, as ZIP stores them. Each char is cast to uint8_t
// before the shift so a byte of 0x80 or more is not sign-extended; for example, the bytes 0x50
// 0x4B give 0x4B50.
uint32_t le16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}
// The low half comes from `at` and the high half from `at + 2`, so the four bytes are read least
// significant first.
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// Appends the low byte first, so that le16 reads back exactly what was put.
void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// Low 16 bits first, giving the four bytes in little-endian order.
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// One entry of an archive as another program might write it.
struct ZipEntry {
  // Used both in the local header and in the central header, so the two always agree.
  std::string name;
  // Already compressed when method is 8; buildZip never compresses anything itself.
  std::string data;  // as stored in the archive
  // ZIP method numbers: 0 is stored and 8 is deflate.
  int method = 8;
  // Written only after the local header's name, so the reader must take the data offset from the
  // local header's own extra length.
  std::string localExtra;
  // Written only in the central header and may differ from localExtra.
  std::string centralExtra;
  // Per-entry comment, written only in the central header after its extra field.
  std::string comment;
};

// A ZIP with the given entries and archive comment. `cdOffsetShift` and
// `countOverride` damage the end record on purpose.
std::string buildZip(const std::vector<ZipEntry>& entries, const std::string& archiveComment = "",
                     int64_t cdOffsetShift = 0, int countOverride = -1) {
  // Writes the local headers with their data, then the central directory, then the end record. The
  // CRC and the uncompressed size are always recorded as 0. Time is 0 and date is 0x21, which is
  // 1980-01-01 by the DOS layout tested below.
  std::string out;
  std::vector<uint32_t> offsets;
  for (const ZipEntry& e : entries) {
    // Remembered so that each central header can point back at its local header.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    put32(out, 0x04034B50);
    put16(out, 20);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(e.method));
    put16(out, 0);
    put16(out, 0x21);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(e.data.size()));
    put32(out, 0);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, static_cast<uint32_t>(e.localExtra.size()));
    out += e.name + e.localExtra + e.data;
  }
  // Start of the central directory, recorded in the end record.
  size_t cd = out.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ZipEntry& e = entries[i];
    put32(out, 0x02014B50);
    put16(out, 20);
    put16(out, 20);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(e.method));
    put16(out, 0);
    put16(out, 0x21);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(e.data.size()));
    put32(out, 0);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, static_cast<uint32_t>(e.centralExtra.size()));
    put16(out, static_cast<uint32_t>(e.comment.size()));
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, offsets[i]);
    out += e.name + e.centralExtra + e.comment;
  }
  // Directory length for the end record, measured after all the central headers are written.
  size_t cdSize = out.size() - cd;
  // Any countOverride of 0 or more replaces the real entry count; the default -1 keeps it. A count
  // larger than the headers written makes the reader run past the directory.
  uint32_t count = countOverride >= 0 ? static_cast<uint32_t>(countOverride) : static_cast<uint32_t>(entries.size());
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  // The count on this disk and the total count are written the same.
  put16(out, count);
  put16(out, count);
  put32(out, static_cast<uint32_t>(cdSize));
  // Goes through int64_t so a negative shift works; the sum is then truncated to 32 bits.
  put32(out, static_cast<uint32_t>(static_cast<int64_t>(cd) + cdOffsetShift));
  // The archive comment sits after the end record, so a reader has to search backward for the
  // record instead of assuming it is the last 22 bytes.
  put16(out, static_cast<uint32_t>(archiveComment.size()));
  out += archiveComment;
  return out;
}

// Binds the real raw inflater, so these tests exercise the zlib path.
std::string read(std::string_view bytes) { return readContainer(bytes, zlibInflateRaw); }

// Carries CRLF line ends and non-ASCII characters, so any byte change in a round trip shows.
const char* const kXml = "<?xml version='1.0' encoding='UTF-8'?>\r\n<GenoPro>\r\n  <Name>Ana Müller 木</Name>\r\n</GenoPro>";

TEST(Crc32, KnownValues) {
  struct Case {
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"", 0},
      {"abc", 0x352441C2},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {std::string("\0\xFF\x80", 3), 0x81DDA740},
  };
  // `<< c.bytes` names the failing input in the message.
  for (const Case& c : cases) EXPECT_EQ(crc32(c.bytes), c.crc) << c.bytes;
  // Eight bytes a step with the rest one by one: every length around a step
  // agrees with the byte-at-a-time definition.
  std::string text;
  // A fixed 40-byte pattern: lengths 0 to 40 cover several whole 8-byte steps, each with every
  // remainder.
  for (int i = 0; i < 40; ++i) text += static_cast<char>((i * 37 + 11) & 0xFF);
  for (size_t length = 0; length <= text.size(); ++length) {
    // Reference CRC-32, one bit at a time: the register starts at all ones and uses the reflected
    // polynomial 0xEDB88320.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
      c ^= static_cast<unsigned char>(text[i]);
      // `0u - (c & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial
      // is XORed in only on a set bit.
      for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    // The final XOR with all ones completes the standard CRC.
    EXPECT_EQ(crc32(std::string_view(text).substr(0, length)), c ^ 0xFFFFFFFFu) << length;
  }
}

TEST(Container, RoundTripThroughZlib) {
  // An ordinary document, an empty one, and a long repetitive text that ends in a three-byte UTF-8
  // character.
  for (std::string text : {std::string(kXml), std::string(), std::string(200000, 'x') + "\xE2\x82\xAC"}) {
    // A fixed timestamp keeps the written bytes the same on every run.
    std::string gno = writeContainer(text, zlibDeflateRaw, LocalTime{2021, 6, 30, 23, 59, 58});
    EXPECT_EQ(read(gno), text);
  }
}

// Every field of the three records, with a stand-in compressor so that the
// compressed size is known.
TEST(Container, WritesEveryHeaderField) {
  // The lambda ignores its input and returns ten known bytes, so the compressed size in every
  // header is 10.
  const std::string xml = kXml;
  const std::string packed = "0123456789";
  std::string gno = writeContainer(xml, [&](std::string_view) { return packed; }, LocalTime{2024, 3, 9, 13, 45, 59});
  // 13:45:59 -> 13<<11 | 45<<5 | 59/2; 2024-03-09 -> 44<<9 | 3<<5 | 9
  const uint32_t dosTime = 0x6DBD, dosDate = 0x5869;
  const uint32_t crc = crc32(xml);
  const uint32_t size = static_cast<uint32_t>(xml.size());
  // The sizes are 30 header bytes plus the 8-byte name "Data.xml", 10 data bytes, a 46-byte
  // central header plus the name (54), and a 22-byte end record with no comment: 124 in all.
  ASSERT_EQ(gno.size(), 38 + 10 + 54 + 22);

  struct Field {
    size_t at;
    int width;
    uint32_t value;
  } fields[] = {
      // local header
      {0, 4, 0x04034B50}, {4, 2, 20}, {6, 2, 0}, {8, 2, 8}, {10, 2, dosTime}, {12, 2, dosDate}, {14, 4, crc},
      {18, 4, 10}, {22, 4, size}, {26, 2, 8}, {28, 2, 0},
      // central directory header at 48
      {48, 4, 0x02014B50}, {52, 2, 20}, {54, 2, 20}, {56, 2, 0}, {58, 2, 8}, {60, 2, dosTime}, {62, 2, dosDate},
      {64, 4, crc}, {68, 4, 10}, {72, 4, size}, {76, 2, 8}, {78, 2, 0}, {80, 2, 0}, {82, 2, 0}, {84, 2, 0},
      {86, 4, 0}, {90, 4, 0},
      // end record at 102
      {102, 4, 0x06054B50}, {106, 2, 0}, {108, 2, 0}, {110, 2, 1}, {112, 2, 1}, {114, 4, 54}, {118, 4, 48},
      {122, 2, 0},
  };
  for (const Field& f : fields) {
    // The width picks the reader; `f.at` names the field in a failure.
    EXPECT_EQ(f.width == 4 ? le32(gno, f.at) : le16(gno, f.at), f.value) << "field at offset " << f.at;
  }
  // The name follows the 30-byte local header.
  EXPECT_EQ(gno.substr(30, 8), "Data.xml");
  EXPECT_EQ(gno.substr(38, 10), packed);
  // In the central header the name follows its 46 fixed bytes: 48 + 46 = 94.
  EXPECT_EQ(gno.substr(94, 8), "Data.xml");

  // offset 38 is the 30-byte header plus the 8-byte name, and length 10 is the compressed size,
  // not the size of the XML.
  ContainerEntry entry = locateDocumentEntry(gno);
  EXPECT_FALSE(entry.bareXml);
  EXPECT_EQ(entry.method, 8);
  EXPECT_EQ(entry.offset, 38u);
  EXPECT_EQ(entry.length, 10u);
}

// An empty compressor output is enough, because only the time and date fields at offsets 10 and 12
// are read.
TEST(Container, DosTimestampEdges) {
  // Odd seconds round down; the earliest representable date is all zero years.
  std::string gno = writeContainer("", [](std::string_view) { return std::string(); }, LocalTime{1980, 1, 1, 0, 0, 1});
  // 00:00:01 stores seconds as 1 / 2 = 0, so the whole time field is 0.
  EXPECT_EQ(le16(gno, 10), 0u);
  // Year 1980 gives 0, with month 1 shifted by 5 and day 1.
  EXPECT_EQ(le16(gno, 12), (1u << 5) | 1u);
  gno = writeContainer("", [](std::string_view) { return std::string(); }, LocalTime{2107, 12, 31, 23, 59, 59});
  // 59 seconds stores 59 / 2 = 29.
  EXPECT_EQ(le16(gno, 10), (23u << 11) | (59u << 5) | 29u);
  // 2107 - 1980 = 127, the largest value of the 7-bit year field.
  EXPECT_EQ(le16(gno, 12), (127u << 9) | (12u << 5) | 31u);
}

TEST(Container, ReadsArchivesFromOtherWriters) {
  const std::string xml = kXml;
  // Deflated once and shared by the cases that need compressed data.
  const std::string deflated = zlibDeflateRaw(xml);
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"first .xml entry in any letter case", buildZip({{"Notes.txt", "not xml", 0}, {"data.XML", deflated}}), xml},
      {"stored entry", buildZip({{"Data.xml", xml, 0}}), xml},
      {"only the first .xml entry counts", buildZip({{"a.xml", "<first/>", 0}, {"Data.xml", "<second/>", 0}}),
       "<first/>"},
      {"trailing archive comment", buildZip({{"Data.xml", deflated}}, "saved by hand"), xml},
      {"local extra field differs from the central one",
       buildZip({{"Data.xml", deflated, 8, "LOCALEXTRA", "", "entry comment"}}), xml},
      {"central extra and comment fields are skipped",
       buildZip({{"Notes.txt", "x", 0, "", std::string(7, 'e'), "a comment"}, {"Data.xml", xml, 0}}), xml},
      {"bare XML", xml, xml},
      {"bare XML with a byte-order mark", "\xEF\xBB\xBF" + xml, xml},
      {"invalid UTF-8 becomes U+FFFD", "<a>\xFF</a>", "<a>\xEF\xBF\xBD</a>"},
  };
  // An Error from one case is reported as a failure and the loop goes on, so every case runs.
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(read(c.bytes), c.expected) << c.what;
    } catch (const Error& e) {
      ADD_FAILURE() << c.what << ": " << e.what();
    }
  }
}

// The page inflates by itself: the located slice must be exactly the entry's
// data, wherever the local header's own fields put it.
TEST(Container, LocatesTheEntryForSeparateInflating) {
  const std::string xml = kXml;
  // The byte-order mark stays inside the located slice: offset 0 and the full length.
  std::string bare = "\xEF\xBB\xBF" + xml;
  ContainerEntry entry = locateDocumentEntry(bare);
  EXPECT_TRUE(entry.bareXml);
  EXPECT_EQ(entry.offset, 0u);
  EXPECT_EQ(entry.length, bare.size());

  // "EXTRA" exists only in the local header, so the slice is right only if the data offset uses
  // the local extra length.
  std::string zip = buildZip({{"Notes.txt", "notes", 0}, {"Data.xml", xml, 0, "EXTRA", "", ""}});
  entry = locateDocumentEntry(zip);
  EXPECT_FALSE(entry.bareXml);
  EXPECT_EQ(entry.method, 0);
  EXPECT_EQ(zip.substr(entry.offset, entry.length), xml);

  const std::string deflated = zlibDeflateRaw(xml);
  // The extra field is only in the central header; using its length for the data offset would
  // shift the slice.
  zip = buildZip({{"DATA.XML", deflated, 8, "", "central only", ""}});
  entry = locateDocumentEntry(zip);
  EXPECT_EQ(entry.method, 8);
  EXPECT_EQ(zip.substr(entry.offset, entry.length), deflated);
}

TEST(Container, RefusesDamagedFiles) {
  const std::string xml = kXml;
  const std::string deflated = zlibDeflateRaw(xml);
  const std::string good = buildZip({{"Data.xml", deflated}});
  // 30-byte local header + 8-byte name + data; the field offsets patched below count from here.
  const size_t cd = 30 + 8 + deflated.size();
  // Takes the bytes by value and returns the patched copy, so `good` stays intact for the other
  // cases.
  auto patch32 = [](std::string bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
  };
  auto patch16 = [](std::string bytes, size_t at, uint32_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    return bytes;
  };
  std::string noise;
  // A fixed seed gives the same 4096 bytes on every run.
  uint32_t state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    noise += static_cast<char>((state >> 16) & 0xFF);
  }
  // The first byte is pinned to 'Z', so the noise starts with neither '<' nor a 'P'.
  noise[0] = 'Z';
  // Stored block header with a length that its complement does not match.
  const std::string badStored("\x00\x01\x00\x00\x00", 5);

  // The exact messages the reader throws; each case compares what() in full.
  const char* notZip = "Not a .gno/zip file";
  const char* noXml = "No Data.xml inside .gno";
  // A 21-byte input is one byte short of an end record. Offset size - 6 is the directory offset
  // field of the end record. Offsets cd + 20, cd + 28 and cd + 42 are the compressed size, name
  // length and local header offset of the central header, and offset 26 is the local name length.
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty file", "", notZip},
      {"XML after a space", " " + xml, notZip},
      {"XML after a blank line", "\r\n" + xml, notZip},
      {"shorter than an end record", std::string(21, 'P'), notZip},
      {"random bytes", noise, notZip},
      {"cut before the end record", good.substr(0, good.size() - 1), notZip},
      {"cut inside the data", good.substr(0, 45), notZip},
      {"no .xml entry", buildZip({{"Notes.txt", "hello", 0}, {"Data.xml.bak", "<a/>", 0}}), noXml},
      {"no entries", buildZip({}), noXml},
      // The backward search finds the later signature, an end record of no entries.
      {"end-record signature inside the archive comment",
       buildZip({{"Data.xml", deflated}}, std::string("PK\x05\x06", 4) + std::string(30, '\0')), noXml},
      {"directory offset past the end", buildZip({{"Data.xml", deflated}}, "", 1000), notZip},
      {"directory offset near 4 GiB", patch32(good, good.size() - 6, 0xFFFFFFF0u), notZip},
      {"more entries than headers", buildZip({{"Notes.txt", "x", 0}}, "", 0, 40), notZip},
      {"name longer than the file", patch16(good, cd + 28, 0xFFFF), notZip},
      {"local header offset past the end", patch32(good, cd + 42, static_cast<uint32_t>(good.size())), notZip},
      {"local header offset near 4 GiB", patch32(good, cd + 42, 0xFFFFFFFFu), notZip},
      {"compressed size past the end", patch32(good, cd + 20, static_cast<uint32_t>(good.size())), notZip},
      {"compressed size near 4 GiB", patch32(good, cd + 20, 0xFFFFFFFFu), notZip},
      {"local name length past the end", patch16(good, 26, 0xFFFF), notZip},
      {"corrupt deflate block type", buildZip({{"Data.xml", "\xFF\xFF\xFF\xFF"}}), "invalid block type"},
      {"corrupt stored block", buildZip({{"Data.xml", badStored}}), "invalid stored block lengths"},
      {"deflate stream cut short", buildZip({{"Data.xml", deflated.substr(0, deflated.size() / 2)}}),
       "unexpected end of file"},
      {"empty deflate data", buildZip({{"Data.xml", ""}}), "unexpected end of file"},
  };
  // Every case must throw; reaching ADD_FAILURE means the damaged bytes were read.
  for (const Case& c : cases) {
    try {
      std::string text = read(c.bytes);
      ADD_FAILURE() << c.what << ": read " << text.size() << " bytes, expected \"" << c.message << "\"";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
}

// Archives that would inflate to more than any real document are refused
// before they fill the memory, whether they say so or hide it.
TEST(Container, RefusesOversizedDocuments) {
  // 100000 identical bytes deflate to a small input that inflates large, which is the case the
  // limit guards.
  const std::string zeros(100000, '0');
  const std::string deflated = zlibDeflateRaw(zeros);
  // A limit equal to the real size inflates normally.
  EXPECT_EQ(zlibInflateRaw(deflated, zeros.size()), zeros);
  // The limits include 0 and a limit one byte short of the real size; every one must throw the
  // oversize message.
  for (size_t limit : {size_t{0}, size_t{4095}, size_t{4096}, zeros.size() - 1}) {
    try {
      zlibInflateRaw(deflated, limit);
      ADD_FAILURE() << "inflated past a limit of " << limit;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), documentTooLargeMessage());
    }
  }
  // The central directory records an uncompressed size beyond the limit.
  std::string zip = buildZip({{"Data.xml", deflated}});
  const size_t cd = 30 + 8 + deflated.size();
  // Writes kMaxDocumentBytes + 1 into the central uncompressed size at cd + 24, low byte first.
  for (int i = 0; i < 4; ++i) zip[cd + 24 + i] = static_cast<char>(((kMaxDocumentBytes + 1) >> (8 * i)) & 0xFF);
  try {
    // Must throw from the recorded size alone, before any inflating.
    locateDocumentEntry(zip);
    ADD_FAILURE() << "no refusal of a recorded size beyond the limit";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), documentTooLargeMessage());
  }
}

TEST(Container, ChecksChecksums) {
  bool matches = false;
  // A default LocalTime is enough here; `matches` reports whether the CRC agreed.
  EXPECT_EQ(readContainer(writeContainer(kXml, zlibDeflateRaw, LocalTime{}), zlibInflateRaw, &matches), kXml);
  EXPECT_TRUE(matches);
  // buildZip records a CRC of 0: the text still opens, and the mismatch is told.
  for (int method : {0, 8}) {
    const std::string data = method == 0 ? std::string(kXml) : zlibDeflateRaw(kXml);
    EXPECT_EQ(readContainer(buildZip({{"Data.xml", data, method}}), zlibInflateRaw, &matches), kXml);
    EXPECT_FALSE(matches) << "method " << method;
  }
  // Bare XML has no CRC to compare and is reported as matching.
  EXPECT_EQ(readContainer(kXml, zlibInflateRaw, &matches), kXml);
  EXPECT_TRUE(matches);
}

// Every cut and every single-byte change of a small archive either reads or
// fails with a message; none may crash or read outside the bytes.
TEST(Container, DamageNeverCrashes) {
  const std::string good = writeContainer(kXml, zlibDeflateRaw, LocalTime{});
  // Every prefix, from empty to the whole file.
  for (size_t cut = 0; cut <= good.size(); ++cut) {
    try {
      read(good.substr(0, cut));
    } catch (const Error&) {
    }
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // Each byte is set in turn to 0x00, 0x7F and 0xFF on a fresh copy. Only Error is caught, so
    // any other exception or a crash fails the test.
    for (unsigned char value : {0x00, 0x7F, 0xFF}) {
      std::string bad = good;
      bad[at] = static_cast<char>(value);
      try {
        read(bad);
      } catch (const Error&) {
      }
    }
  }
}

}  // namespace
}  // namespace tressolind
