// Zoom and fit commands in the built page: the keys and ids that change the
// scale, what they keep in place, and their bounds.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openEditor, runCommand, skipBrowser, startBrowser } from './harness.mjs';

describe('zoom commands', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
    // Something to fit: a man, his mate and a son.
    for (const key of ['m', 'f', 's']) await page.keyboard.press(key);
  });

  after(async () => {
    await browser?.close();
  });

  /** The scale and the view centre in document coordinates, read from what the canvas shows. */
  function view() {
    return page.evaluate(() => {
      const transform = document.getElementById('world').getAttribute('transform');
      const [s, x, y] = /scale\(([^)]+)\) translate\(([^ ]+) ([^)]+)\)/.exec(transform).slice(1).map(Number);
      const rect = document.getElementById('stage').getBoundingClientRect();
      return {
        s,
        label: document.getElementById('zoomVal').textContent,
        cx: -x + rect.width / 2 / s,
        cy: -(-y + rect.height / 2 / s),
      };
    });
  }

  const near = (a, b) => Math.abs(a - b) < 1e-6;

  test('each zoom command sets the scale its way', async () => {
    await runCommand(page, 'zoom100');
    // [how, the label after it]
    const steps = [
      [() => page.keyboard.press('+'), '125%'],
      [() => page.keyboard.press('-'), '100%'],
      [() => page.keyboard.press('='), '125%'],
      [() => runCommand(page, 'zoomout'), '100%'],
      [() => runCommand(page, 'zoom:150'), '150%'],
      [() => runCommand(page, 'zoomin'), '188%'],
      [() => runCommand(page, 'zoom:25'), '25%'],
      [() => page.click('#zoomVal'), '100%'],
    ];
    for (const [act, label] of steps) {
      const before = await view();
      await act();
      const after = await view();
      assert.equal(after.label, label);
      // Zooming in and out by command pivots on the canvas centre, so every step keeps it.
      assert.ok(near(after.cx, before.cx) && near(after.cy, before.cy), `the view centre stays at ${label}`);
    }
  });

  test('zooming stops at 800 % and 5 %; fitting stays within 10 % to 300 %', async () => {
    for (let i = 0; i < 20; i++) await page.keyboard.press('+');
    assert.equal((await view()).label, '800%');
    for (let i = 0; i < 30; i++) await page.keyboard.press('-');
    assert.equal((await view()).label, '5%');

    await page.keyboard.press('0');
    const fitted = await view();
    assert.ok(fitted.s >= 0.1 && fitted.s <= 3, `fitted scale ${fitted.s}`);
    assert.notEqual(fitted.label, '5%');
  });

  test('no console errors', () => {
    assert.deepEqual(browser.problems, []);
  });
});
