// Tables and comparison: the Table Layout of each kind of object, the people
// table as CSV, and the XML Diff of a chosen file with the current document.
import { saveBytes, type FileFilter } from '../../bridge';
import { showTableLayout, type TableHost } from '../table_layout';
import { compareWithFile } from '../xml_diff';
import {
  centreOn,
  documentVersion,
  exportBaseName,
  redrawSelection,
  setSelection,
  showToast,
  state,
  storeRecovery,
  tagOf,
  transact,
} from '../state';
import type { Command } from './types';
import { messageOf, positionOf } from './util';

const CSV_FILTER: FileFilter = { name: 'CSV', extensions: ['csv'] };

/** Saves a table of the current document as CSV (UTF-8, no byte-order mark); "Exported" when written. */
async function saveTableCsv(kind: string, fileName: string): Promise<void> {
  const s = state();
  let written: boolean;
  try {
    written = await saveBytes(fileName, s.core.tableCsv(s.document, kind), [CSV_FILTER]);
  } catch (error) {
    showToast(`Could not save: ${messageOf(error)}`);
    return;
  }
  if (written) showToast('Exported');
}

/** A row's object on the map: its GenoMap made active, it alone selected, a person brought to the middle. */
function showObject(id: string): void {
  const s = state();
  const tag = tagOf(id);
  if (tag === null) return;
  const map = s.core.mapOf(s.document, id);
  if (map !== '' && map !== s.document.activeMap) {
    s.document.activeMap = map;
    storeRecovery();
  }
  setSelection([id]);
  redrawSelection();
  if (tag === 'Individual') {
    const at = positionOf(id);
    if (at) centreOn(at.x, at.y);
  }
}

const host: TableHost = {
  get core() {
    return state().core;
  },
  document: () => state().document,
  transact: (change) => transact((s) => change(s.document)),
  show: showObject,
  version: documentVersion,
};

function openTable(kind: string): Promise<void> {
  return showTableLayout(kind || 'individuals', host, (shown) =>
    saveTableCsv(shown, `${exportBaseName()} - ${shown}.csv`),
  );
}

export const tableCommands: Command[] = [
  {
    id: 'table',
    label: 'Table Layout…',
    run: () => openTable('individuals'),
  },
  {
    id: 'table:',
    label: 'Table Layout…',
    run: (_s, kind) => openTable(kind),
  },
  {
    id: 'exportText',
    label: 'Export to Text Format (CSV)…',
    run: () => saveTableCsv('individuals', `${exportBaseName()}.csv`),
  },
  {
    id: 'xmlDiff',
    label: 'XML Diff…',
    run: () => compareWithFile(),
  },
];
