// The page's bridge: host calls inside the host, and each browser fallback.
import assert from 'node:assert/strict';
import { afterEach, beforeEach, describe, mock, test } from 'node:test';
import { loadPageModule } from './support.mjs';

const bridge = await loadPageModule('page/src/bridge/index.ts');

/** A stand-in for the host's channel: answers from `handlers`, records every call. */
function installHost(handlers) {
  const calls = [];
  globalThis.webkit = {
    messageHandlers: {
      tressolind: {
        async postMessage(message) {
          calls.push(message);
          const handler = handlers[message.cmd];
          if (!handler) throw new Error(`unknown command: ${message.cmd}`);
          return handler(message.args);
        },
      },
    },
  };
  return calls;
}

/** Just enough DOM for download links and window.open. */
function installBrowser() {
  const made = { links: [], opened: [], revoked: [] };
  globalThis.document = {
    body: { append() {} },
    createElement(tag) {
      const element = { tag, style: {}, clicked: 0, click() { this.clicked++; }, remove() {} };
      made.links.push(element);
      return element;
    },
  };
  globalThis.window = {
    open(...args) {
      made.opened.push(args);
      return null;
    },
  };
  mock.method(URL, 'createObjectURL', () => 'blob:test/1');
  mock.method(URL, 'revokeObjectURL', (url) => made.revoked.push(url));
  return made;
}

const b64 = (text) => Buffer.from(text).toString('base64');

beforeEach(() => {
  delete globalThis.webkit;
});
afterEach(() => {
  delete globalThis.webkit;
  delete globalThis.document;
  delete globalThis.window;
  mock.restoreAll();
  mock.timers.reset();
});

describe('launch files', () => {
  test('outside the host there are none', async () => {
    assert.equal(bridge.insideHost(), false);
    assert.deepEqual(await bridge.initialFiles(), []);
  });

  test('names and bytes arrive in order, as numbers or base64', async () => {
    installHost({
      initial_files: () => [
        { name: 'Family.GNO', bytes: [60, 63, 120] },
        { name: 'b.xml', bytes: b64('<?x') },
        { name: 'empty.gno', bytes: [] },
      ],
    });
    const files = await bridge.initialFiles();
    assert.deepEqual(
      files.map((f) => [f.name, Array.from(f.bytes)]),
      [['Family.GNO', [60, 63, 120]], ['b.xml', [60, 63, 120]], ['empty.gno', []]],
    );
    assert.ok(files[0].bytes instanceof Uint8Array);
  });

  test('a failed call leaves the page with nothing to open', async () => {
    installHost({
      initial_files: () => {
        throw new Error('broken');
      },
    });
    assert.deepEqual(await bridge.initialFiles(), []);
  });

  test('open-file events are handed to the page; malformed ones are ignored', () => {
    const target = new EventTarget();
    const got = [];
    const stop = bridge.listenOpenFile((file) => got.push([file.name, Array.from(file.bytes)]), target);
    target.dispatchEvent(new CustomEvent('open-file', { detail: { name: 'a.gno', bytes: [1, 2] } }));
    target.dispatchEvent(new CustomEvent('open-file', { detail: { name: 'b.gno', bytes: b64('hi') } }));
    target.dispatchEvent(new CustomEvent('open-file', { detail: { bytes: [1] } }));
    target.dispatchEvent(new CustomEvent('open-file', { detail: { name: 'c.gno', bytes: 5 } }));
    stop();
    target.dispatchEvent(new CustomEvent('open-file', { detail: { name: 'late.gno', bytes: [] } }));
    assert.deepEqual(got, [['a.gno', [1, 2]], ['b.gno', [104, 105]]]);
  });
});

describe('saveBytes', () => {
  const filters = [{ name: 'GenoPro document', extensions: ['gno'] }];

  test('inside the host: the dialog, then the whole file', async () => {
    const calls = installHost({ save_dialog: () => '/home/a/Family.gno', write_file: () => true });
    assert.equal(await bridge.saveBytes('Family.gno', 'Ünï', filters), true);
    assert.deepEqual(calls, [
      { cmd: 'save_dialog', args: { defaultName: 'Family.gno', filters } },
      { cmd: 'write_file', args: { path: '/home/a/Family.gno', bytes: b64('Ünï') } },
    ]);
  });

  test('cancelling the dialog writes nothing', async () => {
    const calls = installHost({ save_dialog: () => null, write_file: () => true });
    assert.equal(await bridge.saveBytes('x.gno', new Uint8Array([1]), filters), false);
    assert.equal(calls.length, 1);
  });

  // Inside the host a failed save is a failure the user is told of; a
  // download would land where nobody chose and look like a success.
  test('a failing host rejects with its reason and downloads nothing', async () => {
    installHost({ save_dialog: () => '/x.gno', write_file: () => { throw new Error('cannot write /x.gno: No space left on device'); } });
    const made = installBrowser();
    await assert.rejects(bridge.saveBytes('x.gno', new Blob(['abc']), filters), {
      message: 'cannot write /x.gno: No space left on device',
    });
    assert.deepEqual(made.links, []);
  });

  test('in a plain browser: a download', async () => {
    const made = installBrowser();
    mock.timers.enable({ apis: ['setTimeout'] });
    assert.equal(await bridge.saveBytes('report.html', '<p>', []), true);
    assert.equal(made.links[0].download, 'report.html');
    mock.timers.tick(2000);
    assert.deepEqual(made.revoked, ['blob:test/1']);
  });
});

describe('pickFiles', () => {
  const images = [{ name: 'Images', extensions: ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'webp'] }];

  test('outside the host the caller uses its file input', async () => {
    assert.equal(await bridge.pickFiles(images, { multiple: true }), undefined);
  });

  test('chosen files are read whole and named after the last component', async () => {
    const calls = installHost({
      open_dialog: () => ['C:\\photos\\Anna.JPG', '/home/a/b.bin'],
      read_file: ({ path }) => b64(path),
    });
    const files = await bridge.pickFiles(images, { multiple: true });
    assert.deepEqual(
      files.map((f) => [f.name, f.type, f.size]),
      [['Anna.JPG', 'image/jpeg', 18], ['b.bin', 'application/octet-stream', 13]],
    );
    assert.equal(await files[0].text(), 'C:\\photos\\Anna.JPG');
    assert.deepEqual(calls[0], { cmd: 'open_dialog', args: { filters: images, multiple: true, directory: false } });
  });

  test('a chosen folder yields its matching files, joined the way the folder is written', async () => {
    const read = [];
    const calls = installHost({
      open_dialog: () => ['C:\\photos\\'],
      list_dir: () => [
        { name: 'a.PNG', isFile: true, isDir: false },
        { name: 'notes.txt', isFile: true, isDir: false },
        { name: 'sub.png', isFile: false, isDir: true },
        { name: 'noext', isFile: true, isDir: false },
        { name: 'b.webp', isFile: true, isDir: false },
      ],
      read_file: ({ path }) => {
        read.push(path);
        return b64('x');
      },
    });
    const files = await bridge.pickFiles(images, { directory: true });
    assert.deepEqual(files.map((f) => [f.name, f.type]), [['a.PNG', 'image/png'], ['b.webp', 'image/webp']]);
    assert.deepEqual(read, ['C:\\photos\\a.PNG', 'C:\\photos\\b.webp']);
    assert.deepEqual(calls[0].args, { filters: undefined, multiple: false, directory: true }, 'no filters for a folder');
  });

  test('cancel gives an empty list; a failed read fails the call', async () => {
    installHost({ open_dialog: () => [] });
    assert.deepEqual(await bridge.pickFiles(images), []);
    installHost({ open_dialog: () => ['/a.png'], read_file: () => { throw new Error('cannot read /a.png'); } });
    await assert.rejects(bridge.pickFiles(images), /cannot read/);
  });
});

describe('openExternal', () => {
  test('inside the host the host opens it; a refusal is reported as false', async () => {
    const calls = installHost({ open_external: ({ url }) => {
      if (!url.startsWith('https://tressolind.org/')) throw new Error('address not allowed');
      return true;
    } });
    assert.equal(await bridge.openExternal('https://tressolind.org/download'), true);
    assert.equal(await bridge.openExternal('https://elsewhere.example/'), false);
    assert.deepEqual(calls.map((c) => c.args.url), ['https://tressolind.org/download', 'https://elsewhere.example/']);
  });

  test('in a plain browser: a new tab without opener', async () => {
    const made = installBrowser();
    assert.equal(await bridge.openExternal('https://tressolind.org/'), true);
    assert.deepEqual(made.opened, [['https://tressolind.org/', '_blank', 'noopener,noreferrer']]);
  });
});
