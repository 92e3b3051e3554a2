// Legends and the metafile export in the built page: where a legend goes,
// what it selects, that its samples are not counted as people and that one
// undo removes it; the EMF file the export saves.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, runCommand, saveByDownload, shown, skipBrowser, startBrowser, toastText } from './harness.mjs';

describe('legends and EMF export', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
  });

  const drawn = () =>
    page.evaluate(() => {
      const right = (selector) => Math.max(-Infinity, ...Array.from(document.querySelectorAll(selector), (g) => g.getBBox().x + g.getBBox().width));
      const left = (selector) => Math.max(-Infinity, ...Array.from(document.querySelectorAll(selector), (g) => g.getBBox().x));
      return {
        people: document.querySelectorAll('#world g.obj.ind').length,
        selected: document.querySelectorAll('#world .selbox').length,
        rightmostPerson: right('#world g.obj.ind'),
        // The left edge of the rightmost box: the legend's heading.
        boxX: left('#world g.obj.label'),
      };
    });

  test('analyze on an empty GenoMap says there is nothing to show', async () => {
    await clearToast(page);
    await runCommand(page, 'legend:analyze');
    assert.equal(await toastText(page), 'Nothing to put in this legend yet.');
    assert.equal((await drawn()).people, 0);
  });

  test('a legend goes right of the drawing, is selected, is no people and goes in one undo', async () => {
    for (const key of ['m', 'f', 's']) await page.keyboard.press(key);
    const before = await drawn();
    const status = (await shown(page)).status;
    await runCommand(page, 'legend:common');
    const after = await drawn();
    // The couple, its family line and eleven symbol rows (McGoldrick).
    assert.equal(after.people - before.people, 13);
    assert.ok(after.selected >= 13, `the samples are selected (${after.selected})`);
    assert.ok(after.boxX > before.rightmostPerson + 40, `the heading (${after.boxX}) starts right of the drawing (${before.rightmostPerson})`);
    assert.equal((await shown(page)).status, status, 'the status line counts no legend samples');
    await page.keyboard.press('Control+z');
    assert.equal((await drawn()).people, before.people);
  });

  test('Export MetaFile saves an EMF of the GenoMap', async () => {
    await clearToast(page);
    const { name, bytes } = await saveByDownload(page, 'exportEmf');
    assert.match(name, / - GenoMap1\.emf$/);
    assert.equal(bytes.readUInt32LE(0), 1, 'starts with the header record');
    assert.equal(bytes.readUInt32LE(40), 0x464d4520, 'EMF signature');
    assert.equal(bytes.readUInt32LE(48), bytes.length, 'the header gives the file size');
    assert.equal(bytes.readUInt32LE(bytes.length - 20), 14, 'ends with EMR_EOF');
    assert.equal(await toastText(page), 'MetaFile exported');
  });
});
