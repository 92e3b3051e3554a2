// Creating people, families and relationships: the keyboard's one-stroke
// helpers (a man, a woman, a mate, a son, a daughter, parents), twins, the
// links made by clicking a second object, and emotional relationships. Each
// change is one transaction and selects what the user will want next.
import {
  documentVersion,
  nextDocumentVersion,
  selectedPeople,
  showToast,
  singleSelected,
  state,
  tagOf,
  transact,
  viewCentre,
  type EditorState,
  type PickMode,
} from '../state';
import { startPick, type DocPoint, type PickKind } from './pick';
import type { Command } from './types';
import { messageOf } from './util';
import { runFamilyWizard } from './wizard';

const SELECT_PERSON = 'Select a person first.';
const SELECT_PERSON_OR_FAMILY = 'Select a person or a family first.';

const oneIndividual = (): string | null => singleSelected('Individual');

function onePersonOrFamily(): string | null {
  const id = singleSelected();
  const tag = id === null ? null : tagOf(id);
  return tag === 'Individual' || tag === 'Family' ? id : null;
}


/** A command that changes the document around the one selected person. */
function forOnePerson(id: string, label: string, keyHint: string, change: (st: EditorState, person: string) => void): Command {
  return {
    id,
    label,
    keyHint,
    run() {
      const person = oneIndividual();
      if (person === null) {
        showToast(SELECT_PERSON);
        return;
      }
      transact((st) => change(st, person));
    },
  };
}

/** A new person of a gender at the view centre, selected. */
function newPerson(id: string, label: string, gender: string, keyHint?: string): Command {
  return {
    id,
    label,
    keyHint,
    run() {
      const at = viewCentre();
      // The drawing of the document as it stands is kept and given the new person.
      const drawn = documentVersion();
      transact((st) => {
        st.selection = [st.core.addIndividualKeepingDrawing(st.document, gender, at.x, at.y, drawn, nextDocumentVersion())];
      });
    },
  };
}

/** A new child of the one selected person or family, selected. */
function newChild(id: string, label: string, gender: string, keyHint?: string): Command {
  return {
    id,
    label,
    keyHint,
    run() {
      const target = onePersonOrFamily();
      if (target === null) {
        showToast(SELECT_PERSON_OR_FAMILY);
        return;
      }
      transact((st) => {
        st.selection = [st.core.addChild(st.document, target, gender, '')];
      });
    },
  };
}

// ---- completing picks ----------------------------------------------------------

/** Link as child or parent: the clicked family, or the one family a clicked parent has. */
function completeFamilyPick(target: string, pick: PickMode): void {
  const s = state();
  let family: string;
  try {
    family = s.core.pickedFamily(s.document, target);
  } catch (error) {
    showToast(messageOf(error));
    return;
  }
  const kind = pick.kind === 'child' ? 'Biological' : 'Parent';
  transact((st) => {
    for (const person of pick.sources) st.core.linkToFamily(st.document, person, family, kind);
  });
}

/** Link as mate, or an emotional relationship: the clicked person must be another person. */
function completePersonPick(target: string, pick: PickMode): void {
  if (tagOf(target) !== 'Individual' || pick.sources.includes(target)) {
    showToast('Pick another person.');
    return;
  }
  transact((st) => {
    if (pick.kind === 'mate') st.core.linkPickedMates(st.document, pick.sources, target);
    else st.core.addPickedEmotional(st.document, pick.sources, target, pick.type);
  });
}

/** A social relationship: the clicked person or organization, not one of the sources. */
function completeSocialPick(target: string, pick: PickMode): void {
  const tag = tagOf(target);
  if ((tag !== 'Individual' && tag !== 'SocialEntity') || pick.sources.includes(target)) {
    showToast('Pick another person or organization.');
    return;
  }
  transact((st) => {
    for (const source of pick.sources) st.core.addSocialRelationship(st.document, source, target, pick.type);
  });
}

/** A separation or divorce mark where the couple line was clicked. */
function completeMarkPick(target: string, pick: PickMode, point?: DocPoint): void {
  if (tagOf(target) !== 'Family' || !point) {
    showToast('Click on a couple line.');
    return;
  }
  transact((st) => void st.core.addCoupleMarkAt(st.document, target, pick.type, point.x));
}

/** A social relationship of this connection to the object clicked next. */
export function startSocialPick(connection: string): boolean {
  return startPick('social', completeSocialPick, connection);
}

/** An emotional relationship of this kind ("" for the default) to the person clicked next. */
export function startEmotionalPick(kind = ''): boolean {
  return startPick('emotional', completePersonPick, kind);
}

const MARK_LABELS: Record<string, string> = {
  s: 'Separation (click the couple line)',
  r: 'Separation Repaired',
  d: 'Divorce',
  m: 'Divorce Repaired',
};

function linkPick(id: string, label: string, kind: PickKind): Command {
  return {
    id,
    label,
    run: () => void startPick(kind, kind === 'mate' ? completePersonPick : completeFamilyPick),
  };
}

export const creatingCommands: Command[] = [
  newPerson('male', 'New Male', 'M', 'M'),
  newPerson('female', 'New Female', 'F', 'W'),
  newPerson('pet', 'New Pet', 'P'),
  forOnePerson('spouse', 'New Mate', 'F', (st, person) => {
    const family = st.core.addMate(st.document, person);
    const mate = st.document.parentsOf(family).find((id) => id !== person);
    st.selection = [mate ?? family];
  }),
  newChild('son', 'New Son', 'M', 'S'),
  newChild('daughter', 'New Daughter', 'F', 'D'),
  newChild('child', 'New Child', ''),
  forOnePerson('parents', 'New Parents', 'P', (st, person) => {
    st.selection = [st.core.addParents(st.document, person)];
  }),
  {
    id: 'wizard',
    label: 'Family Wizard…',
    run: () => runFamilyWizard(),
  },
  {
    id: 'twins',
    label: 'New Twins',
    run() {
      const people = selectedPeople();
      // The snapshot stays even when nothing is made, like any transaction.
      transact((st) => {
        if (!st.core.makeTwins(st.document, people, '')) showToast('Select two or more siblings of the same family.');
      });
    },
  },
  linkPick('linkChild', 'Link as Child', 'child'),
  linkPick('linkParent', 'Link as Parent', 'parent'),
  linkPick('linkMate', 'Link as Mate', 'mate'),
  {
    id: 'emotional',
    label: 'Emotional Relationship',
    keyHint: 'E',
    run() {
      const people = selectedPeople();
      if (people.length !== 2) {
        showToast('Select exactly two people (Shift+click).');
        return;
      }
      transact((st) => {
        st.core.addEmotionalRelationship(st.document, people[0], people[1], '');
      });
    },
  },
  {
    id: 'emo:',
    label: (kind) => kind,
    run(s, kind) {
      const relationships = s.selection.filter((id) => tagOf(id) === 'EmotionalRelationship');
      const people = selectedPeople();
      if (relationships.length > 0) {
        transact((st) => void st.core.setEmotionalKind(st.document, relationships, kind));
      } else if (people.length === 2) {
        transact((st) => void st.core.addEmotionalRelationship(st.document, people[0], people[1], kind));
      } else if (people.length === 1) {
        startPick('emotional', completePersonPick, kind);
      } else {
        showToast('Select two people, or one person and then click the other.');
      }
    },
  },
  {
    id: 'socialRel',
    label: 'New Social Relationship',
    run: () => void startSocialPick('Other'),
  },
  {
    id: 'mark:',
    label: (letter) => MARK_LABELS[letter] ?? letter,
    run(_s, letter) {
      if (letter in MARK_LABELS) startPick('mark', completeMarkPick, letter);
    },
  },
  {
    id: 'caretaker',
    label: 'Caretaker',
    run: () => void startEmotionalPick('Caretaker'),
  },
];
