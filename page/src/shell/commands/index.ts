// The command catalogue and its dispatcher. Every user action names a command
// by id: menus, toolbars, page buttons, the keyboard, the canvas and the
// panels all come through `runCommand`. Each command is one record in the
// file of its theme; this file only collects and looks them up.
import { isDialogOpen } from '../dialogs';
import { panelOpen } from '../controls';
import { hasState, layoutFlags, selectedObjects, showToast, state } from '../state';
import { annotatingCommands } from './annotating';
import { arrangingCommands } from './arranging';
import { changingCommands } from './changing';
import { clipboardCommands } from './clipboard';
import { creatingCommands } from './creating';
import { documentCommands } from './documents';
import { editingCommands } from './editing';
import { exchangeCommands } from './exchange';
import { exportingCommands } from './exporting';
import { helpCommands } from './help';
import { inkCommands } from './ink';
import { legendEmfCommands } from './legend_emf';
import { splitCommandId } from './ids';
import { listenForShortcuts } from './keyboard';
import { mapCommands } from './maps';
import { cancelPick } from './pick';
import { photoCommands } from './photos';
import { reportCommands } from './report';
import { secureCommands } from './secure';
import { tableCommands } from './tables';
import { tagCommands } from './tags';
import type { Command } from './types';
import { viewCommands } from './view';
import { messageOf } from './util';

export type { Command } from './types';
export { splitCommandId } from './ids';
export { cancelPick, completePick, isPicking, startPick, type DocPoint, type PickHandler, type PickKind } from './pick';

/** Every command, by theme. Plain ids and prefixes ("zoom:") side by side. */
export const catalogue: readonly Command[] = [
  ...documentCommands,
  ...secureCommands,
  ...exchangeCommands,
  ...exportingCommands,
  ...legendEmfCommands,
  ...editingCommands,
  ...clipboardCommands,
  ...changingCommands,
  ...creatingCommands,
  ...annotatingCommands,
  ...mapCommands,
  ...arrangingCommands,
  ...reportCommands,
  ...tableCommands,
  ...tagCommands,
  ...viewCommands,
  ...photoCommands,
  ...inkCommands,
  ...helpCommands,
];

const plain = new Map<string, Command>();
const prefixed = new Map<string, Command>();
for (const command of catalogue) {
  const table = command.id.endsWith(':') ? prefixed : plain;
  if (table.has(command.id)) throw new Error(`Command ${command.id} is defined twice`);
  table.set(command.id, command);
}

export interface FoundCommand {
  command: Command;
  /** The text after the prefix, or the argument given with a plain id ("" when none). */
  arg: string;
}

/** The command an id names, with its argument; undefined for an unknown id or prefix. */
export function commandById(id: string, arg?: string): FoundCommand | undefined {
  const split = splitCommandId(id);
  const command = split.arg === undefined ? plain.get(split.key) : prefixed.get(split.key);
  if (!command) return undefined;
  return { command, arg: split.arg ?? arg ?? '' };
}

/** Whether a command of this id exists (prefixed ids need their prefix to exist). */
export function hasCommand(id: string): boolean {
  return commandById(id) !== undefined;
}

/** The text a menu shows for an id (the id itself when unknown). */
export function commandLabel(id: string): string {
  const found = commandById(id);
  if (!found) return id;
  const { label } = found.command;
  return typeof label === 'function' ? label(found.arg) : label;
}

/**
 * Runs one command. An unknown id does nothing. A failure is shown to the
 * user as its message; it never escapes to the caller.
 */
export async function runCommand(id: string, arg?: string): Promise<void> {
  const found = commandById(id, arg);
  if (!found || !hasState()) return;
  try {
    await found.command.run(state(), found.arg);
  } catch (error) {
    showToast(messageOf(error));
  }
}

// ---- keyboard -------------------------------------------------------------------

const escapeClosers: (() => void)[] = [];

/** The menu bar and pop-up menus register how Escape closes them. */
export function addEscapeCloser(close: () => void): void {
  escapeClosers.push(close);
}

/** Escape: close menus, then leave the first mode that is on, else clear the selection. */
function escape(): void {
  for (const close of escapeClosers) close();
  const s = state();
  if (s.pickMode) cancelPick();
  else if (layoutFlags().touch && panelOpen('right')) void runCommand('panelRight');
  else if (s.inkMode) void runCommand('ink');
  else void runCommand('selectNone');
}

let keyboardInstalled = false;

/** Installs the keyboard shortcuts (once). */
export function installKeyboard(): void {
  if (keyboardInstalled) return;
  keyboardInstalled = true;
  listenForShortcuts({
    run: (id) => void runCommand(id),
    hasSelection: () => hasState() && selectedObjects().length > 0,
    quiet: () => !hasState() || isDialogOpen(),
    escape: () => {
      if (hasState()) escape();
    },
  });
}
