// The arithmetic behind canvas gestures: grid snapping of drags, which edit
// handles a selected outline or line gets, and the double-tap thresholds.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadPageModule } from './support.mjs';

const geometry = await loadPageModule('page/src/shell/canvas_geometry.ts');
const { snapToGrid, snappedOffset, hasMoved, parsePointList, vertexHandles, routeHandles, handleRadius, isDoubleTap, pinchMeasure } =
  geometry;

describe('drag offsets', () => {
  test('snap to the grid of 5, halves at 2.5 away from zero, never negative zero', () => {
    const cases = [
      [0, 0],
      [2.9, 0],
      [3, 5],
      [7.9, 5],
      [8, 10],
      [12.5, 10],
      [-2.9, 0],
      [-3, -5],
      [-8, -10],
    ];
    for (const [v, want] of cases) assert.ok(Object.is(snapToGrid(v), want), `snap(${v}) = ${snapToGrid(v)}, want ${want}`);
  });

  test('a move of 3 pixels or less is a click; the offset is snapped in world units at the scale', () => {
    assert.equal(hasMoved(2, 1), false);
    assert.equal(hasMoved(-2, 2), true);
    // 40 px right and 11 px up at 200 %: 20 and -5.5 world units.
    assert.deepEqual(snappedOffset(40, -11, 2), { x: 20, y: -5 });
  });
});

describe('edit handles', () => {
  const ring = (rows) => rows.map((h) => `${h.role}${h.index}${h.add ? '+' : ''}@${h.cx},${h.cy}`);

  test('a closed outline: an add handle per segment, no handle on the closing duplicate', () => {
    const points = parsePointList('0,0 100,0 100,100 0,0');
    const handles = vertexHandles(points, 5);
    assert.deepEqual(ring(handles), ['vseg0+@50,0', 'vseg1+@100,50', 'vseg2+@50,50', 'vert0@0,0', 'vert1@100,0', 'vert2@100,100']);
    assert.deepEqual(
      handles.map((h) => h.r),
      [4, 4, 4, 5, 5, 5],
    );
  });

  test('an open polyline of two points keeps both vertices; a line gets handles only on its inner points', () => {
    assert.deepEqual(ring(vertexHandles(parsePointList('0,0 0,0'), 5)), ['vseg0+@0,0', 'vert0@0,0', 'vert1@0,0']);
    assert.deepEqual(ring(routeHandles(parsePointList('0,0 10,20 40,20'), 5)), ['seg0+@5,10', 'seg1+@25,20', 'bend0@10,20']);
    assert.deepEqual(ring(routeHandles(parsePointList('0,0 40,0'), 5)), ['seg0+@20,0']);
  });

  test('point lists skip what is not a pair of numbers', () => {
    assert.deepEqual(parsePointList(' 1,2  x,3 4,5,6 7, ,8 -9,10.5 '), [
      { x: 1, y: 2 },
      { x: -9, y: 10.5 },
    ]);
    assert.deepEqual(parsePointList(null), []);
  });

  test('handles keep their screen size until the view is zoomed far out', () => {
    assert.equal(handleRadius(2, false), 2.5);
    assert.equal(handleRadius(1, true), 12);
    assert.equal(handleRadius(0.1, false), 12.5);
  });
});

describe('touch gestures', () => {
  test('a double tap needs the second tap within 350 ms and 30 pixels', () => {
    const first = { time: 1000, x: 100, y: 100 };
    const cases = [
      [{ time: 1349, x: 120, y: 120 }, true],
      [{ time: 1350, x: 100, y: 100 }, false],
      [{ time: 1100, x: 130, y: 100 }, false],
    ];
    for (const [tap, want] of cases) assert.equal(isDoubleTap(first, tap), want, JSON.stringify(tap));
    assert.equal(isDoubleTap(null, first), false);
  });

  test('two fingers on one spot measure a distance of 1, so the pinch can divide by it', () => {
    assert.deepEqual(pinchMeasure({ x: 5, y: 5 }, { x: 5, y: 5 }), { distance: 1, mid: { x: 5, y: 5 } });
    assert.deepEqual(pinchMeasure({ x: 0, y: 0 }, { x: 30, y: 40 }), { distance: 50, mid: { x: 15, y: 20 } });
  });
});
