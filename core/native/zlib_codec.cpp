// Raw deflate (no zlib or gzip wrapper) through zlib, for the command-line
// tool, the tests and the benchmarks.
#include "tressolind/native/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "tressolind/xml.h"

namespace tressolind {

namespace {

// zlib counts in `uInt`; larger buffers are fed in slices of this size.
constexpr size_t kSlice = size_t{1} << 30;

std::string zlibMessage(const z_stream& stream, int code) {
  if (stream.msg) return stream.msg;
  if (code == Z_MEM_ERROR) return "insufficient memory";
  return "invalid compressed data";
}

}  // namespace

std::string zlibDeflateRaw(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw Error("insufficient memory");
  }
  std::string out;
  out.resize(data.size() < kSlice ? deflateBound(&stream, static_cast<uLong>(data.size())) : data.size() / 2);
  size_t consumed = 0;
  size_t produced = 0;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    if (produced == out.size()) out.resize(out.size() + std::max<size_t>(out.size() / 2, 4096));
    size_t inChunk = std::min(data.size() - consumed, kSlice);
    size_t outChunk = std::min(out.size() - produced, kSlice);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
    stream.avail_in = static_cast<uInt>(inChunk);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(outChunk);
    bool last = consumed + inChunk == data.size();
    code = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    consumed += inChunk - stream.avail_in;
    produced += outChunk - stream.avail_out;
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
      std::string message = zlibMessage(stream, code);
      deflateEnd(&stream);
      throw Error(message);
    }
  }
  deflateEnd(&stream);
  out.resize(produced);
  return out;
}

std::string zlibInflateRaw(std::string_view data, size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) throw Error("insufficient memory");
  std::string out;
  // Documents compress about ten to one; the buffer grows as needed, so a
  // stream that expands far more only costs memory in proportion to its output,
  // and never more than the limit (plus one byte, to tell that it was passed).
  out.resize(std::min(std::max<size_t>(4096, std::min<size_t>(data.size(), kSlice) * 4), limit + 1));
  size_t consumed = 0;
  size_t produced = 0;
  for (;;) {
    if (produced > limit) {
      inflateEnd(&stream);
      throw Error(documentTooLargeMessage());
    }
    if (produced == out.size()) out.resize(std::min(out.size() * 2, limit + 1));
    size_t inChunk = std::min(data.size() - consumed, kSlice);
    size_t outChunk = std::min(out.size() - produced, kSlice);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
    stream.avail_in = static_cast<uInt>(inChunk);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(outChunk);
    int code = inflate(&stream, Z_NO_FLUSH);
    size_t used = inChunk - stream.avail_in;
    size_t made = outChunk - stream.avail_out;
    consumed += used;
    produced += made;
    if (code == Z_STREAM_END) break;
    if (code == Z_OK || code == Z_BUF_ERROR) {
      // Without progress and with all input consumed the stream was cut short;
      // more output room only helps when zlib filled what it had.
      if (used == 0 && made == 0 && (consumed == data.size() || stream.avail_out != 0)) {
        inflateEnd(&stream);
        throw Error("unexpected end of file");
      }
      continue;
    }
    std::string message = zlibMessage(stream, code);
    inflateEnd(&stream);
    throw Error(message);
  }
  inflateEnd(&stream);
  if (produced > limit) throw Error(documentTooLargeMessage());
  out.resize(produced);
  return out;
}

}  // namespace tressolind
