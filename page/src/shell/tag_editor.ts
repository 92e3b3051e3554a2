// The Tag Editor: the custom fields every person of the document offers,
// edited as a list of rows (name, label, description). The dialog works on a
// copy; Save writes the whole list in one undoable step. Which names are
// acceptable, and the message for those that are not, is the core's call.
import type { CustomField } from 'tressolind-core';
import { showModal } from './dialogs';
import { state, transact } from './state';

const HINT =
  'Custom fields appear in every person\'s properties and in Table Layout. They are saved in the document the way GenoPro saves custom tags.';

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function textInput(value: string, placeholder: string, changed: (value: string) => void): HTMLInputElement {
  const input = element('input', 'modal-field');
  input.type = 'text';
  input.value = value;
  input.placeholder = placeholder;
  input.setAttribute('aria-label', placeholder);
  input.spellcheck = false;
  input.autocomplete = 'off';
  input.addEventListener('input', () => changed(input.value));
  return input;
}

/** Opens the Tag Editor for the people of the current document. */
export async function showTagEditor(): Promise<void> {
  const s = state();
  const fields: CustomField[] = s.core.customFields(s.document).map((field) => ({ ...field }));

  const body = element('div', 'tag-editor');
  const rows = element('div', 'tag-rows');
  const add = element('button', 'btn', '+ Add custom field');
  add.type = 'button';
  const error = element('p', 'tag-error');
  error.setAttribute('role', 'alert');
  body.append(element('p', 'hint', HINT), rows, add, error);

  const rowFor = (field: CustomField): HTMLElement => {
    const row = element('div', 'tag-row');
    // The name is kept trimmed as it is typed; label and description as typed.
    const name = textInput(field.name, 'Name (letters, digits, _)', (value) => (field.name = value.trim()));
    const label = textInput(field.display, 'Label shown', (value) => (field.display = value));
    const description = textInput(field.description, 'Description', (value) => (field.description = value));
    const remove = element('button', 'btn', 'Remove');
    remove.type = 'button';
    remove.addEventListener('click', () => {
      fields.splice(fields.indexOf(field), 1);
      row.remove();
    });
    row.append(name, label, description, remove);
    return row;
  };
  for (const field of fields) rows.append(rowFor(field));
  add.addEventListener('click', () => {
    const field: CustomField = { name: '', display: '', description: '' };
    fields.push(field);
    const row = rowFor(field);
    rows.append(row);
    row.querySelector('input')?.focus();
  });

  const result = showModal(
    'Tag Editor',
    body,
    [
      { text: 'Save', value: 'save' },
      { text: 'Cancel', value: '' },
    ],
    true,
  );

  // A list with unacceptable names keeps the dialog open with the reason:
  // the press on Save is stopped here, before the dialog's own handler ends it.
  const save = body.closest('.modal')?.querySelector<HTMLButtonElement>('.modal-foot button[data-value="save"]');
  save?.parentElement?.addEventListener(
    'click',
    (event) => {
      if (event.target !== save) return;
      const problem = state().core.customFieldsProblem(fields);
      error.textContent = problem;
      if (problem !== '') event.stopPropagation();
    },
    true,
  );

  if ((await result) !== 'save') return;
  const kept = fields.filter((field) => field.name !== '');
  transact((st) => st.core.setCustomFields(st.document, kept));
}
