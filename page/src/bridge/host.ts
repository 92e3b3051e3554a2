// The road to the desktop host. Inside the host the page finds the host's
// message channel (window.webkit.messageHandlers.tressolind); each call is one
// JSON message {cmd, args} answered with a Promise. In a plain browser the
// channel is absent and every operation takes its browser fallback.

/** The channel the host installs in the page; posting returns the host's answer. */
export interface HostChannel {
  postMessage(message: unknown): Promise<unknown>;
}

interface WebKitGlobal {
  webkit?: { messageHandlers?: { tressolind?: HostChannel } };
}

/** The host's channel, or undefined when the page runs in a plain browser. */
export function hostChannel(): HostChannel | undefined {
  return (globalThis as WebKitGlobal).webkit?.messageHandlers?.tressolind;
}

/** True when the page runs inside the desktop host. */
export function insideHost(): boolean {
  return hostChannel() !== undefined;
}

/** Commands the host answers, with their arguments and results. */
export interface HostCommands {
  initial_files: { args: Record<string, never>; result: { name: string; bytes: number[] | string }[] };
  open_dialog: { args: OpenDialogArgs; result: string[] };
  save_dialog: { args: SaveDialogArgs; result: string | null };
  read_file: { args: { path: string }; result: string };
  write_file: { args: { path: string; bytes: string }; result: true };
  list_dir: { args: { path: string }; result: { name: string; isFile: boolean; isDir: boolean }[] };
  open_external: { args: { url: string }; result: true };
}

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogArgs {
  filters?: FileFilter[];
  multiple?: boolean;
  directory?: boolean;
}

export interface SaveDialogArgs {
  defaultName: string;
  filters?: FileFilter[];
}

/**
 * Calls a host command. Rejects when the page is not inside the host, and with
 * the host's error text when the host refuses or fails the call.
 */
export async function invoke<C extends keyof HostCommands>(
  command: C,
  args: HostCommands[C]['args'],
): Promise<HostCommands[C]['result']> {
  const channel = hostChannel();
  if (!channel) throw new Error('Not running inside the Tressolind host');
  return (await channel.postMessage({ cmd: command, args })) as HostCommands[C]['result'];
}

/** Bytes as the host sends them: base64 text, or an array of numbers 0 to 255. */
export function decodeBytes(value: unknown): Uint8Array {
  if (typeof value === 'string') {
    const binary = atob(value);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  if (Array.isArray(value)) return Uint8Array.from(value as number[]);
  throw new Error('The host sent no bytes');
}

/** Bytes as base64 text, for the host's write command. */
export function encodeBytes(bytes: Uint8Array): string {
  let binary = '';
  // Chunked: one call per byte would be slow, one call for all could overflow the stack.
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

/** The last component of a path; either "/" or "\" separates components. */
export function lastPathComponent(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}
