// The built page (dist/) in Chromium, served with the host's content-security
// policy: it boots with the core, shows the blank document, and runs without
// console errors or policy violations.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { CONTENT_SECURITY_POLICY } from '../../../scripts/serve.mjs';
import { openEditor, skipBrowser, startBrowser } from './harness.mjs';

describe('page boot', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
  });

  test('boots under the policy with the core and the blank document', async () => {
    const response = await openEditor(page, browser.url);
    assert.equal(response.headers()['content-security-policy'], CONTENT_SECURITY_POLICY);
    assert.equal(await page.inputValue('#docName'), 'Untitled');
    assert.equal(await page.textContent('#status'), '0 people on “GenoMap1” · 0 in document · 0 families');
    // The About dialog names the version the core reports.
    void page.evaluate(() => window.__tressolind.runCommand('about'));
    await page.waitForSelector('.modal .about');
    assert.match(await page.textContent('.modal .about'), /^Tressolind 0\.1\.1 /);
    await page.keyboard.press('Escape');
  });

  test('readies the core in idle moments and leaves the blank document as it was', async () => {
    await page.waitForFunction(() => document.body.dataset.warmUp, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => document.body.dataset.warmUp), 'done');
    assert.equal(await page.inputValue('#docName'), 'Untitled');
    assert.equal(await page.textContent('#status'), '0 people on “GenoMap1” · 0 in document · 0 families');
    // Nothing of the generated family reaches the recovery copy or the undo history.
    assert.doesNotMatch(await page.evaluate(() => localStorage.getItem('tressolind:last') ?? ''), /Dvořák/);
    assert.equal(await page.evaluate(() => document.getElementById('undoBtn').disabled), true);
  });

  test('no console errors and no policy violations', () => {
    assert.deepEqual(browser.problems, []);
  });

  test('the policy is in force: an inline script is refused', async () => {
    const refused = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true;';
      document.head.append(script);
      return !('inlineRan' in window);
    });
    assert.equal(refused, true);
  });
});
