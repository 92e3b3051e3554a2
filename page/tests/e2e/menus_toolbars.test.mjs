// The menu bar, its pop-up menus and the toolbars in the built page: menu
// order and opening rules, check marks and disabled entries, bookmarks,
// submenus at the window's edge, enabling and pressed buttons for real
// selections, glyphs following the notation, the touch strip and its
// explanations, and rebuilding after a translation.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, skipBrowser, startBrowser, toastText } from './harness.mjs';

const person = (id, gender, x, y) => `<Individual ID="${id}"><Gender>${gender}</Gender><Position>${x},${y}</Position></Individual>`;
const documentOf = (body) => `<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/></GenoMaps>${body}</GenoPro>`;

// A couple with their family and a lone third person.
const COUPLE = documentOf(
  '<Individuals>' +
    person('ind1', 'M', 0, 0) +
    person('ind2', 'F', 100, 0) +
    person('ind3', 'M', 300, 0) +
    '</Individuals>' +
    '<Families><Family ID="fam1"><Position>50,-40<Top><Left>0,-40</Left><Right>100,-40</Right></Top></Position></Family></Families>' +
    '<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind1"/>' +
    '<PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind2"/></PedigreeLinks>',
);

const bookmark = (i) => (i === 3 ? `<Bookmark GenoMap="Main" Position="0,0" Zoom="100"/>` : `<Bookmark ID="bm${i}" Name="Place ${i}" GenoMap="Main" Position="${i * 10},0" Zoom="100"/>`);
const TWELVE_BOOKMARKS = documentOf(`<Individuals>${person('ind1', 'M', 0, 0)}</Individuals><Bookmarks>${Array.from({ length: 12 }, (_, i) => bookmark(i)).join('')}</Bookmarks>`);

/** The entries of an open menu level: "-" for a rule, else label, key, check and state. */
function menuEntries(page, level = 0) {
  return page.$$eval(`.menu-pop[data-level="${level}"] > *`, (items) =>
    items.map((item) =>
      item.tagName === 'HR'
        ? '-'
        : {
            label: item.querySelector('.menu-label').textContent,
            key: item.querySelector('kbd')?.textContent ?? '',
            checked: item.getAttribute('aria-checked'),
            disabled: item.disabled,
            sub: !!item.querySelector('.sub-arrow'),
          },
    ),
  );
}

const labels = (entries) => entries.map((e) => (e === '-' ? '-' : e.label));

describe('menu bar and toolbars', { skip: skipBrowser }, () => {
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

  async function openXml(xml) {
    await page.keyboard.press('Escape');
    await openThroughInput(page, 'fixture.xml', Buffer.from(xml));
  }

  async function select(...ids) {
    await runCommand(page, 'selectNone');
    for (const [i, id] of ids.entries()) {
      const target = page.locator(`#world g.obj[data-id="${id}"] .hit`).first();
      await target.click({ modifiers: i === 0 ? [] : ['Shift'], force: true });
    }
  }

  /** Enabled state of toolbar buttons by command id. */
  function enabled(...ids) {
    return page.evaluate(
      (list) => Object.fromEntries(list.map((id) => [id, !document.querySelector(`#toolbar .tb[data-tool="${id}"]`).disabled])),
      ids,
    );
  }

  test('eight menus in order; a second click closes, hovering moves between them, outside presses and Escape close', async () => {
    const titles = await page.$$eval('#menubar > button', (b) => b.map((x) => x.textContent));
    assert.deepEqual(titles, ['File', 'Edit', 'View', 'Display', 'Table Layout', 'Tools', 'Language', 'Help']);

    const file = page.locator('#menubar > button', { hasText: 'File' });
    await file.click();
    assert.deepEqual(labels(await menuEntries(page)), [
      'New', 'Open…', 'Save', '-', 'Open from Database…', 'Save to Database…', '-', 'Backup (encrypted)…',
      'Send… (encrypted file)', 'Open Inbox and Backups…', '-', 'Import File… (GEDCOM)', 'Export', '-', 'Page Layout…',
      'Print…', '-', 'Link Photo Folder…',
    ]);
    const box = await file.boundingBox();
    const menu = await page.locator('.menu-pop[data-level="0"]').boundingBox();
    assert.equal(Math.round(menu.x), Math.round(box.x));
    assert.equal(Math.round(menu.y), Math.round(box.y + box.height + 2));
    assert.ok(await file.evaluate((b) => b.classList.contains('open')));

    await page.locator('#menubar > button', { hasText: 'Help' }).hover();
    assert.deepEqual(labels(await menuEntries(page)), ['Keyboard Shortcuts and About…', '-', 'Check for Updates…']);
    assert.equal(await page.locator('#menubar > button.open').textContent(), 'Help');

    await page.locator('#menubar > button', { hasText: 'Help' }).click();
    assert.equal(await page.locator('.menu-pop').count(), 0);
    assert.equal(await page.locator('#menubar > button.open').count(), 0);

    await file.click();
    await page.mouse.click(600, 500);
    assert.equal(await page.locator('.menu-pop').count(), 0);
    await file.click();
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.menu-pop').count(), 0);
    assert.equal(await page.locator('#menubar > button.open').count(), 0);
  });

  test('arrow keys move through menus and submenus; Enter runs the focused entry', async () => {
    const focused = () => page.evaluate(() => document.activeElement.querySelector('.menu-label')?.textContent ?? null);
    await page.locator('#menubar > button', { hasText: 'View' }).click();
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), 'Symbol notation');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('.menu-pop').count(), 2);
    assert.equal(await focused(), 'McGoldrick / MFI 2023 genogram');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.locator('.menu-pop').count(), 1);
    assert.equal(await focused(), 'Symbol notation');
    await page.keyboard.press('ArrowUp');
    assert.equal(await focused(), 'Keep Recovery Copy on This Device', 'up from the first entry wraps to the last');
    await page.keyboard.press('Escape');

    await page.locator('#menubar > button', { hasText: 'Help' }).click();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.locator('.modal[aria-label]').waitFor();
    assert.equal(await page.locator('.menu-pop').count(), 0);
    await page.keyboard.press('Escape');
    await page.locator('.modal').waitFor({ state: 'detached' });
  });

  test('Edit: undo follows its stack, commands still to come are disabled, read-only shows its check', async () => {
    await runCommand(page, 'new');
    await page.evaluate(() => window.__tressolind.runCommand('selectNone'));
    const edit = page.locator('#menubar > button', { hasText: 'Edit' });
    // A fresh document may carry the undo steps of earlier tests: undo them all.
    while (await page.evaluate(() => !document.getElementById('undoBtn').disabled)) await runCommand(page, 'undo');
    await edit.click();
    let entries = await menuEntries(page);
    const byLabel = (list, label) => list.find((e) => e !== '-' && e.label === label);
    assert.equal(byLabel(entries, 'Undo').disabled, true);
    assert.equal(byLabel(entries, 'Undo').key, 'Ctrl+Z');
    assert.equal(byLabel(entries, 'Delete').disabled, false);
    assert.equal(byLabel(entries, 'Read-Only Protect').checked, 'false');
    await page.keyboard.press('Escape');

    await runCommand(page, 'male');
    await edit.click();
    entries = await menuEntries(page);
    assert.equal(byLabel(entries, 'Undo').disabled, false);
    await page.locator('.menu-pop button', { hasText: 'Read-Only Protect' }).click();
    await edit.click();
    assert.equal(byLabel(await menuEntries(page), 'Read-Only Protect').checked, 'true');
    await page.locator('.menu-pop button', { hasText: 'Read-Only Protect' }).click();
  });

  test('a check entry runs its command and shows the new state next time', async () => {
    const view = page.locator('#menubar > button', { hasText: 'View' });
    await view.click();
    const grid = (await menuEntries(page)).find((e) => e !== '-' && e.label === 'Grid Lines');
    await page.locator('.menu-pop button', { hasText: 'Grid Lines' }).click();
    assert.equal(await page.locator('.menu-pop').count(), 0, 'running an entry closes the menus');
    await view.click();
    const after = (await menuEntries(page)).find((e) => e !== '-' && e.label === 'Grid Lines');
    assert.notEqual(after.checked, grid.checked);
    assert.equal(await page.locator('#toolbar .tb[data-tool="gridLines"]').evaluate((b) => b.classList.contains('on')), after.checked === 'true');
    await page.locator('.menu-pop button', { hasText: 'Grid Lines' }).click();
  });

  test('twelve bookmarks: twelve entries, the first nine with Ctrl+1 to Ctrl+9; running one jumps', async () => {
    await openXml(TWELVE_BOOKMARKS);
    await page.locator('#menubar > button', { hasText: 'View' }).click();
    const bookmarksItem = page.locator('.menu-pop[data-level="0"] button', { hasText: 'Bookmarks' });
    await bookmarksItem.click();
    assert.equal(await page.locator('.menu-pop').count(), 2, 'clicking a submenu item keeps the menu open');
    const entries = (await menuEntries(page, 1)).slice(2);
    assert.equal(entries.length, 12);
    assert.deepEqual(
      entries.map((e) => e.key),
      ['Ctrl+1', 'Ctrl+2', 'Ctrl+3', 'Ctrl+4', 'Ctrl+5', 'Ctrl+6', 'Ctrl+7', 'Ctrl+8', 'Ctrl+9', '', '', ''],
    );
    assert.equal(entries[0].label, 'Place 0  (Main)');
    assert.equal(entries[3].label, '#4  (Main)', 'a bookmark without a name is numbered');
    await page.locator('.menu-pop[data-level="1"] button', { hasText: 'Place 11' }).click();
    assert.equal(await page.locator('.menu-pop').count(), 0);
  });

  test('the More menu holds every menu; a submenu at the right edge opens to the left of its item', async () => {
    const narrow = await browser.newPage();
    await narrow.setViewportSize({ width: 700, height: 700 });
    await openEditor(narrow, browser.url);
    await narrow.click('#moreBtn');
    const top = await narrow.$$eval('.menu-pop[data-level="0"] .menu-label', (l) => l.map((x) => x.textContent));
    assert.deepEqual(top, ['File', 'Edit', 'View', 'Display', 'Table Layout', 'Tools', 'Language', 'Help']);
    const item = narrow.locator('.menu-pop[data-level="0"] button', { hasText: 'View' });
    await item.hover();
    const parent = await item.boundingBox();
    const sub = await narrow.locator('.menu-pop[data-level="1"]').boundingBox();
    assert.ok(sub.x + sub.width <= 700 - 4 + 0.5, 'inside the window');
    assert.ok(sub.x < parent.x, `opens to the left (${sub.x} < ${parent.x})`);
    await narrow.click('#moreBtn');
    assert.equal(await narrow.locator('.menu-pop').count(), 0, 'a second click closes it');
    await narrow.close();
  });

  test('buttons are enabled by what is selected', async () => {
    await openXml(COUPLE);
    await select('fam1');
    assert.deepEqual(await enabled('son', 'daughter', 'child', 'spouse', 'twins', 'cut'), {
      son: true,
      daughter: true,
      child: true,
      spouse: false,
      twins: false,
      cut: true,
    });
    await select('ind1', 'ind2', 'fam1');
    assert.deepEqual(await enabled('twins', 'arrangeSel', 'sym:Immigration', 'sym:Secret', 'preset:790', 'son'), {
      twins: true,
      arrangeSel: true,
      'sym:Immigration': false,
      'sym:Secret': false,
      'preset:790': true,
      son: false,
    });
    await select('ind3');
    assert.deepEqual(await enabled('spouse', 'sym:Immigration', 'hyperlink:*new', 'arrangeSel'), {
      spouse: true,
      'sym:Immigration': true,
      'hyperlink:*new': true,
      arrangeSel: false,
    });
  });

  test('toolbar buttons run their commands and show pressed states', async () => {
    await openXml(COUPLE);
    await select('ind3');
    await page.click('#toolbar .tb[data-tool="index"]');
    const index = page.locator('#toolbar .tb[data-tool="index"]');
    assert.ok(await index.evaluate((b) => b.classList.contains('on')), 'the index person is shown pressed');
    await page.click('#toolbar .tb[data-tool="preset:776"]');
    await page.click('#toolbar .tb[data-tool="sym:Immigration"]');
    const saved = await page.evaluate(() => {
      // The recovery copy holds the current document text.
      return JSON.parse(localStorage.getItem('tressolind:last')).xml;
    });
    assert.match(saved, /<SpecialSymbol[^>]*Symbol="Immigration"/);
    assert.match(saved, /Enable="b"/);
    assert.match(saved, /<Fill Mask="1"><Top Left="#FE0000"\/><\/Fill>/);

    await select('ind1', 'ind2');
    await page.keyboard.press('e');
    await page.click('#world g.obj.emo .hit', { force: true });
    await page.click('#toolbar .tb[data-tool="emo:Hostile"]');
    const pressed = await page.$$eval('#toolbar .tb.g.on', (b) => b.map((x) => x.dataset.tool));
    assert.deepEqual(pressed, ['emo:Hostile']);
  });

  test('picks from the genogram toolbar: a divorce mark where the couple line is clicked, a social relationship', async () => {
    await openXml(COUPLE);
    const recovered = () => page.evaluate(() => JSON.parse(localStorage.getItem('tressolind:last')).xml);
    await page.click('#toolbar .tb[data-tool="mark:d"]');
    assert.equal(await toastText(page, /couple line/), 'Click the couple line where the mark goes. Esc cancels.');
    await page.locator('#world g.obj[data-id="ind3"] .hit').first().click({ force: true });
    assert.equal(await toastText(page, /Click on/), 'Click on a couple line.');
    await page.click('#toolbar .tb[data-tool="mark:d"]');
    // A quarter of the way along the couple line from (0, 40) to (100, 40) on the canvas.
    const at = await page.evaluate(() => {
      const [s, x, y] = /scale\(([^)]+)\) translate\(([^ ]+) ([^)]+)\)/
        .exec(document.getElementById('world').getAttribute('transform'))
        .slice(1)
        .map(Number);
      const rect = document.getElementById('stage').getBoundingClientRect();
      return { x: rect.left + (25 + x) * s, y: rect.top + (40 + y) * s };
    });
    await page.mouse.click(at.x, at.y);
    assert.match(await recovered(), /<Relationships>d25<\/Relationships>/);

    await select('ind3');
    await page.click('#toolbar .tb[data-tool="socialRel"]');
    await page.locator('#world g.obj[data-id="ind3"] .hit').first().click({ force: true });
    assert.equal(await toastText(page, /Pick another/), 'Pick another person or organization.');
    await page.click('#toolbar .tb[data-tool="socialRel"]');
    await page.locator('#world g.obj[data-id="ind1"] .hit').first().click({ force: true });
    assert.match(await recovered(), /<SocialRelationship Connection="Other" Entity1="ind3" Entity2="ind1">/);
  });

  test('switching the notation draws the emotional glyphs again', async () => {
    const drawing = () => page.locator('#toolbar .tb[data-tool="emo:Distant"] svg').innerHTML();
    await runCommand(page, 'notation:mcgoldrick');
    const mcgoldrick = await drawing();
    await runCommand(page, 'notation:genopro');
    const genopro = await drawing();
    assert.notEqual(genopro, mcgoldrick);
    assert.match(mcgoldrick, /stroke-dasharray="3 3"/);
    assert.match(genopro, /stroke-dasharray="6 4"/);
    await runCommand(page, 'notation:mcgoldrick');
    assert.equal(await drawing(), mcgoldrick);
  });

  test('translating the menus rebuilds the menu bar and the toolbar tips', async () => {
    // The command waits for the dialog, so it is started without waiting.
    await page.evaluate(() => void window.__tressolind.runCommand('translate'));
    await page.locator('.modal input[aria-label="File"]').fill('Fichier');
    await page.locator('.modal input[aria-label="New Male (M)"]').fill('Nouvel homme (M)');
    await page.locator('.modal button', { hasText: 'Save' }).click();
    assert.equal(await page.locator('#menubar > button').first().textContent(), 'Fichier');
    assert.equal(await page.locator('#toolbar .tb[data-tool="male"]').getAttribute('title'), 'Nouvel homme (M)');
    await runCommand(page, 'translateReset');
    assert.equal(await page.locator('#menubar > button').first().textContent(), 'File');
  });
});

describe('toolbars on a touch layout', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser({ viewport: { width: 900, height: 700 } });
    page = browser.page;
    await openEditor(page, browser.url, '?ios');
  });

  after(async () => {
    await browser?.close();
  });

  /** A finger held on a toolbar button for `ms` milliseconds. */
  async function holdButton(id, ms) {
    const button = page.locator(`#toolbar .tb[data-tool="${id}"]`);
    // The touch toolbar scrolls sideways; bring the button into view first.
    await button.evaluate((b) => b.scrollIntoView({ inline: 'center' }));
    const box = await button.boundingBox();
    await hold(box.x + box.width / 2, box.y + box.height / 2, ms);
  }

  /** A finger held on a point for `ms` milliseconds. */
  async function hold(x, y, ms) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.waitForTimeout(ms);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  }

  test('one toolbar at a time, chosen from the strip', async () => {
    const strip = await page.$$eval('#toolbar .bar-tabs > button', (b) => b.map((x) => [x.textContent, x.title, x.classList.contains('on')]));
    assert.deepEqual(strip, [
      ['Draw', 'Standard', true],
      ['Select', 'Navigation', false],
      ['Emotions', 'Emotional Relationships', false],
      ['Genogram', 'Genogram', false],
    ]);
    const visible = () => page.$$eval('#toolbar .tbar', (bars) => bars.filter((b) => !b.hidden).map((b) => b.dataset.bar));
    assert.deepEqual(await visible(), ['standard']);
    await page.click('#toolbar .bar-tabs > button[data-bar="genogram"]');
    assert.deepEqual(await visible(), ['genogram']);
    await page.click('#toolbar .bar-tabs > button[data-bar="standard"]');
  });

  test('pressing a disabled button says why; a long press on an enabled one shows its tip and runs nothing', async () => {
    while (await page.evaluate(() => !document.getElementById('undoBtn').disabled)) await runCommand(page, 'undo');
    await clearToast(page);
    await holdButton('undo', 50);
    assert.equal(await toastText(page), 'Undo: nothing to undo yet');

    await clearToast(page);
    await holdButton('son', 50);
    assert.equal(await toastText(page), 'New Son: select a person or a couple line first');

    const before = await page.locator('#status').textContent();
    await clearToast(page);
    await holdButton('male', 700);
    assert.equal(await toastText(page), 'New Male');
    await page.waitForTimeout(100);
    assert.equal(await page.locator('#status').textContent(), before, 'the click after the long press is swallowed');
  });
});
