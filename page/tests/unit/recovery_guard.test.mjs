// The editor state's undo and redo over the core's journal, and the recovery
// copy: undo and redo give back exactly the documents before and after, a
// protected document stays out of the recovery copy also when undo brings it
// back, and a large document's copy waits for a pause in the editing.
import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { loadCore, loadPageModule } from './support.mjs';

// Local storage as the page has it.
const stored = new Map();
globalThis.localStorage = {
  getItem: (key) => (stored.has(key) ? stored.get(key) : null),
  setItem: (key, value) => stored.set(key, String(value)),
  removeItem: (key) => stored.delete(key),
};
// Toasts have no page to show in.
globalThis.document ??= { getElementById: () => null };

const core = await loadCore();
const state = await loadPageModule('page/tests/unit/editor_state_entry.ts');

const person = (id, x) => `<Individual ID="${id}"><Position>${x},0</Position><Gender>M</Gender></Individual>`;
const docXml = (name, people) =>
  `<GenoPro><Global><ActiveGenoMap>One</ActiveGenoMap></Global><GenoMaps><GenoMap Name="One"/><GenoMap Name="Two"/></GenoMaps>` +
  `<Individuals>${people}</Individuals><Labels><Label><Text>${name}</Text></Label></Labels></GenoPro>`;
const SMALL = docXml('small', person('ind1', 0) + person('ind2', 100));
const recovered = () => (stored.has('tressolind:last') ? JSON.parse(stored.get('tressolind:last')).xml : null);

describe('undo and redo in the editor state', () => {
  let s;
  beforeEach(() => {
    s = state.createState(core);
    state.setDocument(core.Document.parse(SMALL));
  });

  test('each change is one step; undo and redo give back the documents exactly; the selection keeps what exists', () => {
    const texts = [s.document.toXml()];
    const changes = [
      (st) => st.document.setPathText('ind1', 'Position', '40,0'),
      (st) => state.setSelection([core.addIndividual(st.document, 'F', 200, 0, '', '')]),
      (st) => core.deleteObjects(st.document, ['ind2']),
      () => {},
    ];
    for (const change of changes) {
      assert.equal(state.transact(change), true);
      texts.push(s.document.toXml());
    }
    assert.equal(s.undoStack.length, 4);
    const handle = s.document;
    for (let k = texts.length - 1; k > 0; k--) {
      assert.equal(state.undo(), true);
      assert.equal(s.document.toXml(), texts[k - 1]);
    }
    assert.equal(s.document, handle, 'undo changes the document in place');
    assert.deepEqual(s.selection, [], 'the new person is gone, and so is its selection');
    assert.equal(state.undo(), false);
    for (let k = 1; k < texts.length; k++) {
      assert.equal(state.redo(), true);
      assert.equal(s.document.toXml(), texts[k]);
    }
    assert.equal(s.redoStack.length, 0);
    state.undo();
    state.transact((st) => st.document.setPathText('ind1', 'Gender', 'F'));
    assert.equal(s.redoStack.length, 0, 'a change empties redo');
  });

  test('a change that replaces the document, and a failing one, are undone by one step', () => {
    const before = s.document.toXml();
    state.transact((st) => {
      st.document.setPathText('ind1', 'Gender', 'F');
      state.setDocument(core.Document.blank());
    });
    assert.equal(s.document.toXml(), core.Document.blank().toXml());
    state.undo();
    assert.equal(s.document.toXml(), before);

    const ok = state.transact((st) => {
      st.document.setPathText('ind2', 'Position', '0,999');
      throw new Error('half done');
    });
    assert.equal(ok, false);
    state.undo();
    assert.equal(s.document.toXml(), before);
  });

  test('switching maps outside a change is kept by undo, as the state the change started from', () => {
    s.document.activeMap = 'Two';
    state.storeRecovery();
    const switched = s.document.toXml();
    state.transact((st) => st.document.setPathText('ind1', 'Position', '70,0'));
    s.document.activeMap = 'One';
    state.storeRecovery();
    const edited = s.document.toXml();
    state.undo();
    assert.equal(s.document.toXml(), switched);
    state.redo();
    assert.equal(s.document.toXml(), edited);
  });
});

describe('protection and the recovery copy', () => {
  test('a protected document stays out of the recovery copy, also when undo brings it back', () => {
    const st = state.createState(core);
    state.setDocument(core.Document.parse(SMALL));
    state.protectCurrentDocument();
    state.storeRecovery();
    assert.equal(recovered(), null);
    const secret = st.document.toXml();

    // A plain file replaces it: its copy is written.
    state.replaceDocument(core.Document.parse(docXml('plain', person('ind9', 0))));
    state.endProtection();
    state.storeRecovery();
    assert.match(recovered(), /plain/);
    // Undo to the protected document: protected again, and the copy is gone.
    state.undo();
    assert.equal(st.document.toXml(), secret);
    assert.equal(state.isProtected(), true);
    assert.equal(recovered(), null);
    // Redo: the plain file again, and its copy.
    state.redo();
    assert.match(st.document.toXml(), /plain/);
    assert.equal(state.isProtected(), false);
    assert.match(recovered(), /plain/);
    // Back to the protected one: what is edited from it stays out too.
    state.undo();
    state.transact((s) => s.document.setPathText('ind1', 'Gender', 'F'));
    assert.equal(state.isProtected(), true);
    assert.equal(recovered(), null, 'edits of it too');
  });

  test('a large document is written after a pause, a small one at once; keep-recovery off removes it', () => {
    const st = state.createState(core);
    state.setDocument(core.Document.parse(SMALL));
    state.endProtection();
    stored.clear();
    state.transact((s) => s.document.setPathText('ind1', 'Gender', 'F'));
    assert.match(recovered(), /<Gender>F<\/Gender>/, 'small: at once');
    assert.equal(state.recoveryWaiting(), false);

    let people = '';
    for (let k = 0; k < 1600; k++) people += person(`p${k}`, k * 60);
    state.setDocument(core.Document.parse(docXml('large', people)));
    stored.clear();
    state.transact((s) => s.document.setPathText('p5', 'Gender', 'F'));
    assert.equal(recovered(), null, 'large: not inside the edit');
    assert.equal(state.recoveryWaiting(), true);
    state.flushRecovery();
    assert.match(recovered(), /ID="p5"><Position>300,0<\/Position><Gender>F</);

    state.transact((s) => s.document.setPathText('p6', 'Gender', 'F'));
    st.keepRecovery = false;
    state.storeRecovery();
    assert.equal(state.recoveryWaiting(), false, 'nothing waits once keeping a copy is off');
    assert.equal(recovered(), null);
    st.keepRecovery = true;
  });
});
