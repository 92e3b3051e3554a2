// The side panels' calls into the WebAssembly core: the People list as one
// plain object, "What this means", and custom tags with their values.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadCore } from './support.mjs';

const core = await loadCore();

const XML = `<GenoPro>
<Global><Tags ID="Individual"><TagData Name="RESI.Place"><DisplayName>Residence</DisplayName></TagData><DialogLayout Name="Other tab"><Tags>RESI.Place</Tags></DialogLayout></Tags></Global>
<Individuals>
<Individual ID="ann"><Name><First>Ann</First><Last>Lee</Last></Name><Gender>F</Gender><Birth><Date>1950</Date></Birth><Death><Date>2010</Date></Death><RESI><Place>Lyon<MAP><LATI>N45</LATI></MAP></Place></RESI></Individual>
<Individual ID="bob"><Name><First>Bob "B" O'Neill</First></Name><Gender>M</Gender></Individual>
<Individual ID="nobody"/>
</Individuals>
<Families><Family ID="fam"><Relation>Divorce</Relation></Family></Families>
<EmotionalRelationships><EmotionalRelationship EmotionalLink="FocusedOn" Entity1="ann" Entity2="bob"/></EmotionalRelationships>
</GenoPro>`;

function withDocument(fn) {
  const doc = core.Document.parse(XML);
  try {
    fn(doc);
  } finally {
    doc.delete();
  }
}

describe('people list', () => {
  test('comes back as one plain object with its rows in list order', () => {
    withDocument((doc) => {
      assert.deepEqual(core.peopleList(doc, ''), {
        total: 3,
        matches: 3,
        rows: [
          { id: 'ann', name: 'Ann Lee', named: true, years: '1950–2010', gender: 'F', map: 'GenoMap1' },
          { id: 'bob', name: 'Bob "B" O\'Neill', named: true, years: '', gender: 'M', map: 'GenoMap1' },
          { id: 'nobody', name: 'Unnamed', named: false, years: '', gender: '', map: 'GenoMap1' },
        ],
      });
      assert.deepEqual(core.peopleList(doc, 'LEE').rows.map((row) => row.id), ['ann']);
      assert.equal(core.yearsText(doc, 'ann'), '1950–2010');
      assert.equal(core.yearsText(doc, 'fam'), '');
    });
  });
});

describe('what this means', () => {
  test('explains lines in the given or the document notation, and nothing else', () => {
    withDocument((doc) => {
      assert.deepEqual(core.explainRelationship(doc, 'EmotionalRelationships#0', 'genopro'), {
        name: 'Focused on',
        text: "One person's attention centres on the other.",
        note: 'GenoPro notation. The arrow points from Ann Lee to Bob "B" O\'Neill.',
        glyph: { kind: 'emo', value: 'FocusedOn' },
      });
      const family = core.explainRelationship(doc, 'fam');
      assert.equal(family.name, 'Divorced');
      assert.equal(family.note, 'McGoldrick / MFI 2023 genogram');
      assert.deepEqual(family.glyph, { kind: 'family', value: 'Divorce' });
      assert.equal(core.explainRelationship(doc, 'ann', 'nsgc'), null);
      assert.equal(core.explainRelationship(doc, 'missing'), null);
    });
  });
});

describe('custom tags', () => {
  test('read, refuse, write and fill in fields', () => {
    withDocument((doc) => {
      assert.deepEqual(core.customFields(doc), [{ name: 'RESI.Place', display: 'Residence', description: '' }]);
      assert.deepEqual(core.customFields(doc, 'Family'), []);

      const bad = [{ name: '2nd', display: '', description: '' }, { name: 'ok', display: '', description: '' }];
      assert.equal(core.customFieldsProblem(bad), 'Field names may only contain letters, digits and _ : 2nd');
      assert.throws(() => core.setCustomFields(doc, bad), { message: 'Field names may only contain letters, digits and _ : 2nd' });

      core.setCustomFields(doc, [
        { name: 'RESI.Place', display: 'Residence', description: '' },
        { name: 'client_no', display: 'Client number', description: 'From intake' },
      ]);
      const tags = doc.toXml();
      assert.match(tags, /<DialogLayout Name="Other tab"><Tags>RESI.Place, client_no<\/Tags><\/DialogLayout>/);
      assert.match(tags, /<TagData Name="client_no"><DisplayName>Client number<\/DisplayName><Description>From intake<\/Description><\/TagData>/);

      core.setCustomFieldValue(doc, 'ann', 'client_no', ' 42 ');
      core.setCustomFieldValue(doc, 'ann', 'RESI.Place', '');
      assert.deepEqual(core.customFieldValues(doc, 'ann'), [
        { name: 'RESI.Place', display: 'Residence', description: '', value: '' },
        { name: 'client_no', display: 'Client number', description: 'From intake', value: '42' },
      ]);
      assert.equal(doc.pathText('ann', 'RESI/Place/MAP/LATI'), 'N45');
      assert.deepEqual(core.customFieldValues(doc, 'missing'), []);
      assert.throws(() => core.setCustomFieldValue(doc, 'missing', 'client_no', 'x'), { message: 'No object missing' });
    });
  });
});
