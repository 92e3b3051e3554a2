// The editor's own modal dialogs, drawn inside the page (never the browser's
// alert, confirm or prompt), and the dialogs of the shell: About, Translate
// Menus and Display Alphabets.
import { layoutFlags, redraw, state } from './state';
import { storePreferences } from './storage';

export interface DialogButton {
  text: string;
  /** What the dialog returns when this button is pressed. */
  value: string;
}

const CLOSE_ONLY: DialogButton[] = [{ text: 'Close', value: '' }];

interface OpenDialog {
  finish: (value: string) => void;
}

/** Open dialogs, oldest first; one Escape ends them all. */
const openDialogs: OpenDialog[] = [];

// Escape belongs to the dialogs before any other key handler of the page sees
// it: this listener is installed when the module loads, ahead of the editor's
// keyboard shortcuts, on the capturing phase of the window.
window.addEventListener(
  'keydown',
  (event) => {
    if (event.key !== 'Escape' || openDialogs.length === 0) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    // Newest first, so a dialog opened from another ends before its opener.
    for (const dialog of openDialogs.slice().reverse()) dialog.finish('');
  },
  true,
);

/** Whether a dialog is open (keyboard shortcuts of the editor stay quiet then). */
export function isDialogOpen(): boolean {
  return openDialogs.length > 0;
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

/**
 * Shows a modal dialog and resolves with the value of the button pressed, or
 * "" when it was dismissed (close button, Escape, a press on the backdrop).
 */
export function showModal(
  title: string,
  body: Node | string,
  buttons: DialogButton[] = CLOSE_ONLY,
  wide = false,
): Promise<string> {
  return new Promise((resolve) => {
    const back = element('div', 'modal-back');
    if (layoutFlags().iosLook) back.classList.add('ios');
    const box = element('div', wide ? 'modal wide' : 'modal');
    box.setAttribute('role', 'dialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-label', title);

    const head = element('div', 'modal-head');
    const heading = element('h2', undefined, title);
    const close = element('button', 'modal-close', '×');
    close.type = 'button';
    close.title = 'Close';
    close.setAttribute('aria-label', 'Close');
    head.append(heading, close);

    const content = element('div', 'modal-body');
    content.append(typeof body === 'string' ? element('p', undefined, body) : body);

    const foot = element('div', 'modal-foot');
    buttons.forEach((button, index) => {
      const node = element('button', index === 0 && button.value !== '' ? 'btn primary' : 'btn', button.text);
      node.type = 'button';
      node.dataset.value = button.value;
      node.addEventListener('click', () => finish(button.value));
      foot.append(node);
    });

    box.append(head, content, foot);
    back.append(box);

    const entry: OpenDialog = { finish: (value) => finish(value) };
    // Keyboard users continue where they were once the dialog ends.
    const returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    let done = false;
    function finish(value: string): void {
      if (done) return;
      done = true;
      const at = openDialogs.indexOf(entry);
      if (at >= 0) openDialogs.splice(at, 1);
      back.remove();
      if (returnFocus?.isConnected) returnFocus.focus();
      resolve(value);
    }

    close.addEventListener('click', () => finish(''));
    // Only a press that starts on the tinted backdrop itself dismisses; a
    // press inside the box (even one dragged out of it) never does.
    back.addEventListener('pointerdown', (event) => {
      if (event.target === back) finish('');
    });

    openDialogs.push(entry);
    document.body.append(back);
    const focus = box.querySelector<HTMLElement>(
      '.modal-body input:not([type=hidden]):not([type=checkbox]):not([type=radio]), .modal-body textarea, .modal-body select, .modal-foot .btn.primary',
    );
    focus?.focus();
  });
}

/** Asks for a line of text; the text as typed for OK, undefined when cancelled. */
export async function askText(title: string, defaultText = ''): Promise<string | undefined> {
  const field = element('input', 'modal-field');
  field.type = 'text';
  field.value = defaultText;
  field.setAttribute('aria-label', title);
  field.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    field.closest('.modal')?.querySelector<HTMLButtonElement>('.modal-foot .btn.primary')?.click();
  });
  const pending = showModal(title, field, [
    { text: 'OK', value: 'ok' },
    { text: 'Cancel', value: '' },
  ]);
  field.select();
  return (await pending) === 'ok' ? field.value : undefined;
}

/** Asks a yes/no question; true only when the confirm button was pressed. */
export async function askConfirm(title: string, question: string, confirmText = 'OK'): Promise<boolean> {
  const result = await showModal(title, element('p', undefined, question), [
    { text: confirmText, value: 'y' },
    { text: 'Cancel', value: '' },
  ]);
  return result === 'y';
}

// ---- translations -------------------------------------------------------------

const seenLabels = new Set<string>();
const labelSources: (() => Iterable<string>)[] = [];
const translationListeners: (() => void)[] = [];

/** The label to show for an English menu or toolbar label. */
export function translateLabel(label: string): string {
  const translated = state().translations[label];
  return translated ? translated : label;
}

/** Pop-up menus report each label they show, so it can be translated. */
export function noteSeenLabel(label: string): void {
  seenLabels.add(label);
}

/** The menu bar and toolbars register what labels they can show now. */
export function addLabelSource(source: () => Iterable<string>): void {
  labelSources.push(source);
}

/** Called after the translations changed: the menu bar and toolbars rebuild. */
export function onTranslationsChanged(listener: () => void): void {
  translationListeners.push(listener);
}

/** Every label the shell can show now or has shown, sorted, without duplicates. */
export function translatableLabels(): string[] {
  const labels = new Set(seenLabels);
  for (const source of labelSources) for (const label of source()) labels.add(label);
  const collator = new Intl.Collator();
  return [...labels].sort(collator.compare);
}

/** Makes a table the translation table, stores it and redraws the menus. */
export function applyTranslations(table: Record<string, string>): void {
  state().translations = table;
  storePreferences();
  for (const listener of translationListeners) listener();
  redraw();
}

export async function showTranslateMenus(): Promise<void> {
  const table: Record<string, string> = { ...state().translations };
  const labels = translatableLabels();
  const body = element('div', 'translate');
  const filter = element('input', 'modal-field');
  filter.type = 'search';
  filter.placeholder = 'Filter…';
  filter.setAttribute('aria-label', 'Filter');
  const scroller = element('div', 'translate-rows');
  const grid = element('table', 'translate-table');
  const head = element('thead');
  const headRow = element('tr');
  headRow.append(element('th', undefined, 'English'), element('th', undefined, 'Your translation'));
  head.append(headRow);
  const rows = element('tbody');
  grid.append(head, rows);
  scroller.append(grid);
  body.append(filter, scroller);

  const build = () => {
    const wanted = filter.value.toLowerCase();
    rows.replaceChildren();
    for (const label of labels) {
      if (!label.toLowerCase().includes(wanted)) continue;
      const row = element('tr');
      const field = element('input', 'modal-field');
      field.type = 'text';
      field.value = table[label] ?? '';
      field.placeholder = label;
      field.setAttribute('aria-label', label);
      field.addEventListener('input', () => {
        if (field.value.trim()) table[label] = field.value;
        else delete table[label];
      });
      const cell = element('td');
      cell.append(field);
      row.append(element('td', undefined, label), cell);
      rows.append(row);
    }
  };
  filter.addEventListener('input', build);
  build();

  const result = await showModal(
    'Translate Menus',
    body,
    [
      { text: 'Save', value: 'ok' },
      { text: 'Reset to English', value: 'reset' },
      { text: 'Cancel', value: '' },
    ],
    true,
  );
  if (result === 'ok') applyTranslations(table);
  else if (result === 'reset') applyTranslations({});
}

// ---- About and Display Alphabets ----------------------------------------------

const SHORTCUTS: [string[], string][] = [
  [['M', 'W'], 'New male / female'],
  [['F'], 'New mate'],
  [['S', 'D'], 'New son / daughter'],
  [['P'], 'New parents'],
  [['E'], 'Emotional relationship'],
  [['L'], 'Text label'],
  [['A', 'Shift+A'], 'AutoArrange GenoMap / selection'],
  [['Ctrl+C', 'X', 'V'], 'Copy / cut / paste'],
  [['Ctrl+F'], 'Find'],
  [['Enter'], 'Properties'],
  [['Del'], 'Delete'],
  [['Right-click'], 'Context menu'],
  [['Shift+drag'], 'Box select'],
];

export function showAbout(): Promise<string> {
  const body = element('div', 'about');
  const intro = element('p');
  intro.append(
    element('strong', undefined, 'Tressolind'),
    ` ${state().core.version()} — a genogram editor that reads and writes GenoPro `,
    element('code', undefined, '.gno'),
    ' files.',
  );
  const privacy = element(
    'p',
    undefined,
    'Your documents stay on this device. Tressolind makes no network requests, sends no telemetry and keeps no logs.',
  );
  const table = element('table', 'keys');
  for (const [keys, meaning] of SHORTCUTS) {
    const row = element('tr');
    const cell = element('td');
    keys.forEach((key, i) => {
      if (i > 0) cell.append(' / ');
      cell.append(element('kbd', undefined, key));
    });
    row.append(cell, element('td', undefined, meaning));
    table.append(row);
  }
  body.append(intro, privacy, element('h3', undefined, 'Keyboard'), table);
  return showModal('About Tressolind', body);
}

const ALPHABETS: [string, string][] = [
  ['Latin', 'Aa Bb Cc Ññ Çç Öö Łł Ðð'],
  ['Greek', 'Αα Ββ Γγ Δδ Ωω'],
  ['Cyrillic', 'Аа Бб Вв Жж Яя'],
  ['Armenian', 'Աա Բբ Գգ'],
  ['Hebrew', 'א ב ג ד ה ו'],
  ['Arabic', 'ا ب ت ث ج ح'],
  ['Devanagari', 'अ आ इ ई उ ऊ'],
  ['Bengali', 'অ আ ই ঈ উ'],
  ['Thai', 'ก ข ฃ ค ฅ'],
  ['Georgian', 'ა ბ გ დ ე'],
  ['Chinese', '家 族 谱 图'],
  ['Japanese', 'かな カナ 家系図'],
  ['Korean', '가 나 다 가계도'],
  ['Vietnamese', 'Ăă Ââ Đđ Êê Ơơ Ưư'],
];

export function showAlphabets(): Promise<string> {
  const body = element('div', 'alphabets');
  body.append(
    element('p', 'hint', 'Scripts this device can show in names and labels. Empty boxes mean a font for that script is missing.'),
  );
  for (const [script, sample] of ALPHABETS) {
    const row = element('div', 'alphabet');
    row.append(element('span', 'alphabet-name', script), element('span', 'alphabet-sample', sample));
    body.append(row);
  }
  return showModal('Display Alphabets', body);
}
