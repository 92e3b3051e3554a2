// Readying the core's code while the editor waits for the user.
//
// A browser compiles WebAssembly functions when they are first called, with a
// quick compiler, and compiles a function again with the optimizing one only
// once it has run a while. The first import or opening of a large file would
// pay for both: it ran about twice as long as the next one. So while the page
// sits with its blank document, the core imports a small generated family,
// checks, measures and draws it, and writes and reads it back, a step per idle
// moment. Nothing of it touches the editor's state; it stops as soon as the
// user has brought a document in.
import type { Document, TressolindCore } from 'tressolind-core';
import { localToday } from './problems';
import { rendererOptions } from './render';

/** Generations and couples per generation of the generated family. */
const GENERATIONS = 5;
const COUPLES = 40;

/**
 * A GEDCOM file of a few hundred people over several generations: couples
 * with children who marry into the next generation, with names, places and
 * dates, so that importing it runs every part of the import and AutoArrange.
 */
export function warmUpGedcom(): string {
  const lines = ['0 HEAD', '1 CHAR UTF-8', '1 GEDC', '2 VERS 5.5.1'];
  const people: string[][] = [];
  const families: string[][] = [];
  const surnames = ['Åberg', 'Brandt', 'Costa', 'Dvořák', 'Eriksen', 'Fournier'];
  const given = [['Anna', 'Marie', 'Élise'], ['Karl', 'Johann', 'Luís']];
  const person = (sex: 'F' | 'M', generation: number): number => {
    const n = people.length;
    const year = 1850 + generation * 28 + (n % 9);
    people.push([
      `1 NAME ${given[sex === 'F' ? 0 : 1][n % 3]} /${surnames[n % surnames.length]}/`,
      `1 SEX ${sex}`,
      '1 BIRT',
      `2 DATE ${1 + (n % 27)} MAR ${year}`,
      `2 PLAC Town ${n % 13}, Region ${n % 4}`,
      ...(generation < 3 ? ['1 DEAT', `2 DATE ABT ${year + 60 + (n % 20)}`] : []),
    ]);
    return n;
  };
  let children: number[] = [];
  for (let generation = 0; generation < GENERATIONS; generation++) {
    const next: number[] = [];
    for (let c = 0; c < COUPLES; c++) {
      // A child of the generation before marries someone from outside.
      const husband = c % 2 === 0 && children[c] !== undefined ? children[c] : person('M', generation);
      const wife = c % 2 === 1 && children[c] !== undefined ? children[c] : person('F', generation);
      const kids = [person('M', generation + 1), person('F', generation + 1)];
      if (c % 3 === 0) kids.push(person('F', generation + 1));
      families.push([`1 HUSB @I${husband}@`, `1 WIFE @I${wife}@`, '1 MARR', `2 DATE ${1870 + generation * 28}`,
                     ...kids.map((k) => `1 CHIL @I${k}@`)]);
      next.push(...kids);
    }
    children = next;
  }
  people.forEach((facts, i) => lines.push(`0 @I${i}@ INDI`, ...facts));
  families.forEach((facts, i) => lines.push(`0 @F${i}@ FAM`, ...facts));
  lines.push('0 TRLR');
  return `${lines.join('\n')}\n`;
}

/**
 * The warm-up's steps, each short enough for an idle moment. The document
 * they share is deleted by the last step, or by `stop`.
 */
export function warmUpSteps(core: TressolindCore): { steps: (() => void)[]; stop: () => void } {
  let doc: Document | undefined;
  const stop = (): void => {
    doc?.delete();
    doc = undefined;
  };
  // The import runs a few times: a function is optimized only once it has
  // run for a while, and one small import leaves most of the import and
  // AutoArrange unoptimized.
  const gedcom = new TextEncoder().encode(warmUpGedcom());
  const importAgain = (): void => {
    doc?.delete();
    doc = core.importGedcom(gedcom);
  };
  // The whole map drawn as the editor draws it. Without a revision: the
  // editor's kept drawing stays as it is.
  const drawWhole = (options: { scale: number; lowDetail?: boolean }): void => {
    const map = doc!.activeMap;
    const view = core.mapExtent(doc!, map);
    core.renderViewPieces(doc!, map, { ...rendererOptions(), view, ...options }, [], undefined);
  };
  const steps = [
    importAgain,
    importAgain,
    importAgain,
    () => {
      core.findProblems(doc!, localToday());
      core.statusCounts(doc!);
      doc!.summary();
    },
    () => {
      // The People list of a new document and a search in it (the editor's
      // own list is kept by document version; this one is not).
      core.peopleList(doc!, '');
      core.peopleList(doc!, 'an');
    },
    () => drawWhole({ scale: 1 }),
    // Zoomed out to fit, as a large document opens: the low-detail drawing.
    () => drawWhole({ scale: 0.1, lowDetail: true }),
    () => {
      const copy = core.Document.parse(doc!.toXml());
      copy.delete();
      stop();
    },
  ];
  return { steps, stop };
}

type IdleCallback = (run: () => void) => void;

const whenIdle: IdleCallback =
  typeof requestIdleCallback === 'function'
    ? (run) => requestIdleCallback(run, { timeout: 3000 })
    : (run) => setTimeout(run, 200);

/**
 * Runs the warm-up in idle moments while `untouched` holds. The body notes
 * how it ended in `data-warm-up`: "done", "stopped" (the user came first) or
 * "failed" (a step threw; the editor goes on as if nothing happened).
 */
export function warmUpWhenIdle(core: TressolindCore, untouched: () => boolean): void {
  const { steps, stop } = warmUpSteps(core);
  let next = 0;
  const end = (how: string): void => {
    stop();
    document.body.dataset.warmUp = how;
  };
  const step = (): void => {
    if (!untouched()) return end('stopped');
    try {
      steps[next++]();
    } catch (error) {
      console.warn('Warm-up step failed', error);
      return end('failed');
    }
    if (next < steps.length) whenIdle(step);
    else end('done');
  };
  whenIdle(step);
}
