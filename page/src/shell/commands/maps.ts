// GenoMaps, bookmarks and hyperlinks: managing the maps of a document and
// moving the view between them.
import { askConfirm, askText } from '../dialogs';
import {
  centreOn,
  fitToWindow,
  redraw,
  selectedPeople,
  showToast,
  singleSelected,
  state,
  storeRecovery,
  transact,
  viewCentre,
} from '../state';
import type { Command } from './types';
import { mapNames, messageOf, positionOf } from './util';

const MAP_ORDER_LABELS: Record<string, string> = {
  left: 'Move GenoMap Left',
  right: 'Move GenoMap Right',
  name: 'Sort GenoMaps by Name',
  size: 'Sort GenoMaps by Size',
};

/** Shows another map; switching maps is not an undo step. */
function showMap(name: string): void {
  const s = state();
  if (name === '' || s.document.activeMap === name) return;
  s.document.activeMap = name;
  storeRecovery();
}

/** Selects the one person the hyperlink commands work from, or tells the user. */
function personForHyperlink(): string | null {
  const person = singleSelected('Individual');
  if (person === null) showToast('Select a person first.');
  return person;
}

async function newHyperlink(map: string): Promise<void> {
  const person = personForHyperlink();
  if (person === null) return;
  let target = map;
  if (map === '*new') {
    const s = state();
    const answer = await askText('Name of the new GenoMap', s.core.nextMapName(s.document));
    if (answer === undefined || answer === '' || mapNames().includes(answer)) return;
    target = answer;
  }
  const ok = transact((st) => {
    if (!mapNames().includes(target)) st.core.addMap(st.document, target);
    const copy = st.core.addHyperlink(st.document, person, target);
    st.document.activeMap = target;
    st.selection = [copy];
  });
  if (ok) fitToWindow();
}

export const mapCommands: Command[] = [
  {
    id: 'newMap',
    label: 'Insert GenoMap',
    run() {
      transact((st) => {
        st.core.newMap(st.document);
        st.selection = [];
      });
    },
  },
  {
    id: 'renameMap',
    label: 'Rename GenoMap…',
    async run(s) {
      const from = s.document.activeMap;
      const answer = await askText('Rename GenoMap', from);
      // Spaces around a name are a slip of the keyboard, as on the GenoMap tabs.
      const to = answer?.trim();
      // An empty, unchanged or already used name renames nothing (and makes no undo step).
      if (to === undefined || to === '' || to === from || mapNames().includes(to)) return;
      transact((st) => void st.core.renameMap(st.document, from, to));
    },
  },
  {
    id: 'deleteMap',
    label: 'Delete GenoMap',
    async run(s) {
      if (mapNames().length < 2) return;
      const name = s.document.activeMap;
      if (!(await askConfirm('Delete GenoMap', `Delete GenoMap “${name}” and everything on it?`, 'Delete'))) return;
      transact((st) => {
        st.core.deleteMap(st.document, name);
        st.selection = [];
      });
    },
  },
  {
    id: 'mapOrder:',
    label: (how) => MAP_ORDER_LABELS[how] ?? how,
    run(_s, how) {
      if (!(how in MAP_ORDER_LABELS)) return;
      transact((st) => void st.core.mapOrder(st.document, how));
    },
  },
  {
    id: 'bookmarkNew',
    label: 'Create Bookmark…',
    async run(s) {
      const name = await askText('Bookmark name', s.core.defaultBookmarkName(s.document));
      if (name === undefined || name === '') return;
      const at = viewCentre();
      const scale = s.viewport.s;
      transact((st) => void st.core.addBookmark(st.document, name, '', at.x, at.y, scale));
    },
  },
  {
    id: 'bookmark:',
    label: (ref) => `Bookmark ${ref}`,
    run(s, ref) {
      let view;
      try {
        view = s.core.bookmarkView(s.document, ref);
      } catch (error) {
        showToast(messageOf(error));
        return;
      }
      if (mapNames().includes(view.map)) showMap(view.map);
      s.selection = [];
      s.viewport.s = view.scale;
      redraw();
      centreOn(view.x, view.y);
    },
  },
  {
    id: 'hyperlink:',
    label: (map) => (map === '*new' ? 'New Hyperlink' : map),
    run: (_s, map) => newHyperlink(map),
  },
  {
    id: 'hyperlinkJump:',
    label: (dir) => (dir === 'prev' ? 'Jump to Previous Hyperlink' : 'Jump to Next Hyperlink'),
    run(s, dir) {
      if (dir !== 'prev' && dir !== 'next') return;
      const people = selectedPeople();
      if (people.length !== 1 || s.selection.length !== 1) return;
      let next;
      try {
        next = s.core.hyperlinkStep(s.document, people[0], dir === 'next');
      } catch (error) {
        showToast(messageOf(error));
        return;
      }
      showMap(next.map);
      s.selection = [next.id];
      redraw();
      const at = positionOf(next.id);
      if (at) centreOn(at.x, at.y);
    },
  },
];
