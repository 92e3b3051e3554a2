// The pure tables behind the command dispatcher: how ids split into a table
// key and an argument, and which key press runs which command.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadPageModule } from './support.mjs';

const { splitCommandId } = await loadPageModule('page/src/shell/commands/ids.ts');
const { shortcutFor } = await loadPageModule('page/src/shell/commands/keyboard.ts');

describe('command ids', () => {
  test('split at the first colon, which must not be the first character', () => {
    const cases = [
      ['save', { key: 'save', arg: undefined }],
      ['zoom:150', { key: 'zoom:', arg: '150' }],
      ['sym:Secret', { key: 'sym:', arg: 'Secret' }],
      ['hyperlink:*new', { key: 'hyperlink:', arg: '*new' }],
      // Only the first colon splits: a map name may hold colons of its own.
      ['hyperlink:Part: two', { key: 'hyperlink:', arg: 'Part: two' }],
      ['zoom:', { key: 'zoom:', arg: '' }],
      // A leading colon is not a prefix: the whole id is looked up, and matches nothing.
      [':male', { key: ':male', arg: undefined }],
      ['', { key: '', arg: undefined }],
    ];
    for (const [id, expected] of cases) assert.deepEqual(splitCommandId(id), expected, id);
  });
});

describe('keyboard shortcuts', () => {
  const press = (key, mods = '') => ({
    key,
    ctrlKey: mods.includes('c'),
    metaKey: mods.includes('m'),
    shiftKey: mods.includes('s'),
  });

  test('key presses and the commands they run', () => {
    // [key, modifiers (c Ctrl, m Meta, s Shift), selection not empty, command]
    const cases = [
      ['z', 'c', false, 'undo'],
      ['Z', 'cs', false, 'redo'],
      ['z', 'm', false, 'undo'],
      ['y', 'c', false, 'redo'],
      ['S', 'c', false, 'save'],
      ['o', 'm', false, 'open'],
      ['a', 'c', false, 'selectAll'],
      ['5', 'c', false, 'bookmark:5'],
      ['9', 'm', false, 'bookmark:9'],
      ['0', 'c', false, undefined],
      // With Ctrl held nothing of the plain table applies.
      ['m', 'c', false, undefined],
      ['Delete', 'c', true, undefined],
      ['m', '', false, 'male'],
      ['M', 's', false, 'male'],
      ['w', '', false, 'female'],
      ['f', '', false, 'spouse'],
      ['s', '', false, 'son'],
      ['d', '', false, 'daughter'],
      ['p', '', false, 'parents'],
      ['e', '', false, 'emotional'],
      ['a', '', false, 'arrange'],
      ['A', 's', false, 'arrangeSel'],
      ['Delete', '', true, 'delete'],
      ['Backspace', '', true, 'delete'],
      ['+', 's', false, 'zoomin'],
      ['=', '', false, 'zoomin'],
      ['-', '', false, 'zoomout'],
      ['0', '', false, 'fit'],
      ['Enter', '', true, 'properties'],
      ['Enter', '', false, undefined],
      ['x', '', false, undefined],
      ['constructor', '', false, undefined],
    ];
    for (const [key, mods, selected, expected] of cases) {
      assert.equal(shortcutFor(press(key, mods), selected), expected, `${mods}+${key}`);
    }
  });
});
