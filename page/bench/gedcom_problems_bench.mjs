// Benchmark (not a test): the Problem Spotter and GEDCOM import as the editor
// runs them. The checks run at the end of every redraw that follows a change,
// so they are timed in WebAssembly (Node) on the synthetic documents of the
// native benchmark (same seed); the import of Hasselblatt.ged (11,718 people)
// is timed in WebAssembly and in the page, from the file chooser's change to
// the first frame after the arranged document is drawn.
// Run after scripts/build: node page/bench/gedcom_problems_bench.mjs
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { corpusFiles, loadCore, root } from '../tests/unit/support.mjs';

const core = await loadCore();
const cli = path.join(root, 'build/native/cli/tressolind-cli');
const work = mkdtempSync(path.join(os.tmpdir(), 'tressolind-bench-'));
const results = [];

// The fastest of several runs: on a busy machine the slower runs mostly
// measure the other processes. (Processor time would count V8's background
// compiler and collector threads too.)
function timed(work) {
  const start = performance.now();
  const result = work();
  return [performance.now() - start, result];
}
const fastest = (xs) => Math.min(...xs);

// Synthetic documents come from the command-line tool's generator.
const sizes = existsSync(cli) ? [1000, 10000, 100000] : [];
if (sizes.length === 0) console.log(`${path.relative(root, cli)} not built: the Problem Spotter is not measured`);
for (const people of sizes) {
  const file = path.join(work, `synth-${people}.xml`);
  execFileSync(cli, ['synth', '--people', String(people), '--seed', '3', file]);
  const doc = core.Document.parse(readFileSync(file, 'utf8'));
  const runs = people >= 100000 ? 5 : 21;
  const times = [];
  let found = 0;
  for (let i = 0; i < runs; i++) {
    const [ms, problems] = timed(() => core.findProblems(doc, '2025-06-01'));
    found = problems.length;
    times.push(ms);
  }
  doc.delete();
  results.push([`Problem Spotter, ${people.toLocaleString('en')} people (WebAssembly, Node; ${found} problems; fastest of ${runs})`, fastest(times), people === 10000 ? 25 : null]);
}

const hasselblatt = corpusFiles('gedcom', '.ged').find((file) => path.basename(file) === 'Hasselblatt.ged');
if (hasselblatt) {
  const bytes = new Uint8Array(readFileSync(hasselblatt));
  const times = [];
  for (let i = 0; i < 5; i++) {
    const [ms, doc] = timed(() => core.importGedcom(bytes));
    times.push(ms);
    doc.delete();
  }
  results.push(['GEDCOM import of Hasselblatt.ged with AutoArrange (WebAssembly, Node; fastest of 5)', fastest(times), null]);

  if (existsSync(path.join(root, 'dist/index.html')) && existsSync('/usr/bin/chromium')) {
    const { startBrowser } = await import('../tests/e2e/harness.mjs');
    const browser = await startBrowser();
    const { page } = browser;
    await page.goto(browser.url);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    // Nobody picks a file within moments of the window appearing: the first
    // run starts once the editor has sat idle (and readied its code) for a while.
    await page.waitForFunction(() => document.body.dataset.warmUp, null, { timeout: 20000 });
    const pageTimes = [];
    for (let i = 0; i < 3; i++) {
      // The recovery copy of the previous run is written after a pause in the
      // work; the next run starts after it, as a user's next import would.
      if (i > 0) await page.waitForTimeout(2500);
      // Each run under its own name, so that the end of the import is seen.
      const name = `Hasselblatt${i}`;
      await page.evaluate(() => {
        window.__benchStart = undefined;
        document.getElementById('file').addEventListener('change', () => { window.__benchStart = performance.now(); },
                                                         { once: true, capture: true });
      });
      await page.setInputFiles('#file', { name: `${name}.ged`, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
      pageTimes.push(await page.evaluate(async (wanted) => {
        for (;;) {
          // From the second run on, the import asks before replacing the people.
          document.querySelector('.modal .modal-foot .btn.primary')?.click();
          if (document.getElementById('docName').value === wanted) break;
          await new Promise((resolve) => setTimeout(resolve, 1));
        }
        await new Promise((resolve) => requestAnimationFrame(resolve));
        return performance.now() - window.__benchStart;
      }, name));
    }
    // Wall-clock time in the page; the first run (blank document) asks nothing,
    // the others include answering the question.
    results.push(['GEDCOM import of Hasselblatt.ged in the page (chooser to drawn, first run after the editor sat idle)', pageTimes[0], 500]);
    results.push(['... fastest of 3 runs', fastest(pageTimes), null]);
    await browser.close();
  }
} else {
  console.log('Hasselblatt.ged not found beside the checkout: GEDCOM import not measured');
}

for (const [what, ms, target] of results) {
  console.log(`${what}: ${ms.toFixed(1)} ms${target ? ` (target ${target} ms)` : ''}`);
}
