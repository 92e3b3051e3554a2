// The canvas holds only the part of a large map in view: panning far draws
// what is there, zooming out leaves unreadable text out, and what works on the
// whole map (select all, the ink bar's clear, finding a person) still reaches
// the objects that are not drawn.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, skipBrowser, startBrowser } from './harness.mjs';

// 2,000 people in 40 rows of 50, 100 units apart, each with a name; two ink
// strokes at opposite corners.
const COLUMNS = 50;
const PEOPLE = 2000;
const SPACING = 100;
function largeMap() {
  const people = [];
  for (let i = 0; i < PEOPLE; i++) {
    const x = (i % COLUMNS) * SPACING;
    const y = -Math.floor(i / COLUMNS) * SPACING;
    people.push(`<Individual ID="p${i}"><Name><Display>Name${i}</Display></Name><Gender>${i % 2 ? 'F' : 'M'}</Gender><Position>${x},${y}</Position></Individual>`);
  }
  const ink = (id, x, y) => `<Shape ID="${id}" Ink="Y"><Position><Points>${x},${y}, ${x + 20},${y - 20}, ${x},${y - 20}</Points></Position></Shape>`;
  return (
    '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps>' +
    `<Individuals>${people.join('')}</Individuals>` +
    `<Shapes>${ink('inkNear', 0, 0)}${ink('inkFar', (COLUMNS - 1) * SPACING, -(PEOPLE / COLUMNS - 1) * SPACING)}</Shapes></GenoPro>`
  );
}

/** The person drawn nearest the middle of the stage, from the world transform (not from the drawing). */
function personAtCentre(page) {
  return page.evaluate(
    ([columns, spacing, people]) => {
      const transform = document.getElementById('world').getAttribute('transform');
      const [s, x, y] = transform.match(/-?\d+(?:\.\d+)?(?:e[+-]?\d+)?/g).map(Number);
      const stage = document.getElementById('stage').getBoundingClientRect();
      const clamp = (v, top) => Math.max(0, Math.min(top, v));
      const column = clamp(Math.round((stage.width / 2 / s - x) / spacing), columns - 1);
      const row = clamp(Math.round((stage.height / 2 / s - y) / spacing), people / columns - 1);
      return `p${row * columns + column}`;
    },
    [COLUMNS, SPACING, PEOPLE],
  );
}

describe('drawing what is in view', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
    await openThroughInput(page, 'large.xml', Buffer.from(largeMap()));
    await runCommand(page, 'zoom:100');
  });

  after(async () => {
    await browser?.close();
  });

  test('panning far draws the people there, with their names', async () => {
    // At 100 % only part of the map is drawn (once zooming has rested).
    await page.waitForFunction((limit) => document.querySelectorAll('#world g.obj.ind').length < limit, PEOPLE / 2);
    // Drag towards the top-left corner of the map, well past what was drawn.
    const stage = await page.locator('#stage').boundingBox();
    for (let i = 0; i < 4; i++) {
      await page.mouse.move(stage.x + 100, stage.y + 100);
      await page.mouse.down();
      await page.mouse.move(stage.x + stage.width - 100, stage.y + stage.height - 100, { steps: 4 });
      await page.mouse.up();
    }
    const id = await personAtCentre(page);
    const person = page.locator(`#world g.obj.ind[data-id="${id}"]`);
    await person.waitFor();
    assert.match(await person.textContent(), new RegExp(`Name${id.slice(1)}`));
  });

  test('zoomed far out, names too small to read are left out while the symbols stay', async () => {
    await runCommand(page, 'zoom:10');
    // The symbols are merged into a few paths; a person under the pointer is
    // still found, selected, and drawn whole while selected.
    await page.waitForFunction(() => !document.querySelector('#world g.obj.ind') && document.querySelector('#world path.lod'));
    assert.equal(await page.locator('#world text').count(), 0);
    const id = await personAtCentre(page);
    const point = await page.evaluate(
      ([which, columns, spacing]) => {
        const [s, x, y] = document.getElementById('world').getAttribute('transform').match(/-?\d+(?:\.\d+)?(?:e[+-]?\d+)?/g).map(Number);
        const stage = document.getElementById('stage').getBoundingClientRect();
        const i = Number(which.slice(1));
        return { x: stage.left + ((i % columns) * spacing + x) * s, y: stage.top + (Math.floor(i / columns) * spacing + y) * s };
      },
      [id, COLUMNS, SPACING],
    );
    // The mouse over a merged person shows the hand, between people not.
    const hand = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(getComputedStyle(document.getElementById('canvas')).cursor)))));
    await page.mouse.move(point.x + SPACING * 0.05, point.y);
    assert.notEqual(await hand(), 'pointer');
    await page.mouse.move(point.x, point.y);
    assert.equal(await hand(), 'pointer');
    await page.evaluate(() => {
      window.mergedBefore = [...document.querySelectorAll('#world path.lod')];
    });
    await page.mouse.click(point.x, point.y);
    assert.match(await page.textContent('#status2'), /^1 selected/);
    await page.locator(`#world g.obj.sel[data-id="${id}"]`).waitFor();
    assert.equal(await page.locator('#world g.obj.ind').count(), 1);
    // Selecting leaves the merged paths as they were: the same nodes, in order.
    const mergedKept = await page.evaluate(() => {
      const now = [...document.querySelectorAll('#world path.lod')];
      return now.length === window.mergedBefore.length && now.every((path, i) => path === window.mergedBefore[i]);
    });
    assert.equal(mergedKept, true);
    // The right button on another person selects that one for its menu.
    const neighbour = `p${Number(id.slice(1)) + 1}`;
    await page.mouse.click(point.x + SPACING * 0.1, point.y, { button: 'right' });
    await page.locator(`#world g.obj.sel[data-id="${neighbour}"]`).waitFor();
    await page.keyboard.press('Escape');
    // Between people, a press selects nothing.
    await page.mouse.click(point.x + SPACING * 0.05, point.y);
    assert.doesNotMatch(await page.textContent('#status2'), /selected/);
    await runCommand(page, 'zoom:100');
    await page.locator('#world g.obj.ind text').first().waitFor();
  });

  test('select all and finding a person reach people that are not drawn', async () => {
    await runCommand(page, 'zoom:100');
    await runCommand(page, 'selectAll');
    assert.match(await page.textContent('#status2'), new RegExp(`^${PEOPLE} selected`));
    await runCommand(page, 'selectNone');

    // The last person sits in the far corner, out of view.
    const last = `p${PEOPLE - 1}`;
    assert.equal(await page.locator(`#world g.obj[data-id="${last}"]`).count(), 0);
    await runCommand(page, 'find');
    await page.fill('#search', `Name${PEOPLE - 1}`);
    await page.locator(`#people li[data-id="${last}"]`).click();
    assert.match(await page.textContent('#status2'), /^1 selected/);
    // Choosing it brings it into view, drawn as selected.
    await page.locator(`#world g.obj.sel[data-id="${last}"]`).waitFor();
  });

  test('the ink bar clears every stroke of the map, drawn or not', async () => {
    await runCommand(page, 'zoom:100');
    await clearToast(page);
    await runCommand(page, 'ink');
    await page.locator('#inkBar [data-ink="clear"]').click();
    assert.match(await page.textContent('#toast'), /^Cleared 2 drawings/);
    await runCommand(page, 'ink');
  });
});
