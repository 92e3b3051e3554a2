// Long press: a finger or pen held still on an element stands in for the
// right click and the hover tip a mouse user has. Used by the canvas, the
// toolbar buttons and the GenoMap tabs.

/** How long a press must be held. */
export const LONG_PRESS_MS = 500;
/** How far (pixels) the pointer may wander from where it went down. */
export const LONG_PRESS_SLOP = 10;
/** For this long after a long press the browser's own context menu is swallowed. */
export const CONTEXT_SWALLOW_MS = 1000;

export type LongPressHandler = (event: PointerEvent) => void;

/**
 * Calls `handler` with the pressing event when a pointer other than a mouse
 * is held on `element` for LONG_PRESS_MS without moving more than
 * LONG_PRESS_SLOP pixels; release or cancel before that aborts it. The
 * context-menu event that browsers send for the same hold is swallowed.
 * Returns a function that removes the listeners.
 */
export function onLongPress(element: HTMLElement | SVGElement, handler: LongPressHandler): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let start: { id: number; x: number; y: number } | null = null;
  let firedAt = -Infinity;

  const abort = (): void => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    start = null;
  };

  const down = (event: Event): void => {
    const e = event as PointerEvent;
    abort();
    if (e.pointerType === 'mouse') return;
    start = { id: e.pointerId, x: e.clientX, y: e.clientY };
    timer = setTimeout(() => {
      timer = undefined;
      start = null;
      firedAt = performance.now();
      handler(e);
    }, LONG_PRESS_MS);
  };

  const move = (event: Event): void => {
    const e = event as PointerEvent;
    if (!start || e.pointerId !== start.id) return;
    if (Math.hypot(e.clientX - start.x, e.clientY - start.y) > LONG_PRESS_SLOP) abort();
  };

  const end = (event: Event): void => {
    if (start && (event as PointerEvent).pointerId === start.id) abort();
  };

  const contextMenu = (event: Event): void => {
    if (performance.now() - firedAt < CONTEXT_SWALLOW_MS) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  };

  const listeners: [string, (event: Event) => void][] = [
    ['pointerdown', down],
    ['pointermove', move],
    ['pointerup', end],
    ['pointercancel', end],
    ['contextmenu', contextMenu],
  ];
  // Capture, so a handler below that stops propagation cannot hide the press.
  for (const [type, listener] of listeners) element.addEventListener(type, listener, true);
  return () => {
    abort();
    for (const [type, listener] of listeners) element.removeEventListener(type, listener, true);
  };
}

/** Swallows the next click on `element` (the one that ends a long press), within a second. */
export function swallowNextClick(element: HTMLElement | SVGElement): void {
  const until = performance.now() + CONTEXT_SWALLOW_MS;
  const swallow = (event: Event): void => {
    element.removeEventListener('click', swallow, true);
    if (performance.now() <= until) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  };
  element.addEventListener('click', swallow, true);
  setTimeout(() => element.removeEventListener('click', swallow, true), CONTEXT_SWALLOW_MS);
}
