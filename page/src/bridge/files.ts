// Saving and choosing files: native dialogs and file access inside the host,
// a download link and the file input in a plain browser.
import { decodeBytes, encodeBytes, type FileFilter, insideHost, invoke, lastPathComponent } from './host';

export type { FileFilter } from './host';

/** How long a download link's object URL stays alive after the click. */
export const DOWNLOAD_URL_LIFETIME_MS = 2000;

async function toBytes(data: Uint8Array | string | Blob): Promise<Uint8Array> {
  if (typeof data === 'string') return new TextEncoder().encode(data);
  if (data instanceof Uint8Array) return data;
  return new Uint8Array(await data.arrayBuffer());
}

/** Offers bytes as a download named `name`; the object URL is released later. */
export function downloadBytes(name: string, bytes: Uint8Array | Blob): void {
  const blob = bytes instanceof Blob ? bytes : new Blob([bytes as Uint8Array<ArrayBuffer>]);
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
}

/**
 * Saves `data` (bytes, text as UTF-8, or a blob). Inside the host: the native
 * save dialog, then the whole file is written; cancelling gives false, and a
 * failure rejects with the host's reason, so that the caller can say the file
 * was not saved (a download would land somewhere the user did not choose, and
 * look like a success). In a plain browser: a download.
 */
export async function saveBytes(
  defaultName: string,
  data: Uint8Array | string | Blob,
  filters: FileFilter[] = [],
): Promise<boolean> {
  const bytes = await toBytes(data);
  if (insideHost()) {
    const path = await invoke('save_dialog', { defaultName, filters });
    if (path === null || path === '') return false;
    await invoke('write_file', { path, bytes: encodeBytes(bytes) });
    return true;
  }
  downloadBytes(defaultName, bytes);
  return true;
}

const MIME_BY_EXTENSION: Record<string, string> = {
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  png: 'image/png',
  gif: 'image/gif',
  bmp: 'image/bmp',
  webp: 'image/webp',
};

/** The extension after the last ".", lower-cased ("" when there is none). */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export function mimeTypeFor(name: string): string {
  return MIME_BY_EXTENSION[extensionOf(name)] ?? 'application/octet-stream';
}

/** Joins a folder and a name the way the folder path is written. */
export function joinFolder(folder: string, name: string): string {
  const separator = folder.includes('\\') ? '\\' : '/';
  const trimmed = folder.endsWith('/') || folder.endsWith('\\') ? folder.slice(0, -1) : folder;
  return `${trimmed}${separator}${name}`;
}

/** Reads a file the host has admitted, named `name` and typed by its extension. */
export async function readHostFile(path: string, name: string): Promise<File> {
  const bytes = decodeBytes(await invoke('read_file', { path }));
  return new File([bytes as Uint8Array<ArrayBuffer>], name, { type: mimeTypeFor(name) });
}

export interface PickOptions {
  multiple?: boolean;
  directory?: boolean;
}

/**
 * Chooses files through the host's open dialog. Undefined outside the host:
 * the caller then uses its file input (see `pickFilesWithInput`). Cancelling
 * gives an empty list. A chosen folder yields its files (not recursively)
 * whose extension is one of the filters'. A failed read fails the whole call.
 */
export async function pickFiles(filters: FileFilter[], options: PickOptions = {}): Promise<File[] | undefined> {
  if (!insideHost()) return undefined;
  const directory = options.directory ?? false;
  const paths = await invoke('open_dialog', {
    filters: directory ? undefined : filters,
    multiple: options.multiple ?? false,
    directory,
  });
  const files: File[] = [];
  if (!directory) {
    for (const path of paths) files.push(await readHostFile(path, lastPathComponent(path)));
    return files;
  }
  const wanted = new Set(filters.flatMap((f) => f.extensions.map((e) => e.toLowerCase())));
  for (const folder of paths) {
    for (const entry of await invoke('list_dir', { path: folder })) {
      if (!entry.isFile || !wanted.has(extensionOf(entry.name))) continue;
      files.push(await readHostFile(joinFolder(folder, entry.name), entry.name));
    }
  }
  return files;
}

/**
 * The browser's way of choosing files: a hidden file input, clicked at once.
 * Resolves with the chosen files, or an empty list when the user cancels.
 */
export function pickFilesWithInput(filters: FileFilter[], options: PickOptions = {}): Promise<File[]> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.hidden = true;
    input.multiple = options.multiple ?? false;
    if (options.directory) input.webkitdirectory = true;
    else input.accept = filters.flatMap((f) => f.extensions.map((e) => `.${e}`)).join(',');
    const finish = (files: File[]) => {
      input.remove();
      resolve(files);
    };
    input.addEventListener('change', () => finish(Array.from(input.files ?? [])));
    input.addEventListener('cancel', () => finish([]));
    document.body.append(input);
    input.click();
  });
}

/** A file in a folder chosen through the host, not read yet. */
export interface FolderFile {
  name: string;
  path: string;
}

/**
 * Chooses a folder through the host's dialog and lists the files in it (not
 * recursively) whose extension is one of the filters', without reading them:
 * a folder of thousands of pictures is indexed at once, and each file is read
 * only when needed (`readHostFile`). Undefined outside the host, null when
 * the dialog was cancelled.
 */
export async function pickFolderFiles(filters: FileFilter[]): Promise<FolderFile[] | null | undefined> {
  if (!insideHost()) return undefined;
  const folders = await invoke('open_dialog', { multiple: false, directory: true });
  if (folders.length === 0) return null;
  const wanted = new Set(filters.flatMap((f) => f.extensions.map((e) => e.toLowerCase())));
  const files: FolderFile[] = [];
  for (const folder of folders) {
    for (const entry of await invoke('list_dir', { path: folder })) {
      if (entry.isFile && wanted.has(extensionOf(entry.name))) {
        files.push({ name: entry.name, path: joinFolder(folder, entry.name) });
      }
    }
  }
  return files;
}
