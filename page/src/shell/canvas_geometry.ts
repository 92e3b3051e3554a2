// The arithmetic of canvas gestures, kept apart from the DOM so it can be
// tested on its own: grid snapping, the edit handles of a selected outline or
// line, the click and double-tap thresholds and the pinch's two-finger
// measures.

export interface Point {
  x: number;
  y: number;
}

/** A press and release that move no more than this (|dx| + |dy|, pixels) are a click. */
export const CLICK_SLOP = 3;
/** A second tap within this time (ms) and distance (pixels) of the first is a double tap. */
export const DOUBLE_TAP_MS = 350;
export const DOUBLE_TAP_SLOP = 30;
/** A mouse double click this soon (ms) after a touch is the browser's echo of the taps. */
export const TOUCH_ECHO_MS = 1000;
/** Wheel zoom step per notch. */
export const WHEEL_ZOOM = 1.12;
/** Handle radius in screen pixels, on a mouse layout and on a touch layout. */
export const HANDLE_PX = 5;
export const HANDLE_PX_TOUCH = 12;

/**
 * Snaps a coordinate to the editor's grid of 5: values round half away from
 * zero at 2.5 past a grid line, and negative zero becomes 0.
 */
export function snapToGrid(v: number): number {
  const snapped = v >= 0 ? Math.trunc((2 + v) / 5) * 5 : Math.trunc((v - 2) / 5) * 5;
  return snapped === 0 ? 0 : snapped;
}

/** Whether a drag has gone far enough from the press to count as moved. */
export function hasMoved(dx: number, dy: number): boolean {
  return Math.abs(dx) + Math.abs(dy) > CLICK_SLOP;
}

/** The snapped world offset of a move drag for a client movement at scale s. */
export function snappedOffset(dx: number, dy: number, s: number): Point {
  return { x: snapToGrid(dx / s), y: snapToGrid(dy / s) };
}

/** Reads "x,y x,y ..." (data-verts, data-route); pairs that are not two numbers are skipped. */
export function parsePointList(text: string | null | undefined): Point[] {
  const points: Point[] = [];
  for (const pair of (text ?? '').trim().split(/\s+/)) {
    const [x, y, extra] = pair.split(',');
    if (extra !== undefined || x === undefined || y === undefined) continue;
    const px = Number(x);
    const py = Number(y);
    if (x.trim() === '' || y.trim() === '' || !Number.isFinite(px) || !Number.isFinite(py)) continue;
    points.push({ x: px, y: py });
  }
  return points;
}

/** A closed outline: more than two points, the last equal to the first. */
export function isClosedOutline(points: Point[]): boolean {
  if (points.length <= 2) return false;
  const first = points[0];
  const last = points[points.length - 1];
  return first.x === last.x && first.y === last.y;
}

/** Handle radius in world units: a fixed screen size, except when zoomed far out. */
export function handleRadius(scale: number, touch: boolean): number {
  return (touch ? HANDLE_PX_TOUCH : HANDLE_PX) / Math.max(0.4, scale);
}

/** Which point of the object a handle stands for: the data attribute it carries and its index. */
export type HandleRole = 'vert' | 'vseg' | 'bend' | 'seg';

export interface HandleMark {
  role: HandleRole;
  index: number;
  /** An `add` handle inserts a point (drawn smaller, translucent). */
  add: boolean;
  cx: number;
  cy: number;
  r: number;
}

function midpoint(a: Point, b: Point): Point {
  return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
}

/**
 * The handles of a selected polygon (its vertices, `data-verts`): an add
 * handle on every segment, then one on every vertex but the closing
 * duplicate of a closed outline.
 */
export function vertexHandles(points: Point[], r: number): HandleMark[] {
  const handles: HandleMark[] = [];
  for (let i = 0; i + 1 < points.length; i++) {
    const m = midpoint(points[i], points[i + 1]);
    handles.push({ role: 'vseg', index: i, add: true, cx: m.x, cy: m.y, r: 0.8 * r });
  }
  const count = isClosedOutline(points) ? points.length - 1 : points.length;
  for (let i = 0; i < count; i++) {
    handles.push({ role: 'vert', index: i, add: false, cx: points[i].x, cy: points[i].y, r });
  }
  return handles;
}

/**
 * The handles of a selected line (its route, `data-route`, ends included):
 * an add handle on every segment, then one on every inner point, numbered
 * as the line's bend points.
 */
export function routeHandles(points: Point[], r: number): HandleMark[] {
  const handles: HandleMark[] = [];
  for (let i = 0; i + 1 < points.length; i++) {
    const m = midpoint(points[i], points[i + 1]);
    handles.push({ role: 'seg', index: i, add: true, cx: m.x, cy: m.y, r: 0.8 * r });
  }
  for (let i = 1; i + 1 < points.length; i++) {
    handles.push({ role: 'bend', index: i - 1, add: false, cx: points[i].x, cy: points[i].y, r });
  }
  return handles;
}

export interface Tap {
  time: number;
  x: number;
  y: number;
}

/** Whether a tap completes a double tap with the previous one. */
export function isDoubleTap(previous: Tap | null, tap: Tap): boolean {
  if (!previous) return false;
  return tap.time - previous.time < DOUBLE_TAP_MS && Math.hypot(tap.x - previous.x, tap.y - previous.y) < DOUBLE_TAP_SLOP;
}

/** Distance (1 when the points coincide, so it can divide) and midpoint of two pointers. */
export function pinchMeasure(a: Point, b: Point): { distance: number; mid: Point } {
  return { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, mid: midpoint(a, b) };
}

/** The rectangle between two corners, smaller coordinates first. */
export function spanRect(a: Point, b: Point): { x: number; y: number; w: number; h: number } {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return { x, y, w: Math.abs(a.x - b.x), h: Math.abs(a.y - b.y) };
}

/** Whether a box lies completely inside a rectangle (borders included). */
export function boxInside(
  box: { x: number; y: number; width: number; height: number },
  rect: { x: number; y: number; w: number; h: number },
): boolean {
  return box.x >= rect.x && box.y >= rect.y && box.x + box.width <= rect.x + rect.w && box.y + box.height <= rect.y + rect.h;
}
