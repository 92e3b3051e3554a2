// The HTML report of the whole document and the wording of its headings.
import { saveBytes } from '../../bridge';
import { embedPictures, readLinkedPhoto, withLinkedPhotos } from '../export_image';
import { showPhraseEditor } from '../phrase_editor';
import { rendererOptions } from '../render';
import { exportBaseName, showToast, storePreferences, type EditorState } from '../state';
import type { Command } from './types';
import { messageOf } from './util';

export const REPORT_FILTER = { name: 'HTML report', extensions: ['html'] };
export const REPORT_SAVED = 'Report saved. It contains personal information: keep it private.';

/** The report's file name: the document's base name, " - report.html". */
export function reportFileName(base: string): string {
  return `${base} - report.html`;
}

/**
 * The report's HTML: built by the core with the current drawing options and
 * the user's phrases, linked photos embedded as data: URLs (the report's
 * policy loads nothing else). The busy pointer shows while it is built.
 */
async function buildReportHtml(s: EditorState): Promise<string> {
  const root = document.documentElement;
  const before = root.style.cursor;
  root.style.cursor = 'progress';
  try {
    // Let the pointer change show before the core works.
    await new Promise((resolve) => setTimeout(resolve, 0));
    const html = await withLinkedPhotos(() =>
      s.core.buildReport(s.document, {
        title: exportBaseName(),
        generated: new Date().toLocaleString(),
        phrases: s.reportPhrases,
        options: rendererOptions(),
      }),
    );
    return await embedPictures(s.core, html, readLinkedPhoto);
  } finally {
    root.style.cursor = before;
  }
}

async function generateReport(s: EditorState): Promise<void> {
  let html: string;
  try {
    html = await buildReportHtml(s);
  } catch (error) {
    showToast(`Could not write the report: ${messageOf(error)}`);
    return;
  }
  let written: boolean;
  try {
    const file = new Blob([html], { type: 'text/html' });
    written = await saveBytes(reportFileName(exportBaseName()), file, [REPORT_FILTER]);
  } catch (error) {
    showToast(`Could not save: ${messageOf(error)}`);
    return;
  }
  if (written) showToast(REPORT_SAVED);
}

export const reportCommands: Command[] = [
  {
    id: 'report',
    label: 'Generate Report…',
    run: (s) => generateReport(s),
  },
  {
    id: 'phrases',
    label: 'Phrase Editor…',
    run: async (s) => {
      const phrases = await showPhraseEditor(s.core, s.reportPhrases);
      if (!phrases) return;
      s.reportPhrases = phrases;
      storePreferences();
    },
  },
];
