// Raw deflate (RFC 1951, no zlib or gzip wrapper) from the platform's
// compression streams. The whole input goes through the stream and the whole
// output is collected into one byte array.

/** Inflating stops with this message once the output passes its limit. */
export class OutputLimitError extends Error {}

async function runThrough(
  stream: CompressionStream | DecompressionStream,
  bytes: Uint8Array,
  limit = Infinity,
  limitMessage = 'Output too large',
): Promise<Uint8Array> {
  const writer = stream.writable.getWriter();
  // Write and read concurrently: a large input would otherwise stall once the
  // stream's internal queue is full. A write failure surfaces through the read.
  // (Bytes never live in shared memory here; the platform typings insist.)
  const written = writer.write(bytes as Uint8Array<ArrayBuffer>).then(() => writer.close()).catch(() => undefined);
  const chunks: Uint8Array[] = [];
  let total = 0;
  const reader = stream.readable.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    total += value.length;
    if (total > limit) {
      // Stop reading: the rest of the stream is never produced, so a small
      // file that would expand enormously costs no more than the limit.
      await reader.cancel().catch(() => undefined);
      throw new OutputLimitError(limitMessage);
    }
  }
  await written;
  if (chunks.length === 1) return chunks[0];
  const out = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

/**
 * Decompresses raw deflate data; rejects with the stream's error on corrupt
 * input, and with `limitMessage` as soon as the output passes `limit` bytes.
 */
export function inflateRaw(bytes: Uint8Array, limit = Infinity, limitMessage?: string): Promise<Uint8Array> {
  return runThrough(new DecompressionStream('deflate-raw'), bytes, limit, limitMessage);
}

/** Compresses bytes as raw deflate. */
export function deflateRaw(bytes: Uint8Array): Promise<Uint8Array> {
  return runThrough(new CompressionStream('deflate-raw'), bytes);
}
