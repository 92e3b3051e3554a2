// The Family Wizard: a couple, their relation and their children from one
// dialog, created, arranged and selected in one transaction.
import type { FamilyWizardInput } from 'tressolind-core';
import { showModal } from '../dialogs';
import { state, transact, viewCentre } from '../state';

/** "EngagementAndCohabitation" reads "Engagement And Cohabitation". */
export function spacedName(value: string): string {
  return value.replace(/(?<=.)([A-Z])/g, ' $1');
}

function textField(name: string, label: string, placeholder = ''): HTMLInputElement {
  const input = document.createElement('input');
  input.type = 'text';
  input.name = name;
  input.placeholder = placeholder;
  input.setAttribute('aria-label', label);
  return input;
}

function row(label: string, ...fields: HTMLElement[]): HTMLElement {
  const line = document.createElement('div');
  line.className = 'row';
  const caption = document.createElement('label');
  caption.textContent = label;
  line.append(caption, ...fields);
  return line;
}

export async function runFamilyWizard(): Promise<void> {
  const s = state();
  const fatherFirst = textField('fatherFirst', 'Father first name', 'First name');
  const fatherLast = textField('fatherLast', 'Father last name', 'Last name');
  const motherFirst = textField('motherFirst', 'Mother first name', 'First name');
  const motherLast = textField('motherLast', 'Mother last name', 'Last name');
  const relation = document.createElement('select');
  relation.name = 'relation';
  relation.setAttribute('aria-label', 'Relation');
  for (const value of s.core.familyRelations()) {
    relation.add(new Option(spacedName(value), value, false, value === 'Marriage'));
  }
  const sons = textField('sons', 'Sons', 'e.g. Tom, Bill  (or a number)');
  const daughters = textField('daughters', 'Daughters', 'e.g. Ann  (or a number)');
  const hint = document.createElement('p');
  hint.className = 'hint';
  hint.textContent = 'Leave names empty for unnamed people. The new family is placed and arranged automatically.';

  const body = document.createElement('div');
  body.className = 'wizard';
  body.append(
    row('Father / partner', fatherFirst, fatherLast),
    row('Mother / partner', motherFirst, motherLast),
    row('Relation', relation),
    row('Sons', sons),
    row('Daughters', daughters),
    hint,
  );
  const answer = await showModal('Family Wizard', body, [
    { text: 'Create family', value: 'ok' },
    { text: 'Cancel', value: '' },
  ]);
  if (answer !== 'ok') return;

  const input: FamilyWizardInput = {
    fatherFirst: fatherFirst.value,
    fatherLast: fatherLast.value,
    motherFirst: motherFirst.value,
    motherLast: motherLast.value,
    relation: relation.value,
    sons: sons.value,
    daughters: daughters.value,
  };
  const at = viewCentre();
  transact((st) => {
    st.selection = st.core.familyWizard(st.document, input, at.x, at.y);
  });
}
