// The case library's dialog: the cases in a table, newest first, each with
// Open and Delete, and a button that files the current document.
import '../../static/secure.css';
import type { CaseListing } from '../platform/case_library';
import { showModal } from './dialogs';

export type LibraryChoice =
  | { action: 'save' }
  | { action: 'open'; id: string }
  | { action: 'delete'; id: string };

export const DELETE_TOOLTIP = 'Deleting from the library cannot be undone';
export const DELETE_AGAIN = 'Tap again to delete';

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function savedText(savedAt: string): string {
  const when = new Date(savedAt);
  return Number.isNaN(when.getTime()) ? '' : when.toLocaleString();
}

/**
 * Shows the library and resolves with what the user chose, or undefined when
 * the dialog was closed without a choice. `documentName` is the current
 * document's name as the save button shows it.
 */
export async function showLibraryDialog(cases: CaseListing[], documentName: string): Promise<LibraryChoice | undefined> {
  const body = element('div', 'library');
  body.append(element('p', 'hint', 'Cases are kept encrypted inside Tressolind on this device only. They are never uploaded.'));

  let chosen: LibraryChoice | undefined;
  // A row's button ends the dialog through its close button, after noting the choice.
  const choose = (choice: LibraryChoice) => {
    chosen = choice;
    body.closest('.modal')?.querySelector<HTMLButtonElement>('.modal-close')?.click();
  };

  if (cases.length === 0) {
    body.append(element('p', 'library-empty', 'No cases saved yet.'));
  } else {
    const table = element('table', 'library-table');
    const head = element('tr');
    for (const title of ['Case', 'People', 'Saved', '']) head.append(element('th', undefined, title));
    table.append(element('thead'), element('tbody'));
    table.tHead!.append(head);
    for (const item of cases) {
      const row = element('tr');
      row.dataset.id = item.id;
      const name = item.unreadable
        ? element('td', 'unreadable', 'This case cannot be read')
        : element('td', undefined, item.name);
      const actions = element('td', 'actions');
      const open = element('button', 'btn', 'Open');
      open.type = 'button';
      open.disabled = item.unreadable === true;
      open.addEventListener('click', () => choose({ action: 'open', id: item.id }));
      const remove = element('button', 'btn', 'Delete');
      remove.type = 'button';
      remove.title = DELETE_TOOLTIP;
      remove.addEventListener('click', () => {
        if (remove.dataset.armed === 'true') {
          choose({ action: 'delete', id: item.id });
          return;
        }
        remove.dataset.armed = 'true';
        remove.textContent = DELETE_AGAIN;
      });
      actions.append(open, remove);
      row.append(
        name,
        element('td', 'num', item.unreadable ? '' : String(item.people)),
        element('td', undefined, item.unreadable ? '' : savedText(item.savedAt)),
        actions,
      );
      table.tBodies[0].append(row);
    }
    body.append(table);
  }

  const result = await showModal(
    'Case Library',
    body,
    [
      { text: `Save "${documentName}" to the library`, value: 'save' },
      { text: 'Close', value: '' },
    ],
    true,
  );
  if (result === 'save') return { action: 'save' };
  return chosen;
}
