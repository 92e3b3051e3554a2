// The ink stroke engine and the ink operations through the WebAssembly core,
// as the ink tool and the ink view of the details panel call them: flat point
// arrays in, outlines and path data out, failures as Errors.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore } from './support.mjs';

const core = await loadCore();

const XML = `<GenoPro>
<Global><ActiveGenoMap>GenoMap1</ActiveGenoMap></Global>
<GenoMaps><GenoMap Name="GenoMap1"/><GenoMap Name="Second"/></GenoMaps>
<Individuals>
<Individual ID="a"><Position>0,0</Position></Individual>
<Individual ID="b"><Position>100,0</Position></Individual>
</Individuals>
<Families><Family ID="f1"/><Family ID="f2"/></Families>
<PedigreeLinks>
<PedigreeLink PedigreeLink="Parent" Family="f1" Individual="a"/><PedigreeLink PedigreeLink="Parent" Family="f1" Individual="b"/>
<PedigreeLink PedigreeLink="Parent" Family="f2" Individual="a"/><PedigreeLink PedigreeLink="Parent" Family="f2" Individual="b"/>
</PedigreeLinks>
<Shapes><Shape Ink="Y"><Position><Points>10,-22, 90,-18, 50,-20, 10,-22</Points></Position>
<Display><Color Line="#1d4ed8" Fill="#1d4ed8"/></Display><Comment>scribbled</Comment></Shape></Shapes>
</GenoPro>`;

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

describe('stroke engine', () => {
  test('options of the editor pen follow the zoom and the pointer', () => {
    assert.deepEqual(core.editorInkOptions(0.5, false, false), {
      size: 8, thinning: 0.6, smoothing: 0.5, streamline: 0.45, simulatePressure: true, last: false,
    });
    assert.equal(core.editorInkOptions(4, true, true).size, 2.5);
    assert.equal(core.editorInkOptions(4, true, true).simulatePressure, false);
  });

  test('flat input from plain and typed arrays gives the same outline and path', () => {
    const options = { size: 8, simulatePressure: false, last: true };
    const input = [0, 0, 0.5, 20, 0, 0.5];
    const outline = core.inkStroke(input, options);
    assert.ok(outline instanceof Float64Array);
    assert.equal(outline.length, 2 * (4 + 29 + 4 + 13));
    assert.deepEqual(Array.from(outline.slice(0, 8)), [0, -4, 6.175000000000001, -4, 11.6244375, -4, 20, -4]);
    const path = core.inkStrokePath(new Float64Array(input), options);
    assert.equal(path, core.inkPathData(outline));
    assert.ok(path.startsWith('M0.0,-4.0L6.2,-4.0L11.6,-4.0L20.0,-4.0L21.3,-3.8'), path);
    assert.ok(path.endsWith('L-1.0,-3.9L0.0,-4.0Z'), path);
  });

  test('a dot, missing pressure and nothing to draw', () => {
    // Every point in one place: a dot of 13 points at the radius (4 for size 8, pressure 0.5).
    const dot = core.inkStroke([5, 5, 0.5, 5, 5, 0.5, 5, 5, 0.5], { size: 8, last: true });
    assert.equal(dot.length, 26);
    for (let i = 0; i < dot.length; i += 2) assert.ok(Math.abs(Math.hypot(dot[i] - 5, dot[i + 1] - 5) - 4) < 1e-9);
    // A negative or missing pressure is none: the first point starts at 0.25.
    const points = core.inkStrokePoints([0, 0, -1, 20, 0, Number.NaN], { size: 8, last: true });
    assert.deepEqual(points.map((p) => p.pressure), [0.25, 0.5, 0.5, 0.5]);
    assert.deepEqual([points[0].vx, points[0].vy], [-1, 0]);
    assert.equal(core.inkStrokePath([], null), '');
    assert.equal(core.inkPathData([]), '');
  });

  test('malformed input is refused with a message', () => {
    assertCoreError(() => core.inkStroke([0, 0, 0.5, 1, 1], {}), 'Ink points come as x, y and pressure.');
    assertCoreError(() => core.inkStroke([0, Number.NaN, 0.5], {}), 'A point needs numbers x and y.');
    assertCoreError(() => core.inkStroke([0, 0, 0.5], { size: '8' }), 'The ink option size must be a number.');
    assertCoreError(() => core.inkPathData([1, 2, 3]), 'Outline points come as x and y.');
  });
});

describe('ink shapes', () => {
  test('a finished stroke becomes one closed ink shape; a sliver becomes nothing', () => {
    withDoc((doc) => {
      const outline = core.inkStroke([0, 0, 0.5, 30, 10, 0.5], { size: 8, simulatePressure: false, last: true });
      const id = core.addInkShape(doc, outline, '#dc2626', '');
      assert.equal(id, 'Shapes#1');
      assert.equal(doc.attr(id, 'Ink'), 'Y');
      assert.equal(doc.attr(id, 'GenoMap'), null);
      const points = doc.pathText(id, 'Position/Points').split(', ');
      assert.ok(points.length > 20);
      assert.equal(points.at(-1), points[0]);
      assert.match(points.join(' '), /^(-?\d+,-?\d+ ?)+$/);
      assert.match(doc.toXml(), /<\/Points><\/Position><Display><Color Line="#dc2626" Fill="#dc2626"\/><\/Display><\/Shape>/);

      const before = doc.toXml();
      assert.equal(core.addInkShape(doc, [0, 0, 4, 4, 0.2, 0.1, 3.9, 4.2], '', ''), '');
      assert.equal(doc.toXml(), before);
      assertCoreError(() => core.addInkShape(doc, [0, 0, 4, 4, 8, Infinity], '', ''), 'A point needs numbers x and y.');
      assert.equal(doc.toXml(), before);
    });
  });

  test('a shape drawn on another map is placed there', () => {
    withDoc((doc) => {
      const id = core.addInkShape(doc, [0, 0, 10, 0, 10, 10], '', 'Second');
      assert.match(doc.toXml(), /<Shape Ink="Y"><Position GenoMap="Second"><Points>0,0, 10,0, 10,-10, 0,0<\/Points><\/Position><Display><Color Line="#111827" Fill="#111827"\/><\/Display><\/Shape>/);
      assert.equal(id, 'Shapes#1');
    });
  });
});

describe('converting ink', () => {
  test('bounds of a convertible selection, null otherwise', () => {
    withDoc((doc) => {
      assert.deepEqual(core.inkBounds(doc, ['Shapes#0']), { shapes: ['Shapes#0'], left: 10, right: 90, bottom: -22, top: -18 });
      assert.equal(core.inkBounds(doc, []), null);
      assert.equal(core.inkBounds(doc, ['Shapes#0', 'a']), null);
    });
  });

  test('to a person carrying the colour and the comment', () => {
    withDoc((doc) => {
      const id = core.inkToPerson(doc, ['Shapes#0'], 'F');
      assert.equal(doc.tagOf(id), 'Individual');
      assert.equal(doc.pathText(id, 'Gender'), 'F');
      assert.equal(doc.pathText(id, 'Comment'), 'scribbled');
      assert.equal(doc.tagOf('Shapes#0'), null);
      assertCoreError(() => core.inkToPerson(doc, ['Shapes#0'], 'X'), 'Unknown gender "X" for converted ink: use M or F.');
    });
  });

  test('two couple lines between the people refuse the conversion and keep the ink', () => {
    withDoc((doc) => {
      assert.deepEqual(core.coupleLinesBetween(doc, 'a', 'b'), ['f1', 'f2']);
      const before = doc.toXml();
      assert.equal(core.inkToRelationship(doc, ['Shapes#0'], 'a', 'b', 'family', 'Marriage'), '');
      assert.equal(doc.toXml(), before);
      const id = core.inkToRelationship(doc, ['Shapes#0'], 'b', 'a', 'emotional', 'Love');
      assert.equal(doc.tagOf(id), 'EmotionalRelationship');
      assert.equal(doc.attr(id, 'Entity1'), 'b');
      assert.equal(doc.pathText(id, 'Comment'), 'scribbled');
      assert.equal(doc.tagOf('Shapes#0'), null);
    });
  });
});
