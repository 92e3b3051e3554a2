// Copy, cut and paste through the editor's own clipboard (a text held in the
// editor state, never the system clipboard), and selection by kinship.
import { redraw, redrawSelection, selectedObjects, selectedPeople, setSelection, showToast, state, transact } from '../state';
import type { DocPoint } from './pick';
import type { Command } from './types';
import { deleteSelection } from './editing';

/** Pastes the clipboard with an offset, selecting what was pasted; one undo step. */
function pasteWith(offset: (text: string) => { dx: number; dy: number }): void {
  const s = state();
  const text = s.clipboard;
  if (text === '') {
    showToast('The clipboard is empty: copy something first.');
    return;
  }
  transact((st) => {
    const { dx, dy } = offset(text);
    st.selection = st.core.pasteClipboard(st.document, text, dx, dy, st.document.activeMap);
  });
}

/** The canvas menu's Paste: the copied people centred on a document point. */
export function pasteAt(point: DocPoint): void {
  pasteWith((text) => state().core.pasteOffsetAt(text, point.x, point.y));
}

/** Copies the selection into the clipboard; false when nothing is selected. */
function copyToClipboard(): boolean {
  const ids = selectedObjects();
  if (ids.length === 0) return false;
  const s = state();
  s.clipboard = s.core.copySelection(s.document, ids);
  return true;
}

export const clipboardCommands: Command[] = [
  {
    id: 'copy',
    label: 'Copy',
    keyHint: 'Ctrl+C',
    run() {
      const people = selectedPeople().length;
      if (!copyToClipboard()) return;
      showToast(`Copied ${people} people`);
      // The Paste buttons follow the clipboard.
      redraw();
    },
  },
  {
    id: 'cut',
    label: 'Cut',
    keyHint: 'Ctrl+X',
    run() {
      if (!copyToClipboard()) return;
      deleteSelection();
    },
  },
  {
    id: 'paste',
    label: 'Paste',
    keyHint: 'Ctrl+V',
    run() {
      pasteWith((text) => {
        const s = state();
        return s.core.pasteCascadeOffset(s.document, text, s.document.activeMap);
      });
    },
  },
  {
    id: 'sel:',
    label: (mode) => state().core.kinshipModes().find((m) => m.mode === mode)?.label ?? mode,
    run(s, mode) {
      if (!s.core.kinshipModes().some((m) => m.mode === mode)) return;
      setSelection(s.core.selectKin(s.document, selectedObjects(), mode));
      redrawSelection();
    },
  },
  {
    id: 'invertSel',
    label: 'Invert Selection',
    run(s) {
      setSelection(s.core.invertSelection(s.document, selectedObjects(), s.document.activeMap));
      redrawSelection();
    },
  },
];
