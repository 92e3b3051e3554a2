// Password-protected documents in the editor page: the case library in
// IndexedDB, encrypted backups and opening encrypted files. Every key
// derivation costs 600,000 rounds of PBKDF2, so the steps share one browser
// and follow on from each other.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { loadPageModule } from '../unit/support.mjs';
import {
  clearToast,
  dropFiles,
  openEditor,
  openThroughInput,
  saveByDownload,
  shown,
  skipBrowser,
  startBrowser,
  toastText,
} from './harness.mjs';

const LIBRARY_PASSWORD = 'correct horse battery';

const family = (surname, first) =>
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>' +
  first
    .map((name, i) => `<Individual ID="ind${i + 1}"><Name>${name} ${surname}</Name><Gender>F</Gender><Position GenoMap="Main">${i * 100},0</Position></Individual>`)
    .join('') +
  '</Individuals></GenoPro>';
const SMITH = family('Smithson', ['Annabel', 'Beatrix']);
const JONES = family('Jonesworth', ['Cordelia']);

/** Starts a command without waiting for it: it stops at its dialogs. */
function startCommand(page, id) {
  return page.evaluate((command) => {
    void window.__tressolind.runCommand(command);
  }, id);
}

/** The open dialog titled `title`. */
function dialog(page, title) {
  return page.locator(`.modal[aria-label="${title}"]`);
}

/** Types into the open password dialog and presses OK. */
async function answerPassword(page, title, password, repeat) {
  const box = dialog(page, title);
  await box.waitFor();
  await box.locator('input[placeholder="Password"]').fill(password);
  if (repeat !== undefined) await box.locator('input[placeholder="Repeat password"]').fill(repeat);
  await box.locator('.modal-foot .btn', { hasText: 'OK' }).click();
}

/** The rows of the open library dialog: [name, people] each. */
async function libraryRows(page) {
  const box = dialog(page, 'Case Library');
  await box.locator('.library-table, .library-empty').first().waitFor();
  return box.locator('.library-table tbody tr').evaluateAll((rows) =>
    rows.map((row) => [row.cells[0].textContent, row.cells[1].textContent]),
  );
}

/** Every value stored in the library's database, as raw text of its bytes. */
function rawLibrary(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('tressolind-library');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          const request = db.transaction('cases').objectStore('cases').getAll();
          request.onsuccess = () => {
            db.close();
            const text = (value) =>
              value instanceof Uint8Array || value instanceof ArrayBuffer
                ? Array.from(new Uint8Array(value), (b) => String.fromCharCode(b)).join('')
                : JSON.stringify(value);
            resolve(
              request.result.map((record) => ({
                id: record.id,
                fields: Object.keys(record),
                values: Object.entries(record)
                  .filter(([key]) => key !== 'id')
                  .map(([, value]) => text(value)),
              })),
            );
          };
          request.onerror = () => reject(request.error);
        };
      }),
  );
}

describe('case library and encrypted files', { skip: skipBrowser }, () => {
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

  test('the first save creates the library with a confirmed password of at least 8 characters', async () => {
    await openThroughInput(page, 'Smith family.xml', Buffer.from(SMITH));
    await clearToast(page);
    await startCommand(page, 'librarySave');
    const box = dialog(page, 'Case Library');
    await box.waitFor();
    assert.match(await box.textContent(), /Create a password for the case library\. Every case is stored encrypted with it on this device\./);
    for (const [password, repeat, message] of [
      ['seven77', 'seven77', 'Use at least 8 characters.'],
      ['long enough', 'long enougH', "The passwords don't match."],
      ['', '', 'Use at least 8 characters.'],
    ]) {
      await answerPassword(page, 'Case Library', password, repeat);
      assert.equal(await box.locator('.password-error').textContent(), message, `${password}/${repeat}`);
    }
    assert.deepEqual(
      await box.locator('input').evaluateAll((fields) => fields.map((f) => [f.type, f.autocomplete])),
      [['password', 'new-password'], ['password', 'new-password']],
      'masked, and no stored password filled in',
    );
    await answerPassword(page, 'Case Library', LIBRARY_PASSWORD, LIBRARY_PASSWORD);
    assert.equal(await toastText(page, /case library/), '"Smith family" saved to the case library');

    // The case ID went into the document itself.
    const saved = await saveByDownload(page, 'saveXml');
    assert.match(saved.bytes.toString('utf8'), /<GenoPro LibraryID="[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"/);

    // The password is held for the page's life: a second save asks nothing.
    await openThroughInput(page, 'Jones.xml', Buffer.from(JONES));
    await clearToast(page);
    await startCommand(page, 'librarySave');
    assert.equal(await toastText(page, /case library/), '"Jones" saved to the case library');
  });

  test('a new page asks for the password again, refuses a wrong one, then lists, opens and updates cases', async () => {
    await openEditor(page, browser.url);
    await clearToast(page);
    await startCommand(page, 'libraryOpen');
    assert.equal(await dialog(page, 'Case Library').locator('input[placeholder="Repeat password"]').count(), 0);
    assert.match(await dialog(page, 'Case Library').textContent(), /Enter the case library password\./);
    await answerPassword(page, 'Case Library', `${LIBRARY_PASSWORD} `);
    assert.equal(await toastText(page, /library password/), 'Wrong library password.');

    // Not kept: the next command asks again.
    await startCommand(page, 'libraryOpen');
    await answerPassword(page, 'Case Library', LIBRARY_PASSWORD);
    assert.deepEqual(await libraryRows(page), [['Jones', '1'], ['Smith family', '2']], 'newest first');
    await dialog(page, 'Case Library').locator('tr', { hasText: 'Smith family' }).getByRole('button', { name: 'Open' }).click();
    await page.waitForFunction(() => document.getElementById('docName').value === 'Smith family');
    const view = await shown(page);
    assert.equal(view.people, 2);
    assert.equal(view.undo, true, 'opening a case is an undo step');

    // Saving the opened case again replaces it: still two cases, now the newest.
    await clearToast(page);
    await startCommand(page, 'librarySave');
    assert.equal(await toastText(page, /case library/), '"Smith family" saved to the case library');
    await startCommand(page, 'libraryOpen');
    assert.deepEqual(await libraryRows(page), [['Smith family', '2'], ['Jones', '1']]);

    // Delete takes two presses on the same button, then the list comes back without the case.
    const remove = dialog(page, 'Case Library').locator('tr', { hasText: 'Jones' }).getByRole('button', { name: 'Delete' });
    assert.equal(await remove.getAttribute('title'), 'Deleting from the library cannot be undone');
    await remove.click();
    assert.equal(await remove.textContent(), 'Tap again to delete');
    await clearToast(page);
    await remove.click();
    assert.equal(await toastText(page, /Deleted/), 'Deleted from the library');
    assert.deepEqual(await libraryRows(page), [['Smith family', '2']]);
    await dialog(page, 'Case Library').locator('.modal-foot .btn', { hasText: 'Close' }).click();
    await dialog(page, 'Case Library').waitFor({ state: 'detached' });
  });

  test('no names or XML of a case reach IndexedDB or local storage', async () => {
    const records = await rawLibrary(page);
    assert.equal(records.length, 2, 'the password check and one case');
    for (const { id, fields, values } of records) {
      const raw = values.join('\n');
      assert.match(id, /^(__check__|[0-9a-f-]{36})$/);
      assert.deepEqual(fields.sort(), id === '__check__' ? ['id', 'meta'] : ['data', 'id', 'meta']);
      for (const secret of ['Smith', 'Annabel', 'Jones', 'GenoPro', 'Individual', 'people', 'savedAt', '"ok"']) {
        assert.ok(!raw.includes(secret), `${id} holds "${secret}" readably`);
      }
      for (const value of values) assert.ok(value.startsWith('TRESSOLIND-ENC1'), `${id}: every stored value is an envelope`);
    }
    // The case opened from the library is current: no recovery copy of it.
    const local = await page.evaluate(() => Object.keys(localStorage).map((key) => `${key}=${localStorage.getItem(key)}`).join('\n'));
    for (const secret of ['Smithson', 'Annabel', 'Jonesworth']) assert.ok(!local.includes(secret), `local storage holds "${secret}"`);
  });

  test('an encrypted backup opens only with its password, as NAME backup DATE.gno', async () => {
    await openThroughInput(page, 'Family.xml', Buffer.from(JONES));
    await startCommand(page, 'backup');
    const box = dialog(page, 'Encrypted Backup');
    await box.waitFor();
    const password = ' spaces count ';
    // Deriving the key takes a moment: the page says that it is working. The
    // note may come and go between two polls, so the page itself watches for it.
    await page.evaluate(() => {
      window.keyProgressSeen = false;
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) if (node.classList?.contains('key-progress')) window.keyProgressSeen = true;
        }
      }).observe(document.body, { childList: true });
    });
    const [download] = await Promise.all([page.waitForEvent('download'), answerPassword(page, 'Encrypted Backup', password, password)]);
    assert.equal(await page.evaluate(() => window.keyProgressSeen), true, 'the progress note was shown');
    const today = new Date().toISOString().slice(0, 10);
    const name = `Family backup ${today}.tressolind`;
    assert.equal(download.suggestedFilename(), name);
    assert.equal(await toastText(page, /backup/), 'Encrypted backup saved');
    const { readFile } = await import('node:fs/promises');
    const bytes = await readFile(await download.path());
    const { decryptEnvelope } = await loadPageModule('page/src/platform/envelope.ts');
    assert.match(new TextDecoder().decode((await decryptEnvelope(new Uint8Array(bytes), password)).subarray(0, 2)), /^PK/, 'the .gno container inside');

    // The recovery copy of this plain document is kept as usual.
    assert.match(await page.evaluate(() => localStorage.getItem('tressolind:last') ?? ''), /Jonesworth/);

    // Cancelled: nothing happens. Trimmed password: refused. As typed: opens.
    await openThroughInput(page, 'Other.xml', Buffer.from(SMITH));
    await dropFiles(page, '#stage', [{ name, bytes }]);
    await dialog(page, `Open ${name}`).locator('.modal-foot .btn', { hasText: 'Cancel' }).click();
    assert.equal((await shown(page)).name, 'Other');
    await clearToast(page);
    await page.setInputFiles('#file', { name, mimeType: 'application/octet-stream', buffer: bytes });
    assert.match(await dialog(page, `Open ${name}`).textContent(), /This file is encrypted\. Enter the password it was saved with\./);
    await answerPassword(page, `Open ${name}`, password.trim());
    assert.equal(await toastText(page, /Could not open/), `Could not open ${name}: Wrong password or damaged file`);
    assert.equal((await shown(page)).name, 'Other', 'a failed open changes nothing');

    // The inbox offers encrypted files and opens them through the same flow.
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), startCommand(page, 'inbox')]);
    assert.equal(await chooser.element().getAttribute('accept'), '.tressolind');
    await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
    await answerPassword(page, `Open ${name}`, password);
    await page.waitForFunction((wanted) => document.getElementById('docName').value === wanted, `Family backup ${today}`);
    assert.equal((await shown(page)).people, 1);
    assert.equal(await page.evaluate(() => localStorage.getItem('tressolind:last')), null, 'no recovery copy of a decrypted document');

    // Sending: the document's name, and what to do with the file.
    await clearToast(page);
    await startCommand(page, 'send');
    assert.match(await dialog(page, 'Send Securely').textContent(), /give it to the recipient separately/);
    const [sent] = await Promise.all([page.waitForEvent('download'), answerPassword(page, 'Send Securely', 'for the recipient', 'for the recipient')]);
    assert.equal(sent.suggestedFilename(), `Family backup ${today}.tressolind`);
    assert.equal(await toastText(page, /Encrypted file saved/), 'Encrypted file saved. Send it with any app; it opens only with the password.');
  });
});
