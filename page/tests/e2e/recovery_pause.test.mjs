// The recovery copy of a large document: not written inside the edit, but
// after a pause in the editing, and at once when the page is left, so a
// reload right after an edit still brings the edit back. Undo over an opened
// file brings back the document before it. A copy too large for local storage
// is kept in the page's database.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openEditor, openThroughInput, runCommand, shown, skipBrowser, startBrowser } from './harness.mjs';

// More objects than are written at once: 1,600 people in a row.
const PEOPLE = 1600;
let people = '';
for (let k = 0; k < PEOPLE; k++) people += `<Individual ID="p${k}"><Position>${k * 60},0</Position><Gender>M</Gender></Individual>`;
const LARGE = `<GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>${people}</Individuals></GenoPro>`;

// A document whose copy is larger than local storage holds (five million
// characters in Chromium): 1,700 people with long comments.
const HUGE_PEOPLE = 1700;
const comment = 'Seen at the clinic; '.repeat(170);
let huge = '';
for (let k = 0; k < HUGE_PEOPLE; k++) {
  huge += `<Individual ID="h${k}"><Position>${k * 60},0</Position><Gender>F</Gender><Comment>${comment}${k}</Comment></Individual>`;
}
const HUGE = `<GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>${huge}</Individuals></GenoPro>`;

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

  // The number of people in the database copy, once local storage points to it (-1 otherwise, 0 without a copy).
  const databaseCount = () =>
    page.evaluate(() => new Promise((resolve) => {
      const opening = indexedDB.open('tressolind');
      // Not there yet: left for the page to create.
      opening.onupgradeneeded = () => opening.transaction.abort();
      opening.onerror = () => resolve(0);
      opening.onsuccess = () => {
        const db = opening.result;
        if (!db.objectStoreNames.contains('recovery')) {
          db.close();
          return resolve(0);
        }
        const get = db.transaction('recovery').objectStore('recovery').get('last');
        get.onsuccess = () => {
          db.close();
          const pointed = localStorage.getItem('tressolind:last') === '{"inDatabase":true}';
          // Text, or UTF-8 bytes once the document is known to be large.
          const xml = typeof get.result?.xml === 'string' ? get.result.xml : new TextDecoder().decode(get.result?.xml);
          const count = get.result ? (pointed ? xml.split('<Individual ').length - 1 : -1) : 0;
          resolve(count);
        };
        get.onerror = () => resolve(-1);
      };
    }));
  const peopleInDatabase = async (wanted) => {
    const until = Date.now() + 20000;
    while ((await databaseCount()) !== wanted) {
      assert.ok(Date.now() < until, `a database copy of ${wanted} people`);
      await page.waitForTimeout(200);
    }
  };

  test('is kept in the database and brought back after a reload; a small document goes back to local storage', async () => {
    // A small document's copy first: it must not come back in place of the large one.
    await openThroughInput(page, 'small.xml', Buffer.from('<GenoPro><Individuals><Individual ID="a"><Position>0,0</Position></Individual></Individuals></GenoPro>'));
    assert.match(await page.evaluate(() => localStorage.getItem('tressolind:last')), /Individual ID=\\?"a/);
    assert.ok(HUGE.length > 5_500_000);
    await openThroughInput(page, 'huge.xml', Buffer.from(HUGE));
    assert.match((await shown(page)).status, new RegExp(`${HUGE_PEOPLE} in document`));
    await peopleInDatabase(HUGE_PEOPLE);
    await page.evaluate(() => window.__tressolind.runCommand('male'));
    await peopleInDatabase(HUGE_PEOPLE + 1);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    const view = await shown(page);
    assert.match(view.status, new RegExp(`${HUGE_PEOPLE + 1} in document`));
    assert.equal(view.name, 'huge');

    // A small document again: its copy is in local storage, and the database copy is removed.
    await openThroughInput(page, 'small2.xml', Buffer.from('<GenoPro><Individuals><Individual ID="b"><Position>0,0</Position></Individual></Individuals></GenoPro>'));
    await page.waitForFunction(() => /Individual ID=\\?"b/.test(localStorage.getItem('tressolind:last') ?? ''));
    await peopleInDatabase(0);
  });
});
