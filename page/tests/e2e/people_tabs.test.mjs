// The Navigator's People list, the GenoMap tab strip and the Tag Editor in the
// built page: searching and Enter, showing a person from the list, renaming a
// map from its tab (and the renames refused), the tab menu, the active tab
// kept in view among many maps, and custom field definitions saved in one step.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, shown, skipBrowser, startBrowser, toastText } from './harness.mjs';

const DREVO = '/work/shared/corpus/genopro/drevo.gno';

const person = (id, map, x, y, { first = '', last = '', gender = 'M', born = '', died = '', comment = '', extra = '' } = {}) =>
  `<Individual ID="${id}"${extra}>` +
  (first || last ? `<Name><First>${first}</First><Last>${last}</Last></Name>` : '') +
  `<Gender>${gender}</Gender>` +
  (born ? `<Birth><Date>${born}</Date></Birth>` : '') +
  (died ? `<Death><Date>${died}</Date></Death>` : '') +
  (comment ? `<Comment>${comment}</Comment>` : '') +
  `<Position GenoMap="${map}">${x},${y}</Position></Individual>`;

// Two maps; on Main a woman born in 1950, a man 1920–1990, an unnamed person,
// a pet, a copy of Carl and a legend symbol (neither of them people); on Other
// Carl, whose comment mentions 1950.
const FAMILY_XML =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/><GenoMap Name="Other"/></GenoMaps><Individuals>' +
  person('i1', 'Main', 0, 0, { first: 'Anna', last: 'Smith', gender: 'F', born: '1950' }) +
  person('i2', 'Main', 100, 0, { first: 'Bob', last: 'Smith', born: '1920', died: '1990' }) +
  person('i4', 'Main', 200, 0, { gender: '' }) +
  person('i5', 'Main', 300, 0, { first: 'Rex', gender: 'P' }) +
  person('i6', 'Main', 400, 0, { extra: ' IndividualInternalHyperlink="i3"' }) +
  person('i7', 'Main', 500, 0, { first: 'Legend', extra: ' IsLabel="Y"' }) +
  person('i3', 'Other', 2000, -1500, { first: 'Carl', last: 'Jones', comment: 'Met Anna in 1950' }) +
  '</Individuals></GenoPro>';

/** A document of `count` maps, "Map 1" to "Map n", with `active` shown. */
function manyMapsXml(count, active) {
  const maps = Array.from({ length: count }, (_, i) => `<GenoMap Name="Map ${i + 1}"/>`).join('');
  const people = Array.from({ length: count }, (_, i) => person(`i${i + 1}`, `Map ${i + 1}`, 0, 0, { first: `P${i + 1}` })).join('');
  return `<?xml version="1.0" encoding="UTF-8"?><GenoPro><Global><ActiveGenoMap>${active}</ActiveGenoMap></Global><GenoMaps>${maps}</GenoMaps><Individuals>${people}</Individuals></GenoPro>`;
}

describe('People list, GenoMap tabs and Tag Editor', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser({ viewport: { width: 1280, height: 800 } });
    page = browser.page;
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
  });

  async function open(name, xml) {
    await page.keyboard.press('Escape');
    await openThroughInput(page, name, Buffer.from(xml));
    await page.evaluate(() => document.activeElement?.blur());
  }

  const activeMap = async () => /“(.+)”/.exec((await shown(page)).status)[1];
  const selectedIds = () => page.$$eval('#world g.obj.sel', (groups) => groups.map((g) => g.dataset.id).sort());

  /** The list as shown: [name, years, gender icon's drawing present, selected]. */
  const listed = () =>
    page.$$eval('#people li', (items) =>
      items.map((li) => ({
        id: li.dataset.id,
        name: li.querySelector('.person-name').textContent,
        years: li.querySelector('small')?.textContent ?? '',
        on: li.classList.contains('on'),
      })),
    );

  /** The tabs as shown: name, people count, whether active (class and aria-selected agree). */
  const tabs = () =>
    page.$$eval('#mapTabs [role=tab]', (all) =>
      all.map((tab) => {
        const on = tab.classList.contains('on');
        if (on !== (tab.getAttribute('aria-selected') === 'true')) throw new Error('on and aria-selected disagree');
        return [tab.querySelector('span').textContent, Number(tab.querySelector('small').textContent), on];
      }),
    );

  /** The open pop-up menu as [label, enabled] pairs ("-" for separators). */
  const menu = () =>
    page.$$eval('.menu-pop[data-level="0"] > *', (nodes) =>
      nodes.map((n) => (n.tagName === 'HR' ? '-' : [n.querySelector('.menu-label').textContent, !n.disabled])),
    );

  test('the list shows every person with icon, name and years; a search filters it', async () => {
    await open('Family.xml', FAMILY_XML);
    assert.equal(await page.textContent('#peopleCount'), '5', 'no hyperlink copy, no legend symbol');
    assert.equal(await page.getAttribute('#search', 'placeholder'), 'Find (Enter selects all)');
    assert.deepEqual(
      (await listed()).map(({ name, years }) => [name, years]),
      [['Anna Smith', '1950'], ['Bob Smith', '1920–1990'], ['Carl Jones', ''], ['Rex', ''], ['Unnamed', '']],
    );
    assert.equal(await page.locator('#people li svg').count(), 5, 'each entry has its gender icon');

    await page.fill('#search', '1950');
    assert.deepEqual((await listed()).map((e) => e.id), ['i1', 'i3']);
    assert.equal(await page.textContent('#peopleCount'), '5', 'the count stays the whole document');
  });

  test('Enter selects the listed people on the active GenoMap, or says there is none', async () => {
    await open('Family.xml', FAMILY_XML);
    // Ctrl+F reaches the search field and selects what it holds.
    await page.fill('#search', 'old text');
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('Control+f');
    assert.deepEqual(
      await page.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart, document.activeElement.selectionEnd]),
      ['search', 0, 8],
    );

    await page.keyboard.type('1950');
    await page.keyboard.press('Enter');
    // Carl matches too but lies on the other map.
    assert.deepEqual(await selectedIds(), ['i1']);
    assert.deepEqual((await listed()).map((e) => [e.id, e.on]), [['i1', true], ['i3', false]]);
    const centre = await page.evaluate(() => {
      const s = document.getElementById('stage').getBoundingClientRect();
      const p = document.querySelector('#world g.obj.ind[data-id="i1"]').getBoundingClientRect();
      return [p.x + p.width / 2 - (s.x + s.width / 2), p.y + p.height / 2 - (s.y + s.height / 2)];
    });
    assert.ok(Math.hypot(...centre) < 40, `the selection is centred (off by ${centre})`);

    await clearToast(page);
    await page.fill('#search', 'jones');
    await page.press('#search', 'Enter');
    assert.equal(await toastText(page), 'No match on this GenoMap');
    assert.deepEqual(await selectedIds(), ['i1'], 'the selection is unchanged');
    await page.fill('#search', '');
  });

  test('on a document of more than 1,500 people the list follows an edit once the edit is on screen', async () => {
    const people = Array.from({ length: 1600 }, (_, i) =>
      person(`p${i}`, 'Main', (i % 40) * 100, Math.floor(i / 40) * 100, { first: i === 0 ? 'Aaron' : `Zed${i}`, last: 'Large' }),
    ).join('');
    await open('Large.xml', `<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps><Individuals>${people}</Individuals></GenoPro>`);
    const afterFrame = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))));
    await afterFrame();
    assert.equal((await listed())[0].name, 'Aaron Large', 'the list of the opened document is built after its first frame');
    await page.locator('#people li[data-id="p0"]').click();
    await runCommand(page, 'delete');
    await afterFrame();
    const now = await listed();
    assert.ok(now.length > 0 && !now.some((row) => row.id === 'p0'), 'the deleted person has left the list');

    // Typing: the first rows come at once, the rest of the (capped) list right after, marked as selected.
    await page.fill('#search', 'zed');
    await afterFrame();
    const late = (await listed())[300].id;
    await page.locator(`#people li[data-id="${late}"]`).click();
    await page.fill('#search', 'zed1');
    await afterFrame();
    const found = await listed();
    assert.equal(found.length, 500, 'the list is filled up to its cap');
    assert.ok(found.every((row) => row.name.startsWith('Zed1')));
    assert.equal(new Set(found.map((row) => row.id)).size, 500);
    await page.fill('#search', 'zed');
    await afterFrame();
    const marked = (await listed()).filter((row) => row.on).map((row) => row.id);
    assert.deepEqual(marked, [late], 'the selected person is marked also among the rows that came later');
    await page.fill('#search', '');
  });

  test('clicking a person on another GenoMap shows that map, selects and centres the person', async () => {
    await open('Family.xml', FAMILY_XML);
    assert.equal(await activeMap(), 'Main');
    await page.locator('#people li[data-id="i3"]').click();
    assert.equal(await activeMap(), 'Other');
    assert.deepEqual(await tabs(), [['Main', 4, false], ['Other', 1, true]]);
    assert.deepEqual(await selectedIds(), ['i3']);
    assert.equal(await page.locator('#people li.on').getAttribute('data-id'), 'i3');
    const offset = await page.evaluate(() => {
      const s = document.getElementById('stage').getBoundingClientRect();
      const p = document.querySelector('#world g.obj.ind[data-id="i3"]').getBoundingClientRect();
      return Math.hypot(p.x + p.width / 2 - (s.x + s.width / 2), p.y + p.height / 2 - (s.y + s.height / 2));
    });
    assert.ok(offset < 40, `Carl is centred (off by ${offset} px)`);
  });

  test('tabs switch maps; a double-click renames in one undo step; empty, unchanged and used names are refused', async () => {
    await open('Family.xml', FAMILY_XML);
    assert.deepEqual(await tabs(), [['Main', 4, true], ['Other', 1, false]]);
    assert.equal(await page.getAttribute('#mapTabs [data-map="Main"]', 'title'), 'Double-click to rename · right-click for more');
    await page.keyboard.press('m');
    assert.equal((await selectedIds()).length, 1);
    await page.locator('#mapTabs [data-map="Other"]').click();
    assert.equal(await activeMap(), 'Other');
    assert.deepEqual(await selectedIds(), [], 'switching clears the selection');
    await page.locator('#mapTabs [data-map="Main"]').click();

    const rename = async (tab, answer) => {
      await page.locator(`#mapTabs [data-map="${tab}"]`).dblclick();
      const field = page.locator('.modal[aria-label="Rename GenoMap"] input');
      assert.equal(await field.inputValue(), tab);
      await field.fill(answer);
      await page.locator('.modal button', { hasText: 'OK' }).click();
      await page.locator('.modal').waitFor({ state: 'detached' });
    };
    await rename('Main', '  Kids  ');
    assert.deepEqual(await tabs(), [['Kids', 5, true], ['Other', 1, false]], 'the name is trimmed and the people moved with it');

    for (const refused of ['', '   ', 'Kids', 'Other']) {
      await rename('Kids', refused);
      assert.deepEqual((await tabs()).map((t) => t[0]), ['Kids', 'Other'], `"${refused}" is refused`);
    }
    // The refusals left no undo step: one undo takes back the rename.
    await page.keyboard.press('Control+z');
    assert.deepEqual(await tabs(), [['Main', 5, true], ['Other', 1, false]]);

    // The menus' Rename GenoMap… trims the same way.
    const done = runCommand(page, 'renameMap');
    await page.locator('.modal[aria-label="Rename GenoMap"] input').fill('  Kids  ');
    await page.locator('.modal button', { hasText: 'OK' }).click();
    await done;
    assert.deepEqual(await tabs(), [['Kids', 5, true], ['Other', 1, false]]);
    await page.keyboard.press('Control+z');
  });

  test('the tab menu opens on the tab it was asked on, with the entries that apply there', async () => {
    await open('Family.xml', FAMILY_XML);
    const entries = (deleteOn, leftOn, rightOn, sortOn) => [
      ['Insert GenoMap', true], ['Rename GenoMap…', true], ['Delete GenoMap', deleteOn], '-',
      ['Move GenoMap Left', leftOn], ['Move GenoMap Right', rightOn],
      ['Sort GenoMaps by Name', sortOn], ['Sort GenoMaps by Size', sortOn],
    ];
    const cases = [
      { tab: 'Other', expect: entries(true, true, false, true) },
      { tab: 'Main', expect: entries(true, false, true, true) },
    ];
    for (const { tab, expect } of cases) {
      await page.locator(`#mapTabs [data-map="${tab}"]`).click({ button: 'right' });
      assert.equal(await activeMap(), tab, 'the right-clicked map becomes active');
      assert.deepEqual(await menu(), expect, tab);
      await page.keyboard.press('Escape');
    }

    // An entry runs its command: Main moves right.
    await page.locator('#mapTabs [data-map="Main"]').click({ button: 'right' });
    await page.locator('.menu-pop button', { hasText: 'Move GenoMap Right' }).click();
    assert.deepEqual((await tabs()).map((t) => t[0]), ['Other', 'Main']);

    // A document of one map: nothing to delete, move or sort.
    const emptied = runCommand(page, 'new');
    await page.locator('.modal button', { hasText: 'New Document' }).click();
    await emptied;
    await page.locator('#mapTabs [role=tab]').click({ button: 'right' });
    assert.deepEqual(await menu(), entries(false, false, false, false));
    await page.keyboard.press('Escape');

    // The last button inserts a map.
    const add = page.locator('#mapTabs > button.add');
    assert.equal(await add.getAttribute('title'), 'Insert GenoMap');
    await add.click();
    assert.deepEqual(await tabs(), [['GenoMap1', 0, false], ['GenoMap2', 0, true]]);
  });

  test('among many GenoMaps the active tab stays in view, and every tab can be reached', async () => {
    // The strip is scrolled in the animation frame after a redraw: measured after the next two.
    const inView = () =>
      page.evaluate(async () => {
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const strip = document.getElementById('mapTabs').getBoundingClientRect();
        const add = document.querySelector('#mapTabs > .add').getBoundingClientRect();
        const tab = document.querySelector('#mapTabs [role=tab].on').getBoundingClientRect();
        const hit = document.elementFromPoint(tab.x + tab.width / 2, tab.bottom - 3)?.closest('[role=tab]');
        return tab.left >= strip.left - 0.5 && tab.right <= add.left + 0.5 && hit?.classList.contains('on') === true;
      });
    await open('Maps.xml', manyMapsXml(40, 'Map 40'));
    assert.equal((await tabs()).length, 40);
    assert.equal(await activeMap(), 'Map 40');
    assert.ok(await inView(), 'the last map, active on opening');

    await runCommand(page, 'newMap');
    assert.equal(await activeMap(), 'GenoMap41');
    assert.ok(await inView(), 'a new map at the end');

    // The wheel scrolls the strip back to its start (turned over the insert
    // button, which stays in place); the first tab is then clickable.
    const add = await page.locator('#mapTabs > .add').boundingBox();
    await page.mouse.move(add.x + add.width / 2, add.y + add.height / 2);
    for (let i = 0; i < 60; i += 1) await page.mouse.wheel(0, -400);
    await page.waitForFunction(() => document.getElementById('mapTabs').scrollLeft === 0);
    await page.locator('#mapTabs [data-map="Map 1"]').click();
    assert.equal(await activeMap(), 'Map 1');
    assert.ok(await inView());

    // Moving a map along keeps it in view too.
    for (let i = 0; i < 3; i += 1) await runCommand(page, 'mapOrder:right');
    assert.equal((await tabs()).findIndex((t) => t[2]), 3);
    assert.ok(await inView());
  });

  test('the Tag Editor refuses bad names with the reason, and saves the definitions in one undo step', async () => {
    await open('Family.xml', FAMILY_XML);
    const rows = () =>
      page.$$eval('.tag-row', (all) => all.map((row) => [...row.querySelectorAll('input')].map((input) => input.value)));
    const openEditorFromMenu = async () => {
      await page.locator('#menubar > button', { hasText: 'Tools' }).click();
      await page.locator('.menu-pop button', { hasText: 'Tag Editor…' }).click();
      await page.locator('.modal[aria-label="Tag Editor"]').waitFor();
    };
    const addRow = async (name, label = '', description = '') => {
      await page.locator('.modal button', { hasText: '+ Add custom field' }).click();
      const inputs = page.locator('.tag-row').last().locator('input');
      await inputs.nth(0).fill(name);
      await inputs.nth(1).fill(label);
      await inputs.nth(2).fill(description);
    };

    await openEditorFromMenu();
    assert.deepEqual(await rows(), []);
    await addRow('2nd');
    await addRow(' client_no ', 'Client number', 'From the intake form');
    await addRow('école');
    await addRow('');
    assert.deepEqual(
      await page.$$eval('.tag-row:first-child input', (all) => all.map((i) => i.placeholder)),
      ['Name (letters, digits, _)', 'Label shown', 'Description'],
    );
    await page.locator('.modal-foot button', { hasText: 'Save' }).click();
    assert.equal(await page.textContent('.tag-error'), 'Field names may only contain letters, digits and _ : 2nd, école');
    assert.equal(await page.locator('.modal[aria-label="Tag Editor"]').count(), 1, 'the dialog stays open');

    // Removing the bad rows lets it save; the empty row is dropped silently.
    await page.locator('.tag-row').nth(2).getByRole('button', { name: 'Remove' }).click();
    await page.locator('.tag-row').nth(0).getByRole('button', { name: 'Remove' }).click();
    await page.locator('.modal-foot button', { hasText: 'Save' }).click();
    await page.locator('.modal').waitFor({ state: 'detached' });

    await openEditorFromMenu();
    assert.deepEqual(await rows(), [['client_no', 'Client number', 'From the intake form']]);
    await page.locator('.modal-foot button', { hasText: 'Cancel' }).click();

    await page.keyboard.press('Control+z');
    await openEditorFromMenu();
    assert.deepEqual(await rows(), [], 'one undo takes back the whole save');
    await page.keyboard.press('Escape');
  });

  test('a GenoPro file with dotted field names and 40 GenoMaps', { skip: !existsSync(DREVO) && 'corpus absent' }, async () => {
    await page.keyboard.press('Escape');
    await openThroughInput(page, 'drevo.gno', readFileSync(DREVO));
    const maps = await tabs();
    assert.equal(maps.length, 40);
    assert.equal(maps.reduce((sum, t) => sum + t[1], 0), Number(await page.textContent('#peopleCount')), 'every person is on one tab');

    const editing = runCommand(page, 'tagEditor');
    await page.locator('.modal[aria-label="Tag Editor"]').waitFor();
    const names = await page.$$eval('.tag-row input:first-child', (all) => all.map((i) => i.value));
    assert.ok(names.includes('RESI.Place'), names.join(', '));
    await page.locator('.modal-foot button', { hasText: 'Save' }).click();
    await editing;
    assert.equal(await page.locator('.tag-error').count(), 0);
  });

  test('no console errors', () => {
    assert.deepEqual(browser.problems, []);
  });
});
