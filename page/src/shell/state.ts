// The editor's one editing state and the operations every part of the editor
// uses on it: undoable transactions, undo and redo, the selection, the
// read-only guard and the toast. Drawing lives in render.ts and the view
// arithmetic in view.ts; both are reached through the names exported here, so
// commands, canvas and panels import this one module.
import type { Document, PageLayout, TressolindCore } from 'tressolind-core';
import { storeRecovery } from './storage';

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
  /** Document XML snapshots, oldest first. */
  undoStack: string[];
  redoStack: string[];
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

/** Snapshots kept for undo; older ones are dropped. */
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
  current = {
    core,
    document: core.Document.blank(),
    documentName: DEFAULT_DOCUMENT_NAME,
    selection: [],
    viewport: { x: -300, y: -200, s: 2 },
    undoStack: [],
    redoStack: [],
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

/** Redraws the whole window from the state. */
export function redraw(): void {
  drawCount++;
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

/** Records a snapshot for undo, dropping the oldest beyond the limit. */
export function pushUndo(xml: string): void {
  const s = state();
  s.undoStack.push(xml);
  if (s.undoStack.length > UNDO_LIMIT) s.undoStack.splice(0, s.undoStack.length - UNDO_LIMIT);
}

/**
 * Runs one undoable change of the document. Refused while read-only. The
 * snapshot is taken before the change runs, so a change that fails part way
 * is undone by one undo; its failure is shown as a toast and the window shows
 * whatever state it left. Returns false when refused or failed.
 */
export function transact(change: (s: EditorState) => void): boolean {
  if (refuseWhenReadOnly()) return false;
  const s = state();
  pushUndo(s.document.toXml());
  s.redoStack.length = 0;
  let ok = true;
  try {
    change(s);
  } catch (error) {
    ok = false;
    showToast(error instanceof Error ? error.message : String(error));
  }
  storeRecovery();
  redraw();
  return ok;
}

/** Makes `doc` the current document, releasing the previous handle. */
export function setDocument(doc: Document): void {
  const s = state();
  if (s.document === doc) return;
  const previous = s.document;
  s.document = doc;
  previous.delete();
}

/**
 * Replaces the document by one that arrived whole (open, import): the old one
 * becomes an undo step and the redo stack is emptied. The name, selection,
 * storage and drawing are the caller's.
 */
export function replaceDocument(doc: Document): void {
  const s = state();
  pushUndo(s.document.toXml());
  s.redoStack.length = 0;
  setDocument(doc);
}

function step(from: string[], to: string[]): boolean {
  const s = state();
  const snapshot = from.pop();
  if (snapshot === undefined) return false;
  let restored: Document;
  try {
    restored = s.core.Document.parse(snapshot);
  } catch (error) {
    // A snapshot is text this page wrote; should it still not parse, keep it.
    from.push(snapshot);
    showToast(error instanceof Error ? error.message : String(error));
    return false;
  }
  to.push(s.document.toXml());
  setDocument(restored);
  s.selection = s.selection.filter((id) => resolves(id));
  storeRecovery();
  redraw();
  return true;
}

/** Undoes the newest change; allowed while read-only. False when nothing to undo. */
export function undo(): boolean {
  const s = state();
  return step(s.undoStack, s.redoStack);
}

/** Redoes the newest undone change; allowed while read-only. */
export function redo(): boolean {
  const s = state();
  return step(s.redoStack, s.undoStack);
}

export const undoStep = undo;
export const redoStep = redo;

// ---- selection ---------------------------------------------------------------

interface TagLookup {
  tagOf?: (id: string) => string | null;
}

/** Whether an identifier names an object of the current document. */
export function resolves(id: string): boolean {
  return tagOf(id) !== null;
}

/** The element name of an object ("Individual", "Family" ...), or null when it does not resolve. */
export function tagOf(id: string): string | null {
  const doc = state().document;
  const lookup = (doc as unknown as TagLookup).tagOf;
  if (typeof lookup === 'function') return lookup.call(doc, id);
  // Without a tag lookup in the core: an object whose display name can be
  // asked for exists, and the drawing of the active map tells its kind.
  if (id === '' || doc.displayName(id) === null) return null;
  const drawn = document.getElementById('world')?.querySelector(`[data-id="${CSS.escape(id)}"]`);
  const kind = drawn ? [...drawn.classList].find((c) => c in DRAWN_KINDS) : undefined;
  return kind ? DRAWN_KINDS[kind] : '';
}

/** Element names of the kinds the renderer marks drawn objects with. */
const DRAWN_KINDS: Record<string, string> = {
  ind: 'Individual',
  fam: 'Family',
  ped: 'PedigreeLink',
  emo: 'EmotionalRelationship',
  soc: 'SocialRelationship',
  entity: 'SocialEntity',
  label: 'Label',
  hh: 'Household',
  shp: 'Shape',
};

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
