// The Problems tab of the right panel: what the core's checks find in the
// document (dates, ages, links, people drawn on the wrong side of their
// family line), the count on the tab, and a click that shows the object.
// The checks run once per document version and day; every redraw after that
// reuses their result.
import '../../static/problems.css';
import type { Problem } from 'tressolind-core';
import { icon } from './icons';
import { setText } from './dom_write';
import { afterNextPaint, drawnSummary, LATER_ABOVE_PEOPLE, onRedraw } from './render';
import { centreOn, documentVersion, redrawSelection, setSelection, state, storeRecovery } from './state';
import { positionOf } from './commands/util';

const NO_PROBLEMS =
  'No problems found. Problem Spotter checks dates, ages, links and layout the way GenoPro does.';

/** Today's local calendar date as YYYY-MM-DD, the day ages are counted to. */
export function localToday(now: Date = new Date()): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${String(now.getFullYear()).padStart(4, '0')}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

interface Found {
  document: unknown;
  version: number;
  today: string;
  problems: Problem[];
}

let found: Found | undefined;
/** The result the list on the tab was last built from (the list is kept while it stands). */
let listed: Problem[] | undefined;

/**
 * The problems of the current document. Worked out again only when the
 * document, its version or the day changed since last asked, so the badge
 * refreshed by every redraw costs one run per change.
 */
export function currentProblems(): Problem[] {
  const s = state();
  const version = documentVersion();
  const today = localToday();
  if (found && found.document === s.document && found.version === version && found.today === today) {
    return found.problems;
  }
  let problems: Problem[];
  try {
    problems = s.core.findProblems(s.document, today);
  } catch (error) {
    // A check that fails must not take the editor down with it; the tab shows nothing found.
    console.error(error);
    problems = [];
  }
  found = { document: s.document, version, today, problems };
  return problems;
}

// One finished entry, cloned for every problem and then filled in: a long
// list is rebuilt far faster this way than node by node.
let entryTemplate: HTMLButtonElement | undefined;

function entryElement(problem: Problem): HTMLButtonElement {
  if (!entryTemplate) {
    entryTemplate = document.createElement('button');
    entryTemplate.type = 'button';
    entryTemplate.className = 'problem';
    const text = document.createElement('span');
    text.className = 'problem-text';
    text.append(document.createElement('span'), document.createElement('small'));
    entryTemplate.append(icon('alert', 16), text);
  }
  const entry = entryTemplate.cloneNode(true) as HTMLButtonElement;
  entry.dataset.id = problem.id;
  entry.classList.toggle('display', problem.category === 'display');
  const [message, detail] = entry.lastElementChild!.children;
  // textContent: the message reaches the page as text, never as markup.
  message.textContent = problem.message;
  detail.textContent = `${problem.category} · ${problem.id}`;
  return entry;
}

/** Fills the Problems tab from a list (by default the current problems). */
export function showProblems(problems: Problem[] = currentProblems()): void {
  const panel = document.getElementById('problems');
  if (!panel) return;
  listed = problems;
  if (problems.length === 0) {
    const hint = document.createElement('p');
    hint.className = 'hint';
    hint.textContent = NO_PROBLEMS;
    panel.replaceChildren(hint);
    return;
  }
  const entries = document.createDocumentFragment();
  for (const problem of problems) entries.append(entryElement(problem));
  panel.replaceChildren(entries);
}

// A large document is checked just after the frame that shows a change, so
// the checks do not hold that frame back.
const checkLater = afterNextPaint(() => refreshProblems(true));

/** The end of every redraw: the count on the tab, and the list while the tab is open. */
function refreshProblems(now = false): void {
  const s = state();
  const checked = found && found.document === s.document && found.version === documentVersion();
  if (!now && !checked && drawnSummary().people > LATER_ABOVE_PEOPLE) {
    checkLater();
    return;
  }
  const problems = currentProblems();
  setText(document.getElementById('problemCount'), problems.length > 0 ? String(problems.length) : '');
  // The list is rebuilt only when it would look different; a closed tab waits
  // until it is opened (the tab switch redraws).
  if (state().rightTab === 'problems' && listed !== problems) showProblems(problems);
}

/**
 * Shows the object a problem is about: its GenoMap becomes active, it alone
 * is selected, and the view is centred on it when it has a position.
 */
export function showProblemObject(id: string): void {
  const s = state();
  const doc = s.document;
  if (doc.tagOf(id) === null) return;
  // Twins have no place of their own; the map is changed only for objects that lie on one.
  if (doc.pathText(id, 'Position') !== '') {
    const map = s.core.mapOf(doc, id);
    if (map !== '' && map !== doc.activeMap) {
      doc.activeMap = map;
      storeRecovery();
    }
  }
  setSelection([id]);
  // Centred first: the one drawing is then of the part shown around the object.
  const at = positionOf(id);
  if (at) centreOn(at.x, at.y);
  redrawSelection();
}

/** Wires clicks on the list and keeps the tab up to date with every redraw. */
export function installProblems(): void {
  document.getElementById('problems')?.addEventListener('click', (event) => {
    const entry = (event.target as Element).closest<HTMLElement>('.problem[data-id]');
    if (entry?.dataset.id) showProblemObject(entry.dataset.id);
  });
  onRedraw(() => refreshProblems());
}
