// The view onto the canvas: the world group's transform, the dot pattern that
// follows it, zooming and fitting. Documents store y upwards and the canvas
// has y downwards, so document point (px, py) is drawn at world (px, -py).
//
// The core draws only what can be seen: the visible area with one screen of
// margin on each side, without text too small to read at the scale. This
// module says which part to draw, and asks for the map to be drawn again
// (at most once per animation frame) when the view leaves that part or the
// scale calls for other text.
import type { Extent } from 'tressolind-core';
import { drawnElementCount } from './drawing';
import { setAttr, setText } from './dom_write';
import { layoutFlags, state, type Viewport } from './state';

const FIT_MIN = 0.1;
const FIT_MAX = 3;
const ZOOM_MIN = 0.05;
const ZOOM_MAX = 8;

function canvas(): SVGSVGElement | null {
  return document.getElementById('canvas') as SVGSVGElement | null;
}

/**
 * Where the canvas is on screen. The canvas covers its stage from the
 * top-left corner and takes the stage's size in pixels once the stage has
 * been laid out, so the stage tells the current size even in the frame where
 * it just changed (panels, toolbars).
 */
function canvasRect(): DOMRect {
  const area = document.getElementById('stage') ?? canvas();
  return area?.getBoundingClientRect() ?? new DOMRect(0, 0, 0, 0);
}

/**
 * The visible canvas's size in pixels without asking the browser for a
 * layout: the canvas is sized from its stage in pixels (canvas.ts), which
 * notes the stage's size on it. Before that, the stage's box.
 */
function canvasSize(): { width: number; height: number } {
  const c = canvas();
  const width = parseFloat(c?.dataset.stageWidth ?? '');
  const height = parseFloat(c?.dataset.stageHeight ?? '');
  if (width > 0 && height > 0) return { width, height };
  const rect = canvasRect();
  return { width: rect.width, height: rect.height };
}

// ---- the part of the map that is drawn ---------------------------------------------

/** What the last drawing of the map covered. */
interface Drawn {
  /** The drawn rectangle in world coordinates; null: the whole map. */
  view: Extent | null;
  /** The scale the drawing's text was chosen for. */
  scale: number;
}

let drawnPart: Drawn | null = null;
let redrawForView: () => void = () => undefined;
let viewCheckPending = false;

/** Render asks to be called back when the view needs another drawing of the map. */
export function setViewRedrawer(redrawer: () => void): void {
  redrawForView = redrawer;
}

/**
 * The scale the core chooses text for: the view's scale rounded up to a half
 * octave, so the drawing changes only when zooming crosses a step, and no
 * text of 3 pixels or more on screen is ever left out.
 */
export function textScale(s: number): number {
  if (!(s > 0) || !Number.isFinite(s)) return 0;
  return 2 ** (Math.ceil(Math.log2(s) * 2 - 1e-9) / 2);
}

/** The visible world rectangle, or null before the canvas has a size. */
function visibleRect(): Extent | null {
  const { width, height } = canvasSize();
  if (!(width > 0 && height > 0)) return null;
  const v = state().viewport;
  return { x: v.x, y: v.y, w: width / v.s, h: height / v.s };
}

/**
 * The part of the map to draw now, as renderer options: the visible area with
 * one screen of margin on each side, and the text scale. Remembered as what
 * is drawn. Before the canvas has a size, the whole map.
 */
export function drawingView(): { view?: Extent; scale?: number } {
  const seen = visibleRect();
  const scale = textScale(state().viewport.s);
  if (!seen) {
    drawnPart = { view: null, scale };
    return scale > 0 ? { scale } : {};
  }
  const view = { x: seen.x - seen.w, y: seen.y - seen.h, w: seen.w * 3, h: seen.h * 3 };
  drawnPart = { view, scale };
  return scale > 0 ? { view, scale } : { view };
}

/** Whether the drawn part still covers the view at its scale. */
function drawingCoversView(): boolean {
  if (!drawnPart) return true;
  if (drawnPart.scale !== textScale(state().viewport.s)) return false;
  const drawn = drawnPart.view;
  if (!drawn) return true;
  const seen = visibleRect();
  if (!seen) return true;
  return seen.x >= drawn.x && seen.y >= drawn.y && seen.x + seen.w <= drawn.x + drawn.w && seen.y + seen.h <= drawn.y + drawn.h;
}

/** Draws the map again at the next animation frame when the view has left what is drawn. */
function checkDrawnPart(): void {
  if (viewCheckPending || drawingCoversView()) return;
  viewCheckPending = true;
  requestAnimationFrame(() => {
    viewCheckPending = false;
    if (!drawingCoversView()) redrawForView();
  });
}

/** The bounding box of the active GenoMap's drawing, in world coordinates. */
export function activeMapExtent(): Extent {
  const s = state();
  return s.core.mapExtent(s.document, s.document.activeMap);
}

/**
 * How far the canvas reaches beyond the stage on each side, as a share of the
 * stage's size (canvas.ts): a pan shows that much of the drawing's margin
 * before the world transform must follow.
 */
export const CANVAS_REACH = 0.5;

/** The viewport the world transform was last written with. */
let drawn: Viewport | null = null;
let settleTimer: ReturnType<typeof setTimeout> | undefined;

/** How long zooming must rest before a large drawing is drawn at its new scale. */
const ZOOM_SETTLE_MS = 180;
/** Drawings with more objects than this are zoomed in two steps (see applyViewport). */
const LARGE_DRAWING = 400;

function writeViewport(): void {
  if (settleTimer !== undefined) clearTimeout(settleTimer);
  settleTimer = undefined;
  const v = state().viewport;
  const { x, y, s } = v;
  setAttr(document.getElementById('world'), 'transform', `scale(${s}) translate(${-x} ${-y})`);
  const c = canvas();
  if (c && c.style.transform) c.style.transform = '';
  const dots = document.getElementById('dots');
  if (dots) {
    setAttr(dots, 'width', String(20 * s));
    setAttr(dots, 'height', String(20 * s));
    setAttr(dots, 'x', String(-x * s));
    setAttr(dots, 'y', String(-y * s));
  }
  // Dots closer than a few pixels read as a grey haze: they fade out as the
  // view zooms out.
  const grid = document.getElementById('grid');
  const opacity = String(Math.max(0, Math.min(1, (20 * s - 4) / 8)));
  if (grid && grid.style.opacity !== opacity) grid.style.opacity = opacity;
  drawn = { x, y, s };
  checkDrawnPart();
}

/**
 * Applies the viewport: the world transform, the dot pattern and the zoom
 * value. Any change to the world's transform makes Chromium paint the whole
 * drawing again (and lay out every text when the scale changes), which takes
 * a noticeable time on a large map; there a pan or zoom first moves and
 * scales the canvas as a whole (its own composited layer, which shows the
 * margin drawn around the view), and the world takes the new viewport once
 * the view has rested for ZOOM_SETTLE_MS or needs drawing again. `now`
 * writes the world transform at once.
 */
export function applyViewport(now = false): void {
  const v = state().viewport;
  setText(document.getElementById('zoomVal'), `${Math.round(v.s * 100)}%`);
  const c = canvas();
  const world = document.getElementById('world');
  const large = (world ? drawnElementCount(world) : 0) > LARGE_DRAWING;
  if (now || !drawn || !c || !large || (v.s === drawn.s && v.x === drawn.x && v.y === drawn.y)) {
    writeViewport();
    return;
  }
  // The drawing made for `drawn`, moved and scaled to where the viewport wants it.
  const k = v.s / drawn.s;
  const tx = (drawn.x - v.x) * v.s;
  const ty = (drawn.y - v.y) * v.s;
  const { width, height } = canvasSize();
  if (k === 1 && (Math.abs(tx) > width * CANVAS_REACH || Math.abs(ty) > height * CANVAS_REACH)) {
    // Moved past what the canvas holds beyond the stage.
    writeViewport();
    return;
  }
  c.style.transform = `translate(${tx}px, ${ty}px) scale(${k})`;
  if (settleTimer !== undefined) clearTimeout(settleTimer);
  settleTimer = setTimeout(writeViewport, ZOOM_SETTLE_MS);
  // A pan may leave what is drawn; a zoom is drawn for its scale once it rests.
  if (k === 1) checkDrawnPart();
}

/** The world point under a screen point. */
export function screenToWorld(clientX: number, clientY: number): { x: number; y: number } {
  const rect = canvasRect();
  const v = state().viewport;
  return { x: (clientX - rect.left) / v.s + v.x, y: (clientY - rect.top) / v.s + v.y };
}

/**
 * The object of a zoomed-out drawing under a point of the screen, or ''.
 * Zoomed out, the core merges plain objects into a few paths that name no
 * object, and answers for them; objects with their own markup are found by
 * the page. A line takes clicks as far as its hit area does (wider on touch
 * screens).
 */
export function mergedObjectAt(clientX: number, clientY: number): string {
  const w = screenToWorld(clientX, clientY);
  return state().core.drawnObjectAt(w.x, w.y, layoutFlags().touch ? 20 : 9);
}

/** The view's centre in document coordinates (y up); new objects go there. */
export function viewCentre(): { x: number; y: number } {
  const rect = canvasRect();
  const v = state().viewport;
  return { x: v.x + rect.width / 2 / v.s, y: -(v.y + rect.height / 2 / v.s) };
}

/** Scrolls so that a document point is at the centre of the canvas. */
export function centreOn(px: number, py: number): void {
  const rect = canvasSize();
  const v = state().viewport;
  v.x = px - rect.width / 2 / v.s;
  v.y = -py - rect.height / 2 / v.s;
  applyViewport();
}

/**
 * How much of the canvas's bottom the GenoMap tabs cover: a fitted map must
 * not have its lowest row of people behind them.
 */
function bottomCovered(rect: DOMRect): number {
  const tabs = document.getElementById('mapTabs');
  if (!tabs || tabs.offsetParent === null) return 0;
  const covered = rect.bottom - tabs.getBoundingClientRect().top;
  return covered > 0 && covered < rect.height / 2 ? covered : 0;
}

/** Fits the active GenoMap into the visible part of the canvas (scale 0.1 to 3). */
export function fitToWindow(): void {
  const rect = canvasRect();
  if (rect.width === 0 || rect.height === 0) return;
  const width = rect.width;
  const height = rect.height - bottomCovered(rect);
  const e = activeMapExtent();
  const v = state().viewport;
  const fit = Math.min(width / e.w, height / e.h);
  v.s = Math.min(FIT_MAX, Math.max(FIT_MIN, Number.isFinite(fit) ? fit : FIT_MAX));
  v.x = e.x - (width / v.s - e.w) / 2;
  v.y = e.y - (height / v.s - e.h) / 2;
  applyViewport();
}

/** Zooms by a factor around a screen point (default: the canvas centre), keeping that point still. */
export function zoomAt(factor: number, point?: { x: number; y: number }): void {
  const rect = canvasRect();
  const at = point ?? { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
  const anchor = screenToWorld(at.x, at.y);
  const v = state().viewport;
  v.s = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, v.s * factor));
  v.x = anchor.x - (at.x - rect.left) / v.s;
  v.y = anchor.y - (at.y - rect.top) / v.s;
  applyViewport();
}

/** Sets a fixed scale (1 = 100 %) keeping the view centre; no bounds. */
export function zoomTo(scale: number): void {
  const centre = viewCentre();
  state().viewport.s = scale;
  centreOn(centre.x, centre.y);
}
