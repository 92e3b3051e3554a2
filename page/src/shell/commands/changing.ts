// Changing selected objects in place: straightening a line, sizes, snapping
// back to the grid, and stacking order.
import { selectedObjects, singleSelected, transact, type EditorState } from '../state';
import type { Command } from './types';

/** A command that changes every selected object at once; nothing selected does nothing. */
function onSelection(id: string, label: string, change: (st: EditorState, ids: string[]) => void): Command {
  return {
    id,
    label,
    run() {
      const ids = selectedObjects();
      if (ids.length > 0) transact((st) => change(st, ids));
    },
  };
}

export const changingCommands: Command[] = [
  {
    id: 'straighten',
    label: 'Straighten Line',
    run() {
      const id = singleSelected();
      if (id !== null) transact((st) => st.core.setBendPoints(st.document, id, []));
    },
  },
  onSelection('enlarge', 'Enlarge', (st, ids) => st.core.resizeObjects(st.document, ids, 1)),
  onSelection('reduce', 'Reduce', (st, ids) => st.core.resizeObjects(st.document, ids, -1)),
  onSelection('resnap', 'Re-Snap To Grid', (st, ids) => st.core.resnapObjects(st.document, ids)),
];
