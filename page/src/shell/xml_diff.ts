// XML Diff: compares a document file the user chooses with the current
// document and lists what was removed, added or changed. The comparison is
// the core's; this module chooses and reads the file and shows the result.
import '../../static/tables.css';
import type { DiffEntry } from 'tressolind-core';
import { pickFiles, pickFilesWithInput } from '../bridge';
import { readContainer } from '../document/container';
import { showModal } from './dialogs';
import { DOCUMENT_FILTER } from './files';
import { showToast, state } from './state';

/** IDs longer than this are cut (an item without ID is keyed by its whole XML). */
const ID_LIMIT = 40;
/** Rows added to the result table per frame, so a long list does not hold up the window. */
const ROWS_PER_FRAME = 400;

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The sentence above the result: how many differences, from which file to which document. */
export function diffHint(count: number, fileName: string, documentName: string): string {
  return `${count} difference${count === 1 ? '' : 's'} from "${fileName}" to "${documentName}".`;
}

function rowOf(entry: DiffEntry): HTMLTableRowElement {
  const tr = element('tr', entry.change);
  const id = entry.id.length > ID_LIMIT ? `${entry.id.slice(0, ID_LIMIT)}…` : entry.id;
  const idCell = element('td', 'diff-id', id);
  if (id !== entry.id) idCell.title = entry.id;
  const details = element('td', 'diff-details');
  for (const line of entry.details) details.append(element('div', undefined, line));
  tr.append(element('td', undefined, entry.change), element('td', undefined, entry.kind), idCell, element('td', undefined, entry.name), details);
  return tr;
}

/** Shows the differences in the "XML Diff" dialog; resolves when it is closed. */
export function showDiffResult(entries: DiffEntry[], fileName: string, documentName: string): Promise<string> {
  const body = element('div', 'xml-diff');
  body.append(element('p', 'hint', diffHint(entries.length, fileName, documentName)));
  if (entries.length === 0) {
    body.append(element('p', 'diff-same', 'The documents have the same content.'));
    return showModal('XML Diff', body, [{ text: 'Close', value: '' }], true);
  }
  const scroller = element('div', 'diff-scroll');
  const table = element('table', 'diff-table');
  const head = element('thead');
  const headRow = element('tr');
  for (const name of ['Change', 'Object', 'ID', 'Name', 'Details']) headRow.append(element('th', undefined, name));
  head.append(headRow);
  const rows = element('tbody');
  table.append(head, rows);
  scroller.append(table);
  body.append(scroller);

  let next = 0;
  let open = true;
  const addRows = () => {
    if (!open) return;
    const fragment = document.createDocumentFragment();
    const end = Math.min(entries.length, next + ROWS_PER_FRAME);
    for (; next < end; next++) fragment.append(rowOf(entries[next]));
    rows.append(fragment);
    if (next < entries.length) requestAnimationFrame(addRows);
  };
  addRows();
  const closed = showModal('XML Diff', body, [{ text: 'Close', value: '' }], true);
  void closed.then(() => {
    open = false;
  });
  return closed;
}

/** Lets the user choose a document file: the host's dialog, or a file chooser in a browser. */
async function chooseDocument(): Promise<File | undefined> {
  const files = (await pickFiles([DOCUMENT_FILTER])) ?? (await pickFilesWithInput([DOCUMENT_FILTER]));
  return files[0];
}

/**
 * The XML Diff command: choose a file, read it as the open flow does and
 * compare it with the current document. Any failure shows "Could not
 * compare: MESSAGE"; the current document is never changed.
 */
export async function compareWithFile(): Promise<void> {
  let file: File | undefined;
  let entries: DiffEntry[];
  const s = state();
  try {
    file = await chooseDocument();
    if (!file) return;
    const text = await readContainer(s.core, new Uint8Array(await file.arrayBuffer()));
    const other = s.core.Document.parse(text);
    try {
      entries = s.core.diffDocuments(other, s.document);
    } finally {
      other.delete();
    }
  } catch (error) {
    showToast(`Could not compare: ${messageOf(error)}`);
    return;
  }
  await showDiffResult(entries, file.name, s.documentName);
}
