// Files the desktop host was started with, and the host event that could hand
// over more (this host never sends it; the listener simply waits).
import { decodeBytes, insideHost, invoke } from './host';

export interface LaunchFile {
  name: string;
  bytes: Uint8Array;
}

/**
 * The launch files, asked for once after the page's first render. Empty in a
 * plain browser, and when the call fails (the page then simply carries on).
 */
export async function initialFiles(): Promise<LaunchFile[]> {
  if (!insideHost()) return [];
  try {
    const files = await invoke('initial_files', {});
    return files.map((file) => ({ name: file.name, bytes: decodeBytes(file.bytes) }));
  } catch {
    return [];
  }
}

/** Calls `open` for each file the host hands over through the `open-file` event. */
export function listenOpenFile(open: (file: LaunchFile) => void, target: EventTarget = window): () => void {
  const listener = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail as { name?: unknown; bytes?: unknown } | null;
    if (!detail || typeof detail.name !== 'string') return;
    try {
      open({ name: detail.name, bytes: decodeBytes(detail.bytes) });
    } catch {
      // A malformed hand-over is ignored like any other unusable event.
    }
  };
  target.addEventListener('open-file', listener);
  return () => target.removeEventListener('open-file', listener);
}
