// What the editor keeps in the web view's local storage: a recovery copy of
// the document and the preferences. Storage may be missing, full or hold text
// that is not JSON; every such failure is ignored, so editing always goes on.
import { DEFAULT_PAGE_LAYOUT, DEFAULT_TOOLBARS, hasState, noteOutsideChange, state, type EditorState } from './state';
import { recoveryAllowed } from './recovery_guard';

export const RECOVERY_KEY = 'tressolind:last';
export const PREFS_KEY = 'tressolind:prefs';

export interface RecoveryCopy {
  xml: string;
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

/** The recovery copy left by the last session, when there is a usable one. */
export function readRecovery(): RecoveryCopy | undefined {
  const value = readJson(RECOVERY_KEY);
  if (!isRecord(value) || typeof value.xml !== 'string') return undefined;
  return { xml: value.xml, name: typeof value.name === 'string' ? value.name : undefined };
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
    remove(RECOVERY_KEY);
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
  if (!s.keepRecovery || !recoveryAllowed()) {
    remove(RECOVERY_KEY);
    return;
  }
  let xml: string;
  try {
    xml = s.document.toXml();
  } catch {
    return;
  }
  writeJson(RECOVERY_KEY, { xml, name: s.documentName });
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
