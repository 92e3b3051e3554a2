// Cutting the renderer's drawing into its top-level elements, which lets a
// redraw replace only the objects whose markup changed.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore, loadPageModule } from './support.mjs';

const { topLevelElements } = await loadPageModule('page/src/shell/drawing.ts');

describe('top-level elements of a drawing', () => {
  test('elements are cut at their own closing tag, whatever they hold', () => {
    const cases = [
      ['', []],
      ['<g a="1"><rect/></g><rect x="2"/>', ['<g a="1"><rect/></g>', '<rect x="2"/>']],
      // Nested groups of the same name, text with ">" and quotes, an attribute holding ">" and "/>".
      [
        '<g class="obj fam"><g class="obj ped"><path d="M0,0"/></g></g><g><text>a > b "c"</text></g>',
        ['<g class="obj fam"><g class="obj ped"><path d="M0,0"/></g></g>', '<g><text>a > b "c"</text></g>'],
      ],
      ['<g title="x/>y" data-q=\'a>b\'><rect/></g>', ['<g title="x/>y" data-q=\'a>b\'><rect/></g>']],
      ['  <g></g>\n<rect/> ', ['<g></g>', '<rect/>']],
    ];
    for (const [markup, parts] of cases) assert.deepEqual(topLevelElements(markup), parts, markup);
  });

  test('anything but a plain run of elements asks for a whole parse', () => {
    for (const markup of ['text<g></g>', '<g></g>text', '<!-- c --><g></g>', '<g>', '</g>', '<g></g></g>', '<g a="1></g>', '<?x?>']) {
      assert.equal(topLevelElements(markup), null, markup);
    }
  });

  test('a real drawing is one element per drawn object, and the pieces join back to it', async () => {
    const core = await loadCore();
    const doc = core.Document.blank();
    const man = core.addIndividual(doc, 'M', 0, 0, '', 'Ann <Lee> & "Bo"');
    const woman = core.addIndividual(doc, 'F', 100, 0, '', '');
    core.addFamily(doc, [man, woman], '', 'Marriage');
    core.addEmotionalRelationship(doc, man, woman, 'Hostile');
    const svg = core.renderMap(doc, doc.activeMap, {}, [man]);
    const parts = topLevelElements(svg);
    assert.equal(parts.join(''), svg);
    assert.ok(parts.every((p) => p.startsWith('<g class="obj ')), parts.map((p) => p.slice(0, 30)).join('\n'));
    assert.equal(parts.filter((p) => p.includes(`data-id="${man}"`) && p.startsWith('<g class="obj ind')).length, 1);
    doc.delete();
  });
});
