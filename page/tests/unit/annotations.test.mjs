// Presets, display flags, special symbols, bend points, edit handles and box
// selection through the WebAssembly core, as the canvas and menus call them.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore } from './support.mjs';

const core = await loadCore();

// Two maps; a person, a couple line, a closed square and a pedigree link with one bend.
const XML = `<GenoPro>
<Global><ActiveGenoMap>GenoMap1</ActiveGenoMap></Global>
<GenoMaps><GenoMap Name="GenoMap1"/><GenoMap Name="Second"/></GenoMaps>
<Individuals>
<Individual ID="ind1"><Position>100,0</Position><Display><Flags Enable="b"/></Display></Individual>
<Individual ID="ind2"><Position GenoMap="Second">0,0</Position></Individual>
</Individuals>
<Families><Family ID="fam1"><Position>100,-60<Top><Left>60,-60</Left><Right>160,-60</Right></Top></Position></Family></Families>
<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind1"><Position><Points>10,10</Points></Position></PedigreeLink></PedigreeLinks>
<Shapes><Shape><Position><Points>0,0, 100,0, 100,-100, 0,-100, 0,0</Points></Position></Shape></Shapes>
</GenoPro>`;

/** A fresh document for one test, deleted afterwards. */
function withDoc(fn) {
  const doc = core.Document.parse(XML);
  try {
    fn(doc);
  } finally {
    doc.delete();
  }
}

function assertCoreError(fn, message) {
  assert.throws(fn, (error) => {
    assert.ok(error instanceof Error, `expected an Error, got ${typeof error}: ${error}`);
    assert.equal(error.message, message);
    return true;
  });
}

const shapePoints = (doc) => doc.pathText('Shapes#0', 'Position/Points');

describe('presets and flags', () => {
  test('the presets come in code order with their groups', () => {
    const presets = core.conditionPresets();
    assert.deepEqual(presets[0], { code: 771, label: 'Gambling', group: 'condition' });
    assert.deepEqual(presets.at(-1), { code: 798, label: 'In recovery from illness, having abuse problem', group: 'illness' });
    assert.deepEqual(presets.map((p) => p.code), [...presets.map((p) => p.code)].sort((a, b) => a - b));
  });

  test('a recovery preset adds its flags after the existing ones; clearing takes them away', () =>
    withDoc((doc) => {
      core.applyCondition(doc, ['ind1', 'fam1', 'gone'], 795);
      assert.equal(core.displayFlags(doc, 'ind1'), 'bVH');
      assert.equal(doc.pathText('ind1', 'Display/Colors/Gender/Fill/Bottom'), '');
      core.applyCondition(doc, ['ind1'], 0);
      assert.equal(core.displayFlags(doc, 'ind1'), 'b');
      assert.equal(core.displayFlags(doc, 'fam1'), '');
    }));

  test('one flag, and the index person toggle', () =>
    withDoc((doc) => {
      core.setDisplayFlag(doc, 'ind1', 'p', true);
      assert.equal(core.displayFlags(doc, 'ind1'), 'bp');
      core.toggleIndexPerson(doc, ['ind1', 'ind2']);
      assert.deepEqual([core.displayFlags(doc, 'ind1'), core.displayFlags(doc, 'ind2')], ['pb', 'b']);
      core.toggleIndexPerson(doc, ['ind1', 'ind2']);
      assert.deepEqual([core.displayFlags(doc, 'ind1'), core.displayFlags(doc, 'ind2')], ['p', '']);
    }));
});

describe('symbols and maps', () => {
  test('a secret above left of the person, on its map', () =>
    withDoc((doc) => {
      const id = core.addSymbol(doc, 'Secret', 0, 0, 'Second');
      assert.equal(id, 'Secret00001');
      assert.equal(doc.pathText(id, 'Position'), '-50,10');
      assert.equal(core.mapOf(doc, id), 'Second');
      assert.equal(core.mapOf(doc, 'ind1'), 'GenoMap1');
      assert.equal(core.mapOf(doc, 'nobody'), '');
    }));

  test('an immigration symbol to the right on the active map', () =>
    withDoc((doc) => {
      const id = core.addSymbol(doc, 'Immigration', 100, 0, '');
      assert.equal(id, 'SpecialSymbol00001');
      assert.equal(doc.pathText(id, 'Position'), '150,0');
      assert.equal(core.mapOf(doc, id), 'GenoMap1');
    }));

  test('an unknown symbol kind fails and adds nothing', () =>
    withDoc((doc) => {
      const before = doc.toXml();
      assertCoreError(() => core.addSymbol(doc, 'Wedding', 0, 0, ''), 'Unknown symbol kind "Wedding": use Immigration, MultipleCultures or Secret.');
      assert.equal(doc.toXml(), before);
    }));
});

describe('bend points and edit handles', () => {
  test('bend points are read, written rounded and straightened', () =>
    withDoc((doc) => {
      assert.deepEqual(core.bendPoints(doc, 'PedigreeLinks#0'), [{ x: 10, y: 10 }]);
      core.setBendPoints(doc, 'PedigreeLinks#0', [{ x: 1.5, y: -2.5 }, { x: 20, y: 20 }]);
      assert.deepEqual(core.bendPoints(doc, 'PedigreeLinks#0'), [{ x: 2, y: -2 }, { x: 20, y: 20 }]);
      core.setBendPoints(doc, 'PedigreeLinks#0', []);
      assert.deepEqual(core.bendPoints(doc, 'PedigreeLinks#0'), []);
      assert.deepEqual(core.bendPoints(doc, 'nobody'), []);
    }));

  test('points that are not numbers are refused', () =>
    withDoc((doc) => {
      assertCoreError(() => core.setBendPoints(doc, 'PedigreeLinks#0', [{ x: 'a', y: 1 }]), 'A point needs numbers x and y.');
      assert.deepEqual(core.bendPoints(doc, 'PedigreeLinks#0'), [{ x: 10, y: 10 }]);
    }));

  test('handle drags snap the world point and flip it into the document', () =>
    withDoc((doc) => {
      core.editHandle(doc, 'Shapes#0', 'vertex', 0, -12, 8);
      assert.equal(shapePoints(doc), '-10,-10, 100,0, 100,-100, 0,-100, -10,-10');
      core.editHandle(doc, 'Shapes#0', 'vseg', 0, 50, 10);
      assert.equal(shapePoints(doc), '-10,-10, 50,-10, 100,0, 100,-100, 0,-100, -10,-10');
      core.editHandle(doc, 'PedigreeLinks#0', 'seg', 1, 30, -30);
      core.editHandle(doc, 'PedigreeLinks#0', 'bend', 0, 0, 0);
      assert.deepEqual(core.bendPoints(doc, 'PedigreeLinks#0'), [{ x: 0, y: 0 }, { x: 30, y: 30 }]);
      // Out of range: nothing happens.
      core.editHandle(doc, 'Shapes#0', 'vertex', 99, 0, 0);
      assert.equal(shapePoints(doc), '-10,-10, 50,-10, 100,0, 100,-100, 0,-100, -10,-10');
    }));

  test('removing vertices and bends', () =>
    withDoc((doc) => {
      assert.equal(core.removeHandlePoint(doc, 'Shapes#0', 'vertex', 0), true);
      assert.equal(shapePoints(doc), '100,0, 100,-100, 0,-100, 100,0');
      // A triangle keeps its three corners.
      assert.equal(core.removeHandlePoint(doc, 'Shapes#0', 'vertex', 1), false);
      assert.equal(core.removeHandlePoint(doc, 'PedigreeLinks#0', 'bend', 0), true);
      assert.equal(core.removeHandlePoint(doc, 'PedigreeLinks#0', 'bend', 0), false);
      assert.equal(core.removeHandlePoint(doc, 'nobody', 'bend', 0), false);
    }));

  test('an unknown handle kind fails', () =>
    withDoc((doc) => {
      assertCoreError(() => core.editHandle(doc, 'Shapes#0', 'corner', 0, 0, 0), 'Unknown edit handle "corner": use vertex, vseg, bend or seg.');
      assertCoreError(() => core.removeHandlePoint(doc, 'Shapes#0', 'corner', 0), 'Unknown edit handle "corner": use vertex, vseg, bend or seg.');
      assert.equal(shapePoints(doc), '0,0, 100,0, 100,-100, 0,-100, 0,0');
    }));
});

describe('box selection', () => {
  test('people by position and families by couple-line midpoint, borders included', () =>
    withDoc((doc) => {
      assert.deepEqual(core.objectsInBox(doc, '', 110, 60, 100, 0), ['ind1', 'fam1']);
      assert.deepEqual(core.objectsInBox(doc, 'GenoMap1', 0, 0, 99, 100), []);
      assert.deepEqual(core.objectsInBox(doc, 'Second', -1, -1, 1, 1), ['ind2']);
    }));
});

describe('households, boxes, shapes and commands on a selection', () => {
  test('the creating operations return what they made', () =>
    withDoc((doc) => {
      const household = core.addHousehold(doc, ['ind1', 'fam1']);
      assert.equal(household, 'Households#0');
      assert.equal(doc.pathText(household, 'Position/Points'), '77,23, 123,23, 123,-53, 77,-53');
      assert.equal(core.addSocialEntity(doc, 0, 0, '', ''), 'entity00001');
      assert.equal(doc.pathText('entity00001', 'Position'), '-80,40');
      const label = core.addLabel(doc, 12, -13, 'Note', 'Second');
      assert.equal(label, 'Labels#0');
      assert.deepEqual([doc.pathText(label, 'Position'), doc.pathText(label, 'Text'), core.mapOf(doc, label)], ['10,-15', 'Note', 'Second']);
      const arrow = core.addShape(doc, 'arrow', 0, 0, '');
      assert.equal(arrow, 'Shapes#1');
      assert.equal(doc.pathText(arrow, 'Position/Points'), '-100,0, 100,0');
      assertCoreError(() => core.addHousehold(doc, ['fam1']), 'Select the people living together first.');
      assertCoreError(() => core.addShape(doc, 'circle', 0, 0, ''), 'Unknown shape kind "circle": use line, arrow or figure.');
    }));

  test('the children\'s line of a family', () =>
    withDoc((doc) => {
      assert.equal(core.setChildrenLine(doc, 'fam1', true), true);
      assert.equal(core.hasChildrenLine(doc, 'fam1'), true);
      assert.equal(doc.pathText('fam1', 'Position/Bottom/Left'), '60,-90');
      core.setChildrenLine(doc, 'fam1', false);
      assert.equal(core.hasChildrenLine(doc, 'fam1'), false);
      assert.equal(core.setChildrenLine(doc, 'ind1', true), false);
    }));

  test('size steps and letters, stacking, snapping and scaling', () =>
    withDoc((doc) => {
      core.resizeObjects(doc, ['ind1', 'fam1'], 1);
      assert.equal(core.sharedSize(doc, ['ind1', 'fam1']), 'L');
      core.resizeObjects(doc, ['ind1'], 'XXXX');
      core.resizeObjects(doc, ['ind1', 'fam1'], 'equal');
      assert.equal(core.sharedSize(doc, ['fam1']), 'XXXX');
      assertCoreError(() => core.resizeObjects(doc, ['ind1'], 0.5), 'A size step must be a whole number.');
      assertCoreError(() => core.resizeObjects(doc, ['ind1'], 'Q'), 'Unknown size "Q": use equal, T, S, M, L, X, XX, XXX or XXXX.');

      core.reorderObjects(doc, ['ind1'], 'front');
      assert.match(doc.toXml(), /<Position Size="XXXX" z="101">100,0<\/Position>/);
      assertCoreError(() => core.reorderObjects(doc, ['ind1'], 'top'), 'Unknown stacking order "top": use front, back, forward, backward or restore.');

      core.setBendPoints(doc, 'PedigreeLinks#0', [{ x: 12, y: -13 }]);
      core.resnapObjects(doc, ['PedigreeLinks#0']);
      assert.deepEqual(core.bendPoints(doc, 'PedigreeLinks#0'), [{ x: 10, y: -15 }]);

      // Around the one selected person at (100, 0).
      core.scaleObjects(doc, ['ind1', 'Shapes#0'], 0.8);
      assert.equal(shapePoints(doc), '20,0, 100,0, 100,-80, 20,-80, 20,0');
      assertCoreError(() => core.scaleObjects(doc, ['ind1'], 0), 'The scale factor must be a positive number.');
    }));
});
