// Linked photos: the documents name picture files, the user links the files
// themselves once per page load (a folder, a few files, or files dropped on
// the window), and the editor matches them by file name. The table of links
// is all that is kept, and only in memory: a reload forgets it.
//
// A file chosen in the browser is linked as an object URL of the file in
// place, so nothing is read while linking. A folder chosen through the
// desktop host is only listed: each of its pictures is read from the host the
// first time it is drawn, then shown as an object URL like the others.
import type { Document, TressolindCore } from 'tressolind-core';
import { readHostFile, type FolderFile } from '../bridge';
import { setPhotoDropHandler } from './controls';
import { setPendingPhotos } from './export_image';
import { setPhotoSource } from './render';
import { documentVersion, redraw, state, tagOf, transact } from './state';
import { mergedObjectAt } from './view';

/** What the picture choosers offer. */
export const IMAGE_FILTER = { name: 'Images', extensions: ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'webp'] };

const PICTURE_NAME = /\.(jpe?g|png|gif|bmp|webp)$/i;

/** Pictures read from the host at the same time; the rest wait their turn. */
const HOST_READS_AT_ONCE = 8;

interface LinkedPhoto {
  /** Object URL of the picture's bytes, once there is one. */
  url?: string;
  /** Inside the host: where the picture lies until it is read. */
  hostFile?: FolderFile;
  /** The read of a host picture, while it runs or waits. */
  loading?: Promise<void>;
}

/** Lower-cased file name (without folders) → the linked picture. */
const linked = new Map<string, LinkedPhoto>();

/** Whether a file is taken as a picture: by its type, else by its name. */
export function isPictureFile(name: string, type = ''): boolean {
  return type.startsWith('image/') || PICTURE_NAME.test(name);
}

function replace(key: string, photo: LinkedPhoto): void {
  const old = linked.get(key);
  if (old?.url) URL.revokeObjectURL(old.url);
  // A name linked again is a new entry; a read of the old file still under
  // way finds it gone and drops what it read.
  linked.delete(key);
  linked.set(key, photo);
}

/**
 * Links picture files by their names; other files are skipped. A name linked
 * before now means the new file (the one linked last wins). Nothing is read.
 * Returns how many were linked.
 */
export function linkPhotos(files: Iterable<File>): number {
  let count = 0;
  for (const file of files) {
    if (!isPictureFile(file.name, file.type)) continue;
    replace(file.name.toLowerCase(), { url: URL.createObjectURL(file) });
    count++;
  }
  return count;
}

/** Links pictures of a folder listed by the host, to be read when first drawn. */
export function linkHostPhotos(files: Iterable<FolderFile>): number {
  let count = 0;
  for (const file of files) {
    if (!isPictureFile(file.name)) continue;
    replace(file.name.toLowerCase(), { hostFile: file });
    count++;
  }
  return count;
}

/** How many photos are linked (the status bar's count). */
export function linkedCount(): number {
  return linked.size;
}

// ---- reading host pictures ------------------------------------------------------

const waiting: (() => void)[] = [];
let reading = 0;
let redrawSoon: ReturnType<typeof setTimeout> | undefined;
const pending = new Set<Promise<void>>();

function nextRead(): void {
  while (reading < HOST_READS_AT_ONCE && waiting.length > 0) {
    reading++;
    waiting.shift()!();
  }
}

/**
 * One redraw for the pictures read in a while, not one per picture: when the
 * reads have all ended, and every 400 ms while they go on, so that a
 * large map fills in as its pictures arrive.
 */
function scheduleRedraw(): void {
  if (reading === 0 && waiting.length === 0) {
    if (redrawSoon !== undefined) clearTimeout(redrawSoon);
    redrawSoon = setTimeout(() => {
      redrawSoon = undefined;
      redraw();
    }, 0);
    return;
  }
  if (redrawSoon !== undefined) return;
  redrawSoon = setTimeout(() => {
    redrawSoon = undefined;
    redraw();
  }, 400);
}

/**
 * Reads a host picture in the background. A file that cannot be read is
 * unlinked, so that the others still show and the count stays true.
 */
function readLater(key: string, photo: LinkedPhoto, file: FolderFile): void {
  const current = () => linked.get(key) === photo;
  const read = new Promise<void>((start) => waiting.push(start))
    // A picture linked again while this one waited is not read at all.
    .then(() => (current() ? readHostFile(file.path, file.name) : null))
    .then(
      (bytes) => {
        if (bytes && current()) photo.url = URL.createObjectURL(bytes);
      },
      (error: unknown) => {
        console.warn(`Photo ${file.name} could not be read:`, error);
        if (current()) linked.delete(key);
      },
    )
    .finally(() => {
      reading--;
      photo.loading = undefined;
      pending.delete(read);
      nextRead();
      scheduleRedraw();
    });
  photo.loading = read;
  pending.add(read);
  nextRead();
}

/**
 * Waits until every picture read that has been started is done. True when
 * there was anything to wait for: a drawing made before then lacks pictures
 * and is made again.
 */
export async function photosSettled(): Promise<boolean> {
  if (pending.size === 0) return false;
  while (pending.size > 0) await Promise.all([...pending]);
  return true;
}

// ---- matching pictures ------------------------------------------------------------

// The names of each picture, kept while the document stays the same: a
// drawing in picture mode asks for every person's picture.
let namesOf = new Map<string, string[]>();
let namesFor: { doc: Document | null; version: number } = { doc: null, version: -1 };

function fileNames(core: TressolindCore, doc: Document, pictureId: string): string[] {
  const version = documentVersion();
  if (namesFor.doc !== doc || namesFor.version !== version) {
    namesOf = new Map();
    namesFor = { doc, version };
  }
  let names = namesOf.get(pictureId);
  if (!names) {
    names = core.pictureFileNames(doc, pictureId);
    namesOf.set(pictureId, names);
  }
  return names;
}

/**
 * The image address of a picture: its Path text, then the Path's Relative,
 * FileUnique and Report spellings, each matched by file name without regard
 * to letter case or folders; the first linked one wins. A linked host
 * picture not read yet gives nothing for now and is read, and the window is
 * redrawn once it is there.
 */
export function photoUrl(doc: Document, pictureId: string, core: TressolindCore = state().core): string | undefined {
  if (!pictureId || linked.size === 0) return undefined;
  for (const name of fileNames(core, doc, pictureId)) {
    const key = name.toLowerCase();
    const photo = linked.get(key);
    if (!photo) continue;
    if (!photo.url && photo.hostFile && !photo.loading) readLater(key, photo, photo.hostFile);
    return photo.url;
  }
  return undefined;
}

// ---- changing the document -------------------------------------------------------

/**
 * Links the file and gives the person a new picture of it, made the person's
 * main picture. Returns the picture's ID. Runs inside the caller's transaction.
 */
export function addPhotoToPerson(core: TressolindCore, doc: Document, individual: string, file: File): string {
  linkPhotos([file]);
  return core.addPictureToPerson(doc, individual, file.name);
}

/** The individual a drop landed on, or null. */
function individualAt(target: EventTarget | null, point: { x: number; y: number }): string | null {
  const element = target instanceof Element ? target.closest('[data-id]') : null;
  let id = element?.getAttribute('data-id') ?? '';
  if (!element && target instanceof Element && target.closest('#canvas')) id = mergedObjectAt(point.x, point.y);
  return id && tagOf(id) === 'Individual' ? id : null;
}

/**
 * Files dropped on the window (documents are opened elsewhere): the pictures
 * are linked, and one picture dropped on a person becomes that person's photo.
 */
function dropPhotos(files: File[], target: EventTarget | null, point: { x: number; y: number }): number {
  const count = linkPhotos(files);
  const person = individualAt(target, point);
  const pictures = files.filter((file) => isPictureFile(file.name, file.type));
  if (person && pictures.length === 1) {
    transact((s) => {
      addPhotoToPerson(s.core, s.document, person, pictures[0]);
      s.selection = [person];
    });
  }
  return count;
}

setPhotoSource({
  lookup: (pictureId) => photoUrl(state().document, pictureId),
  count: linkedCount,
});
setPhotoDropHandler(dropPhotos);
setPendingPhotos(photosSettled);
