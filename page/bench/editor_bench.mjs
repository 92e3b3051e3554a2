// Page benchmark (not a test): the editor in Chromium on synthetic documents.
// Measures opening a 2,000-person .gno from bytes to drawn, redrawing a map of
// 1,000 people, one transaction (snapshot included) on 10,000 people, and on
// that document the People list while typing a search and choosing a person
// in it (which shows the person's Details form).
// Run after scripts/build: node page/bench/editor_bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startBrowser } from '../tests/e2e/harness.mjs';
import { root } from '../tests/unit/support.mjs';

const cli = path.join(root, 'build/native/cli/tressolind-cli');
const work = mkdtempSync(path.join(os.tmpdir(), 'tressolind-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await startBrowser();
const { page } = browser;
page.on('crash', () => console.error('page crashed'));
page.on('close', () => console.error('page closed'));
await page.goto(browser.url);
await page.waitForFunction(() => document.body.dataset.ready === 'true');

// Opening: the page's own file chooser path, timed in the page from the
// change event to the first frame after the drawing is in the DOM.
async function openTimed(file) {
  const name = path.basename(file).replace(/\.gno$/, '');
  await page.evaluate(() => {
    window.__benchStart = undefined;
    document.getElementById('file').addEventListener('change', () => { window.__benchStart = performance.now(); },
                                                     { once: true, capture: true });
  });
  await page.setInputFiles('#file', file);
  return page.evaluate(async (wanted) => {
    while (document.getElementById('docName').value !== wanted) {
      await new Promise((resolve) => setTimeout(resolve, 1));
    }
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return performance.now() - window.__benchStart;
  }, name);
}

// Each document gets its own name so that opening it is seen to finish.
let serial = 0;
const synthNamed = (people) => {
  const file = path.join(work, `synth-${people}-${serial++}.gno`);
  execFileSync(cli, ['synth', '--people', String(people), '--seed', '7', file]);
  return file;
};

const results = [];
const open2k = [];
for (let i = 0; i < 5; i++) open2k.push(await openTimed(synthNamed(2000)));
results.push(['open 2,000-person .gno (bytes to drawn)', median(open2k), 100]);

await openTimed(synthNamed(1000));
const redraws = await page.evaluate(() => {
  const times = [];
  for (let i = 0; i < 21; i++) {
    const start = performance.now();
    window.__tressolind.runCommand('selectNone');  // clears the selection and redraws
    times.push(performance.now() - start);
  }
  return times;
});
results.push(['redraw of a 1,000-person map', median(redraws), 16]);

await openTimed(synthNamed(10000));
const transactions = await page.evaluate(() => {
  const times = [];
  for (let i = 0; i < 7; i++) {
    const start = performance.now();
    window.__tressolind.runCommand('male');  // one transaction: snapshot, add, redraw
    times.push(performance.now() - start);
    window.__tressolind.runCommand('undo');
  }
  return times;
});
results.push(['one transaction on 10,000 people (with redraw)', median(transactions), null]);

// Typing in the search field rebuilds only the People list (at most 500 entries).
const searches = await page.evaluate(() => {
  const search = document.getElementById('search');
  const times = [];
  for (const text of ['a', 'an', 'ann', 'a', '', 'e', 'el', '']) {
    search.value = text;
    const start = performance.now();
    search.dispatchEvent(new Event('input', { bubbles: true }));
    document.getElementById('people').getBoundingClientRect();  // the list laid out
    times.push(performance.now() - start);
  }
  return times;
});
results.push(['People list while typing, 10,000 people', median(searches), 30]);

// Choosing a person in the list: selection, the whole window redrawn, the
// Details form of that person built and laid out.
const selects = await page.evaluate(() => {
  // Every redraw rebuilds the list: each entry is looked up afresh.
  const ids = [...document.querySelectorAll('#people li[data-id]')].slice(10, 19).map((li) => li.dataset.id);
  const times = [];
  for (const id of ids) {
    const entry = document.querySelector(`#people li[data-id="${id}"]`);
    const start = performance.now();
    entry.click();
    document.getElementById('props').getBoundingClientRect();
    times.push(performance.now() - start);
  }
  return times;
});
results.push(['choosing a person in the People list (map, list and Details form), 10,000 people', median(selects), null]);

// The Table Layout of the 10,000 people: opening it (the table read from the
// document and the rows in view drawn), typing a filter, and sorting by a
// column, each to the first frame after the change.
const tableTimes = await page.evaluate(async () => {
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const close = () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
  const opens = [];
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    void window.__tressolind.runCommand('table');
    document.querySelector('.table-layout tbody tr').getBoundingClientRect();
    await frame();
    opens.push(performance.now() - start);
    if (i < 4) close();
  }
  const filter = document.querySelector('.table-filter');
  const filters = [];
  for (const text of ['a', 'an', 'ann', '']) {
    filter.value = text;
    const start = performance.now();
    filter.dispatchEvent(new Event('input', { bubbles: true }));
    await frame();
    filters.push(performance.now() - start);
  }
  const sorts = [];
  for (const name of ['Last name', 'Last name', 'Birth Date']) {
    const header = [...document.querySelectorAll('.table-layout thead button')].find((b) => b.textContent.startsWith(name));
    const start = performance.now();
    header.click();
    await frame();
    sorts.push(performance.now() - start);
  }
  close();
  return { opens, filters, sorts };
});
results.push(['Table Layout of 10,000 people opens (read and first rows drawn)', median(tableTimes.opens), 300]);
results.push(['Table Layout filter keystroke, 10,000 people', median(tableTimes.filters), null]);
results.push(['Table Layout sort by a column, 10,000 people', median(tableTimes.sorts), null]);

for (const [what, ms, target] of results) {
  console.log(`${what}: ${ms.toFixed(1)} ms median${target ? ` (target ${target} ms)` : ''}`);
}
await browser.close();
