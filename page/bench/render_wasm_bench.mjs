// Benchmark (not a test): drawing a GenoMap with the WebAssembly core under
// Node, on the same synthetic documents the native render benchmark uses, so
// the two can be compared. Run after scripts/build:
//   node page/bench/render_wasm_bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadCore, root } from '../tests/unit/support.mjs';

const core = await loadCore();
const cli = path.join(root, 'build/native/cli/tressolind-cli');
const work = mkdtempSync(path.join(os.tmpdir(), 'tressolind-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

for (const people of [1000, 10000, 100000]) {
  const file = path.join(work, `synth-${people}.xml`);
  execFileSync(cli, ['synth', '--people', String(people), '--seed', '1', file]);
  const doc = core.Document.parse(readFileSync(file, 'utf8'));
  const runs = people >= 100000 ? 3 : 9;
  const times = [];
  let size = 0;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    size = core.renderMap(doc, doc.activeMap, null, null).length;
    times.push(performance.now() - start);
  }
  doc.delete?.();
  console.log(`render ${people} people (WebAssembly, Node): ${median(times).toFixed(1)} ms median, ${(size / 1e6).toFixed(1)} MB of SVG`);
}
