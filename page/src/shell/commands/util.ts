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

/** The identifiers of the objects drawn on the canvas with one of the given kind classes. */
export function drawnIds(...kinds: string[]): string[] {
  const world = document.getElementById('world');
  if (!world) return [];
  const selector = kinds.map((kind) => `.obj.${kind}[data-id]`).join(',');
  const ids = Array.from(world.querySelectorAll<Element>(selector), (el) => el.getAttribute('data-id') ?? '');
  return [...new Set(ids.filter((id) => id !== ''))];
}

/** The names of the document's GenoMaps, in order. */
export function mapNames(): string[] {
  return state().document.summary().genoMaps.map((m) => m.name);
}
