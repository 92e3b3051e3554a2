// Which documents may go into the recovery copy: never one that came from
// encrypted storage, nor an earlier state of it that undo brings back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { loadPageModule } from './support.mjs';

test('a protected document stays out of the recovery copy, also when undo brings it back', async () => {
  const guard = await loadPageModule('page/src/shell/recovery_guard.ts');
  const stacks = { undoStack: [], redoStack: [] };
  assert.equal(guard.recoveryAllowed('<A/>'), true, 'plain documents are kept');

  guard.protectCurrentDocument();
  assert.equal(guard.recoveryAllowed('<B/>'), false);
  assert.equal(guard.recoveryAllowed('<B edited/>'), false, 'edits of it too');

  // A plain file replaces it; the protected states wait on the undo stack.
  stacks.undoStack.push('<A/>', '<B/>', '<B edited/>');
  guard.endProtection(stacks);
  assert.equal(guard.recoveryAllowed('<C/>'), true);
  // Undo to an earlier state of the protected document: protected again,
  // and so is what is edited from there.
  assert.equal(guard.recoveryAllowed('<B edited/>'), false);
  assert.equal(guard.recoveryAllowed('<B edited again/>'), false);
  assert.equal(guard.isProtected(), true);
});
