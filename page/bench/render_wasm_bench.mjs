// Benchmark (not a test): drawing a GenoMap with the WebAssembly core under
// Node, on the same synthetic documents the native render benchmark uses, so
// the two can be compared. Three ways of handing the drawing over:
//   renderMap:  the whole map through the binding layer's string return;
//   renderView: the whole map as ASCII markup read with one TextDecoder;
//   view:       what the editor draws of it, a 1280 x 800 screen at 100 % at
//               the map's centre with a screen of margin on each side, the
//               renderer kept from one drawing to the next (panning).
// Run after scripts/build:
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

function timed(runs, draw) {
  const times = [];
  let size = 0;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    size = draw(i).length;
    times.push(performance.now() - start);
  }
  return { ms: median(times), mb: size / 1e6 };
}

for (const people of [1000, 10000, 100000]) {
  const file = path.join(work, `synth-${people}.xml`);
  execFileSync(cli, ['synth', '--people', String(people), '--seed', '1', file]);
  const doc = core.Document.parse(readFileSync(file, 'utf8'));
  const runs = people >= 100000 ? 3 : 9;
  const map = doc.activeMap;
  const whole = timed(runs, () => core.renderMap(doc, map, null, null));
  const ascii = timed(runs, () => core.renderView(doc, map, null, null));
  const e = core.mapExtent(doc, map);
  const cx = e.x + e.w / 2;
  const cy = e.y + e.h / 2;
  // Each run pans by a tenth of a screen; the first builds the kept renderer.
  const first = timed(1, () => core.renderView(doc, map, { view: { x: cx - 1920, y: cy - 1200, w: 3840, h: 2400 }, scale: 1 }, [], 1));
  const panned = timed(runs, (i) =>
    core.renderView(doc, map, { view: { x: cx - 1920 + 128 * (i + 1), y: cy - 1200, w: 3840, h: 2400 }, scale: 1 }, [], 1),
  );
  doc.delete?.();
  console.log(
    `render ${people} people (WebAssembly, Node): renderMap ${whole.ms.toFixed(1)} ms (${whole.mb.toFixed(1)} MB); ` +
      `renderView ${ascii.ms.toFixed(1)} ms (${ascii.mb.toFixed(1)} MB ASCII); ` +
      `view at 100 %: first ${first.ms.toFixed(1)} ms, then ${panned.ms.toFixed(1)} ms per pan (${panned.mb.toFixed(2)} MB)`,
  );
}
