// The metafile writer: records in one byte buffer, the header written last
// into the room kept for it at the front.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "tressolind/emf.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

void put32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

void put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

// A rounded value as 32 bits, taken modulo 2^32 so that flag values such as
// the stock objects (0x80000008) come out as written; 0 for what is not a
// finite number.
uint32_t int32Of(double v) {
  const double r = jsRound(v);
  if (!std::isfinite(r)) return 0;
  double m = std::fmod(r, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(m);
}

}  // namespace

EmfWriter::EmfWriter() { bytes_.assign(kEmfHeaderSize, '\0'); }

void EmfWriter::record(uint32_t type, size_t payloadLength, const std::function<void(uint8_t*)>& fill) {
  const size_t size = (8 + payloadLength + 3) / 4 * 4;
  const size_t at = bytes_.size();
  bytes_.resize(at + size, '\0');
  uint8_t* r = reinterpret_cast<uint8_t*>(bytes_.data()) + at;
  put32(r, type);
  put32(r + 4, static_cast<uint32_t>(size));
  if (fill) fill(r + 8);
  ++count_;
}

void EmfWriter::values(uint32_t type, std::initializer_list<double> values) {
  record(type, values.size() * 4, [&](uint8_t* p) {
    for (double v : values) {
      put32(p, int32Of(v));
      p += 4;
    }
  });
}

uint32_t EmfWriter::newHandle() {
  if (!freeHandles_.empty()) {
    std::pop_heap(freeHandles_.begin(), freeHandles_.end(), std::greater<>());
    const uint32_t h = freeHandles_.back();
    freeHandles_.pop_back();
    return h;
  }
  return ++highestHandle_;
}

void EmfWriter::releaseHandle(uint32_t handle) {
  if (handle == 0 || handle > highestHandle_) return;
  freeHandles_.push_back(handle);
  std::push_heap(freeHandles_.begin(), freeHandles_.end(), std::greater<>());
}

std::string EmfWriter::finish(int width, int height) {
  values(emr::kEof, {0, 16, 20});
  uint8_t* h = reinterpret_cast<uint8_t*>(bytes_.data());
  put32(h, emr::kHeader);
  put32(h + 4, static_cast<uint32_t>(kEmfHeaderSize));
  // Bounds in device pixels, inclusive.
  put32(h + 8, 0);
  put32(h + 12, 0);
  put32(h + 16, static_cast<uint32_t>(width - 1));
  put32(h + 20, static_cast<uint32_t>(height - 1));
  // Frame in hundredths of a millimetre at 96 pixels per inch.
  put32(h + 24, 0);
  put32(h + 28, 0);
  put32(h + 32, int32Of(width * 2540.0 / 96));
  put32(h + 36, int32Of(height * 2540.0 / 96));
  put32(h + 40, 0x464D4520);  // " EMF"
  put32(h + 44, 0x00010000);
  put32(h + 48, static_cast<uint32_t>(bytes_.size()));
  put32(h + 52, static_cast<uint32_t>(count_ + 1));
  put16(h + 56, static_cast<uint16_t>(std::min<uint32_t>(handleTableSize(), 0xFFFF)));
  put16(h + 58, 0);
  // Description and palette: none (60, 64, 68 stay zero).
  // Reference device: 1920 × 1080 pixels on a 508 × 286 mm screen.
  put32(h + 72, 1920);
  put32(h + 76, 1080);
  put32(h + 80, 508);
  put32(h + 84, 286);
  // Pixel format and OpenGL: none (88, 92, 96 stay zero).
  put32(h + 100, 508000);
  put32(h + 104, 286000);
  return std::move(bytes_);
}

}  // namespace tressolind
