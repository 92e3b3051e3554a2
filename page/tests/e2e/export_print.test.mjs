// Exporting the active GenoMap as SVG and PNG, the Page Layout dialog,
// printing through the print sheet, and the page edges shown on the canvas.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { corpusFiles, loadCore } from '../unit/support.mjs';
import { clearToast, openEditor, openThroughInput, runCommand, saveByDownload, skipBrowser, startBrowser, toastText } from './harness.mjs';

const person = (id, gender, x, y) => `<Individual ID="${id}"><Gender>${gender}</Gender><Position GenoMap="GenoMap1">${x},${y}</Position></Individual>`;
const documentOf = (...people) =>
  `<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="GenoMap1"/></GenoMaps><Individuals>${people.join('')}</Individuals></GenoPro>`;
// A drawing 900 wide and 700 high (people with their captions and the margin).
const SQUARE = documentOf(person('I1', 'M', 0, 0), person('I2', 'F', 768, -556));
// The same drawing with a quadrant fill on the man, which is clipped to his symbol.
const SQUARE_CLIPPED = documentOf(
  '<Individual ID="I1"><Gender>M</Gender><Position GenoMap="GenoMap1">0,0</Position>' +
    '<Display><Colors><Gender><Fill Mask="1"/></Gender></Colors></Display></Individual>',
  person('I2', 'F', 768, -556),
);
// A drawing 10,000 wide: its PNG is capped at 16,000 pixels, a scale of 1.6.
const WIDE = documentOf(person('I1', 'M', 0, 0), person('I2', 'F', 9868, 0));

const corpus = corpusFiles('genopro', '.gno');
const corpusMap = corpus.find((file) => path.basename(file) === 'geno-small.gno') ?? corpus[0];

/** A .gno container of the XML text. */
function gnoOf(core, xml) {
  const bytes = Buffer.from(xml);
  return Buffer.from(core.frameContainer(new Uint8Array(bytes), new Uint8Array(zlib.deflateRawSync(bytes))));
}

/** The document in a .gno file, parsed by the Node build of the core. */
function documentIn(core, bytes) {
  const entry = core.locateDocumentEntry(new Uint8Array(bytes));
  const data = bytes.subarray(entry.offset, entry.offset + entry.length);
  return core.Document.parse(core.decodeUtf8(entry.method === 0 ? data : zlib.inflateRawSync(data)));
}

/** Width and height from a PNG's header. */
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', 'a PNG file');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** Pages of a PDF as Chromium writes it, with the first page's size in points. */
function pdfPages(bytes) {
  const text = bytes.toString('latin1');
  const box = text.match(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/);
  return { pages: (text.match(/\/Type\s*\/Page(?![s\w])/g) ?? []).length, width: Math.round(Number(box[1])), height: Math.round(Number(box[2])) };
}

/** Decodes a PNG in the page: how many of its sampled pixels are not white, and whether the corner is white. */
function pngInk(page, bytes) {
  return page.evaluate(async (base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }));
    // Sampled down no further than a quarter, so thin lines still show.
    const scale = Math.min(1, Math.max(0.25, 1500 / Math.max(bitmap.width, bitmap.height)));
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(bitmap.width * scale));
    canvas.height = Math.max(1, Math.round(bitmap.height * scale));
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let ink = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 224 && pixels[i + 3] > 128) ink++;
    return { ink, corner: Array.from(pixels.subarray(0, 4)) };
  }, Buffer.from(bytes).toString('base64'));
}

/** Fills the Page Layout dialog and presses OK (or Cancel). */
async function setPageLayout(page, { paper, orientation, across, title }, button = 'OK') {
  const done = runCommand(page, 'pageLayout');
  await page.waitForSelector('.page-layout');
  if (paper !== undefined) await page.selectOption('.page-layout select[name=paper]', paper);
  if (orientation !== undefined) await page.selectOption('.page-layout select[name=orientation]', orientation);
  if (across !== undefined) await page.fill('.page-layout input[name=pagesWide]', across);
  if (title !== undefined) await page.setChecked('.page-layout input[name=title]', title);
  await page.locator('.modal-foot .btn', { hasText: button }).click();
  await done;
}

const storedLayout = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('tressolind:prefs') ?? '{}').layout);

describe('exporting and printing', { skip: skipBrowser }, () => {
  let browser;
  let page;
  let core;

  before(async () => {
    core = await loadCore();
    browser = await startBrowser();
    page = browser.page;
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
  });

  test('SVG export is the export picture, named after the document and the GenoMap', async () => {
    await openThroughInput(page, 'report.GNO', gnoOf(core, SQUARE));
    await clearToast(page);
    const svg = await saveByDownload(page, 'exportSvg');
    assert.equal(svg.name, 'report - GenoMap1.svg');
    const doc = core.Document.parse(SQUARE);
    try {
      assert.equal(svg.bytes.toString('utf8'), core.exportPicture(doc, 'GenoMap1', {}).svg);
    } finally {
      doc.delete();
    }
    assert.equal(await toastText(page), 'SVG exported');
  });

  test('PNG export: three pixels per unit, at most 16,000 on a side, and the drawing is in it', async () => {
    const cases = [
      // [name, document, width, height]
      ['Square.xml', SQUARE, 2700, 2100],
      ['Wide.xml', WIDE, 16000, Math.ceil(144 * 1.6)],
    ];
    for (const [name, xml, width, height] of cases) {
      await openThroughInput(page, name, Buffer.from(xml));
      await clearToast(page);
      const png = await saveByDownload(page, 'exportPng');
      assert.equal(png.name, `${name.replace('.xml', '')} - GenoMap1.png`);
      assert.deepEqual(pngSize(png.bytes), { width, height }, name);
      const { ink, corner } = await pngInk(page, png.bytes);
      assert.ok(ink > 0, `${name}: the people are drawn`);
      assert.deepEqual(corner, [255, 255, 255, 255], `${name}: on white`);
      assert.equal(await toastText(page), 'PNG exported');
    }
  });

  test('a real GenoMap exports as a PNG of the expected size that is not blank', { skip: !corpusMap && 'no corpus beside the checkout' }, async () => {
    const bytes = await readFile(corpusMap);
    const doc = documentIn(core, bytes);
    let picture;
    try {
      picture = core.exportPicture(doc, doc.activeMap, {});
    } finally {
      doc.delete();
    }
    await openThroughInput(page, path.basename(corpusMap), bytes);
    const png = await saveByDownload(page, 'exportPng');
    const scale = Math.min(3, 16000 / Math.max(picture.w, picture.h));
    assert.deepEqual(pngSize(png.bytes), { width: Math.ceil(picture.w * scale), height: Math.ceil(picture.h * scale) });
    const { ink } = await pngInk(page, png.bytes);
    assert.ok(ink > 500, `a drawing with people and lines (${ink} ink pixels sampled)`);
  });

  test('inside the host: a cancelled save dialog writes nothing and says nothing; a chosen file is written', async () => {
    const tab = await browser.newPage();
    try {
      // The host's message channel, answering as a user would in its dialogs.
      await tab.addInitScript(() => {
        window.__hostCalls = [];
        window.__saveAnswers = [];
        window.webkit = {
          messageHandlers: {
            tressolind: {
              async postMessage({ cmd, args }) {
                if (cmd === 'write_file') {
                  window.__hostCalls.push({ cmd, path: args.path, head: atob(args.bytes).slice(0, 5) });
                  return true;
                }
                window.__hostCalls.push({ cmd, args });
                if (cmd === 'initial_files') return [];
                if (cmd === 'save_dialog') return window.__saveAnswers.shift() ?? null;
                throw new Error(`unknown command: ${cmd}`);
              },
            },
          },
        };
      });
      await openEditor(tab, browser.url);
      await openThroughInput(tab, 'Family.xml', Buffer.from(SQUARE));
      const calls = async (answers, command) => {
        await clearToast(tab);
        await tab.evaluate((given) => {
          window.__hostCalls = [];
          window.__saveAnswers = given;
        }, answers);
        await runCommand(tab, command);
        return tab.evaluate(() => window.__hostCalls);
      };

      for (const [command, name, filter] of [
        ['exportPng', 'Family - GenoMap1.png', { name: 'PNG', extensions: ['png'] }],
        ['exportSvg', 'Family - GenoMap1.svg', { name: 'SVG', extensions: ['svg'] }],
      ]) {
        assert.deepEqual(await calls([null], command), [{ cmd: 'save_dialog', args: { defaultName: name, filters: [filter] } }], command);
        assert.equal(await tab.locator('#toast.show').count(), 0, `${command}: nothing said when cancelled`);
      }

      const written = await calls(['/home/u/Family.png'], 'exportPng');
      assert.deepEqual(written.at(-1), { cmd: 'write_file', path: '/home/u/Family.png', head: '\x89PNG\r' });
      assert.equal(await toastText(tab), 'PNG exported');
    } finally {
      await tab.close();
    }
  });

  test('printing: one page centred, or pages across in rows, each laid out on the paper chosen', async () => {
    await openThroughInput(page, 'Family.xml', Buffer.from(SQUARE_CLIPPED));
    await page.evaluate(() => {
      window.__prints = 0;
      window.print = () => {
        window.__prints++;
      };
    });
    const sheet = () =>
      page.evaluate(() => {
        const root = document.getElementById('print-sheet');
        const svgAttributes = (svg) => ({
          viewBox: svg.getAttribute('viewBox'),
          width: svg.getAttribute('width'),
          height: svg.getAttribute('height'),
          fit: svg.getAttribute('preserveAspectRatio'),
        });
        const ids = [...root.querySelectorAll('[id]')].map((e) => e.id);
        return {
          sheets: document.querySelectorAll('#print-sheet').length,
          prints: window.__prints,
          style: root.querySelector(':scope > style').textContent.split('\n')[0],
          title: [...root.querySelectorAll('h1')].map((h) => [h.parentElement === root ? 'sheet' : 'first page', h.textContent]),
          single: [...root.querySelectorAll(':scope > svg')].map(svgAttributes),
          pages: [...root.querySelectorAll(':scope > .print-page')].map((p) => ({ h1: !!p.querySelector('h1'), ...svgAttributes(p.querySelector('svg')) })),
          ids: ids.length,
          // Every copy's clip paths are its own: no id of the sheet is used twice in the page.
          sharedIds: ids.filter((id) => document.querySelectorAll(`[id="${CSS.escape(id)}"]`).length !== 1),
        };
      });

    // The default layout: Letter, landscape, one page across, with the title.
    await runCommand(page, 'print');
    let printed = await sheet();
    assert.equal(printed.prints, 1);
    assert.equal(printed.style, '@page { size: 279mm 216mm; margin: 12mm; }');
    assert.deepEqual(printed.title, [['sheet', 'Family — GenoMap1']]);
    assert.deepEqual(printed.single, [{ viewBox: '-66 -66 900 700', width: '900', height: '700', fit: 'xMidYMid meet' }]);
    assert.deepEqual(printed.pages, []);
    assert.ok(printed.ids > 0, 'the drawing has clip paths');
    assert.deepEqual(printed.sharedIds, []);
    assert.deepEqual(pdfPages(await page.pdf({ preferCSSPageSize: true })), { pages: 1, width: 791, height: 612 });

    // A4 portrait, three pages across: two rows of three; printed again, the sheet is filled afresh.
    await setPageLayout(page, { paper: 'A4', orientation: 'portrait', across: '3', title: true });
    await runCommand(page, 'print');
    printed = await sheet();
    const pages = core.paginate({ x: -66, y: -66, w: 900, h: 700 }, { paper: 'A4', landscape: false, pagesWide: 3, title: true });
    assert.equal(printed.sheets, 1);
    assert.equal(printed.style, '@page { size: 210mm 297mm; margin: 12mm; }');
    assert.deepEqual(printed.title, [['first page', 'Family — GenoMap1']]);
    assert.deepEqual(printed.single, []);
    assert.deepEqual(
      printed.pages,
      pages.map((p, i) => ({ h1: i === 0, viewBox: `${p.x} ${p.y} ${p.w} ${p.h}`, width: null, height: null, fit: 'xMinYMin meet' })),
    );
    assert.deepEqual(printed.sharedIds, []);
    assert.deepEqual(pdfPages(await page.pdf({ preferCSSPageSize: true })), { pages: 6, width: 595, height: 842 });

    // Without the title; Ctrl+P prints too.
    await setPageLayout(page, { title: false });
    await page.locator('#stage').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+p');
    await page.waitForFunction(() => window.__prints === 3);
    printed = await sheet();
    assert.deepEqual(printed.title, []);
    assert.equal(printed.pages.length, 6);
    assert.deepEqual(pdfPages(await page.pdf({ preferCSSPageSize: true })).pages, 6);
  });

  test('Page Layout: the choice is kept in the preferences, shown again after a reload; Cancel keeps it', async () => {
    await setPageLayout(page, { paper: 'A3', orientation: 'landscape', across: '14', title: false });
    assert.deepEqual(await storedLayout(page), { paper: 'A3', landscape: true, pagesWide: 10, title: false });

    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    const done = runCommand(page, 'pageLayout');
    await page.waitForSelector('.page-layout');
    assert.deepEqual(
      await page.evaluate(() => {
        const form = document.querySelector('.page-layout');
        return [form.querySelector('[name=paper]').value, form.querySelector('[name=orientation]').value, form.querySelector('[name=pagesWide]').value, form.querySelector('[name=title]').checked];
      }),
      ['A3', 'landscape', '10', false],
    );
    assert.deepEqual(
      await page.$$eval('.page-layout select[name=paper] option', (options) => options.map((o) => o.textContent)),
      ['Letter', 'Legal', 'Tabloid', 'A4', 'A3'],
    );
    await page.selectOption('.page-layout select[name=paper]', 'Legal');
    await page.locator('.modal-foot .btn', { hasText: 'Cancel' }).click();
    await done;
    assert.deepEqual(await storedLayout(page), { paper: 'A3', landscape: true, pagesWide: 10, title: false });

    await setPageLayout(page, { across: '' });
    assert.equal((await storedLayout(page)).pagesWide, 1);
  });

  test('Display Page Layout draws each page edge and number behind the map, following the layout', async () => {
    await openThroughInput(page, 'Family.xml', Buffer.from(SQUARE));
    await setPageLayout(page, { paper: 'A4', orientation: 'portrait', across: '3' });
    const overlay = () =>
      page.evaluate(() => {
        const world = document.getElementById('world');
        const boxes = [...world.querySelectorAll(':scope > rect.pagebox')];
        const numbers = [...world.querySelectorAll(':scope > text.pagenum')];
        const firstObject = [...world.children].findIndex((e) => e.classList.contains('obj'));
        const lastPagePart = Math.max(...[...boxes, ...numbers].map((e) => [...world.children].indexOf(e)));
        return {
          boxes: boxes.map((r) => ['x', 'y', 'width', 'height'].map((a) => Number(r.getAttribute(a)))),
          numbers: numbers.map((t) => [t.textContent, Number(t.getAttribute('x')), Number(t.getAttribute('y'))]),
          behind: boxes.length === 0 || lastPagePart < firstObject,
          stroke: boxes[0] && getComputedStyle(boxes[0]).stroke,
        };
      });
    assert.deepEqual((await overlay()).boxes, [], 'off at first');

    await runCommand(page, 'showPages');
    const shown = await overlay();
    const pages = core.paginate({ x: -66, y: -66, w: 900, h: 700 }, { paper: 'A4', landscape: false, pagesWide: 3, title: true });
    assert.deepEqual(shown.boxes, pages.map((p) => [p.x, p.y, p.w, p.h]));
    assert.deepEqual(shown.numbers, pages.map((p, i) => [String(i + 1), p.x + 6, p.y + 14]));
    assert.equal(shown.behind, true);
    assert.equal(shown.stroke, 'rgb(147, 197, 253)');

    // A new layout redraws the edges at once: one page centred on the drawing.
    await setPageLayout(page, { across: '1' });
    assert.equal((await overlay()).boxes.length, 1);
    await runCommand(page, 'showPages');
    assert.deepEqual((await overlay()).boxes, []);
  });

  test('the menus offer export, page layout and printing, and none of them is disabled', async () => {
    const entry = (label) =>
      page.evaluate((wanted) => {
        const item = [...document.querySelectorAll('.menu-pop button')].find((b) => b.querySelector('.menu-label')?.textContent === wanted);
        return item ? { disabled: item.disabled, key: item.querySelector('kbd')?.textContent ?? '' } : null;
      }, label);
    await page.locator('#menubar > button', { hasText: 'File' }).click();
    assert.deepEqual(await entry('Page Layout…'), { disabled: false, key: '' });
    assert.deepEqual(await entry('Print…'), { disabled: false, key: 'Ctrl+P' });
    await page.locator('.menu-pop button', { hasText: 'Export' }).first().hover();
    await page.waitForSelector('.menu-pop[data-level="1"]');
    assert.deepEqual(await entry('Export PNG Image…'), { disabled: false, key: '' });
    assert.deepEqual(await entry('Export SVG Image…'), { disabled: false, key: '' });
    await page.keyboard.press('Escape');
    await page.locator('#menubar > button', { hasText: 'View' }).click();
    assert.deepEqual(await entry('Display Page Layout'), { disabled: false, key: '' });
    await page.keyboard.press('Escape');
    assert.deepEqual(browser.problems, []);
  });
});
