// The building blocks of the Details forms: fields, choices, check boxes,
// colour fields, sections, rows, heads and command buttons, and `commit`,
// the one way a form changes the document. Every control carries a key
// (data-key) naming what it edits, so that focus survives the rebuild that
// follows each edit. Document text only ever reaches the page as textContent
// or as a control's value.
import type { FormChoice } from 'tressolind-core';
import { icon } from '../icons';
import { isReadOnly, redraw, transact, type EditorState } from '../state';

// ---- committing --------------------------------------------------------------------

/** Whether the redraw under way was started by an edit made in the form. */
let editing = false;

export function editInProgress(): boolean {
  return editing;
}

/**
 * Runs one change of the document as an undoable transaction, followed by a
 * render. While the document is read-only the transaction refuses with its
 * message; the form is then drawn again so that it shows the stored values.
 */
export function commit(change: (s: EditorState) => void): void {
  editing = true;
  try {
    if (!transact(change) && isReadOnly()) redraw();
  } finally {
    editing = false;
  }
}

// ---- command buttons -----------------------------------------------------------------

export interface CommandLookup {
  /** Whether a command id exists; buttons of the others are shown disabled. */
  known: (id: string) => boolean;
}

let lookup: CommandLookup = { known: () => false };

export function setCommandLookup(value: CommandLookup): void {
  lookup = value;
}

export interface ButtonOptions {
  icon?: string;
  primary?: boolean;
  danger?: boolean;
}

/**
 * A button running a command id when pressed. The page runs every element
 * carrying data-cmd through the command catalogue, as menus do.
 */
export function commandButton(label: string, command: string, options: ButtonOptions = {}): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn';
  if (options.primary) button.classList.add('primary');
  if (options.danger) button.classList.add('danger');
  if (options.icon) button.append(icon(options.icon, 15));
  button.append(document.createTextNode(label));
  button.dataset.cmd = command;
  button.disabled = !lookup.known(command);
  return button;
}

/** A bar of buttons (class actions). */
export function actions(...buttons: HTMLElement[]): HTMLDivElement {
  const bar = document.createElement('div');
  bar.className = 'actions';
  bar.append(...buttons);
  return bar;
}

// ---- layout ------------------------------------------------------------------------------

/** A block of class section with its h3 title. */
export function section(title: string, ...content: HTMLElement[]): HTMLElement {
  const block = document.createElement('section');
  block.className = 'section';
  const heading = document.createElement('h3');
  heading.textContent = title;
  block.append(heading, ...content);
  return block;
}

/** Two fields side by side (class row). */
export function row(...fields: HTMLElement[]): HTMLDivElement {
  const line = document.createElement('div');
  line.className = 'row';
  line.append(...fields);
  return line;
}

/** A short explanation under a section's controls. */
export function hint(text: string): HTMLParagraphElement {
  const p = document.createElement('p');
  p.className = 'hint';
  p.textContent = text;
  return p;
}

/**
 * The head of a form (class insp-head): a 26-pixel avatar (an icon name or a
 * ready element such as a photo), the title and the line under it.
 */
export function head(avatar: string | HTMLElement, title: string, line: string): HTMLDivElement {
  const block = document.createElement('div');
  block.className = 'insp-head';
  const picture = document.createElement('span');
  picture.className = 'avatar';
  picture.append(typeof avatar === 'string' ? icon(avatar, 26) : avatar);
  const text = document.createElement('div');
  text.className = 'insp-title';
  const heading = document.createElement('h2');
  heading.textContent = title;
  text.append(heading);
  if (line) {
    const under = document.createElement('div');
    under.className = 'insp-line';
    under.textContent = line;
    text.append(under);
  }
  block.append(picture, text);
  return block;
}

// ---- fields --------------------------------------------------------------------------------

function labelled(caption: string, key: string, control: HTMLElement): HTMLLabelElement {
  const label = document.createElement('label');
  label.className = 'field';
  const text = document.createElement('span');
  text.textContent = caption;
  control.dataset.key = key;
  label.append(text, control);
  return label;
}

export interface TextFieldOptions {
  /** Input type (text by default), or "textarea" for several lines. */
  type?: string;
  /** Leave the text as typed instead of trimming it. */
  keepSpaces?: boolean;
}

/**
 * A text field (a label of class field holding its caption and an input or
 * text area). `save` receives the new text, trimmed unless asked otherwise,
 * when the user leaves the field or presses Enter; nothing is saved when the
 * text did not change.
 */
export function textField(
  caption: string,
  key: string,
  value: string,
  save: (text: string) => void,
  options: TextFieldOptions = {},
): HTMLLabelElement {
  const type = options.type ?? 'text';
  const control = type === 'textarea' ? document.createElement('textarea') : document.createElement('input');
  if (control instanceof HTMLInputElement) control.type = type;
  else control.rows = 3;
  control.value = value;
  control.spellcheck = type === 'textarea';
  control.addEventListener('change', () => {
    const text = options.keepSpaces ? control.value : control.value.trim();
    if (text === value) {
      control.value = value;
      return;
    }
    save(text);
  });
  return labelled(caption, key, control);
}

/**
 * A choice (a label of class field holding its caption and a select). A
 * current value the list does not offer is added at its end, labelled
 * `unknownLabel` (the value itself by default), so that it shows as it is.
 */
export function choice(
  caption: string,
  key: string,
  options: readonly FormChoice[],
  value: string,
  save: (value: string) => void,
  unknownLabel?: string,
): HTMLLabelElement {
  const select = document.createElement('select');
  const all = options.some((o) => o.value === value) ? options : [...options, { value, label: unknownLabel ?? value }];
  for (const o of all) {
    const option = document.createElement('option');
    option.value = o.value;
    option.textContent = o.label;
    option.selected = o.value === value;
    select.append(option);
  }
  select.addEventListener('change', () => {
    if (select.value !== value) save(select.value);
  });
  return labelled(caption, key, select);
}

/** A check box with its caption. */
export function checkbox(caption: string, key: string, checked: boolean, save: (on: boolean) => void): HTMLLabelElement {
  const label = document.createElement('label');
  label.className = 'check';
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.checked = checked;
  box.dataset.key = key;
  box.addEventListener('change', () => save(box.checked));
  const text = document.createElement('span');
  text.textContent = caption;
  label.append(box, text);
  return label;
}

/** #rrggbb in lower case, as a colour input shows it; `fallback` for anything else. */
function colourValue(stored: string, fallback: string): string {
  return /^#[0-9a-f]{6}$/i.test(stored) ? stored.toLowerCase() : fallback.toLowerCase();
}

/**
 * A colour field showing the stored colour, or `fallback` when there is none.
 * `save` receives the chosen colour as the input gives it (#rrggbb).
 */
export function colourField(
  caption: string,
  key: string,
  stored: string,
  fallback: string,
  save: (colour: string) => void,
): HTMLLabelElement {
  const input = document.createElement('input');
  input.type = 'color';
  const shown = colourValue(stored, fallback);
  input.value = shown;
  input.addEventListener('change', () => {
    if (input.value.toLowerCase() !== stored.toLowerCase()) save(input.value);
  });
  return labelled(caption, key, input);
}

/** A segmented switch: one button per choice, the current one marked on. */
export function segmented(
  label: string,
  key: string,
  options: readonly FormChoice[],
  value: string,
  save: (value: string) => void,
): HTMLDivElement {
  const group = document.createElement('div');
  group.className = 'seg';
  group.setAttribute('role', 'group');
  group.setAttribute('aria-label', label);
  for (const o of options) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = o.label;
    button.dataset.key = `${key}:${o.value}`;
    const on = o.value === value;
    button.classList.toggle('on', on);
    button.setAttribute('aria-pressed', String(on));
    button.addEventListener('click', () => {
      if (!on) save(o.value);
    });
    group.append(button);
  }
  return group;
}
