// Gestures on the canvas of the built page: clicks and modifier clicks,
// moving with the snapped preview and one undo step, box selection, panning,
// wheel and pinch zoom, double click and double tap, edit handles of
// outlines and lines, pick completion and the read-only guard.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, saveByDownload, skipBrowser, startBrowser, toastText } from './harness.mjs';
import { root } from '../unit/support.mjs';

const READ_ONLY_MESSAGE = 'This document is read-only (Edit › Read-Only Protect).';
const SHOTS = path.join(root, 'build/screenshots');

const person = (id, name, gender, x, y) =>
  `<Individual ID="${id}"><Name>${name}</Name><Gender>${gender}</Gender><Position GenoMap="Main">${x},${y}</Position></Individual>`;
const shape = (id, points, ink = false) =>
  `<Shape ID="${id}"${ink ? ' Ink="Y"' : ''}><Position GenoMap="Main"><Points>${points}</Points></Position></Shape>`;
const documentOf = (body) =>
  `<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps>${body}</GenoPro>`;

// A couple (ind1, ind2) with their family's couple line 40 units below them,
// a son (ind3) further down, and two ink strokes: a small one beside the
// couple and a long one under the couple line.
const FAMILY = documentOf(
  '<Individuals>' +
    person('ind1', 'Ann Lee', 'F', 0, 0) +
    person('ind2', 'Bo Lee', 'M', 100, 0) +
    person('ind3', 'Cy Lee', 'M', 50, -120) +
    '</Individuals>' +
    '<Families><Family ID="fam1"><Position GenoMap="Main">50,-40<Top><Left>0,-40</Left><Right>100,-40</Right></Top></Position></Family></Families>' +
    '<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind1"/>' +
    '<PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind2"/></PedigreeLinks>' +
    '<Shapes>' +
    shape('inkIn', '-30,10, -20,10, -20,20, -30,20', true) +
    shape('inkOut', '-30,-65, 200,-65, 200,-70, -30,-70', true) +
    '</Shapes>',
);

// A square and a triangle, both closed (the last point repeats the first),
// and two people with a friendship line between them.
const FIGURES = documentOf(
  '<Individuals>' +
    person('ind1', 'Ann Lee', 'F', 0, -200) +
    person('ind2', 'Bo Lee', 'M', 200, -200) +
    '</Individuals>' +
    '<EmotionalRelationships><EmotionalRelationship ID="emo1" EmotionalLink="Friendship" Entity1="ind1" Entity2="ind2"/></EmotionalRelationships>' +
    '<Shapes>' +
    shape('square', '0,0, 100,0, 100,-100, 0,-100, 0,0') +
    shape('triangle', '200,0, 300,0, 300,-100, 200,0') +
    '</Shapes>',
);

/** The client point where a world point is drawn. */
function clientOf(page, x, y) {
  return page.evaluate(
    ([wx, wy]) => {
      const m = document.getElementById('world').getScreenCTM();
      return { x: m.a * wx + m.e, y: m.d * wy + m.f };
    },
    [x, y],
  );
}

/**
 * Touch pointer events, as fingers send them: a press goes to what is under
 * the finger, the rest to the canvas that captured it. A finger that joins
 * one already down is not primary.
 */
function touchEvents(page, type, fingers) {
  return page.evaluate(
    ([kind, list]) => {
      const canvas = document.getElementById('canvas');
      for (const { id, x, y, primary = true } of list) {
        const target = kind === 'pointerdown' ? document.elementFromPoint(x, y) : canvas;
        target.dispatchEvent(
          new PointerEvent(kind, {
            pointerId: id,
            pointerType: 'touch',
            isPrimary: primary,
            clientX: x,
            clientY: y,
            button: kind === 'pointermove' ? -1 : 0,
            buttons: kind === 'pointerup' ? 0 : 1,
            bubbles: true,
            cancelable: true,
            composed: true,
          }),
        );
      }
    },
    [type, fingers],
  );
}

describe('canvas gestures', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
    await mkdir(SHOTS, { recursive: true });
  });

  after(async () => {
    await browser?.close();
  });

  /**
   * Opens a document and shows it at 200 % with the world point `centre` in
   * the middle of the canvas (panned there by dragging the background).
   */
  async function open(xml, centre) {
    await page.keyboard.press('Escape');
    await openThroughInput(page, 'Canvas.xml', Buffer.from(xml));
    await runCommand(page, 'zoom:200');
    const { corner, middle } = await page.evaluate(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      return { corner: { x: r.left + 10, y: r.top + 10 }, middle: { x: r.left + r.width / 2, y: r.top + r.height / 2 } };
    });
    const now = await client(...centre);
    await drag(corner, { x: corner.x + middle.x - now.x, y: corner.y + middle.y - now.y });
    await clearToast(page);
  }

  const client = (x, y) => clientOf(page, x, y);

  /** The world point drawn at a client point, and the scale. */
  function worldAt(x, y) {
    return page.evaluate(
      ([cx, cy]) => {
        const m = document.getElementById('world').getScreenCTM();
        return { x: (cx - m.e) / m.a, y: (cy - m.f) / m.d, s: m.a };
      },
      [x, y],
    );
  }

  function selected() {
    return page.$$eval('#world g.obj.sel', (groups) => groups.map((g) => g.dataset.id).sort());
  }

  /** The document as saved: the text of one element's Position (or Points) by object id. */
  async function saved() {
    const { bytes } = await saveByDownload(page, 'saveXml');
    await clearToast(page);
    const xml = bytes.toString('utf8');
    return {
      xml,
      position(id) {
        const match = new RegExp(`<Individual ID="${id}"[^>]*>[\\s\\S]*?<Position[^>]*>([^<]*)<`).exec(xml);
        return match?.[1];
      },
      /** The Points of an object's Position; undefined when it has none. */
      points(id) {
        const element = new RegExp(`<(\\w+) [^>]*ID="${id}"[^>]*?(/>|>[\\s\\S]*?</\\1>)`).exec(xml)?.[0] ?? '';
        return /<Points>([^<]*)<\/Points>/.exec(element)?.[1];
      },
    };
  }

  async function drag(from, to, { steps = 6, modifier } = {}) {
    if (modifier) await page.keyboard.down(modifier);
    try {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps });
      await page.mouse.up();
    } finally {
      if (modifier) await page.keyboard.up(modifier);
    }
  }

  async function click(point, modifier) {
    if (modifier) await page.keyboard.down(modifier);
    try {
      await page.mouse.click(point.x, point.y);
    } finally {
      if (modifier) await page.keyboard.up(modifier);
    }
  }

  const undoEnabled = () => page.$eval('#undoBtn', (b) => !b.disabled);
  const redoEnabled = () => page.$eval('#redoBtn', (b) => !b.disabled);
  const rightOpen = () => page.evaluate(() => !document.body.classList.contains('no-right'));

  const touch = (type, fingers) => touchEvents(page, type, fingers);

  async function tap(point, id = 21) {
    await touch('pointerdown', [{ id, ...point }]);
    await touch('pointerup', [{ id, ...point }]);
  }

  test('clicks select, modifier clicks add and remove, a background click clears and a background drag pans', async () => {
    await open(FAMILY, [50, 50]);
    const ann = await client(0, 0);
    const bo = await client(100, 0);

    await click(ann);
    assert.deepEqual(await selected(), ['ind1']);
    // Three pixels of wobble are still a click.
    await drag(bo, { x: bo.x + 2, y: bo.y + 1 });
    assert.deepEqual(await selected(), ['ind2']);
    assert.equal(await undoEnabled(), true, 'opening is the one undo step so far');

    await click(ann, 'Control');
    assert.deepEqual(await selected(), ['ind1', 'ind2']);
    await click(bo, 'Shift');
    assert.deepEqual(await selected(), ['ind1']);

    const background = await client(-100, 150);
    await drag(background, { x: background.x + 2, y: background.y - 1 });
    assert.deepEqual(await selected(), [], 'a click on the background clears the selection');

    await click(ann);
    const before = await worldAt(background.x, background.y);
    await drag(background, { x: background.x + 60, y: background.y + 40 });
    const afterPan = await worldAt(background.x + 60, background.y + 40);
    assert.deepEqual([afterPan.x, afterPan.y], [before.x, before.y], 'the grabbed world point follows the pointer');
    assert.deepEqual(await selected(), ['ind1'], 'panning keeps the selection');
    assert.equal(await page.locator('#canvas.panning').count(), 0, 'the grabbing cursor ends with the drag');
  });

  test('a drag moves by the snapped offset: an unselected person alone, a selected one with the others, one undo each', async () => {
    await open(FAMILY, [50, 50]);
    const ann = await client(0, 0);
    const bo = await client(100, 0);
    await click(ann);

    // 200 %: 47 px right and 23 px down are 23.5 and 11.5 units, snapped to 25 and 10.
    await page.mouse.move(bo.x, bo.y);
    await page.mouse.down();
    await page.mouse.move(bo.x + 47, bo.y + 23, { steps: 8 });
    assert.deepEqual(await selected(), ['ind2'], 'pressing an unselected person selects it alone');
    const previewBox = await page.$eval('#world g.obj.ind[data-id="ind2"]', (g) => {
      const box = g.getBBox();
      return { x: box.x + box.width / 2, y: box.y };
    });
    await page.screenshot({ path: path.join(SHOTS, 'canvas-move-preview.png') });
    await page.mouse.up();
    const afterBox = await page.$eval('#world g.obj.ind[data-id="ind2"]', (g) => {
      const box = g.getBBox();
      return { x: box.x + box.width / 2, y: box.y };
    });
    assert.deepEqual(previewBox, afterBox, 'the preview showed where the release put the person');

    let doc = await saved();
    assert.equal(doc.position('ind2'), '125,-10');
    assert.equal(doc.position('ind1'), '0,0');
    // The drawing kept across the move (and its undo) and told what moved is
    // the drawing made afresh (switching grid lines twice draws anew).
    const keptIsFresh = async (what) => {
      const kept = await page.$eval('#world', (w) => w.innerHTML);
      await runCommand(page, 'gridLines');
      await runCommand(page, 'gridLines');
      assert.equal(await page.$eval('#world', (w) => w.innerHTML), kept, what);
    };
    await keptIsFresh('after the move');
    await runCommand(page, 'undo');
    doc = await saved();
    assert.equal(doc.position('ind2'), '100,0', 'one undo reverts the whole drag');
    await keptIsFresh('after its undo');

    // Both parents selected: dragging one moves both.
    await click(ann);
    await click(bo, 'Control');
    await drag(ann, { x: ann.x - 40, y: ann.y + 60 });
    doc = await saved();
    assert.deepEqual([doc.position('ind1'), doc.position('ind2')], ['-20,-30', '80,-30']);
    assert.deepEqual(await selected(), ['ind1', 'ind2']);
    await runCommand(page, 'undo');
    doc = await saved();
    assert.deepEqual([doc.position('ind1'), doc.position('ind2')], ['0,0', '100,0']);

    // A drag whose snapped offset is zero records nothing: the step just undone can still be redone.
    assert.equal(await redoEnabled(), true);
    const annNow = await client(0, 0);
    await drag(annNow, { x: annNow.x + 4, y: annNow.y + 1 });
    assert.equal(await redoEnabled(), true, 'no undo step for a move of 2.5 units');
    assert.equal((await saved()).position('ind1'), '0,0');
  });

  test('box selection adds people, families and wholly enclosed ink to the selection, with Shift or in multi-select', async () => {
    await open(FAMILY, [50, 50]);
    await click(await client(50, 120));
    assert.deepEqual(await selected(), ['ind3']);

    const from = await client(-40, -40);
    const to = await client(140, 80);
    await page.keyboard.down('Shift');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 5 });
    const marquee = await page.$eval('#marquee', (m) => ({
      shown: m.getAttribute('visibility') === 'visible',
      width: Number(m.getAttribute('width')),
    }));
    await page.mouse.up();
    await page.keyboard.up('Shift');
    assert.deepEqual(marquee, { shown: true, width: 360 }, 'the box is drawn in canvas pixels while dragging');
    assert.equal(await page.$eval('#marquee', (m) => m.getAttribute('visibility')), 'hidden');
    // The long stroke reaches outside the box and is left out.
    assert.deepEqual(await selected(), ['fam1', 'ind1', 'ind2', 'ind3', 'inkIn']);
    assert.equal(await undoEnabled(), true);

    // In multi-select a plain drag on the background boxes too, and a plain click toggles.
    await runCommand(page, 'multi');
    assert.deepEqual(await selected(), [], 'turning multi-select on starts an empty selection');
    await drag(await client(-40, -40), await client(40, 20));
    assert.deepEqual(await selected(), ['ind1', 'inkIn']);
    await click(await client(100, 0));
    await click(await client(0, 0));
    assert.deepEqual(await selected(), ['ind2', 'inkIn']);
    await runCommand(page, 'multi');
  });

  test('the wheel and a pinch zoom about the pointer and the fingers', async () => {
    await open(FAMILY, [50, 50]);
    // Mouse events carry whole pixels.
    const near = await client(30, 20);
    const at = { x: Math.round(near.x), y: Math.round(near.y) };
    await page.mouse.move(at.x, at.y);
    for (const [delta, factor] of [
      [-100, 1.12],
      [100, 1 / 1.12],
    ]) {
      const before = await worldAt(at.x, at.y);
      await page.mouse.wheel(0, delta);
      await page.waitForFunction((s) => Math.abs(document.getElementById('world').getScreenCTM().a - s) > 1e-6, before.s);
      const after = await worldAt(at.x, at.y);
      assert.ok(Math.abs(after.s - before.s * factor) < 1e-5, `scale ${before.s} × ${factor}: ${after.s}`);
      assert.ok(
        Math.abs(after.x - before.x) < 1e-3 && Math.abs(after.y - before.y) < 1e-3,
        `the point under the pointer stays: ${JSON.stringify([before, after])}`,
      );
    }

    // Two fingers 100 px apart spread to 200 px about the same midpoint: twice the scale, the midpoint's world point kept.
    const centre = await client(50, 60);
    const mid = { x: Math.round(centre.x), y: Math.round(centre.y) };
    const before = await worldAt(mid.x, mid.y);
    await touch('pointerdown', [{ id: 31, x: mid.x - 50, y: mid.y }]);
    await touch('pointerdown', [{ id: 32, x: mid.x + 50, y: mid.y, primary: false }]);
    for (const spread of [60, 80, 100]) {
      await touch('pointermove', [
        { id: 31, x: mid.x - spread, y: mid.y },
        { id: 32, x: mid.x + spread, y: mid.y },
      ]);
    }
    const after = await worldAt(mid.x, mid.y);
    assert.ok(Math.abs(after.s - 2 * before.s) < 1e-5, `pinch scale ${before.s} → ${after.s}`);
    assert.ok(
      Math.abs(after.x - before.x) < 1e-3 && Math.abs(after.y - before.y) < 1e-3,
      `the point between the fingers stays: ${JSON.stringify([before, after])}`,
    );
    // Moving both fingers drags the view with them.
    await touch('pointermove', [
      { id: 31, x: mid.x - 100, y: mid.y + 30 },
      { id: 32, x: mid.x + 100, y: mid.y + 30 },
    ]);
    const moved = await worldAt(mid.x, mid.y + 30);
    assert.ok(Math.abs(moved.x - before.x) < 1e-3 && Math.abs(moved.y - before.y) < 1e-3, 'the view follows the fingers');
    await touch('pointerup', [
      { id: 31, x: mid.x - 100, y: mid.y + 30 },
      { id: 32, x: mid.x + 100, y: mid.y + 30 },
    ]);
    assert.equal(await undoEnabled(), true);
  });

  test('a double click or double tap on a person opens its properties, but not a mouse double click just after a touch', async () => {
    await open(FAMILY, [50, 50]);
    const ann = await client(0, 0);
    if (await rightOpen()) await runCommand(page, 'panelRight');
    // The touches of the test before are more than a second ago.
    await page.waitForTimeout(1000);

    await page.mouse.dblclick(ann.x, ann.y);
    assert.equal(await rightOpen(), true, 'a mouse double click opens the right panel');
    await runCommand(page, 'panelRight');

    // The browser's echo of two taps arrives as a mouse double click: ignored.
    await tap(await client(-100, 150));
    await page.mouse.dblclick(ann.x, ann.y);
    assert.equal(await rightOpen(), false, 'a double click within a second of a touch is ignored');

    // Two taps on the person, apart in time, do nothing; two quick ones open it.
    await page.waitForTimeout(400);
    await tap(ann);
    await page.waitForTimeout(400);
    await tap(ann);
    assert.equal(await rightOpen(), false, 'taps 400 ms apart are not a double tap');
    await page.waitForTimeout(400);
    await tap(ann);
    await tap({ x: ann.x + 5, y: ann.y + 5 });
    assert.equal(await rightOpen(), true, 'a double tap opens the right panel');
    assert.deepEqual(await selected(), ['ind1']);
    // Mouse double clicks of the tests that follow must not fall in the echo window of these taps.
    await page.waitForTimeout(1000);
  });

  test('a vertex double click removes a corner of a square but leaves a triangle its three corners', async () => {
    const cases = [
      // Removing the first corner moves the closing point to the new first.
      { id: 'square', corner: [0, 0], points: '100,0, 100,-100, 0,-100, 100,0' },
      { id: 'triangle', corner: [300, 0], points: '200,0, 300,0, 300,-100, 200,0' },
    ];
    for (const { id, corner, points } of cases) {
      await open(FIGURES, [150, 100]);
      const [cx, cy] = corner;
      // Inside the figure selects it and draws its handles.
      await click(await client(cx === 0 ? 70 : 280, 30));
      assert.deepEqual(await selected(), [id]);
      const handles = await page.$$eval('#world g.handles circle', (circles) =>
        circles.map((c) => `${c.getAttribute('class')} ${Object.keys(c.dataset).join()}`),
      );
      const corners = id === 'square' ? 4 : 3;
      assert.equal(handles.filter((h) => h === 'handle vert').length, corners, `${id}: one handle per corner, none on the closing point`);
      assert.equal(handles.filter((h) => h === 'handle add vseg').length, corners, `${id}: one add handle per side`);
      if (id === 'square') await page.screenshot({ path: path.join(SHOTS, 'canvas-figure-handles.png') });

      const vertex = await client(cx, cy);
      await page.mouse.dblclick(vertex.x, vertex.y);
      const doc = await saved();
      assert.equal(doc.points(id), points, id);
      assert.equal(await undoEnabled(), true);
    }
  });

  test('dragging the edit handles of a line adds and moves a bend point, one undo step each', async () => {
    await open(FIGURES, [150, 100]);
    // The friendship line runs between the two people at y = 200.
    await click(await client(100, 200));
    assert.deepEqual(await selected(), ['emo1']);
    const add = await page.$eval('#world g.handles circle.add', (c) => [c.dataset.seg, c.getAttribute('cx'), c.getAttribute('cy')]);
    assert.deepEqual(add, ['0', '100', '200']);

    await drag(await client(100, 200), await client(121, 161));
    let doc = await saved();
    assert.equal(doc.points('emo1'), '120,-160');
    const bend = await page.$eval('#world g.handles circle.handle:not(.add)', (c) => [c.dataset.bend, c.getAttribute('cx'), c.getAttribute('cy')]);
    assert.deepEqual(bend, ['0', '120', '160'], 'the new bend point has its own handle');

    // The bend handle previews on every move and lands where it is released.
    await page.mouse.move(...Object.values(await client(120, 160)));
    await page.mouse.down();
    await page.mouse.move(...Object.values(await client(60, 140)), { steps: 4 });
    const route = await page.$eval('#world g.obj[data-id="emo1"]', (g) => g.getAttribute('data-route'));
    assert.match(route, / 60,140 /, 'the preview draws the line through the dragged point');
    await page.mouse.up();
    doc = await saved();
    assert.equal(doc.points('emo1'), '60,-140');
    await runCommand(page, 'undo');
    assert.equal((await saved()).points('emo1'), '120,-160', 'one undo reverts the whole drag');

    // A double click on the bend handle removes the bend point.
    const handle = await client(120, 160);
    await page.mouse.dblclick(handle.x, handle.y);
    assert.equal((await saved()).points('emo1'), undefined);
  });

  test('pick mode completes on a clicked family and is left by a click on the background', async () => {
    await open(FAMILY, [50, 50]);
    await click(await client(50, 120));
    await runCommand(page, 'linkChild');
    assert.equal(await page.locator('#canvas.picking').count(), 1);
    // The couple line, between its two ends.
    await click(await client(30, 40));
    assert.equal(await page.locator('#canvas.picking').count(), 0);
    assert.match((await saved()).xml, /<PedigreeLink PedigreeLink="Biological" Family="fam1" Individual="ind3"/);

    await click(await client(0, 0));
    await runCommand(page, 'linkMate');
    assert.equal(await page.locator('#canvas.picking').count(), 1);
    const before = (await saved()).xml;
    await click(await client(-100, 150));
    assert.equal(await page.locator('#canvas.picking').count(), 0);
    assert.equal((await saved()).xml, before, 'leaving pick mode changes nothing');
    assert.deepEqual(await selected(), ['ind1'], 'the click that leaves pick mode does not clear the selection');
  });

  test('a right click selects the pressed object alone, clears the selection on the background and leaves pick mode', async () => {
    await open(FAMILY, [50, 50]);
    await click(await client(0, 0));
    await click(await client(50, 120), 'Control');
    const rightClick = async (point) => page.mouse.click(point.x, point.y, { button: 'right' });

    await rightClick(await client(100, 0));
    assert.deepEqual(await selected(), ['ind2'], 'an unselected object becomes the only selected one');
    await click(await client(0, 0), 'Control');
    await rightClick(await client(100, 0));
    assert.deepEqual(await selected(), ['ind1', 'ind2'], 'a selected object keeps the selection');
    await rightClick(await client(-100, 150));
    assert.deepEqual(await selected(), []);
    // The background menu stands where the next clicks go.
    await page.keyboard.press('Escape');

    await click(await client(0, 0));
    await runCommand(page, 'linkMate');
    await rightClick(await client(100, 0));
    assert.equal(await page.locator('#canvas.picking').count(), 0);
    assert.deepEqual(await selected(), ['ind1'], 'in pick mode the right click only leaves it');
  });

  test('a drag while read-only changes nothing and puts the drawing back', async () => {
    await open(FAMILY, [50, 50]);
    await runCommand(page, 'readOnly');
    await clearToast(page);
    try {
      const bo = await client(100, 0);
      await click(bo);
      const drawn = () => page.$eval('#world g.obj.ind[data-id="ind2"]', (g) => g.getBBox().x);
      const before = await drawn();
      await drag(bo, { x: bo.x + 60, y: bo.y + 60 });
      assert.equal(await toastText(page), READ_ONLY_MESSAGE);
      assert.equal(await drawn(), before, 'the preview is gone');
      assert.equal((await saved()).position('ind2'), '100,0');
      // Selecting is still allowed.
      assert.deepEqual(await selected(), ['ind2']);
    } finally {
      await runCommand(page, 'readOnly');
    }
  });
});

describe('canvas on a touch layout', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url, '?ios');
    await openThroughInput(page, 'Canvas.xml', Buffer.from(FIGURES));
  });

  after(async () => {
    await browser?.close();
  });

  test('a touch closes the people panel, handles grow to 12 px, a tap on the background closes the details but a long press does not', async () => {
    const panels = () =>
      page.evaluate(() => ({ left: !document.body.classList.contains('no-left'), right: !document.body.classList.contains('no-right') }));
    const send = (type, point) => touchEvents(page, type, [{ id: 41, ...point }]);

    await runCommand(page, 'zoom:100');
    await runCommand(page, 'panelLeft');
    await runCommand(page, 'panelRight');
    assert.deepEqual(await panels(), { left: true, right: true });

    const inside = await clientOf(page, 60, 40);
    await send('pointerdown', inside);
    assert.deepEqual(await panels(), { left: false, right: true }, 'the press closes the people panel');
    await send('pointerup', inside);
    assert.equal(await page.$$eval('#world g.obj.sel', (g) => g.map((e) => e.dataset.id).join()), 'square');
    const radius = await page.$eval('#world g.handles circle.handle:not(.add)', (c) =>
      Number(c.getAttribute('r')) * document.getElementById('world').getScreenCTM().a,
    );
    assert.ok(Math.abs(radius - 12) < 1e-4, `vertex handles are 12 screen pixels: ${radius}`);

    const background = await page.evaluate(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + 20 };
    });
    // A finger held still on the background is the right click: the
    // selection is cleared for the canvas menu, and lifting the finger
    // afterwards is not a tap, so the details stay open.
    await send('pointerdown', background);
    await page.waitForTimeout(650);
    await send('pointerup', background);
    assert.equal(await page.$$eval('#world g.obj.sel', (g) => g.length), 0);
    assert.deepEqual(await panels(), { left: false, right: true }, 'a long press is not a tap');

    // The long press opened the canvas menu right there: tap beside it, which
    // closes the menu and is a tap on the background all the same.
    assert.equal(await page.locator('.menu-pop').count(), 1, 'the long press opened the canvas menu');
    await page.waitForTimeout(400);
    const beside = { x: background.x - 60, y: background.y };
    await send('pointerdown', beside);
    await send('pointerup', beside);
    assert.equal(await page.locator('.menu-pop').count(), 0);
    assert.deepEqual(await panels(), { left: false, right: false }, 'the tap closes the details');
  });
});
