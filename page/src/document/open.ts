// Opening file bytes as a document: the single road by which files, launch
// files and dropped files become a Document.
import type { Document } from 'tressolind-core';
import { readContainerBytes } from './container';
import { loadCore } from './core';

/** A document read from a file, with what to tell the user when the file was damaged. */
export interface OpenedDocument {
  document: Document;
  /** "" when the file was read whole; otherwise what was wrong and what was read. */
  damage: string;
}

/**
 * Reads file bytes (.gno or bare XML) into a new Document. On failure it
 * rejects with an Error whose message is the one to show:
 * "Could not open ${name}: ${message}". Nothing is replaced here; the caller
 * swaps documents only when this succeeds. A damaged file that could still be
 * read opens, with `damage` saying so.
 */
export async function openDocumentFromBytes(name: string, bytes: Uint8Array): Promise<OpenedDocument> {
  try {
    const core = await loadCore();
    // The bytes go to the core as they are: a large document's text never
    // becomes a JavaScript string on the way.
    const { entry, data } = await readContainerBytes(core, bytes);
    const report = { mismatchedEndTags: 0, unclosedElements: 0, elementsAfterRoot: 0, checksumMatches: true };
    const document = core.Document.parseEntryReported(entry, data, report);
    try {
      return { document, damage: core.damageNotice(document, report, report.checksumMatches) };
    } catch (error) {
      document.delete();
      throw error;
    }
  } catch (error) {
    throw new Error(`Could not open ${name}: ${errorMessage(error)}`);
  }
}

/** As openDocumentFromBytes, for callers that need only the document. */
export async function openDocumentBytes(name: string, bytes: Uint8Array): Promise<Document> {
  return (await openDocumentFromBytes(name, bytes)).document;
}

export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}
