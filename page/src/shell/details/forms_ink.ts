// The Details view of selected ink strokes: their colour, and turning them
// into a person or into the relationship line they were drawn to mean. The
// choices of the relationship section are remembered for the strokes shown,
// so the rebuild after every render keeps them.
import type { FormChoice } from 'tressolind-core';
import { CONVERT_FAILED } from '../commands/ink';
import { showToast, state, transact } from '../state';
import { actions, colourField, commandButton, commit, head, hint, section } from './controls';
import { choices, emotionalChoices } from './shared';

type Parts = (HTMLElement | null)[];

const DEFAULT_INK = '#111827';
const SEVERAL_LINES = 'These people have several couple lines. Edit the intended couple line directly.';

/** What the relationship section has chosen, for the strokes it was chosen for. */
const chosen = { strokes: '', type: '', from: '', to: '' };

/** Whether the selection is ink strokes only (every identifier resolving to one). */
export function isInkSelection(ids: readonly string[]): boolean {
  const s = state();
  return ids.length > 0 && ids.every((id) => s.document.tagOf(id) === 'Shape' && s.document.attr(id, 'Ink') === 'Y');
}

/**
 * A drop-down list whose every change is reported (the choices here are not
 * stored in the document, so going back to the first entry must count too).
 */
function picker(caption: string, key: string, options: readonly FormChoice[], current: string, onPick: (value: string) => void) {
  const label = document.createElement('label');
  label.className = 'field';
  const text = document.createElement('span');
  text.textContent = caption;
  const select = document.createElement('select');
  select.dataset.key = key;
  for (const o of options) {
    const option = document.createElement('option');
    option.value = o.value;
    option.textContent = o.label;
    option.selected = o.value === current;
    select.append(option);
  }
  select.addEventListener('change', () => onPick(select.value));
  label.append(text, select);
  return label;
}

/** "family:Marriage", "emotional:Hostile" …, labelled as the list shows them. */
function relationshipTypes(): FormChoice[] {
  const couple = choices().relations.map((r) => ({ value: `family:${r.value}`, label: `Couple · ${r.label}` }));
  const emotional = emotionalChoices().map((t) => ({ value: `emotional:${t.value}`, label: `Emotional · ${t.label}` }));
  return [{ value: '', label: 'Choose a relationship' }, ...couple, ...emotional];
}

/** The people on the active GenoMap, by display name. */
function peopleOnMap(): FormChoice[] {
  const s = state();
  const map = s.document.activeMap;
  return s.core
    .peopleList(s.document, '')
    .rows.filter((row) => row.map === map)
    .map((row) => ({ value: row.id, label: `${row.name} (${row.id})` }));
}

function convertToRelationship(ids: string[]): void {
  const { type, from, to } = chosen;
  const colon = type.indexOf(':');
  const kind = type.slice(0, colon) as 'family' | 'emotional';
  const value = type.slice(colon + 1);
  const s = state();
  if (kind === 'family' && s.core.coupleLinesBetween(s.document, from, to).length > 1) {
    showToast(SEVERAL_LINES);
    return;
  }
  transact((st) => {
    const made = st.core.inkToRelationship(st.document, ids, from, to, kind, value);
    if (made) st.selection = [made];
    else showToast(CONVERT_FAILED);
  });
}

export function inkForm(ids: string[]): Parts {
  const s = state();
  const key = ids.join(',');
  if (chosen.strokes !== key) Object.assign(chosen, { strokes: key, type: '', from: '', to: '' });

  const title = ids.length === 1 ? 'Drawing' : `${ids.length} drawing strokes`;
  const colour = colourField('Ink colour', 'inkColour', s.core.inkColour(s.document, ids[0]), DEFAULT_INK, (picked) =>
    commit((st) => void st.core.setInkColour(st.document, ids, picked)),
  );

  const people = peopleOnMap();
  const personChoices = [{ value: '', label: 'Choose a person' }, ...people];
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn primary';
  button.id = 'inkRelationship';
  button.textContent = 'Convert to relationship';
  const ready = (): boolean => chosen.type !== '' && chosen.from !== '' && chosen.to !== '' && chosen.from !== chosen.to;
  button.disabled = !ready();
  button.addEventListener('click', () => {
    if (ready()) convertToRelationship(ids);
  });
  const pick = (field: 'type' | 'from' | 'to') => (picked: string) => {
    chosen[field] = picked;
    button.disabled = !ready();
  };

  return [
    head('pen', title, 'Ink · drag with Move or edit'),
    section(
      'Ink',
      hint('Keep drawing as ink. Use Move or edit to tap a stroke, or Select several to select a line and its slash marks together.'),
      colour,
      actions(commandButton('Delete drawing', 'delete', { icon: 'trash', danger: true })),
    ),
    section(
      'Convert to person',
      hint('Replace only the selected ink with a person you can name, move, resize and connect. Undo restores the drawing.'),
      actions(commandButton('Female symbol', 'inkPerson:F'), commandButton('Male symbol', 'inkPerson:M')),
    ),
    section(
      'Convert to relationship',
      hint(
        people.length < 2
          ? 'Add or convert two people first, then choose how they are connected.'
          : 'Choose what the line means and who it connects. For an arrow, From → To sets its direction.',
      ),
      picker('Relationship type', 'inkType', relationshipTypes(), chosen.type, pick('type')),
      picker('From person', 'inkFrom', personChoices, chosen.from, pick('from')),
      picker('To person', 'inkTo', personChoices, chosen.to, pick('to')),
      actions(button),
    ),
  ];
}
