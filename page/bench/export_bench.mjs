// Page benchmark (not a test): exporting a 2,000-person GenoMap as PNG in
// Chromium, from the command to the file handed over (the export picture
// built by the core, drawn onto the canvas and encoded), and filling the
// print sheet for three pages across.
// Run after scripts/build: node page/bench/export_bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startBrowser } from '../tests/e2e/harness.mjs';
import { root } from '../tests/unit/support.mjs';

const cli = path.join(root, 'build/native/cli/tressolind-cli');
const work = mkdtempSync(path.join(os.tmpdir(), 'tressolind-export-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const file = path.join(work, 'synth-2000.gno');
execFileSync(cli, ['synth', '--people', '2000', '--seed', '7', file]);

const browser = await startBrowser();
const { page } = browser;
await page.goto(browser.url);
await page.waitForFunction(() => document.body.dataset.ready === 'true');
await page.setInputFiles('#file', file);
await page.waitForFunction(() => document.getElementById('docName').value === 'synth-2000');

// Downloads are what a plain browser does with a saved file; they are accepted and dropped.
page.on('download', (download) => void download.delete());
const exports = [];
let size = '';
for (let i = 0; i < 7; i++) {
  const run = await page.evaluate(async () => {
    let blob;
    const original = URL.createObjectURL;
    // The file handed to the download link tells the size of the image.
    URL.createObjectURL = (object) => {
      if (object instanceof Blob && object.type !== 'image/svg+xml') blob = object;
      return original.call(URL, object);
    };
    const start = performance.now();
    await window.__tressolind.runCommand('exportPng');
    const ms = performance.now() - start;
    URL.createObjectURL = original;
    const bytes = new DataView(await blob.slice(16, 24).arrayBuffer());
    return { ms, size: `${bytes.getUint32(0)} × ${bytes.getUint32(4)} px, ${(blob.size / 1e6).toFixed(1)} MB` };
  });
  exports.push(run.ms);
  size = run.size;
}

await page.evaluate(() => {
  window.print = () => {};
  const prefs = JSON.parse(localStorage.getItem('tressolind:prefs') ?? '{}');
  localStorage.setItem('tressolind:prefs', JSON.stringify({ ...prefs, layout: { paper: 'A4', landscape: false, pagesWide: 3, title: true } }));
});
await page.reload();
await page.waitForFunction(() => document.body.dataset.ready === 'true');
const prints = await page.evaluate(async () => {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    await window.__tressolind.runCommand('print');
    document.getElementById('print-sheet').getBoundingClientRect();
    times.push(performance.now() - start);
  }
  return { times, pages: document.querySelectorAll('#print-sheet .print-page').length };
});

// The fastest run is shown too: on a shared machine it is the best guess of the cost alone.
console.log(
  `PNG export of a 2,000-person GenoMap (${size}): ${median(exports).toFixed(0)} ms median, ${Math.min(...exports).toFixed(0)} ms fastest (target 1500 ms)`,
);
console.log(`print sheet of that GenoMap, A4 portrait 3 across (${prints.pages} pages): ${median(prints.times).toFixed(0)} ms median`);
await browser.close();
