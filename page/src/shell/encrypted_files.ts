// Password-encrypted documents (.tressolind): writing a backup or a file to
// send, and the password step of the open flow. The file holds the .gno bytes
// of the document inside the password envelope.
import { writeContainer } from '../document/container';
import { errorMessage } from '../document/open';
import { saveBytes, type FileFilter } from '../bridge';
import { decryptEnvelope, encryptEnvelope } from '../platform/envelope';
import { derivingWithProgress } from './key_progress';
import { askPassword } from './password_dialog';
import { exportBaseName, showToast, state } from './state';

export const ENCRYPTED_FILTER: FileFilter = { name: 'Tressolind encrypted file', extensions: ['tressolind'] };

/** Today's date in UTC as year-month-day, as backups are named. */
export function utcDate(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

/** The name an opened encrypted file gives the document: a final .tressolind becomes .gno. */
export function decryptedName(name: string): string {
  return name.replace(/\.tressolind$/i, '.gno');
}

interface EncryptedSave {
  title: string;
  explanation: string;
  fileName: (base: string) => string;
  notice: string;
}

const BACKUP: EncryptedSave = {
  title: 'Encrypted Backup',
  explanation: 'Choose a password for this backup. Without it the backup cannot be opened, so keep it safe.',
  fileName: (base) => `${base} backup ${utcDate()}.tressolind`,
  notice: 'Encrypted backup saved',
};

const SEND: EncryptedSave = {
  title: 'Send Securely',
  explanation: 'Choose a password and give it to the recipient separately (for example by phone). The file is useless without it.',
  fileName: (base) => `${base}.tressolind`,
  notice: 'Encrypted file saved. Send it with any app; it opens only with the password.',
};

async function saveEncrypted(kind: EncryptedSave): Promise<boolean> {
  const password = await askPassword(kind.title, kind.explanation, true);
  if (!password) return false;
  const s = state();
  // The document as it is once the password is given; the user may have
  // edited it while the dialog was open.
  const name = kind.fileName(exportBaseName());
  try {
    const container = await writeContainer(s.core, s.document.toXml());
    const envelope = await encryptEnvelope(container, password, derivingWithProgress('Encrypting…'));
    const written = await saveBytes(name, envelope, [ENCRYPTED_FILTER]);
    if (written) showToast(kind.notice);
    return written;
  } catch (error) {
    showToast(`Could not save: ${errorMessage(error)}`);
    return false;
  }
}

/** The `backup` command: an encrypted copy named "NAME backup YYYY-MM-DD.tressolind". */
export function saveEncryptedBackup(): Promise<boolean> {
  return saveEncrypted(BACKUP);
}

/** The `send` command: an encrypted file for somebody who gets the password separately. */
export function saveEncryptedToSend(): Promise<boolean> {
  return saveEncrypted(SEND);
}

/**
 * The password step of opening an encrypted file: asks for the password and
 * decrypts. Undefined when the user cancelled (the open then ends without a
 * word); rejects with "Wrong password or damaged file" when the password or
 * the file is wrong.
 */
export async function decryptForOpen(name: string, bytes: Uint8Array): Promise<Uint8Array | undefined> {
  const password = await askPassword(`Open ${name}`, 'This file is encrypted. Enter the password it was saved with.', false);
  if (!password) return undefined;
  return decryptEnvelope(bytes, password, derivingWithProgress('Decrypting…'));
}
