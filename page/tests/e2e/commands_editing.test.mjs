// Commands run from the keyboard and the dispatcher in the built page: the
// keyboard's family-building flow with the selection that follows each step,
// undo and redo, read-only, ids that name nothing, AutoArrange's guards and
// pick mode.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, runCommand, shown, skipBrowser, startBrowser, toastText } from './harness.mjs';

const READ_ONLY_MESSAGE = 'This document is read-only (Edit › Read-Only Protect).';

describe('commands', { skip: skipBrowser }, () => {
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

  /** The counts of the status line: people on the map, in the document, families. */
  async function counts() {
    const { status } = await shown(page);
    const match = /^(\d+) people on “.+” · (\d+) in document · (\d+) families$/.exec(status);
    assert.ok(match, `status line: ${status}`);
    return { onMap: Number(match[1]), total: Number(match[2]), families: Number(match[3]) };
  }

  /** The drawn objects that are selected, as { kind, id }. */
  function selected() {
    return page.$$eval('#world g.obj.sel', (groups) =>
      groups.map((g) => ({ kind: g.classList.contains('ind') ? 'ind' : g.classList.contains('fam') ? 'fam' : g.getAttribute('class'), id: g.dataset.id })),
    );
  }

  /** Starts from an empty document (confirming the question when there are people). */
  async function startAfresh() {
    await page.keyboard.press('Escape');
    const run = runCommand(page, 'new');
    if ((await counts()).total > 0) {
      await page.locator('.modal button', { hasText: 'New Document' }).click();
    }
    await run;
    assert.equal((await counts()).total, 0);
    await clearToast(page);
  }

  async function press(key) {
    await page.keyboard.press(key);
    return { counts: await counts(), selected: await selected() };
  }

  test('the keyboard builds a family, each new person or family selected for the next key', async () => {
    await startAfresh();
    const man = await press('m');
    assert.deepEqual(man.counts, { onMap: 1, total: 1, families: 0 });
    assert.equal(man.selected.length, 1);
    assert.equal(man.selected[0].kind, 'ind');
    assert.match((await shown(page)).status2, /^1 selected · /);

    // New parents of the man: a couple above him, their family selected.
    const parents = await press('p');
    assert.deepEqual(parents.counts, { onMap: 3, total: 3, families: 1 });
    assert.deepEqual(parents.selected.map((s) => s.kind), ['fam']);
    const parentsFamily = parents.selected[0].id;

    // A mate needs a person: with the family selected nothing is made.
    await clearToast(page);
    await page.keyboard.press('f');
    assert.equal(await toastText(page), 'Select a person first.');
    assert.deepEqual(await counts(), parents.counts);

    // A son of that family: a brother of the man, selected.
    const son = await press('s');
    assert.deepEqual(son.counts, { onMap: 4, total: 4, families: 1 });
    assert.deepEqual(son.selected.map((s) => s.kind), ['ind']);
    assert.notEqual(son.selected[0].id, man.selected[0].id);

    // His mate: a new person and a new family; the mate is selected, not the son.
    const mate = await press('f');
    assert.deepEqual(mate.counts, { onMap: 5, total: 5, families: 2 });
    assert.equal(mate.selected.length, 1);
    assert.equal(mate.selected[0].kind, 'ind');
    assert.notEqual(mate.selected[0].id, son.selected[0].id);

    // A daughter of the couple, from the mate.
    const daughter = await press('d');
    assert.deepEqual(daughter.counts, { onMap: 6, total: 6, families: 2 });
    assert.deepEqual(daughter.selected.map((s) => s.kind), ['ind']);

    // Parents of the daughter exist already: her family is selected and nobody is made.
    const existing = await press('p');
    assert.deepEqual(existing.counts, daughter.counts);
    assert.deepEqual(existing.selected.map((s) => s.kind), ['fam']);
    assert.notEqual(existing.selected[0].id, parentsFamily);

    // Every step was one undo step (the last one changed nothing and still counts).
    const afterEach = [existing, daughter, mate, son, parents, man].map((step) => step.counts);
    const seen = [];
    for (let i = 0; i < afterEach.length; i++) {
      seen.push(await counts());
      await page.keyboard.press('Control+z');
    }
    assert.deepEqual(seen, afterEach);
    assert.deepEqual(await counts(), { onMap: 0, total: 0, families: 0 });
    assert.equal((await shown(page)).redo, true);

    // Redo by both shortcuts, back to the whole family.
    for (let i = 0; i < 3; i++) await page.keyboard.press('Control+Shift+Z');
    assert.deepEqual(await counts(), son.counts);
    for (let i = 0; i < 3; i++) await page.keyboard.press('Control+y');
    assert.deepEqual(await counts(), existing.counts);
    assert.equal((await shown(page)).redo, false);
  });

  test('keys typed into a text field are text, not commands', async () => {
    await startAfresh();
    for (const field of ['#search', '#docName']) {
      await page.click(field);
      await page.keyboard.type('mwfs');
      assert.equal((await counts()).total, 0, field);
    }
    await page.fill('#search', '');
    await page.locator('#search').blur();
  });

  test('read-only refuses changes with its message; undo still works', async () => {
    await startAfresh();
    await page.keyboard.press('m');
    await page.keyboard.press('f');
    runCommand(page, 'readOnly');
    assert.equal(await toastText(page, /Read-only/), "Read-only: the document can't be changed");
    assert.ok(await page.locator('body.read-only').count());

    const before = await counts();
    for (const change of ['m', 's', 'Delete']) {
      await clearToast(page);
      await page.keyboard.press(change);
      assert.equal(await toastText(page), READ_ONLY_MESSAGE, change);
      assert.deepEqual(await counts(), before, change);
    }
    await clearToast(page);
    await runCommand(page, 'arrangeTrivial');
    assert.equal(await toastText(page), READ_ONLY_MESSAGE);

    await page.keyboard.press('Control+z');
    assert.deepEqual(await counts(), { onMap: 1, total: 1, families: 0 });

    await clearToast(page);
    runCommand(page, 'readOnly');
    assert.equal(await toastText(page, /Editing/), 'Editing enabled');
    await page.keyboard.press('m');
    assert.equal((await counts()).total, 2);
  });

  test('ids that name no command, or a prefix with an argument it does not know, do nothing', async () => {
    await startAfresh();
    await page.keyboard.press('m');
    await clearToast(page);
    const state = () =>
      page.evaluate(() => ({
        world: document.getElementById('world').innerHTML,
        status: document.getElementById('status').textContent,
        zoom: document.getElementById('zoomVal').textContent,
        toast: document.getElementById('toast').textContent,
      }));
    const before = await state();
    for (const id of ['nosuch', 'nosuch:1', ':male', 'zoom', 'male:', 'notation:comic', 'tag:Everything', 'mapOrder:up', 'zoom:abc']) {
      await runCommand(page, id);
      assert.deepEqual(await state(), before, id);
    }
    // A page button naming an unknown command is just as quiet.
    await page.evaluate(() => {
      const button = document.createElement('button');
      button.id = 'unknownCommand';
      button.dataset.cmd = 'frobnicate';
      button.textContent = 'x';
      document.body.append(button);
    });
    await page.click('#unknownCommand');
    assert.deepEqual(await state(), before);
    await page.evaluate(() => document.getElementById('unknownCommand').remove());
  });

  test('AutoArrange leaves a map of fewer than three objects alone; a selection of one is refused', async () => {
    await startAfresh();
    await page.keyboard.press('m');
    await page.keyboard.press('w');
    const world = () => page.$eval('#world', (w) => w.innerHTML);
    const drawn = await world();
    await page.keyboard.press('a');
    assert.equal(await world(), drawn);
    // No undo step was made: one undo takes the woman away.
    await page.keyboard.press('Control+z');
    assert.equal((await counts()).total, 1);
    await page.keyboard.press('Control+y');

    await clearToast(page);
    await page.keyboard.press('Shift+A');
    assert.equal(await toastText(page), 'Select the people and families to arrange first (Shift+drag).');

    // With three objects it arranges, as one undo step.
    await page.keyboard.press('m');
    await page.keyboard.press('a');
    await page.keyboard.press('Control+z');
    assert.equal((await counts()).total, 3, 'the first undo reverts the arrangement only');
    await page.keyboard.press('Control+z');
    assert.equal((await counts()).total, 2);
  });

  test('pick mode: refused without a person, prompted with one, left by Escape before the selection clears', async () => {
    await startAfresh();
    await clearToast(page);
    await runCommand(page, 'linkChild');
    assert.equal(await toastText(page), 'Select a person first.');
    assert.equal(await page.locator('#canvas.picking').count(), 0);

    await page.keyboard.press('m');
    await clearToast(page);
    await runCommand(page, 'linkMate');
    assert.equal(await toastText(page), 'Click the person to link as mate. Esc cancels.');
    assert.equal(await page.locator('#canvas.picking').count(), 1);

    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#canvas.picking').count(), 0);
    assert.equal((await selected()).length, 1, 'the first Escape only leaves pick mode');
    await page.keyboard.press('Escape');
    assert.equal((await selected()).length, 0);
  });

  test('Ctrl+digit restores a bookmark by number, or says there is none', async () => {
    await startAfresh();
    await clearToast(page);
    await page.keyboard.press('Control+5');
    assert.equal(await toastText(page), 'No bookmark #5');

    await runCommand(page, 'zoom:150');
    const made = runCommand(page, 'bookmarkNew');
    await page.locator('.modal input').fill('Home');
    await page.keyboard.press('Enter');
    await made;
    await runCommand(page, 'zoom:50');
    await page.keyboard.press('Control+1');
    assert.equal(await page.textContent('#zoomVal'), '150%');
  });

  test('the Family Wizard makes the couple and their children and selects them all', async () => {
    await startAfresh();
    const done = runCommand(page, 'wizard');
    const dialog = page.locator('.modal');
    await dialog.locator('input[name=fatherFirst]').fill('Tom');
    await dialog.locator('input[name=fatherLast]').fill('Lee');
    await dialog.locator('select[name=relation]').selectOption('Cohabitation');
    await dialog.locator('input[name=sons]').fill(' 2 ');
    await dialog.locator('input[name=daughters]').fill('Ann, , Eve');
    await dialog.locator('button', { hasText: 'Create family' }).click();
    await done;
    assert.deepEqual(await counts(), { onMap: 6, total: 6, families: 1 });
    assert.match((await shown(page)).status2, /^7 selected · /);
    // One transaction: one undo removes all of it.
    await page.keyboard.press('Control+z');
    assert.equal((await counts()).total, 0);

    // Cancelling makes nothing.
    const cancelled = runCommand(page, 'wizard');
    await page.locator('.modal input[name=sons]').fill('3');
    await page.locator('.modal button', { hasText: 'Cancel' }).click();
    await cancelled;
    assert.equal((await counts()).total, 0);
  });

  test('GenoMaps: insert, rename (refusing a used name), reorder and delete', async () => {
    await startAfresh();
    const mapName = async () => /“(.+)”/.exec((await shown(page)).status)[1];
    const answer = async (id, fill, button) => {
      const run = runCommand(page, id);
      if (fill !== undefined) await page.locator('.modal input').fill(fill);
      await page.locator('.modal button', { hasText: button }).click();
      await run;
    };
    await runCommand(page, 'newMap');
    assert.equal(await mapName(), 'GenoMap2');
    await page.keyboard.press('m');

    await answer('renameMap', 'Kids', 'OK');
    assert.equal(await mapName(), 'Kids');
    // A used name renames nothing and leaves no undo step: one undo removes the rename.
    await answer('renameMap', 'GenoMap1', 'OK');
    assert.equal(await mapName(), 'Kids');
    await page.keyboard.press('Control+z');
    assert.equal(await mapName(), 'GenoMap2');
    await page.keyboard.press('Control+y');

    await runCommand(page, 'mapOrder:left');
    const tabs = () => page.$$eval('#mapTabs [data-map]', (els) => els.map((e) => e.dataset.map));
    assert.deepEqual((await tabs()).slice(0, 2), ['Kids', 'GenoMap1']);

    await answer('deleteMap', undefined, 'Delete');
    assert.equal(await mapName(), 'GenoMap1');
    assert.deepEqual(await counts(), { onMap: 0, total: 0, families: 0 });
  });

  test('a hyperlink shows the person on a new GenoMap; the jump goes back', async () => {
    await startAfresh();
    const mapName = async () => /“(.+)”/.exec((await shown(page)).status)[1];
    await clearToast(page);
    await runCommand(page, 'hyperlink:*new');
    assert.equal(await toastText(page), 'Select a person first.');

    await page.keyboard.press('m');
    const person = (await selected())[0].id;
    const made = runCommand(page, 'hyperlink:*new');
    assert.equal(await page.locator('.modal input').inputValue(), 'GenoMap2');
    await page.locator('.modal button', { hasText: 'OK' }).click();
    await made;
    assert.equal(await mapName(), 'GenoMap2');
    const copy = await selected();
    assert.equal(copy.length, 1);
    assert.notEqual(copy[0].id, person);

    await runCommand(page, 'hyperlinkJump:next');
    assert.equal(await mapName(), 'GenoMap1');
    assert.deepEqual((await selected()).map((s) => s.id), [person]);
  });

  test('no console errors', () => {
    assert.deepEqual(browser.problems, []);
  });
});
