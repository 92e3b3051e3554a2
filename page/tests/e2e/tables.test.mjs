// The Table Layout and the XML Diff in the built page: filtering and sorting
// the people table, a cell edit as one undoable step, a row shown on its
// GenoMap, and the differences between a chosen file and the open document.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, saveByDownload, skipBrowser, startBrowser, toastText } from './harness.mjs';

const person = (id, map, x, first, last, born) =>
  `<Individual ID="${id}"><Name>${first} ${last}<First>${first}</First><Last>${last}</Last></Name><Gender>F</Gender>` +
  `<Birth><Date>${born}</Date></Birth><Position GenoMap="${map}">${x},0</Position></Individual>`;

// Three people on two maps; their "birth dates" sort differently as text and as numbers.
const FAMILY_XML =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/><GenoMap Name="Other"/></GenoMaps><Individuals>' +
  person('i1', 'Main', 0, 'Ann', 'Smith', '10') +
  person('i2', 'Main', 100, 'Bea', 'Smithers', '100') +
  person('i3', 'Other', 200, 'Cy', 'Jones', '9') +
  '</Individuals></GenoPro>';

describe('Table Layout and XML Diff', { skip: skipBrowser }, () => {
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

  /** Starts a command that keeps running while its dialog is open. */
  const launch = (id, arg) => page.evaluate(([command, argument]) => void window.__tressolind.runCommand(command, argument), [id, arg]);

  async function openFamily() {
    await page.keyboard.press('Escape');
    await openThroughInput(page, 'Family.xml', Buffer.from(FAMILY_XML));
  }

  /** The table as shown: the header texts and, per row, the "#" text and the cells' values. */
  const table = () =>
    page.$eval('.table-layout', (layout) => ({
      head: [...layout.querySelectorAll('thead th')].map((th) => th.textContent),
      rows: [...layout.querySelectorAll('tbody tr:not(.table-spacer)')].map((tr) =>
        [...tr.children].map((td) => td.querySelector('input, select')?.value ?? td.textContent),
      ),
      count: layout.querySelector('.table-count').textContent,
    }));

  test('the people table filters and sorts', async () => {
    await openFamily();
    await launch('table');
    await page.waitForSelector('.table-layout tbody tr');
    let shown = await table();
    assert.deepEqual(shown.head.slice(0, 12), ['#', 'ID', 'First name', 'Middle', 'Last name', 'Gender', 'Birth Date', 'Birth Place', 'Death Date', 'Deceased', 'Occupation', 'GenoMap']);
    assert.equal(shown.count, '3 of 3');
    assert.deepEqual(shown.rows.map((r) => r[1]), ['i1', 'i2', 'i3']);

    await page.fill('.table-filter', 'SMI');
    shown = await table();
    assert.equal(shown.count, '2 of 3');
    assert.deepEqual(shown.rows.map((r) => [r[0], r[1]]), [['1', 'i1'], ['2', 'i2']]);
    await page.fill('.table-filter', '');

    const birthHeader = page.locator('.table-layout thead button', { hasText: 'Birth Date' });
    await birthHeader.click();
    shown = await table();
    assert.deepEqual(shown.rows.map((r) => r[6]), ['9', '10', '100'], 'numbers in text sort by value');
    assert.ok(shown.head.includes('Birth Date ▲'));
    await birthHeader.click();
    shown = await table();
    assert.deepEqual(shown.rows.map((r) => r[6]), ['100', '10', '9']);
    assert.ok(shown.head.includes('Birth Date ▼'));
    await page.locator('.table-layout thead button', { hasText: 'Gender' }).click();
    assert.deepEqual((await table()).rows.map((r) => r[1]), ['i2', 'i1', 'i3'], 'equal cells keep their previous order');

    // Another kind: its own columns, and the sort starts over.
    await page.selectOption('.table-kind', 'unions');
    shown = await table();
    assert.equal(shown.count, '0 of 0');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.table-layout', { state: 'detached' });
  });

  test('a long table draws only the rows in view, and scrolling brings the others', async () => {
    const many = Array.from({ length: 1500 }, (_, i) => person(`p${i + 1}`, 'Main', i * 60, `N${i + 1}`, 'Many', String(1900 + (i % 100)))).join('');
    await page.keyboard.press('Escape');
    await openThroughInput(page, 'Many.xml', Buffer.from(`<GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>${many}</Individuals></GenoPro>`));
    await launch('table');
    await page.waitForSelector('.table-layout tbody tr');
    let shown = await table();
    assert.equal(shown.count, '1500 of 1500');
    assert.ok(shown.rows.length < 150, `${shown.rows.length} rows in the page`);
    assert.equal(shown.rows[0][0], '1');
    await page.$eval('.table-scroll', (scroller) => {
      scroller.scrollTop = scroller.scrollHeight;
    });
    await page.waitForFunction(() => document.querySelector('.table-layout tbody tr:not(.table-spacer):last-child')?.dataset.row === '1499');
    shown = await table();
    assert.deepEqual(shown.rows.at(-1).slice(0, 3), ['1500', 'p1500', 'N1500']);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.table-layout', { state: 'detached' });
  });

  test('a cell edit is one undoable step, and a row shows its object on the map', async () => {
    await openFamily();
    const original = (await saveByDownload(page, 'saveXml')).bytes.toString();
    await launch('table');
    await page.waitForSelector('.table-layout tbody tr');
    const firstName = page.locator('.table-layout tbody tr[data-row="0"] input[aria-label="First name"]');
    await firstName.fill('Anna');
    await firstName.press('Tab');  // commits the change
    const gender = page.locator('.table-layout tbody tr[data-row="0"] select[aria-label="Gender"]');
    assert.deepEqual(await gender.locator('option').allTextContents(), ['F', '—', 'M', 'P']);

    const edited = (await saveByDownload(page, 'saveXml')).bytes.toString();
    assert.match(edited, /<Name>Anna Smith<First>Anna<\/First>/);
    assert.equal((await table()).rows[0][2], 'Anna', 'the table keeps the value as shown');
    await runCommand(page, 'undo');
    assert.equal((await saveByDownload(page, 'saveXml')).bytes.toString(), original, 'one undo takes the whole edit back');

    // "#" of Cy, who lies on the other map.
    await page.click('.table-layout tbody tr[data-row="2"] button.table-show');
    await page.waitForFunction(() => /Other/.test(document.getElementById('status').textContent));
    assert.deepEqual(await page.$$eval('#world g.obj.sel', (groups) => groups.map((g) => g.dataset.id)), ['i3']);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.table-layout', { state: 'detached' });

    await clearToast(page);
    await runCommand(page, 'table:nope');
    assert.equal(await toastText(page), 'unknown table nope');
  });

  test('XML Diff lists what differs from the chosen file', async () => {
    await openFamily();
    const compare = async (name, text) => {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), launch('xmlDiff')]);
      assert.equal(await chooser.element().getAttribute('accept'), '.gno,.xml');
      await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(text) });
    };

    // The chosen file lacks Cy, has Bea under another first name, and has one more person.
    const older = FAMILY_XML.replace(person('i3', 'Other', 200, 'Cy', 'Jones', '9'), person('i9', 'Main', 300, 'Dee', 'Old', '1')).replace(/Bea/g, 'Bee');
    await compare('Older.xml', older);
    await page.waitForSelector('.xml-diff');
    const result = await page.$eval('.xml-diff', (dialog) => ({
      hint: dialog.querySelector('.hint').textContent,
      rows: [...dialog.querySelectorAll('tbody tr')].map((tr) => [tr.className, ...[...tr.children].map((td) => td.innerText)]),
    }));
    assert.equal(result.hint, '3 differences from "Older.xml" to "Family.gno".');
    assert.deepEqual(result.rows, [
      ['removed', 'removed', 'Individual', 'i9', 'Dee Old', ''],
      ['changed', 'changed', 'Individual', 'i2', 'Bea Smithers', 'Name: “Bee Smithers” → “Bea Smithers”\nName/First: “Bee” → “Bea”'],
      ['added', 'added', 'Individual', 'i3', 'Cy Jones', ''],
    ]);
    await page.keyboard.press('Escape');

    await compare('Same.xml', FAMILY_XML);
    await page.waitForSelector('.xml-diff');
    assert.equal(await page.textContent('.xml-diff .hint'), '0 differences from "Same.xml" to "Family.gno".');
    assert.equal(await page.textContent('.xml-diff .diff-same'), 'The documents have the same content.');
    await page.keyboard.press('Escape');

    await clearToast(page);
    await compare('Locked.tressolind.gno', 'not a document at all');
    assert.equal(await toastText(page), 'Could not compare: Not a .gno/zip file');
  });
});
