// Canvas interaction: selecting, moving, reshaping, panning and zooming with
// mouse, pen and touch, which all arrive as one stream of pointer events.
// While a drag runs, its steps are drawn from a copy of the document made at
// the first step (a move moves that one copy again for each step); the
// document itself changes only at the release, in one transaction, so one
// undo reverts a whole drag.
import type { Document, HandleKind, MovePreview } from 'tressolind-core';
import { cancelPick, completePick } from './commands/pick';
import { panelOpen, togglePanel, type CommandRunner } from './controls';
import {
  handleRadius,
  hasMoved,
  isDoubleTap,
  parsePointList,
  pinchMeasure,
  routeHandles,
  snappedOffset,
  spanRect,
  TOUCH_ECHO_MS,
  vertexHandles,
  WHEEL_ZOOM,
  type HandleMark,
  type Point,
  type Tap,
} from './canvas_geometry';
import { showDrawing } from './drawing';
import { onLongPress, swallowNextClick } from './longpress';
import { onDrawHandles, onRedraw, setPreviewCheck, viewRendererOptions } from './render';
import {
  documentVersion,
  layoutFlags,
  nextDocumentVersion,
  noteCountsKept,
  redraw,
  redrawSelection,
  selectedObjects,
  setSelection,
  showToast,
  state,
  transact,
} from './state';
import { applyViewport, CANVAS_REACH, mergedObjectAt, screenToWorld, zoomAt } from './view';

const SVG_NS = 'http://www.w3.org/2000/svg';

// ---- places for what other parts of the editor provide ----------------------

/** Shows the canvas menu at a client point; `world` is the world point under it. */
export type CanvasMenuHandler = (clientX: number, clientY: number, world: Point) => void;

/**
 * Ink mode's share of the pointer stream, asked only while ink mode is on.
 * `down` gets a primary-button press and answers whether the ink took it (a
 * stroke or an erase started; a pen sets "pen seen" there); `move` and `up`
 * answer whether a stroke or erase in progress took the event. `discard`
 * drops a live stroke and an erase set when a second finger arrives or the
 * pointer is cancelled; it is called in any mode and must then do nothing.
 * Presses the ink does not take go on to selecting and panning, where in
 * ink mode with a tool other than move no object is hit.
 */
export interface InkInput {
  down(event: PointerEvent): boolean;
  move(event: PointerEvent): boolean;
  up(event: PointerEvent): boolean;
  discard(): void;
}

/** The explanation a touch user gets for tapping an object, or null when it has none. */
export type TapExplainer = (id: string) => string | null;

const NO_INK: InkInput = { down: () => false, move: () => false, up: () => false, discard: () => {} };

let canvasMenu: CanvasMenuHandler = () => {};
let ink: InkInput = NO_INK;
let tapExplainer: TapExplainer = () => null;

/** The canvas menu; called after the selection has been adjusted to what was pressed. */
export function setCanvasMenu(handler: CanvasMenuHandler): void {
  canvasMenu = handler;
}

/** Ink drawing and erasing; null goes back to ink mode doing nothing special. */
export function setInkInput(handler: InkInput | null): void {
  ink = handler ?? NO_INK;
}

/** The explanation shown (with the details opened) when a touch user taps an object. */
export function setTapExplainer(handler: TapExplainer): void {
  tapExplainer = handler;
}

// ---- gesture state ------------------------------------------------------------------

interface HandleGrip {
  id: string;
  kind: HandleKind;
  index: number;
}

interface Drag {
  kind: 'pan' | 'move' | 'box' | 'bend';
  pointerId: number;
  startClient: Point;
  startView: Point;
  startWorld: Point;
  moved: boolean;
  /**
   * move and bend: a copy of the document at the press, copied again for
   * every preview; taken at the first preview (the document does not change
   * before it), so a click that moves nothing costs no copy of a large
   * document. Deleted when the drag ends.
   */
  base: Document | null;
  /**
   * move: the core's copy of the document that each step of the drag is
   * shown on, made at the first step; deleted when the drag ends.
   */
  mover?: MovePreview | null;
  /** bend: the handle held. */
  grip?: HandleGrip;
  /** move: the offset last previewed. */
  lastOffset: Point;
  /** A preview has replaced the drawing and must be replaced back if nothing is committed. */
  previewed: boolean;
}

let drag: Drag | null = null;
const pointers = new Map<number, Point>();
let pinch: { distance: number; mid: Point } | null = null;
let lastTap: Tap | null = null;
let lastTouchTime = -Infinity;
let run: CommandRunner = () => undefined;

function canvasElement(): SVGSVGElement | null {
  return document.getElementById('canvas') as SVGSVGElement | null;
}

function world(): SVGGElement | null {
  return document.getElementById('world') as SVGGElement | null;
}

// ---- edit handles ---------------------------------------------------------------------

const HANDLE_KIND: Record<HandleMark['role'], HandleKind> = { vert: 'vertex', vseg: 'vseg', bend: 'bend', seg: 'seg' };

/**
 * Draws the edit handles of the one selected object after the drawing: its
 * vertices (`data-verts`) or, for a line, its route (`data-route`). The
 * handles sit in one group that names their object.
 */
function drawHandles(): void {
  const layer = world();
  if (!layer) return;
  layer.querySelector(':scope > g.handles')?.remove();
  const s = state();
  if (s.selection.length !== 1) return;
  const id = s.selection[0];
  const element = layer.querySelector(`.obj[data-id="${CSS.escape(id)}"]`);
  if (!element) return;
  const r = handleRadius(s.viewport.s, layoutFlags().touch);
  const verts = element.getAttribute('data-verts');
  const route = element.getAttribute('data-route');
  const marks =
    verts !== null ? vertexHandles(parsePointList(verts), r) : route !== null ? routeHandles(parsePointList(route), r) : [];
  if (marks.length === 0) return;
  const group = document.createElementNS(SVG_NS, 'g');
  group.setAttribute('class', 'handles');
  group.dataset.of = id;
  for (const mark of marks) {
    const circle = document.createElementNS(SVG_NS, 'circle');
    circle.setAttribute('class', mark.add ? 'handle add' : 'handle');
    circle.setAttribute('cx', String(mark.cx));
    circle.setAttribute('cy', String(mark.cy));
    circle.setAttribute('r', String(mark.r));
    circle.setAttribute(`data-${mark.role}`, String(mark.index));
    group.append(circle);
  }
  layer.append(group);
}

/** The object and point a handle element stands for. */
function gripOf(handle: Element): HandleGrip | null {
  const id = (handle.parentElement as HTMLElement | SVGElement | null)?.dataset.of;
  if (!id) return null;
  for (const role of ['vert', 'vseg', 'seg', 'bend'] as const) {
    const value = handle.getAttribute(`data-${role}`);
    if (value !== null) return { id, kind: HANDLE_KIND[role], index: Number(value) };
  }
  return null;
}

// ---- previews ----------------------------------------------------------------------

/**
 * Draws a changed scratch copy of the document into #world without touching
 * the document. A change the core refuses leaves the last drawing; the
 * release reports it through its transaction.
 */
function preview(current: Drag, change: (scratch: Document) => void): void {
  const layer = world();
  if (!layer) return;
  const s = state();
  let scratch: Document | undefined;
  try {
    current.base ??= s.document.copy();
    scratch = current.base.copy();
    change(scratch);
    showDrawing(layer, s.core.renderViewPieces(scratch, s.document.activeMap, viewRendererOptions(), s.selection));
    current.previewed = true;
    drawHandles();
  } catch (error) {
    console.warn(error);
  } finally {
    scratch?.delete();
  }
}

/** Shows a move's step: the objects moved by `offset` (document coordinates) on the drag's copy. */
function previewMove(current: Drag, ids: string[], offset: Point): void {
  const layer = world();
  if (!layer) return;
  const s = state();
  try {
    current.mover ??= new s.core.MovePreview(s.document);
    current.mover.move(ids, offset.x, offset.y);
    showDrawing(layer, current.mover.draw(s.document.activeMap, viewRendererOptions(), s.selection));
    current.previewed = true;
    drawHandles();
  } catch (error) {
    console.warn(error);
  }
}

/** Forgets the drag in progress, with its copies of the document. */
function endDrag(): Drag | null {
  const current = drag;
  drag = null;
  if (current) {
    // Freeing a large copy need not delay the frame that shows the drag's end.
    const copies = [current.base, current.mover];
    current.base = null;
    current.mover = null;
    if (copies.some((copy) => copy)) {
      requestAnimationFrame(() => setTimeout(() => copies.forEach((copy) => copy?.delete()), 0));
    }
  }
  return current;
}

/** Ends the drag in progress without committing it. */
function dropDrag(): void {
  const current = endDrag();
  canvasElement()?.classList.remove('panning');
  hideMarquee();
  // Previews drew a copy: the document itself is as it was drawn.
  if (current?.previewed) redrawSelection();
}

// ---- selection box ----------------------------------------------------------------

function showMarquee(a: Point, b: Point): void {
  const marquee = document.getElementById('marquee');
  if (!marquee) return;
  const v = state().viewport;
  const rect = spanRect(a, b);
  marquee.setAttribute('x', String((rect.x - v.x) * v.s));
  marquee.setAttribute('y', String((rect.y - v.y) * v.s));
  marquee.setAttribute('width', String(rect.w * v.s));
  marquee.setAttribute('height', String(rect.h * v.s));
  marquee.setAttribute('visibility', 'visible');
}

function hideMarquee(): void {
  document.getElementById('marquee')?.setAttribute('visibility', 'hidden');
}

/**
 * Adds the people and families in the world rectangle, and the ink strokes
 * lying wholly inside it; the core answers for the whole map, drawn or not.
 */
function selectInBox(a: Point, b: Point): void {
  const s = state();
  const map = s.document.activeMap;
  const found = s.core.objectsInBox(s.document, map, a.x, a.y, b.x, b.y);
  const strokes = s.core.inkStrokesInBox(s.document, map, a.x, a.y, b.x, b.y);
  setSelection([...s.selection, ...found, ...strokes]);
  redrawSelection();
}

// ---- actions ------------------------------------------------------------------------

/**
 * The ID of the object under the pointer: the element pressed, or in a
 * zoomed-out drawing the merged object the core finds at the point.
 */
function objectIdAt(target: Element | null, clientX: number, clientY: number): string | undefined {
  const element = target?.closest<SVGElement>('#world .obj');
  if (element) return element.dataset.id;
  if (!target || target.closest('#world .handle')) return undefined;
  return mergedObjectAt(clientX, clientY) || undefined;
}

/** Ink mode with a tool other than move: objects are not hit, the pen and eraser own the canvas. */
function inkOwnsCanvas(): boolean {
  const mode = state().inkMode;
  return mode !== null && mode.tool !== 'move';
}

/** A double click or double tap: removes the point of a vertex or bend handle, else opens an object's properties. */
function doubleAction(target: Element | null, clientX: number, clientY: number): void {
  if (inkOwnsCanvas()) return;
  const handle = target?.closest('#world .handle');
  if (handle) {
    const grip = gripOf(handle);
    if (!grip || handle.classList.contains('add')) return;
    if (grip.kind !== 'vertex' && grip.kind !== 'bend') return;
    const kind = grip.kind;
    transact((s) => {
      s.core.removeHandlePoint(s.document, grip.id, kind, grip.index);
    });
    return;
  }
  if (objectIdAt(target, clientX, clientY)) void run('properties');
}

/** The canvas menu (right click, long press): the selection follows what was pressed first. */
function openCanvasMenu(clientX: number, clientY: number, target: Element | null): void {
  const s = state();
  if (s.pickMode) {
    cancelPick();
    return;
  }
  const id = objectIdAt(target, clientX, clientY);
  if (id) {
    if (!s.selection.includes(id)) {
      setSelection([id]);
      redrawSelection();
    }
  } else if (s.selection.length > 0) {
    setSelection([]);
    redrawSelection();
  }
  canvasMenu(clientX, clientY, screenToWorld(clientX, clientY));
}

function elementAt(x: number, y: number): Element | null {
  return document.elementFromPoint(x, y);
}

// ---- pointer handlers -------------------------------------------------------------------

function startDrag(kind: Drag['kind'], e: PointerEvent, extra: Partial<Drag> = {}): void {
  const v = state().viewport;
  endDrag();
  drag = {
    kind,
    pointerId: e.pointerId,
    startClient: { x: e.clientX, y: e.clientY },
    startView: { x: v.x, y: v.y },
    startWorld: screenToWorld(e.clientX, e.clientY),
    moved: false,
    base: null,
    lastOffset: { x: 0, y: 0 },
    previewed: false,
    ...extra,
  };
}

function startPinch(): void {
  dropDrag();
  ink.discard();
  const [a, b] = [...pointers.values()];
  pinch = pinchMeasure(a, b);
}

function onPointerDown(e: PointerEvent): void {
  const canvas = canvasElement();
  if (!canvas) return;
  // What was pressed is read first: closing a panel below redraws the map
  // and takes the pressed element out of the page.
  const target = e.target as Element;
  const owned = inkOwnsCanvas();
  const id = owned ? undefined : objectIdAt(target, e.clientX, e.clientY);
  const handle = owned ? null : target.closest('#world .handle');
  const grip = handle ? gripOf(handle) : null;

  try {
    canvas.setPointerCapture(e.pointerId);
  } catch {
    // A pointer the browser no longer tracks cannot be captured; its events still arrive.
  }
  const flags = layoutFlags();
  if (e.pointerType !== 'mouse') {
    lastTouchTime = performance.now();
    if (flags.touch && panelOpen('left')) togglePanel('left', false);
  }

  // A primary press starts a new gesture: pointers whose release never
  // arrived (lost outside the window) must not turn it into a pinch.
  if (e.isPrimary) {
    pointers.clear();
    pinch = null;
  }
  pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (pointers.size === 2) {
    startPinch();
    return;
  }
  if (pointers.size > 2) return;

  const s = state();
  if (s.inkMode && e.button === 0 && ink.down(e)) return;

  if (s.pickMode && e.button === 0) {
    if (id) {
      const w = screenToWorld(e.clientX, e.clientY);
      completePick(id, { x: w.x, y: -w.y });
    } else {
      cancelPick();
    }
    return;
  }
  if (e.button === 2) return;

  if (grip) {
    startDrag('bend', e, { grip });
    return;
  }

  if (id) {
    if (e.shiftKey || e.ctrlKey || e.metaKey || s.multiSelect) {
      setSelection(s.selection.includes(id) ? s.selection.filter((other) => other !== id) : [...s.selection, id]);
      redrawSelection();
      return;
    }
    if (!s.selection.includes(id)) {
      setSelection([id]);
      redrawSelection();
    }
    startDrag('move', e);
    return;
  }

  if (e.shiftKey || s.multiSelect) {
    // The marquee is drawn in the canvas's own coordinates: a canvas still
    // moved by the last pan takes its place first.
    applyViewport(true);
    startDrag('box', e);
  } else {
    startDrag('pan', e);
    canvas.classList.add('panning');
  }
}

// A mouse over a merged object of a zoomed-out drawing shows the same hand as
// over an object's own element; the core is asked at most once a frame.
let hoverPoint: { x: number; y: number; target: Element | null } | null = null;

function hoverMergedObject(e: PointerEvent): void {
  if (e.pointerType !== 'mouse' || e.buttons !== 0) return;
  const waiting = hoverPoint !== null;
  hoverPoint = { x: e.clientX, y: e.clientY, target: e.target as Element | null };
  if (waiting) return;
  requestAnimationFrame(() => {
    const point = hoverPoint;
    hoverPoint = null;
    const canvas = canvasElement();
    if (!point || !canvas) return;
    const own = point.target?.closest('#world .obj, #world .handle');
    canvas.classList.toggle('over-object', !own && !drag && mergedObjectAt(point.x, point.y) !== '');
  });
}

function onPointerMove(e: PointerEvent): void {
  if (!pointers.has(e.pointerId)) return;
  pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });

  const v = state().viewport;
  if (pinch) {
    if (pointers.size !== 2) return;
    const [a, b] = [...pointers.values()];
    const now = pinchMeasure(a, b);
    // The world point under the previous midpoint goes under the current
    // one: zoom about the current midpoint, then shift by the midpoint's
    // movement at the scale it was made at.
    const scale = v.s;
    zoomAt(now.distance / pinch.distance, now.mid);
    v.x -= (now.mid.x - pinch.mid.x) / scale;
    v.y -= (now.mid.y - pinch.mid.y) / scale;
    applyViewport();
    pinch = now;
    return;
  }

  if (state().inkMode && ink.move(e)) return;

  const current = drag;
  if (!current || current.pointerId !== e.pointerId) return;
  const dx = e.clientX - current.startClient.x;
  const dy = e.clientY - current.startClient.y;
  if (hasMoved(dx, dy)) current.moved = true;

  switch (current.kind) {
    case 'pan':
      v.x = current.startView.x - dx / v.s;
      v.y = current.startView.y - dy / v.s;
      applyViewport();
      break;
    case 'bend': {
      const grip = current.grip;
      if (!grip || !current.moved) break;
      const w = screenToWorld(e.clientX, e.clientY);
      preview(current, (scratch) => state().core.editHandle(scratch, grip.id, grip.kind, grip.index, w.x, w.y));
      break;
    }
    case 'move': {
      if (!current.moved) break;
      const offset = snappedOffset(dx, dy, v.s);
      if (offset.x === current.lastOffset.x && offset.y === current.lastOffset.y) break;
      current.lastOffset = offset;
      const ids = selectedObjects();
      previewMove(current, ids, { x: offset.x, y: -offset.y });
      break;
    }
    case 'box':
      showMarquee(current.startWorld, screenToWorld(e.clientX, e.clientY));
      break;
  }
}

/** Commits a change made by a drag; a refused or failed change leaves the unchanged drawing. */
function commit(change: Parameters<typeof transact>[0]): void {
  if (!transact(change)) redraw();
}

function onPointerUp(e: PointerEvent): void {
  pointers.delete(e.pointerId);
  if (pointers.size < 2) pinch = null;

  if (state().inkMode && ink.up(e)) return;

  if (!drag || drag.pointerId !== e.pointerId) return;
  const current = endDrag()!;
  canvasElement()?.classList.remove('panning');

  const s = state();
  const flags = layoutFlags();
  const dx = e.clientX - current.startClient.x;
  const dy = e.clientY - current.startClient.y;
  const moved = current.moved || hasMoved(dx, dy);

  if (flags.touch && current.kind === 'move' && !moved && s.selection.length === 1) {
    const text = tapExplainer(s.selection[0]);
    if (text) {
      showToast(text);
      togglePanel('right', true);
      redraw();
    }
  }

  if (e.pointerType !== 'mouse' && !moved) {
    const tap: Tap = { time: performance.now(), x: e.clientX, y: e.clientY };
    if (isDoubleTap(lastTap, tap)) {
      lastTap = null;
      if (current.previewed) redrawSelection();
      doubleAction(elementAt(e.clientX, e.clientY), e.clientX, e.clientY);
      return;
    }
    lastTap = tap;
  }

  switch (current.kind) {
    case 'pan':
      if (moved) break;
      setSelection([]);
      if (flags.touch && panelOpen('right')) togglePanel('right', false);
      redrawSelection();
      break;
    case 'bend': {
      const grip = current.grip;
      if (!moved || !grip) {
        if (current.previewed) redrawSelection();
        break;
      }
      const w = screenToWorld(e.clientX, e.clientY);
      commit((st) => st.core.editHandle(st.document, grip.id, grip.kind, grip.index, w.x, w.y));
      break;
    }
    case 'move': {
      const offset = snappedOffset(dx, dy, s.viewport.s);
      if (!moved || (offset.x === 0 && offset.y === 0)) {
        if (current.previewed) redrawSelection();
        break;
      }
      const ids = selectedObjects();
      // The drawing of the document as it stands is kept and told what moved.
      const drawn = documentVersion();
      commit((st) => {
        st.core.moveObjectsKeepingDrawing(st.document, ids, offset.x, -offset.y, drawn, nextDocumentVersion());
        noteCountsKept();
      });
      break;
    }
    case 'box':
      hideMarquee();
      selectInBox(current.startWorld, screenToWorld(e.clientX, e.clientY));
      break;
  }
}

function onPointerCancel(e: PointerEvent): void {
  pointers.delete(e.pointerId);
  if (pointers.size < 2) pinch = null;
  ink.discard();
  if (drag && drag.pointerId === e.pointerId) dropDrag();
}

// ---- installation -------------------------------------------------------------------------

/**
 * Keeps the canvas sized in pixels to its stage. Sized in percentages, the
 * canvas takes part in every layout of the window (a changed status text or
 * tab) and each time Chromium lays out every element of the drawing again,
 * which takes seconds on a large map; with a fixed size it only does so when
 * the stage really changes size.
 */
function sizeCanvasToStage(canvas: SVGSVGElement): void {
  const stage = canvas.parentElement;
  if (!stage || typeof ResizeObserver === 'undefined') return;
  // The canvas reaches beyond the stage on every side (CANVAS_REACH of the
  // stage's size), and its view box keeps the stage's top-left corner at
  // (0, 0): part of the drawing's margin around the view is then in the
  // canvas's layer, and a pan or zoom moves that layer (view.ts) and shows
  // the margin without painting the drawing again. The stage clips what
  // lies outside it.
  const apply = (width: number, height: number): void => {
    const dx = Math.round(width * CANVAS_REACH);
    const dy = Math.round(height * CANVAS_REACH);
    canvas.dataset.stageWidth = String(width);
    canvas.dataset.stageHeight = String(height);
    canvas.style.left = `${-dx}px`;
    canvas.style.top = `${-dy}px`;
    canvas.style.width = `${width + 2 * dx}px`;
    canvas.style.height = `${height + 2 * dy}px`;
    canvas.style.transformOrigin = `${dx}px ${dy}px`;
    canvas.setAttribute('viewBox', `${-dx} ${-dy} ${width + 2 * dx} ${height + 2 * dy}`);
  };
  new ResizeObserver((entries) => {
    const box = entries[entries.length - 1].contentRect;
    apply(box.width, box.height);
  }).observe(stage);
  apply(stage.clientWidth, stage.clientHeight);
}

/** Installs the canvas's handlers (once, at boot); `runner` dispatches command ids. */
export function installCanvas(runner: CommandRunner): void {
  run = runner;
  const canvas = canvasElement();
  onDrawHandles(drawHandles);
  setPreviewCheck(() => drag?.previewed === true);
  onRedraw(() => canvasElement()?.classList.toggle('inking', state().inkMode !== null));
  if (!canvas) return;
  sizeCanvasToStage(canvas);

  // The handlers listen on the stage: while a zoom settles on a large map the
  // canvas is scaled and may not cover all of it (see applyViewport), and a
  // press or wheel there is still the canvas's. Presses on the stage's own
  // controls (zoom buttons, GenoMap tabs, the start card) are not.
  const surface = (canvas.parentElement ?? canvas) as HTMLElement;
  const onCanvas = (e: Event): boolean => e.target === surface || canvas.contains(e.target as Node);
  const forCanvas =
    <E extends Event>(handler: (e: E) => void) =>
    (e: E): void => {
      if (onCanvas(e)) handler(e);
    };

  surface.addEventListener(
    'wheel',
    forCanvas((e: WheelEvent) => {
      e.preventDefault();
      if (e.deltaY === 0) return;
      zoomAt(e.deltaY < 0 ? WHEEL_ZOOM : 1 / WHEEL_ZOOM, { x: e.clientX, y: e.clientY });
    }),
    { passive: false },
  );
  surface.addEventListener('pointerdown', forCanvas(onPointerDown));
  surface.addEventListener('pointermove', forCanvas(onPointerMove));
  surface.addEventListener('pointermove', forCanvas(hoverMergedObject));
  surface.addEventListener('pointerup', forCanvas(onPointerUp));
  surface.addEventListener('pointercancel', forCanvas(onPointerCancel));

  // Browsers send a double click for two taps too: only a mouse's own counts.
  surface.addEventListener(
    'dblclick',
    forCanvas((e: MouseEvent) => {
      if (performance.now() - lastTouchTime < TOUCH_ECHO_MS) return;
      doubleAction(elementAt(e.clientX, e.clientY), e.clientX, e.clientY);
    }),
  );

  surface.addEventListener(
    'contextmenu',
    forCanvas((e: MouseEvent) => {
      e.preventDefault();
      openCanvasMenu(e.clientX, e.clientY, elementAt(e.clientX, e.clientY));
    }),
  );

  // A finger or pen held still: the touch user's right click. The release
  // that follows must not act as a click or a tap.
  onLongPress(canvas, (e) => {
    if (state().inkMode) return;
    dropDrag();
    swallowNextClick(canvas);
    openCanvasMenu(e.clientX, e.clientY, elementAt(e.clientX, e.clientY));
  });
}
