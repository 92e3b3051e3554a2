// Page benchmark (not a test): the editor in Chromium on synthetic documents.
//
// Every document opened here is new (its own seed and name), so nothing the
// page or the core keeps from an earlier run can answer for it. Times run
// until the frame that shows the change has been painted: the change, the
// next animation frame, and a message posted from that frame (delivered once
// the frame's style, layout and paint are done). Next to each time the
// benchmark prints what is on screen: the scale, the elements in #world and
// all elements of the page.
//
// Cases: opening 2,000 and 10,000 people; an empty change (the clock's
// floor) and a redraw after a selection change on 1,000; frame times while
// panning and wheel-zooming 10,000; one transaction, the People list and the
// Table Layout on 10,000; and with TRESSOLIND_BENCH_100K=1 opening, zooming,
// panning and selecting on 100,000 (left out by default: it takes minutes
// where the map is not culled).
//
// Run after scripts/build: node page/bench/editor_bench.mjs
// The synthetic documents come from the command-line tool of build/native, or
// of the build directory named by TRESSOLIND_BENCH_BUILD.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startBrowser } from '../tests/e2e/harness.mjs';
import { root } from '../tests/unit/support.mjs';

const buildDir = process.env.TRESSOLIND_BENCH_BUILD ?? path.join(root, 'build/native');
const cli = path.join(path.resolve(root, buildDir), 'cli/tressolind-cli');
const with100k = process.env.TRESSOLIND_BENCH_100K === '1';
const work = mkdtempSync(path.join(os.tmpdir(), 'tressolind-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

const browser = await startBrowser();
const { page } = browser;
page.on('crash', () => console.error('page crashed'));
page.on('close', () => console.error('page closed'));
page.setDefaultTimeout(600_000);
await page.goto(browser.url);
await page.waitForFunction(() => document.body.dataset.ready === 'true');

// In the page: `painted()` resolves with the time at which the frame after
// the current task has been painted; `visible()` tells what is on screen.
await page.evaluate(() => {
  window.__bench = {
    painted() {
      return new Promise((resolve) => {
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve(performance.now());
          channel.port2.postMessage(null);
        });
      });
    },
    visible() {
      const world = document.getElementById('world');
      return {
        scale: Number(document.getElementById('zoomVal')?.textContent.replace('%', '')) / 100,
        world: world ? world.getElementsByTagName('*').length : 0,
        page: document.getElementsByTagName('*').length,
      };
    },
  };
});

// Each document gets its own seed and name: new content every time.
let serial = 0;
function synth(people) {
  serial += 1;
  const file = path.join(work, `synth-${people}-${serial}.gno`);
  execFileSync(cli, ['synth', '--people', String(people), '--seed', String(1000 + serial), file]);
  return file;
}

// Opening through the page's own file chooser: from the input's change event
// to the painted frame that shows the new document (its name in #docName and
// its status line).
async function openTimed(file) {
  const name = path.basename(file).replace(/\.gno$/, '');
  await page.evaluate(() => {
    window.__benchStart = undefined;
    document.getElementById('file').addEventListener('change', () => { window.__benchStart = performance.now(); },
                                                     { once: true, capture: true });
  });
  await page.setInputFiles('#file', file);
  return page.evaluate(async (wanted) => {
    // The status line is rewritten by the redraw that shows the opened document.
    await new Promise((resolve) => {
      const done = () => document.getElementById('docName').value === wanted;
      if (done()) return resolve();
      const observer = new MutationObserver(() => {
        if (done()) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
    });
    const end = await window.__bench.painted();
    return { ms: end - window.__benchStart, ...window.__bench.visible() };
  }, name);
}

const results = [];
function report(what, samples, target, shown) {
  const ms = median(samples.map((s) => (typeof s === 'number' ? s : s.ms)));
  results.push({ what, ms, target, shown });
  const seen = shown ? ` [scale ${shown.scale}, ${shown.world} elements in #world, ${shown.page} in the page]` : '';
  console.log(`${what}: ${ms.toFixed(1)} ms median${target ? ` (target ${target} ms)` : ''}${seen}`);
}

async function openCase(people, runs, target) {
  const times = [];
  for (let i = 0; i < runs; i++) times.push(await openTimed(synth(people)));
  report(`open ${people.toLocaleString('en')}-person .gno (bytes to painted)`, times, target, times[times.length - 1]);
}

// A selection change: one person selected, then none, each timed from the
// command to the painted frame.
async function selectionCase(label, runs, target) {
  const out = await page.evaluate(async (n) => {
    const times = [];
    for (let i = 0; i < n; i++) {
      const person = document.querySelector('#people li[data-id]');
      const start = performance.now();
      if (i % 2 === 0 && person) person.click();
      else window.__tressolind.runCommand('selectNone');
      times.push((await window.__bench.painted()) - start);
    }
    return { times, shown: window.__bench.visible() };
  }, runs);
  report(label, out.times, target, out.shown);
}

// What the clock reads for a change that does nothing: from a moment just
// after a painted frame to the next painted frame, about one frame interval.
// No change shown in a frame of its own can read less.
async function emptyChangeCase(runs) {
  const times = await page.evaluate(async (n) => {
    const out = [];
    for (let i = 0; i < n; i++) {
      const start = performance.now();
      out.push((await window.__bench.painted()) - start);
    }
    return out;
  }, runs);
  report('an empty change (the clock\'s floor: the next painted frame)', times, null);
}

// Frames while a gesture runs: one input event per animation frame, for
// `frames` frames; reports the median and the 95th percentile of the time
// between painted frames.
async function gestureCase(label, kind, frames) {
  const out = await page.evaluate(
    async ([gesture, count]) => {
      const stage = document.getElementById('stage');
      const box = stage.getBoundingClientRect();
      const cx = box.left + box.width / 2;
      const cy = box.top + box.height / 2;
      const pointer = (type, x, y) =>
        stage.dispatchEvent(new PointerEvent(type, { pointerId: 7, isPrimary: true, button: 0, buttons: type === 'pointerup' ? 0 : 1,
                                                     clientX: x, clientY: y, pointerType: 'mouse', bubbles: true }));
      const gaps = [];
      let last = await window.__bench.painted();
      if (gesture === 'pan') pointer('pointerdown', cx, cy);
      for (let i = 0; i < count; i++) {
        if (gesture === 'pan') {
          // Round trips of three screens' width, so the drawn margin is left again and again.
          const phase = (i % 60) / 60;
          const dx = Math.sin(phase * 2 * Math.PI) * box.width * 1.5;
          pointer('pointermove', cx + dx, cy + (i % 7));
        } else {
          // Wheel steps out and back in.
          const out = i % 40 < 20;
          stage.dispatchEvent(new WheelEvent('wheel', { deltaY: out ? 100 : -100, clientX: cx, clientY: cy, bubbles: true, cancelable: true }));
        }
        const now = await window.__bench.painted();
        gaps.push(now - last);
        last = now;
      }
      if (gesture === 'pan') pointer('pointerup', cx, cy);
      await window.__bench.painted();
      return { gaps, shown: window.__bench.visible() };
    },
    [kind, frames],
  );
  const p95 = percentile(out.gaps, 0.95);
  report(`${label} (frame time; 95th percentile ${p95.toFixed(1)} ms)`, out.gaps, 16.7, out.shown);
}

// Zooming out in steps by the zoom command, each to its painted frame.
async function zoomStepsCase(label, steps) {
  const out = await page.evaluate(async (n) => {
    const times = [];
    for (let i = 0; i < n; i++) {
      const start = performance.now();
      window.__tressolind.runCommand(i < n / 2 ? 'zoomout' : 'zoomin');
      times.push((await window.__bench.painted()) - start);
    }
    return { times, shown: window.__bench.visible() };
  }, steps);
  report(label, out.times, 100, out.shown);
}

await openCase(2000, 5, 100);
await openCase(10000, 3, 400);

await openTimed(synth(1000));
await emptyChangeCase(21);
await selectionCase('redraw after a selection change, 1,000 people', 21, 16);

await openTimed(synth(10000));
await gestureCase('pan on 10,000 people', 'pan', 120);
await gestureCase('wheel zoom on 10,000 people', 'wheel', 80);
await page.evaluate(() => window.__tressolind.runCommand('fit'));

const transactions = await page.evaluate(async () => {
  const times = [];
  for (let i = 0; i < 7; i++) {
    const start = performance.now();
    window.__tressolind.runCommand('male');  // one transaction: snapshot, add, redraw
    times.push((await window.__bench.painted()) - start);
    window.__tressolind.runCommand('undo');
  }
  return times;
});
report('one transaction on 10,000 people (to painted)', transactions, null);

// Typing in the search field rebuilds only the People list (at most 500 entries).
const searches = await page.evaluate(async () => {
  const search = document.getElementById('search');
  const times = [];
  for (const text of ['a', 'an', 'ann', 'a', '', 'e', 'el', '']) {
    search.value = text;
    const start = performance.now();
    search.dispatchEvent(new Event('input', { bubbles: true }));
    times.push((await window.__bench.painted()) - start);
  }
  return times;
});
report('People list while typing, 10,000 people', searches, 30);

// Choosing a person in the list: selection, the whole window redrawn, the
// Details form of that person built and laid out.
const selects = await page.evaluate(async () => {
  const ids = [...document.querySelectorAll('#people li[data-id]')].slice(10, 19).map((li) => li.dataset.id);
  const times = [];
  for (const id of ids) {
    const entry = document.querySelector(`#people li[data-id="${id}"]`);
    const start = performance.now();
    entry.click();
    times.push((await window.__bench.painted()) - start);
  }
  return times;
});
report('choosing a person in the People list (map, list and Details form), 10,000 people', selects, null);

// The Table Layout of the 10,000 people: opening it, typing a filter, and
// sorting by a column, each to the painted frame.
const tableTimes = await page.evaluate(async () => {
  const close = () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
  const opens = [];
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    void window.__tressolind.runCommand('table');
    document.querySelector('.table-layout tbody tr').getBoundingClientRect();
    opens.push((await window.__bench.painted()) - start);
    if (i < 4) close();
  }
  const filter = document.querySelector('.table-filter');
  const filters = [];
  for (const text of ['a', 'an', 'ann', '']) {
    filter.value = text;
    const start = performance.now();
    filter.dispatchEvent(new Event('input', { bubbles: true }));
    filters.push((await window.__bench.painted()) - start);
  }
  const sorts = [];
  for (const name of ['Last name', 'Last name', 'Birth Date']) {
    const header = [...document.querySelectorAll('.table-layout thead button')].find((b) => b.textContent.startsWith(name));
    const start = performance.now();
    header.click();
    sorts.push((await window.__bench.painted()) - start);
  }
  close();
  return { opens, filters, sorts };
});
report('Table Layout of 10,000 people opens (read and first rows drawn)', tableTimes.opens, 300);
report('Table Layout filter keystroke, 10,000 people', tableTimes.filters, null);
report('Table Layout sort by a column, 10,000 people', tableTimes.sorts, null);

if (with100k) {
  await openCase(100000, 1, 3000);
  await zoomStepsCase('zoom step on 100,000 people (command, to painted)', 6);
  await gestureCase('pan on 100,000 people', 'pan', 60);
  await selectionCase('selection change on 100,000 people', 7, 100);
} else {
  console.log('100,000 people left out (set TRESSOLIND_BENCH_100K=1 to run them)');
}

await browser.close();
