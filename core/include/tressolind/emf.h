// Windows Enhanced Metafile export: a small writer of metafile records and the
// translation of the export picture (the SVG the renderer makes) into them.
// Eight logical units stand for one SVG pixel, so lines and text keep their
// fractional positions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/renderer.h"

namespace tressolind {

// Record types the exporter writes, by their names in the metafile format.
namespace emr {
inline constexpr uint32_t kHeader = 1;
inline constexpr uint32_t kPolygon = 3;
inline constexpr uint32_t kPolyline = 4;
inline constexpr uint32_t kSetWindowExtEx = 9;
inline constexpr uint32_t kSetWindowOrgEx = 10;
inline constexpr uint32_t kSetViewportExtEx = 11;
inline constexpr uint32_t kSetViewportOrgEx = 12;
inline constexpr uint32_t kEof = 14;
inline constexpr uint32_t kSetMapMode = 17;
inline constexpr uint32_t kSetBkMode = 18;
inline constexpr uint32_t kSetPolyFillMode = 19;
inline constexpr uint32_t kSetTextAlign = 22;
inline constexpr uint32_t kSetTextColor = 24;
inline constexpr uint32_t kSaveDc = 33;
inline constexpr uint32_t kRestoreDc = 34;
inline constexpr uint32_t kSelectObject = 37;
inline constexpr uint32_t kCreateBrushIndirect = 39;
inline constexpr uint32_t kDeleteObject = 40;
inline constexpr uint32_t kEllipse = 42;
inline constexpr uint32_t kRectangle = 43;
inline constexpr uint32_t kBeginPath = 59;
inline constexpr uint32_t kEndPath = 60;
inline constexpr uint32_t kSelectClipPath = 67;
inline constexpr uint32_t kStretchDiBits = 81;
inline constexpr uint32_t kExtCreateFontIndirectW = 82;
inline constexpr uint32_t kExtTextOutW = 84;
inline constexpr uint32_t kExtCreatePen = 95;

// Stock objects: the flag 0x80000000 plus the stock index.
inline constexpr uint32_t kNullBrush = 0x80000005;
inline constexpr uint32_t kNullPen = 0x80000008;
}  // namespace emr

inline constexpr size_t kEmfHeaderSize = 108;

// Collects metafile records and puts the header in front of them.
class EmfWriter {
 public:
  EmfWriter();

  // One record: the 8-byte type and size, then `payloadLength` bytes that
  // `fill` writes (they start zeroed); the size is rounded up to a multiple
  // of four.
  void record(uint32_t type, size_t payloadLength, const std::function<void(uint8_t* payload)>& fill);
  // A record of plain 32-bit values, each rounded to the nearest integer
  // (halves upwards) and written as a signed number.
  void values(uint32_t type, std::initializer_list<double> values);

  // A handle for a new object. Handles of deleted objects are given out
  // again, lowest first, so a large drawing needs only a small handle table.
  uint32_t newHandle();
  // Marks the handle free after its EMR_DELETEOBJECT has been written.
  void releaseHandle(uint32_t handle);

  size_t recordCount() const { return count_; }
  // Bytes of the records written so far (the header not counted).
  size_t byteSize() const { return bytes_.size() - kEmfHeaderSize; }
  // Size of the handle table: one more than the highest handle used.
  uint32_t handleTableSize() const { return highestHandle_ + 1; }

  // Ends the metafile with EMR_EOF and returns it whole, the header first,
  // for a device of width × height pixels. The writer is spent afterwards.
  std::string finish(int width, int height);

 private:
  std::string bytes_;  // room for the header, then every record
  size_t count_ = 0;
  uint32_t highestHandle_ = 0;
  std::vector<uint32_t> freeHandles_;  // kept as a min-heap
};

// A picture already decoded to pixels: `rgba` holds width × height pixels,
// row by row from the top, four bytes each.
struct EmfPicture {
  int width = 0;
  int height = 0;
  std::string rgba;
};

// Decoded pictures by the href their image elements carry (entity-decoded).
using EmfPictures = std::map<std::string, EmfPicture, std::less<>>;

// One piece of flattened path data.
struct Polyline {
  std::vector<Point> points;
  bool closed = false;
};

// SVG path data as polylines: curves sampled at twelve points each, arcs
// replaced by straight lines to their end points. Subpaths of a single point
// are left out.
std::vector<Polyline> flattenPath(std::string_view data);

// The distinct hrefs of the image elements of an SVG text, in order of first
// appearance, entity-decoded: the pictures a caller decodes for svgToEmf.
std::vector<std::string> imageHrefs(std::string_view svg);

// The metafile of an SVG picture. Images whose href is not among `pictures`
// are left out. Throws Error("Empty XML") for text without an element.
std::string svgToEmf(std::string_view svg, const EmfPictures& pictures = {});

// The metafile of a GenoMap: its export picture, translated.
std::string exportEmf(const GenoDocument& doc, std::string_view map, const RenderOptions& options = {},
                      const EmfPictures& pictures = {});

}  // namespace tressolind
