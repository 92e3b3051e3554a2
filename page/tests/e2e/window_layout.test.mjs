// The window at the sizes people use it: what the status line counts, the
// Navigator in a narrow window, fitting above the GenoMap tabs, and the room
// the toolbars leave for the drawing in a small window.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openEditor, openThroughInput, runCommand, shown, skipBrowser, startBrowser } from './harness.mjs';

const person = (id, map, x, y, extra = '') =>
  `<Individual ID="${id}"${extra}><Name>${id}</Name><Gender>M</Gender><Position${map === null ? '' : ` GenoMap="${map}"`}>${x},${y}</Position></Individual>`;
const XML =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/><GenoMap Name="Other"/></GenoMaps><Individuals>' +
  person('i1', null, 0, 0) +
  person('i2', '', 200, -400) + // an empty map name is the first map: drawn and counted there
  person('i3', 'Other', 0, 0) +
  person('i4', 'Main', 100, 0, ' IndividualInternalHyperlink="i3"') + // a copy of i3 shown here
  person('i5', 'Main', 300, 0, ' IsLabel="Y"') + // a legend symbol
  '</Individuals><Families><Family ID="f1"/><Family ID="f2" IsLabel="Y"/></Families></GenoPro>';

describe('the window at different sizes', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser({ viewport: { width: 1280, height: 800 } });
    page = browser.page;
    await openEditor(page, browser.url);
    await openThroughInput(page, 'Layout.xml', Buffer.from(XML));
  });

  after(async () => {
    await browser?.close();
  });

  test('the status line counts people, not drawn symbols, and families that are not legend lines', async () => {
    const view = await shown(page);
    assert.equal(view.status, '2 people on “Main” · 3 in document · 1 families');
    assert.ok(await page.locator('#world g.obj.ind[data-id="i2"]').count(), 'the person with an empty map name is drawn');
  });

  test('fitting keeps the lowest person above the GenoMap tabs', async () => {
    await runCommand(page, 'fit');
    const { lowest, tabsTop } = await page.evaluate(() => ({
      lowest: Math.max(...[...document.querySelectorAll('#world g.obj.ind')].map((g) => g.getBoundingClientRect().bottom)),
      tabsTop: document.getElementById('mapTabs').getBoundingClientRect().top,
    }));
    assert.ok(lowest <= tabsTop, `lowest symbol ends at ${lowest}, tabs start at ${tabsTop}`);
  });

  test('in a narrow window the Navigator opens over the stage, and Find reaches the search field', async () => {
    await page.setViewportSize({ width: 1000, height: 700 });
    const navigator = page.locator('#leftPanel');
    assert.equal(await navigator.isVisible(), false, 'no room for its column');
    const overlayOpen = () => page.evaluate(() => document.body.classList.contains('left-over'));
    await page.keyboard.press('Control+f');
    await navigator.waitFor({ state: 'visible' });
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'search');
    const box = await navigator.boundingBox();
    const stage = await page.locator('#stage').boundingBox();
    assert.ok(box.x <= stage.x + 1 && box.width > 200, 'it lies over the stage');
    assert.equal(await overlayOpen(), true);
    await runCommand(page, 'panelLeft');
    await navigator.waitFor({ state: 'hidden' });
    assert.equal(await overlayOpen(), false);
  });

  test('in a small window the toolbars take one row', async () => {
    await page.setViewportSize({ width: 900, height: 600 });
    const toolbar = await page.locator('#toolbar').boundingBox();
    const stage = await page.locator('#stage').boundingBox();
    assert.ok(toolbar.height < 50, `toolbar ${toolbar.height} px high`);
    assert.ok(stage.height > 400, `stage ${stage.height} px high`);
    await page.setViewportSize({ width: 1280, height: 800 });
  });
});
