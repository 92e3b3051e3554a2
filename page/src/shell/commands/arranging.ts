// Arranging a GenoMap: AutoArrange of the whole map or of a selection, the
// trivial grid arrangement, and moving the map's centre to the origin.
import { fitToWindow, selectedObjects, showToast, state, transact } from '../state';
import type { Command } from './types';

/** Below this many objects a map is not worth arranging, and is left as it is. */
const ARRANGE_MINIMUM = 3;

function activeMapObjects(): number {
  const summary = state().document.summary();
  return summary.genoMaps.find((m) => m.name === summary.activeMap)?.objects ?? 0;
}

export const arrangingCommands: Command[] = [
  {
    id: 'arrange',
    label: 'AutoArrange GenoMap',
    keyHint: 'A',
    run() {
      // Too small a map is left alone, without an undo step that would restore nothing.
      if (activeMapObjects() < ARRANGE_MINIMUM) return;
      transact((st) => st.core.autoArrange(st.document, ''));
    },
  },
  {
    id: 'arrangeSel',
    label: 'AutoArrange Selection',
    keyHint: 'Shift+A',
    run() {
      const ids = selectedObjects();
      if (ids.length < 2) {
        showToast('Select the people and families to arrange first (Shift+drag).');
        return;
      }
      transact((st) => st.core.autoArrange(st.document, '', ids));
    },
  },
  {
    id: 'arrangeTrivial',
    label: 'Trivial AutoArrange',
    run: () => void transact((st) => st.core.trivialArrange(st.document, '')),
  },
  {
    id: 'balance',
    label: 'Balance Tree at Origin',
    run() {
      if (transact((st) => void st.core.balanceTree(st.document))) fitToWindow();
    },
  },
];
