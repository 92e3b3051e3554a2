// Page benchmark (not a test): the page's password envelope
// (page/src/platform/envelope.ts) in Chromium and, when the test host is
// built, in the desktop host's WebKitGTK. Measures one key derivation
// (PBKDF2-HMAC-SHA-256, 600,000 rounds), the longest pause of the page's
// thread while a key is derived, and encrypting and decrypting a 10 MB
// document with the key already derived.
// Run after scripts/build: node page/bench/crypto_bench.mjs
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as esbuild from 'esbuild';
import { startBrowser } from '../tests/e2e/harness.mjs';
import { root } from '../tests/unit/support.mjs';

const bundle = (
  await esbuild.build({
    absWorkingDir: root,
    entryPoints: ['page/src/platform/envelope.ts'],
    bundle: true,
    format: 'iife',
    globalName: 'TressolindEnvelope',
    target: ['es2020'],
    write: false,
    logLevel: 'error',
  })
).outputFiles[0].text + '\nglobalThis.TressolindEnvelope = TressolindEnvelope;\n';

// Runs in the page: everything it needs comes from the bundle above.
async function measure() {
  const E = globalThis.TressolindEnvelope;
  // After the editor has booted (compiling the core holds the page's thread for a while).
  while (document.body?.dataset.ready !== 'true') await new Promise((resolve) => setTimeout(resolve, 100));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const password = 'benchmark password';
  const salt = crypto.getRandomValues(new Uint8Array(16));

  // The page's thread while keys are derived: the longest gap between timer ticks.
  let longest = 0;
  let last = performance.now();
  const ticker = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, 4);
  const derive = [];
  for (let i = 0; i < 3; i++) {
    const start = performance.now();
    await E.deriveKey(password, salt);
    derive.push(performance.now() - start);
  }
  clearInterval(ticker);

  const key = await E.deriveKey(password, salt);
  const fixed = async () => key;
  const doc = new Uint8Array(10 * 1024 * 1024);
  for (let at = 0; at < doc.length; at += 65536) crypto.getRandomValues(doc.subarray(at, at + 65536));
  const encrypt = [];
  const decrypt = [];
  let sealed;
  for (let i = 0; i < 5; i++) {
    let start = performance.now();
    sealed = await E.encryptEnvelope(doc, password, fixed);
    encrypt.push(performance.now() - start);
    start = performance.now();
    const plain = await E.decryptEnvelope(sealed, password, fixed);
    decrypt.push(performance.now() - start);
    if (plain.length !== doc.length) throw new Error('round trip failed');
  }
  return {
    deriveKeyMs: Math.round(median(derive)),
    longestPauseWhileDerivingMs: Math.round(longest),
    encrypt10MBMs: Math.round(median(encrypt)),
    decrypt10MBMs: Math.round(median(decrypt)),
  };
}

// ---- Chromium -------------------------------------------------------------------
const browser = await startBrowser();
try {
  await browser.page.goto(browser.url);
  await browser.page.waitForFunction(() => document.body.dataset.ready === 'true');
  // Evaluated through the browser's debugging channel, which the page's policy does not govern.
  await browser.page.evaluate(bundle);
  console.log('Chromium', await browser.page.evaluate(measure));
} finally {
  await browser.close();
}

// ---- WebKitGTK in the desktop host ------------------------------------------------------
const hostBin = process.env.TRESSOLIND_HOST_BIN ?? path.join(root, 'build/native/host');
const testhost = path.join(hostBin, 'tressolind-testhost');
const xvfb = '/usr/bin/xvfb-run';
if (!existsSync(testhost) || (!process.env.DISPLAY && !existsSync(xvfb))) {
  console.log(`WebKitGTK: skipped (no ${testhost} or no X server)`);
} else {
  const work = mkdtempSync(path.join(os.tmpdir(), 'tressolind-crypto-bench-'));
  const probe = path.join(work, 'probe.js');
  const report = path.join(work, 'report.json');
  writeFileSync(
    probe,
    `${bundle}\n(async () => {\n  const post = (v) => window.webkit.messageHandlers.tressolindTest.postMessage(JSON.stringify(v));\n` +
      `  try { post(await (${measure.toString()})()); } catch (error) { post({ error: String(error) }); }\n})();\n`,
  );
  const env = {
    ...process.env,
    HOME: work,
    XDG_DATA_HOME: path.join(work, 'data'),
    XDG_CACHE_HOME: path.join(work, 'cache'),
    XDG_CONFIG_HOME: path.join(work, 'config'),
    TRESSOLIND_TEST_PROBE: probe,
    TRESSOLIND_TEST_REPORT: report,
  };
  const args = process.env.DISPLAY ? [testhost, []] : [xvfb, ['-a', '-s', '-screen 0 1280x1024x24', testhost]];
  const child = spawn(args[0], args[1], { env, stdio: 'ignore' });
  const end = Date.now() + 180_000;
  while (Date.now() < end && !(existsSync(report) && readFileSync(report, 'utf8').trim())) {
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const text = existsSync(report) ? readFileSync(report, 'utf8').trim() : '';
  console.log('WebKitGTK', text ? JSON.parse(text.split('\n').pop()) : 'no report');
  child.kill('SIGTERM');
  await new Promise((resolve) => child.once('exit', resolve));
  rmSync(work, { recursive: true, force: true });
}
