// The WebAssembly core as the page calls it: documents by handle, fields by
// identifier and path, container framing, and failures as JavaScript Errors.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';
import { loadCore } from './support.mjs';

const core = await loadCore();
const utf8 = (text) => new TextEncoder().encode(text);

// Two maps, two people, a hyperlink copy on the second map and a couple.
const FAMILY_XML = `<?xml version="1.0" encoding="UTF-8"?>
<GenoPro>
<Global><Name><Display Format="%F %L" Lines="3"/></Name><ActiveGenoMap>Second</ActiveGenoMap></Global>
<GenoMaps><GenoMap Name="First"/><GenoMap Name="Second"/></GenoMaps>
<Individuals>
<Individual ID="ind1"><Name><First>Анна</First><Last>Smith</Last></Name><Gender>F</Gender><Birth><Date>1950</Date></Birth><Position>0,0</Position></Individual>
<Individual ID="ind2"><Name><First>Bob 🌳</First><Last>Smith</Last></Name><Gender>M</Gender><Position GenoMap="Second">100,0</Position></Individual>
<Individual ID="ind3" IndividualInternalHyperlink="ind1"><Position GenoMap="Second">0,0</Position></Individual>
</Individuals>
<Families><Family ID="fam1"><Position>50,-50</Position></Family></Families>
<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind1"/><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind2"/></PedigreeLinks>
</GenoPro>
`;

/** A one-entry ZIP around `xml` as the core frames it, with a fixed clock. */
function gnoBytes(xml) {
  const text = utf8(xml);
  return core.frameContainer(text, zlib.deflateRawSync(text), { year: 2024, month: 5, day: 17, hour: 13, minute: 45, second: 31 });
}

/** The same archive with its entry renamed (the name appears in both headers). */
function renameEntry(bytes, from, to) {
  const out = Buffer.from(bytes);
  let at = 0;
  while ((at = out.indexOf(from, at)) !== -1) {
    out.write(to, at, 'latin1');
    at += from.length;
  }
  return new Uint8Array(out);
}

function assertCoreError(fn, message) {
  assert.throws(fn, (error) => {
    assert.ok(error instanceof Error, `expected an Error, got ${typeof error}: ${error}`);
    assert.equal(error.message, message);
    return true;
  });
}

describe('failures', () => {
  const blank = core.Document.blank();
  const cases = [
    ['bytes that are neither XML nor ZIP', () => core.locateDocumentEntry(utf8('PK not really')), 'Not a .gno/zip file'],
    ['no bytes at all', () => core.locateDocumentEntry(new Uint8Array(0)), 'Not a .gno/zip file'],
    ['XML after a leading space', () => core.locateDocumentEntry(utf8(' <GenoPro/>')), 'Not a .gno/zip file'],
    ['a ZIP without an .xml entry', () => core.locateDocumentEntry(renameEntry(gnoBytes(FAMILY_XML), 'Data.xml', 'Data.txt')), 'No Data.xml inside .gno'],
    ['text without an element', () => core.Document.parse('just words'), 'Empty XML'],
    ['writing a field of an unknown object', () => blank.setPathText('ind404', 'Name/First', 'x'), 'No object ind404'],
    ['writing an attribute of an unknown object', () => blank.setAttr('Labels#7', 'Color', 'red'), 'No object Labels#7'],
  ];
  for (const [what, fn, message] of cases) {
    test(`${what} fails with "${message}"`, () => assertCoreError(fn, message));
  }

  test('a failure does not linger into the next call', () => {
    assertCoreError(() => core.Document.parse(''), 'Empty XML');
    const doc = core.Document.parse('<GenoPro/>');
    assert.equal(doc.summary().people, 0);
    doc.delete();
  });

  // Failures must unwind cleanly: a leak of stack or heap per failed call
  // would corrupt or exhaust the module after enough of them.
  test('many failures with large arguments leave the module intact', () => {
    const junk = new Uint8Array(4096).fill(0x41);
    const before = core.HEAPU8.length;
    for (let i = 0; i < 100000; i++) {
      assert.throws(() => core.locateDocumentEntry(junk));
    }
    for (let i = 0; i < 20000; i++) {
      assert.throws(() => core.Document.parse('x'.repeat(2048)));
    }
    for (let i = 0; i < 5000; i++) {
      assert.throws(() => core.Document.parse(`<a>${'y'.repeat(2048)}&#x110000;</a>`), /Invalid code point 0x110000/);
      assert.throws(() => core.importGedcom(junk), /Not a GEDCOM file/);
    }
    assert.equal(core.HEAPU8.length, before, 'memory grew while failing');
    const doc = core.Document.parse(FAMILY_XML);
    assert.equal(doc.displayName('ind1'), 'Анна Smith');
    doc.delete();
  });
});

describe('document handle', () => {
  test('blank document', () => {
    const doc = core.Document.blank();
    assert.deepEqual(doc.summary(), {
      people: 0,
      individuals: 0,
      families: 0,
      pedigreeLinks: 0,
      pictures: 0,
      genoMaps: [{ name: 'GenoMap1', objects: 0, people: 0 }],
      activeMap: 'GenoMap1',
    });
    doc.delete();
    assert.equal(doc.isDeleted(), true);
  });

  test('summary counts people, maps and their objects', () => {
    const doc = core.Document.parse(FAMILY_XML);
    assert.deepEqual(doc.summary(), {
      people: 2,
      individuals: 3,
      families: 1,
      pedigreeLinks: 2,
      pictures: 0,
      genoMaps: [
        { name: 'First', objects: 3, people: 1 },
        { name: 'Second', objects: 3, people: 1 },
      ],
      activeMap: 'Second',
    });
    doc.delete();
  });

  test('fields and attributes by identifier, non-ASCII text intact', () => {
    const doc = core.Document.parse(FAMILY_XML);
    // Reads; unknown objects and absent fields read as empty.
    const reads = [
      [doc.pathText('ind1', 'Name/First'), 'Анна'],
      [doc.pathText('ind2', 'Name/First'), 'Bob 🌳'],
      [doc.pathText('ind1', 'Birth/Date'), '1950'],
      [doc.pathText('ind1', 'Death/Date'), ''],
      [doc.pathText('nobody', 'Name/First'), ''],
      [doc.pathText('', 'Global/ActiveGenoMap'), 'Second'],
      [doc.attr('PedigreeLinks#1', 'Individual'), 'ind2'],
      [doc.attr('ind1', 'Missing'), null],
      [doc.attr('nobody', 'ID'), null],
      [doc.displayName('ind2'), 'Bob 🌳 Smith'],
      [doc.displayName('ind3'), 'Анна Smith'],
      [doc.displayName('nobody'), null],
    ];
    reads.forEach(([actual, expected], i) => assert.equal(actual, expected, `read ${i}`));

    doc.setPathText('ind2', 'Death/Date', '2001');
    doc.setPathText('ind1', 'Birth/Date', '');
    doc.setAttr('fam1', 'Relation', 'Marriage');
    doc.setPathText('', 'Global/Display/SymbolNotation', 'nsgc');
    doc.activeMap = 'First';

    const again = core.Document.parse(doc.toXml());
    assert.equal(again.pathText('ind2', 'Death/Date'), '2001');
    assert.equal(again.pathText('ind1', 'Birth/Date'), '');
    assert.doesNotMatch(again.toXml(), /<Birth>/, 'an emptied field removes its element');
    assert.equal(again.attr('fam1', 'Relation'), 'Marriage');
    assert.equal(again.pathText('', 'Global/Display/SymbolNotation'), 'nsgc');
    assert.equal(again.activeMap, 'First');
    assert.equal(again.pathText('', 'Global/ActiveGenoMap'), 'First');
    doc.delete();
    again.delete();
  });

  test('a copy holds the same document and changes apart from it', () => {
    const doc = core.Document.parse(FAMILY_XML);
    const copy = doc.copy();
    assert.equal(copy.toXml(), doc.toXml());
    assert.equal(copy.activeMap, 'Second');
    copy.setPathText('ind1', 'Name/First', 'Changed');
    doc.setPathText('ind2', 'Death/Date', '2001');
    assert.equal(doc.pathText('ind1', 'Name/First'), 'Анна');
    assert.equal(copy.pathText('ind2', 'Death/Date'), '');
    // The copy outlives the document it came from.
    doc.delete();
    assert.equal(copy.displayName('ind3'), 'Changed Smith');
    copy.delete();
  });
});

describe('container pieces', () => {
  test('version', () => assert.equal(core.version(), '0.1.1'));

  test('crc32 agrees with zlib', () => {
    for (const text of ['', 'abc', 'Анна 🌳', 'x'.repeat(100000)]) {
      assert.equal(core.crc32(utf8(text)), zlib.crc32(utf8(text)), text.slice(0, 10));
    }
    assert.equal(core.crc32(utf8('abc')), 0x352441c2);
  });

  test('decodeUtf8 reads bytes as TextDecoder does', () => {
    const decoder = new TextDecoder();
    const cases = [
      [0xef, 0xbb, 0xbf, 0x3c, 0x61, 0x2f, 0x3e], // byte-order mark dropped
      [0x41, 0x00, 0x42], // NUL kept
      [0xd0, 0x90, 0xf0, 0x9f, 0x8c, 0xb3], // Cyrillic and a surrogate pair
      [0x41, 0xff, 0x42, 0xc3], // invalid and truncated sequences
      [0xed, 0xa0, 0x80], // an encoded surrogate
    ];
    for (const bytes of cases) {
      const input = new Uint8Array(bytes);
      assert.equal(core.decodeUtf8(input), decoder.decode(input), bytes.join(' '));
    }
  });

  test('a framed archive is a ZIP whose entry holds the text', () => {
    const bytes = gnoBytes(FAMILY_XML);
    assert.ok(bytes instanceof Uint8Array);
    const view = Buffer.from(bytes);
    assert.equal(view.readUInt32LE(0), 0x04034b50);
    assert.equal(view.toString('latin1', 30, 38), 'Data.xml');
    // DOS time and date of 2024-05-17 13:45:31
    assert.equal(view.readUInt16LE(10), (13 << 11) | (45 << 5) | 15);
    assert.equal(view.readUInt16LE(12), ((2024 - 1980) << 9) | (5 << 5) | 17);
    assert.equal(view.readUInt32LE(14), zlib.crc32(utf8(FAMILY_XML)));

    const entry = core.locateDocumentEntry(bytes);
    assert.deepEqual(entry, { bareXml: false, method: 8, offset: 38, length: view.readUInt32LE(18), crc: view.readUInt32LE(14) });
    const text = core.decodeUtf8(zlib.inflateRawSync(bytes.subarray(entry.offset, entry.offset + entry.length)));
    assert.equal(text, FAMILY_XML);
  });

  test('bare XML is located as a whole, with or without a byte-order mark', () => {
    for (const prefix of [[], [0xef, 0xbb, 0xbf]]) {
      const bytes = new Uint8Array([...prefix, ...utf8('<GenoPro/>')]);
      assert.deepEqual(core.locateDocumentEntry(bytes), { bareXml: true, method: 0, offset: 0, length: bytes.length, crc: 0 });
    }
  });

  test('frameContainer without a time uses the local clock', () => {
    const text = utf8('<GenoPro/>');
    const before = new Date().getFullYear();
    const view = Buffer.from(core.frameContainer(text, zlib.deflateRawSync(text)));
    const year = (view.readUInt16LE(12) >> 9) + 1980;
    assert.ok(year >= before && year <= new Date().getFullYear(), `year ${year}`);
  });
});
