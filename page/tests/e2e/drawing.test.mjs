// Redrawing in the built page: objects whose drawing did not change keep
// their nodes, changed ones (and ones changed in the page since) are drawn
// afresh, and the canvas follows the size of its stage in pixels.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openEditor, openThroughInput, runCommand, skipBrowser, startBrowser } from './harness.mjs';
import { loadCore } from '../unit/support.mjs';

const person = (id, gender, x) => `<Individual ID="${id}"><Gender>${gender}</Gender><Position>${x},0</Position></Individual>`;
const DOC =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>' +
  person('ind1', 'M', 0) +
  person('ind2', 'F', 100) +
  person('ind3', 'M', 300) +
  '</Individuals></GenoPro>';

describe('redrawing', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
    await openThroughInput(page, 'three.xml', Buffer.from(DOC));
  });

  after(async () => {
    await browser?.close();
  });

  /** Tags every drawn object's node, then after `step` reports which nodes are still the tagged ones. */
  async function keptAfter(step) {
    await page.evaluate(() => {
      for (const g of document.querySelectorAll('#world > g.obj')) g.__tag = g.dataset.id;
    });
    await step();
    return page.evaluate(() =>
      Object.fromEntries([...document.querySelectorAll('#world > g.obj')].map((g) => [g.dataset.id, g.__tag === g.dataset.id])),
    );
  }

  test('only what looks different is drawn afresh', async () => {
    await page.locator('#world g.obj[data-id="ind1"] .hit').first().click({ force: true });
    assert.deepEqual(await keptAfter(() => runCommand(page, 'selectNone')), { ind1: false, ind2: true, ind3: true });
    assert.equal(await page.locator('#world g.obj.sel').count(), 0);
    assert.deepEqual(await keptAfter(() => runCommand(page, 'selectNone')), { ind1: true, ind2: true, ind3: true });
  });

  test('a node changed in the page is drawn afresh at the next redraw', async () => {
    await page.evaluate(() => document.querySelector('#world g.obj[data-id="ind2"]').setAttribute('opacity', '0.15'));
    await page.waitForTimeout(10);
    assert.deepEqual(await keptAfter(() => runCommand(page, 'selectNone')), { ind1: true, ind2: false, ind3: true });
    assert.equal(await page.locator('#world g.obj[data-id="ind2"]').getAttribute('opacity'), null);
  });

  test('an edit redraws the objects it changed and keeps the order of the drawing', async () => {
    const kept = await keptAfter(async () => {
      await page.locator('#world g.obj[data-id="ind1"] .hit').first().click({ force: true });
      await page.keyboard.press('s');
    });
    assert.equal(kept.ind3, true);
    // The objects in the page stand in the renderer's order for the edited document.
    const xml = await page.evaluate(() => JSON.parse(localStorage.getItem('tressolind:last')).xml);
    const core = await loadCore();
    const doc = core.Document.parse(xml);
    const expected = [...core.renderMap(doc, doc.activeMap, {}, []).matchAll(/<g class="obj [^"]*" data-id="([^"]*)"/g)]
      .map((m) => m[1])
      .filter((id) => !id.startsWith('PedigreeLinks#'));
    doc.delete();
    const order = await page.$$eval('#world > g.obj', (groups) => groups.map((g) => g.dataset.id));
    assert.deepEqual(order, expected);
    await runCommand(page, 'undo');
    assert.equal(await page.locator('#world > g.obj').count(), 3);
  });

  test('fitting right after the stage changed size centres the map in the new stage', async () => {
    const offsets = await page.evaluate(async () => {
      /** How far the drawing's centre is from the stage's, after a fit. */
      const offset = async () => {
        await window.__tressolind.runCommand('fit');
        const stage = document.getElementById('stage').getBoundingClientRect();
        const drawn = document.getElementById('world').getBoundingClientRect();
        return [drawn.left + drawn.width / 2 - (stage.left + stage.width / 2), drawn.top + drawn.height / 2 - (stage.top + stage.height / 2)];
      };
      const settled = await offset();
      await window.__tressolind.runCommand('bar:emotional');
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
      // Showing the toolbar again makes the stage shorter; the fit runs before the canvas has followed.
      await window.__tressolind.runCommand('bar:emotional');
      const hurried = await offset();
      return { settled, hurried };
    });
    const { settled, hurried } = offsets;
    assert.ok(Math.abs(hurried[0] - settled[0]) < 1 && Math.abs(hurried[1] - settled[1]) < 1, JSON.stringify(offsets));
  });

  test('on a large map a zoom shows the scaled drawing at once and draws it at the new scale once zooming rests', async () => {
    // 30 rows of 15 people: more objects than the page redraws at every zoom
    // step, close enough together to be drawn all at once at 100 %.
    const people = [];
    for (let i = 0; i < 450; i++) {
      people.push(`<Individual ID="p${i}"><Gender>${i % 2 ? 'F' : 'M'}</Gender><Position>${(i % 15) * 50},${-Math.floor(i / 15) * 50}</Position></Individual>`);
    }
    const xml = `<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>${people.join('')}</Individuals></GenoPro>`;
    await openThroughInput(page, 'large.xml', Buffer.from(xml));
    await runCommand(page, 'zoom:100');
    // That zoom settles first, so the wheel below starts from a drawing at 100 %.
    await page.waitForFunction(() => document.getElementById('canvas').style.transform === '');
    const centreOf = (id) =>
      page.locator(`#world g.obj[data-id="${id}"] .hit`).first().evaluate((hit) => {
        const r = hit.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
    // The person nearest the middle of the stage, and the one to its right.
    const middle = await page.evaluate(() => {
      const stage = document.getElementById('stage').getBoundingClientRect();
      const cx = stage.left + stage.width / 2;
      const cy = stage.top + stage.height / 2;
      let best = null;
      for (const g of document.querySelectorAll('#world g.obj.ind')) {
        const r = g.getBoundingClientRect();
        const d = Math.hypot(r.left + r.width / 2 - cx, r.top + r.height / 2 - cy);
        if (!best || d < best.d) best = { d, id: g.dataset.id };
      }
      return best.id;
    });
    const neighbour = `p${Number(middle.slice(1)) + 1}`;
    const at = await centreOf(middle);
    const transformBefore = await page.getAttribute('#world', 'transform');
    await page.mouse.move(at.x, at.y);
    await page.mouse.wheel(0, -100);
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => document.getElementById('zoomVal').textContent === '125%');
    assert.equal(await page.getAttribute('#world', 'transform'), transformBefore, 'the world keeps its scale while zooming');
    assert.notEqual(await page.evaluate(() => document.getElementById('canvas').style.transform), '');
    let now = await centreOf(middle);
    assert.ok(Math.abs(now.x - at.x) < 1 && Math.abs(now.y - at.y) < 1, `under the pointer while zooming: ${JSON.stringify(now)} vs ${JSON.stringify(at)}`);

    await page.waitForFunction(() => document.getElementById('canvas').style.transform === '');
    assert.match(await page.getAttribute('#world', 'transform'), /^scale\(1\.25/);
    now = await centreOf(middle);
    assert.ok(Math.abs(now.x - at.x) < 1 && Math.abs(now.y - at.y) < 1, `under the pointer once drawn: ${JSON.stringify(now)}`);

    // A click while a zoom is settling hits what is shown under the pointer.
    await page.mouse.wheel(0, 100);
    const other = await centreOf(neighbour);
    await page.mouse.click(other.x, other.y);
    assert.deepEqual(await page.$$eval('#world g.obj.sel', (g) => g.map((x) => x.dataset.id)), [neighbour]);
  });

  test('the canvas is sized in pixels from its stage, covers it and follows it', async () => {
    /**
     * How far the canvas is from fitting its stage, in pixels: the size it
     * notes, where its user space starts (the stage's top-left corner) and
     * how much of the stage its box leaves uncovered.
     */
    const mismatch = () =>
      page.evaluate(() => {
        const stage = document.getElementById('stage').getBoundingClientRect();
        const canvas = document.getElementById('canvas');
        if (!canvas.style.width.endsWith('px') || !canvas.style.height.endsWith('px')) return Infinity;
        const box = canvas.getBoundingClientRect();
        const origin = canvas.getScreenCTM();
        return Math.max(
          Math.abs(Number(canvas.dataset.stageWidth) - stage.width),
          Math.abs(Number(canvas.dataset.stageHeight) - stage.height),
          Math.abs(origin.e - stage.left),
          Math.abs(origin.f - stage.top),
          box.left - stage.left,
          box.top - stage.top,
          stage.right - box.right,
          stage.bottom - box.bottom,
        );
      });
    assert.ok((await mismatch()) < 0.5);
    const before = await page.evaluate(() => document.getElementById('canvas').style.width);
    await page.setViewportSize({ width: 1000, height: 700 });
    await page.waitForFunction((old) => document.getElementById('canvas').style.width !== old, before);
    assert.ok((await mismatch()) < 0.5);
  });
});
