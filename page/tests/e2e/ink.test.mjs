// Ink mode in the built page: pen and finger strokes with their live preview
// (one ink shape per stroke, one undo step), the pen-over-finger rule, the
// eraser and clearing, and converting strokes into a person.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, skipBrowser, startBrowser, toastText } from './harness.mjs';

const EMPTY_MAP = '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps></GenoPro>';

/**
 * Pointer events of one device, as the browser sends them: the press goes to
 * what is under the pointer, the rest to the canvas that captured it.
 */
function pointer(page, type, { id = 1, kind = 'pen', x, y, pressure = 0.5, primary = true }) {
  return page.evaluate(
    ([eventType, o]) => {
      const canvas = document.getElementById('canvas');
      const target = eventType === 'pointerdown' ? document.elementFromPoint(o.x, o.y) : canvas;
      target.dispatchEvent(
        new PointerEvent(eventType, {
          pointerId: o.id,
          pointerType: o.kind,
          isPrimary: o.primary,
          clientX: o.x,
          clientY: o.y,
          pressure: eventType === 'pointerup' ? 0 : o.pressure,
          button: eventType === 'pointermove' ? -1 : 0,
          buttons: eventType === 'pointerup' ? 0 : 1,
          bubbles: true,
          cancelable: true,
          composed: true,
        }),
      );
    },
    [type, { id, kind, x, y, pressure, primary }],
  );
}

/** A stroke through the client points; the preview's path data halfway is returned. */
async function stroke(page, points, options = {}) {
  let preview = null;
  await pointer(page, 'pointerdown', { ...options, ...points[0] });
  for (let i = 1; i < points.length; i++) {
    await pointer(page, 'pointermove', { ...options, ...points[i] });
    if (i === Math.floor(points.length / 2)) preview = await page.evaluate(() => document.getElementById('inkLive')?.getAttribute('d') ?? null);
  }
  await pointer(page, 'pointerup', { ...options, ...points[points.length - 1] });
  return preview;
}

/** Points along a line from a to b, `steps` apart. */
function along(a, b, steps = 12) {
  return Array.from({ length: steps + 1 }, (_, i) => ({ x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps }));
}

/** The ink strokes drawn: identifier, fill, whether selected. */
function strokes(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('#world .obj.ink'), (g) => ({
      id: g.dataset.id,
      fill: g.querySelector('path').getAttribute('fill'),
      selected: g.classList.contains('sel'),
    })),
  );
}

// Ann and Bo with two couple lines, Cy beside them, and one stroke drawn between Ann and Bo.
const PEOPLE_AND_INK =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>' +
  '<Individual ID="ind1"><Name>Ann</Name><Gender>F</Gender><Position>0,0</Position></Individual>' +
  '<Individual ID="ind2"><Name>Bo</Name><Gender>M</Gender><Position>100,0</Position></Individual>' +
  '<Individual ID="ind3"><Name>Cy</Name><Gender>M</Gender><Position>200,0</Position></Individual></Individuals>' +
  '<Families><Family ID="fam1"><Position>50,-60</Position></Family><Family ID="fam2"><Position>50,-90</Position></Family></Families>' +
  '<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind1"/><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind2"/>' +
  '<PedigreeLink PedigreeLink="Parent" Family="fam2" Individual="ind1"/><PedigreeLink PedigreeLink="Parent" Family="fam2" Individual="ind2"/></PedigreeLinks>' +
  '<Shapes><Shape Ink="Y"><Position><Points>10,-20, 90,-20, 90,-26, 10,-26, 10,-20</Points></Position>' +
  '<Display><Color Line="#1d4ed8" Fill="#1d4ed8"/></Display></Shape></Shapes></GenoPro>';

describe('ink mode', { skip: skipBrowser }, () => {
  let browser;
  let page;
  let middle;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
  });

  /** A fresh empty map in ink mode with the pen. */
  async function startDrawing() {
    await page.evaluate(() => {
      if (document.getElementById('canvas').classList.contains('inking')) window.__tressolind.runCommand('ink');
    });
    await openThroughInput(page, 'Ink.xml', Buffer.from(EMPTY_MAP));
    await runCommand(page, 'ink');
    middle = await page.evaluate(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await clearToast(page);
  }

  test('a pen stroke is previewed, becomes one selected ink shape in the pen colour, and one undo removes it', async () => {
    await startDrawing();
    const bar = await page.evaluate(() => ({
      shown: !document.getElementById('inkBar').hidden,
      on: Array.from(document.querySelectorAll('#inkBar .on'), (b) => b.dataset.ink),
      inking: document.getElementById('canvas').classList.contains('inking'),
      startCard: !document.getElementById('empty').hidden,
    }));
    assert.deepEqual(bar, { shown: true, on: ['#111827'], inking: true, startCard: false });

    await page.click('#inkBar [data-ink="#dc2626"]');
    const preview = await stroke(page, along({ x: middle.x - 60, y: middle.y }, { x: middle.x + 60, y: middle.y + 30 }), { pressure: 0.8 });
    assert.match(preview, /^M-?\d+\.\d,-?\d+\.\d(L-?\d+\.\d,-?\d+\.\d)+Z$/);
    assert.equal(await page.locator('#inkLive').count(), 0, 'the preview goes when the stroke is stored');
    const drawn = await strokes(page);
    assert.equal(drawn.length, 1);
    assert.equal(drawn[0].fill, '#dc2626');
    assert.equal(drawn[0].selected, true);

    await runCommand(page, 'undo');
    assert.equal((await strokes(page)).length, 0);
    await runCommand(page, 'redo');
    assert.equal((await strokes(page)).length, 1);
  });

  test('a finger draws until a pen has been used; then it no longer does', async () => {
    await startDrawing();
    await stroke(page, along({ x: middle.x - 80, y: middle.y - 40 }, { x: middle.x + 80, y: middle.y - 40 }), { kind: 'touch', id: 7 });
    assert.equal((await strokes(page)).length, 1, 'a finger draws before any pen');
    await stroke(page, along({ x: middle.x - 80, y: middle.y + 40 }, { x: middle.x + 80, y: middle.y + 40 }), { kind: 'pen', id: 8 });
    assert.equal((await strokes(page)).length, 2);
    const preview = await stroke(page, along({ x: middle.x - 80, y: middle.y + 90 }, { x: middle.x + 80, y: middle.y + 90 }), { kind: 'touch', id: 9 });
    assert.equal(preview, null, 'no preview for the finger');
    assert.equal((await strokes(page)).length, 2, 'the finger drew nothing');
  });

  test('the eraser removes what it touches in one step; clear removes all and says so', async () => {
    await startDrawing();
    await stroke(page, along({ x: middle.x - 100, y: middle.y - 50 }, { x: middle.x + 100, y: middle.y - 50 }));
    await stroke(page, along({ x: middle.x - 100, y: middle.y + 50 }, { x: middle.x + 100, y: middle.y + 50 }));
    await stroke(page, along({ x: middle.x - 100, y: middle.y + 150 }, { x: middle.x + 100, y: middle.y + 150 }));
    assert.equal((await strokes(page)).length, 3);

    await page.click('#inkBar [data-ink="erase"]');
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#inkBar .on'), (b) => b.dataset.ink)), ['erase']);
    // Down across the first two strokes, missing the third.
    const path = along({ x: middle.x, y: middle.y - 80 }, { x: middle.x, y: middle.y + 80 }, 16);
    await pointer(page, 'pointerdown', path[0]);
    for (const p of path.slice(1)) await pointer(page, 'pointermove', p);
    const marked = await page.evaluate(() =>
      Array.from(document.querySelectorAll('#world .obj.ink'), (g) => g.style.opacity),
    );
    assert.deepEqual(marked, ['0.15', '0.15', ''], 'marked strokes are faded until the pointer is lifted');
    await pointer(page, 'pointerup', path[path.length - 1]);
    assert.equal((await strokes(page)).length, 1);
    await runCommand(page, 'undo');
    assert.equal((await strokes(page)).length, 3, 'one undo brings both back');

    await page.click('#inkBar [data-ink="clear"]');
    assert.equal(await toastText(page, /Cleared/), 'Cleared 3 drawings. Undo brings them back.');
    assert.equal((await strokes(page)).length, 0);
    await clearToast(page);
    await page.click('#inkBar [data-ink="clear"]');
    assert.equal(await toastText(page), 'No drawings on this GenoMap');
  });

  test('the details of a stroke convert it to a relationship, but not to one of two couple lines', async () => {
    await startDrawing();
    await runCommand(page, 'ink');
    await openThroughInput(page, 'People.xml', Buffer.from(PEOPLE_AND_INK));
    const at = await page.evaluate(() => {
      const m = document.getElementById('world').getScreenCTM();
      return { x: m.a * 50 + m.e, y: m.d * 23 + m.f };
    });
    await page.mouse.click(at.x, at.y);
    assert.equal(await page.textContent('#props h2'), 'Drawing');
    assert.equal(await page.inputValue('#props [data-key="inkColour"]'), '#1d4ed8');
    const button = page.locator('#inkRelationship');
    assert.equal(await button.isDisabled(), true);
    await page.selectOption('#props [data-key="inkType"]', 'family:Divorce');
    await page.selectOption('#props [data-key="inkFrom"]', 'ind1');
    await page.selectOption('#props [data-key="inkTo"]', 'ind2');
    await button.click();
    assert.equal(await toastText(page), 'These people have several couple lines. Edit the intended couple line directly.');
    assert.equal((await strokes(page)).length, 1, 'the ink is kept');

    await page.selectOption('#props [data-key="inkType"]', 'emotional:Hostile');
    await page.selectOption('#props [data-key="inkTo"]', 'ind3');
    await button.click();
    const after = await page.evaluate(() => ({
      selected: Array.from(document.querySelectorAll('#world .obj.sel'), (g) => g.classList.contains('emo')),
      ink: document.querySelectorAll('#world .obj.ink').length,
    }));
    assert.deepEqual(after, { selected: [true], ink: 0 });
  });

  test('strokes convert to a female symbol; the ink bar leaves ink mode', async () => {
    await startDrawing();
    await runCommand(page, 'convertInk');
    assert.equal(await toastText(page), 'Use Move or edit to select a drawing first.');

    // A circle drawn with the pen is the selected stroke afterwards.
    const circle = Array.from({ length: 25 }, (_, i) => ({
      x: middle.x + 40 * Math.cos((2 * Math.PI * i) / 24),
      y: middle.y + 40 * Math.sin((2 * Math.PI * i) / 24),
    }));
    await stroke(page, circle);
    assert.equal((await strokes(page))[0]?.selected, true);
    assert.equal(await page.locator('#inkConvert').isDisabled(), false);
    await runCommand(page, 'inkPerson:F');
    const after = await page.evaluate(() => ({
      people: Array.from(document.querySelectorAll('#world .obj.ind'), (g) => g.classList.contains('sel')),
      ink: document.querySelectorAll('#world .obj.ink').length,
    }));
    assert.deepEqual(after, { people: [true], ink: 0 });
    await runCommand(page, 'undo');
    assert.equal((await strokes(page)).length, 1, 'undo restores the drawing');

    await page.click('#inkBar [data-cmd="ink"]');
    const left = await page.evaluate(() => ({
      shown: !document.getElementById('inkBar').hidden,
      inking: document.getElementById('canvas').classList.contains('inking'),
    }));
    assert.deepEqual(left, { shown: false, inking: false });
  });
});
