// Keyboard shortcuts: which key runs which command. The table is pure (a key
// press in, a command id out); Escape depends on the editor's modes and is
// handed to the caller.

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/** With Ctrl or Meta held (z and the digits are handled apart). */
const WITH_CTRL = new Map<string, string>([
  ['y', 'redo'],
  ['s', 'save'],
  ['o', 'open'],
  ['a', 'selectAll'],
  ['p', 'print'],
  ['c', 'copy'],
  ['x', 'cut'],
  ['v', 'paste'],
  ['f', 'find'],
]);

const PLAIN = new Map<string, string>([
  ['m', 'male'],
  ['w', 'female'],
  ['f', 'spouse'],
  ['s', 'son'],
  ['d', 'daughter'],
  ['p', 'parents'],
  ['e', 'emotional'],
  ['l', 'label'],
  ['a', 'arrange'],
  ['delete', 'delete'],
  ['backspace', 'delete'],
  ['+', 'zoomin'],
  ['=', 'zoomin'],
  ['-', 'zoomout'],
  ['0', 'fit'],
]);

/**
 * The command a key press runs, or undefined when the key means nothing to
 * the editor. Escape is not in the table.
 */
export function shortcutFor(press: KeyPress, hasSelection: boolean): string | undefined {
  const key = press.key.toLowerCase();
  if (press.ctrlKey || press.metaKey) {
    if (key === 'z') return press.shiftKey ? 'redo' : 'undo';
    if (/^[1-9]$/.test(key)) return `bookmark:${key}`;
    return WITH_CTRL.get(key);
  }
  if (key === 'enter') return hasSelection ? 'properties' : undefined;
  if (press.shiftKey && key === 'a') return 'arrangeSel';
  return PLAIN.get(key);
}

const NOT_TYPED_INTO = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);

/** Whether key presses on this element are typing (a text field, text area or drop-down list). */
export function isTextEntry(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLInputElement) return !NOT_TYPED_INTO.has(target.type);
  return target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement || target.isContentEditable;
}

export interface KeyboardHooks {
  run(id: string): void;
  hasSelection(): boolean;
  /** True while the editor should not react to keys (a dialog is open). */
  quiet(): boolean;
  escape(): void;
}

/** Listens for shortcuts anywhere in the page, except while typing. */
export function listenForShortcuts(hooks: KeyboardHooks): void {
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || hooks.quiet() || isTextEntry(event.target)) return;
    if (event.key === 'Escape') {
      hooks.escape();
      return;
    }
    const id = shortcutFor(event, hooks.hasSelection());
    if (id === undefined) return;
    // A matched key is the editor's, not the browser's (no Save Page, no Print).
    event.preventDefault();
    hooks.run(id);
  });
}
