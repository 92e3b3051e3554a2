// Page benchmark (not a test): linking a folder of 5,000 pictures in
// Chromium, while a GenoMap of 500 people, each with a photo in that folder,
// is shown in picture mode. Timed from the folder's files reaching the page
// to the window drawn with the photos (two animation frames later):
// - in a plain browser, the folder chooser's files (object URLs, nothing read);
// - in the desktop host, the host's folder listing (names only; each picture
//   is read when first drawn), with a stand-in for the host's channel that
//   answers each call in a task of its own; then until every shown picture
//   has been read and drawn.
// Run after the page build: node page/bench/photos_bench.mjs
import { startBrowser } from '../tests/e2e/harness.mjs';

const PICTURES = 5000;
const PEOPLE = 500;
const RUNS = 9;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** A GenoMap of people in rows, each with a picture named photo-N.jpg. */
function documentXml() {
  const people = [];
  const pictures = [];
  for (let i = 0; i < PEOPLE; i++) {
    const at = `${(i % 25) * 80},${-Math.floor(i / 25) * 100}`;
    people.push(
      `<Individual ID="ind${i + 1}"><Gender>${i % 2 ? 'F' : 'M'}</Gender><Position>${at}</Position><Pictures Primary="pic${i + 1}">pic${i + 1}</Pictures></Individual>`,
    );
    pictures.push(`<Picture ID="pic${i + 1}"><Path>C:\\Photos\\Photo-${i * 7}.JPG</Path></Picture>`);
  }
  return `<GenoPro><Individuals>${people.join('')}</Individuals><Pictures>${pictures.join('')}</Pictures></GenoPro>`;
}

/** The page's fake host: a folder dialog that answers /pics and a listing of its pictures. */
function hostChannel(count) {
  const png = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
  const listing = Array.from({ length: count }, (_, i) => ({ name: `photo-${i}.jpg`, isFile: true, isDir: false }));
  window.webkit = {
    messageHandlers: {
      tressolind: {
        async postMessage({ cmd }) {
          // The host answers in a task of its own, as the real one does.
          await new Promise((resolve) => setTimeout(resolve, 0));
          if (cmd === 'initial_files') return [];
          if (cmd === 'open_dialog') return ['/pics'];
          if (cmd === 'list_dir') return listing;
          if (cmd === 'read_file') return png;
          throw new Error(`unknown command: ${cmd}`);
        },
      },
    },
  };
}

async function openDocument(page, xml) {
  await page.setInputFiles('#file', { name: 'photos.xml', mimeType: 'application/xml', buffer: Buffer.from(xml) });
  await page.waitForFunction(() => document.getElementById('docName').value === 'photos');
  // Picture mode is a stored preference: turned on unless it already is.
  const on = await page.evaluate(() => JSON.parse(localStorage.getItem('tressolind:prefs') ?? '{}').pictureMode === true);
  if (!on) await page.evaluate(() => window.__tressolind.runCommand('pictureMode'));
}

const browser = await startBrowser();
const xml = documentXml();

// ---- a plain browser: the folder chooser's files -----------------------------------
const { page } = browser;
await page.goto(browser.url);
await page.waitForFunction(() => document.body.dataset.ready === 'true');
await openDocument(page, xml);
// The command wires the chooser; the files are then handed to it as a chosen folder would be.
await page.evaluate(() => window.__tressolind.runCommand('linkPhotos'));
const browserRuns = await page.evaluate(
  async ({ count, runs }) => {
    const png = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    for (let i = 0; i < count; i++) transfer.items.add(new File([png], `photo-${i}.jpg`, { type: 'image/jpeg' }));
    const input = document.getElementById('photoFolder');
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const times = [];
    for (let i = 0; i < runs; i++) {
      input.files = transfer.files;
      const start = performance.now();
      input.dispatchEvent(new Event('change'));
      await frame();
      await frame();
      times.push(performance.now() - start);
    }
    return {
      times,
      status: document.getElementById('status2').textContent,
      drawn: document.querySelectorAll('#world image[href^="blob:"]').length,
    };
  },
  { count: PICTURES, runs: RUNS },
);

// ---- the desktop host: the folder listed by the host ------------------------------
// One page at a time: a page in the background gets no animation frames.
// Each run is a first link in a freshly loaded editor (the pictures are then
// read in the background); the last run also waits until all are drawn.
await page.close();
const tab = await browser.newPage();
await tab.addInitScript(hostChannel, PICTURES);
const hostRuns = { times: [] };
for (let i = 0; i < RUNS; i++) {
  await tab.goto(browser.url);
  await tab.waitForFunction(() => document.body.dataset.ready === 'true');
  await openDocument(tab, xml);
  const run = await tab.evaluate(async ({ people, last }) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const shown = () => document.querySelectorAll('#world image[href^="blob:"]').length;
    // The editor has drawn a few times before the user links photos.
    for (let warm = 0; warm < 3; warm++) await window.__tressolind.runCommand('selectNone');
    await frame();
    // An ordinary redraw of the same window, for comparison.
    const before = performance.now();
    await window.__tressolind.runCommand('selectNone');
    await frame();
    await frame();
    const redraw = performance.now() - before;
    const start = performance.now();
    await window.__tressolind.runCommand('linkPhotos');
    await frame();
    await frame();
    const ms = performance.now() - start;
    if (last) while (shown() < people && performance.now() - start < 30000) await frame();
    return { ms, redraw, all: performance.now() - start, drawn: shown(), status: document.getElementById('status2').textContent };
  }, { people: PEOPLE, last: i === RUNS - 1 });
  hostRuns.times.push(run.ms);
  (hostRuns.redraws ??= []).push(run.redraw);
  Object.assign(hostRuns, run);
}

await browser.close();

const ms = (x) => `${x.toFixed(1)} ms`;
console.log(`linking ${PICTURES} pictures with ${PEOPLE} photos shown in picture mode (median of ${RUNS}, until drawn):`);
console.log(`  plain browser (chosen folder):  ${ms(median(browserRuns.times))}  [${browserRuns.status}; ${browserRuns.drawn} photos drawn]`);
console.log(`  desktop host (folder listing):  ${ms(median(hostRuns.times))}  [${hostRuns.status}; an ordinary redraw of that window: ${ms(median(hostRuns.redraws))}]`);
console.log(`  desktop host, from linking until all ${PEOPLE} shown pictures are read and drawn: ${ms(hostRuns.all)}  [${hostRuns.drawn} drawn]`);
