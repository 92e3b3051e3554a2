// Photos in the editor: the notice after opening a document with pictures,
// linking a folder in a plain browser, the status count, pictures in symbols
// and in the Details tab, adding, replacing and removing a person's photo,
// dropping pictures on the window, the exported SVG carrying its pictures,
// and a folder linked through the desktop host whose pictures are read only
// when drawn.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { clearToast, dropFiles, openEditor, openThroughInput, runCommand, saveByDownload, shown, skipBrowser, startBrowser, toastText } from './harness.mjs';

// A one-pixel PNG: real picture bytes, whatever the name's extension says.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');

// Anna's picture was linked on another computer under a Windows path; the
// second picture is referenced by nobody. Bob has no photo.
const FAMILY = `<?xml version="1.0" encoding="UTF-8"?><GenoPro><GenoMaps><GenoMap Name="GenoMap1"/></GenoMaps><Individuals>
<Individual ID="ind1"><Name><First>Anna</First></Name><Gender>F</Gender><Position GenoMap="GenoMap1">0,0</Position><Pictures Primary="pic1">pic1</Pictures></Individual>
<Individual ID="ind2"><Name><First>Bob</First></Name><Gender>M</Gender><Position GenoMap="GenoMap1">200,0</Position></Individual>
</Individuals><Pictures><Picture ID="pic1"><Path>C:\\Photos\\Anna.JPG</Path><Name>Anna</Name></Picture><Picture ID="pic2"><Path Relative="old/unused.png"/></Picture></Pictures></GenoPro>`;

/** The picture drawn inside a person's symbol, or null. */
function symbolPicture(page, id) {
  return page.evaluate((objectId) => {
    const image = document.querySelector(`#world [data-id="${objectId}"] image`);
    return image ? image.getAttribute('href') ?? image.getAttribute('xlink:href') : null;
  }, id);
}

/** Clicks a person's symbol and waits until it is the selection. */
async function select(page, id) {
  const box = await page.locator(`#world [data-id="${id}"]`).first().boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 4);
  await page.waitForFunction((objectId) => document.getElementById('props').dataset.selection === objectId, id);
}

/** Runs a command that opens a file chooser and answers it with `files`. */
async function choose(page, command, files) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), runCommand(page, command)]);
  await chooser.setFiles(files);
  return chooser;
}

/** The document as saved: XML text through the download. */
async function savedXml(page) {
  return (await saveByDownload(page, 'saveXml')).bytes.toString('utf8');
}

describe('photos', { skip: skipBrowser }, () => {
  let browser;
  let page;
  let folder;

  before(async () => {
    browser = await startBrowser();
    page = browser.page;
    // A photo folder: Anna's picture under another letter case, the same
    // name again in a sub-folder (taken as it comes), a picture nobody uses
    // and a file that is not a picture.
    folder = await mkdtemp(path.join(os.tmpdir(), 'tressolind-photos-'));
    await mkdir(path.join(folder, 'more'));
    await writeFile(path.join(folder, 'anna.jpg'), PNG);
    await writeFile(path.join(folder, 'more', 'Anna.jpg'), PNG);
    await writeFile(path.join(folder, 'carl.PNG'), PNG);
    await writeFile(path.join(folder, 'notes.txt'), 'not a picture');
    await openEditor(page, browser.url);
  });

  after(async () => {
    await browser?.close();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  test('opening a document with pictures tells how to show them; the status says none are linked', async () => {
    await openThroughInput(page, 'Family.xml', Buffer.from(FAMILY));
    assert.equal(await toastText(page, /referenced/), '2 photos referenced. Use File › Link photo folder… to show them.');
    assert.match((await shown(page)).status2, /Photos not linked$/);
    await select(page, 'ind1');
    assert.match(await page.textContent('#props'), /“Anna” isn't loaded\. Use File › Link photo folder… to show it\./);
  });

  test('linking a folder links its pictures by name, shows the count and draws them in picture mode', async () => {
    await clearToast(page);
    const chooser = await choose(page, 'linkPhotos', folder);
    assert.equal(await chooser.element().getAttribute('id'), 'photoFolder');
    // anna.jpg twice (one entry), carl.PNG; notes.txt is skipped.
    assert.equal(await toastText(page, /linked/), '3 photos linked');
    assert.match((await shown(page)).status2, /2 photos linked$/);

    // The Details tab shows the photo once linked, picture mode or not.
    await page.locator('#props img.photo').waitFor();
    assert.match(await page.getAttribute('#props img.photo', 'src'), /^blob:/);
    assert.equal(await symbolPicture(page, 'ind1'), null);

    await runCommand(page, 'pictureMode');
    assert.match(await symbolPicture(page, 'ind1'), /^blob:/);
    assert.equal(await symbolPicture(page, 'ind2'), null);
    // The picture is decoded and shown, not a broken link.
    const loaded = await page.evaluate(async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      return image.naturalWidth;
    }, await symbolPicture(page, 'ind1'));
    assert.equal(loaded, 1);
  });

  test('the exported SVG carries its pictures as data', async () => {
    const { bytes } = await saveByDownload(page, 'exportSvg');
    const svg = bytes.toString('utf8');
    assert.match(svg, /<image [^>]*href="data:image\/(png|jpeg);base64,iVBORw0KGgo/);
    assert.doesNotMatch(svg, /blob:/);
  });

  test('adding a photo puts the new picture first; removing it keeps the picture in the document', async () => {
    await select(page, 'ind2');
    await clearToast(page);
    const chooser = await choose(page, 'addPhoto', { name: 'Bob at sea.png', mimeType: 'image/png', buffer: PNG });
    assert.equal(await chooser.element().getAttribute('id'), 'photoFile');
    await page.waitForFunction(() => document.querySelector('#world [data-id="ind2"] image') !== null);
    assert.match(await symbolPicture(page, 'ind2'), /^blob:/);
    assert.match((await shown(page)).status2, /3 photos linked$/);
    assert.ok(await page.locator('#props button', { hasText: 'Replace photo…' }).isVisible());

    let xml = await savedXml(page);
    assert.match(xml, /<Picture ID="pic00003"><Path Relative="Bob at sea.png">Bob at sea.png<\/Path><Name>Bob at sea<\/Name><\/Picture>/);
    assert.match(xml, /<Pictures Primary="pic00003">pic00003<\/Pictures>/);

    await page.locator('#props').getByRole('button', { name: 'Remove', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('#world [data-id="ind2"] image') === null);
    xml = await savedXml(page);
    assert.match(xml, /<Pictures>pic00003<\/Pictures>/);
    assert.match(xml, /<Picture ID="pic00003">/);

    // One undo gives the photo back.
    await runCommand(page, 'undo');
    await page.waitForFunction(() => document.querySelector('#world [data-id="ind2"] image') !== null);
  });

  test('a photo needs one selected person', async () => {
    await runCommand(page, 'selectNone');
    for (const command of ['addPhoto', 'removePhoto']) {
      await clearToast(page);
      await runCommand(page, command);
      assert.equal(await toastText(page), 'Select a person first.', command);
    }
  });

  test('dropping files links the pictures among them; one picture dropped on a person becomes that person’s photo', async () => {
    await clearToast(page);
    await dropFiles(page, '#canvas', [
      { name: 'readme.txt', bytes: Buffer.from('text') },
      { name: 'dora.webp', bytes: PNG },
    ]);
    assert.equal(await toastText(page, /linked/), '1 photos linked');
    assert.match((await shown(page)).status2, /4 photos linked$/);

    await runCommand(page, 'undo'); // Bob without a photo again
    await page.waitForFunction(() => document.querySelector('#world [data-id="ind2"] image') === null);
    await clearToast(page);
    await dropFiles(page, '#world [data-id="ind2"]', [{ name: 'bob.png', bytes: PNG }]);
    assert.equal(await toastText(page, /linked/), '1 photos linked');
    await page.waitForFunction(() => document.querySelector('#world [data-id="ind2"] image') !== null);
    assert.match(await savedXml(page), /<Pictures Primary="pic00003">pic00003<\/Pictures>.*<Picture ID="pic00003"><Path Relative="bob.png">/s);
  });

  test('a plain browser on a phone links several chosen pictures', async () => {
    const tab = await browser.newPage();
    await tab.addInitScript(() => {
      Object.defineProperty(navigator, 'userAgent', { get: () => 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)' });
    });
    try {
      await openEditor(tab, browser.url);
      const rounds = [
        [[{ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('x') }], 'No images selected'],
        [[{ name: 'a.png', mimeType: 'image/png', buffer: PNG }, { name: 'b.jpeg', mimeType: 'image/jpeg', buffer: PNG }], '2 photos linked'],
      ];
      for (const [files, message] of rounds) {
        await clearToast(tab);
        const chooser = await choose(tab, 'linkPhotos', files);
        assert.equal(await chooser.element().getAttribute('id'), 'photoPick');
        assert.ok(chooser.isMultiple());
        assert.equal(await toastText(tab), message);
      }
    } finally {
      await tab.close();
    }
  });
});

describe('photos linked through the desktop host', { skip: skipBrowser }, () => {
  let browser;
  let tab;

  before(async () => {
    browser = await startBrowser();
    tab = await browser.newPage();
    // The host's message channel: the folder dialog answers /pics, whose
    // listing holds pictures, a sub-folder and a text file; one picture
    // cannot be read. Every read is counted; saving writes to /out.
    await tab.addInitScript((png) => {
      window.__reads = [];
      const files = { 'Anna.JPG': png, 'bob.png': png, 'broken.jpg': null };
      window.webkit = {
        messageHandlers: {
          tressolind: {
            async postMessage({ cmd, args }) {
              if (cmd === 'initial_files') return [];
              if (cmd === 'open_dialog') return args.directory ? ['/pics'] : [];
              if (cmd === 'list_dir') {
                return [
                  ...Object.keys(files).map((name) => ({ name, isFile: true, isDir: false })),
                  { name: 'notes.txt', isFile: true, isDir: false },
                  { name: 'holiday.jpg', isFile: false, isDir: true },
                ];
              }
              if (cmd === 'save_dialog') return `/out/${args.defaultName}`;
              if (cmd === 'write_file') {
                window.__written = atob(args.bytes);
                return true;
              }
              if (cmd === 'read_file') {
                window.__reads.push(args.path);
                // Reading takes a moment, as from a disk.
                await new Promise((resolve) => setTimeout(resolve, 200));
                const bytes = files[args.path.slice('/pics/'.length)];
                if (!bytes) throw new Error(`cannot read ${args.path}: Permission denied`);
                return bytes;
              }
              throw new Error(`unknown command: ${cmd}`);
            },
          },
        },
      };
    }, PNG.toString('base64'));
    await openEditor(tab, browser.url);
  });

  after(async () => {
    await browser?.close();
  });

  test('the folder is listed, not read; pictures are read when drawn and an unreadable one is skipped', async () => {
    const xml = FAMILY.replace('<Individual ID="ind2">', '<Individual ID="ind2"><Pictures Primary="pic2">pic2</Pictures>')
      .replace('<Path Relative="old/unused.png"/>', '<Path Relative="D:\\x\\BROKEN.jpg"/>');
    await openThroughInput(tab, 'Family.xml', Buffer.from(xml));
    await clearToast(tab);
    await runCommand(tab, 'linkPhotos');
    assert.equal(await toastText(tab, /linked/), '3 photos linked');
    assert.deepEqual(await tab.evaluate(() => window.__reads), []);

    await runCommand(tab, 'pictureMode');
    await tab.waitForFunction(() => document.querySelector('#world [data-id="ind1"] image') !== null);
    // The unreadable picture is unlinked; the others still show.
    await tab.waitForFunction(() => /2 photos linked$/.test(document.getElementById('status2').textContent));
    assert.equal(await symbolPicture(tab, 'ind2'), null);
    assert.deepEqual((await tab.evaluate(() => window.__reads)).sort(), ['/pics/Anna.JPG', '/pics/broken.jpg']);
    assert.deepEqual(browser.problems, []);
  });

  test('an export made before its pictures were read still carries them', async () => {
    const xml = FAMILY.replace('<Individual ID="ind2">', '<Individual ID="ind2"><Pictures Primary="pic2">pic2</Pictures>')
      .replace('<Path Relative="old/unused.png"/>', '<Path>bob.png</Path>');
    await openThroughInput(tab, 'Bob.xml', Buffer.from(xml));
    // Linked afresh: nothing of the folder has been read yet.
    await runCommand(tab, 'linkPhotos');
    const pictureMode = await tab.evaluate(() => JSON.parse(localStorage.getItem('tressolind:prefs') ?? '{}').pictureMode === true);
    if (!pictureMode) await runCommand(tab, 'pictureMode');
    await runCommand(tab, 'exportSvg');
    const svg = await tab.evaluate(() => window.__written);
    assert.equal((svg.match(/href="data:image\/(png|jpeg);base64,/g) ?? []).length, 2);
    assert.deepEqual(browser.problems, []);
  });
});
