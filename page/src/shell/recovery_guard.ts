// Keeps the recovery copy from undoing the encryption of documents that came
// out of encrypted storage. The recovery copy is plain XML in local storage;
// a document opened from an encrypted file or from the case library (or filed
// in the library) must not be written there. While such a document, or one
// edited from it, is current, the recovery copy is removed instead of written.
//
// Undo can bring a protected document back after a plain file was opened, so
// when protection ends the snapshots then on the undo and redo stacks are
// remembered, and becoming current again turns protection back on.
import type { EditorState } from './state';

let guarding = false;
let protectedTexts = new Set<string>();

/** The current document came from (or went into) encrypted storage. */
export function protectCurrentDocument(): void {
  guarding = true;
}

/** A plain document replaced the current one (an ordinary file was opened). */
export function endProtection(s: EditorState): void {
  if (!guarding) return;
  guarding = false;
  // Whatever is on the stacks now may be an earlier state of the protected
  // document; snapshots that have already left the stacks cannot come back.
  protectedTexts = new Set([...s.undoStack, ...s.redoStack]);
}

/** Whether the recovery copy may hold this XML text of the current document. */
export function recoveryAllowed(xml: string): boolean {
  if (!guarding && protectedTexts.size > 0 && protectedTexts.has(xml)) guarding = true;
  return !guarding;
}

/** Whether the current document is kept out of the recovery copy. */
export function isProtected(): boolean {
  return guarding;
}
