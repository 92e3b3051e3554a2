// The recovery copy of a large document: not written inside the edit, but
// after a pause in the editing, and at once when the page is left, so a
// reload right after an edit still brings the edit back. Undo over an opened
// file brings back the document before it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openEditor, openThroughInput, runCommand, shown, skipBrowser, startBrowser } from './harness.mjs';

// More objects than are written at once: 1,600 people in a row.
const PEOPLE = 1600;
let people = '';
for (let k = 0; k < PEOPLE; k++) people += `<Individual ID="p${k}"><Position>${k * 60},0</Position><Gender>M</Gender></Individual>`;
const LARGE = `<GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>${people}</Individuals></GenoPro>`;

describe('recovery copy of a large document', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
    await openThroughInput(page, 'large.xml', Buffer.from(LARGE));
  });

  after(async () => {
    await browser?.close();
  });

  const storedPeople = () =>
    page.evaluate(() => (JSON.parse(localStorage.getItem('tressolind:last') ?? '{"xml":""}').xml.match(/<Individual /g) ?? []).length);

  test('written after a pause, not inside the edit', async () => {
    await page.waitForFunction((n) => (localStorage.getItem('tressolind:last') ?? '').split('<Individual ').length - 1 === n, PEOPLE);
    const atOnce = await page.evaluate(() => {
      window.__tressolind.runCommand('male');
      return (JSON.parse(localStorage.getItem('tressolind:last')).xml.match(/<Individual /g) ?? []).length;
    });
    assert.equal(atOnce, PEOPLE, 'the edit itself does not write the copy');
    await page.waitForFunction((n) => (localStorage.getItem('tressolind:last') ?? '').split('<Individual ').length - 1 === n, PEOPLE + 1);
    assert.equal(await storedPeople(), PEOPLE + 1);
  });

  test('written when the page is left: a reload right after an edit keeps it', async () => {
    await page.evaluate(() => {
      window.__tressolind.runCommand('female');
      window.__tressolind.runCommand('female');
    });
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await storedPeople(), PEOPLE + 3);
    assert.match((await shown(page)).status, new RegExp(`${PEOPLE + 3} in document`));
  });

  test('undo after opening a file brings back the document before it, redo the file', async () => {
    await openThroughInput(page, 'small.xml', Buffer.from('<GenoPro><Individuals><Individual ID="a"><Position>0,0</Position></Individual></Individuals></GenoPro>'));
    assert.match((await shown(page)).status, /1 in document/);
    await runCommand(page, 'undo');
    const view = await shown(page);
    assert.match(view.status, new RegExp(`${PEOPLE + 3} in document`));
    assert.equal(view.name, 'small', 'the opened file keeps its name');
    await runCommand(page, 'redo');
    assert.match((await shown(page)).status, /1 in document/);
  });
});
