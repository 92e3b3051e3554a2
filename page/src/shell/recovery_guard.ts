// Keeps the recovery copy from undoing the encryption of documents that came
// out of encrypted storage. The recovery copy is plain XML in local storage;
// a document opened from an encrypted file or from the case library (or filed
// in the library) must not be written there. While such a document, or one
// edited from it, is current, the recovery copy is removed instead of written.
//
// Undo can bring a protected document back after a plain file was opened. The
// undo journal keeps a label with every whole document it takes away (the
// number from protectionLabel) and hands it back with the document, so undo
// and redo put protection back exactly as it was for that document.

let guarding = false;

/** The current document came from (or went into) encrypted storage. */
export function protectCurrentDocument(): void {
  guarding = true;
}

/**
 * A plain document replaced the current one (an ordinary file was opened or
 * imported). A protected document left behind on the undo stack keeps its
 * label there. The argument is accepted for the callers that pass the state.
 */
export function endProtection(_s?: unknown): void {
  guarding = false;
}

/** The label the undo journal keeps with the current document when it is replaced. */
export function protectionLabel(): number {
  return guarding ? 1 : 0;
}

/** Undo or redo brought back a whole document with this label. */
export function restoreProtection(label: number): void {
  guarding = label === 1;
}

/** Whether the recovery copy may hold the current document. */
export function recoveryAllowed(): boolean {
  return !guarding;
}

/** Whether the current document is kept out of the recovery copy. */
export function isProtected(): boolean {
  return guarding;
}
