// Opening, saving, dropping and recovering documents in the editor page.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { corpusFiles, loadCore } from '../unit/support.mjs';
import {
  clearToast,
  dropFiles,
  openEditor,
  openThroughInput,
  runCommand,
  saveByDownload,
  shown,
  skipBrowser,
  startBrowser,
  toastText,
} from './harness.mjs';

const corpus = corpusFiles('genopro', '.gno');
const SMALL_XML =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps>' +
  '<Individuals><Individual ID="ind1"><Name>Ann Lee</Name><Gender>F</Gender><Position GenoMap="Main">0,0</Position></Individual>' +
  '<Individual ID="ind2"><Name>Bo Lee</Name><Gender>M</Gender><Position GenoMap="Main">100,0</Position></Individual></Individuals></GenoPro>';

/** The XML text the core writes for file bytes, read in Node. */
function xmlOf(core, bytes) {
  const entry = core.locateDocumentEntry(new Uint8Array(bytes));
  const data = entry.bareXml ? bytes : bytes.subarray(entry.offset, entry.offset + entry.length);
  const text = core.decodeUtf8(entry.bareXml || entry.method === 0 ? data : zlib.inflateRawSync(data));
  const doc = core.Document.parse(text);
  try {
    return { xml: doc.toXml(), summary: doc.summary() };
  } finally {
    doc.delete();
  }
}

describe('opening and saving documents', { skip: skipBrowser }, () => {
  let browser;
  let page;
  let core;

  before(async () => {
    core = await loadCore();
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
  });

  test('a real .gno opens through the file input: drawn, counted and named', { skip: corpus.length === 0 && 'no corpus beside the checkout' }, async () => {
    for (const file of corpus) {
      const bytes = await readFile(file);
      const name = path.basename(file);
      await openThroughInput(page, name, bytes);
      const want = xmlOf(core, bytes).summary;
      const view = await shown(page);
      assert.equal(view.name, name.replace(/\.gno$/, ''), name);
      assert.ok(view.people > 0, `${name}: people are drawn in #world`);
      assert.match(view.status, new RegExp(`^\\d+ people on “${want.activeMap}” · ${want.people} in document · \\d+ families$`), name);
      assert.equal(view.startCard, false, `${name}: the start card is hidden`);
      assert.equal(view.undo, true, `${name}: opening is an undo step`);
    }
  });

  test('a broken file gives its message and leaves the document and undo stack as they were', async () => {
    await openThroughInput(page, 'Family.xml', Buffer.from(SMALL_XML));
    const before = await shown(page);
    assert.equal(before.name, 'Family', 'Family.xml becomes Family.gno');
    assert.equal(before.people, 2);

    // A real archive whose deflate data is scrambled.
    const deflated = zlib.deflateRawSync(Buffer.from(SMALL_XML));
    const damaged = Buffer.from(core.frameContainer(new Uint8Array(Buffer.from(SMALL_XML)), new Uint8Array(deflated)));
    damaged.fill(0xff, 38, 38 + Math.min(12, deflated.length));
    const cases = [
      { name: 'bad.gno', bytes: Buffer.from('definitely not a genogram'), message: 'Could not open bad.gno: Not a .gno/zip file' },
      { name: 'leading-space.xml', bytes: Buffer.from(` ${SMALL_XML}`), message: 'Could not open leading-space.xml: Not a .gno/zip file' },
      { name: 'empty.xml', bytes: Buffer.from('<?xml version="1.0"?>'), message: 'Could not open empty.xml: Empty XML' },
      { name: 'damaged.gno', bytes: damaged, message: /^Could not open damaged\.gno: \S/ },
    ];
    for (const { name, bytes, message } of cases) {
      await clearToast(page);
      await page.setInputFiles('#file', { name, mimeType: 'application/octet-stream', buffer: bytes });
      const text = await toastText(page);
      if (typeof message === 'string') assert.equal(text, message, name);
      else assert.match(text, message, name);
      assert.deepEqual(await shown(page), before, `${name}: nothing changed`);
    }
    // One undo returns to the document before Family.xml: the failures added no steps.
    await runCommand(page, 'undo');
    const undone = await shown(page);
    assert.notEqual(undone.people, 2);
    assert.equal(undone.name, 'Family', 'undo keeps the opened file’s name');
    await runCommand(page, 'redo');
    assert.equal((await shown(page)).people, 2);
  });

  test('a cut-off file opens with what could be read, and a dialog says it is damaged', async () => {
    const cut = SMALL_XML.slice(0, SMALL_XML.indexOf('<Individual ID="ind2"'));
    await openThroughInput(page, 'Cut.xml', Buffer.from(cut));
    const dialog = page.locator('.modal');
    await dialog.waitFor();
    assert.equal(await dialog.getAttribute('aria-label'), 'Cut.xml is damaged');
    assert.match(await dialog.textContent(), /The file is damaged: 2 elements are not closed \(the file may be cut off\)\. Read 1 person and 0 families\./);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    const view = await shown(page);
    assert.equal(view.name, 'Cut');
    assert.equal(view.people, 1);
  });

  test('saving as .gno and as XML offers the document name; the saved .gno reopens with the same XML', async () => {
    await openThroughInput(page, 'Family.xml', Buffer.from(SMALL_XML));
    await clearToast(page);
    const gno = await saveByDownload(page, 'save');
    assert.equal(gno.name, 'Family.gno');
    assert.equal(await toastText(page), 'Saved');
    const xml = await saveByDownload(page, 'saveXml');
    assert.equal(xml.name, 'Family.xml');

    // The .gno is a valid archive (read here with Node's own inflater) holding what the page shows.
    const fromGno = xmlOf(core, gno.bytes);
    assert.equal(fromGno.xml, xml.bytes.toString('utf8'));
    assert.equal(fromGno.xml, xmlOf(core, Buffer.from(SMALL_XML)).xml);
    assert.equal(core.crc32(new Uint8Array(Buffer.from(fromGno.xml))), gno.bytes.readUInt32LE(14), 'the entry CRC');

    // Reopened in the page, it saves the very same XML again.
    await runCommand(page, 'undo');
    await openThroughInput(page, 'Copy.gno', gno.bytes);
    assert.equal((await shown(page)).name, 'Copy');
    const again = await saveByDownload(page, 'saveXml');
    assert.equal(again.name, 'Copy.xml');
    assert.equal(again.bytes.toString('utf8'), xml.bytes.toString('utf8'));
  });

  test('a dropped .gno opens (pictures beside it are ignored); a drop of pictures alone links them', async () => {
    const gno = Buffer.from(core.frameContainer(new Uint8Array(Buffer.from(SMALL_XML)), new Uint8Array(zlib.deflateRawSync(Buffer.from(SMALL_XML)))));
    await dropFiles(page, '#stage', [
      { name: 'photo.JPG', bytes: Buffer.from([0xff, 0xd8, 0xff]) },
      { name: 'Dropped.GNO', bytes: gno },
    ]);
    await page.waitForFunction(() => document.getElementById('docName').value === 'Dropped');
    assert.equal((await shown(page)).people, 2);

    await clearToast(page);
    await dropFiles(page, '#stage', [{ name: 'photo.png', bytes: Buffer.from([0x89, 0x50]) }]);
    assert.equal(await toastText(page), '1 photos linked');
    assert.equal((await shown(page)).name, 'Dropped');
  });

  test('the recovery copy brings the document and its name back after a reload', async () => {
    await openThroughInput(page, 'Recovered.xml', Buffer.from(SMALL_XML));
    const before = await shown(page);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    const after = await shown(page);
    assert.equal(after.name, 'Recovered');
    assert.equal(after.people, before.people);
    assert.equal(after.status, before.status);
    assert.equal(after.undo, false, 'the undo history is not kept across a reload');

    // A damaged copy is ignored: the blank document and its name are used.
    await page.evaluate(() => localStorage.setItem('tressolind:last', '{"xml": 12'));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    const blank = await shown(page);
    assert.equal(blank.name, 'Untitled');
    assert.equal(blank.startCard, true);

    // With keep-recovery off no copy is left, not even after further changes.
    const stored = () => page.evaluate(() => localStorage.getItem('tressolind:last'));
    await runCommand(page, 'male');
    assert.notEqual(await stored(), null);
    await runCommand(page, 'recovery');
    assert.equal(await stored(), null);
    await runCommand(page, 'female');
    await page.fill('#docName', 'Renamed');
    await page.press('#docName', 'Enter');
    assert.equal(await stored(), null);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal((await shown(page)).startCard, true);
    await runCommand(page, 'recovery');
  });

  test('renaming the document: trimmed, "Untitled" when empty, saved under the new name', async () => {
    for (const [typed, name] of [
      ['  Smith family  ', 'Smith family'],
      ['   ', 'Untitled'],
    ]) {
      await page.fill('#docName', typed);
      await page.press('#docName', 'Enter');
      assert.equal(await page.inputValue('#docName'), name);
      assert.equal((await saveByDownload(page, 'save')).name, `${name}.gno`);
    }
    assert.equal((await shown(page)).undo, false, 'renaming is not an undo step');
  });

  test('the open parameter loads a relative address on the page’s origin only', async () => {
    const tab = await browser.newPage();
    const requested = [];
    tab.on('request', (request) => requested.push(request.url()));
    await tab.route('**/cases/Family%20Tree.gno', (route) =>
      route.fulfill({ status: 200, contentType: 'application/octet-stream', body: Buffer.from(SMALL_XML) }),
    );
    await tab.route('**/cases/missing.gno', (route) => route.fulfill({ status: 404, body: 'no' }));
    try {
      await openEditor(tab, browser.url, '?open=cases/Family%2520Tree.gno');
      await tab.waitForFunction(() => document.getElementById('docName').value === 'Family Tree');
      assert.equal((await shown(tab)).people, 2);

      await openEditor(tab, browser.url, '?open=cases/missing.gno');
      assert.equal(await toastText(tab), 'Could not load the linked file');
      // Chromium logs the refused request itself; that message is expected here.
      const logged = browser.problems.findIndex((text) => text.includes('404'));
      if (logged >= 0) browser.problems.splice(logged, 1);

      for (const address of ['//example.com/a.gno', '/\\example.com/a.gno', 'https://example.com/a.gno']) {
        requested.length = 0;
        await openEditor(tab, browser.url, `?open=${encodeURIComponent(address)}`);
        await tab.waitForTimeout(100);
        assert.deepEqual(requested.filter((url) => new URL(url).hostname === 'example.com'), [], address);
      }
    } finally {
      await tab.close();
    }
  });

  test('no console errors and no policy violations', () => {
    assert.deepEqual(browser.problems, []);
  });
});
