// The People pane of the Navigator: the count, the search field and the list
// of people. Which people match a search, their order, the cap on the list
// and each row's text all come from the core; this module only shows them
// and turns clicks and Enter into selections.
import type { PeopleRow } from 'tressolind-core';
import type { CommandRunner } from './controls';
import { togglePanel } from './controls';
import { icon } from './icons';
import { afterNextPaint, drawnSummary, LATER_ABOVE_PEOPLE, onRedraw } from './render';
import { centreOn, documentVersion, layoutFlags, redrawSelection, setSelection, showToast, state, storeRecovery } from './state';
import { positionOf } from './commands/util';

const NO_MATCH = 'No match on this GenoMap';

/** Icon name for a row's gender: male square, female circle, pet diamond, anyone else. */
function genderIcon(gender: string): string {
  if (gender === 'M') return 'male';
  if (gender === 'F') return 'female';
  if (gender === 'P') return 'pet';
  return 'users';
}

// One finished entry per icon, cloned for every row and then filled in: a
// single native copy per row is much cheaper than building the entry and its
// drawing node by node, and the list is rebuilt on every render.
const entryTemplates = new Map<string, HTMLLIElement>();

function entryTemplate(iconName: string): HTMLLIElement {
  let template = entryTemplates.get(iconName);
  if (!template) {
    template = document.createElement('li');
    template.setAttribute('role', 'option');
    template.setAttribute('aria-selected', 'false');
    const name = document.createElement('span');
    name.className = 'person-name';
    template.append(icon(iconName, 16), name, document.createElement('small'));
    entryTemplates.set(iconName, template);
  }
  return template;
}

function rowElement(row: PeopleRow, selected: boolean): HTMLLIElement {
  const li = entryTemplate(genderIcon(row.gender)).cloneNode(true) as HTMLLIElement;
  li.dataset.id = row.id;
  if (selected) {
    li.className = 'on';
    li.setAttribute('aria-selected', 'true');
  }
  const [, name, years] = li.children;
  name.textContent = row.name;
  if (!row.named) name.classList.add('unnamed');
  if (row.years) years.textContent = row.years;
  return li;
}

/** Marks an entry as selected or not, touching it only when that changes. */
function markEntry(entry: HTMLLIElement | undefined, on: boolean): void {
  if (!entry || entry.classList.contains('on') === on) return;
  entry.classList.toggle('on', on);
  entry.setAttribute('aria-selected', String(on));
}

/** Whether two rows give the same entry (apart from the selection). */
function sameEntry(a: PeopleRow, b: PeopleRow): boolean {
  return a.name === b.name && a.named === b.named && a.years === b.years && a.gender === b.gender;
}

/**
 * What the list shows: the listing it was built from and each person's entry.
 * A redraw after a selection change only marks entries; after an edit, entries
 * whose row reads the same are kept, so a list of thousands of people is not
 * built again for a change to one of them.
 */
interface Shown {
  list: HTMLElement;
  document: unknown;
  version: number;
  search: string;
  rows: Map<string, { row: PeopleRow; entry: HTMLLIElement }>;
  selected: Set<string>;
  /** Every row has its entry (a long list being typed for gets its last rows a moment later). */
  complete: boolean;
}

let shown: Shown | null = null;

/** Brings the list's children to `entries` in order, moving only what is out of place. */
function placeEntries(list: HTMLElement, entries: HTMLLIElement[]): void {
  const keep = new Set<Node>(entries);
  let cursor = list.firstChild;
  for (const entry of entries) {
    while (cursor && !keep.has(cursor)) {
      const next: ChildNode | null = cursor.nextSibling;
      cursor.remove();
      cursor = next;
    }
    if (cursor === entry) {
      cursor = cursor.nextSibling;
    } else {
      list.insertBefore(entry, cursor);
    }
  }
  while (cursor) {
    const next: ChildNode | null = cursor.nextSibling;
    cursor.remove();
    cursor = next;
  }
}

// A long list is brought up to date after an edit, or for a newly opened
// document, just after the frame that shows the map: reading every person's
// name would otherwise hold that frame back.
const listLater = afterNextPaint(() => renderPeople(true));

/**
 * While typing in the search field, a long list gets its first rows at once
 * (more than the pane shows) and the rest just after the frame that shows
 * them: building and styling hundreds of entries would otherwise hold back
 * every keystroke. A new search starts at the top of the list anyway.
 */
const ROWS_AT_ONCE = 60;
/** The rest of the list last built, still to come; a newer list drops it. */
let restOfList: (() => void) | null = null;
const fillLater = afterNextPaint(() => {
  const fill = restOfList;
  restOfList = null;
  fill?.();
});

/**
 * Brings the count and the list up to date with the document, the search text
 * and the selection; `now` leaves nothing for later, `typing` only the rows
 * beyond the first ones.
 */
export function renderPeople(now = false, typing = false): void {
  const list = document.getElementById('people');
  const count = document.getElementById('peopleCount');
  if (!list && !count) return;
  const s = state();
  const version = documentVersion();
  const selected = new Set(s.selection);
  const sameList = list && shown && shown.list === list && shown.search === s.peopleSearch;
  if (sameList && shown && shown.document === s.document && shown.version === version && shown.complete) {
    for (const id of shown.selected) if (!selected.has(id)) markEntry(shown.rows.get(id)?.entry, false);
    for (const id of selected) if (!shown.selected.has(id)) markEntry(shown.rows.get(id)?.entry, true);
    shown.selected = selected;
    return;
  }
  if (!now && sameList && drawnSummary().people > LATER_ABOVE_PEOPLE) {
    listLater();
    return;
  }
  restOfList = null;
  const listing = s.core.peopleList(s.document, s.peopleSearch, version);
  if (count) count.textContent = String(listing.total);
  if (!list) return;
  const before = shown?.list === list ? shown.rows : new Map<string, { row: PeopleRow; entry: HTMLLIElement }>();
  const rows = new Map<string, { row: PeopleRow; entry: HTMLLIElement }>();
  const entries: HTMLLIElement[] = [];
  const addRows = (upTo: number, marked: Set<string>): void => {
    for (const row of listing.rows.slice(entries.length, upTo)) {
      const old = before.get(row.id);
      // An identifier listed twice gets an entry of its own each time.
      let entry: HTMLLIElement;
      if (old && !rows.has(row.id) && sameEntry(old.row, row)) {
        entry = old.entry;
        markEntry(entry, marked.has(row.id));
      } else {
        entry = rowElement(row, marked.has(row.id));
      }
      if (!rows.has(row.id)) rows.set(row.id, { row, entry });
      entries.push(entry);
    }
  };
  const all = listing.rows.length;
  addRows(typing ? Math.min(all, ROWS_AT_ONCE) : all, selected);
  placeEntries(list, entries);
  const current: Shown = { list, document: s.document, version, search: s.peopleSearch, rows, selected, complete: entries.length === all };
  shown = current;
  if (current.complete) return;
  restOfList = () => {
    addRows(all, current.selected);
    placeEntries(list, entries);
    current.complete = true;
  };
  fillLater();
}

/** Clicking a person: show their GenoMap, select only them and bring them to the middle of the view. */
function showPerson(id: string): void {
  const s = state();
  // "" for a person that no longer exists: the map stays as it is.
  const map = s.core.mapOf(s.document, id);
  if (map !== '' && map !== s.document.activeMap) {
    s.document.activeMap = map;
    storeRecovery();
  }
  setSelection([id]);
  const at = positionOf(id);
  if (layoutFlags().touch) {
    // On a small screen the list gives way to the person's details.
    togglePanel('left', false);
    togglePanel('right', true);
  } else if (document.body.classList.contains('left-over')) {
    // A Navigator lying over the stage would hide the person it was asked to show.
    togglePanel('left', false);
  } else {
    // Centred first: the one drawing is then of the part shown around the person.
    if (at) centreOn(at.x, at.y);
    redrawSelection();
    return;
  }
  if (at) centreOn(at.x, at.y);
}

/** Enter in the search field: select the listed people on the active GenoMap. */
function selectListed(run: CommandRunner): void {
  const s = state();
  if (s.peopleSearch === '') return;
  const active = s.document.activeMap;
  const ids = s.core
    .peopleList(s.document, s.peopleSearch, documentVersion())
    .rows.filter((row) => row.map === active)
    .map((row) => row.id);
  if (ids.length === 0) {
    showToast(NO_MATCH);
    return;
  }
  setSelection(ids);
  redrawSelection();
  void run('centerSel');
}

/** Wires the list and the search field, and redraws the list with every render. */
export function installPeopleList(run: CommandRunner): void {
  const list = document.getElementById('people');
  list?.addEventListener('click', (event) => {
    const entry = (event.target as Element).closest<HTMLElement>('li[data-id]');
    if (entry?.dataset.id) showPerson(entry.dataset.id);
  });
  const search = document.getElementById('search') as HTMLInputElement | null;
  // Typing changes only what the list shows: the map, panels and toolbars
  // stay as they are, so only the list is rebuilt.
  search?.addEventListener('input', () => {
    state().peopleSearch = search.value;
    renderPeople(true, true);
  });
  search?.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    // The field's text is what the list shows, even before its input event ran.
    state().peopleSearch = search.value;
    selectListed(run);
  });
  onRedraw(() => renderPeople());
}
