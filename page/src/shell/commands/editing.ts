// Editing and selection: undo and redo, deleting, selecting, properties,
// find, and the read-only and multi-select switches.
import { showRightTab, togglePanel } from '../controls';
import {
  centreOn,
  redo,
  redraw,
  redrawSelection,
  selectedPeople,
  setSelection,
  showToast,
  singleSelected,
  state,
  tagOf,
  transact,
  undo,
} from '../state';
import type { Command } from './types';
import { drawnIds, positionOf } from './util';


/** The one selected emotional or social relationship, or null. */
function oneRelationship(): string | null {
  const id = singleSelected();
  const tag = id === null ? null : tagOf(id);
  return tag === 'EmotionalRelationship' || tag === 'SocialRelationship' ? id : null;
}

/** Deletes the selected objects in one transaction and clears the selection. */
export function deleteSelection(): void {
  const ids = [...state().selection];
  if (ids.length === 0) return;
  transact((st) => {
    st.core.deleteObjects(st.document, ids);
    st.selection = [];
  });
}

export const editingCommands: Command[] = [
  {
    id: 'undo',
    label: 'Undo',
    keyHint: 'Ctrl+Z',
    run: () => void undo(),
  },
  {
    id: 'redo',
    label: 'Redo',
    keyHint: 'Ctrl+Y',
    run: () => void redo(),
  },
  {
    id: 'delete',
    label: 'Delete',
    keyHint: 'Del',
    run: () => deleteSelection(),
  },
  {
    id: 'swapRel',
    label: 'Swap Entities',
    run() {
      const relationship = oneRelationship();
      if (relationship === null) return;
      transact((st) => void st.core.swapEntities(st.document, relationship));
    },
  },
  {
    id: 'selectAll',
    label: 'Select All',
    keyHint: 'Ctrl+A',
    run() {
      // What is drawn is exactly what lies on the active map.
      setSelection(drawnIds('ind', 'fam'));
      redrawSelection();
    },
  },
  {
    id: 'selectNone',
    label: 'Clear Selection',
    keyHint: 'Esc',
    run() {
      setSelection([]);
      redrawSelection();
    },
  },
  {
    id: 'centerSel',
    label: 'Center Selection',
    run() {
      const points = selectedPeople()
        .map((id) => positionOf(id))
        .filter((p) => p !== null);
      if (points.length === 0) return;
      const xs = points.map((p) => p.x);
      const ys = points.map((p) => p.y);
      centreOn((Math.min(...xs) + Math.max(...xs)) / 2, (Math.min(...ys) + Math.max(...ys)) / 2);
    },
  },
  {
    id: 'properties',
    label: 'Properties…',
    run() {
      showRightTab('details');
      togglePanel('right', true);
      const fields = ['input:not([type])', 'input[type=text]', 'input[type=number]', 'textarea', 'select'];
      document.querySelector<HTMLElement>(fields.map((f) => `#props ${f}`).join(','))?.focus();
    },
  },
  {
    id: 'find',
    label: 'Find…',
    keyHint: 'Ctrl+F',
    run() {
      togglePanel('left', true);
      const search = document.getElementById('search') as HTMLInputElement | null;
      search?.focus();
      search?.select();
    },
  },
  {
    id: 'readOnly',
    label: 'Read-Only Protect',
    run(s) {
      s.readOnly = !s.readOnly;
      showToast(s.readOnly ? "Read-only: the document can't be changed" : 'Editing enabled');
      redraw();
    },
  },
  {
    id: 'multi',
    label: 'Select several',
    run(s) {
      s.multiSelect = !s.multiSelect;
      if (s.multiSelect && s.selection.length > 0) {
        setSelection([]);
        redraw();
      }
      const button = document.getElementById('multiBtn');
      button?.classList.toggle('on', s.multiSelect);
      button?.setAttribute('aria-pressed', String(s.multiSelect));
      showToast(s.multiSelect ? 'Select several: tap to add or remove, drag to box-select' : 'Single selection');
    },
  },
];
