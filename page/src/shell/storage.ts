// What the editor keeps in the web view's local storage: a recovery copy of
// the document and the preferences. Storage may be missing, full or hold text
// that is not JSON; every such failure is ignored, so editing always goes on.
import { DEFAULT_PAGE_LAYOUT, DEFAULT_TOOLBARS, hasState, noteOutsideChange, state, type EditorState } from './state';
import { requestInStore } from '../platform/idb';
import { recoveryAllowed } from './recovery_guard';

export const RECOVERY_KEY = 'tressolind:last';
export const PREFS_KEY = 'tressolind:prefs';

export interface RecoveryCopy {
  /** The document's XML: text, or UTF-8 bytes for a large copy kept in the database. */
  xml: string | Uint8Array;
  name?: string;
}

function readJson(key: string): unknown {
  try {
    const text = localStorage.getItem(key);
    return text === null ? undefined : JSON.parse(text);
  } catch {
    return undefined;
  }
}

function writeJson(key: string, value: unknown): void {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // Unavailable or full: the stored copy simply stays older.
  }
}

function remove(key: string): void {
  try {
    localStorage.removeItem(key);
  } catch {
    // Unavailable: nothing to remove.
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The recovery copy left by the last session, when there is a usable one. A
 * copy too large for local storage is kept in the page's database, and local
 * storage then only says so.
 */
export async function readRecovery(): Promise<RecoveryCopy | undefined> {
  const value = readJson(RECOVERY_KEY);
  if (!isRecord(value)) return undefined;
  if (typeof value.xml === 'string') {
    return { xml: value.xml, name: typeof value.name === 'string' ? value.name : undefined };
  }
  if (value.inDatabase !== true) return undefined;
  const copy = await readLargeCopy();
  if (!isRecord(copy) || !(typeof copy.xml === 'string' || copy.xml instanceof Uint8Array)) return undefined;
  return { xml: copy.xml, name: typeof copy.name === 'string' ? copy.name : undefined };
}

// Local storage holds a few megabytes for the whole page (five in Chromium):
// a document of about ten thousand people does not fit. Its copy goes to an
// IndexedDB database instead, which holds far more, written in the
// background. Only once it has landed does local storage say so; until then
// it keeps what it held, so a copy is never left half written. Database
// writes and removals run one after the other, in the order they were asked.

const DATABASE = 'tressolind';
const LARGE_COPIES = 'recovery';
const LARGE_COPY_KEY = 'last';

function openDatabase(version?: number): Promise<IDBDatabase> {
  return new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open(DATABASE, version);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(LARGE_COPIES)) request.result.createObjectStore(LARGE_COPIES);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  }).then((db) => {
    if (db.objectStoreNames.contains(LARGE_COPIES) || version !== undefined) return db;
    // A database of that name without the store: the store is added.
    const next = db.version + 1;
    db.close();
    return openDatabase(next);
  });
}

function withLargeCopies<T>(mode: IDBTransactionMode, work: (copies: IDBObjectStore) => IDBRequest<T>): Promise<T> {
  return requestInStore(openDatabase, LARGE_COPIES, mode, work, 'The recovery copy could not be stored');
}

async function readLargeCopy(): Promise<unknown> {
  try {
    return await withLargeCopies('readonly', (copies) => copies.get(LARGE_COPY_KEY));
  } catch {
    return undefined;
  }
}

/** A database write or removal still running; the next one waits for it. */
let largeWork: Promise<unknown> = Promise.resolve();
/** Whether a database copy may exist: at start, one may be left from before. */
let largeCopyKept = true;
/** The number of the latest write or removal of the recovery copy. */
let writes = 0;
/** Copies of this many characters or more did not fit in local storage. */
let tooLargeForLocal = Infinity;
/** The size of the last copy written (characters or bytes). */
let lastCopySize = 0;
/**
 * Documents with more objects than this go to the database at once: their
 * copy is all but certain not to fit in local storage (and the database
 * holds a small one as well).
 */
const DATABASE_OBJECTS = 40000;

function queueLargeWork(work: () => Promise<unknown>): Promise<unknown> {
  largeWork = largeWork.then(work).catch(() => undefined);
  return largeWork;
}

/** Removes the database copy (nothing happens when there is none or no database). */
function removeLargeCopy(): void {
  if (!largeCopyKept || typeof indexedDB === 'undefined') return;
  largeCopyKept = false;
  void queueLargeWork(() => withLargeCopies('readwrite', (copies) => copies.delete(LARGE_COPY_KEY)));
}

// Writing the recovery copy means writing out the whole document, which on a
// large one takes longer than the edit itself. A small document is written at
// once; a large one after a pause in the editing (and at the latest a few
// seconds after the first change waiting), and always before the page is
// hidden or closed, so what was edited is not lost.

/** Documents with at most this many objects are written at once. */
const WRITE_AT_ONCE_OBJECTS = 1500;
/** The pause in the editing after which a waiting copy is written. */
const PAUSE_MS = 1000;
/** The longest a copy waits while the editing goes on. */
const LONGEST_WAIT_MS = 5000;

let waiting: ReturnType<typeof setTimeout> | undefined;
let waitingSince = 0;
let flushOnLeave = false;

/**
 * Writes the recovery copy (or removes it when keeping one is off), after the
 * document was changed outside an undo step or the document name changed.
 */
export function storeRecovery(): void {
  if (!hasState()) return;
  noteOutsideChange();
  storeRecoveryOfStep();
}

/** As storeRecovery, after a transaction, an undo or a redo. */
export function storeRecoveryOfStep(): void {
  if (!hasState()) return;
  const s = state();
  // A document from encrypted storage never goes into local storage as plain XML.
  if (!s.keepRecovery || !recoveryAllowed()) {
    cancelWaiting();
    ++writes;
    removeRecovery();
    return;
  }
  let objects = 0;
  try {
    objects = s.core.topLevelObjectCount(s.document);
  } catch {
    // Unknown size: written at once.
  }
  if (objects <= WRITE_AT_ONCE_OBJECTS) {
    cancelWaiting();
    writeRecovery();
    return;
  }
  const now = Date.now();
  if (waiting === undefined) waitingSince = now;
  else clearTimeout(waiting);
  waiting = setTimeout(flushRecovery, Math.max(0, Math.min(PAUSE_MS, waitingSince + LONGEST_WAIT_MS - now)));
  listenForLeaving();
}

/** Whether a recovery copy is waiting to be written. */
export function recoveryWaiting(): boolean {
  return waiting !== undefined;
}

/** Writes a waiting recovery copy now. */
export function flushRecovery(): void {
  if (waiting === undefined) return;
  cancelWaiting();
  writeRecovery();
}

function cancelWaiting(): void {
  if (waiting !== undefined) clearTimeout(waiting);
  waiting = undefined;
}

// The page may be closed, reloaded or put away (a mobile browser may then end
// it without another event): a waiting copy is written at once.
function listenForLeaving(): void {
  if (flushOnLeave || typeof window === 'undefined') return;
  flushOnLeave = true;
  window.addEventListener('pagehide', flushRecovery);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushRecovery();
  });
}

function writeRecovery(): void {
  if (!hasState()) return;
  const s = state();
  const write = ++writes;
  if (!s.keepRecovery || !recoveryAllowed()) {
    removeRecovery();
    return;
  }
  // A document whose last copy was too large for local storage, or that holds
  // so many objects that its copy cannot fit there, is written out as bytes
  // for the database: its text never becomes a JavaScript string.
  let objects = 0;
  try {
    objects = s.core.topLevelObjectCount(s.document);
  } catch {
    // Unknown size: decided by the last copy alone.
  }
  const large = (lastCopySize >= tooLargeForLocal || objects > DATABASE_OBJECTS) && typeof indexedDB !== 'undefined';
  let xml: string | Uint8Array;
  try {
    xml = large ? s.document.toXmlBytes() : s.document.toXml();
  } catch {
    return;
  }
  lastCopySize = xml.length;
  const name = s.documentName;
  if (typeof xml === 'string' && xml.length < tooLargeForLocal) {
    try {
      localStorage.setItem(RECOVERY_KEY, JSON.stringify({ xml, name }));
      removeLargeCopy();
      return;
    } catch {
      // Too large for local storage (or no local storage): the database below.
      tooLargeForLocal = xml.length;
    }
  }
  if (typeof indexedDB === 'undefined') {
    // Nowhere to keep it: a copy of an older state must not come back instead.
    remove(RECOVERY_KEY);
    return;
  }
  largeCopyKept = true;
  void queueLargeWork(async () => {
    await withLargeCopies('readwrite', (copies) => copies.put({ xml, name }, LARGE_COPY_KEY));
    // A later write has already replaced (or removed) the copy.
    if (write === writes) writeJson(RECOVERY_KEY, { inDatabase: true });
  });
}

function removeRecovery(): void {
  remove(RECOVERY_KEY);
  removeLargeCopy();
}

/** The stored preferences as a record (empty when absent or unreadable). */
export function readPreferences(): Record<string, unknown> {
  const value = readJson(PREFS_KEY);
  return isRecord(value) ? value : {};
}

/** The theme attribute of the page: "light", "dark" or undefined (follow the system). */
export function themeAttribute(): 'light' | 'dark' | undefined {
  const value = document.documentElement.dataset.theme;
  return value === 'light' || value === 'dark' ? value : undefined;
}

export function setThemeAttribute(theme: 'light' | 'dark' | undefined): void {
  if (theme) document.documentElement.dataset.theme = theme;
  else delete document.documentElement.dataset.theme;
}

/** Applies the first preferences read at boot: theme, picture mode, recovery. */
export function applyEarlyPreferences(s: EditorState, prefs: Record<string, unknown>): void {
  if (prefs.theme === 'light' || prefs.theme === 'dark') setThemeAttribute(prefs.theme);
  s.pictureMode = prefs.pictureMode === true;
  s.keepRecovery = prefs.keepRecovery !== false;
}

/** Applies the remaining preferences, each by its own reading rule. */
export function applyPreferences(s: EditorState, prefs: Record<string, unknown>): void {
  if (isRecord(prefs.bars)) {
    const bars = { ...DEFAULT_TOOLBARS };
    for (const key of Object.keys(bars) as (keyof typeof bars)[]) {
      if (typeof prefs.bars[key] === 'boolean') bars[key] = prefs.bars[key] as boolean;
    }
    s.toolbars = bars;
  }
  s.gridLines = prefs.gridLines !== false;
  if (isRecord(prefs.medical)) {
    s.medical = {
      diagonal: prefs.medical.diagonal === true,
      diamond: prefs.medical.diamond === true,
      brackets: prefs.medical.brackets === true,
    };
  }
  if (isRecord(prefs.layout)) s.pageLayout = { ...DEFAULT_PAGE_LAYOUT, ...(prefs.layout as object) };
  s.kinship = prefs.kinship === true;
  if (typeof prefs.smoothLines === 'boolean') s.smoothLines = prefs.smoothLines;
  if (isRecord(prefs.phrases)) s.reportPhrases = stringRecord(prefs.phrases);
  if (isRecord(prefs.translations)) s.translations = stringRecord(prefs.translations);
}

function stringRecord(value: Record<string, unknown>): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, text] of Object.entries(value)) if (typeof text === 'string') out[key] = text;
  return out;
}

/** Writes every preference at once from the current state. */
export function storePreferences(): void {
  if (!hasState()) return;
  const s = state();
  writeJson(PREFS_KEY, {
    theme: themeAttribute(),
    pictureMode: s.pictureMode,
    keepRecovery: s.keepRecovery,
    bars: s.toolbars,
    gridLines: s.gridLines,
    medical: s.medical,
    layout: s.pageLayout,
    kinship: s.kinship,
    smoothLines: s.smoothLines,
    phrases: s.reportPhrases,
    translations: s.translations,
  });
}
