/*
 * Tests the translation of SVG drawings and GenoMaps into enhanced metafiles, and the path
 * flattening that feeds it. readEmf splits each output into records and checks sizes, header
 * totals, the closing record and every object handle against the header's handle count. The tests
 * then compare record types through typesOf and payloads through Rec::values. Cases run from one
 * small picture traced record by record, through fills, pens, text and a clipped bitmap, to large
 * inputs and every GenoMap of a document corpus when one is present.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tressolind/container.h"
#include "tressolind/emf.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/text_metrics.h"

namespace tressolind {
namespace {

// One record read back from a metafile.
struct Rec {
  uint32_t type = 0;
  std::string bytes;  // the whole record, header included

  // Assembles four bytes least significant first; an offset past the record records a test failure
  // and yields 0 so the caller keeps going.
  uint32_t u32(size_t at) const {
    EXPECT_LE(at + 4, bytes.size());
    if (at + 4 > bytes.size()) return 0;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  // Reinterprets the same bits, so fields such as the font height -88 or the restore level -1 come
  // back negative.
  int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
  uint16_t u16(size_t at) const {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  // The int32 values after the 8-byte header.
  std::vector<int32_t> values() const {
    std::vector<int32_t> v;
    // Only whole 4-byte words are taken; the end record, 20 bytes long, yields {0, 16, 20}.
    for (size_t at = 8; at + 4 <= bytes.size(); at += 4) v.push_back(i32(at));
    return v;
  }
};

// Splits a metafile into its records, checking that every size is sound and
// that the header's totals agree with what follows it.
std::vector<Rec> readEmf(const std::string& emf) {
  std::vector<Rec> recs;
  size_t at = 0;
  // Each record begins with its type and its byte size, and the next record starts exactly size
  // bytes later.
  while (at + 8 <= emf.size()) {
    Rec r;
    std::memcpy(&r.type, emf.data() + at, 4);
    uint32_t size;
    std::memcpy(&size, emf.data() + at + 4, 4);
    EXPECT_GE(size, 8u);
    EXPECT_EQ(size % 4, 0u);
    // A size under 8 would never advance (or go backwards), and one past the end would read
    // outside the string, so splitting stops here.
    if (size < 8 || at + size > emf.size()) {
      ADD_FAILURE() << "record at " << at << " overruns the file";
      break;
    }
    r.bytes = emf.substr(at, size);
    recs.push_back(std::move(r));
    at += size;
  }
  // Stopping short of the end means trailing bytes that no record accounts for.
  EXPECT_EQ(at, emf.size());
  if (recs.empty()) return recs;
  const Rec& h = recs.front();
  EXPECT_EQ(h.type, emr::kHeader);
  // The header must be 108 bytes, carry the signature word at 40, and give the file's total bytes
  // at 48 and its record count at 52.
  EXPECT_EQ(h.u32(4), 108u);
  EXPECT_EQ(h.u32(40), 0x464D4520u);
  EXPECT_EQ(h.u32(48), emf.size());
  EXPECT_EQ(h.u32(52), recs.size());
  EXPECT_EQ(recs.back().type, emr::kEof);
  EXPECT_EQ(recs.back().values(), (std::vector<int32_t>{0, 16, 20}));
  // Every object used fits the handle table.
  const uint32_t handles = h.u16(56);
  for (const Rec& r : recs) {
    if (r.type == emr::kCreateBrushIndirect || r.type == emr::kExtCreatePen ||
        r.type == emr::kExtCreateFontIndirectW || r.type == emr::kDeleteObject)
      EXPECT_LT(r.u32(8), handles);
    // A selected index with the top bit set names a stock object, such as the null pen or brush,
    // which takes no slot.
    if (r.type == emr::kSelectObject && !(r.u32(8) & 0x80000000u)) EXPECT_LT(r.u32(8), handles);
  }
  return recs;
}

// Types of records in the half-open range [from, to), clamped to the records present.
std::vector<uint32_t> typesOf(const std::vector<Rec>& recs, size_t from = 0, size_t to = SIZE_MAX) {
  std::vector<uint32_t> t;
  for (size_t k = from; k < recs.size() && k < to; ++k) t.push_back(recs[k].type);
  return t;
}

// The seven records every drawing starts with after the header, in this order.
const std::vector<uint32_t> kSetUp{emr::kSetMapMode,      emr::kSetWindowExtEx, emr::kSetWindowOrgEx,
                                   emr::kSetViewportExtEx, emr::kSetViewportOrgEx, emr::kSetBkMode,
                                   emr::kSetPolyFillMode};

// The width of one character at the given font size in logical units: eight per pixel, rounded
// half up.
int32_t advance(char16_t c, double size) {
  return static_cast<int32_t>(std::floor(scaledTextWidth(std::u16string_view(&c, 1), size) * 8 + 0.5));
}

TEST(Emf, TinyPictureRecordByRecord) {
  // viewBox 10 20 30.5 40: eight logical units per pixel from (10, 20).
  const std::string svg =
      "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"10,20 30.5 40\">"
      "<style>text{}</style>"
      "<rect x=\"11\" y=\"22\" width=\"2\" height=\"3.5\" fill=\"#fff\"/>"
      "<g stroke=\"#2563eb\" stroke-width=\"0.5\" stroke-linecap=\"square\">"
      "<path d=\"M10,20L12.5,21\" stroke-dasharray=\"6 3\" fill=\"none\"/></g>"
      "<text x=\"12\" y=\"30\" font-size=\"11\" text-anchor=\"middle\" font-weight=\"bold\">A&#233;</text>"
      "</svg>";
  const std::string emf = svgToEmf(svg);
  const std::vector<Rec> r = readEmf(emf);
  // Header, seven set-up records, seven for the rectangle, seven for the line, six for the text,
  // then the end record.
  ASSERT_EQ(r.size(), 1 + 7 + 7 + 7 + 6 + 1u);

  // Header: a 31 × 40 pixel device.
  EXPECT_EQ(r[0].bytes.size(), 108u);
  EXPECT_EQ(r[0].values()[0], 0);   // bounds
  EXPECT_EQ(r[0].values()[2], 30);
  EXPECT_EQ(r[0].values()[3], 39);
  // The frame is in hundredths of a millimetre at 96 pixels per inch.
  EXPECT_EQ(r[0].values()[6], 820);   // round(31 × 2540 / 96) = round(820.2)
  EXPECT_EQ(r[0].values()[7], 1058);  // round(40 × 2540 / 96) = round(1058.3)
  EXPECT_EQ(r[0].u32(44), 0x10000u);
  EXPECT_EQ(r[0].u16(56), 2);  // handle 1 only, given out again after each delete
  // The reference device is given in pixels here, then in millimetres at 80 and in micrometres at
  // 100.
  EXPECT_EQ(r[0].u32(72), 1920u);
  EXPECT_EQ(r[0].u32(76), 1080u);
  EXPECT_EQ(r[0].u32(80), 508u);
  EXPECT_EQ(r[0].u32(84), 286u);
  EXPECT_EQ(r[0].u32(100), 508000u);
  EXPECT_EQ(r[0].u32(104), 286000u);

  EXPECT_EQ(typesOf(r, 1, 8), kSetUp);
  EXPECT_EQ(r[1].values(), (std::vector<int32_t>{8}));
  // The window covers the viewBox in logical units, each side rounded up.
  EXPECT_EQ(r[2].values(), (std::vector<int32_t>{244, 320}));  // ceil(30.5 × 8), ceil(40 × 8)
  // Logical coordinates are already shifted by the viewBox origin, so the window origin stays at
  // 0, 0.
  EXPECT_EQ(r[3].values(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(r[4].values(), (std::vector<int32_t>{31, 40}));
  EXPECT_EQ(r[5].values(), (std::vector<int32_t>{0, 0}));
  // Background mode and polygon fill mode, both 1.
  EXPECT_EQ(r[6].values(), (std::vector<int32_t>{1}));
  EXPECT_EQ(r[7].values(), (std::vector<int32_t>{1}));

  // The white rectangle: no pen, a white brush, the box, then clean-up.
  const int32_t nullPen = static_cast<int32_t>(emr::kNullPen), nullBrush = static_cast<int32_t>(emr::kNullBrush);
  EXPECT_EQ(r[8].values(), (std::vector<int32_t>{nullPen}));
  EXPECT_EQ(r[9].type, emr::kCreateBrushIndirect);
  EXPECT_EQ(r[9].bytes.size(), 24u);
  // Handle 1, solid style, white given as a COLORREF, no hatch.
  EXPECT_EQ(r[9].values(), (std::vector<int32_t>{1, 0, 0xFFFFFF, 0}));
  EXPECT_EQ(r[10].values(), (std::vector<int32_t>{1}));
  EXPECT_EQ(r[11].type, emr::kRectangle);
  // x 11 → (11 − 10) × 8 = 8, y 22 → (22 − 20) × 8 = 16, right (13 − 10) × 8 = 24, bottom (25.5 −
  // 20) × 8 = 44.
  EXPECT_EQ(r[11].values(), (std::vector<int32_t>{8, 16, 24, 44}));
  EXPECT_EQ(r[12].values(), (std::vector<int32_t>{nullPen}));
  EXPECT_EQ(r[13].values(), (std::vector<int32_t>{nullBrush}));
  EXPECT_EQ(r[14].type, emr::kDeleteObject);
  EXPECT_EQ(r[14].values(), (std::vector<int32_t>{1}));

  // The dashed line: a geometric user-style pen with square caps and miter
  // joins, width max(1, round(0.5 × 8)) = 4, dashes 48 and 24; no brush.
  const Rec& pen = r[15];
  EXPECT_EQ(pen.type, emr::kExtCreatePen);
  EXPECT_EQ(pen.bytes.size(), 52 + 8u);
  // Handle, bitmap offsets and sizes, style bits, width 4, solid brush, #2563eb as 0xEB6325 =
  // 15426341, two dash entries: 6 × 8 and 3 × 8.
  EXPECT_EQ(pen.values(), (std::vector<int32_t>{1, 60, 0, 60, 0, 0x10000 | 7 | 0x100 | 0x2000, 4, 0, 15426341, 0, 2,
                                                48, 24}));
  EXPECT_EQ(r[16].values(), (std::vector<int32_t>{1}));
  EXPECT_EQ(r[17].values(), (std::vector<int32_t>{nullBrush}));
  EXPECT_EQ(r[18].type, emr::kPolyline);
  EXPECT_EQ(r[18].bytes.size(), 28 + 16u);
  // Bounds, point count, then (12.5 − 10) × 8 = 20 and (21 − 20) × 8 = 8.
  EXPECT_EQ(r[18].values(), (std::vector<int32_t>{0, 0, 20, 8, 2, 0, 0, 20, 8}));
  EXPECT_EQ(typesOf(r, 19, 22), (std::vector<uint32_t>{emr::kSelectObject, emr::kSelectObject, emr::kDeleteObject}));
  EXPECT_EQ(r[21].values(), (std::vector<int32_t>{1}));
  EXPECT_EQ(r[19].values(), (std::vector<int32_t>{nullPen}));

  // The text: a bold 11-pixel Arial (handle 1 is free again), centred on the
  // baseline, black since nothing gives it a fill.
  const Rec& font = r[22];
  EXPECT_EQ(font.type, emr::kExtCreateFontIndirectW);
  EXPECT_EQ(font.bytes.size(), 104u);
  EXPECT_EQ(font.u32(8), 1u);
  // Minus 11 × 8: a negative height sizes the characters rather than the cell.
  EXPECT_EQ(font.i32(12), -88);
  EXPECT_EQ(font.i32(16), 0);
  EXPECT_EQ(font.i32(28), 700);
  EXPECT_EQ(font.u32(32), 0u);
  EXPECT_EQ(font.u32(36), 0u);
  std::string face(font.bytes.data() + 40, 64);
  // The face name is UTF-16 in a fixed field of 32 code units, padded with zeros.
  EXPECT_EQ(face, std::string("A\0r\0i\0a\0l\0", 10) + std::string(54, '\0'));
  EXPECT_EQ(r[23].values(), (std::vector<int32_t>{1}));
  EXPECT_EQ(r[24].type, emr::kSetTextAlign);
  // Centre (6) plus baseline (24); an end anchor gives 2 + 24 = 26, and a start anchor 24 alone.
  EXPECT_EQ(r[24].values(), (std::vector<int32_t>{30}));
  EXPECT_EQ(r[25].type, emr::kSetTextColor);
  EXPECT_EQ(r[25].values(), (std::vector<int32_t>{0}));
  const Rec& text = r[26];
  EXPECT_EQ(text.type, emr::kExtTextOutW);
  EXPECT_EQ(text.bytes.size(), 76 + 4 + 8u);  // two characters: 4 bytes of text, two advances
  // Empty bounds, graphics mode 1, unit scales as 1.0f, reference point (12 − 10) × 8, (30 − 20) ×
  // 8, two characters at offset 76, no options or clip, advances at offset 80, then both UTF-16
  // units in one word.
  EXPECT_EQ(text.values(), (std::vector<int32_t>{0, 0, -1, -1, 1, 0x3F800000, 0x3F800000, 16, 80, 2, 76, 0, 0, 0,
                                                 -1, -1, 80, 'A' | 0xE9 << 16, advance(u'A', 11),
                                                 advance(u'\u00e9', 11)}));
  EXPECT_GT(advance(u'A', 11), 40);
  EXPECT_EQ(r[27].values(), (std::vector<int32_t>{nullPen}));
}

TEST(Emf, ColoursPensAndAlignment) {
  struct Case {
    const char* element;
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> expected;  // records after the set-up, before EOF
  };
  const int32_t nullPen = static_cast<int32_t>(emr::kNullPen), nullBrush = static_cast<int32_t>(emr::kNullBrush);
  // The seven records any filled shape without a stroke produces: no pen, a solid brush in slot 1,
  // the shape, and the reset and delete afterwards.
  auto filled = [&](int32_t colour, std::vector<int32_t> geometry, uint32_t type) {
    return std::vector<std::pair<uint32_t, std::vector<int32_t>>>{
        {emr::kSelectObject, {nullPen}},  {emr::kCreateBrushIndirect, {1, 0, colour, 0}},
        {emr::kSelectObject, {1}},        {type, geometry},
        {emr::kSelectObject, {nullPen}},  {emr::kSelectObject, {nullBrush}},
        {emr::kDeleteObject, {1}}};
  };
  const std::vector<int32_t> box{0, 0, 8, 8};
  // Colours arrive as COLORREFs, blue in the high byte, so #abc becomes 0xCCBBAA; var(--sel) gives
  // the same blue as the stroke above, and the test expects black for a named colour.
  const Case cases[] = {
      {"<rect width=\"1\" height=\"1\" fill=\"#abc\"/>", filled(0xCCBBAA, box, emr::kRectangle)},
      {"<rect width=\"1\" height=\"1\" fill=\"#A0b0C0\"/>", filled(0xC0B0A0, box, emr::kRectangle)},
      {"<rect width=\"1\" height=\"1\" fill=\"var(--sel)\"/>", filled(15426341, box, emr::kRectangle)},
      {"<rect width=\"1\" height=\"1\" fill=\"red\"/>", filled(0, box, emr::kRectangle)},
      // A shape with no fill anywhere is filled black; a path is not.
      {"<circle cx=\"1\" cy=\"1\" r=\"0.5\"/>", filled(0, {4, 4, 12, 12}, emr::kEllipse)},
      {"<path d=\"M0,0L1,0L1,1Z\"/>",
       {{emr::kSelectObject, {nullPen}}, {emr::kSelectObject, {nullBrush}}, {emr::kPolygon, {0, 0, 8, 8, 4, 0, 0, 8, 0, 8, 8, 0, 0}}}},
      {"<rect width=\"1\" height=\"1\" fill=\"Transparent\"/>",
       {{emr::kSelectObject, {nullPen}}, {emr::kSelectObject, {nullBrush}}, {emr::kRectangle, box}}},
      // Round caps (also when none is given) keep round joins; a zero width draws 1 pixel wide.
      {"<polygon points=\"0,0 1,1\" stroke=\"#000\" stroke-width=\"0\" fill=\"none\"/>",
       {{emr::kExtCreatePen, {1, 52, 0, 52, 0, 0x10000, 8, 0, 0, 0, 0}},
        {emr::kSelectObject, {1}},
        {emr::kSelectObject, {nullBrush}},
        {emr::kPolygon, {0, 0, 8, 8, 2, 0, 0, 8, 8}},
        {emr::kSelectObject, {nullPen}},
        {emr::kSelectObject, {nullBrush}},
        {emr::kDeleteObject, {1}}}},
      {"<polygon points=\"0,0\" stroke=\"#fff\" stroke-linecap=\"butt\" stroke-width=\"2\" fill=\"none\"/>",
       {{emr::kExtCreatePen, {1, 52, 0, 52, 0, 0x10000 | 0x200 | 0x2000, 16, 0, 0xFFFFFF, 0, 0}},
        {emr::kSelectObject, {1}},
        {emr::kSelectObject, {nullBrush}},
        {emr::kSelectObject, {nullPen}},
        {emr::kSelectObject, {nullBrush}},
        {emr::kDeleteObject, {1}}}},
  };
  for (const Case& c : cases) {
    // Each case gets a 10 × 10 viewBox, so one SVG unit is 8 logical units and a unit box is {0,
    // 0, 8, 8}.
    const std::vector<Rec> r = readEmf(svgToEmf(std::string("<svg viewBox=\"0 0 10 10\">") + c.element + "</svg>"));
    ASSERT_EQ(r.size(), 1 + kSetUp.size() + c.expected.size() + 1) << c.element;
    for (size_t k = 0; k < c.expected.size(); ++k) {
      const Rec& got = r[1 + kSetUp.size() + k];
      EXPECT_EQ(got.type, c.expected[k].first) << c.element << " record " << k;
      EXPECT_EQ(got.values(), c.expected[k].second) << c.element << " record " << k;
    }
  }
}

TEST(Emf, TextAnchorsFontsAndColours) {
  const std::vector<Rec> r = readEmf(svgToEmf(
      "<svg viewBox=\"0 0 100 100\"><g fill=\"#00f\">"
      "<text x=\"1\" y=\"2\" text-anchor=\"end\">a</text>"
      "<text x=\"1\" y=\"2\" font-size=\"11\" font-weight=\"600\" fill=\"var(--x)\">b</text>"
      "<text x=\"1\" y=\"2\" font-weight=\"600\">c</text>"
      "<text x=\"1\" y=\"2\"></text></g></svg>"));
  // Fonts are made once per size and weight, and never deleted.
  std::vector<uint32_t> fonts, aligns, colours;
  for (const Rec& rec : r) {
    if (rec.type == emr::kExtCreateFontIndirectW) fonts.push_back(rec.u32(8));
    if (rec.type == emr::kSetTextAlign) aligns.push_back(rec.u32(8));
    if (rec.type == emr::kSetTextColor) colours.push_back(rec.u32(8));
    EXPECT_NE(rec.type, emr::kDeleteObject);
  }
  // Slot 2 goes to the 600 weight at size 11; the third text matches it, and the empty fourth text
  // adds no records at all.
  EXPECT_EQ(fonts, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(aligns, (std::vector<uint32_t>{26, 24, 24}));
  // The group's blue #00f as 0xFF0000, then the var() colour, then the inherited blue again.
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF0000, 15426341, 0xFF0000}));
  // Pen, brush and text slots are never needed, only slot 0 plus the two fonts.
  EXPECT_EQ(r[0].u16(56), 3);
}

TEST(Emf, ClippedPictureIsStretchedBottomRowFirst) {
  const std::string svg =
      "<svg viewBox=\"0 0 10 10\"><defs><clipPath id=\"c\"><circle cx=\"5\" cy=\"5\" r=\"4\"/></clipPath></defs>"
      "<image href=\"a&amp;b.png\" x=\"1\" y=\"1\" width=\"8\" height=\"4.5\" clip-path=\"url(#c)\"/>"
      "<image href=\"missing.png\" x=\"1\" y=\"1\" width=\"8\" height=\"8\" clip-path=\"url(#nothing)\"/></svg>";
  EXPECT_EQ(imageHrefs(svg), (std::vector<std::string>{"a&b.png", "missing.png"}));
  // One pixel wide, two high: red on top of half-transparent blue.
  EmfPictures pictures;
  // Four bytes per pixel, top row first: opaque red, then blue with alpha 0x80; missing.png has no
  // entry and draws nothing.
  pictures["a&b.png"] = EmfPicture{1, 2, std::string("\xff\x00\x00\xff\x00\x00\xff\x80", 8)};
  const std::vector<Rec> r = readEmf(svgToEmf(svg, pictures));
  EXPECT_EQ(typesOf(r, 1 + kSetUp.size()),
            (std::vector<uint32_t>{emr::kSaveDc, emr::kBeginPath, emr::kEllipse, emr::kEndPath, emr::kSelectClipPath,
                                   emr::kStretchDiBits, emr::kRestoreDc, emr::kEof}));
  const size_t at = 1 + kSetUp.size();
  EXPECT_EQ(r[at].bytes.size(), 8u);
  // The clip circle at (5 ± 4) × 8, selected with mode 1, and the restore pops one level.
  EXPECT_EQ(r[at + 2].values(), (std::vector<int32_t>{8, 8, 72, 72}));
  EXPECT_EQ(r[at + 4].values(), (std::vector<int32_t>{1}));
  EXPECT_EQ(r[at + 6].values(), (std::vector<int32_t>{-1}));
  const Rec& bmp = r[at + 5];
  ASSERT_EQ(bmp.bytes.size(), 120 + 4 * 2u);
  // Destination 8, 8; source origin 0, 0 and size 1 × 2; header at 80 (40 bytes), bits at 120 (8
  // bytes); copy raster operation; destination size 8 × 8 by 4.5 × 8; then a 1 × 2, one-plane,
  // 32-bit bitmap header.
  EXPECT_EQ(bmp.values(), (std::vector<int32_t>{8, 8, 72, 44,  // bounds
                                                8, 8, 0, 0, 1, 2, 80, 40, 120, 8, 0, 0x00CC0020, 64, 36,
                                                40, 1, 2, 1 | 32 << 16, 0, 0, 0, 0, 0, 0,
                                                // bottom row: blue at half strength laid on white; then red
                                                0x007F7FFF, 0x00FF0000}));
}

TEST(Emf, EmptyGenoMapHoldsBackgroundAndDescription) {
  const GenoDocument doc = GenoDocument::blank();
  const std::vector<Rec> r = readEmf(exportEmf(doc, doc.activeMap()));
  // A blank map gives a 400 × 300 device and a 3200 × 2400 window, eight logical units per pixel
  // as before.
  EXPECT_EQ(r[0].values()[2], 399);
  EXPECT_EQ(r[0].values()[3], 299);
  EXPECT_EQ(r[2].values(), (std::vector<int32_t>{3200, 2400}));
  EXPECT_EQ(r[4].values(), (std::vector<int32_t>{400, 300}));
  // The description draws nothing but still takes a black brush; the
  // background is a white rectangle over the whole device.
  EXPECT_EQ(typesOf(r, 8), (std::vector<uint32_t>{emr::kSelectObject, emr::kCreateBrushIndirect, emr::kSelectObject,
                                                  emr::kSelectObject, emr::kSelectObject, emr::kDeleteObject,
                                                  emr::kSelectObject, emr::kCreateBrushIndirect, emr::kSelectObject,
                                                  emr::kRectangle, emr::kSelectObject, emr::kSelectObject,
                                                  emr::kDeleteObject, emr::kEof}));
  EXPECT_EQ(r[9].values()[2], 0);
  // The first brush is black for the description and the second white for the background.
  EXPECT_EQ(r[15].values()[2], 0xFFFFFF);
  EXPECT_EQ(r[17].values(), (std::vector<int32_t>{0, 0, 3200, 2400}));
}

TEST(Emf, LargeDrawingsReuseHandlesAndDeepNestingIsSafe) {
  std::string svg = "<svg viewBox=\"0 0 10 10\">";
  for (int k = 0; k < 70000; ++k) svg += "<rect width=\"1\" height=\"1\" stroke=\"#000\"/>";
  for (int k = 0; k < 100000; ++k) svg += "<g>";
  svg += "</svg>";
  const std::vector<Rec> r = readEmf(svgToEmf(svg));
  // Seventy thousand stroked rectangles still need only slot 0 plus one pen and one brush, and
  // 100,000 nested groups must not exhaust the stack.
  EXPECT_EQ(r[0].u16(56), 3);  // pen and brush, whatever the number of shapes
  EXPECT_THROW(svgToEmf(""), Error);
}

TEST(EmfPath, Flattening) {
  struct Case {
    const char* d;
    std::vector<Polyline> expected;
  };
  // An arc becomes a straight line to its end point; a T after a move adds no point; a lone move
  // makes no polyline; a second move drops the first; numbers may run together, as in -.5-.5.5.
  const Case cases[] = {
      {"M0,0 L10,0 20,0", {{{{0, 0}, {10, 0}, {20, 0}}, false}}},
      {"m1,1 2,2z", {{{{1, 1}, {3, 3}, {1, 1}}, true}}},
      {"M0 0h10v5H0Z l1,1", {{{{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, true}, {{{0, 0}, {1, 1}}, false}}},
      {"M0,0 A5,5 0 0 1 10,0", {{{{0, 0}, {10, 0}}, false}}},
      {"M1e1,-.5-.5.5", {{{{10, -0.5}, {-0.5, 0.5}}, false}}},
      {"M0,0 T5,5 L1,1", {{{{0, 0}, {1, 1}}, false}}},
      {"M0,0", {}},
      {"M0,0 M1,1 L2,2", {{{{1, 1}, {2, 2}}, false}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<Polyline> got = flattenPath(c.d);
    ASSERT_EQ(got.size(), c.expected.size()) << c.d;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].closed, c.expected[k].closed) << c.d;
      EXPECT_EQ(got[k].points, c.expected[k].points) << c.d;
    }
  }
}

TEST(EmfPath, CurvesAreSampledAtTwelfths) {
  // A quadratic becomes the cubic with control points two thirds of the way
  // to its control point: its middle is halfway to the control point.
  std::vector<Polyline> q = flattenPath("M0,0 Q10,10 20,0");
  ASSERT_EQ(q.size(), 1u);
  // Twelve samples of a curve plus its start point give 13 points, and point 6 is t = 0.5.
  ASSERT_EQ(q[0].points.size(), 13u);
  EXPECT_DOUBLE_EQ(q[0].points[6].x, 10);
  EXPECT_DOUBLE_EQ(q[0].points[6].y, 5);
  EXPECT_EQ(q[0].points[12], (Point{20, 0}));

  // S reflects the last control point about the current point ...
  std::vector<Polyline> s = flattenPath("M0,0 C0,10 10,10 10,0 s10,-10 10,0");
  ASSERT_EQ(s[0].points.size(), 25u);
  // The reflected control is (10, −10), so at t = 0.5 x = (10 + 30 + 60 + 20) / 8 = 15 and y = (0
  // − 30 − 30 + 0) / 8 = −7.5.
  EXPECT_DOUBLE_EQ(s[0].points[18].x, 15);
  EXPECT_DOUBLE_EQ(s[0].points[18].y, -7.5);
  // ... but not after a straight line, where the first control point is the current point.
  std::vector<Polyline> l = flattenPath("M0,0 C0,10 10,10 10,0 L10,0 S20,-10 20,0");
  // The line adds point 13, so point 19 is mid-curve: y = (0 + 0 − 30 + 0) / 8 = −3.75.
  EXPECT_DOUBLE_EQ(l[0].points[19].x, 15);
  EXPECT_DOUBLE_EQ(l[0].points[19].y, -3.75);
}

// Every GenoMap of the real documents translates into a metafile whose
// header agrees with its records.
TEST(EmfCorpus, EveryGenoMapIsWellFormed) {
  const std::filesystem::path dir = std::filesystem::path(TRESSOLIND_CORPUS) / "genopro";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus";
  int maps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".gno") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Each .gno file is a container whose payload is raw deflate, inflated before parsing.
    const GenoDocument doc = GenoDocument::parse(readContainer(bytes.str(), zlibInflateRaw));
    for (const XmlElement* map : doc.genoMaps()) {
      const std::vector<Rec> r = readEmf(exportEmf(doc, map->attrOr("Name")));
      // Header, seven set-up records and the end record make nine, so every map must draw at least
      // one record.
      ASSERT_GT(r.size(), 9u) << entry.path() << " " << map->attrOr("Name");
      ++maps;
    }
  }
  EXPECT_GT(maps, 0);
}

}  // namespace
}  // namespace tressolind
