// The Details forms' calls into the WebAssembly core: one plain object per
// form, null for what does not resolve, and refusals as Errors carrying the
// user's message.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { loadCore } from './support.mjs';

const core = await loadCore();

const XML = `<GenoPro>
<Individuals>
<Individual ID="ann"><Name><First>Ann</First></Name><Gender>F</Gender><Death><Date>1990</Date></Death></Individual>
<Individual ID="kid"/>
</Individuals>
<Families><Family ID="fam"><Relation>Divorce</Relation></Family></Families>
<PedigreeLinks><PedigreeLink PedigreeLink="Parent" Family="fam" Individual="ann"/><PedigreeLink PedigreeLink="Foster" Family="fam" Individual="kid"/></PedigreeLinks>
</GenoPro>`;

test('forms cross as plain objects; unknown objects are null; refusals are Errors with their message', () => {
  const doc = core.Document.parse(XML);
  try {
    const family = core.detailsForm(doc, 'fam', 'genopro');
    assert.equal(family.title, 'Ann');
    assert.equal(family.line, '1 children · fam');
    assert.equal(family.values.relation, 'Divorce');
    assert.deepEqual(family.meaning.glyph, { kind: 'family', value: 'Divorce' });
    assert.deepEqual(family.parentFamilies, []);

    const kid = core.detailsForm(doc, 'kid');
    assert.deepEqual(kid.parentFamilies, [{ link: 'PedigreeLinks#1', family: 'fam', kind: 'Foster', caption: 'Ann' }]);
    assert.equal(kid.meaning, null);

    assert.equal(core.detailsForm(doc, 'nobody'), null);
    assert.equal(core.pregnancyStatusProblem(doc, 'ann', 'Pregnancy'), 'Clear the recorded death date before marking an ongoing pregnancy.');
    assert.throws(() => core.setPregnancyStatus(doc, 'ann', 'Pregnancy'), { message: 'Clear the recorded death date before marking an ongoing pregnancy.' });
    assert.throws(() => core.setPathAttribute(doc, 'nobody', 'Display', 'Color', '#000000'), { message: 'No object nobody' });

    const choices = core.detailsChoices();
    assert.deepEqual(choices.relations[0], { value: '', label: 'Not specified' });
    assert.equal(choices.socialConnections.length, 30);
  } finally {
    doc.delete();
  }
});
