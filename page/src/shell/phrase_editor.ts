// The Phrase Editor: the wording of the HTML report's headings, column heads
// and notice, one row per phrase. Which phrases there are, their defaults
// and what a row shows are the core's; the dialog only edits the texts.
import type { TressolindCore } from 'tressolind-core';
import { showModal } from './dialogs';

const HINT = 'Wording used by Tools › Generate Report.';

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

/**
 * Opens the Phrase Editor on the user's phrases. Save gives every key with
 * its field's text (an emptied field falls back to the default in the
 * report); Defaults gives an empty map; Cancel or closing gives undefined.
 */
export async function showPhraseEditor(
  core: TressolindCore,
  phrases: Record<string, string>,
): Promise<Record<string, string> | undefined> {
  const body = element('div', 'translate phrase-editor');
  const scroller = element('div', 'translate-rows');
  const grid = element('table', 'translate-table');
  const rows = element('tbody');
  grid.append(rows);
  scroller.append(grid);
  body.append(element('p', 'hint', HINT), scroller);

  const fields: [string, HTMLInputElement][] = [];
  for (const { key, text } of core.reportPhraseRows(phrases)) {
    const row = element('tr');
    const field = element('input', 'modal-field');
    field.type = 'text';
    field.value = text;
    field.dataset.phrase = key;
    field.setAttribute('aria-label', key);
    field.spellcheck = false;
    field.autocomplete = 'off';
    const cell = element('td');
    cell.append(field);
    row.append(element('td', undefined, key), cell);
    rows.append(row);
    fields.push([key, field]);
  }

  const result = await showModal(
    'Phrase Editor',
    body,
    [
      { text: 'Save', value: 'save' },
      { text: 'Defaults', value: 'defaults' },
      { text: 'Cancel', value: '' },
    ],
    true,
  );
  if (result === 'defaults') return {};
  if (result !== 'save') return undefined;
  return Object.fromEntries(fields.map(([key, field]) => [key, field.value]));
}
