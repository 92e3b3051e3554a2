// The icon set in Chromium: every listed name draws stroke-only artwork inside
// the 24 × 24 box, no two icons share a drawing, and the text-less command
// buttons get theirs. The icon module is bundled on its own and run on a blank
// page, so the test needs neither the core nor the built editor. It also writes
// contact sheets of the whole set (light and dark) to build/ for review.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';
import { root } from '../unit/support.mjs';
import { CHROMIUM, skipBrowser } from './harness.mjs';

/** The names the editor's menus and toolbars refer to, in their listed order. */
const NAMES = [
  'male', 'female', 'pet', 'partner', 'son', 'daughter', 'parents', 'relation', 'label', 'arrange',
  'undo', 'redo', 'download', 'image', 'printer', 'folder', 'file', 'search', 'plus', 'minus',
  'fit', 'alert', 'moon', 'sun', 'chevron', 'trash', 'users', 'map', 'photo', 'check',
  'more', 'save', 'cut', 'copy', 'paste', 'child', 'wizard', 'twins', 'linkChild', 'linkParent',
  'linkMate', 'secret', 'immigration', 'cultures', 'separation', 'sepRepaired', 'divorce', 'divRepaired', 'household', 'table',
  'find', 'invert', 'center', 'generation', 'ancestors', 'descendants', 'enlarge', 'reduce', 'grid', 'snapgrid',
  'legend', 'emotions', 'info', 'index', 'caretaker', 'entity', 'socialRel', 'hline', 'figure', 'hyperlink',
  'chevronLeft', 'chevronRight', 'bookmark', 'arrow', 'pen', 'eraser', 'move', 'gedcom', 'logo',
];

/** The icon module as a script that defines the global `Icons`. */
async function iconScript() {
  const esbuild = await import('esbuild');
  const result = await esbuild.build({
    absWorkingDir: root,
    entryPoints: ['page/src/shell/icons.ts'],
    bundle: true,
    format: 'iife',
    globalName: 'Icons',
    target: ['es2020'],
    write: false,
    logLevel: 'error',
  });
  return result.outputFiles[0].text;
}

/** A contact sheet: every icon at 18 and 16 pixels with its name. */
async function writeSheet(page, file, { background, color }) {
  await page.setContent(`<!doctype html><html><head><style>
    body { margin: 0; background: ${background}; color: ${color}; font: 11px system-ui, sans-serif; }
    #sheet { display: grid; grid-template-columns: repeat(8, 104px); gap: 4px; padding: 10px; width: max-content; }
    .cell { display: flex; flex-direction: column; align-items: center; gap: 3px; padding: 6px 0; }
    .pair { display: flex; gap: 10px; align-items: center; }
    .name { opacity: 0.8; }
  </style></head><body><div id="sheet"></div></body></html>`);
  await page.addScriptTag({ content: await iconScript() });
  await page.evaluate(() => {
    const sheet = document.getElementById('sheet');
    for (const name of [...window.Icons.ICON_NAMES, 'close']) {
      const cell = document.createElement('div');
      cell.className = 'cell';
      const pair = document.createElement('div');
      pair.className = 'pair';
      pair.append(window.Icons.icon(name, 18), window.Icons.icon(name, 16));
      const label = document.createElement('div');
      label.className = 'name';
      label.textContent = name;
      cell.append(pair, label);
      sheet.append(cell);
    }
  });
  await page.locator('#sheet').screenshot({ path: file });
}

describe('icon set', { skip: skipBrowser }, () => {
  let context;
  let page;
  let profile;

  before(async () => {
    profile = await mkdtemp(path.join(os.tmpdir(), 'tressolind-icons-'));
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    page = context.pages()[0] ?? (await context.newPage());
    await page.setContent('<!doctype html><html><body></body></html>');
    await page.addScriptTag({ content: await iconScript() });
  });

  after(async () => {
    await context?.close();
    if (profile) await rm(profile, { recursive: true, force: true });
  });

  test('the listed names, each known, plus the close icon', async () => {
    const { names, known, close } = await page.evaluate(() => ({
      names: [...window.Icons.ICON_NAMES],
      known: window.Icons.ICON_NAMES.filter((name) => window.Icons.hasIcon(name)),
      close: window.Icons.hasIcon('close'),
    }));
    assert.deepEqual(names, NAMES);
    assert.deepEqual(known, NAMES);
    assert.equal(close, true);
  });

  test('every icon is stroke-only artwork inside the 24 × 24 box, drawn once', async () => {
    const drawn = await page.evaluate(() => {
      const host = document.body.appendChild(document.createElement('div'));
      return [...window.Icons.ICON_NAMES, 'close'].map((name) => {
        const svg = window.Icons.icon(name, 24);
        host.append(svg);
        const box = svg.getBBox();
        const strokeWidth = Number(svg.getAttribute('stroke-width'));
        return {
          name,
          paths: [...svg.querySelectorAll('path')].map((path) => path.getAttribute('d')),
          elements: [...svg.querySelectorAll('*')].map((node) => node.tagName),
          filled: [...svg.querySelectorAll('[fill], [style]')].length,
          attributes: {
            viewBox: svg.getAttribute('viewBox'),
            fill: svg.getAttribute('fill'),
            stroke: svg.getAttribute('stroke'),
            cap: svg.getAttribute('stroke-linecap'),
            join: svg.getAttribute('stroke-linejoin'),
            strokeWidth,
          },
          // The geometry grown by half the stroke: what actually gets painted.
          painted: [box.x, box.y, box.x + box.width, box.y + box.height].map((v, i) => v + (i < 2 ? -1 : 1) * strokeWidth / 2),
        };
      });
    });
    const outside = [];
    for (const { name, paths, elements, filled, attributes, painted } of drawn) {
      assert.ok(paths.length > 0 && paths.every((d) => d && d.trim()), `${name} draws at least one path`);
      assert.ok(elements.every((tag) => tag === 'path'), `${name} is made of paths only`);
      assert.equal(filled, 0, `${name} has no fill or style of its own`);
      assert.deepEqual(attributes, { viewBox: '0 0 24 24', fill: 'none', stroke: 'currentColor', cap: 'round', join: 'round', strokeWidth: 1.75 });
      if (painted[0] < 0 || painted[1] < 0 || painted[2] > 24 || painted[3] > 24) outside.push(`${name} ${painted.map((v) => v.toFixed(2)).join(' ')}`);
    }
    assert.deepEqual(outside, [], 'icons whose painted box leaves 0..24');
    const byDrawing = new Map();
    for (const { name, paths } of drawn) {
      const key = paths.join('|');
      assert.ok(!byDrawing.has(key), `${name} draws the same as ${byDrawing.get(key)}`);
      byDrawing.set(key, name);
    }
  });

  test('sizes, unknown names and names that are not icons', async () => {
    const result = await page.evaluate(() => {
      const sized = window.Icons.icon('male', 16);
      const fallback = window.Icons.icon('male');
      return {
        size16: [sized.getAttribute('width'), sized.getAttribute('height')],
        sizeDefault: [fallback.getAttribute('width'), fallback.getAttribute('height')],
        // Names inherited by every object are not icons and draw nothing.
        unknown: ['nosuch', 'constructor', 'toString', '__proto__', ''].map((name) => [
          window.Icons.hasIcon(name),
          window.Icons.icon(name).childElementCount,
        ]),
      };
    });
    assert.deepEqual(result.size16, ['16', '16']);
    assert.deepEqual(result.sizeDefault, ['18', '18']);
    assert.deepEqual(result.unknown, Array(5).fill([false, 0]));
  });

  test('text-less command buttons get their icon once, 16 px when small', async () => {
    const buttons = await page.evaluate(() => {
      const bar = document.body.appendChild(document.createElement('div'));
      for (const [cmd, cls, text] of [
        ['undo', '', ''],
        ['theme', 'small', ''],
        ['panelLeft', '', '  '],
        ['save', '', 'Save'],
        ['nosuch', '', ''],
      ]) {
        const button = bar.appendChild(document.createElement('button'));
        button.dataset.cmd = cmd;
        if (cls) button.className = cls;
        button.textContent = text;
      }
      window.Icons.decorateCommandButtons(bar);
      window.Icons.decorateCommandButtons(bar);
      const moon = window.Icons.icon('moon').querySelector('path').getAttribute('d');
      return [...bar.children].map((button) => ({
        cmd: button.dataset.cmd,
        icons: [...button.querySelectorAll('svg')].map((svg) => svg.getAttribute('width')),
        moon: button.querySelector('path')?.getAttribute('d') === moon,
      }));
    });
    assert.deepEqual(buttons, [
      { cmd: 'undo', icons: ['18'], moon: false },
      { cmd: 'theme', icons: ['16'], moon: true },
      { cmd: 'panelLeft', icons: ['18'], moon: false },
      { cmd: 'save', icons: [], moon: false },
      { cmd: 'nosuch', icons: [], moon: false },
    ]);
  });

  test('contact sheets for review', async () => {
    const dir = path.join(root, 'build');
    await mkdir(dir, { recursive: true });
    const sheet = await context.newPage();
    try {
      await writeSheet(sheet, path.join(dir, 'icons-sheet.png'), { background: '#ffffff', color: '#1f2937' });
      await writeSheet(sheet, path.join(dir, 'icons-sheet-dark.png'), { background: '#111827', color: '#e5e7eb' });
    } finally {
      await sheet.close();
    }
  });
});
