// Linked photos: which files are linked, and which linked file a picture of
// the document shows, by the names its Path element gives.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore, loadPageModule } from './support.mjs';

const core = await loadCore();
// The photo module reaches the dialogs, which listen on the window when loaded.
globalThis.window ??= { addEventListener() {} };
const photos = await loadPageModule('page/src/shell/photos.ts');

const XML = `<GenoPro><Pictures>
<Picture ID="pic1"><Path>C:\\Photos\\Anna.JPG</Path></Picture>
<Picture ID="pic2"><Path Relative="rel/Bob.png" FileUnique="uniq.png" Report="rep.png">D:/gone/missing.png</Path></Picture>
<Picture ID="pic3"><Path FileUnique="X:\\u\\uniq.png" Report="rep.png"></Path></Picture>
<Picture ID="pic4"><Path Report="\\\\server\\share\\REP.PNG"/></Picture>
<Picture ID="pic5"><Path>first.jpg</Path><Name>x</Name></Picture>
<Picture ID="pic6"><Path>/home/u/nowhere.jpg</Path></Picture>
<Picture ID="pic7"><Name>no path</Name></Picture>
</Pictures></GenoPro>`;

const file = (name, type = '') => new File([new Uint8Array([1, 2, 3])], name, { type });

describe('linking and matching photos', () => {
  const doc = core.Document.parse(XML);
  const link = (files) => photos.linkPhotos(files);

  test('nothing is shown before anything is linked', () => {
    assert.equal(photos.photoUrl(doc, 'pic1', core), undefined);
    assert.equal(photos.linkedCount(), 0);
  });

  test('pictures are linked by type or by name; other files are skipped', () => {
    const count = link([
      file('anna.jpg'),
      file('Bob.png', 'image/png'),
      file('uniq.png'),
      file('rep.png'),
      file('first.JPG'),
      file('notes.txt', 'text/plain'),
      file('scan', 'image/tiff'),
      file('movie.mp4', 'video/mp4'),
      file('archive.jpg.zip'),
    ]);
    assert.equal(count, 6);
    assert.equal(photos.linkedCount(), 6);
  });

  test('each picture shows the first of its names that is linked, whatever the folders and letter case', () => {
    const byName = (name) => photos.photoUrl(core.Document.parse(`<GenoPro><Pictures><Picture ID="p"><Path>${name}</Path></Picture></Pictures></GenoPro>`), 'p', core);
    const cases = [
      // [picture, the linked file it shows (null: none)]
      ['pic1', 'anna.jpg'], // a Windows path from another computer
      ['pic2', 'Bob.png'], // Path text not linked: Relative
      ['pic3', 'uniq.png'], // empty text and no Relative: FileUnique
      ['pic4', 'rep.png'], // only Report, a network path
      ['pic5', 'first.JPG'],
      ['pic6', null],
      ['pic7', null],
      ['nothing', null],
      ['', null],
    ];
    for (const [id, shows] of cases) {
      const url = photos.photoUrl(doc, id, core);
      if (shows === null) assert.equal(url, undefined, id);
      else assert.equal(url, byName(shows), `${id} shows ${shows}`);
      if (shows !== null) assert.match(url, /^blob:/, id);
    }
    // Different files have different addresses.
    assert.equal(new Set(['pic1', 'pic2', 'pic3', 'pic4', 'pic5'].map((id) => photos.photoUrl(doc, id, core))).size, 5);
  });

  test('a name linked again means the file linked last, and the old address is released', async () => {
    const before = photos.photoUrl(doc, 'pic1', core);
    assert.equal(link([file('ANNA.jpg', 'image/jpeg')]), 1);
    const after = photos.photoUrl(doc, 'pic1', core);
    assert.notEqual(after, before);
    assert.equal(photos.linkedCount(), 6);
    await assert.rejects(fetch(before));
    assert.deepEqual(new Uint8Array(await (await fetch(after)).arrayBuffer()), new Uint8Array([1, 2, 3]));
  });
});

describe('adding a photo to a person', () => {
  test('links the file and makes its new picture the person’s main picture', () => {
    const doc = core.Document.parse(
      '<GenoPro><Individuals><Individual ID="ind1"><Pictures Primary="pic1">pic1</Pictures></Individual></Individuals>' +
        '<Pictures><Picture ID="pic1"><Path>old.jpg</Path></Picture></Pictures></GenoPro>',
    );
    const id = photos.addPhotoToPerson(core, doc, 'ind1', file('New Face.webp'));
    assert.equal(id, 'pic00002');
    assert.equal(doc.pathText('ind1', 'Pictures'), 'pic00002, pic1');
    assert.equal(doc.pathText(id, 'Name'), 'New Face');
    assert.match(photos.photoUrl(doc, id, core), /^blob:/);
    assert.equal(doc.summary().pictures, 2);
    doc.delete();
  });
});
