// Marking people on the map: condition presets, the index person, and the
// special symbols (immigration, multiple cultures, secret) placed beside a
// person.
import { selectedPeople, showToast, singleSelected, state, transact, viewCentre } from '../state';
import type { Command } from './types';
import { positionOf } from './util';


const SHAPE_LABELS: Record<string, string> = {
  line: 'New Horizontal Line',
  figure: 'New Closed Figure',
  arrow: 'New Arrow',
};

const SYMBOL_LABELS: Record<string, string> = {
  Immigration: 'Immigration Symbol',
  MultipleCultures: 'Multiple Cultures',
  Secret: 'New Secret',
};

export const annotatingCommands: Command[] = [
  {
    id: 'label',
    label: 'New Text Label',
    keyHint: 'L',
    run() {
      const at = viewCentre();
      transact((st) => void st.core.addLabel(st.document, at.x, at.y, '', ''));
    },
  },
  {
    id: 'entity',
    label: 'New Social Entity / Organization',
    run(s) {
      const person = singleSelected('Individual');
      const beside = person === null ? null : positionOf(person);
      const at = beside ? { x: beside.x + 160, y: beside.y } : viewCentre();
      const map = person === null ? '' : s.core.mapOf(s.document, person);
      transact((st) => {
        st.selection = [st.core.addSocialEntity(st.document, at.x, at.y, map, '')];
      });
    },
  },
  {
    id: 'household',
    label: 'New Household',
    run() {
      const people = selectedPeople();
      if (people.length === 0) {
        showToast('Select the people living together first.');
        return;
      }
      transact((st) => void st.core.addHousehold(st.document, people));
    },
  },
  {
    id: 'shape:',
    label: (kind) => SHAPE_LABELS[kind] ?? kind,
    run(_s, kind) {
      if (!(kind in SHAPE_LABELS)) return;
      const at = viewCentre();
      transact((st) => void st.core.addShape(st.document, kind as 'line' | 'figure' | 'arrow', at.x, at.y, ''));
    },
  },
  {
    id: 'preset:',
    label: (code) =>
      code === '0' ? 'Clear Symbol Fill' : state().core.conditionPresets().find((p) => String(p.code) === code)?.label ?? code,
    run(_s, code) {
      const people = selectedPeople();
      if (people.length === 0) {
        showToast('Select one or more people first.');
        return;
      }
      const value = Number(code);
      transact((st) => st.core.applyCondition(st.document, people, Number.isInteger(value) ? value : 0));
    },
  },
  {
    id: 'index',
    label: 'Index Person',
    run(s) {
      const ids = [...s.selection];
      transact((st) => st.core.toggleIndexPerson(st.document, ids));
    },
  },
  {
    id: 'sym:',
    label: (kind) => SYMBOL_LABELS[kind] ?? kind,
    run(s, kind) {
      const people = selectedPeople();
      const at = people.length === 1 ? positionOf(people[0]) : null;
      if (!(kind in SYMBOL_LABELS) || people.length !== 1 || at === null) {
        if (kind in SYMBOL_LABELS) showToast('Select a person first.');
        return;
      }
      const map = s.core.mapOf(s.document, people[0]);
      transact((st) => {
        st.selection = [st.core.addSymbol(st.document, kind, at.x, at.y, map)];
      });
    },
  },
];
