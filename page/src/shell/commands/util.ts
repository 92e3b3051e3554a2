// Small helpers shared by the command files.
import type { DocPoint } from './pick';
import { state } from '../state';

/** The message of a failure, as the core or the page wrote it. */
export function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** An object's stored position (its Position text "x,y"), or null when it has none. */
export function positionOf(id: string): DocPoint | null {
  const numbers = state().document.pathText(id, 'Position').match(/-?\d+(?:\.\d+)?/g);
  if (!numbers || numbers.length < 2) return null;
  return { x: Number(numbers[0]), y: Number(numbers[1]) };
}

/**
 * The identifiers of the objects the active GenoMap draws with one of the
 * given kind classes (`fam`, `ind`, `ink`), whether in view or not: the core
 * answers for the whole map, the canvas holds only what is in view.
 */
export function drawnIds(...kinds: string[]): string[] {
  const s = state();
  return s.core.drawnObjectIds(s.document, s.document.activeMap, kinds);
}

/** The names of the document's GenoMaps, in order. */
export function mapNames(): string[] {
  return state().document.summary().genoMaps.map((m) => m.name);
}
