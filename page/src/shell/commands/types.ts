// The shape of a command: one record per command id, looked up by the
// dispatcher, the keyboard, and (later) the menus and toolbars, so what a
// command is called, when it applies and what it does live in one place.
import type { EditorState } from '../state';

export interface Command {
  /** A plain id ("save"), or a prefix with its colon ("zoom:") taking the text after it. */
  id: string;
  /** The text under which the command stands in menus; prefixed commands may word it by argument. */
  label: string | ((arg: string) => string);
  /** The shortcut shown beside the label, for information only. */
  keyHint?: string;
  /** Whether a toolbar button for the command is enabled; the command's own precondition uses the same test. */
  enabled(s: EditorState, arg: string): boolean;
  /** Does the command; the argument is the text after the prefix ("" for plain ids unless given). */
  run(s: EditorState, arg: string): void | Promise<unknown>;
}

export const always = (): boolean => true;
