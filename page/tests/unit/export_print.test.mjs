// The rules of picture export and page layout that need no browser: the PNG
// size, photos embedded into the exported SVG, and the page layout's values.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore, loadPageModule } from './support.mjs';

const core = await loadCore();
const exportImage = await loadPageModule('page/src/shell/export_image.ts');
// The page layout module reaches the dialogs, which listen on the window when loaded.
globalThis.window ??= { addEventListener() {} };
const pageLayout = await loadPageModule('page/src/shell/page_layout.ts');

describe('PNG size', () => {
  test('three pixels per unit, scaled down so that no side passes 16,000 pixels', () => {
    const cases = [
      // [w, h, scale, width, height]
      [132, 144, 3, 396, 432],
      [400, 300, 3, 1200, 900],
      [10000, 500, 1.6, 16000, 800],
      [500, 10000, 1.6, 800, 16000],
      [90.5, 83.25, 3, 272, 250], // fractions round up
      [20000, 3, 0.8, 16000, 3],
    ];
    for (const [w, h, scale, width, height] of cases) {
      assert.deepEqual(exportImage.pngSize(w, h), { scale, width, height }, `${w} × ${h}`);
    }
  });

  test('a capped drawing is exactly 16,000 pixels on its long side, never one more', () => {
    // w × (16000 / w) is not always 16000 in floating point.
    for (let w = 5334; w < 200000; w += 997.3) {
      const size = exportImage.pngSize(w, w / 3);
      assert.equal(size.width, 16000, `width of ${w}`);
      assert.ok(size.height <= 16000);
    }
  });
});

test('the picture drawn for a PNG takes the pixel size as its own, and only its root changes', () => {
  const svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="-66 -66 900 700" width="900" height="700"><rect x="-66" width="900" height="700"/></svg>';
  assert.equal(
    exportImage.sizedForPixels(svg, 2700, 2100),
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="-66 -66 900 700" width="2700" height="2100"><rect x="-66" width="900" height="700"/></svg>',
  );
});

test('the picture drawn for a PNG loses only the attributes the editor reads', () => {
  const cases = [
    ['<g class="obj ind" data-id="I1"><text class="x" x="1">a class="b" &lt;c data-x="1"&gt;</text></g>', '<g><text x="1">a class="b" &lt;c data-x="1"&gt;</text></g>'],
    ['<rect data-route="a>b" x="1"/><path d="M0 0" class=\'hit\' />', '<rect x="1"/><path d="M0 0" />'],
    ['<g classic="1" xdata-a="2"><!-- <g class="c"> -->a class="b"</g>', '<g classic="1" xdata-a="2"><!-- <g class="c"> -->a class="b"</g>'],
    ['<desc>class="x"</desc><style>text{font-family:Arial}</style>', '<desc>class="x"</desc><style>text{font-family:Arial}</style>'],
    ['<g class="cut', '<g'],
  ];
  for (const [svg, want] of cases) assert.equal(exportImage.withoutEditorAttributes(svg), want, svg);
});

describe('photos embedded in the exported SVG', () => {
  const svg =
    '<svg><image href="blob:http://x/a?p=1&amp;q=2"/><image href="data:image/png;base64,AA=="/>' +
    '<image href="blob:http://x/b"/><image href="blob:http://x/a?p=1&amp;q=2"/><text>blob:http://x/b</text></svg>';

  test('each distinct photo is read once, by its real address, and replaced everywhere by its bytes', async () => {
    const read = [];
    const out = await exportImage.embedPictures(core, svg, async (url) => {
      read.push(url);
      return new Blob([url.endsWith('b') ? 'BB' : 'A'], { type: 'image/png' });
    });
    assert.deepEqual(read, ['blob:http://x/a?p=1&q=2', 'blob:http://x/b']);
    assert.equal(
      out,
      '<svg><image href="data:image/png;base64,QQ=="/><image href="data:image/png;base64,AA=="/>' +
        '<image href="data:image/png;base64,QkI="/><image href="data:image/png;base64,QQ=="/><text>blob:http://x/b</text></svg>',
    );
  });

  test('a photo that cannot be read ends the export with its reason', async () => {
    const failing = async () => {
      throw new exportImage.ExportError(exportImage.PHOTO_UNREADABLE);
    };
    await assert.rejects(exportImage.embedPictures(core, svg, failing), { message: exportImage.PHOTO_UNREADABLE });
  });

  test('a drawing without photos is left as it is, and nothing is read', async () => {
    const plain = '<svg><image href="data:image/png;base64,AA=="/></svg>';
    const out = await exportImage.embedPictures(core, plain, async () => assert.fail('nothing to read'));
    assert.equal(out, plain);
  });

  test('a large photo survives the conversion byte for byte', async () => {
    const bytes = new Uint8Array(200000).map((_, i) => (i * 7919) % 256);
    const url = await exportImage.dataUrlOf(new Blob([bytes], { type: 'image/jpeg' }));
    assert.ok(url.startsWith('data:image/jpeg;base64,'));
    assert.deepEqual(new Uint8Array(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64')), bytes);
  });
});

describe('page layout values', () => {
  test('pages across as typed: rounded, 1 when empty, zero or not a number, held to 1 to 10', () => {
    const cases = [
      ['3', 3],
      [' 4 ', 4],
      ['2.5', 3],
      ['0', 1],
      ['', 1],
      ['abc', 1],
      ['-2', 1],
      ['14', 10],
      ['1e9', 10],
    ];
    for (const [text, want] of cases) assert.equal(pageLayout.pagesAcrossFrom(text), want, JSON.stringify(text));
  });

  test('a stored layout is made sound before use, and the paper is printed in its orientation', () => {
    const papers = core.paperSizes();
    const cases = [
      // [stored, sound layout, printed paper width × height]
      [undefined, { paper: 'Letter', landscape: true, pagesWide: 1, title: true }, [279, 216]],
      [{ paper: 'A4', landscape: false, pagesWide: 3, title: false }, { paper: 'A4', landscape: false, pagesWide: 3, title: false }, [210, 297]],
      [{ paper: 'Folio', landscape: true, pagesWide: 14 }, { paper: 'Letter', landscape: true, pagesWide: 10, title: true }, [279, 216]],
      [{ paper: 'A3', landscape: 'no', pagesWide: '3', title: null }, { paper: 'A3', landscape: true, pagesWide: 1, title: true }, [420, 297]],
    ];
    for (const [stored, sound, [width, height]] of cases) {
      const layout = pageLayout.soundPageLayout(stored, papers);
      assert.deepEqual(layout, sound, JSON.stringify(stored));
      assert.deepEqual(pageLayout.printedPaperSize(layout, papers), { width, height }, JSON.stringify(stored));
    }
  });
});
