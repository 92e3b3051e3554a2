// The editor's one editing state and the operations every part of the editor
// uses on it: undoable transactions, undo and redo, the selection, the
// read-only guard and the toast. Drawing lives in render.ts and the view
// arithmetic in view.ts; both are reached through the names exported here, so
// commands, canvas and panels import this one module.
import type { Document, PageLayout, TressolindCore, UndoJournal } from 'tressolind-core';
import { protectionLabel, restoreProtection } from './recovery_guard';
import { storeRecoveryOfStep } from './storage';

/** What the canvas shows: world point (x, y) at its top-left, s pixels per unit. */
export interface Viewport {
  x: number;
  y: number;
  s: number;
}

export type RightTab = 'details' | 'problems';

export interface MedicalOptions {
  diagonal?: boolean;
  diamond?: boolean;
  brackets?: boolean;
}

export interface ToolbarsShown {
  standard: boolean;
  navigation: boolean;
  emotional: boolean;
  genogram: boolean;
}

export type ToolbarKey = keyof ToolbarsShown;

export type InkTool = 'pen' | 'erase' | 'move';

export interface InkMode {
  colour: string;
  tool: InkTool;
}

/** Waiting for a second click: what to make, from which objects, of which type. */
export interface PickMode {
  kind: string;
  sources: string[];
  type: string;
}

export interface EditorState {
  readonly core: TressolindCore;
  /** The current document; replaced (never merged) by new, open, import, undo and redo. */
  document: Document;
  /** File name used for saving; shown without its final .gno. */
  documentName: string;
  /** Identifiers of the selected objects, in selection order, without duplicates. */
  selection: string[];
  viewport: Viewport;
  /** Undo and redo: the core's journal of what each change touched. */
  readonly journal: UndoJournal;
  /** The steps undo (redo) can take; only their number is kept here. */
  readonly undoStack: StepCount;
  readonly redoStack: StepCount;
  rightTab: RightTab;
  pictureMode: boolean;
  keepRecovery: boolean;
  readOnly: boolean;
  showEmotional: boolean;
  gridLines: boolean;
  pageBoxes: boolean;
  kinship: boolean;
  smoothLines: boolean;
  medical: MedicalOptions;
  pageLayout: PageLayout;
  toolbars: ToolbarsShown;
  touchToolbar: ToolbarKey;
  reportPhrases: Record<string, string>;
  translations: Record<string, string>;
  inkMode: InkMode | null;
  inkColour: string;
  pickMode: PickMode | null;
  multiSelect: boolean;
  clipboard: string;
  peopleSearch: string;
}

/** The number of steps on an undo or redo stack. */
export interface StepCount {
  readonly length: number;
}

/** Steps kept for undo; older ones are dropped (the journal keeps this limit). */
export const UNDO_LIMIT = 200;
export const DEFAULT_DOCUMENT_NAME = 'Untitled.gno';
export const READ_ONLY_MESSAGE = 'This document is read-only (Edit › Read-Only Protect).';
export const TOAST_MS = 2600;

export const DEFAULT_PAGE_LAYOUT: PageLayout = { paper: 'Letter', landscape: true, pagesWide: 1, title: true };
export const DEFAULT_TOOLBARS: ToolbarsShown = { standard: true, navigation: true, emotional: true, genogram: true };

/** Layout flags decided once at boot. */
export interface LayoutFlags {
  insideHost: boolean;
  mobile: boolean;
  coarsePointer: boolean;
  iosLook: boolean;
  touch: boolean;
}

let current: EditorState | undefined;
let flags: LayoutFlags = { insideHost: false, mobile: false, coarsePointer: false, iosLook: false, touch: false };

/** The editor state; exists from boot on. */
export function state(): EditorState {
  if (!current) throw new Error('The editor has not started');
  return current;
}

export function hasState(): boolean {
  return current !== undefined;
}

export function layoutFlags(): LayoutFlags {
  return flags;
}

export function setLayoutFlags(value: LayoutFlags): void {
  flags = value;
}

/** Creates the state with its initial values and a blank document (boot only). */
export function createState(core: TressolindCore): EditorState {
  current?.document.delete();
  current?.journal.delete();
  const blank = core.Document.blank();
  const journal = new core.UndoJournal();
  journal.reset(blank);
  current = {
    core,
    document: blank,
    documentName: DEFAULT_DOCUMENT_NAME,
    selection: [],
    viewport: { x: -300, y: -200, s: 2 },
    journal,
    undoStack: {
      get length() {
        return journal.undoCount();
      },
    },
    redoStack: {
      get length() {
        return journal.redoCount();
      },
    },
    rightTab: 'details',
    pictureMode: false,
    keepRecovery: true,
    readOnly: false,
    showEmotional: true,
    gridLines: true,
    pageBoxes: false,
    kinship: false,
    smoothLines: flags.touch,
    medical: {},
    pageLayout: { ...DEFAULT_PAGE_LAYOUT },
    toolbars: { ...DEFAULT_TOOLBARS },
    touchToolbar: 'standard',
    reportPhrases: {},
    translations: {},
    inkMode: null,
    inkColour: '#111827',
    pickMode: null,
    multiSelect: false,
    clipboard: '',
    peopleSearch: '',
  };
  return current;
}

// ---- drawing hooks -----------------------------------------------------------
// render.ts registers the real drawing at boot; until then (and in isolation)
// redraw does nothing.

let drawer: () => void = () => {};

export function setRedrawer(draw: () => void): void {
  drawer = draw;
}

// Counts the redraws. Every change of the document is followed by one, so
// what is worked out from the document (the People list's index) stays valid
// while the count stays the same.
let drawCount = 0;

/** Changes whenever the document may have changed since it was last asked. */
export function documentVersion(): number {
  return drawCount;
}

/** The version the redraw that follows a change in progress draws with. */
export function nextDocumentVersion(): number {
  return drawCount + 1;
}

// The version since which the document's counts (people, families, objects
// on each map) are unchanged: a change that only moves or renames keeps them.
let countsSince = 0;
let countsKept = false;

/** The first version the document's counts have held for. */
export function countsVersion(): number {
  return countsSince;
}

/** The change in progress leaves the counts (it moves or renames): the redraw after it keeps them. */
export function noteCountsKept(): void {
  countsKept = true;
}

/** Redraws the whole window from the state. */
export function redraw(): void {
  drawCount++;
  if (!countsKept) countsSince = drawCount;
  countsKept = false;
  if (current) drawer();
}

/**
 * Redraws the window after only the selection (or the view) changed: what
 * is worked out from the document (the kept drawing's indexes, the People
 * list's index, the problems) stays valid, so on a large document this is
 * far cheaper than a redraw after an edit.
 */
export function redrawSelection(): void {
  if (current) drawer();
}

// ---- read-only ---------------------------------------------------------------

export function isReadOnly(): boolean {
  return current?.readOnly ?? false;
}

/** True (after telling the user) when the document may not be changed now. */
export function refuseWhenReadOnly(): boolean {
  if (!isReadOnly()) return false;
  showToast(READ_ONLY_MESSAGE);
  return true;
}

// ---- transactions, undo and redo ---------------------------------------------

// Undo keeps only what each change touched: before a change the journal is
// told to begin (it holds a copy of the document as it stood after the last
// step); after it, once the change is drawn, the journal compares the
// document with that copy and keeps the before- and after-images of the
// objects that differ. A document replaced as a whole is kept whole, as the
// step. Undo and redo change the current document in place, so its handle
// stays the same. Changes made outside transactions (switching maps) are
// reported through storeRecovery, so no step takes them.

/** True while a transaction's change runs. */
let changing = false;

/** The document was changed outside a transaction (switching maps): the next step leaves that out. */
export function noteOutsideChange(): void {
  current?.journal.noteOutsideChange();
}

/**
 * Runs one undoable change of the document. Refused while read-only. A change
 * that fails part way is still one step, undone by one undo; its failure is
 * shown as a toast and the window shows whatever state it left. A change run
 * inside another one is part of its step. Returns false when refused or failed.
 */
export function transact(change: (s: EditorState) => void): boolean {
  if (refuseWhenReadOnly()) return false;
  const s = state();
  if (changing) {
    change(s);
    return true;
  }
  const before = s.document;
  let ok = true;
  try {
    s.journal.begin(before);
  } catch (error) {
    showToast(messageOf(error));
    return false;
  }
  changing = true;
  try {
    change(s);
  } catch (error) {
    ok = false;
    showToast(messageOf(error));
  } finally {
    changing = false;
  }
  try {
    // A change may replace the document (a new one): the one before is the step.
    if (s.document !== before) {
      s.journal.recordReplacement(protectionLabel());
      prepareSoon();
    } else {
      s.journal.record(s.document);
    }
  } catch (error) {
    // Out of memory for the step: the change stays, the next step starts from it.
    s.journal.noteOutsideChange();
    showToast(messageOf(error));
  }
  storeRecoveryOfStep();
  redraw();
  settleSoon();
  return ok;
}

let settling = false;

// The journal finds out what a change touched by comparing the document with
// its copy: that is left until the change has been drawn and shown.
function settleSoon(): void {
  if (settling) return;
  settling = true;
  const settle = () => {
    settling = false;
    try {
      current?.journal.settle(current.document);
    } catch {
      // Made by the next change, undo or redo instead.
    }
  };
  // In idle time when the browser reports it, else right after the next frame.
  if (typeof requestIdleCallback === 'function') requestIdleCallback(settle, { timeout: 500 });
  else if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(settle, 0));
  else setTimeout(settle, 0);
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

let preparing: ReturnType<typeof setTimeout> | undefined;

// After a whole document arrived the journal still needs its copy of it; it is
// made once the page had time to draw, or by the first change if that comes
// sooner.
function prepareSoon(): void {
  if (preparing !== undefined) return;
  preparing = setTimeout(() => {
    preparing = undefined;
    try {
      current?.journal.prepare(current.document);
    } catch {
      // Made by the next change instead.
    }
  }, 300);
}

/**
 * Makes `doc` the current document, releasing the previous handle. Outside a
 * transaction (the recovery copy at start) the history belonged to the
 * previous document and starts afresh.
 */
export function setDocument(doc: Document): void {
  const s = state();
  if (s.document === doc) return;
  const previous = s.document;
  s.document = doc;
  previous.delete();
  if (!changing) s.journal.reset(doc);
}

/**
 * Replaces the document by one that arrived whole (open, import): the old one
 * becomes the undo step, as it is, and the redo stack is emptied. The name,
 * selection, storage and drawing are the caller's.
 */
export function replaceDocument(doc: Document): void {
  const s = state();
  if (s.document === doc) return;
  const previous = s.document;
  s.journal.recordOpened(previous, protectionLabel());
  s.document = doc;
  previous.delete();
  prepareSoon();
}

function step(forward: boolean): boolean {
  const s = state();
  let label: number | null;
  const drawn = documentVersion();
  try {
    const mark = protectionLabel();
    label = forward ? s.journal.redo(s.document, mark) : s.journal.undo(s.document, mark);
  } catch (error) {
    // A step that cannot be applied stays where it is.
    showToast(messageOf(error));
    return false;
  }
  if (label === null) return false;
  try {
    // A step that only moved objects keeps the drawing (told what moved) and the counts.
    if (s.core.keepDrawingAfterStep(s.journal, s.document, drawn, nextDocumentVersion())) noteCountsKept();
  } catch (error) {
    // The step is made; its drawing starts over.
    console.warn(error);
  }
  restoreProtection(label);
  s.selection = s.selection.filter((id) => resolves(id));
  storeRecoveryOfStep();
  redraw();
  return true;
}

/** Undoes the newest change; allowed while read-only. False when nothing to undo. */
export function undo(): boolean {
  return step(false);
}

/** Redoes the newest undone change; allowed while read-only. */
export function redo(): boolean {
  return step(true);
}

export const undoStep = undo;
export const redoStep = redo;

// ---- selection ---------------------------------------------------------------

/** Whether an identifier names an object of the current document. */
export function resolves(id: string): boolean {
  return tagOf(id) !== null;
}

/** The element name of an object ("Individual", "Family" ...), or null when it does not resolve. */
export function tagOf(id: string): string | null {
  // The core answers for every object; the canvas holds only what is in view.
  return state().document.tagOf(id);
}

/** Replaces the selection (duplicates dropped, order kept). Does not redraw. */
export function setSelection(ids: Iterable<string>): void {
  state().selection = [...new Set(ids)];
}

/** Selected identifiers that resolve in the current document. */
export function selectedObjects(): string[] {
  return state().selection.filter((id) => resolves(id));
}

/** Selected individuals. */
export function selectedPeople(): string[] {
  return state().selection.filter((id) => tagOf(id) === 'Individual');
}

/** The one selected object, optionally required to have the given tag. */
export function singleSelected(tag?: string): string | null {
  const objects = selectedObjects();
  if (objects.length !== 1) return null;
  if (tag !== undefined && tagOf(objects[0]) !== tag) return null;
  return objects[0];
}

// ---- names -------------------------------------------------------------------

/** The document name without a final .gno (any case). */
export function displayedName(name: string = state().documentName): string {
  return name.replace(/\.gno$/i, '');
}

/** Base name for exported files: the document name without .gno, or "genogram". */
export function exportBaseName(): string {
  return displayedName() || 'genogram';
}

/** The symbol notation of the document: mcgoldrick, nsgc or genopro. */
export function notation(): 'mcgoldrick' | 'nsgc' | 'genopro' {
  const value = state().document.pathText('', 'Global/Display/SymbolNotation').toLowerCase();
  return value === 'nsgc' || value === 'genopro' ? value : 'mcgoldrick';
}

// ---- toast -------------------------------------------------------------------

let toastTimer: ReturnType<typeof setTimeout> | undefined;

/** Shows a short message at the bottom of the window for 2.6 seconds. */
export function showToast(text: string): void {
  const toast = document.getElementById('toast');
  if (!toast) return;
  toast.textContent = text;
  toast.classList.add('show');
  if (toastTimer !== undefined) clearTimeout(toastTimer);
  toastTimer = setTimeout(() => {
    toast.classList.remove('show');
    toastTimer = undefined;
  }, TOAST_MS);
}

export { applyViewport, centreOn, fitToWindow, screenToWorld, viewCentre, zoomAt, zoomTo } from './view';
export { storePreferences, storeRecovery } from './storage';
