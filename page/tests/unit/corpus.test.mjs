// Real GenoPro files from the corpus beside the checkout: opened through the
// same steps as the page (locate, inflate, decode, parse), written back and
// read again. Skipped when the corpus is absent.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';
import { canonicalXml, corpusFiles, loadCore } from './support.mjs';

const core = await loadCore();
const files = corpusFiles('genopro', '.gno');

function readGno(bytes) {
  const entry = core.locateDocumentEntry(bytes);
  const data = bytes.subarray(entry.offset, entry.offset + entry.length);
  return core.decodeUtf8(entry.bareXml || entry.method === 0 ? data : zlib.inflateRawSync(data));
}

describe('corpus documents', { skip: files.length === 0 && 'no corpus beside the checkout' }, () => {
  for (const file of files) {
    test(path.basename(file), () => {
      const original = readGno(new Uint8Array(readFileSync(file)));
      const doc = core.Document.parse(original);
      const written = doc.toXml();

      // Everything survives: elements, attributes, whitespace and line ends
      // are as in the file; only the declaration is replaced, and references
      // may come back as the characters they stand for.
      assert.match(written, /^<\?xml [^\n]*\?>\n<GenoPro/);
      assert.equal(canonicalXml(written), canonicalXml(original));

      // A save and a reopen through the container change nothing.
      const text = new TextEncoder().encode(written);
      const saved = core.frameContainer(text, zlib.deflateRawSync(text));
      const reopened = core.Document.parse(readGno(saved));
      assert.equal(reopened.toXml(), written);
      assert.deepEqual(reopened.summary(), doc.summary());
      assert.ok(doc.summary().people > 0);
      doc.delete();
      reopened.delete();
    });
  }
});
