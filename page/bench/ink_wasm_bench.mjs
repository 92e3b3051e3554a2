// Benchmark (not a test): the ink stroke engine in the WebAssembly core under
// Node. The live preview recomputes the whole stroke on every pointer move,
// so one call on a stroke of 2,000 points is what a move costs at the end of
// a long scribble. The same scribble as core/bench/ink_bench.cpp. Run after
// scripts/build-wasm:
//   node page/bench/ink_wasm_bench.mjs
import { loadCore } from '../tests/unit/support.mjs';

const core = await loadCore();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function scribble(count) {
  const input = new Float64Array(count * 3);
  for (let i = 0; i < count; i++) {
    const t = i * 0.05;
    input[3 * i] = 2 * i * 0.4 + 30 * Math.sin(t * 1.7);
    input[3 * i + 1] = 40 * Math.sin(t) + 12 * Math.cos(t * 5.3);
    input[3 * i + 2] = 0.5 + 0.4 * Math.sin(t * 0.7);
  }
  return input;
}

for (const [label, pen] of [['mouse', false], ['pen', true]]) {
  for (const count of [200, 2000, 20000]) {
    const input = scribble(count);
    const options = core.editorInkOptions(1, pen, false);
    const runs = count >= 20000 ? 15 : 101;
    for (let i = 0; i < 5; i++) core.inkStroke(input, options);  // warm up the compiled code
    const outline = [];
    const path = [];
    let points = 0;
    for (let i = 0; i < runs; i++) {
      let start = performance.now();
      points = core.inkStroke(input, options).length / 2;
      outline.push(performance.now() - start);
      start = performance.now();
      core.inkStrokePath(input, options);
      path.push(performance.now() - start);
    }
    console.log(`ink ${label} ${count} points (WebAssembly, Node): outline ${median(outline).toFixed(3)} ms, ` +
      `with path data ${median(path).toFixed(3)} ms median (${points} outline points)`);
  }
}
