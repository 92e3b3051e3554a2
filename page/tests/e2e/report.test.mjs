// Generate Report and the Phrase Editor in the built page: the saved report
// opened on its own, as a file, the way a user opens it later. It must show
// every person once with links that reach their rows, load nothing from
// anywhere (no request, no policy violation, no console error) and show
// document text, markup included, as text.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';
import {
  clearToast,
  openEditor,
  openThroughInput,
  runCommand,
  saveByDownload,
  skipBrowser,
  startBrowser,
  toastText,
} from './harness.mjs';

const CORPUS = '/work/shared/corpus/genopro';
const CORPUS_FILES = ['drevo.gno', 'geno-small.gno'].map((name) => path.join(CORPUS, name));

const EVIL_NAME = `<script>window.__pwned = 1</script>"Bad" 'Al' <img src=x onerror="window.__pwned = 2">`;
const xmlText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// A woman whose custom display name is markup, with notes of two lines, her
// husband, and a child of theirs.
const EVIL_XML =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>' +
  `<Individual ID="i1"><Name><Display>${xmlText(EVIL_NAME)}</Display></Name><Gender>F</Gender>` +
  `<Comment>${xmlText('first line </td><td>\nsecond line')}</Comment><Position>0,0</Position></Individual>` +
  '<Individual ID="i2"><Name><First>Bob</First></Name><Gender>M</Gender><Position>100,0</Position></Individual>' +
  '<Individual ID="i3"><Name><First>Kid</First></Name><Gender>M</Gender><Position>50,-100</Position></Individual>' +
  '</Individuals><Families><Family ID="f1"><Position>50,0</Position></Family></Families><PedigreeLinks>' +
  '<PedigreeLink PedigreeLink="Parent" Family="f1" Individual="i1"/><PedigreeLink PedigreeLink="Parent" Family="f1" Individual="i2"/>' +
  '<PedigreeLink PedigreeLink="Biological" Family="f1" Individual="i3"/></PedigreeLinks></GenoPro>';

describe('HTML report and Phrase Editor', { skip: skipBrowser }, () => {
  let browser;
  let page;
  let folder;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    folder = await mkdtemp(path.join(os.tmpdir(), 'tressolind-report-'));
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  /** Opens a document in the editor, runs Generate Report and returns the saved file's name and text. */
  async function reportOf(name, bytes) {
    await page.keyboard.press('Escape');
    await openThroughInput(page, name, bytes);
    await clearToast(page);
    const saved = await saveByDownload(page, 'report');
    assert.equal(await toastText(page), 'Report saved. It contains personal information: keep it private.');
    return { name: saved.name, html: saved.bytes.toString('utf8') };
  }

  /**
   * Opens report text as a file in a fresh tab; returns the tab, the requests
   * it made beyond its own file, the dialogs it opened and its console errors.
   */
  async function openReport(html, fileName) {
    const file = path.join(folder, fileName);
    await writeFile(file, html);
    const url = pathToFileURL(file).href;
    const tab = await browser.context.newPage();
    const requests = [];
    const dialogs = [];
    const errors = [];
    tab.on('request', (request) => {
      if (request.url() !== url) requests.push(request.url());
    });
    tab.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    tab.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warning') errors.push(message.text());
    });
    tab.on('pageerror', (error) => errors.push(error.message));
    await tab.addInitScript(() => {
      document.addEventListener('securitypolicyviolation', (event) => {
        console.error(`CSP violation: ${event.violatedDirective} ${event.blockedURI}`);
      });
    });
    await tab.goto(url, { waitUntil: 'load' });
    return { tab, requests, dialogs, errors };
  }

  for (const file of CORPUS_FILES) {
    const skip = !existsSync(file) && 'corpus absent';
    test(`the report of ${path.basename(file)} lists every person once and its name links reach their rows`, { skip }, async () => {
      const { name, html } = await reportOf(path.basename(file), readFileSync(file));
      assert.equal(name, `${path.basename(file, '.gno')} - report.html`);
      const people = Number(await page.textContent('#peopleCount'));
      const maps = await page.$$eval(
        '#mapTabs [role=tab] small',
        (counts) => counts.filter((c) => Number(c.textContent) > 0).length,
      );

      const { tab, requests, dialogs, errors } = await openReport(html, name);
      try {
        const seen = await tab.evaluate(() => {
          const tables = [...document.querySelectorAll('table')];
          const personRows = [...tables[0].querySelectorAll('tbody tr')];
          const ids = personRows.map((row) => row.id);
          const links = [...document.querySelectorAll('a')].map((a) => a.getAttribute('href'));
          const broken = links.filter((href) => {
            const target = href.startsWith('#') ? document.getElementById(decodeURIComponent(href.slice(1))) : null;
            return !target || target.tagName !== 'TR' || !tables[0].contains(target);
          });
          return {
            title: document.title,
            rows: personRows.length,
            distinct: new Set(ids).size,
            unnamedIds: ids.filter((id) => id === '').length,
            links: links.length,
            broken,
            pictures: document.querySelectorAll('section.map > svg').length,
            sizedPictures: document.querySelectorAll('section.map > svg[width], section.map > svg[height]').length,
            policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
          };
        });
        assert.equal(seen.title, path.basename(file, '.gno'));
        assert.equal(seen.rows, people, 'one row per person');
        assert.equal(seen.distinct, people, 'no person twice');
        assert.equal(seen.unnamedIds, 0);
        assert.ok(seen.links > 0, 'the tables link names');
        assert.deepEqual(seen.broken, [], 'every link reaches a person row');
        assert.equal(seen.pictures, maps, 'a picture per GenoMap with people');
        assert.equal(seen.sizedPictures, 0, 'pictures scale with the page');
        assert.equal(seen.policy, "default-src 'none'; img-src data:; style-src 'unsafe-inline'");

        // Following a name link shows that person's row.
        const first = tab.locator('table a').first();
        const target = (await first.getAttribute('href')).slice(1);
        await first.click();
        await tab.waitForFunction((id) => decodeURIComponent(location.hash.slice(1)) === id, target);
        const inView = await tab.evaluate((id) => {
          const box = document.getElementById(id).getBoundingClientRect();
          return box.bottom > 0 && box.top < window.innerHeight;
        }, target);
        assert.ok(inView, `row ${target} is shown after its link is followed`);

        assert.deepEqual(requests, [], 'the report loads nothing');
        assert.deepEqual(dialogs, []);
        assert.deepEqual(errors, []);
      } finally {
        await tab.close();
      }
    });
  }

  test('names and notes holding markup and quotes are shown as text; nothing runs', async () => {
    const { name, html } = await reportOf('Evil.xml', Buffer.from(EVIL_XML));
    assert.equal(name, 'Evil - report.html');
    const { tab, requests, dialogs, errors } = await openReport(html, 'evil.html');
    try {
      const seen = await tab.evaluate(() => {
        const row = document.getElementById('i1');
        const cells = [...row.cells];
        return {
          pwned: window.__pwned ?? null,
          scripts: document.scripts.length,
          images: document.querySelectorAll('img').length,
          cells: cells.length,
          name: cells[0].textContent,
          notes: cells[8].innerHTML,
          partnerLinkText: document.getElementById('i2').cells[6].textContent,
          family: [...document.querySelectorAll('table')[1].tBodies[0].rows[0].cells].map((c) => c.textContent),
          title: document.title,
        };
      });
      assert.deepEqual(seen, {
        pwned: null,
        scripts: 0,
        images: 0,
        cells: 9,
        name: EVIL_NAME,
        notes: 'first line &lt;/td&gt;&lt;td&gt;<br>second line',
        partnerLinkText: EVIL_NAME,
        family: [`${EVIL_NAME} & Bob`, 'Marriage', 'Kid'],
        title: 'Evil',
      });
      assert.deepEqual(requests, []);
      assert.deepEqual(dialogs, []);
      assert.deepEqual(errors, []);
    } finally {
      await tab.close();
    }
  });

  test('a heading changed in the Phrase Editor appears in the report; Defaults brings the wording back', async () => {
    const fieldFor = (key) => page.locator(`.modal input[data-phrase="${key}"]`);
    const press = (text) => page.locator('.modal-foot button', { hasText: text }).click();

    // The command ends when its dialog does, so it is not awaited here.
    let editing = runCommand(page, 'phrases');
    await page.locator('.modal', { hasText: 'Wording used by Tools › Generate Report.' }).waitFor();
    assert.equal(await page.locator('.modal input[data-phrase]').count(), 16);
    assert.equal(await fieldFor('Individuals').inputValue(), 'Individuals');
    await fieldFor('Individuals').fill('People & <b>pets</b>');
    await fieldFor('Families').fill('');
    await press('Save');
    await editing;
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tressolind:prefs')).phrases);
    assert.equal(stored.Individuals, 'People & <b>pets</b>');
    assert.equal(Object.keys(stored).length, 16, 'Save keeps every key');

    const headings = async () => {
      const { html } = await reportOf('Small.xml', Buffer.from(EVIL_XML));
      const { tab } = await openReport(html, 'small.html');
      try {
        return await tab.$$eval('h2', (all) => all.map((h) => h.textContent));
      } finally {
        await tab.close();
      }
    };
    // An emptied phrase falls back to its default.
    assert.deepEqual(await headings(), ['Main', 'People & <b>pets</b>', 'Families']);

    editing = runCommand(page, 'phrases');
    assert.equal(await fieldFor('Individuals').inputValue(), 'People & <b>pets</b>');
    await press('Defaults');
    await editing;
    editing = runCommand(page, 'phrases');
    assert.equal(await fieldFor('Individuals').inputValue(), 'Individuals');
    await fieldFor('Individuals').fill('Not kept');
    await press('Cancel');
    await editing;
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('tressolind:prefs')).phrases), {});
    assert.deepEqual(await headings(), ['Main', 'Individuals', 'Families']);
  });
});
