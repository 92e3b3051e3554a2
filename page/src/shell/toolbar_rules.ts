// When a toolbar button is enabled or pressed, and what a touch user is told
// about a disabled one. Pure functions of a few facts about the editor, so
// the rules are one table each and can be checked on their own.

/** What the rules look at. */
export interface ToolFacts {
  /** Selected objects that exist. */
  count: number;
  /** Selected individuals. */
  people: number;
  /** The element name of the one selected object, when exactly one is selected. */
  single: string | null;
  undo: number;
  redo: number;
  clipboard: boolean;
}

const ONE_PERSON = new Set(['spouse', 'parents', 'addPhoto', 'hyperlink:*new', 'hyperlinkJump:prev', 'hyperlinkJump:next']);
const PERSON_OR_FAMILY = new Set(['son', 'daughter', 'child']);
const SOME_PEOPLE = new Set(['linkChild', 'linkParent', 'linkMate', 'household', 'index', 'caretaker']);
const SOME_OBJECTS = new Set(['cut', 'copy', 'centerSel', 'enlarge', 'reduce', 'resnap']);

/** Whether a button running `id` is enabled. */
export function toolEnabled(id: string, f: ToolFacts): boolean {
  if (ONE_PERSON.has(id)) return f.single === 'Individual';
  if (PERSON_OR_FAMILY.has(id)) return f.single === 'Individual' || f.single === 'Family';
  if (id === 'twins') return f.people >= 2;
  if (SOME_PEOPLE.has(id) || id.startsWith('preset:')) return f.people >= 1;
  if (id === 'socialRel') return f.people >= 1 || f.single === 'SocialEntity';
  if (id.startsWith('sym:')) return f.people === 1;
  if (id === 'arrangeSel') return f.count >= 2;
  if (SOME_OBJECTS.has(id) || id.startsWith('sel:')) return f.count > 0;
  if (id === 'paste') return f.clipboard;
  if (id === 'undo') return f.undo > 0;
  if (id === 'redo') return f.redo > 0;
  return true;
}

/** Why a button is disabled, for touch users who have no hover tip. */
export function disabledReason(id: string): string {
  if (id === 'undo') return 'nothing to undo yet';
  if (id === 'redo') return 'nothing to redo';
  if (id === 'paste') return 'copy something first';
  if (id === 'twins') return 'select two or more siblings first (✓ button to select several)';
  if (id === 'arrangeSel') return 'select several people first (✓ button)';
  if (PERSON_OR_FAMILY.has(id)) return 'select a person or a couple line first';
  if (id === 'socialRel') return 'select a person or a social entity first';
  if (id.startsWith('sym:')) return 'select exactly one person first';
  if (
    id === 'spouse' ||
    id === 'parents' ||
    id === 'addPhoto' ||
    id.startsWith('hyperlink') ||
    id === 'index' ||
    id === 'caretaker' ||
    id.startsWith('link') ||
    id.startsWith('preset:')
  ) {
    return 'select a person first';
  }
  return 'select something on the map first';
}

/** A tip without its final shortcut in parentheses: " (Ctrl+X)", " (Shift+A)" or " (M)". */
export function tipWithoutShortcut(tip: string): string {
  return tip.replace(/ \((?:(?:Ctrl|Shift)\+\w+|.)\)$/u, '');
}

/** What a touch user is told when pressing a disabled button. */
export function disabledMessage(tip: string, id: string): string {
  return `${tipWithoutShortcut(tip)}: ${disabledReason(id)}`;
}
