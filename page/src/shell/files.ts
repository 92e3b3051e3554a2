// Opening and saving documents. Every way a document arrives (the Open
// command, the file input, a dropped file, launch files, the `open` page
// parameter) ends in openDocumentFile; saving writes .gno or bare XML through
// the host's save dialog, or a download in a plain browser.
import { writeContainer } from '../document/container';
import { errorMessage, openDocumentFromBytes, type OpenedDocument } from '../document/open';
import { pickFiles, saveBytes, type FileFilter } from '../bridge';
import { drawnSummary, linkedPhotoCount } from './render';
import { showModal } from './dialogs';
import { fitToWindow } from './view';
import { redraw, replaceDocument, showToast, state } from './state';
import { storeRecovery } from './storage';
import { isEncryptedEnvelope } from '../platform/envelope';
import { decryptForOpen, decryptedName, ENCRYPTED_FILTER } from './encrypted_files';
import { endProtection, protectCurrentDocument } from './recovery_guard';

/** A file handed to the editor: a browser File, or a name with its bytes. */
export type IncomingFile = File | { name: string; bytes: Uint8Array };

export interface OpenOptions {
  /** The bytes were decrypted from the case library: keep them out of the recovery copy. */
  fromEncryptedStorage?: boolean;
}

export const DOCUMENT_FILTER: FileFilter = { name: 'GenoPro document', extensions: ['gno', 'xml'] };
const GNO_FILTER: FileFilter = { name: 'GenoPro document', extensions: ['gno'] };
const XML_FILTER: FileFilter = { name: 'GenoPro XML', extensions: ['xml'] };
/** GEDCOM files: imported by the import command, and offered beside documents by Open. */
export const GEDCOM_FILTER: FileFilter = { name: 'GEDCOM', extensions: ['ged'] };

/** Names the editor opens as documents (anything else dropped is a photo). */
export function isDocumentName(name: string): boolean {
  return /\.(gno|xml|ged|tressolind)$/i.test(name);
}

/**
 * Imports a GEDCOM file as the new document, reading its bytes itself (a
 * file that cannot be read is an import failure, told as such). It shows its
 * own messages and resolves true when the document was replaced.
 */
type GedcomImporter = (file: IncomingFile) => Promise<boolean>;
let gedcomImporter: GedcomImporter | undefined;

/** The GEDCOM import registers itself here. */
export function setGedcomImporter(importer: GedcomImporter): void {
  gedcomImporter = importer;
}

type PictureNotice = () => void;
let pictureNotice: PictureNotice | undefined;

/**
 * Photo linking registers the check run after an open: when the document
 * references pictures and no folder is linked, it tells the user how to link one.
 */
export function setPictureNotice(notice: PictureNotice): void {
  pictureNotice = notice;
}

/** The whole content of a file handed to the editor. */
export async function readIncoming(file: IncomingFile): Promise<Uint8Array> {
  return file instanceof Blob ? new Uint8Array(await file.arrayBuffer()) : file.bytes;
}

/**
 * Opens a file as the current document. Only when reading and parsing both
 * succeed is the current document replaced (as one undo step); any failure is
 * shown as "Could not open ${name}: ${message}" and changes nothing.
 * Resolves true when the document was replaced.
 */
export async function openDocumentFile(file: IncomingFile, options: OpenOptions = {}): Promise<boolean> {
  const name = file.name;
  if (/\.ged$/i.test(name)) {
    if (!gedcomImporter) {
      showToast(`Could not import ${name}: GEDCOM import is not available in this version.`);
      return false;
    }
    return gedcomImporter(file);
  }
  let opened: OpenedDocument;
  // An encrypted file is recognised by its content, whatever its name, and
  // opens as the .gno it holds; the plain XML of such a document is then kept
  // out of the recovery copy.
  let openedName = name;
  let fromEncryptedStorage = options.fromEncryptedStorage === true;
  try {
    let bytes = await readIncoming(file);
    if (isEncryptedEnvelope(bytes)) {
      const plain = await decryptForOpen(name, bytes);
      if (!plain) return false;
      bytes = plain;
      openedName = decryptedName(name);
      fromEncryptedStorage = true;
    }
    opened = await openDocumentFromBytes(name, bytes);
  } catch (error) {
    const message = errorMessage(error);
    showToast(message.startsWith(`Could not open ${name}: `) ? message : `Could not open ${name}: ${message}`);
    return false;
  }
  const s = state();
  replaceDocument(opened.document);
  s.documentName = openedName.replace(/\.xml$/i, '.gno');
  s.selection = [];
  if (fromEncryptedStorage) protectCurrentDocument();
  else endProtection(s);
  storeRecovery();
  // The view is fitted first, so the one drawing is of the part in view.
  fitToWindow();
  redraw();
  if (pictureNotice) pictureNotice();
  else noticePictures();
  // A damaged file opens with what could be read; the user must know before
  // saving over the original, so this is a dialog rather than a passing toast.
  if (opened.damage) void showModal(`${name} is damaged`, opened.damage);
  return true;
}

/**
 * Pictures the document references while no photo folder is linked: the user
 * is told how to show them. The count comes from the core's summary when it
 * reports one.
 */
function noticePictures(): void {
  const summary = drawnSummary() as { pictures?: unknown };
  const count = typeof summary.pictures === 'number' ? summary.pictures : 0;
  if (count > 0 && linkedPhotoCount() === 0) {
    showToast(`${count} photos referenced. Use File › Link photo folder… to show them.`);
  }
}

/** The hidden file input's change: open the chosen document. */
export async function openFromInput(input: HTMLInputElement): Promise<void> {
  const files = Array.from(input.files ?? []);
  // Cleared at once, so choosing the same file again still fires a change.
  input.value = '';
  for (const file of files) await openDocumentFile(file);
}

/** The Open command: the host's dialog, or the hidden file input in a browser. */
export async function chooseAndOpen(): Promise<void> {
  let files: File[] | undefined;
  try {
    files = await pickFiles([DOCUMENT_FILTER, GEDCOM_FILTER, ENCRYPTED_FILTER]);
  } catch (error) {
    showToast(errorMessage(error));
    return;
  }
  if (files === undefined) {
    document.getElementById('file')?.click();
    return;
  }
  for (const file of files) await openDocumentFile(file);
}

/** The name offered when saving: the document name, ending in .gno. */
export function defaultSaveName(asXml = false): string {
  const name = state().documentName;
  const gno = /\.gno$/i.test(name) ? name : `${name}.gno`;
  return asXml ? gno.replace(/\.gno$/i, '.xml') : gno;
}

/**
 * Saves the current document as .gno, or as bare XML. Shows "Saved" when a
 * file was written; the document, its name and the undo stacks stay as they
 * are. Resolves true when written.
 */
export async function saveDocument(asXml = false): Promise<boolean> {
  const s = state();
  try {
    const xml = s.document.toXml();
    const written = asXml
      ? await saveBytes(defaultSaveName(true), xml, [XML_FILTER])
      : await saveBytes(defaultSaveName(false), await writeContainer(s.core, xml), [GNO_FILTER]);
    if (written) showToast('Saved');
    return written;
  } catch (error) {
    showToast(`Could not save: ${errorMessage(error)}`);
    return false;
  }
}

/**
 * The `open` page parameter: a relative address on this page's own origin,
 * fetched and opened under its last path segment.
 */
export async function openLinkedFile(address: string): Promise<boolean> {
  if (/^[a-z][a-z0-9+.-]*:/i.test(address) || address.startsWith('//')) return false;
  let url: URL;
  try {
    url = new URL(address, location.href);
  } catch {
    showToast('Could not load the linked file');
    return false;
  }
  // Browsers read "/\host" as "//host"; only this page's own origin is fetched.
  if (url.origin !== location.origin) return false;
  let bytes: Uint8Array;
  try {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(String(response.status));
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch {
    showToast('Could not load the linked file');
    return false;
  }
  const segment = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  let name: string;
  try {
    name = decodeURIComponent(segment);
  } catch {
    name = segment;
  }
  return openDocumentFile({ name: name || 'linked.gno', bytes });
}
