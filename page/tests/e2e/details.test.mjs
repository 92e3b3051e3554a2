// The Details tab in the built page: the views for nothing and for several
// selected objects, one edit per kind of form (stored in the document, undone
// in one step, refused while read-only), the rules of the person form that
// touch several fields (death date, pregnancy), the size and box-size rules,
// "What this means" following a swapped relationship, custom fields, and the
// focus staying in the form across the rebuild after each edit.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clearToast, openEditor, openThroughInput, runCommand, skipBrowser, startBrowser, toastText } from './harness.mjs';

const READ_ONLY_MESSAGE = 'This document is read-only (Edit › Read-Only Protect).';
const PREGNANCY_MESSAGE = 'Clear the recorded death date before marking an ongoing pregnancy.';

const person = (id, first, last, gender, position, extra = '') =>
  `<Individual ID="${id}"><Name><First>${first}</First><Last>${last}</Last></Name><Gender>${gender}</Gender>${extra}${position}</Individual>`;

// A couple (ind1, ind2; ind2 large) with an adopted son (ind3, a death date
// but no IsDead), a focused-on line from ind1 to ind2, their household, a
// label, an organisation with a social relationship from the son, a special
// symbol, a secret, and one custom field for people.
const FAMILY = `<?xml version="1.0" encoding="UTF-8"?><GenoPro>
<Global><Tags ID="Individual"><TagData Name="client_no"><DisplayName>Client number</DisplayName></TagData><DialogLayout Name="Custom Tags"><Tags>client_no</Tags></DialogLayout></Tags></Global>
<GenoMaps><GenoMap Name="Main"/></GenoMaps>
<Individuals>
${person('ind1', 'Ann', 'Lee', 'F', '<Position>0,0</Position>', '<Birth><Date>1950</Date></Birth><client_no>C-7</client_no>')}
${person('ind2', 'Bo', 'Lee', 'M', '<Position Size="L">100,0</Position>')}
${person('ind3', 'Cy', 'Lee', 'M', '<Position>50,-120</Position>', '<Death><Date>1990</Date></Death>')}
${person('ind4', '&lt;i&gt;Eve&lt;/i&gt;', '', 'F', '<Position>-200,-120</Position>')}
</Individuals>
<Families><Family ID="fam1"><Relation>Marriage</Relation><Position>50,-40<Top><Left>0,-40</Left><Right>100,-40</Right></Top></Position></Family></Families>
<PedigreeLinks>
<PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind1"/>
<PedigreeLink PedigreeLink="Parent" Family="fam1" Individual="ind2"/>
<PedigreeLink PedigreeLink="Adopted" Family="fam1" Individual="ind3"/>
</PedigreeLinks>
<EmotionalRelationships><EmotionalRelationship EmotionalLink="FocusedOn" Entity1="ind1" Entity2="ind2"/></EmotionalRelationships>
<Households><Household><Objects>ind1, ind2</Objects><Position><Points>-40,40, 140,40, 140,-25, -40,-25, -40,40</Points></Position></Household></Households>
<Labels><Label><Text>Note</Text><Position>250,60</Position></Label></Labels>
<SocialEntities><SocialEntity ID="org1"><Text>St Mary's</Text><Position Width="160" Height="80">250,-80</Position></SocialEntity></SocialEntities>
<SocialRelationships><SocialRelationship Connection="Pupil" Entity1="ind3" Entity2="org1"/></SocialRelationships>
<SpecialSymbols><SpecialSymbol ID="sym1" Symbol="MultipleCultures"><Position>-150,0</Position></SpecialSymbol></SpecialSymbols>
<Secrets><Secret ID="sec1"><Position>-150,-60</Position></Secret></Secrets>
</GenoPro>`;

describe('details tab', { skip: skipBrowser }, () => {
  let browser;
  let page;

  before(async () => {
    browser = await startBrowser({ viewport: { width: 1280, height: 900 } });
    page = browser.page;
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
  });

  async function open(xml = FAMILY, name = 'Details.xml') {
    await page.keyboard.press('Escape');
    await openThroughInput(page, name, Buffer.from(xml));
    await clearToast(page);
  }

  /** Clicks an object on the canvas (a point on its hit area) and waits for its form. */
  async function select(id, { shift = false } = {}) {
    const point = await page.evaluate((objectId) => {
      const group = document.querySelector(`#world [data-id="${CSS.escape(objectId)}"]`);
      if (!group) return null;
      const hit = group.querySelector('.hit') ?? group;
      if (hit instanceof SVGGeometryElement && !(hit instanceof SVGRectElement)) {
        // A line or outline: a point a third of the way along it.
        const p = hit.getPointAtLength(hit.getTotalLength() / 3);
        const m = hit.getScreenCTM();
        return { x: m.a * p.x + m.c * p.y + m.e, y: m.b * p.x + m.d * p.y + m.f };
      }
      // A box: left of its middle, where a couple line has no child line hanging.
      const r = hit.getBoundingClientRect();
      return { x: r.left + r.width / 4, y: r.top + r.height / 2 };
    }, id);
    assert.ok(point, `${id} is drawn`);
    if (shift) await page.keyboard.down('Shift');
    await page.mouse.click(point.x, point.y);
    if (shift) await page.keyboard.up('Shift');
    if (shift) return;
    try {
      await page.waitForFunction((objectId) => document.getElementById('props').dataset.selection === objectId, id, { timeout: 3000 });
    } catch {
      assert.fail(`clicking ${id} selected ${await page.evaluate(() => document.getElementById('props').dataset.selection)}`);
    }
  }

  /**
   * The stored document's element of an object (by ID or "Collection#index"),
   * as XML text. Read from the recovery copy, which every change, undo and
   * redo writes at once: many downloads in a row would be throttled by the
   * browser.
   */
  async function saved(id) {
    return page.evaluate((objectId) => {
      const { xml } = JSON.parse(localStorage.getItem('tressolind:last'));
      const doc = new DOMParser().parseFromString(xml, 'application/xml');
      const [collection, index] = objectId.split('#');
      const element =
        index === undefined
          ? doc.querySelector(`[ID="${objectId}"]`)
          : [...doc.documentElement.children].find((c) => c.tagName === collection)?.children[Number(index)];
      return element ? new XMLSerializer().serializeToString(element) : null;
    }, id);
  }

  const control = (key) => page.locator(`#props [data-key="${key}"]`);

  /** Changes a control the way a user does, committing it (Enter, Tab, choosing). */
  async function change(key, value) {
    const target = control(key);
    const kind = await target.evaluate((el) => (el instanceof HTMLSelectElement ? 'select' : el.type));
    if (kind === 'select') await target.selectOption(value);
    else if (kind === 'checkbox') {
      // One click; a refused edit shows the box as it was.
      if ((await target.isChecked()) !== value) await target.click();
    }
    else if (kind === 'color') await target.fill(value);
    else if (kind === 'number') {
      // A number field holds no letters: what was typed arrives as "" when it is not a number.
      await target.evaluate((el, typed) => {
        el.value = typed;
        el.dispatchEvent(new Event('change', { bubbles: true }));
      }, value);
    }
    else {
      await target.fill(value);
      await target.press(kind === 'textarea' ? 'Tab' : 'Enter');
    }
  }

  /** The value a control shows once the form has been rebuilt. */
  async function shows(key, expected) {
    await page.waitForFunction(
      ([k, v]) => {
        const el = document.querySelector(`#props [data-key="${k}"]`);
        return el && (el.type === 'checkbox' ? el.checked : el.value) === v;
      },
      [key, expected],
      { timeout: 3000 },
    );
  }

  const headTitle = () => page.textContent('#props .insp-head h2');
  const sections = () => page.$$eval('#props .section h3', (hs) => hs.map((h) => h.textContent));

  test('nothing selected shows the document and the keys; several selected offers what applies to all', async () => {
    await open();
    assert.equal(await headTitle(), 'Details');
    assert.equal(await page.textContent('#props .insp-line'), '4 people · 1 families · 1 GenoMap');
    assert.deepEqual(await sections(), ['Get going', 'Shortcuts']);
    assert.equal(await page.textContent('#props dl dt:first-child'), 'M / W');

    await select('ind1');
    await select('ind2', { shift: true });
    await page.waitForFunction(() => document.getElementById('props').dataset.selection === 'ind1,ind2');
    assert.equal(await headTitle(), '2 selected');
    assert.deepEqual(
      await page.$$eval('#props .actions .btn', (bs) => bs.map((b) => [b.textContent, b.dataset.cmd, b.className])),
      [
        ['AutoArrange selection', 'arrangeSel', 'btn primary'],
        ['Relationship', 'emotional', 'btn'],
        ['Delete', 'delete', 'btn danger'],
      ],
    );

    // Names are shown as text, never as markup.
    await select('ind4');
    assert.equal(await headTitle(), '<i>Eve</i>');
    assert.equal(await page.locator('#props i').count(), 0);
  });

  test('each form stores its edit in one undoable step and refuses it while read-only', async () => {
    await open();
    const cases = [
      { id: 'ind1', key: 'first', value: 'Anna', stored: '<First>Anna</First><Last>Lee</Last>' },
      { id: 'ind1', key: 'medical', value: 'Affected', stored: '<Medical Symbol="Affected"/>' },
      { id: 'fam1', key: 'relation', value: 'Divorce', stored: '<Relation>Divorce</Relation>' },
      { id: 'fam1', key: 'childrenLine', value: true, stored: '<Bottom>' },
      { id: 'PedigreeLinks#2', key: 'kind', value: 'Foster', stored: 'PedigreeLink="Foster"' },
      { id: 'EmotionalRelationships#0', key: 'kind', value: 'Hostile', stored: 'EmotionalLink="Hostile"' },
      { id: 'Labels#0', key: 'text', value: 'Two\nlines', stored: '<Text>Two\nlines</Text>' },
      { id: 'SocialRelationships#0', key: 'color', value: '#12ab34', stored: '<Color Line="#12AB34"/>' },
      { id: 'sym1', key: 'color', value: '#ff0000', stored: 'Color="#FF0000"' },
      { id: 'sec1', key: 'comment', value: 'Kept from the children', stored: '<Comment>Kept from the children</Comment>' },
      { id: 'Households#0', key: 'pattern', value: '.', stored: 'Pattern="."' },
    ];
    for (const c of cases) {
      const label = `${c.id} ${c.key}`;
      await select(c.id);
      const before = await saved(c.id);
      assert.ok(!before.includes(c.stored), `${label}: not stored yet`);

      await change(c.key, c.value);
      assert.ok((await saved(c.id)).includes(c.stored), `${label}: stored`);

      await runCommand(page, 'undo');
      assert.equal(await saved(c.id), before, `${label}: one undo restores it`);

      await runCommand(page, 'readOnly');
      await clearToast(page);
      await change(c.key, c.value);
      assert.equal(await toastText(page), READ_ONLY_MESSAGE, label);
      assert.equal(await saved(c.id), before, `${label}: refused while read-only`);
      await runCommand(page, 'readOnly');
      await clearToast(page);
    }
  });

  test('a person form keeps the focus on the next field and shows what was stored', async () => {
    await open();
    await select('ind1');
    await control('first').fill('  Anne ');
    await control('first').press('Tab');
    await page.waitForFunction(() => document.querySelector('#props .insp-head h2').textContent === 'Anne Lee');
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.key), 'last');
    await shows('first', 'Anne');
    // The drawing kept across the rename (told who was renamed) shows the new
    // name and is the drawing made afresh (switching grid lines twice draws anew).
    const kept = await page.$eval('#world', (w) => w.innerHTML);
    assert.match(kept, />Anne<\/text>/);
    await runCommand(page, 'gridLines');
    await runCommand(page, 'gridLines');
    assert.equal(await page.$eval('#world', (w) => w.innerHTML), kept);
    assert.equal(await control('custom:client_no').inputValue(), 'C-7');
    assert.deepEqual(await sections(), [
      'Identity',
      'Identity notation',
      'Life',
      'Pregnancy and birth',
      'Genogram',
      'Document markers',
      'Photo',
      'Notes',
      'Custom fields',
    ]);

    // Gender switch; a pet has no identity notation.
    await page.locator('#props [data-key="gender:P"]').click();
    await page.waitForFunction(() => document.querySelector('#props [data-key="gender:P"]')?.classList.contains('on'));
    assert.ok(!(await sections()).includes('Identity notation'));
    assert.match(await saved('ind1'), /<Gender>P<\/Gender>/);

    // The son's form lists his parents' family.
    await select('ind3');
    assert.ok((await sections()).includes("Parents' families"));
    assert.equal(await page.textContent('#props .section:has(h3:text("Parents\' families")) .field > span'), 'Anne Lee & Bo Lee');
  });

  test('death date, Deceased and pregnancy follow their rules', async () => {
    await open();
    // A Death element without IsDead counts as deceased.
    await select('ind3');
    await shows('deceased', true);
    // An ongoing pregnancy is refused while a death date is recorded.
    const son = await saved('ind3');
    await change('pregnancy', 'Pregnancy');
    assert.equal(await toastText(page), PREGNANCY_MESSAGE);
    await shows('pregnancy', '');
    assert.equal(await saved('ind3'), son);

    await select('ind1');
    const steps = [
      // A death date marks the person deceased; clearing it leaves IsDead.
      { key: 'died', value: '2001', has: ['<Death><Date>2001</Date></Death>', '<IsDead>Y</IsDead>'], not: [] },
      { key: 'died', value: '', has: ['<IsDead>Y</IsDead>'], not: ['<Death>'] },
      { key: 'deceased', value: false, has: [], not: ['<IsDead>'] },
      { key: 'pregnancy', value: 'Miscarriage', has: ['<Cause>Miscarriage</Cause>', '<IsDead>Y</IsDead>'], not: [] },
      { key: 'pregnancy', value: 'Pregnancy', has: ['Enable="p"'], not: ['<Cause>', '<IsDead>', '<Death>'] },
      { key: 'pregnancy', value: '', has: [], not: ['Enable="p"'] },
    ];
    for (const step of steps) {
      const label = `${step.key} ${step.value}`;
      await change(step.key, step.value);
      const xml = await saved('ind1');
      for (const part of step.has) assert.ok(xml.includes(part), `${label}: ${part} in ${xml}`);
      for (const part of step.not) assert.ok(!xml.includes(part), `${label}: no ${part} in ${xml}`);
    }
  });

  test('defaults are written by removing the attribute; box sizes fall back to their defaults', async () => {
    await open();
    await select('ind2');
    await shows('size', 'L');
    await change('size', 'M');
    assert.match(await saved('ind2'), /<Position>100,0<\/Position>/);
    await shows('size', 'M');

    await select('Labels#0');
    await shows('width', '100');
    const sizes = [
      ['width', 'abc', 'Width="100"'],
      ['height', '0', 'Height="40"'],
      ['width', '150', 'Width="150"'],
    ];
    for (const [key, typed, stored] of sizes) {
      await change(key, typed);
      assert.ok((await saved('Labels#0')).includes(stored), `${key} ${typed}`);
    }
  });

  test('"What this means" names both ends of an arrow in order, and follows Swap direction', async () => {
    await open();
    await select('EmotionalRelationships#0');
    const meaning = () => page.textContent('#props .meaning p');
    assert.match(await meaning(), /The arrow points from Ann Lee to Bo Lee\.$/);
    assert.equal(await page.textContent('#props .insp-line'), 'Ann Lee → Bo Lee');
    assert.equal(await page.locator('#props .meaning-glyph svg.glyph').count(), 1);

    await page.locator('#props .btn', { hasText: 'Swap direction' }).click();
    await page.waitForFunction(() => /from Bo Lee to Ann Lee\.$/.test(document.querySelector('#props .meaning p')?.textContent ?? ''));
    assert.equal(await page.textContent('#props .insp-line'), 'Bo Lee → Ann Lee');
  });

  test('custom fields are edited on the person and shown only when the document defines them', async () => {
    await open();
    await select('ind2');
    await change('custom:client_no', ' C-9 ');
    assert.match(await saved('ind2'), /<client_no>C-9<\/client_no>/);
    await shows('custom:client_no', 'C-9');

    await open(FAMILY.replace(/<Global>.*<\/Global>/s, ''), 'Plain.xml');
    await select('ind2');
    assert.ok(!(await sections()).includes('Custom fields'));
  });
});
