// Raw deflate (RFC 1951, no zlib or gzip wrapper) from the platform's
// compression streams. The whole input goes through the stream and the whole
// output is collected into one byte array.

async function runThrough(stream: CompressionStream | DecompressionStream, bytes: Uint8Array): Promise<Uint8Array> {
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

/** Decompresses raw deflate data; rejects with the stream's error on corrupt input. */
export function inflateRaw(bytes: Uint8Array): Promise<Uint8Array> {
  return runThrough(new DecompressionStream('deflate-raw'), bytes);
}

/** Compresses bytes as raw deflate. */
export function deflateRaw(bytes: Uint8Array): Promise<Uint8Array> {
  return runThrough(new CompressionStream('deflate-raw'), bytes);
}
