// The metafile and legend bindings of the WebAssembly core: decoded pictures
// reach the metafile, options reach the export picture, legends come back as
// the IDs the page selects, failures as Errors.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore } from './support.mjs';

const core = await loadCore();

const u32 = (bytes, at) => new DataView(bytes.buffer, bytes.byteOffset).getUint32(at, true);

/** The record types of a metafile, in order. */
function recordTypes(bytes) {
  const types = [];
  for (let at = 0; at < bytes.length; at += u32(bytes, at + 4)) types.push(u32(bytes, at));
  return types;
}

describe('EMF bindings', () => {
  test('decoded pictures become bitmaps; unknown ones are left out', () => {
    const svg = '<svg viewBox="0 0 10 10"><image href="a.png" x="0" y="0" width="4" height="4"/><image xlink:href="b.png"/></svg>';
    assert.deepEqual(core.imageHrefs(svg), ['a.png', 'b.png']);
    const data = new Uint8ClampedArray([255, 0, 0, 255, 0, 255, 0, 255]);
    const bytes = core.svgToEmf(svg, { 'a.png': { width: 2, height: 1, data } });
    assert.ok(bytes instanceof Uint8Array);
    assert.equal(u32(bytes, 48), bytes.length);
    const types = recordTypes(bytes);
    assert.equal(types.filter((t) => t === 81).length, 1);
    const at = bytes.length - 20 - (120 + 8);
    assert.equal(u32(bytes, at), 81);
    // Pixels bottom row first, blue green red: red then green.
    assert.deepEqual([...bytes.subarray(at + 120, at + 128)], [0, 0, 255, 0, 0, 255, 0, 0]);
    assert.throws(() => core.svgToEmf(''), /Empty XML/);
  });

  test('exportEmf draws with the options given', () => {
    const doc = core.Document.parse(
      '<GenoPro><Individuals><Individual ID="i1"><Position>0,0</Position><Gender>M</Gender>' +
        '<Name>Ann</Name></Individual></Individuals></GenoPro>',
    );
    try {
      const plain = core.exportEmf(doc, doc.activeMap);
      const genopro = core.exportEmf(doc, doc.activeMap, { notation: 'genopro' });
      assert.equal(u32(plain, 40), 0x464d4520);
      assert.notDeepEqual([...plain], [...genopro]);
    } finally {
      doc.delete();
    }
  });
});

describe('legend bindings', () => {
  test('addLegend returns the samples made, and nothing for a kind with nothing to list', () => {
    const doc = core.Document.blank();
    try {
      const ids = core.addLegend(doc, doc.activeMap, 'common', 100, 0, 'nsgc');
      assert.equal(ids.length, 3 + 12);
      assert.equal(core.statusCounts(doc).people, 0);
      assert.deepEqual(core.addLegend(doc, doc.activeMap, 'nonsense', 0, 0), []);
      assert.deepEqual(
        core.legendKinds().map((k) => k.key),
        ['analyze', 'common', 'family', 'emotional', 'illness', 'conditions'],
      );
    } finally {
      doc.delete();
    }
  });
});
