// Deriving a key from a password takes a noticeable moment by design (600,000
// rounds of PBKDF2). The platform does it off the page's thread, so the editor
// stays usable; this note tells the user that work is going on, and how far a
// run of several derivations (opening the case library) has got.
import '../../static/secure.css';
import { deriveKey, type KeyDeriver } from '../platform/envelope';

let note: HTMLElement | undefined;
let pending = 0;
let done = 0;
let total = 0;
let label = '';

function show(): void {
  if (!note) {
    note = document.createElement('div');
    note.className = 'key-progress';
    note.setAttribute('role', 'status');
    note.setAttribute('aria-live', 'polite');
    note.append(document.createElement('span'), document.createElement('progress'));
  }
  if (!note.isConnected) document.body.append(note);
  const text = note.querySelector('span')!;
  const bar = note.querySelector('progress')!;
  text.textContent = total > 1 ? `${label} (${done} of ${total})` : label;
  if (total > 1) {
    bar.max = total;
    bar.value = done;
  } else {
    // No value: the bar is indeterminate, which is what one derivation is.
    bar.removeAttribute('value');
  }
}

function begin(what: string): void {
  if (pending === 0) {
    done = 0;
    total = 0;
  }
  label = what;
  pending++;
  total++;
  show();
}

function end(): void {
  pending--;
  done++;
  if (pending > 0) {
    show();
    return;
  }
  note?.remove();
}

/**
 * A key deriver that shows `what` (for example "Unlocking…") while keys are
 * being derived; several at once are counted in one note.
 */
export function derivingWithProgress(what: string | (() => string), derive: KeyDeriver = deriveKey): KeyDeriver {
  return async (password, salt) => {
    begin(typeof what === 'string' ? what : what());
    try {
      return await derive(password, salt);
    } finally {
      end();
    }
  };
}
