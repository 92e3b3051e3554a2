// The Problem Spotter and GEDCOM as the page calls the WebAssembly core:
// wired, failures reach JavaScript with their message, and a corpus file
// imports with its letters intact.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { corpusFiles, loadCore } from './support.mjs';

const core = await loadCore();

const GEDCOM = [
  '0 HEAD', '1 CHAR ANSI', '0 @I1@ INDI', '1 NAME Mia /M\xfcller/', '1 SEX F', '1 BIRT', '2 DATE 1 JAN 1950',
  '1 FAMS @F1@', '0 @I2@ INDI', '1 NAME Kid', '1 BIRT', '2 DATE 1955', '1 FAMC @F1@', '2 PEDI adopted',
  '0 @F1@ FAM', '1 WIFE @I1@', '1 CHIL @I2@', '0 TRLR', '',
].join('\r\n');

test('a GEDCOM file imports from its bytes, finds its problems and exports again', () => {
  const bytes = Uint8Array.from(GEDCOM, (c) => c.charCodeAt(0));
  assert.equal(core.gedcomCharset(bytes), 'CP1252');
  const doc = core.importGedcom(bytes);
  try {
    assert.equal(doc.displayName('ind00001'), 'Mia Müller');
    assert.equal(doc.attr('PedigreeLinks#1', 'PedigreeLink'), 'Adopted');
    assert.deepEqual(core.findProblems(doc, '2025-06-01'), []);
    doc.setAttr('PedigreeLinks#1', 'PedigreeLink', 'Biological');
    assert.deepEqual(core.findProblems(doc, '2025-06-01'), [
      { id: 'ind00002', category: 'data', message: 'Kid was born when the mother was 5 years old' },
    ]);
    const text = core.exportGedcom(doc);
    assert.match(text, /^0 HEAD\r\n1 SOUR Tressolind\r\n/);
    assert.match(text, /\r\n1 NAME Mia \/Müller\/\r\n/);
    const records = core.parseGedcom(text);
    assert.deepEqual(records.map((r) => r.tag), ['HEAD', 'INDI', 'INDI', 'FAM', 'TRLR']);
    assert.deepEqual(records[3].children[0], { tag: 'WIFE', value: '@I00001@', children: [] });
  } finally {
    doc.delete();
  }
});

test('what is not GEDCOM is refused with its message', () => {
  assert.throws(() => core.importGedcom(new TextEncoder().encode('just text\n')), { message: 'Not a GEDCOM file' });
});

test('a corpus GEDCOM file in Mac Roman imports with its accents', { skip: corpusFiles('gedcom', '.ged').length === 0 }, () => {
  const file = corpusFiles('gedcom', '.ged').find((f) => f.endsWith('Hasselblatt.ged'));
  const doc = core.importGedcom(new Uint8Array(readFileSync(file)));
  try {
    assert.equal(doc.summary().people, 11718);
    assert.ok(core.exportGedcom(doc).includes('1 NAME Britta /Görres/\r\n'));
  } finally {
    doc.delete();
  }
});
