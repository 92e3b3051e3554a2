// The editor's state in the browser: what a fresh start shows, themes and
// preferences, undo and redo with their limit, read-only, and dialogs.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, runCommand, shown, skipBrowser, startBrowser, toastText } from './harness.mjs';

describe('editor state', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
  });

  /** The editor with nothing stored from earlier tests. */
  async function freshEditor() {
    await openEditor(page, browser.url);
    await page.evaluate(() => localStorage.clear());
    await openEditor(page, browser.url);
  }

  test('a fresh start shows the blank document, the start card and an empty status line', async () => {
    const response = await openEditor(page, browser.url);
    assert.match(response.headers()['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
    assert.equal(await page.title(), 'Tressolind');
    assert.deepEqual(await shown(page), {
      name: 'Untitled',
      status: '0 people on “GenoMap1” · 0 in document · 0 families',
      status2: 'Photos not linked',
      people: 0,
      startCard: true,
      undo: false,
      redo: false,
    });
    assert.equal(await page.textContent('#empty h2'), 'Start your genogram');
    assert.equal(await page.getAttribute('#file', 'accept'), '.gno,.xml,.ged');
  });

  test('the theme: ?theme=dark wins over a stored light theme for one load; toggling stores the new one', async () => {
    await page.evaluate(() => localStorage.setItem('tressolind:prefs', JSON.stringify({ theme: 'light' })));
    await openEditor(page, browser.url, '?theme=dark');
    const look = () =>
      page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        bg: getComputedStyle(document.documentElement).getPropertyValue('--bg').trim(),
        canvas: getComputedStyle(document.getElementById('stage')).backgroundColor,
      }));
    assert.deepEqual(await look(), { theme: 'dark', bg: '#0a1120', canvas: 'rgb(251, 252, 254)' });
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('tressolind:prefs'))).theme, 'light', 'not stored by the parameter');

    await page.click('#themeBtn');
    assert.equal((await look()).theme, 'light');
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('tressolind:prefs'))).theme, 'light');
    await page.click('#themeBtn');
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('tressolind:prefs'))).theme, 'dark');

    await openEditor(page, browser.url);
    assert.deepEqual(await look(), { theme: 'dark', bg: '#0a1120', canvas: 'rgb(251, 252, 254)' });
    // Unreadable preferences are ignored without a message.
    await page.evaluate(() => localStorage.setItem('tressolind:prefs', 'not json'));
    await openEditor(page, browser.url);
    assert.equal((await look()).theme, undefined);
  });

  test('undo and redo: one step per change, at most 200 kept, and a change empties redo', async () => {
    await freshEditor();
    await runCommand(page, 'male');
    await runCommand(page, 'female');
    assert.equal((await shown(page)).people, 2);
    // The drawing kept across the additions (given each new person) is the
    // drawing made afresh (switching grid lines twice draws anew).
    const kept = await page.$eval('#world', (w) => w.innerHTML);
    assert.equal(await page.$$eval('#world g.obj.ind', (people) => people.length), 2);
    await runCommand(page, 'gridLines');
    await runCommand(page, 'gridLines');
    assert.equal(await page.$eval('#world', (w) => w.innerHTML), kept);
    await page.click('#undoBtn');
    assert.deepEqual((({ people, undo, redo }) => ({ people, undo, redo }))(await shown(page)), { people: 1, undo: true, redo: true });
    await page.click('#redoBtn');
    assert.equal((await shown(page)).people, 2);
    await page.click('#undoBtn');
    await runCommand(page, 'male');
    assert.equal((await shown(page)).redo, false, 'a new change empties the redo stack');

    // 201 changes: the snapshot before the first is dropped.
    await freshEditor();
    await page.evaluate(async () => {
      for (let i = 0; i < 201; i++) await window.__tressolind.runCommand(i % 2 ? 'female' : 'male');
    });
    const undone = await page.evaluate(async () => {
      let steps = 0;
      while (!document.getElementById('undoBtn').disabled) {
        await window.__tressolind.runCommand('undo');
        steps++;
      }
      return steps;
    });
    assert.equal(undone, 200);
    const view = await shown(page);
    assert.equal(view.people, 1, '200 undo steps reach the state after the first change');
    // Undo with an empty stack does nothing.
    await runCommand(page, 'undo');
    assert.equal((await shown(page)).people, view.people);
  });

  test('read-only refuses changes with its message, while undo still works', async () => {
    await freshEditor();
    await runCommand(page, 'male');
    await runCommand(page, 'readOnly');
    await clearToast(page);
    await runCommand(page, 'female');
    assert.equal(await toastText(page), 'This document is read-only (Edit › Read-Only Protect).');
    assert.equal((await shown(page)).people, 1);
    assert.equal(await page.evaluate(() => document.body.classList.contains('read-only')), true);
    await page.click('#undoBtn');
    assert.equal((await shown(page)).people, 0);
  });

  test('dialogs: one Escape ends every open dialog and reaches no other key handler; the backdrop dismisses', async () => {
    await openEditor(page, browser.url);
    await page.evaluate(() => {
      window.escapesSeen = 0;
      window.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') window.escapesSeen++;
      });
    });
    void runCommand(page, 'about');
    await page.waitForSelector('.modal[aria-label="About Tressolind"]');
    assert.match(await page.textContent('.about'), /^Tressolind 0\.1\.1 — a genogram editor/);
    void runCommand(page, 'alphabets');
    await page.waitForSelector('.modal[aria-label="Display Alphabets"]');
    assert.equal(await page.locator('.modal-back').count(), 2);

    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.modal-back').count(), 0);
    void runCommand(page, 'about');
    await page.waitForSelector('.modal[aria-label="About Tressolind"]');
    // A click inside the box keeps it; a press on the tinted backdrop ends it.
    await page.click('.modal .about');
    assert.equal(await page.locator('.modal').count(), 1);
    await page.mouse.click(5, 5);
    assert.equal(await page.locator('.modal').count(), 0);
    assert.equal(await page.evaluate(() => window.escapesSeen), 0);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.escapesSeen), 1, 'without a dialog, Escape is the editor’s again');
  });

  test('no console errors and no policy violations', () => {
    assert.deepEqual(browser.problems, []);
  });
});
