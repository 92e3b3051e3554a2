// The canvas's context menu in the built page: which menu a right click
// opens for what is under the pointer and what is selected, items that act
// at the pressed point, submenus at the window's edge, the long press on a
// touch layout, cut and paste as single undo steps, Escape and focus.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, skipBrowser, startBrowser, toastText } from './harness.mjs';

const person = (id, name, gender, x, y) =>
  `<Individual ID="${id}"><Name>${name}</Name><Gender>${gender}</Gender><Position GenoMap="Main">${x},${y}</Position></Individual>`;
const family = (id, x, left, right) =>
  `<Family ID="${id}"><Position GenoMap="Main">${x},-40<Top><Left>${left},-40</Left><Right>${right},-40</Right></Top></Position></Family>`;
const link = (kind, fam, ind, extra = '') => `<PedigreeLink PedigreeLink="${kind}" Family="${fam}" Individual="${ind}"${extra}/>`;

// Ann and Bo with twin sons Cy and Dan and a son Gus; Eve and Finn, a second
// couple to the right, with an emotional relationship between Ann and Eve.
const FAMILIES =
  '<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="Main"/><GenoMap Name="Other"/></GenoMaps>' +
  '<Individuals>' +
  person('ind1', 'Ann Lee', 'F', 0, 0) +
  person('ind2', 'Bo Lee', 'M', 100, 0) +
  person('ind3', 'Cy Lee', 'M', 20, -120) +
  person('ind4', 'Dan Lee', 'M', 80, -120) +
  person('ind5', 'Eve Roe', 'F', 400, 0) +
  person('ind6', 'Finn Roe', 'M', 500, 0) +
  person('ind7', 'Gus Lee', 'M', 160, -120) +
  '</Individuals>' +
  '<Families>' +
  family('fam1', 50, 0, 100) +
  family('fam2', 450, 400, 500) +
  '</Families>' +
  '<PedigreeLinks>' +
  link('Parent', 'fam1', 'ind1') +
  link('Parent', 'fam1', 'ind2') +
  link('Biological', 'fam1', 'ind3', ' Twin="tw1"') +
  link('Biological', 'fam1', 'ind4', ' Twin="tw1"') +
  link('Biological', 'fam1', 'ind7') +
  link('Parent', 'fam2', 'ind5') +
  link('Parent', 'fam2', 'ind6') +
  '</PedigreeLinks>' +
  '<Twins><Twin ID="tw1"><Position GenoMap="Main">50</Position></Twin></Twins>' +
  '<EmotionalRelationships><EmotionalRelationship ID="emo1" EmotionalLink="Friendship" Entity1="ind1" Entity2="ind5"/></EmotionalRelationships>' +
  '</GenoPro>';

const TAIL = ['Move To GenoMap', 'Position', 'Size', 'Select', '-', 'Cut', 'Copy', 'Delete', '-', 'Properties…'];

/** The entries of an open menu level: labels, "-" for separators. */
function menuLabels(page, level = 0) {
  return page.$$eval(`.menu-pop[data-level="${level}"] > *`, (nodes) =>
    nodes.map((n) => (n.tagName === 'HR' ? '-' : n.querySelector('.menu-label')?.textContent ?? '')),
  );
}

/** One entry of an open level by label: disabled, checked and shortcut. */
function menuItem(page, label, level = 0) {
  return page.$$eval(
    `.menu-pop[data-level="${level}"] > button`,
    (buttons, wanted) => {
      const b = buttons.find((x) => x.querySelector('.menu-label')?.textContent === wanted);
      return b ? { disabled: b.disabled, checked: b.getAttribute('aria-checked'), key: b.querySelector('kbd')?.textContent ?? '' } : null;
    },
    label,
  );
}

function clickItem(page, label, level = 0) {
  return page.locator(`.menu-pop[data-level="${level}"] > button`, { has: page.locator('.menu-label', { hasText: new RegExp(`^${label}$`) }) }).click();
}

function hoverItem(page, label, level = 0) {
  return page.locator(`.menu-pop[data-level="${level}"] > button`, { has: page.locator('.menu-label', { hasText: new RegExp(`^${label}$`) }) }).hover();
}

describe('canvas context menu', { skip: skipBrowser }, () => {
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

  /** The client point where a document point (y up) is drawn. */
  function client(x, y) {
    return page.evaluate(
      ([wx, wy]) => {
        const m = document.getElementById('world').getScreenCTM();
        return { x: m.a * wx + m.e, y: m.d * -wy + m.f };
      },
      [x, y],
    );
  }

  async function open() {
    await page.keyboard.press('Escape');
    await openThroughInput(page, 'Families.xml', Buffer.from(FAMILIES));
    await runCommand(page, 'zoom:100');
    await page.evaluate(() => window.__tressolind.runCommand('selectNone'));
    await clearToast(page);
  }

  const selected = () => page.$$eval('#world g.obj.sel', (groups) => groups.map((g) => g.dataset.id).sort());
  const rightClick = async (x, y) => {
    const p = await client(x, y);
    await page.mouse.click(p.x, p.y, { button: 'right' });
  };
  const click = async (x, y, modifier) => {
    const p = await client(x, y);
    if (modifier) await page.keyboard.down(modifier);
    await page.mouse.click(p.x, p.y);
    if (modifier) await page.keyboard.up(modifier);
  };
  /** The stored document (every change writes the recovery copy at once). */
  const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('tressolind:last')).xml);
  const peopleIn = (xml) => (xml.match(/<Individual /g) ?? []).length;

  test('what is under the pointer and selected decides the menu', async () => {
    await open();
    await click(0, 0);
    await rightClick(100, 0);
    assert.deepEqual(await selected(), ['ind2'], 'an unselected person becomes the only selection');
    const people = await menuLabels(page);
    assert.equal(people[0], 'Link as Child');
    assert.deepEqual(people.slice(-TAIL.length), TAIL, 'the people menu ends with the common tail');
    assert.equal((await menuItem(page, 'New Mate')).disabled, false, 'one person: New Mate works');
    assert.equal((await menuItem(page, 'New Twins')).disabled, true, 'one person: no twins');

    // People win over other kinds.
    await page.keyboard.press('Escape');
    await click(100, 0);
    await click(50, -40, 'Control');
    await rightClick(100, 0);
    assert.deepEqual(await selected(), ['fam1', 'ind2'], 'a selected object keeps the selection');
    assert.equal((await menuLabels(page))[0], 'Link as Child');

    // Two families: only the tail.
    await page.keyboard.press('Escape');
    await click(50, -40);
    await click(450, -40, 'Control');
    await rightClick(450, -40);
    assert.deepEqual(await menuLabels(page), TAIL);
    await hoverItem(page, 'Size');
    assert.equal((await menuItem(page, 'Make All Equal', 1)).disabled, false);

    // One couple line: its own menu, whose Relation submenu writes the family's relation.
    await page.keyboard.press('Escape');
    await rightClick(50, -40);
    assert.deepEqual((await menuLabels(page)).slice(0, 4), ['New Son', 'New Daughter', 'New Child', '-']);
    await hoverItem(page, 'Separation / Divorce Marks');
    assert.equal((await menuItem(page, 'Remove All Marks', 1)).disabled, true, 'no marks to remove');
    await hoverItem(page, 'Relation');
    const relations = await menuLabels(page, 1);
    assert.ok(relations.length >= 27, `the empty relation and every relation value: ${relations.length}`);
    await clickItem(page, relations[2], 1);
    assert.match(await stored(), /<Family ID="fam1" Relation="[A-Za-z]+"/);
  });

  test('single lines: a child link, an emotional relationship', async () => {
    await open();
    // Gus's child line (the twins hang from their apex inside the family's drawing).
    const box = await page.$eval('#world g.obj.ped[data-id]', (g) => {
      const r = g.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.mouse.click(box.x, box.y, { button: 'right' });
    const labels = await menuLabels(page);
    assert.deepEqual(labels.slice(0, 6), [
      'Link as Parent',
      'Link as Biological Child',
      'Link as Adopted Child',
      'Link as Foster Child',
      'Straighten Line',
      '-',
    ]);
    assert.equal(labels.includes('Balance / Center Twins'), false, 'no twin items for a link without twins');
    assert.equal((await menuItem(page, 'Link as Biological Child')).checked, 'true');
    await clickItem(page, 'Link as Adopted Child');
    assert.match(await stored(), /<PedigreeLink PedigreeLink="Adopted" Family="fam1" Individual="ind7"\/>/);

    await runCommand(page, 'selectNone');
    const emotional = await page.$eval('#world g.obj.emo[data-id="emo1"]', (g) => {
      const r = g.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.mouse.click(emotional.x, emotional.y, { button: 'right' });
    assert.deepEqual((await menuLabels(page)).slice(0, 4), ['Relationship', 'Swap Entities', 'Straighten Line', '-']);
    await hoverItem(page, 'Relationship');
    const kinds = await menuLabels(page, 1);
    assert.equal(kinds.length, 38);
    const friendship = await page.$$eval('.menu-pop[data-level="1"] > button', (bs) => bs.filter((b) => b.getAttribute('aria-checked') === 'true').length);
    assert.equal(friendship, 1, 'the current kind is checked');
    await clickItem(page, 'Swap Entities');
    assert.match(await stored(), /<EmotionalRelationship ID="emo1"[^>]*Entity1="ind5" Entity2="ind1"/);
  });

  test('the background: new objects and paste at the pointer, with the selection cleared first', async () => {
    await open();
    await click(0, 0);
    await rightClick(-100, 100);
    assert.deepEqual(await selected(), [], 'the background clears the selection');
    assert.equal((await menuLabels(page))[0], 'New Family');
    assert.deepEqual(await menuItem(page, 'Paste'), { disabled: true, checked: null, key: 'Ctrl+V' });
    await clickItem(page, 'New Male');
    assert.match(await stored(), /<Individual ID="\w+"><Position[^>]*>-100,100<\/Position><Gender>M</);

    // Copy the couple and paste it centred where the menu was opened.
    await click(0, 0);
    await click(100, 0, 'Shift');
    await page.keyboard.press('Control+c');
    assert.equal(await toastText(page, /Copied/), 'Copied 2 people');
    await rightClick(250, 150);
    await clickItem(page, 'Paste');
    const xml = await stored();
    assert.equal(peopleIn(xml), 10);
    const ann = /<Individual ID="(\w+)"><Name>Ann Lee<\/Name><Gender>F<\/Gender><Position[^>]*>200,150</.exec(xml);
    const bo = /<Individual ID="(\w+)"><Name>Bo Lee<\/Name><Gender>M<\/Gender><Position[^>]*>300,150</.exec(xml);
    assert.ok(ann && bo, 'the copied couple is centred on the pressed point');
    const pastedFamily = /<Family ID="(\w+)"><Position[^>]*>250,110</.exec(xml);
    assert.ok(pastedFamily, 'with their family');
    assert.deepEqual(await selected(), [pastedFamily[1], ann[1], bo[1]].sort(), 'what was pasted is selected');
  });

  test('cut and paste are one undo step each; a second paste does not cover the first', async () => {
    await open();
    await click(400, 0);
    await click(500, 0, 'Shift');
    const before = await stored();
    await page.keyboard.press('Control+x');
    let xml = await stored();
    assert.equal(peopleIn(xml), 5, 'the couple is gone');
    assert.doesNotMatch(xml, /ID="fam2"/);
    await page.keyboard.press('Control+v');
    await page.keyboard.press('Control+v');
    xml = await stored();
    assert.equal(peopleIn(xml), 9);
    assert.match(xml, /<Name>Eve Roe<\/Name><Gender>F<\/Gender><Position>440,-40</, 'the first paste beside where they were');
    assert.match(xml, /<Name>Eve Roe<\/Name><Gender>F<\/Gender><Position>480,-80</, 'the second one step further');
    await runCommand(page, 'undo');
    await runCommand(page, 'undo');
    assert.equal(peopleIn(await stored()), 5, 'each paste is one step');
    await runCommand(page, 'undo');
    assert.equal(await stored(), before, 'the cut is one step');
  });

  test('kinship selection from the Select submenu, and moving to another GenoMap', async () => {
    await open();
    await rightClick(20, -120);
    await hoverItem(page, 'Select');
    await clickItem(page, 'Select Parents', 1);
    assert.deepEqual(await selected(), ['fam1', 'ind1', 'ind2']);
    await rightClick(0, 0);
    await hoverItem(page, 'Select');
    await clickItem(page, 'Invert Selection', 1);
    assert.deepEqual(await selected(), ['fam2', 'ind3', 'ind4', 'ind5', 'ind6', 'ind7']);
    await rightClick(400, 0);
    await hoverItem(page, 'Move To GenoMap');
    await clickItem(page, 'Other', 1);
    assert.deepEqual(await selected(), []);
    assert.match(await stored(), /<Individual ID="ind5"><Name>Eve Roe<\/Name><Gender>F<\/Gender><Position GenoMap="Other">/);
  });

  test('a submenu at the right edge opens to the left; a right click during a pick opens nothing', async () => {
    await open();
    const edge = await page.evaluate(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      return { x: r.right - 20, y: r.top + 40 };
    });
    await page.mouse.click(edge.x, edge.y, { button: 'right' });
    await hoverItem(page, 'Zoom');
    const [root, sub] = await page.$$eval('.menu-pop', (blocks) => blocks.map((b) => b.getBoundingClientRect().left));
    assert.ok(sub < root, `the submenu (${sub}) opens left of its menu (${root})`);
    // Clicking an item with a submenu leaves the menu open.
    await clickItem(page, 'Zoom');
    assert.equal(await page.locator('.menu-pop').count(), 2);
    await page.keyboard.press('Escape');

    await click(0, 0);
    await runCommand(page, 'linkMate');
    await rightClick(100, 0);
    assert.equal(await page.locator('#canvas.picking').count(), 0, 'the pick is cancelled');
    assert.equal(await page.locator('.menu-pop').count(), 0, 'and no menu opens');
  });

  test('Escape closes the menu and clears the selection; focus returns to what opened a menu or dialog', async () => {
    await open();
    await click(0, 0);
    await rightClick(0, 0);
    assert.equal(await page.locator('.menu-pop').count(), 1);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.menu-pop').count(), 0);
    assert.deepEqual(await selected(), [], 'the same Escape clears the selection');

    const edit = page.locator('#menubar > button', { hasText: 'Edit' });
    await edit.focus();
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.menu), 'Edit');

    await page.locator('#menubar > button', { hasText: 'Help' }).click();
    await clickItem(page, 'Keyboard Shortcuts and About…');
    await page.locator('.modal').waitFor();
    await page.keyboard.press('Escape');
    await page.locator('.modal').waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.menu), 'Help');
  });
});

describe('context menu and toolbars on a touch layout', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser({ viewport: { width: 700, height: 800 } });
    page = browser.page;
    await openEditor(page, browser.url, '?ios');
    await openThroughInput(page, 'Families.xml', Buffer.from(FAMILIES));
  });

  after(async () => {
    await browser?.close();
  });

  test('a long press opens the menu of what is under the finger', async () => {
    await runCommand(page, 'zoom:100');
    const at = await page.evaluate(() => {
      const r = document.querySelector('#world g.obj.ind[data-id="ind1"]').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    const send = (type) =>
      page.evaluate(
        ([kind, p]) => {
          const target = kind === 'pointerdown' ? document.elementFromPoint(p.x, p.y) : document.getElementById('canvas');
          target.dispatchEvent(
            new PointerEvent(kind, { pointerId: 7, pointerType: 'touch', isPrimary: true, clientX: p.x, clientY: p.y, button: 0, buttons: kind === 'pointerup' ? 0 : 1, bubbles: true, cancelable: true, composed: true }),
          );
        },
        [type, at],
      );
    await send('pointerdown');
    await page.locator('.menu-pop').waitFor();
    await send('pointerup');
    assert.equal((await menuLabels(page))[0], 'Link as Child');
    assert.deepEqual(await page.$$eval('#world g.obj.sel', (g) => g.map((e) => e.dataset.id)), ['ind1']);
    await page.keyboard.press('Escape');
  });

  test('every toolbar chosen by its tab shows its buttons at 700 pixels', async () => {
    for (const bar of ['standard', 'navigation', 'emotional', 'genogram']) {
      await page.click(`#toolbar .bar-tabs > button[data-bar="${bar}"]`);
      const width = await page.$eval(`#toolbar .tbar[data-bar="${bar}"]`, (b) => b.getBoundingClientRect().width);
      const buttons = await page.$$eval(`#toolbar .tbar[data-bar="${bar}"] .tb`, (bs) => bs.filter((b) => b.getBoundingClientRect().width > 0).length);
      assert.ok(width > 0 && buttons > 0, `${bar}: ${buttons} buttons in ${width} px`);
    }
  });
});
