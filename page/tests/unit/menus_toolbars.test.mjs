// The pure rules behind menus and toolbars: when buttons are enabled, what a
// touch user is told about a disabled one, bookmark entries, and where a
// pop-up menu is placed.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadPageModule } from './support.mjs';

const rules = await loadPageModule('page/src/shell/toolbar_rules.ts');
const { menuPlacement } = await loadPageModule('page/src/shell/menu_rules.ts');
const { bookmarkRows } = await loadPageModule('page/src/shell/menu_rules.ts');
const { TOOLBARS } = await loadPageModule('page/src/shell/toolbar_data.ts');

const facts = (over = {}) => ({ count: 0, people: 0, single: null, undo: 0, redo: 0, clipboard: false, ...over });

describe('toolbar enabling', () => {
  test('each selection enables exactly the buttons its rule names', () => {
    const ids = ['spouse', 'son', 'twins', 'linkChild', 'preset:790', 'socialRel', 'sym:Secret', 'arrangeSel', 'cut', 'sel:entire', 'paste', 'undo', 'male'];
    const cases = [
      ['nothing selected', facts(), ['male']],
      ['one person', facts({ count: 1, people: 1, single: 'Individual' }), ['spouse', 'son', 'linkChild', 'preset:790', 'socialRel', 'sym:Secret', 'cut', 'sel:entire', 'male']],
      ['one family', facts({ count: 1, single: 'Family' }), ['son', 'cut', 'sel:entire', 'male']],
      ['one social entity', facts({ count: 1, single: 'SocialEntity' }), ['socialRel', 'cut', 'sel:entire', 'male']],
      [
        'two people and a family',
        facts({ count: 3, people: 2 }),
        ['twins', 'linkChild', 'preset:790', 'socialRel', 'arrangeSel', 'cut', 'sel:entire', 'male'],
      ],
      ['something to undo and paste', facts({ undo: 1, clipboard: true }), ['paste', 'undo', 'male']],
    ];
    for (const [name, f, expected] of cases) {
      assert.deepEqual(ids.filter((id) => rules.toolEnabled(id, f)), expected, name);
    }
  });

  test('disabled buttons explain themselves, the tip losing its shortcut', () => {
    const cases = [
      ['Undo (Ctrl+Z)', 'undo', 'Undo: nothing to undo yet'],
      ['Redo (Ctrl+Y)', 'redo', 'Redo: nothing to redo'],
      ['Paste (Ctrl+V)', 'paste', 'Paste: copy something first'],
      ['New Twins (select the siblings)', 'twins', 'New Twins (select the siblings): select two or more siblings first (✓ button to select several)'],
      ['AutoArrange Selection (Shift+A)', 'arrangeSel', 'AutoArrange Selection: select several people first (✓ button)'],
      ['New Son (S)', 'son', 'New Son: select a person or a couple line first'],
      ['New Social Relationship', 'socialRel', 'New Social Relationship: select a person or a social entity first'],
      ['New Secret', 'sym:Secret', 'New Secret: select exactly one person first'],
      ['New Mate (F)', 'spouse', 'New Mate: select a person first'],
      ['Jump to Next Hyperlink', 'hyperlinkJump:next', 'Jump to Next Hyperlink: select a person first'],
      ['Link as Mate', 'linkMate', 'Link as Mate: select a person first'],
      ['Gambling', 'preset:771', 'Gambling: select a person first'],
      ['Cut (Ctrl+X)', 'cut', 'Cut: select something on the map first'],
      ['Select Entire Tree', 'sel:entire', 'Select Entire Tree: select something on the map first'],
    ];
    for (const [tip, id, expected] of cases) assert.equal(rules.disabledMessage(tip, id), expected, id);
  });

  test('only a final shortcut is taken off a tip', () => {
    const cases = [
      ['Open… (Ctrl+O)', 'Open…'],
      ['New Male (M)', 'New Male'],
      ['AutoArrange Selection (Shift+A)', 'AutoArrange Selection'],
      ['New Child (unknown gender)', 'New Child (unknown gender)'],
      ['Caretaker (select the caretaker, then click the person cared for)', 'Caretaker (select the caretaker, then click the person cared for)'],
      ['Zoom In', 'Zoom In'],
      ['Odd (M) in the middle', 'Odd (M) in the middle'],
    ];
    for (const [tip, expected] of cases) assert.equal(rules.tipWithoutShortcut(tip), expected);
  });

  test('every toolbar command id appears once per bar, and glyph buttons name what they draw', () => {
    const names = { emotional: (k) => `name of ${k}`, preset: (c) => `preset ${c}` };
    for (const bar of TOOLBARS) {
      const tools = bar.tools(names).filter((t) => t !== '|');
      const ids = tools.map((t) => t.cmd);
      // The navigation bar offers "parents" as a selection and the standard one as a command: ids differ by bar.
      assert.equal(new Set(ids).size, ids.length, `${bar.key}: ${ids.filter((id, i) => ids.indexOf(id) !== i)}`);
      for (const tool of tools) {
        if ('glyph' in tool) assert.ok(tool.cmd.endsWith(tool.glyph.value), tool.cmd);
      }
    }
    const emotional = TOOLBARS.find((b) => b.key === 'emotional').tools(names);
    assert.equal(emotional[0].tip, 'name of Indifferent');
    assert.equal(emotional.filter((t) => t === '|').length, 8, 'nine groups');
  });
});

describe('bookmark entries', () => {
  test('name and map, numbered when unnamed, by ID or position, Ctrl+1 to Ctrl+9 only', () => {
    const list = Array.from({ length: 11 }, (_, i) => ({ id: i === 1 ? '' : `bm${i}`, name: i === 2 ? '' : `B${i}`, map: 'Main' }));
    const rows = bookmarkRows(list);
    assert.deepEqual(rows[0], { label: 'B0  (Main)', cmd: 'bookmark:bm0', key: 'Ctrl+1' });
    assert.deepEqual(rows[1], { label: 'B1  (Main)', cmd: 'bookmark:2', key: 'Ctrl+2' });
    assert.equal(rows[2].label, '#3  (Main)');
    assert.equal(rows[8].key, 'Ctrl+9');
    assert.equal(rows[9].key, undefined);
    assert.equal(rows[10].key, undefined);
  });
});

describe('pop-up menu placement', () => {
  const win = { windowWidth: 800, windowHeight: 600 };
  test('kept where asked, flipped left of the parent at the right edge, clamped into the window', () => {
    const cases = [
      ['fits', { x: 100, y: 50, width: 200, height: 300 }, { left: 100, top: 50 }],
      ['root menu past the right edge is clamped', { x: 700, y: 50, width: 200, height: 100 }, { left: 596, top: 50 }],
      ['submenu past the right edge opens left of its parent', { x: 700, y: 50, width: 200, height: 100, parentLeft: 520 }, { left: 324, top: 50 }],
      ['submenu that fits stays right', { x: 400, y: 50, width: 200, height: 100, parentLeft: 220 }, { left: 400, top: 50 }],
      ['too low moves up', { x: 10, y: 550, width: 200, height: 100 }, { left: 10, top: 496 }],
      ['left and top never below 4', { x: -30, y: -10, width: 200, height: 100 }, { left: 4, top: 4 }],
      ['taller than the window sticks to the top', { x: 10, y: 100, width: 200, height: 700 }, { left: 10, top: 4 }],
    ];
    for (const [name, input, expected] of cases) assert.deepEqual(menuPlacement({ ...win, ...input }), expected, name);
  });
});
