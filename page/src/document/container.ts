// The .gno container as the page reads and writes it. The core finds the
// document entry and frames the ZIP archive; deflate itself comes from the
// platform's streams, which are asynchronous, so these functions are too.
import type { LocalTime, TressolindCore } from 'tressolind-core';
import { deflateRaw, inflateRaw } from '../platform/deflate';

/**
 * The document XML text held by file bytes: bare XML or a ZIP archive with an
 * entry ending in .xml. Rejects with "Not a .gno/zip file", "No Data.xml inside
 * .gno" or the inflate stream's error.
 */
export async function readContainer(core: TressolindCore, bytes: Uint8Array): Promise<string> {
  const entry = core.locateDocumentEntry(bytes);
  if (entry.bareXml) return core.decodeUtf8(bytes);
  const data = bytes.subarray(entry.offset, entry.offset + entry.length);
  return core.decodeUtf8(entry.method === 0 ? data : await inflateRaw(data));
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
