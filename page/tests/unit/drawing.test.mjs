// The editor's drawing as the core hands it over: bytes and one piece per
// top-level element with a hash of its markup, which lets a redraw replace
// only the objects whose markup changed.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore } from './support.mjs';

const core = await loadCore();

/** The pieces of a drawing as {text, key} in order, read before the next call into the core. */
function piecesOf(drawn) {
  const text = new TextDecoder().decode(drawn.bytes);
  const out = [];
  for (let i = 0; i < drawn.pieces.length; i += 4) {
    const [start, length, low, high] = drawn.pieces.subarray(i, i + 4);
    out.push({ text: text.slice(start, start + length), key: `${high}:${low}` });
  }
  return { text, pieces: out };
}

describe('pieces of the editor drawing', () => {
  test('one piece per drawn object, joining back to the drawing; a selection change changes only its objects', () => {
    const doc = core.Document.blank();
    const man = core.addIndividual(doc, 'M', 0, 0, '', 'Ann <Lee> & "Bo" Zoë');
    const woman = core.addIndividual(doc, 'F', 100, 0, '', '');
    core.addFamily(doc, [man, woman], '', 'Marriage');
    core.addEmotionalRelationship(doc, man, woman, 'Hostile');
    const options = { view: { x: -500, y: -500, w: 1000, h: 1000 }, scale: 1 };

    const before = piecesOf(core.renderViewPieces(doc, doc.activeMap, options, [man], 1));
    assert.equal(before.text, core.renderView(doc, doc.activeMap, options, [man], 1));
    assert.equal(before.pieces.map((p) => p.text).join(''), before.text);
    assert.ok(before.pieces.every((p) => p.text.startsWith('<g class="obj ')), before.pieces.map((p) => p.text.slice(0, 30)).join('\n'));
    assert.equal(before.pieces.filter((p) => p.text.includes(`data-id="${man}"`) && p.text.startsWith('<g class="obj ind')).length, 1);
    assert.ok(/^[\x00-\x7f]*$/.test(before.text), 'ASCII markup');

    // The same pieces and keys when nothing changed; after selecting the
    // other person, the two people's pieces have new keys and the rest keep theirs.
    const again = piecesOf(core.renderViewPieces(doc, doc.activeMap, options, [man], 1));
    assert.deepEqual(again.pieces, before.pieces);
    // Drawn once, without a revision (a drag's preview of a changed copy): the same pieces.
    assert.deepEqual(piecesOf(core.renderViewPieces(doc, doc.activeMap, options, [man])).pieces, before.pieces);
    const after = piecesOf(core.renderViewPieces(doc, doc.activeMap, options, [woman], 1));
    assert.equal(after.pieces.length, before.pieces.length);
    after.pieces.forEach((piece, i) => {
      const person = [man, woman].some((id) => piece.text.includes(`class="obj ind`) && piece.text.includes(`data-id="${id}"`));
      assert.equal(piece.key === before.pieces[i].key, !person, piece.text.slice(0, 60));
    });
    doc.delete();
  });
});
