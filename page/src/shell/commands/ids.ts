// Command ids: plain ("save") or a prefix, ":" and an argument ("zoom:150").

export interface CommandKey {
  /** The table key: the whole id, or the prefix with its colon. */
  key: string;
  /** The text after the first colon; undefined for plain ids. */
  arg: string | undefined;
}

/** Splits an id at its first ":"; a colon at the very start does not count. */
export function splitCommandId(id: string): CommandKey {
  const colon = id.indexOf(':');
  if (colon > 0) return { key: id.slice(0, colon + 1), arg: id.slice(colon + 1) };
  return { key: id, arg: undefined };
}
