// The Details tab (#props): which view it shows for the selection (several
// objects, nothing, one object's form), rebuilt from the document on every
// render while the tab is open. The tab keeps only the selection it showed
// last, so that it scrolls back to the top when the selection changes.
import '../../../static/details.css';
import { displayedName, layoutFlags, notation, state } from '../state';
import { drawnCounts, drawnSummary, onRedraw } from '../render';
import { actions, commandButton, editInProgress, head, section, setCommandLookup } from './controls';
import { emotionalForm, familyForm, pedigreeLinkForm, socialForm } from './forms_lines';
import { inkForm, isInkSelection } from './forms_ink';
import { boxForm, householdForm, otherForm, symbolForm } from './forms_objects';
import { personForm } from './forms_person';
import type { FormContext } from './shared';

type Parts = (HTMLElement | null)[];

const FORMS: Record<string, (ctx: FormContext) => Parts> = {
  Individual: personForm,
  Family: familyForm,
  PedigreeLink: pedigreeLinkForm,
  EmotionalRelationship: emotionalForm,
  SocialRelationship: socialForm,
  Label: boxForm,
  SocialEntity: boxForm,
  SpecialSymbol: symbolForm,
  Secret: symbolForm,
  Household: householdForm,
};

/** Keys and what they do, as the nothing-selected view lists them. */
const TOUCH_KEYS: [string, string][] = [
  ['Tap', 'Select'],
  ['Drag', 'Move · drag the background to pan'],
  ['Hold', 'Menu for what you hold'],
  ['Double-tap', 'Edit details'],
  ['Pinch', 'Zoom'],
  ['✓', 'Select several (zoom bar)'],
];

const DESKTOP_KEYS: [string, string][] = [
  ['M / W', 'New man / woman'],
  ['F', 'Partner + family'],
  ['S / D', 'Son / daughter'],
  ['P', 'Parents'],
  ['E', 'Relationship (2 selected)'],
  ['A', 'AutoArrange map'],
  ['Shift+drag', 'Box select'],
  ['Wheel', 'Zoom · drag background to pan'],
];

function keyList(): HTMLElement {
  const touch = layoutFlags().touch;
  const list = document.createElement('dl');
  list.className = 'key-list';
  for (const [key, meaning] of touch ? TOUCH_KEYS : DESKTOP_KEYS) {
    const term = document.createElement('dt');
    const kbd = document.createElement('kbd');
    kbd.textContent = key;
    term.append(kbd);
    const description = document.createElement('dd');
    description.textContent = meaning;
    list.append(term, description);
  }
  return section(touch ? 'Gestures' : 'Shortcuts', list);
}

function nothingSelected(): Parts {
  // People without legend symbols and hyperlink copies, families that are not legend lines.
  const { people, families } = drawnCounts();
  // A document that lists no GenoMap still shows its one map.
  const maps = Math.max(1, drawnSummary().genoMaps.length);
  const line = `${people} people · ${families} families · ${maps} ${maps === 1 ? 'GenoMap' : 'GenoMaps'}`;
  return [
    head('logo', displayedName(), line),
    section('Get going', actions(commandButton('Open…', 'open', { icon: 'folder' }), commandButton('Link photo folder…', 'linkPhotos', { icon: 'photo' }))),
    keyList(),
  ];
}

function severalSelected(count: number): Parts {
  return [
    head('users', `${count} selected`, 'Drag any of them to move all.'),
    actions(
      commandButton('AutoArrange selection', 'arrangeSel', { icon: 'arrange', primary: true }),
      commandButton('Relationship', 'emotional', { icon: 'relation' }),
      commandButton('Delete', 'delete', { icon: 'trash', danger: true }),
    ),
  ];
}

/** The parts of the view for the current selection (none for an object that cannot be found). */
function viewParts(): Parts {
  const s = state();
  const ids = s.selection;
  if (isInkSelection(ids)) return inkForm(ids);
  if (ids.length > 1) return severalSelected(ids.length);
  if (ids.length === 0) return nothingSelected();
  const form = s.core.detailsForm(s.document, ids[0], notation());
  if (!form) return [];
  return (FORMS[form.tag] ?? otherForm)({ id: ids[0], form });
}

/**
 * How far each Details panel is scrolled, as its scroll events last told.
 * Reading `scrollTop` while building would make the browser lay out the
 * whole page (the map just redrawn included) a second time in the frame.
 */
const scrolled = new WeakMap<HTMLElement, number>();

function scrollOf(props: HTMLElement): number {
  if (!scrolled.has(props)) {
    scrolled.set(props, props.scrollTop);
    props.addEventListener('scroll', () => scrolled.set(props, props.scrollTop), { passive: true });
  }
  return scrolled.get(props) ?? 0;
}

function build(props: HTMLElement): void {
  const key = state().selection.join(',');
  const sameSelection = props.dataset.selection === key;
  const active = document.activeElement;
  const focusKey = active instanceof HTMLElement && props.contains(active) ? active.dataset.key : undefined;
  const scroll = scrollOf(props);
  props.replaceChildren(...viewParts().filter((part): part is HTMLElement => part !== null));
  props.dataset.selection = key;
  // The new content is laid out with the scroll offset the panel had; only
  // an offset that must change is written.
  if (!sameSelection) {
    if (scroll !== 0) {
      props.scrollTop = 0;
      scrolled.set(props, 0);
    }
    return;
  }
  if (focusKey !== undefined) {
    props.querySelector<HTMLElement>(`[data-key="${CSS.escape(focusKey)}"]`)?.focus({ preventScroll: true });
  }
}

let pending: ReturnType<typeof setTimeout> | undefined;

/** Rebuilds the Details tab when it is the open tab of the right panel. */
export function renderDetails(): void {
  if (pending !== undefined) clearTimeout(pending);
  pending = undefined;
  if (state().rightTab !== 'details') return;
  const props = document.getElementById('props');
  if (!props) return;
  // A field commits when the user leaves it, possibly for another field of
  // this form (the focus is then on its way, on no field): rebuilding at once
  // would take away the field being entered. The form is rebuilt once the
  // focus has arrived, and the focus kept.
  if (editInProgress()) {
    pending = setTimeout(() => {
      pending = undefined;
      if (state().rightTab === 'details') build(props);
    }, 0);
    return;
  }
  build(props);
}

/** Builds the Details tab on every render; `known` tells which commands exist. */
export function installDetails(options: { known: (id: string) => boolean }): void {
  setCommandLookup({ known: options.known });
  onRedraw(renderDetails);
}
