// Password-protected documents: encrypted backups, files to send, the inbox
// of encrypted files, and the case library on this device.
import { writeContainer } from '../../document/container';
import { pickFiles, pickFilesWithInput } from '../../bridge';
import {
  deleteCase,
  libraryExists,
  listCases,
  loadCase,
  rememberingDeriver,
  saveCase,
  unlockLibrary,
} from '../../platform/case_library';
import type { KeyDeriver } from '../../platform/envelope';
import { showLibraryDialog } from '../case_library_dialog';
import { ENCRYPTED_FILTER, saveEncryptedBackup, saveEncryptedToSend } from '../encrypted_files';
import { openDocumentFile } from '../files';
import { derivingWithProgress } from '../key_progress';
import { askPassword } from '../password_dialog';
import { protectCurrentDocument } from '../recovery_guard';
import { exportBaseName, showToast, state, storeRecovery } from '../state';
import type { Command } from './types';
import { messageOf } from './util';

// ---- the case library ------------------------------------------------------------

const LIBRARY_TITLE = 'Case Library';
const CREATE_TEXT = 'Create a password for the case library. Every case is stored encrypted with it on this device.';
const ENTER_TEXT = 'Enter the case library password.';

// The library password, once verified, is kept for the life of the page (never
// stored); so are the keys derived from it, so that the library opens quickly
// the second time.
let libraryPassword: string | undefined;
let progressText = '';
const newDeriver = (): KeyDeriver => rememberingDeriver(derivingWithProgress(() => progressText));
let deriver = newDeriver();

/** Reports a failure of the storage itself; the command then ends. */
function storageFailed(error: unknown): void {
  showToast(`Could not use the case library: ${messageOf(error)}`);
}

/**
 * The verified library password: the one held, or one asked for now (a new
 * one, confirmed, when the library does not exist yet). Undefined when the
 * user cancelled or the password was wrong (which is said).
 */
async function unlockedPassword(): Promise<string | undefined> {
  if (libraryPassword !== undefined) return libraryPassword;
  let exists: boolean;
  try {
    exists = await libraryExists();
  } catch (error) {
    storageFailed(error);
    return undefined;
  }
  const password = await askPassword(LIBRARY_TITLE, exists ? ENTER_TEXT : CREATE_TEXT, !exists);
  if (!password) return undefined;
  let unlocked: boolean;
  try {
    progressText = exists ? 'Unlocking the case library…' : 'Creating the case library…';
    unlocked = await unlockLibrary(password, deriver);
  } catch (error) {
    storageFailed(error);
    return undefined;
  }
  if (!unlocked) {
    deriver = newDeriver();
    showToast('Wrong library password.');
    return undefined;
  }
  libraryPassword = password;
  return password;
}

/** A random version 4 UUID in lower-case hexadecimal with hyphens. */
function randomUuid(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/**
 * The case ID of the current document: its root's LibraryID, set first when
 * absent so that it is part of the stored XML (not an undo step).
 */
function caseId(): string {
  const doc = state().document;
  const existing = doc.attr('', 'LibraryID');
  if (existing) return existing;
  const id = randomUuid();
  doc.setAttr('', 'LibraryID', id);
  return id;
}

/** Files the current document as its case, replacing an earlier version of it. */
async function saveToLibrary(password: string, id: string): Promise<void> {
  const s = state();
  const name = exportBaseName();
  // From now on this document is a case: its plain XML stays out of local storage.
  protectCurrentDocument();
  storeRecovery();
  try {
    const container = await writeContainer(s.core, s.document.toXml());
    progressText = 'Encrypting…';
    await saveCase(password, { id, name, people: s.document.summary().people }, container, deriver);
  } catch (error) {
    storageFailed(error);
    return;
  }
  showToast(`"${name}" saved to the case library`);
}

async function librarySave(): Promise<void> {
  const password = await unlockedPassword();
  if (password === undefined) return;
  await saveToLibrary(password, caseId());
}

async function libraryOpen(): Promise<void> {
  const password = await unlockedPassword();
  if (password === undefined) return;
  const id = caseId();
  for (;;) {
    let cases;
    try {
      progressText = 'Unlocking the case library…';
      cases = await listCases(password, deriver);
    } catch (error) {
      storageFailed(error);
      return;
    }
    const choice = await showLibraryDialog(cases, exportBaseName());
    if (!choice) return;
    if (choice.action === 'save') {
      await saveToLibrary(password, id);
      return;
    }
    if (choice.action === 'delete') {
      try {
        await deleteCase(choice.id);
      } catch (error) {
        storageFailed(error);
        return;
      }
      showToast('Deleted from the library');
      continue;
    }
    const listed = cases.find((item) => item.id === choice.id);
    const name = `${listed?.name || 'case'}.gno`;
    let bytes: Uint8Array;
    try {
      progressText = 'Decrypting…';
      bytes = await loadCase(password, choice.id, deriver);
    } catch (error) {
      showToast(`Could not open ${name}: ${messageOf(error)}`);
      return;
    }
    await openDocumentFile({ name, bytes }, { fromEncryptedStorage: true });
    return;
  }
}

// ---- the inbox ---------------------------------------------------------------------

/** Opens encrypted files chosen in the host's dialog, or the page's file chooser in a browser. */
async function openInbox(): Promise<void> {
  let files = await pickFiles([ENCRYPTED_FILTER]);
  if (files === undefined) files = await pickFilesWithInput([ENCRYPTED_FILTER]);
  for (const file of files) await openDocumentFile(file);
}

export const secureCommands: Command[] = [
  { id: 'backup', label: 'Backup (encrypted)…', run: () => saveEncryptedBackup() },
  { id: 'send', label: 'Send… (encrypted file)', run: () => saveEncryptedToSend() },
  { id: 'inbox', label: 'Open Inbox and Backups…', run: () => openInbox() },
  { id: 'librarySave', label: 'Save to Database…', run: () => librarySave() },
  { id: 'libraryOpen', label: 'Open from Database…', run: () => libraryOpen() },
];
