// The parts of menus that are plain rules: the shape of a menu table entry,
// bookmark entries, when a command entry is disabled, and where a pop-up
// menu block is placed in the window.
import type { EditorState } from './state';

/** One entry of a menu table. */
export type MenuRow =
  | '-'
  | { label: string; cmd: string; icon?: string; key?: string; check?: (s: EditorState) => boolean }
  | { label: string; icon?: string; sub: () => MenuRow[] };

export interface BookmarkEntry {
  id: string;
  name: string;
  map: string;
}

/** The bookmark entries of the View menu: label, command and key hint per bookmark. */
export function bookmarkRows(bookmarks: BookmarkEntry[]): MenuRow[] {
  return bookmarks.map((b, i) => ({
    label: `${b.name || `#${i + 1}`}  (${b.map})`,
    cmd: `bookmark:${b.id || i + 1}`,
    key: i < 9 ? `Ctrl+${i + 1}` : undefined,
  }));
}

/**
 * Whether a command entry is disabled: a command that does not exist yet,
 * undo or redo with nothing to undo or redo, paste with an empty clipboard.
 */
export function entryDisabled(id: string, stacks: { undo: number; redo: number; clipboard: boolean }, known: (id: string) => boolean): boolean {
  if (!known(id)) return true;
  if (id === 'undo') return stacks.undo === 0;
  if (id === 'redo') return stacks.redo === 0;
  if (id === 'paste') return !stacks.clipboard;
  return false;
}

/** Gap kept between a menu and the window's edges. */
const EDGE = 4;

export interface PlacementInput {
  x: number;
  y: number;
  width: number;
  height: number;
  parentLeft?: number;
  windowWidth: number;
  windowHeight: number;
}

/** Where a menu block goes: beside its parent, flipped left at the right edge, clamped into the window. */
export function menuPlacement(p: PlacementInput): { left: number; top: number } {
  let left = p.x;
  if (p.parentLeft !== undefined && p.x + p.width > p.windowWidth - EDGE) left = p.parentLeft - p.width + EDGE;
  left = Math.max(EDGE, Math.min(left, p.windowWidth - p.width - EDGE));
  const top = Math.max(EDGE, Math.min(p.y, p.windowHeight - p.height - EDGE));
  return { left, top };
}
