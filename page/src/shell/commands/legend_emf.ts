// The active GenoMap as a Windows Enhanced Metafile, and legends of its
// symbols. The core builds both: the metafile from the export picture (with
// the drawing's pictures decoded here, since only the page can decode them),
// the legend as ordinary document objects marked as legend labels.
import type { DecodedPicture } from 'tressolind-core';
import { saveBytes } from '../../bridge';
import { snapToGrid } from '../canvas_geometry';
import { exportFileName, withLinkedPhotos } from '../export_image';
import { rendererOptions } from '../render';
import { exportBaseName, hasState, notation, showToast, state, transact } from '../state';
import type { Command } from './types';
import { messageOf } from './util';

export const EMF_FILTER = { name: 'Enhanced Metafile', extensions: ['emf'] };
export const EMF_EXPORTED = 'MetaFile exported';
export const NOTHING_FOR_LEGEND = 'Nothing to put in this legend yet.';

/** Pictures wider than this go into the metafile scaled down to it. */
const PICTURE_MAX_WIDTH = 512;

/**
 * A picture of the drawing decoded to pixels for the metafile, at most 512
 * pixels wide; null when it cannot be read or decoded, so that it is left out.
 */
export async function decodePicture(href: string): Promise<DecodedPicture | null> {
  try {
    const image = new Image();
    image.src = href;
    await image.decode();
    const { naturalWidth: nw, naturalHeight: nh } = image;
    if (!nw || !nh) return null;
    const width = Math.min(PICTURE_MAX_WIDTH, nw);
    const height = Math.max(1, Math.round((width * nh) / nw));
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    if (!context) return null;
    context.drawImage(image, 0, 0, width, height);
    return { width, height, data: context.getImageData(0, 0, width, height).data };
  } catch {
    return null;
  }
}

/** The metafile bytes of a GenoMap drawn with the editor's current options. */
export async function emfBytes(map: string): Promise<Uint8Array> {
  const s = state();
  const picture = await withLinkedPhotos(() => s.core.exportPicture(s.document, map, rendererOptions()));
  const images: Record<string, DecodedPicture> = {};
  for (const href of s.core.imageHrefs(picture.svg)) {
    const decoded = await decodePicture(href);
    if (decoded) images[href] = decoded;
  }
  return s.core.svgToEmf(picture.svg, images);
}

async function exportEmf(): Promise<void> {
  const s = state();
  const map = s.document.activeMap;
  const root = document.documentElement;
  const cursor = root.style.cursor;
  let bytes: Uint8Array;
  root.style.cursor = 'progress';
  try {
    bytes = await emfBytes(map);
  } catch (error) {
    showToast(`Could not export: ${messageOf(error)}`);
    return;
  } finally {
    root.style.cursor = cursor;
  }
  let written: boolean;
  try {
    written = await saveBytes(exportFileName(exportBaseName(), map, '.emf'), bytes, [EMF_FILTER]);
  } catch (error) {
    showToast(`Could not save: ${messageOf(error)}`);
    return;
  }
  if (written) showToast(EMF_EXPORTED);
}

/**
 * Adds a legend of the kind to the right of the active GenoMap's drawing, its
 * top at the drawing's top, and selects what it made, as one undo step.
 */
export function placeLegend(kind: string): void {
  const s = state();
  const map = s.document.activeMap;
  // A GenoMap without people uses no symbols: its analysis has nothing to
  // show, however the fixed rows of the symbols block would fill a legend.
  if (kind === 'analyze' && s.core.statusCounts(s.document).onMap === 0) {
    showToast(NOTHING_FOR_LEGEND);
    return;
  }
  const extent = s.core.mapExtent(s.document, map);
  const x = snapToGrid(extent.x + extent.w + 80);
  const y = snapToGrid(-extent.y);
  transact((st) => {
    st.selection = st.core.addLegend(st.document, map, kind, x, y, notation());
  });
  if (state().selection.length === 0) showToast(NOTHING_FOR_LEGEND);
}

/** A legend kind's menu label, from the core's list of kinds. */
function legendLabel(kind: string): string {
  if (!hasState()) return 'New Legend';
  const found = state().core.legendKinds().find((k) => k.key === kind);
  return found ? found.menuLabel : 'New Legend';
}

export const legendEmfCommands: Command[] = [
  {
    id: 'exportEmf',
    label: 'Export MetaFile (EMF)…',
    run: () => exportEmf(),
  },
  {
    id: 'legend',
    label: 'New Legend',
    run: () => placeLegend('analyze'),
  },
  {
    id: 'legend:',
    label: legendLabel,
    run: (_s, kind) => placeLegend(kind || 'analyze'),
  },
];
