// The Problems tab (count, list, locating a problem) and GEDCOM in the editor
// page: importing through the file chooser, the import command and dropping,
// a broken file, and an export that imports again.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { corpusFiles, loadCore } from '../unit/support.mjs';
import {
  clearToast,
  dropFiles,
  openEditor,
  openThroughInput,
  runCommand,
  shown,
  skipBrowser,
  startBrowser,
  toastText,
} from './harness.mjs';

// Two maps. Ann (whose name holds markup) was born in 1900 and is not marked
// dead; Bo, on the other map, has a birth date that is no date. Neither is
// linked to anyone.
const PROBLEM_XML =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/><GenoMap Name="Second"/></GenoMaps>' +
  '<Individuals>' +
  '<Individual ID="ind1"><Name>Ann &lt;b&gt;Lee&lt;/b&gt;</Name><Gender>F</Gender><Birth><Date>1900</Date></Birth><Position GenoMap="Main">0,0</Position></Individual>' +
  '<Individual ID="ind2"><Name>Bo Lee</Name><Gender>M</Gender><Birth><Date>spring</Date></Birth><Position GenoMap="Second">400,-300</Position></Individual>' +
  '</Individuals></GenoPro>';

const CLEAN_XML =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps>' +
  '<Individuals><Individual ID="ind1"><Name>Cy</Name><Gender>M</Gender><Position>0,0</Position></Individual></Individuals></GenoPro>';

const crlf = (lines) => `${lines.join('\r\n')}\r\n`;

// A couple with an adopted daughter.
const FAMILY_GED = crlf([
  '0 HEAD',
  '1 CHAR UTF-8',
  '0 @I1@ INDI',
  '1 NAME John /Smith/',
  '1 SEX M',
  '1 BIRT',
  '2 DATE 1950',
  '1 FAMS @F1@',
  '0 @I2@ INDI',
  '1 NAME Mary Ann /Jones/',
  '1 SEX F',
  '1 FAMS @F1@',
  '0 @I3@ INDI',
  '1 NAME Zoë /Smith/',
  '1 SEX F',
  '1 FAMC @F1@',
  '2 PEDI Adopted',
  '0 @F1@ FAM',
  '1 HUSB @I1@',
  '1 WIFE @I2@',
  '1 CHIL @I3@',
  '0 TRLR',
]);

describe('the Problems tab', { skip: skipBrowser }, () => {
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

  const badge = () => page.textContent('#problemCount');
  const entries = () =>
    page.$$eval('#problems .problem', (list) =>
      list.map((e) => ({ id: e.dataset.id, message: e.querySelector('.problem-text > span').textContent, detail: e.querySelector('small').textContent, markup: e.querySelector('b') !== null })),
    );
  const selectedIds = () => page.$$eval('#world g.obj.sel', (groups) => groups.map((g) => g.dataset.id).sort());
  const activeMap = () => page.evaluate(() => document.querySelector('#mapTabs [aria-selected="true"]')?.dataset.map);

  test('the badge counts, the tab lists in order, and an edit refreshes both', async () => {
    await openThroughInput(page, 'Problems.xml', Buffer.from(PROBLEM_XML));
    // What the core finds for today, so the age in the message needs no fixing here.
    const doc = core.Document.parse(PROBLEM_XML);
    const now = new Date();
    const today = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
    const expected = core.findProblems(doc, today);
    doc.delete();
    assert.deepEqual(
      expected.map((p) => p.message.replace(/\d+ years/, 'N years')),
      [
        'Ann <b>Lee</b> is N years old and still alive',
        'Ann <b>Lee</b> is not linked to anyone in the family tree',
        "The date 'spring' is invalid for the birth of Bo Lee",
        'Bo Lee is not linked to anyone in the family tree',
      ],
    );
    assert.equal(await badge(), '4', 'the badge counts before the tab is opened');
    assert.equal(await page.isHidden('#problems'), true);

    await page.click('#tabProblems');
    assert.equal(await page.isVisible('#problems'), true);
    assert.deepEqual(
      await entries(),
      expected.map((p) => ({ id: p.id, message: p.message, detail: `data · ${p.id}`, markup: false })),
      'one entry per problem; a name holding markup shows as text',
    );
    assert.equal(await page.locator('#problems .problem svg.icon').count(), 4, 'each entry has its icon');

    // Deleting Bo leaves Ann alone in the document: no longer "not linked".
    await page.locator('#problems .problem[data-id="ind2"]').first().click();
    await runCommand(page, 'delete');
    assert.equal(await badge(), '1');
    assert.deepEqual((await entries()).map((e) => e.id), ['ind1']);
    await runCommand(page, 'undo');
    assert.equal(await badge(), '4', 'undo brings the problems back');
  });

  test('clicking a problem shows its GenoMap, selects the object alone and centres it', async () => {
    await openThroughInput(page, 'Problems.xml', Buffer.from(PROBLEM_XML));
    await page.click('#tabProblems');
    await page.locator('#people li[data-id="ind1"]').click();
    assert.equal(await activeMap(), 'Main');
    assert.deepEqual(await selectedIds(), ['ind1']);

    await page.locator('#problems .problem[data-id="ind2"]').first().click();
    assert.equal(await activeMap(), 'Second');
    assert.deepEqual(await selectedIds(), ['ind2']);
    const offset = await page.evaluate(() => {
      const s = document.getElementById('stage').getBoundingClientRect();
      const p = document.querySelector('#world g.obj.ind[data-id="ind2"]').getBoundingClientRect();
      return Math.hypot(p.x + p.width / 2 - (s.x + s.width / 2), p.y + p.height / 2 - (s.y + s.height / 2));
    });
    assert.ok(offset < 40, `Bo is centred (off by ${offset} px)`);
    assert.equal(await page.isVisible('#problems'), true, 'the Problems tab stays open');
  });

  test('a document without problems shows the hint and no count', async () => {
    await openThroughInput(page, 'Clean.xml', Buffer.from(CLEAN_XML));
    await page.click('#tabProblems');
    assert.equal(await badge(), '');
    assert.equal(await page.isHidden('#problemCount'), true);
    assert.equal(
      await page.textContent('#problems .hint'),
      'No problems found. Problem Spotter checks dates, ages, links and layout the way GenoPro does.',
    );
    assert.equal(await page.locator('#problems .problem').count(), 0);
    // The Problem Spotter command switches the panel back and forth.
    await runCommand(page, 'problems');
    assert.equal(await page.isVisible('#props'), true);
    await runCommand(page, 'problems');
    assert.equal(await page.isVisible('#problems'), true);
    assert.deepEqual(browser.problems, []);
  });
});

describe('GEDCOM in the editor', { skip: skipBrowser }, () => {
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

  const names = () => page.$$eval('#people li .person-name', (list) => list.map((e) => e.textContent).sort());

  /** Answers the question asked before a document with people is replaced by an import. */
  async function answerImportQuestion(button) {
    const dialog = page.locator('.modal', { hasText: 'Importing opens the GEDCOM file as a new document. Unsaved changes to this one are lost.' });
    await dialog.waitFor();
    assert.match(await dialog.textContent(), /Import GEDCOM/);
    await dialog.locator('button', { hasText: button }).click();
  }

  /** Chooses a file in the page's file input, answers the question when asked, and returns the message shown. */
  async function importThroughInput(name, buffer, answer) {
    await clearToast(page);
    await page.setInputFiles('#file', { name, mimeType: 'application/octet-stream', buffer });
    if (answer) await answerImportQuestion(answer);
    return toastText(page, /Imported|Could not/);
  }

  test('a .ged chosen in the file chooser becomes the new, arranged document', async () => {
    assert.equal((await shown(page)).people, 0, 'a blank document is replaced without asking');
    assert.equal(await importThroughInput('Family.GED', Buffer.from(FAMILY_GED)), 'Imported 3 people and 1 families');
    const view = await shown(page);
    assert.equal(view.name, 'Family', 'Family.GED is named Family.gno');
    assert.equal(view.people, 3);
    assert.equal(view.undo, true, 'the import is an undo step');
    assert.equal(view.redo, false);
    assert.deepEqual(await names(), ['John Smith', 'Mary Ann Jones', 'Zoë Smith']);
    // Laid out: the parents side by side above their adopted daughter.
    const centres = await page.evaluate(() => {
      const out = {};
      for (const li of document.querySelectorAll('#people li[data-id]')) {
        const r = document.querySelector(`#world g.obj.ind[data-id="${li.dataset.id}"] .hit`).getBoundingClientRect();
        out[li.querySelector('.person-name').textContent] = { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      }
      return out;
    });
    const { 'John Smith': john, 'Mary Ann Jones': mary, 'Zoë Smith': zoe } = centres;
    assert.ok(Math.abs(john.y - mary.y) < 1 && Math.abs(john.x - mary.x) > 10, JSON.stringify(centres));
    assert.ok(zoe.y > john.y + 10, JSON.stringify(centres));
  });

  test('the import command asks before replacing people; Cancel keeps the document', async () => {
    await openThroughInput(page, 'Clean.xml', Buffer.from(CLEAN_XML));
    const before = await shown(page);
    // Once from the File menu, once as a command that waits for the chosen
    // file (so it is started without waiting for its end).
    const fromMenu = async () => {
      await page.locator('#menubar > button', { hasText: 'File' }).click();
      await page.locator('.menu-pop button:not(:disabled)', { hasText: 'Import File… (GEDCOM)' }).click();
    };
    const fromCommand = () => page.evaluate(() => void window.__tressolind.runCommand('import'));
    for (const [button, replaced, start] of [['Cancel', false, fromMenu], ['Import', true, fromCommand]]) {
      await clearToast(page);
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), start()]);
      assert.equal(await chooser.element().getAttribute('accept'), '.ged', 'the chooser offers GEDCOM files');
      await chooser.setFiles({ name: 'Other.ged', mimeType: 'application/octet-stream', buffer: Buffer.from(FAMILY_GED.replace('John', 'Jim')) });
      await answerImportQuestion(button);
      if (replaced) {
        assert.equal(await toastText(page, /Imported/), 'Imported 3 people and 1 families');
        assert.equal((await shown(page)).name, 'Other');
        assert.ok((await names()).includes('Jim Smith'));
      } else {
        await page.waitForSelector('.modal', { state: 'detached' });
        assert.deepEqual(await shown(page), before, 'Cancel leaves everything as it was');
      }
    }
  });

  test('dropping a .ged with pictures imports it and links no pictures', async () => {
    await openThroughInput(page, 'Clean.xml', Buffer.from(CLEAN_XML));
    await clearToast(page);
    await dropFiles(page, '#stage', [
      { name: 'photo.png', bytes: Buffer.from('89504e470d0a1a0a', 'hex') },
      { name: 'Dropped.ged', bytes: Buffer.from(FAMILY_GED) },
    ]);
    await answerImportQuestion('Import');
    assert.equal(await toastText(page, /Imported/), 'Imported 3 people and 1 families');
    const view = await shown(page);
    assert.equal(view.name, 'Dropped');
    assert.equal(view.status2, 'Photos not linked');
  });

  test('a file that is not GEDCOM says why and leaves the document, its name and undo as they were', async () => {
    await openThroughInput(page, 'Clean.xml', Buffer.from(CLEAN_XML));
    await importThroughInput('Family.ged', Buffer.from(FAMILY_GED), 'Import');
    const before = await shown(page);
    for (const [name, bytes] of [
      ['broken.ged', Buffer.from('This is a letter, not a family tree.\n')],
      ['empty.ged', Buffer.alloc(0)],
    ]) {
      assert.equal(await importThroughInput(name, bytes, 'Import'), `Could not import ${name}: Not a GEDCOM file`);
      assert.deepEqual(await shown(page), before, name);
    }
    // No snapshot was pushed by the failures: one undo goes back past the good import.
    await runCommand(page, 'undo');
    assert.deepEqual(await names(), ['Cy']);
  });

  test('an exported GEDCOM file imports again with the same people and families', async () => {
    await importThroughInput('Family.ged', Buffer.from(FAMILY_GED), (await shown(page)).people > 0 ? 'Import' : undefined);
    await clearToast(page);
    await page.fill('#docName', 'Export Test');
    await page.press('#docName', 'Enter');
    // From the File menu's Export submenu.
    await page.locator('#menubar > button', { hasText: 'File' }).click();
    await page.locator('.menu-pop button[aria-haspopup]', { hasText: 'Export' }).hover();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.locator('.menu-pop[data-level="1"] button:not(:disabled)', { hasText: 'Export to GEDCOM Format…' }).click(),
    ]);
    const exported = { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
    assert.equal(await toastText(page, /exported/), 'GEDCOM exported');
    assert.equal(exported.name, 'Export Test.ged');
    const text = exported.bytes.toString('utf8');
    assert.ok(text.startsWith('0 HEAD\r\n1 SOUR Tressolind\r\n'), text.slice(0, 40));
    assert.ok(text.endsWith('0 TRLR\r\n'));
    assert.match(text, /1 FAMC @F\w+@\r\n2 PEDI adopted\r\n/, 'the adoption crosses over');

    const before = await names();
    assert.equal(await importThroughInput(exported.name, exported.bytes, 'Import'), 'Imported 3 people and 1 families');
    assert.deepEqual(await names(), before);
    // Exporting what was imported gives the same text again.
    const again = core.importGedcom(new Uint8Array(exported.bytes));
    try {
      assert.equal(core.exportGedcom(again), text);
    } finally {
      again.delete();
    }
  });

  const corpus = corpusFiles('gedcom', '.ged').filter((file) => /utf8_crlf_bom|TGC55C/.test(file));
  test('real GEDCOM files import as the core reads them', { skip: corpus.length === 0 && 'no corpus beside the checkout' }, async () => {
    for (const file of corpus) {
      const bytes = await readFile(file);
      const doc = core.importGedcom(new Uint8Array(bytes));
      const { people, families } = doc.summary();
      doc.delete();
      const name = path.basename(file);
      const answer = (await shown(page)).people > 0 ? 'Import' : undefined;
      assert.equal(await importThroughInput(name, bytes, answer), `Imported ${people} people and ${families} families`, name);
      assert.equal((await shown(page)).name, name.replace(/\.ged$/, ''));
    }
    assert.deepEqual(browser.problems, []);
  });
});
