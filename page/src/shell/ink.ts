// Ink mode: drawing freehand strokes with a mouse, finger or pen, erasing
// strokes, and the ink bar that picks the tool and colour. The pointer events
// arrive through the canvas's ink hook while ink mode is on; a stroke is
// previewed as the path #inkLive while it is drawn and stored as one ink
// shape, in one transaction, when the pointer is lifted.
import { setInkInput, type InkInput } from './canvas';
import { icon } from './icons';
import { redraw, setSelection, showToast, state, transact, type InkTool } from './state';
import { screenToWorld } from './view';

const SVG_NS = 'http://www.w3.org/2000/svg';

/** The ink bar's swatches: name and colour. */
export const INK_SWATCHES: readonly (readonly [string, string])[] = [
  ['Black', '#111827'],
  ['Blue', '#1d4ed8'],
  ['Red', '#dc2626'],
  ['Green', '#16a34a'],
];

/** Around the pointer the eraser also looks this many pixels away, so a thin stroke is easy to hit. */
const ERASER_PROBES: readonly (readonly [number, number])[] = [
  [0, 0], [10, 0], [-10, 0], [0, 10], [0, -10], [7, 7], [7, -7], [-7, 7], [-7, -7],
];
/** How strokes marked for erasing are shown until the pointer is lifted. */
const MARKED_OPACITY = '0.15';

const MOVE_HINT = 'Tap a drawing or symbol to select it, drag to move it, or choose Convert.';

interface LiveStroke {
  pointerId: number;
  /** Flat world points: x, y, pressure, … */
  points: number[];
  /** A pen draws: its own pressure counts; other pointers simulate it from the speed. */
  pen: boolean;
}

interface EraseSet {
  pointerId: number;
  ids: Set<string>;
}

let live: LiveStroke | null = null;
let erasing: EraseSet | null = null;
/** A pen has touched the canvas since ink mode was entered: fingers then no longer draw (palm rest). */
let penSeen = false;

function world(): SVGGElement | null {
  return document.getElementById('world') as SVGGElement | null;
}

/** The samples of a move: the coalesced ones when the browser gives them, so fast strokes keep their shape. */
function samplesOf(e: PointerEvent): PointerEvent[] {
  const coalesced = typeof e.getCoalescedEvents === 'function' ? e.getCoalescedEvents() : [];
  return coalesced.length > 0 ? coalesced : [e];
}

/** A device that reports no pressure gives 0 (or nothing): drawn as a middle pressure. */
function pressureOf(e: PointerEvent): number {
  return e.pressure > 0 ? e.pressure : 0.5;
}

function addSample(stroke: LiveStroke, e: PointerEvent): void {
  const w = screenToWorld(e.clientX, e.clientY);
  stroke.points.push(w.x, w.y, pressureOf(e));
}

function strokeOptions(stroke: LiveStroke, last: boolean) {
  const s = state();
  return s.core.editorInkOptions(s.viewport.s, stroke.pen, last);
}

// ---- live preview ----------------------------------------------------------------

function removePreview(): void {
  document.getElementById('inkLive')?.remove();
}

/** Redraws #inkLive from every point of the stroke; a redraw of the map may have taken it away. */
function showPreview(stroke: LiveStroke): void {
  const layer = world();
  if (!layer) return;
  const s = state();
  let path: Element | null = document.getElementById('inkLive');
  if (!path || path.parentNode !== layer) {
    path?.remove();
    const created = document.createElementNS(SVG_NS, 'path');
    created.id = 'inkLive';
    created.setAttribute('pointer-events', 'none');
    layer.append(created);
    path = created;
  }
  path.setAttribute('fill', s.inkMode?.colour ?? s.inkColour);
  path.setAttribute('d', s.core.inkStrokePath(stroke.points, strokeOptions(stroke, false)));
}

// ---- erasing ------------------------------------------------------------------------

/** Marks the strokes at and around a client point for erasing. */
function markUnder(set: EraseSet, x: number, y: number): void {
  const layer = world();
  if (!layer) return;
  for (const [dx, dy] of ERASER_PROBES) {
    const stroke = document.elementFromPoint(x + dx, y + dy)?.closest<SVGGElement>('.obj.ink');
    const id = stroke?.dataset.id;
    if (!stroke || !id || !layer.contains(stroke) || set.ids.has(id)) continue;
    set.ids.add(id);
    stroke.style.opacity = MARKED_OPACITY;
  }
}

// ---- the canvas's share -------------------------------------------------------------

function down(e: PointerEvent): boolean {
  const mode = state().inkMode;
  if (!mode) return false;
  if (e.pointerType === 'pen') penSeen = true;
  if (mode.tool === 'erase') {
    erasing = { pointerId: e.pointerId, ids: new Set() };
    markUnder(erasing, e.clientX, e.clientY);
    return true;
  }
  if (mode.tool !== 'pen') return false;
  // With a pen in use, a finger on the screen is a resting hand: it pans or selects instead.
  if (penSeen && e.pointerType === 'touch') return false;
  live = { pointerId: e.pointerId, points: [], pen: e.pointerType === 'pen' };
  addSample(live, e);
  showPreview(live);
  return true;
}

function move(e: PointerEvent): boolean {
  if (live && live.pointerId === e.pointerId) {
    for (const sample of samplesOf(e)) addSample(live, sample);
    showPreview(live);
    return true;
  }
  if (erasing && erasing.pointerId === e.pointerId) {
    for (const sample of samplesOf(e)) markUnder(erasing, sample.clientX, sample.clientY);
    return true;
  }
  return false;
}

function up(e: PointerEvent): boolean {
  if (live && live.pointerId === e.pointerId) {
    const stroke = live;
    live = null;
    const s = state();
    const outline = s.core.inkStroke(stroke.points, strokeOptions(stroke, true));
    const colour = s.inkMode?.colour ?? s.inkColour;
    removePreview();
    transact((st) => {
      const id = st.core.addInkShape(st.document, outline, colour, '');
      if (id) st.selection = [id];
    });
    return true;
  }
  if (erasing && erasing.pointerId === e.pointerId) {
    const ids = [...erasing.ids];
    erasing = null;
    if (ids.length === 0) {
      redraw();
    } else {
      transact((st) => {
        st.core.deleteObjects(st.document, ids);
        st.selection = st.selection.filter((id) => !ids.includes(id));
      });
    }
    return true;
  }
  return false;
}

/** Drops a stroke or erase in progress (a second finger, a cancelled pointer, leaving ink mode). */
export function discardInk(): void {
  if (live) {
    live = null;
    removePreview();
  }
  if (erasing) {
    erasing = null;
    redraw();
  }
}

const input: InkInput = { down, move, up, discard: discardInk };

// ---- the ink bar ---------------------------------------------------------------------

function barButton(label: string, iconName: string | null, attrs: Record<string, string>): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn';
  button.title = label;
  button.setAttribute('aria-label', label);
  for (const [name, value] of Object.entries(attrs)) button.setAttribute(name, value);
  if (iconName) button.append(icon(iconName, 16));
  return button;
}

function buildBar(bar: HTMLElement): void {
  const moveButton = barButton('Move or edit', 'move', { 'data-ink': 'move' });
  moveButton.append(document.createTextNode('Move or edit'));
  const convert = barButton('Convert…', 'pen', { id: 'inkConvert', 'data-cmd': 'convertInk' });
  convert.append(document.createTextNode('Convert…'));
  const swatches = INK_SWATCHES.map(([name, colour]) => {
    const swatch = barButton(name, null, { 'data-ink': colour });
    swatch.classList.add('swatch');
    swatch.style.setProperty('--swatch', colour);
    const dot = document.createElement('span');
    dot.className = 'swatch-dot';
    dot.style.background = colour;
    swatch.append(dot);
    return swatch;
  });
  const eraser = barButton('Eraser', 'eraser', { 'data-ink': 'erase' });
  const clear = barButton('Clear drawings', 'trash', { 'data-ink': 'clear' });
  const done = barButton('Done', 'check', { 'data-cmd': 'ink' });
  done.classList.add('primary');
  done.append(document.createTextNode('Done'));
  bar.append(moveButton, convert, ...swatches, eraser, clear, done);
  bar.addEventListener('click', (event) => {
    const button = (event.target as Element | null)?.closest<HTMLElement>('[data-ink]');
    if (button) inkBarAction(button.dataset.ink ?? '');
  });
}

/** Marks the ink bar button of the current tool (or colour) with the class on. */
function markTool(): void {
  const mode = state().inkMode;
  const key = mode === null ? '' : mode.tool === 'pen' ? mode.colour : mode.tool;
  for (const button of document.querySelectorAll<HTMLElement>('#inkBar [data-ink]')) {
    const on = button.dataset.ink === key;
    button.classList.toggle('on', on);
    if (button.dataset.ink !== 'clear') button.setAttribute('aria-pressed', String(on));
  }
}

/** The identifiers of the ink strokes of the active GenoMap, in view or not. */
function drawnStrokes(): string[] {
  const s = state();
  return s.core.drawnObjectIds(s.document, s.document.activeMap, ['ink']);
}

/** A press on one of the ink bar's tool, colour or clear buttons. */
export function inkBarAction(key: string): void {
  const s = state();
  const mode = s.inkMode;
  if (!mode) return;
  if (key === 'clear') {
    const ids = drawnStrokes();
    if (ids.length === 0) {
      showToast('No drawings on this GenoMap');
      return;
    }
    setSelection([]);
    if (transact((st) => st.core.deleteObjects(st.document, ids))) {
      showToast(`Cleared ${ids.length} drawing${ids.length > 1 ? 's' : ''}. Undo brings them back.`);
    }
    return;
  }
  let tool: InkTool;
  if (key === 'erase' || key === 'move') {
    tool = key;
  } else if (/^#[0-9a-f]{6}$/i.test(key)) {
    tool = 'pen';
    mode.colour = key;
    s.inkColour = key;
  } else {
    return;
  }
  discardInk();
  mode.tool = tool;
  markTool();
  if (tool !== 'move' && s.selection.length > 0) {
    setSelection([]);
    redraw();
  }
  if (tool === 'move') showToast(MOVE_HINT);
}

// ---- entering and leaving -------------------------------------------------------------

let installed = false;

/** Turns ink mode on with the pen in the last ink colour, or off. Redraws either way. */
export function setInkMode(on: boolean): void {
  const s = state();
  const bar = document.getElementById('inkBar');
  if (!installed) {
    installed = true;
    setInkInput(input);
    if (bar) buildBar(bar);
  }
  discardInk();
  if (on) {
    s.inkMode = { colour: s.inkColour, tool: 'pen' };
    penSeen = false;
    setSelection([]);
  } else {
    s.inkMode = null;
  }
  if (bar) bar.hidden = !on;
  markTool();
  redraw();
}
