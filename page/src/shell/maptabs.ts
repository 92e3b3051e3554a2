// The GenoMap tab strip at the foot of the canvas: one tab per GenoMap with
// its people count, switching by click, renaming by double-click, a menu on
// right-click or touch hold, and the button that inserts a GenoMap.
//
// The strip scrolls sideways without showing a scrollbar: a scrollbar laid
// over the tabs (as overlay scrollbars are) would take the clicks meant for
// them. The mouse wheel scrolls it, and the active tab is kept in view.
import type { CommandRunner } from './controls';
import { askText } from './dialogs';
import { setAttr, setText } from './dom_write';
import { icon } from './icons';
import { onLongPress, swallowNextClick } from './longpress';
import { openMenu, type MenuEntry } from './popup';
import { drawnSummary, onRedraw } from './render';
import { fitToWindow, redraw, state, storeRecovery, transact } from './state';

const TAB_TIP = 'Double-click to rename · right-click for more';
const ADD_TIP = 'Insert GenoMap';

interface MapTab {
  name: string;
  people: number;
}

/** The document's GenoMaps in order; the active map alone when the document lists none. */
function mapTabs(): MapTab[] {
  const summary = drawnSummary();
  if (summary.genoMaps.length > 0) return summary.genoMaps.map((map) => ({ name: map.name, people: map.people }));
  return [{ name: summary.activeMap, people: 0 }];
}

function strip(): HTMLElement | null {
  return document.getElementById('mapTabs');
}

function tabButton(): HTMLButtonElement {
  const tab = document.createElement('button');
  tab.type = 'button';
  tab.setAttribute('role', 'tab');
  tab.title = TAB_TIP;
  tab.append(document.createElement('span'), document.createElement('small'));
  return tab;
}

function addButton(): HTMLButtonElement {
  const add = document.createElement('button');
  add.type = 'button';
  add.className = 'add';
  add.title = ADD_TIP;
  add.setAttribute('aria-label', ADD_TIP);
  // The page's command buttons run through the one data-cmd dispatcher.
  add.dataset.cmd = 'newMap';
  add.append(icon('plus', 16));
  return add;
}

/**
 * Brings the active tab fully into view by scrolling the strip only (never
 * the stage or the window, as scrollIntoView could).
 */
function scrollActiveIntoView(tabs: HTMLElement): void {
  const active = tabs.querySelector<HTMLElement>('[role=tab].on');
  if (!active || tabs.scrollWidth <= tabs.clientWidth) return;
  const add = tabs.querySelector<HTMLElement>('.add');
  // The insert button stays at the strip's right edge and covers what scrolls beneath it.
  const right = tabs.clientWidth - (add?.offsetWidth ?? 0);
  const box = tabs.getBoundingClientRect();
  const place = active.getBoundingClientRect();
  const start = place.left - box.left - tabs.clientLeft + tabs.scrollLeft;
  const end = start + place.width;
  if (start < tabs.scrollLeft) tabs.scrollLeft = start;
  else if (end > tabs.scrollLeft + right) tabs.scrollLeft = end - right;
}

/** The tabs and active map the strip was last scrolled for. */
let scrolledFor = '';
let scrollPending = false;

/**
 * Keeps the active tab in view when the tabs or the active map changed. It
 * measures the strip, so it waits for the next animation frame: measured in
 * the middle of a redraw, the browser would lay out the whole window (the
 * drawing included) once for the measurement and again for the frame.
 */
function keepActiveInView(tabs: HTMLElement, maps: MapTab[], active: string): void {
  const key = JSON.stringify([active, maps.map((map) => map.name)]);
  if (key === scrolledFor || scrollPending) return;
  scrollPending = true;
  requestAnimationFrame(() => {
    scrollPending = false;
    scrolledFor = key;
    scrollActiveIntoView(tabs);
  });
}

/**
 * Rebuilds the strip from the document. Tabs are updated in place while the
 * maps stay the same, so a click that starts a double-click still lands on
 * the element that receives the double-click.
 */
export function renderMapTabs(): void {
  const tabs = strip();
  if (!tabs) return;
  const maps = mapTabs();
  const active = state().document.activeMap;
  const buttons = [...tabs.querySelectorAll<HTMLButtonElement>(':scope > [role=tab]')];
  while (buttons.length > maps.length) buttons.pop()?.remove();
  let add = tabs.querySelector<HTMLButtonElement>(':scope > .add');
  if (!add) {
    add = addButton();
    tabs.append(add);
  }
  maps.forEach((map, index) => {
    let tab = buttons[index];
    if (!tab) {
      tab = tabButton();
      tabs.insertBefore(tab, add);
    }
    const on = map.name === active;
    setAttr(tab, 'data-map', map.name);
    tab.classList.toggle('on', on);
    setAttr(tab, 'aria-selected', String(on));
    const [name, count] = tab.children;
    setText(name, map.name);
    setText(count, String(map.people));
  });
  keepActiveInView(tabs, maps, active);
}

/** Makes a map the active one: no undo step, selection cleared, recovery copy stored, view fitted. */
function activate(name: string): void {
  const s = state();
  if (name === s.document.activeMap) return;
  s.document.activeMap = name;
  s.selection = [];
  storeRecovery();
  // The view is fitted first, so the one drawing is of the part in view.
  fitToWindow();
  redraw();
}

/** Renames a map from its tab; an empty, unchanged or already used name changes nothing. */
async function rename(from: string): Promise<void> {
  const answer = await askText('Rename GenoMap', from);
  if (answer === undefined) return;
  const to = answer.trim();
  if (to === '' || to === from || mapTabs().some((map) => map.name === to)) return;
  transact((s) => void s.core.renameMap(s.document, from, to));
}

function tabMenu(name: string, run: CommandRunner): MenuEntry[] {
  const names = mapTabs().map((map) => map.name);
  const index = names.indexOf(name);
  const few = names.length < 2;
  const item = (label: string, id: string, disabled = false): MenuEntry => ({ label, disabled, run: () => run(id) });
  return [
    item('Insert GenoMap', 'newMap'),
    item('Rename GenoMap…', 'renameMap'),
    item('Delete GenoMap', 'deleteMap', few),
    '-',
    item('Move GenoMap Left', 'mapOrder:left', index <= 0),
    item('Move GenoMap Right', 'mapOrder:right', index < 0 || index === names.length - 1),
    item('Sort GenoMaps by Name', 'mapOrder:name', few),
    item('Sort GenoMaps by Size', 'mapOrder:size', few),
  ];
}

function openTabMenu(name: string, x: number, y: number, run: CommandRunner): void {
  activate(name);
  openMenu(tabMenu(name, run), x, y);
}

function tabAt(target: EventTarget | null): HTMLElement | null {
  return target instanceof Element ? target.closest<HTMLElement>('[role=tab][data-map]') : null;
}

/** Wires the strip once; its tabs are redrawn with every render. */
export function installMapTabs(run: CommandRunner): void {
  const tabs = strip();
  if (!tabs) return;
  tabs.setAttribute('role', 'tablist');
  tabs.addEventListener('click', (event) => {
    const name = tabAt(event.target)?.dataset.map;
    if (name !== undefined) activate(name);
  });
  tabs.addEventListener('dblclick', (event) => {
    const name = tabAt(event.target)?.dataset.map;
    if (name !== undefined) void rename(name);
  });
  tabs.addEventListener('contextmenu', (event) => {
    // The browser's own menu has nothing to offer anywhere on the strip.
    event.preventDefault();
    const name = tabAt(event.target)?.dataset.map;
    if (name !== undefined) openTabMenu(name, event.clientX, event.clientY, run);
  });
  onLongPress(tabs, (event) => {
    const name = tabAt(event.target)?.dataset.map;
    if (name === undefined) return;
    // The finger's release would otherwise click the tab under it.
    swallowNextClick(tabs);
    openTabMenu(name, event.clientX, event.clientY, run);
  });
  // A wheel turned over the strip scrolls it sideways.
  tabs.addEventListener(
    'wheel',
    (event) => {
      if (tabs.scrollWidth <= tabs.clientWidth) return;
      const delta = Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
      event.preventDefault();
      tabs.scrollLeft += event.deltaMode === WheelEvent.DOM_DELTA_LINE ? delta * 20 : delta;
    },
    { passive: false },
  );
  onRedraw(renderMapTabs);
}
