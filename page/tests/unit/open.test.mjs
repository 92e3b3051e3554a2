// The page's own open and save path (page/src/document), bundled for Node and
// run on the platform's deflate streams, as in the browser.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';
import { corpusFiles, loadCore, loadPageModule } from './support.mjs';

const core = await loadCore();
const { readContainer, writeContainer } = await loadPageModule('page/src/document/container.ts');
const { openDocumentBytes, openDocumentFromBytes } = await loadPageModule('page/src/document/open.ts');
const { inflateRaw, deflateRaw } = await loadPageModule('page/src/platform/deflate.ts');
const utf8 = (text) => new TextEncoder().encode(text);

const XML = '<?xml version="1.0" encoding="UTF-8"?>\n<GenoPro><Individuals><Individual ID="ind1"><Name><First>Ёжик</First></Name></Individual></Individuals></GenoPro>';

describe('deflate streams', () => {
  test('round trip of an empty, a small and a large input', async () => {
    const large = new Uint8Array(3 * 1024 * 1024);
    for (let i = 0; i < large.length; i++) large[i] = (i * 7919) % 251;
    for (const input of [new Uint8Array(0), utf8(XML), large]) {
      const compressed = await deflateRaw(input);
      assert.deepEqual(zlib.inflateRawSync(compressed), Buffer.from(input), 'a standard inflater reads it');
      assert.deepEqual(await inflateRaw(compressed), input);
    }
  });

  test('corrupt data rejects', async () => {
    await assert.rejects(inflateRaw(new Uint8Array([0xff, 0xff, 0xff, 0xff])));
  });

  test('inflating stops at the limit with the given message', async () => {
    const zeros = new Uint8Array(1 << 20);
    const compressed = zlib.deflateRawSync(zeros);
    assert.equal((await inflateRaw(compressed, zeros.length)).length, zeros.length);
    await assert.rejects(inflateRaw(compressed, 1000, 'too big'), { message: 'too big' });
  });
});

describe('container', () => {
  test('written archives read back, here and by zlib', async () => {
    const bytes = await writeContainer(core, XML);
    assert.equal(await readContainer(core, bytes), XML);
    const entry = core.locateDocumentEntry(bytes);
    assert.equal(zlib.inflateRawSync(bytes.subarray(entry.offset, entry.offset + entry.length)).toString(), XML);
  });

  test('stored entries and bare XML read as they are', async () => {
    const stored = Buffer.from(await writeContainer(core, XML));
    // Turn the deflated entry into a stored one: method 0 in both headers,
    // the text itself as data.
    const entry = core.locateDocumentEntry(stored);
    const text = utf8(XML);
    const head = Buffer.from(stored.subarray(0, entry.offset));
    const tail = Buffer.from(stored.subarray(entry.offset + entry.length));
    head.writeUInt16LE(0, 8);
    head.writeUInt32LE(text.length, 18);
    tail.writeUInt16LE(0, 10);
    tail.writeUInt32LE(text.length, 20);
    tail.writeUInt32LE(head.length + text.length, tail.length - 6);
    const bytes = new Uint8Array(Buffer.concat([head, text, tail]));
    assert.equal(await readContainer(core, bytes), XML);
    assert.equal(await readContainer(core, new Uint8Array([0xef, 0xbb, 0xbf, ...utf8(XML)])), XML);
  });
});

describe('openDocumentBytes', () => {
  test('opens .gno and .xml bytes', async () => {
    for (const bytes of [await writeContainer(core, XML), utf8(XML)]) {
      const doc = await openDocumentBytes('tree.gno', bytes);
      assert.equal(doc.pathText('ind1', 'Name/First'), 'Ёжик');
      doc.delete();
    }
  });

  test('failures carry the file name and the reason', async () => {
    const gno = await writeContainer(core, XML);
    const entry = core.locateDocumentEntry(gno);
    const corrupt = gno.slice();
    corrupt.fill(0xff, entry.offset, entry.offset + entry.length);
    const cases = [
      ['notes.gno', utf8('hello'), /^Could not open notes\.gno: Not a \.gno\/zip file$/],
      ['empty.xml', utf8('<!-- nothing -->'), /^Could not open empty\.xml: Empty XML$/],
      ['broken.gno', corrupt, /^Could not open broken\.gno: ./],
    ];
    for (const [name, bytes, message] of cases) {
      await assert.rejects(openDocumentBytes(name, bytes), (error) => {
        assert.ok(error instanceof Error);
        assert.match(error.message, message);
        return true;
      });
    }
  });

  test('a damaged file opens with what could be read, and says so', async () => {
    const gno = Buffer.from(await writeContainer(core, XML));
    // The central directory's CRC-32 field, 16 bytes into its header.
    const central = gno.length - 22 - 54;
    gno.writeUInt32LE((gno.readUInt32LE(central + 16) ^ 1) >>> 0, central + 16);
    const cases = [
      ['whole.gno', await writeContainer(core, XML), ''],
      ['cut.xml', utf8(XML.slice(0, XML.indexOf('</First>'))), /^The file is damaged: 5 elements are not closed .*Read 1 person and 0 families\./],
      ['checksum.gno', new Uint8Array(gno), /^The file is damaged: its content does not match the checksum stored with it\./],
    ];
    for (const [name, bytes, damage] of cases) {
      const opened = await openDocumentFromBytes(name, bytes);
      assert.equal(opened.document.pathText('ind1', 'Name/First'), name === 'cut.xml' ? 'Ёжик' : 'Ёжик', name);
      if (damage === '') assert.equal(opened.damage, '', name);
      else assert.match(opened.damage, damage, name);
      opened.document.delete();
    }
  });

  test('an archive that says it holds more than the size limit is refused', async () => {
    const gno = Buffer.from(await writeContainer(core, XML));
    const central = gno.length - 22 - 54;
    gno.writeUInt32LE(core.documentSizeLimit().bytes + 1, central + 24);
    await assert.rejects(openDocumentBytes('big.gno', new Uint8Array(gno)), {
      message: `Could not open big.gno: ${core.documentSizeLimit().message}`,
    });
  });

  // Running out of memory refuses the call and leaves the open document
  // whole: it still writes out exactly as before, and what the failed call had
  // already taken for its other arguments is given back.
  test('out of memory: "Document too large", the open document untouched', () => {
    const doc = core.Document.parse(XML);
    const before = doc.toXml();
    // Larger than the heap may ever grow: copying the argument in fails.
    const huge = new Uint8Array(2 ** 31 + 16);
    assert.throws(() => core.decodeUtf8(huge), { message: 'Document too large' });
    const part = new Uint8Array(16 * 1024 * 1024);
    const heapSizes = [];
    for (let i = 0; i < 4; i++) {
      assert.throws(() => core.frameContainer(part, huge), { message: 'Document too large' });
      heapSizes.push(core.HEAPU8.length);
    }
    assert.deepEqual(heapSizes, Array(4).fill(heapSizes[0]), 'the first argument is freed every time');
    assert.equal(doc.toXml(), before);
    assert.equal(core.Document.parse(before).toXml(), before);
    doc.delete();
  });

  const files = corpusFiles('genopro', '.gno');
  test('opens the corpus files as the page does', { skip: files.length === 0 && 'no corpus beside the checkout' }, async () => {
    for (const file of files) {
      const doc = await openDocumentBytes(path.basename(file), new Uint8Array(readFileSync(file)));
      assert.ok(doc.summary().people > 0, file);
      doc.delete();
    }
  });
});
