// The pictures a GenoMap is exported as: the standalone SVG built by the core
// with linked photos embedded, and the PNG image drawn from it through a
// canvas. Nothing here knows the editor state, so the same functions serve
// the export commands, printing and any other exporter.
import type { Document, ExportPicture, RenderOptions, TressolindCore } from 'tressolind-core';

/** No side of an exported PNG image is longer than this many pixels. */
export const PNG_MAX_SIDE = 16000;
/** Pixels per drawing unit of a PNG image whose size allows it. */
export const PNG_BEST_SCALE = 3;

export const SVG_FILTER = { name: 'SVG', extensions: ['svg'] };
export const PNG_FILTER = { name: 'PNG', extensions: ['png'] };

/**
 * Why an export or a print could not be made, worded for the user; the
 * caller puts "Could not export: " or "Could not print: " before it.
 */
export class ExportError extends Error {}

export const PHOTO_UNREADABLE = 'a linked photo in the drawing could not be read.';
export const PHOTO_UNDECODABLE = 'a linked photo in the drawing is not an image that can be shown.';
export const PICTURE_UNDECODABLE = 'the drawing could not be turned into an image.';
export const PNG_NOT_ENCODED = 'the PNG image could not be made (it may be too large for this device).';

/** Export file name: base name, " - ", GenoMap name and the extension (with its dot). */
export function exportFileName(base: string, map: string, extension: string): string {
  return `${base} - ${map}${extension}`;
}

/**
 * Pixel size of the PNG image of a w × h drawing: three pixels per unit, less
 * when that would make a side longer than 16,000 pixels.
 */
export function pngSize(w: number, h: number): { scale: number; width: number; height: number } {
  const scale = Math.min(PNG_BEST_SCALE, PNG_MAX_SIDE / Math.max(w, h));
  // w × (16000 / w) can come out a hair above 16000 in floating point; the
  // rounding up must not make that a pixel more than the limit.
  const side = (length: number) => Math.max(1, Math.min(PNG_MAX_SIDE, Math.ceil(length * scale)));
  return { scale, width: side(w), height: side(h) };
}

// ---- embedding linked photos ---------------------------------------------------

/** Reads the picture behind an object URL; rejects when it cannot be read or shown. */
export type PictureReader = (url: string) => Promise<Blob>;

const ENTITIES: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** An attribute value as written in markup, decoded. */
export function decodeAttribute(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#[0-9]+|amp|lt|gt|quot|apos);/gi, (whole, ref: string) => {
    if (ref[0] !== '#') return ENTITIES[ref.toLowerCase()] ?? whole;
    const code = ref[1] === 'x' || ref[1] === 'X' ? parseInt(ref.slice(2), 16) : Number(ref.slice(1));
    return code <= 0x10ffff ? String.fromCodePoint(code) : whole;
  });
}

function escapeAttribute(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** The bytes of a blob as a data: URL. */
export async function dataUrlOf(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = '';
  // Chunked: one call per byte would be slow, one call for all could overflow the stack.
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return `data:${blob.type || 'application/octet-stream'};base64,${btoa(binary)}`;
}

/**
 * Replaces every in-memory (blob:) picture of the SVG by a data: URL of the
 * same bytes, so that the picture stands alone. A photo that cannot be read
 * or shown ends the export: a picture with a hole where the photo belongs
 * would pass for a good one.
 */
export async function embedPictures(core: TressolindCore, svg: string, read: PictureReader): Promise<string> {
  const urls = core.objectUrls(svg);
  if (urls.length === 0) return svg;
  const replacements: [string, string][] = [];
  for (const written of urls) {
    const blob = await read(decodeAttribute(written));
    replacements.push([written, escapeAttribute(await dataUrlOf(blob))]);
  }
  return core.replaceUrls(svg, replacements);
}

/** Waits until an image element has its picture decoded; rejects when it cannot be. */
function decoded(image: HTMLImageElement, url: string): Promise<void> {
  image.src = url;
  return image.decode();
}

/** Waits until an image element has loaded its picture; rejects when it cannot. */
function loaded(image: HTMLImageElement, url: string): Promise<void> {
  return new Promise((resolve, reject) => {
    image.onload = () => resolve();
    image.onerror = () => reject(new Error('not an image'));
    image.src = url;
  });
}

/**
 * The export picture with the pixel size of the PNG as its own size. Drawn at
 * its own size, the browser lays the picture out once for the canvas and not
 * first for the drawing's size in units (a large GenoMap is tens of
 * thousands of units wide).
 */
export function sizedForPixels(svg: string, width: number, height: number): string {
  const root = /^<svg\b[^>]*>/.exec(svg);
  if (!root) return svg;
  const tag = root[0].replace(/ width="[^"]*"/, ` width="${width}"`).replace(/ height="[^"]*"/, ` height="${height}"`);
  return tag + svg.slice(root[0].length);
}

const isSpace = (c: number) => c === 32 || c === 9 || c === 10 || c === 13;

/**
 * The picture without the attributes that only the editor reads (class and
 * data-*). A picture shown as an image has no style sheet that uses them,
 * and without them the browser lays out and draws a large GenoMap about
 * twice as fast. Text and every other attribute are left exactly as written.
 */
export function withoutEditorAttributes(svg: string): string {
  const n = svg.length;
  const kept: string[] = [];
  let copied = 0;
  let i = 0;
  for (;;) {
    const open = svg.indexOf('<', i);
    if (open < 0) break;
    i = open + 1;
    // Comments and character data are passed over whole, as they may hold anything.
    const skip = [['<!--', '-->'], ['<![CDATA[', ']]>']].find(([start]) => svg.startsWith(start, open));
    if (skip) {
      const close = svg.indexOf(skip[1], open + skip[0].length);
      i = close < 0 ? n : close + skip[1].length;
      continue;
    }
    // Only start tags have attributes: end tags and declarations are passed over.
    const first = svg.charCodeAt(i);
    if (!((first >= 65 && first <= 90) || (first >= 97 && first <= 122))) continue;
    while (i < n && !isSpace(svg.charCodeAt(i)) && svg[i] !== '>' && svg[i] !== '/') i++;
    for (;;) {
      const before = i;
      while (i < n && isSpace(svg.charCodeAt(i))) i++;
      if (i >= n || svg[i] === '>' || svg[i] === '/') break;
      const nameStart = i;
      while (i < n && !isSpace(svg.charCodeAt(i)) && svg[i] !== '=' && svg[i] !== '>' && svg[i] !== '/') i++;
      const name = svg.slice(nameStart, i);
      if (svg[i] === '=') {
        const quote = svg[i + 1];
        if (quote === '"' || quote === "'") {
          const close = svg.indexOf(quote, i + 2);
          i = close < 0 ? n : close + 1;
        } else {
          while (i < n && !isSpace(svg.charCodeAt(i)) && svg[i] !== '>') i++;
        }
      }
      if (name === 'class' || name.startsWith('data-')) {
        kept.push(svg.slice(copied, before));
        copied = i;
      }
      if (i === nameStart) i++; // a stray character: step over it
    }
  }
  kept.push(svg.slice(copied));
  return kept.join('');
}

/** The page's way of reading a linked photo: fetched, then decoded once to be sure it shows. */
export async function readLinkedPhoto(url: string): Promise<Blob> {
  let blob: Blob;
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error(String(response.status));
    blob = await response.blob();
  } catch {
    throw new ExportError(PHOTO_UNREADABLE);
  }
  try {
    await decoded(new Image(), url);
  } catch {
    throw new ExportError(PHOTO_UNDECODABLE);
  }
  return blob;
}

/**
 * Waits for linked photos still being read; true when there were any. Photo
 * linking registers it: a photo linked through the desktop host is read the
 * first time it is drawn, so the first drawing of an export may lack it.
 */
type PendingPhotos = () => Promise<boolean>;
let pendingPhotos: PendingPhotos = async () => false;

export function setPendingPhotos(wait: PendingPhotos): void {
  pendingPhotos = wait;
}

/** Builds an export once, and again when linked photos it asked for were still being read. */
export async function withLinkedPhotos<T>(build: () => T): Promise<T> {
  const first = build();
  return (await pendingPhotos()) ? build() : first;
}

/** The export picture of a GenoMap with its linked photos embedded. */
export async function buildExportPicture(
  core: TressolindCore,
  doc: Document,
  map: string,
  options: RenderOptions,
  read: PictureReader = readLinkedPhoto,
): Promise<ExportPicture> {
  const picture = await withLinkedPhotos(() => core.exportPicture(doc, map, options));
  return { ...picture, svg: await embedPictures(core, picture.svg, read) };
}

// ---- PNG -----------------------------------------------------------------------

/** Encodes a canvas as PNG; null when the browser cannot (too large, out of memory). */
function pngOf(canvas: HTMLCanvasElement): Promise<Blob | null> {
  return new Promise((resolve) => {
    try {
      canvas.toBlob((blob) => resolve(blob && blob.size > 0 ? blob : null), 'image/png');
    } catch {
      resolve(null);
    }
  });
}

/**
 * Draws the export picture onto a canvas of the PNG size, scaled to fill it,
 * and encodes it as PNG. Rejects with the user's message when the picture
 * cannot be decoded or the canvas cannot be encoded.
 */
export async function renderPng(picture: ExportPicture): Promise<Blob> {
  const { width, height } = pngSize(picture.w, picture.h);
  const svg = sizedForPixels(withoutEditorAttributes(picture.svg), width, height);
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  const canvas = document.createElement('canvas');
  try {
    const image = new Image();
    try {
      // Loaded, not decode()d: decoding would paint the whole picture once
      // more before it is drawn onto the canvas.
      await loaded(image, url);
    } catch {
      throw new ExportError(PICTURE_UNDECODABLE);
    }
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    if (!context) throw new ExportError(PNG_NOT_ENCODED);
    context.drawImage(image, 0, 0, width, height);
    const png = await pngOf(canvas);
    if (!png) throw new ExportError(PNG_NOT_ENCODED);
    return png;
  } finally {
    URL.revokeObjectURL(url);
    // Give the (possibly very large) pixel buffer back at once.
    canvas.width = 0;
    canvas.height = 0;
  }
}
