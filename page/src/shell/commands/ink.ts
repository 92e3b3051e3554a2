// Freehand ink: entering and leaving ink mode, and turning selected ink into
// a person. Converting ink into a relationship is the ink view's button in
// the Details tab, which `convertInk` opens.
import { showRightTab, togglePanel } from '../controls';
import { setInkMode } from '../ink';
import { redraw, selectedObjects, showToast, tagOf, transact, type EditorState } from '../state';
import type { Command } from './types';

export const CONVERT_FAILED = 'Could not convert this selection. The ink has been kept.';

/** Whether the selection is not empty and made only of ink strokes. */
export function selectionIsInk(s: EditorState): boolean {
  const objects = selectedObjects();
  return (
    objects.length > 0 &&
    objects.length === s.selection.length &&
    objects.every((id) => tagOf(id) === 'Shape' && s.document.attr(id, 'Ink') === 'Y')
  );
}

const GENDER_LABELS: Record<string, string> = { F: 'Female symbol', M: 'Male symbol' };

export const inkCommands: Command[] = [
  {
    id: 'ink',
    label: 'Draw',
    run(s) {
      setInkMode(s.inkMode === null);
    },
  },
  {
    id: 'inkPerson:',
    label: (gender) => GENDER_LABELS[gender] ?? gender,
    run(s, gender) {
      if (gender !== 'M' && gender !== 'F') return;
      const ids = [...s.selection];
      if (s.core.inkBounds(s.document, ids) === null) {
        showToast(CONVERT_FAILED);
        return;
      }
      transact((st) => {
        const person = st.core.inkToPerson(st.document, ids, gender);
        if (person) st.selection = [person];
        else showToast(CONVERT_FAILED);
      });
    },
  },
  {
    id: 'convertInk',
    label: 'Convert…',
    run(s) {
      if (!selectionIsInk(s)) {
        showToast('Use Move or edit to select a drawing first.');
        return;
      }
      showRightTab('details');
      togglePanel('right', true);
      redraw();
      const props = document.getElementById('props');
      if (props) props.scrollTop = 0;
    },
  },
];
