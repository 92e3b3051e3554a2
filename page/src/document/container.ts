// The .gno container as the page reads and writes it. The core finds the
// document entry and frames the ZIP archive; deflate itself comes from the
// platform's streams, which are asynchronous, so these functions are too.
import type { ContainerEntry, LocalTime, TressolindCore } from 'tressolind-core';
import { deflateRaw, inflateRaw } from '../platform/deflate';

/** The document XML of a file, and whether it matched the checksum stored with it. */
export interface ContainerText {
  text: string;
  checksumMatches: boolean;
}

/**
 * The document XML text held by file bytes: bare XML or a ZIP archive with an
 * entry ending in .xml. Rejects with "Not a .gno/zip file", "No Data.xml inside
 * .gno", the core's "Document too large" message (also when inflating would
 * pass the size limit) or the inflate stream's error.
 */
export async function readContainerText(core: TressolindCore, bytes: Uint8Array): Promise<ContainerText> {
  const { entry, data } = await readContainerBytes(core, bytes);
  if (entry.bareXml) return { text: core.decodeUtf8(data), checksumMatches: true };
  return core.decodeEntry(entry, data);
}

/**
 * The bytes of the document XML held by file bytes, as readContainerText
 * finds them (inflated when the entry is), with where they were found.
 */
export async function readContainerBytes(core: TressolindCore, bytes: Uint8Array): Promise<{ entry: ContainerEntry; data: Uint8Array }> {
  const entry = core.locateDocumentEntry(bytes);
  if (entry.bareXml) return { entry, data: bytes };
  const data = bytes.subarray(entry.offset, entry.offset + entry.length);
  const limit = core.documentSizeLimit();
  return { entry, data: entry.method === 0 ? data : await inflateRaw(data, limit.bytes, limit.message) };
}

/** The document XML text held by file bytes (see readContainerText). */
export async function readContainer(core: TressolindCore, bytes: Uint8Array): Promise<string> {
  return (await readContainerText(core, bytes)).text;
}

/** The local clock as the ZIP timestamps record it. */
export function localTime(date: Date = new Date()): LocalTime {
  return {
    year: date.getFullYear(),
    month: date.getMonth() + 1,
    day: date.getDate(),
    hour: date.getHours(),
    minute: date.getMinutes(),
    second: date.getSeconds(),
  };
}

/** The .gno bytes for document XML text: one deflated entry Data.xml. */
export async function writeContainer(core: TressolindCore, xml: string, when: LocalTime = localTime()): Promise<Uint8Array> {
  const text = new TextEncoder().encode(xml);
  return core.frameContainer(text, await deflateRaw(text), when);
}
