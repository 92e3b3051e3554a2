// The shape of a command: one record per command id, looked up by the
// dispatcher, the keyboard, the menus and the toolbars, so what a command is
// called and what it does live in one place. When a toolbar button is enabled
// is the toolbar's own rule (toolbar_rules.ts).
import type { EditorState } from '../state';

export interface Command {
  /** A plain id ("save"), or a prefix with its colon ("zoom:") taking the text after it. */
  id: string;
  /** The text under which the command stands in menus; prefixed commands may word it by argument. */
  label: string | ((arg: string) => string);
  /** The shortcut shown beside the label, for information only. */
  keyHint?: string;
  /** Does the command; the argument is the text after the prefix ("" for plain ids unless given). */
  run(s: EditorState, arg: string): void | Promise<unknown>;
}

