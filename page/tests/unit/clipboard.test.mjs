// The clipboard, kinship selection and twin recentring as the page calls the
// WebAssembly core: wired, and a hostile clipboard text refused with the
// document unchanged.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { loadCore } from './support.mjs';

const core = await loadCore();

const XML = `<GenoPro><GenoMaps><GenoMap Name="Main"/><GenoMap Name="Side"/></GenoMaps><Individuals>
<Individual ID="ind1"><Position>0,0</Position></Individual><Individual ID="ind2"><Position>80,0</Position></Individual>
<Individual ID="ind3"><Position>0,-100</Position></Individual><Individual ID="ind4"><Position>100,-100</Position></Individual>
</Individuals><Families><Family ID="fam1"><Position>40,-50</Position></Family></Families><PedigreeLinks>
<PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind1"/><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind2"/>
<PedigreeLink PedigreeLink="Biological" Family="fam1" Individual="ind3" Twin="tw1"/><PedigreeLink PedigreeLink="Biological" Family="fam1" Individual="ind4" Twin="tw1"/>
</PedigreeLinks><Twins><Twin ID="tw1"><Position>0</Position></Twin></Twins></GenoPro>`;

function withDocument(fn) {
  const doc = core.Document.parse(XML);
  try {
    fn(doc);
  } finally {
    doc.delete();
  }
}

test('copy and paste a couple with their children, twice and onto another map', () => {
  withDocument((doc) => {
    const clip = core.copySelection(doc, ['ind1', 'ind2', 'ind3', 'ind4']);
    assert.equal(JSON.parse(clip).tag, 'TressolindClipboard');
    assert.deepEqual(core.pasteClipboard(doc, clip), ['ind00005', 'ind00006', 'ind00007', 'ind00008', 'fam00002']);
    assert.equal(doc.pathText('ind00005', 'Position'), '40,-40');
    assert.equal(doc.attr('PedigreeLinks#6', 'Twin'), null);
    assert.deepEqual(core.pasteClipboard(doc, clip, 0, -200, 'Side'), ['ind00009', 'ind00010', 'ind00011', 'ind00012', 'fam00003']);
    assert.equal(doc.attr('ind00009', 'ID'), 'ind00009');
    assert.equal(doc.pathText('ind00009', 'Position'), '0,-200');
    assert.deepEqual(core.pasteOffsetAt(clip, 100, 100), { dx: 55, dy: 150 });
    assert.deepEqual(core.pasteClipboard(doc, ''), []);
  });
});

test('a clipboard text the editor did not write is refused and changes nothing', () => {
  withDocument((doc) => {
    const before = doc.toXml();
    const hostile = [
      'not json',
      JSON.stringify({ tag: 'GenoPro', attrs: {}, kids: [] }),
      JSON.stringify({ tag: 'TressolindClipboard', attrs: {}, kids: [{ tag: 'Individuals', attrs: {}, kids: [] }] }),
      '{"tag":"n","attrs":{},"kids":['.repeat(50000),
      JSON.stringify({
        tag: 'TressolindClipboard',
        attrs: {},
        kids: [
          { tag: 'Individuals', attrs: {}, kids: [{ tag: 'Individual><script', attrs: {}, kids: [] }] },
          { tag: 'Families', attrs: {}, kids: [] },
          { tag: 'PedigreeLinks', attrs: {}, kids: [] },
          { tag: 'EmotionalRelationships', attrs: {}, kids: [] },
        ],
      }),
    ];
    for (const text of hostile) {
      assert.throws(() => core.pasteClipboard(doc, text), { message: 'The clipboard holds nothing that can be pasted.' });
      assert.equal(doc.toXml(), before);
    }
  });
});

test('kinship selection, inversion and twin recentring are wired', () => {
  withDocument((doc) => {
    assert.equal(core.kinshipModes().length, 11);
    assert.deepEqual(core.kinshipModes()[0], { mode: 'generation', label: 'Select One Generation' });
    assert.deepEqual(core.selectKin(doc, ['fam1'], 'children'), ['ind3', 'ind4']);
    assert.deepEqual(core.selectKin(doc, ['ind3'], 'parents'), ['ind1', 'ind2', 'fam1']);
    assert.throws(() => core.selectKin(doc, ['ind3'], 'cousins'), { message: 'Unknown selection mode cousins' });
    assert.deepEqual(core.invertSelection(doc, ['ind1', 'fam1']), ['ind2', 'ind3', 'ind4']);
    assert.deepEqual(core.invertSelection(doc, [], 'Side'), []);
    core.updateTwins(doc);
    assert.equal(doc.pathText('tw1', 'Position'), '50');
  });
});
