// The view onto the canvas: the world group's transform, the dot pattern that
// follows it, zooming and fitting. Documents store y upwards and the canvas
// has y downwards, so document point (px, py) is drawn at world (px, -py).
import type { Extent } from 'tressolind-core';
import { state } from './state';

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

/** The bounding box of the active GenoMap's drawing, in world coordinates. */
export function activeMapExtent(): Extent {
  const s = state();
  return s.core.mapExtent(s.document, s.document.activeMap);
}

/** Applies the viewport: the world transform, the dot pattern and the zoom value. */
export function applyViewport(): void {
  const { x, y, s } = state().viewport;
  document.getElementById('world')?.setAttribute('transform', `scale(${s}) translate(${-x} ${-y})`);
  const dots = document.getElementById('dots');
  if (dots) {
    dots.setAttribute('width', String(20 * s));
    dots.setAttribute('height', String(20 * s));
    dots.setAttribute('x', String(-x * s));
    dots.setAttribute('y', String(-y * s));
  }
  // Dots closer than a few pixels read as a grey haze: they fade out as the
  // view zooms out.
  const grid = document.getElementById('grid');
  if (grid) grid.style.opacity = String(Math.max(0, Math.min(1, (20 * s - 4) / 8)));
  const zoomVal = document.getElementById('zoomVal');
  if (zoomVal) zoomVal.textContent = `${Math.round(s * 100)}%`;
}

/** The world point under a screen point. */
export function screenToWorld(clientX: number, clientY: number): { x: number; y: number } {
  const rect = canvasRect();
  const v = state().viewport;
  return { x: (clientX - rect.left) / v.s + v.x, y: (clientY - rect.top) / v.s + v.y };
}

/** The view's centre in document coordinates (y up); new objects go there. */
export function viewCentre(): { x: number; y: number } {
  const rect = canvasRect();
  const v = state().viewport;
  return { x: v.x + rect.width / 2 / v.s, y: -(v.y + rect.height / 2 / v.s) };
}

/** Scrolls so that a document point is at the centre of the canvas. */
export function centreOn(px: number, py: number): void {
  const rect = canvasRect();
  const v = state().viewport;
  v.x = px - rect.width / 2 / v.s;
  v.y = -py - rect.height / 2 / v.s;
  applyViewport();
}

/** Fits the active GenoMap into the canvas (scale 0.1 to 3). */
export function fitToWindow(): void {
  const rect = canvasRect();
  if (rect.width === 0 || rect.height === 0) return;
  const e = activeMapExtent();
  const v = state().viewport;
  const fit = Math.min(rect.width / e.w, rect.height / e.h);
  v.s = Math.min(FIT_MAX, Math.max(FIT_MIN, Number.isFinite(fit) ? fit : FIT_MAX));
  v.x = e.x - (rect.width / v.s - e.w) / 2;
  v.y = e.y - (rect.height / v.s - e.h) / 2;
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
