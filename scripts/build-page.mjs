// Builds the page into dist/: one script and one style sheet under assets/
// with content-hashed names, the icon, and index.html naming those assets.
// The WebAssembly core (build/wasm/web, a single script) is bundled into the
// page script. Files whose content did not change are left untouched, so the
// host's asset table is only rebuilt when the page really changed.
import { existsSync } from 'node:fs';
import { mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const dist = path.join(root, 'dist');
const assets = path.join(dist, 'assets');
const core = path.join(root, 'build/wasm/web/tressolind-core.js');
const staticDir = path.join(root, 'page/static');

if (!existsSync(core)) {
  console.error(`build-page: ${path.relative(root, core)} is missing; run scripts/build-wasm first`);
  process.exit(1);
}

let result;
try {
  result = await esbuild.build({
    absWorkingDir: root,
    entryPoints: { main: 'page/src/main.ts' },
    bundle: true,
    format: 'iife',
    platform: 'browser',
    target: ['es2022'],
    minify: process.env.TRESSOLIND_PAGE_DEBUG !== "1",
    legalComments: 'none',
    charset: 'utf8',
    outdir: assets,
    entryNames: '[name]-[hash]',
    assetNames: '[name]-[hash]',
    alias: { 'tressolind-core': core },
    metafile: true,
    write: false,
    logLevel: 'warning',
  });
} catch {
  // esbuild has already printed the errors.
  process.exit(1);
}

/** Writes `content` unless the file already holds exactly it. */
async function writeIfChanged(file, content) {
  const bytes = Buffer.from(content);
  try {
    if ((await readFile(file)).equals(bytes)) return;
  } catch {
    // missing: write it
  }
  await mkdir(path.dirname(file), { recursive: true });
  await writeFile(file, bytes);
}

const outputs = result.outputFiles;
const script = outputs.filter((f) => f.path.endsWith('.js'));
const style = outputs.filter((f) => f.path.endsWith('.css'));
if (script.length !== 1 || style.length !== 1 || outputs.length !== 2) {
  console.error(`build-page: expected one script and one style sheet, got ${outputs.map((f) => path.basename(f.path)).join(', ')}`);
  process.exit(1);
}

for (const file of outputs) await writeIfChanged(file.path, file.contents);
// Assets of earlier builds would otherwise pile up (and end up in the host).
const keep = new Set(outputs.map((f) => path.basename(f.path)));
for (const name of await readdir(assets)) {
  if (!keep.has(name)) await rm(path.join(assets, name), { recursive: true, force: true });
}

await writeIfChanged(path.join(dist, 'favicon.svg'), await readFile(path.join(staticDir, 'favicon.svg')));

let html = await readFile(path.join(staticDir, 'index.html'), 'utf8');
for (const [placeholder, file] of [
  ['/assets/main.js', script[0]],
  ['/assets/main.css', style[0]],
]) {
  if (!html.includes(`"${placeholder}"`)) {
    console.error(`build-page: page/static/index.html does not reference ${placeholder}`);
    process.exit(1);
  }
  html = html.replace(`"${placeholder}"`, `"/assets/${path.basename(file.path)}"`);
}
await writeIfChanged(path.join(dist, 'index.html'), html);

console.log(`page: dist/assets/${path.basename(script[0].path)} (${Math.round(script[0].contents.length / 1024)} KiB), dist/assets/${path.basename(style[0].path)}`);
