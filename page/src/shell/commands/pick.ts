// Pick mode: a command that needs a second object (the family to link into,
// the other person of a relationship, the couple line for a mark) waits for
// the next click on the canvas. The command says what to do with the clicked
// object; the canvas completes the pick with what was hit, or cancels it.
import { resolves, selectedPeople, showToast, state, tagOf, type PickMode } from '../state';

export type PickKind = 'child' | 'parent' | 'mate' | 'emotional' | 'social' | 'mark';

/** A point in document coordinates (y up). */
export interface DocPoint {
  x: number;
  y: number;
}

/** Completes a pick: the clicked object, the pick as it was started, and where it was clicked. */
export type PickHandler = (target: string, pick: PickMode, point?: DocPoint) => void;

const PROMPTS: Record<PickKind, string> = {
  child: 'Click the family (couple line) to link as its child. Esc cancels.',
  parent: 'Click the family (couple line) to link as its parent. Esc cancels.',
  mate: 'Click the person to link as mate. Esc cancels.',
  emotional: 'Click the other person for the relationship. Esc cancels.',
  social: 'Click the person or organization it connects to. Esc cancels.',
  mark: 'Click the couple line where the mark goes. Esc cancels.',
};

let onPick: PickHandler | null = null;

function setPicking(on: boolean): void {
  document.getElementById('canvas')?.classList.toggle('picking', on);
}

/**
 * Starts waiting for a click. The sources are the selected people (for a
 * social pick, the selected social entities when no person is selected);
 * a mark needs none. Without sources the user is told what to select and
 * nothing starts. Returns whether the pick started.
 */
export function startPick(kind: PickKind, handler: PickHandler, type = ''): boolean {
  let sources: string[] = [];
  if (kind !== 'mark') {
    sources = selectedPeople();
    if (kind === 'social' && sources.length === 0) {
      sources = state().selection.filter((id) => tagOf(id) === 'SocialEntity');
    }
    if (sources.length === 0) {
      showToast(kind === 'social' ? 'Select a person or organization first.' : 'Select a person first.');
      return false;
    }
  }
  state().pickMode = { kind, sources, type };
  onPick = handler;
  setPicking(true);
  showToast(PROMPTS[kind]);
  return true;
}

/** Leaves pick mode without doing anything. */
export function cancelPick(): void {
  state().pickMode = null;
  onPick = null;
  setPicking(false);
}

export function isPicking(): boolean {
  return state().pickMode !== null;
}

/**
 * The click that ends a pick: pick mode is left first, then the command's
 * handler runs with the clicked object, unless it does not resolve.
 */
export function completePick(target: string, point?: DocPoint): void {
  const pick = state().pickMode;
  const handler = onPick;
  cancelPick();
  if (!pick || !handler || !resolves(target)) return;
  handler(target, pick, point);
}
