// GEDCOM, the exchange format of genealogy programs: importing a file as a new
// document (the import command, and every .ged that reaches the open flow) and
// exporting the document's people, couples and children.
import type { Document } from 'tressolind-core';
import { pickFiles, pickFilesWithInput, saveBytes } from '../../bridge';
import { askConfirm } from '../dialogs';
import { GEDCOM_FILTER, readIncoming, setGedcomImporter, type IncomingFile } from '../files';
import { endProtection } from '../recovery_guard';
import { exportBaseName, redraw, replaceDocument, showToast, state, storeRecovery, type EditorState } from '../state';
import { drawnSummary } from '../render';
import { fitToWindow } from '../view';
import type { Command } from './types';
import { messageOf } from './util';

// Files from this size on take long enough to read and arrange that the user
// is told the work has started before the window stands still.
const NOTICE_FROM_BYTES = 256 * 1024;

/** Lets a toast reach the screen before long synchronous work starts. */
function letThePagePaint(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

/**
 * Imports a GEDCOM file as the new current document. A document with people
 * in it is replaced only after the user agrees. Any failure shows
 * "Could not import ${name}: ${message}" and leaves the current document as
 * it was. Resolves true when the document was replaced.
 */
export async function importGedcomFile(file: IncomingFile): Promise<boolean> {
  const name = file.name;
  const s = state();
  if (s.document.summary().individuals > 0) {
    const ok = await askConfirm(
      'Import GEDCOM',
      'Importing opens the GEDCOM file as a new document. Unsaved changes to this one are lost.',
      'Import',
    );
    if (!ok) return false;
  }
  let imported: Document | undefined;
  try {
    const bytes = await readIncoming(file);
    if (bytes.length >= NOTICE_FROM_BYTES) {
      showToast(`Importing ${name}…`);
      await letThePagePaint();
    }
    imported = s.core.importGedcom(bytes);
  } catch (error) {
    imported?.delete();
    showToast(`Could not import ${name}: ${messageOf(error)}`);
    return false;
  }
  // The state is asked afresh: the document may have been replaced while the
  // dialog or the file read was waiting.
  const current = state();
  replaceDocument(imported);
  current.documentName = name.replace(/\.ged$/i, '.gno');
  current.selection = [];
  // A plain file: the new document may go into the recovery copy, while an
  // encrypted one it replaced stays out of it (also when undo brings it back).
  endProtection(current);
  storeRecovery();
  // The view is fitted first, so the one drawing is of the part in view.
  fitToWindow();
  redraw();
  const { people, families } = drawnSummary();
  showToast(`Imported ${people} people and ${families} families`);
  return true;
}

setGedcomImporter(importGedcomFile);

/**
 * The import command: the host's open dialog, or the browser's file chooser
 * offering GEDCOM files. Whatever its name, the chosen file is read as GEDCOM.
 */
async function chooseAndImport(): Promise<void> {
  let files: File[] | undefined;
  try {
    files = (await pickFiles([GEDCOM_FILTER])) ?? (await pickFilesWithInput([GEDCOM_FILTER]));
  } catch (error) {
    showToast(messageOf(error));
    return;
  }
  for (const file of files) await importGedcomFile(file);
}

/** Saves the document as GEDCOM under the export base name; "GEDCOM exported" when written. */
async function exportGedcomFile(s: EditorState): Promise<void> {
  let text: string;
  try {
    text = s.core.exportGedcom(s.document);
  } catch (error) {
    showToast(`Could not export GEDCOM: ${messageOf(error)}`);
    return;
  }
  let written: boolean;
  try {
    written = await saveBytes(`${exportBaseName()}.ged`, text, [GEDCOM_FILTER]);
  } catch (error) {
    showToast(`Could not save: ${messageOf(error)}`);
    return;
  }
  if (written) showToast('GEDCOM exported');
}

export const exchangeCommands: Command[] = [
  {
    id: 'import',
    label: 'Import File… (GEDCOM)',
    run: () => chooseAndImport(),
  },
  {
    id: 'exportGedcom',
    label: 'Export to GEDCOM Format…',
    run: (s) => exportGedcomFile(s),
  },
];
