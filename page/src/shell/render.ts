// Redrawing the whole window from the editor state: the active GenoMap drawn
// by the core into #world, page boxes, the start card, the status line and
// the app bar. The core draws the part of the map in view (view.ts); when the
// view moves out of it, the map alone is drawn again. Panels, the GenoMap
// tabs, toolbars and canvas handles of other modules hook in with onRedraw.
import type { DocumentSummary, DrawnPieces, RenderOptions } from 'tressolind-core';
import { showDrawing } from './drawing';
import { setAttr, setDisabled, setHidden, setText } from './dom_write';
import { applyViewport, activeMapExtent, drawingView, setViewRedrawer } from './view';
import { countsVersion, displayedName, documentVersion, layoutFlags, notation, setRedrawer, state } from './state';

const SVG_NS = 'http://www.w3.org/2000/svg';

// ---- photos --------------------------------------------------------------------

export interface PhotoSource {
  /** Image address for a Picture ID, when a photo for it is linked. */
  lookup(pictureId: string): string | null | undefined;
  /** How many photos are linked. */
  count(): number;
}

let photos: PhotoSource = { lookup: () => undefined, count: () => 0 };

/** Photo linking provides the picture lookup and count. */
export function setPhotoSource(source: PhotoSource): void {
  photos = source;
}

export function linkedPhotoCount(): number {
  return photos.count();
}

// ---- what a redraw shows of the whole document ------------------------------------

// The summary and the status counts walk the whole document; a redraw and the
// panels it brings up to date ask for them several times. They are worked out
// once per document, version and active map.
interface Counted {
  document: unknown;
  version: number;
  map: string;
  summary?: DocumentSummary;
  counts?: { onMap: number; people: number; families: number };
}
let counted: Counted | null = null;

function countedNow(): Counted {
  const s = state();
  const version = countsVersion();
  const map = s.document.activeMap;
  if (!counted || counted.document !== s.document || counted.version !== version || counted.map !== map) {
    counted = { document: s.document, version, map };
  }
  return counted;
}

/** The document's summary (GenoMaps, counts) as of the current redraw. */
export function drawnSummary(): DocumentSummary {
  const c = countedNow();
  c.summary ??= state().document.summary();
  return c.summary;
}

/** The status line's counts as of the current redraw. */
export function drawnCounts(): { onMap: number; people: number; families: number } {
  const c = countedNow();
  const s = state();
  c.counts ??= s.core.statusCounts(s.document);
  return c.counts;
}

/**
 * Documents with more people than this bring their People list and Problems
 * up to date just after the frame that shows a change, not within it.
 */
export const LATER_ABOVE_PEOPLE = 1500;

/**
 * A task run once just after the next painted frame, however often it is
 * asked for before then: work that the frame showing a change need not wait
 * for (a long list, the checks of a large document).
 */
export function afterNextPaint(task: () => void): () => void {
  let pending = false;
  return () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      setTimeout(() => {
        pending = false;
        task();
      }, 0);
    });
  };
}

// ---- hooks -----------------------------------------------------------------------

type RedrawStep = () => void;
const afterDrawing: RedrawStep[] = [];
const afterRedraw: RedrawStep[] = [];

/** Adds drawing on top of the map (edit handles); runs before the viewport is applied. */
export function onDrawHandles(step: RedrawStep): void {
  afterDrawing.push(step);
}

/** Runs at the end of every redraw (people list, toolbars, inspector, problems). */
export function onRedraw(step: RedrawStep): void {
  afterRedraw.push(step);
}

// ---- the drawing -------------------------------------------------------------------

/** The renderer's options, built afresh from the state for every drawing. */
export function rendererOptions(): RenderOptions {
  const s = state();
  const kind = notation();
  return {
    notation: kind,
    pictures: (id: string) => photos.lookup(id),
    pictureMode: s.pictureMode,
    hideEmotional: !s.showEmotional,
    medical: kind === 'genopro' ? { ...s.medical } : undefined,
    kinship: kind === 'nsgc' ? false : s.kinship,
    smooth: s.smoothLines,
  };
}

function byId<T extends Element = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

/**
 * The renderer's options for the editor's own drawing: the part of the map in
 * view, in low detail when zoomed far out.
 */
export function viewRendererOptions(): RenderOptions {
  return { ...rendererOptions(), ...drawingView(), lowDetail: true };
}

function drawMap(world: SVGGElement): void {
  const s = state();
  let drawing: DrawnPieces;
  try {
    // The redraw count changes whenever the document may have changed: while
    // it stays (panning, zooming), the core draws again from what it kept.
    drawing = s.core.renderViewPieces(s.document, s.document.activeMap, viewRendererOptions(), s.selection, documentVersion());
  } catch (error) {
    // A document the renderer cannot draw still leaves the editor usable.
    console.error(error);
    drawing = { bytes: new Uint8Array(0), pieces: new Uint32Array(0) };
  }
  // The renderer escapes document text; the page's policy refuses any script.
  showDrawing(world, drawing);
  if (!s.pageBoxes) return;
  const first = world.firstChild;
  let pages;
  try {
    pages = s.core.paginate(activeMapExtent(), s.pageLayout);
  } catch {
    return;
  }
  pages.forEach((page, index) => {
    const rect = document.createElementNS(SVG_NS, 'rect');
    rect.setAttribute('class', 'pagebox');
    rect.setAttribute('x', String(page.x));
    rect.setAttribute('y', String(page.y));
    rect.setAttribute('width', String(page.w));
    rect.setAttribute('height', String(page.h));
    const label = document.createElementNS(SVG_NS, 'text');
    label.setAttribute('class', 'pagenum');
    label.setAttribute('x', String(page.x + 6));
    label.setAttribute('y', String(page.y + 14));
    label.textContent = String(index + 1);
    world.insertBefore(rect, first);
    world.insertBefore(label, first);
  });
}

/** Shows the right panel's open tab (Details or Problems). */
export function applyRightTab(): void {
  const tab = state().rightTab;
  for (const button of document.querySelectorAll<HTMLElement>('#detailsPanel [data-tab]')) {
    const active = button.dataset.tab === tab;
    button.classList.toggle('active', active);
    setAttr(button, 'aria-selected', String(active));
  }
  setHidden(byId('props'), tab !== 'details');
  setHidden(byId('problems'), tab !== 'problems');
}

/** Redraws the whole window from the state. */
export function drawWindow(): void {
  const s = state();
  const world = byId<SVGGElement>('world');
  if (world) drawMap(world);
  for (const step of afterDrawing) step();
  applyViewport(true);

  const summary = drawnSummary();
  const active = s.document.activeMap;
  const activeMap = summary.genoMaps.find((map) => map.name === active);
  setHidden(byId('empty'), s.inkMode !== null || (activeMap?.objects ?? 0) > 0);
  const grid = byId('grid');
  if (grid) grid.style.display = s.gridLines ? '' : 'none';
  document.body.classList.toggle('read-only', s.readOnly);

  const docName = byId<HTMLInputElement>('docName');
  // A name being typed is left alone; it is taken over when the field changes.
  if (docName && document.activeElement !== docName) docName.value = displayedName();

  setText(byId('peopleCount'), String(summary.people));

  applyRightTab();
  setAttr(byId('detailsToggle'), 'aria-expanded', String(!document.body.classList.contains('no-right')));

  const counts = drawnCounts();
  setText(byId('status'), `${counts.onMap} people on “${active}” · ${counts.people} in document · ${counts.families} families`);
  const selected = s.selection.length ? `${s.selection.length} selected · ` : '';
  const linked = photos.count();
  setText(byId('status2'), selected + (linked ? `${linked} photos linked` : 'Photos not linked'));
  setDisabled(byId<HTMLButtonElement>('undoBtn'), s.undoStack.length === 0);
  setDisabled(byId<HTMLButtonElement>('redoBtn'), s.redoStack.length === 0);
  document.documentElement.classList.toggle('touch', layoutFlags().touch);

  for (const step of afterRedraw) {
    try {
      step();
    } catch (error) {
      console.error(error);
    }
  }
}

let previewing: () => boolean = () => false;

/** The canvas tells whether a drag shows a preview in place of the drawing. */
export function setPreviewCheck(check: () => boolean): void {
  previewing = check;
}

/**
 * Draws the map again for a view that has moved out of what was drawn: the
 * drawing and what sits on it (edit handles); panels and toolbars do not
 * change with the view. A drag that shows a preview draws it again itself.
 */
function drawMapForView(): void {
  const world = byId<SVGGElement>('world');
  if (!world || previewing()) return;
  drawMap(world);
  for (const step of afterDrawing) step();
  applyViewport(true);
}

setRedrawer(drawWindow);
setViewRedrawer(drawMapForView);
