// Pictures and paper: the active GenoMap exported as SVG or PNG, printed, and
// the page layout that printing and the page-edge overlay follow.
import { saveBytes } from '../../bridge';
import { buildExportPicture, exportFileName, PNG_FILTER, renderPng, SVG_FILTER } from '../export_image';
import { pageLayoutDialog } from '../page_layout';
import { printMap } from '../print';
import { rendererOptions } from '../render';
import { exportBaseName, redraw, showToast, state, storePreferences } from '../state';
import type { Command } from './types';
import { messageOf } from './util';

/** Work that may take a moment shows the busy pointer until it ends. */
async function busy<T>(work: () => Promise<T>): Promise<T> {
  const root = document.documentElement;
  const before = root.style.cursor;
  root.style.cursor = 'progress';
  try {
    return await work();
  } finally {
    root.style.cursor = before;
  }
}

/**
 * Exports the active GenoMap: the picture is built, turned into the file's
 * bytes and offered through the save dialog. A cancelled dialog says nothing.
 */
async function exportActiveMap(
  extension: string,
  filter: { name: string; extensions: string[] },
  bytesOf: (svg: string, w: number, h: number) => Promise<Blob | string>,
  done: string,
): Promise<void> {
  const s = state();
  const map = s.document.activeMap;
  let data: Blob | string;
  try {
    data = await busy(async () => {
      const picture = await buildExportPicture(s.core, s.document, map, rendererOptions());
      return bytesOf(picture.svg, picture.w, picture.h);
    });
  } catch (error) {
    showToast(`Could not export: ${messageOf(error)}`);
    return;
  }
  let written: boolean;
  try {
    written = await saveBytes(exportFileName(exportBaseName(), map, extension), data, [filter]);
  } catch (error) {
    showToast(`Could not save: ${messageOf(error)}`);
    return;
  }
  if (written) showToast(done);
}

export const exportingCommands: Command[] = [
  {
    id: 'exportSvg',
    label: 'Export SVG Image…',
    run: () =>
      exportActiveMap('.svg', SVG_FILTER, async (svg) => new Blob([svg], { type: 'image/svg+xml' }), 'SVG exported'),
  },
  {
    id: 'exportPng',
    label: 'Export PNG Image…',
    run: () => exportActiveMap('.png', PNG_FILTER, (svg, w, h) => renderPng({ svg, w, h }), 'PNG exported'),
  },
  {
    id: 'print',
    label: 'Print…',
    keyHint: 'Ctrl+P',
    async run(s) {
      const map = s.document.activeMap;
      try {
        await busy(() => printMap(s.core, s.document, map, rendererOptions(), `${exportBaseName()} — ${map}`, s.pageLayout));
      } catch (error) {
        showToast(`Could not print: ${messageOf(error)}`);
      }
    },
  },
  {
    id: 'pageLayout',
    label: 'Page Layout…',
    async run(s) {
      const layout = await pageLayoutDialog(s.pageLayout, s.core.paperSizes());
      if (!layout) return;
      s.pageLayout = layout;
      storePreferences();
      redraw();
    },
  },
];
