// Page benchmark (not a test): one edit and one undo on a 10,000-person
// document in Chromium, each timed in the page from the user's action (a step
// of a drag, the pointer released at its end, the name field changed, the Undo
// button pressed) to the next painted frame (a drag's step: target one frame
// at 60 frames a second). Also what the edit left waiting:
// the recovery copy, written after a pause instead of inside the edit.
// Run after scripts/build: node page/bench/edit_bench.mjs [people]
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startBrowser } from '../tests/e2e/harness.mjs';
import { root } from '../tests/unit/support.mjs';

const PEOPLE = Number(process.argv[2] ?? 10000);
const ROUNDS = 7;
const cli = path.join(root, 'build/native/cli/tressolind-cli');
const work = mkdtempSync(path.join(os.tmpdir(), 'tressolind-edit-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const file = path.join(work, `synth-${PEOPLE}.gno`);
execFileSync(cli, ['synth', '--people', String(PEOPLE), '--seed', '11', file]);

const browser = await startBrowser();
const { page } = browser;
await page.goto(browser.url);
await page.waitForFunction(() => document.body.dataset.ready === 'true');
await page.setInputFiles('#file', file);
await page.waitForFunction((wanted) => document.getElementById('docName').value === wanted, path.basename(file, '.gno'));

// Starts the clock at the next event of this type (capture phase, before any
// handler), and stops it once the frame after the handlers ran is painted: a
// message posted from that frame's animation callback arrives after its paint
// and before work the page left for after it (the People list, the problems).
async function armTimer(type) {
  await page.evaluate((eventType) => {
    window.__edit = { start: undefined, painted: undefined };
    window.addEventListener(
      eventType,
      () => {
        window.__edit.start = performance.now();
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            window.__edit.painted = performance.now();
          };
          channel.port2.postMessage(null);
        });
      },
      { once: true, capture: true },
    );
  }, type);
}

async function elapsed() {
  await page.waitForFunction(() => window.__edit.painted !== undefined);
  return page.evaluate(() => window.__edit.painted - window.__edit.start);
}

/** Screen centre of a drawn person, and its ID. */
async function somePerson() {
  const found = await page.evaluate(() => {
    const stage = document.getElementById('stage').getBoundingClientRect();
    for (const hit of document.querySelectorAll('#world g.obj.ind .hit')) {
      const box = hit.getBoundingClientRect();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      if (box.width > 4 && x > stage.left + 80 && x < stage.right - 80 && y > stage.top + 80 && y < stage.bottom - 80) {
        return { id: hit.closest('g.obj').dataset.id, x, y };
      }
    }
    return null;
  });
  if (!found) throw new Error('no person in view to edit');
  return found;
}

// Zoomed in enough that a person is a target the pointer can take.
await page.evaluate(() => window.__tressolind.runCommand('zoom100'));
await page.waitForTimeout(300);

const moves = [];
const undos = [];
const dragSteps = [];
for (let round = 0; round < ROUNDS; round++) {
  const { x, y } = await somePerson();
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 15, y + 5, { steps: 3 });
  // One more step of the drag, once it is under way.
  await armTimer('pointermove');
  await page.mouse.move(x + 30, y + 10);
  dragSteps.push(await elapsed());
  await armTimer('pointerup');
  await page.mouse.up();
  moves.push(await elapsed());
  await page.waitForTimeout(50);
  await armTimer('click');
  await page.click('#undoBtn');
  undos.push(await elapsed());
  await page.waitForTimeout(50);
}

// Rename through the Details form: the First name field, changed and left.
const renames = [];
const { x, y } = await somePerson();
await page.mouse.click(x, y);
await page.waitForSelector('#props input[data-key="first"]');
for (let round = 0; round < ROUNDS; round++) {
  await armTimer('change');
  await page.evaluate((n) => {
    const input = document.querySelector('#props input[data-key="first"]');
    input.value = `Renamed ${n}`;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, round);
  renames.push(await elapsed());
  await page.waitForTimeout(50);
}

// The recovery copy: not written inside the edit, but after a pause.
const recovery = await page.evaluate(async () => {
  localStorage.removeItem('tressolind:last');
  const input = document.querySelector('#props input[data-key="first"]');
  input.value = 'Renamed last';
  const started = performance.now();
  input.dispatchEvent(new Event('change', { bubbles: true }));
  const insideEdit = localStorage.getItem('tressolind:last') !== null;
  await new Promise((resolve) => {
    const poll = () => (localStorage.getItem('tressolind:last') !== null ? resolve() : setTimeout(poll, 10));
    poll();
  });
  return { insideEdit, writtenAfterMs: performance.now() - started };
});

const rows = [
  [`one step of a drag (${PEOPLE.toLocaleString('en')} people)`, median(dragSteps), 16.7],
  [`move one person (${PEOPLE.toLocaleString('en')} people)`, median(moves), 50],
  [`rename one person (${PEOPLE.toLocaleString('en')} people)`, median(renames), 50],
  [`undo one move (${PEOPLE.toLocaleString('en')} people)`, median(undos), 50],
];
for (const [what, ms, target] of rows) {
  console.log(`${what.padEnd(44)} ${ms.toFixed(1).padStart(8)} ms  (target ≤ ${target} ms, until painted, median of ${ROUNDS})`);
}
console.log(
  `recovery copy: ${recovery.insideEdit ? 'written inside the edit' : 'not written inside the edit'}; ` +
    `written ${recovery.writtenAfterMs.toFixed(0)} ms after the change (after the pause)`,
);
await browser.close();
