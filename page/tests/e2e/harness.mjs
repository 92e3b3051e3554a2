// Shared by the browser tests: the built page (dist/) served with the host's
// content-security policy, and Chromium with a fresh profile that records
// console errors, page errors and policy violations.
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { servePage } from '../../../scripts/serve.mjs';
import { root } from '../unit/support.mjs';

export const CHROMIUM = '/usr/bin/chromium';

/** A reason to skip browser tests, or false when they can run. */
export const skipBrowser = !existsSync(CHROMIUM) && 'no Chromium at /usr/bin/chromium';

/**
 * Starts the server and a browser. Returns { url, context, page, problems,
 * newPage(), close() }; `problems` collects console errors, page errors and
 * policy violations of every page opened through it.
 */
export async function startBrowser({ viewport = { width: 1280, height: 800 }, acceptDownloads = true } = {}) {
  const { server, url } = await servePage({ root: path.join(root, 'dist'), port: 0 });
  const profile = await mkdtemp(path.join(os.tmpdir(), 'tressolind-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport,
    acceptDownloads,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  // Violations are reported as events in the page; collect them from the start.
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`CSP violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const problems = [];
  const watch = (page) => {
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    return page;
  };
  const page = watch(context.pages()[0] ?? (await context.newPage()));
  return {
    url,
    context,
    page,
    problems,
    async newPage() {
      return watch(await context.newPage());
    },
    async close() {
      await context.close();
      await new Promise((resolve) => server.close(resolve));
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** Loads the editor (optionally with a query such as "?theme=dark") and waits until it has started. */
export async function openEditor(page, url, query = '') {
  const response = await page.goto(new URL(query, url).href);
  await page.waitForSelector('body[data-ready="true"]');
  return response;
}

/** The text of the toast once it shows `pattern` (or anything). */
export async function toastText(page, pattern = /./) {
  await page.locator('#toast.show').filter({ hasText: pattern }).waitFor();
  return page.textContent('#toast');
}

/** Hides the toast so the next message can be awaited. */
export async function clearToast(page) {
  await page.evaluate(() => {
    const toast = document.getElementById('toast');
    toast.classList.remove('show');
    toast.textContent = '';
  });
}

/** What the window shows of the current document. */
export function shown(page) {
  return page.evaluate(() => ({
    name: document.getElementById('docName').value,
    status: document.getElementById('status').textContent,
    status2: document.getElementById('status2').textContent,
    people: document.querySelectorAll('#world g.obj.ind').length,
    startCard: !document.getElementById('empty').hidden,
    undo: !document.getElementById('undoBtn').disabled,
    redo: !document.getElementById('redoBtn').disabled,
  }));
}

/** Runs a command id through the page's dispatcher, as its buttons do. */
export function runCommand(page, id, arg) {
  return page.evaluate(([command, argument]) => window.__tressolind.runCommand(command, argument), [id, arg]);
}

/** Opens a file through the hidden file input and waits until the window is redrawn or a message shows. */
export async function openThroughInput(page, name, buffer) {
  await clearToast(page);
  // Every redraw rewrites the status line: emptied here, it tells when the open finished.
  await page.evaluate(() => {
    document.getElementById('status').textContent = '';
  });
  await page.setInputFiles('#file', { name, mimeType: 'application/octet-stream', buffer });
  await page.waitForFunction(
    () => document.getElementById('toast').classList.contains('show') || document.getElementById('status').textContent !== '',
  );
}

/** Runs a command that saves and returns the downloaded file's name and bytes. */
export async function saveByDownload(page, command) {
  const [download] = await Promise.all([page.waitForEvent('download'), runCommand(page, command)]);
  const { readFile } = await import('node:fs/promises');
  return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
}

/** Drops files (name and bytes each) on an element of the page, as the desktop's drag and drop would. */
export async function dropFiles(page, selector, files) {
  await page.evaluate(
    ([target, list]) => {
      const transfer = new DataTransfer();
      for (const { name, base64 } of list) {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], name));
      }
      const element = document.querySelector(target);
      element.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      element.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    },
    [selector, files.map(({ name, bytes }) => ({ name, base64: Buffer.from(bytes).toString('base64') }))],
  );
}
