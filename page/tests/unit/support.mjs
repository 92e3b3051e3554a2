// Shared by the unit tests: the Node build of the core, the corpus of real
// files, and page modules bundled for Node.
import { existsSync, readdirSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const require = createRequire(import.meta.url);
const coreScript = path.join(root, 'build/wasm/node/tressolind-core.js');

let core;
/** One instance of the Node build of the core, shared by a test file. */
export function loadCore() {
  core ??= require(coreScript)();
  return core;
}

// Real files live beside the checkout (../shared/corpus), never in the repository.
const corpus = path.resolve(root, '../shared/corpus');

/** Paths of the corpus files of one kind ('genopro', 'gedcom'); empty when the corpus is absent. */
export function corpusFiles(kind, extension) {
  const dir = path.join(corpus, kind);
  if (!existsSync(dir)) return [];
  return readdirSync(dir)
    .filter((name) => name.toLowerCase().endsWith(extension))
    .sort()
    .map((name) => path.join(dir, name));
}

/**
 * Bundles a page module (TypeScript) for Node, with 'tressolind-core' pointing
 * at the Node build, and loads it.
 */
export async function loadPageModule(entry) {
  const esbuild = await import('esbuild');
  const dir = await mkdtemp(path.join(os.tmpdir(), 'tressolind-unit-'));
  const outfile = path.join(dir, `${path.basename(entry, '.ts')}.cjs`);
  try {
    await esbuild.build({
      absWorkingDir: root,
      entryPoints: [entry],
      bundle: true,
      platform: 'node',
      format: 'cjs',
      target: ['node20'],
      outfile,
      alias: { 'tressolind-core': coreScript },
      logLevel: 'error',
    });
    return require(outfile);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

/** XML text with the declaration line removed and every character and entity reference decoded. */
export function canonicalXml(text) {
  const named = { quot: '"', apos: "'", lt: '<', gt: '>', amp: '&' };
  return text
    .slice(text.indexOf('\n') + 1)
    .trimEnd()
    .replace(/&(#x[0-9a-f]+|#[0-9]+|quot|apos|lt|gt|amp);/gi, (_, ref) => {
      if (ref[0] !== '#') return named[ref];
      return String.fromCodePoint(ref[1] === 'x' || ref[1] === 'X' ? parseInt(ref.slice(2), 16) : Number(ref.slice(1)));
    });
}
