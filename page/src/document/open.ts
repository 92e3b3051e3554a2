// Opening file bytes as a document: the single road by which files, launch
// files and dropped files become a Document.
import type { Document } from 'tressolind-core';
import { readContainer } from './container';
import { loadCore } from './core';

/**
 * Reads file bytes (.gno or bare XML) into a new Document. On failure it
 * rejects with an Error whose message is the one to show:
 * "Could not open ${name}: ${message}". Nothing is replaced here; the caller
 * swaps documents only when this succeeds.
 */
export async function openDocumentBytes(name: string, bytes: Uint8Array): Promise<Document> {
  try {
    const core = await loadCore();
    return core.Document.parse(await readContainer(core, bytes));
  } catch (error) {
    throw new Error(`Could not open ${name}: ${errorMessage(error)}`);
  }
}

export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}
