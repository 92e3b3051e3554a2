// The password prompt shared by encrypted files and the case library. The
// password lives only in the field and in the caller's memory while its
// operation runs: the fields are emptied and removed when the dialog ends, and
// the platform is asked not to offer or remember stored passwords.
import '../../static/secure.css';
import { showModal } from './dialogs';

export const PASSWORD_MISMATCH = "The passwords don't match.";
export const PASSWORD_TOO_SHORT = 'Use at least 8 characters.';
export const PASSWORD_MISSING = 'Enter the password.';
export const MIN_NEW_PASSWORD_LENGTH = 8;

/**
 * Why a password cannot be taken, or "" when it can. A new password (one that
 * is confirmed) must be typed twice alike and have at least 8 characters; a
 * password for something that exists need only be non-empty.
 */
export function passwordProblem(password: string, repeated: string | undefined): string {
  if (repeated !== undefined) {
    if (password !== repeated) return PASSWORD_MISMATCH;
    if (password.length < MIN_NEW_PASSWORD_LENGTH) return PASSWORD_TOO_SHORT;
  }
  if (password === '') return PASSWORD_MISSING;
  return '';
}

function passwordField(placeholder: string): HTMLInputElement {
  const field = document.createElement('input');
  field.type = 'password';
  field.className = 'modal-field';
  field.placeholder = placeholder;
  field.setAttribute('aria-label', placeholder);
  // "new-password" is the value browsers honour for not filling in saved passwords.
  field.autocomplete = 'new-password';
  field.spellcheck = false;
  field.setAttribute('autocapitalize', 'off');
  field.setAttribute('autocorrect', 'off');
  return field;
}

/**
 * Asks for a password in a modal dialog. With `confirm` a second field asks
 * for it again. OK keeps the dialog open, with the reason under the fields,
 * until the input passes; the password is returned exactly as typed. Cancel
 * (or Escape, the close button, a press outside) returns "".
 */
export async function askPassword(title: string, explanation: string, confirm: boolean): Promise<string> {
  const form = document.createElement('div');
  form.className = 'password-form';
  const hint = document.createElement('p');
  hint.className = 'hint';
  hint.textContent = explanation;
  const first = passwordField('Password');
  const second = confirm ? passwordField('Repeat password') : undefined;
  const message = document.createElement('p');
  message.className = 'password-error';
  message.setAttribute('role', 'alert');
  form.append(hint, first);
  if (second) form.append(second);
  form.append(message);

  const pending = showModal(title, form, [
    { text: 'OK', value: 'ok' },
    { text: 'Cancel', value: '' },
  ]);
  const box = form.closest('.modal');
  const ok = box?.querySelector<HTMLButtonElement>('.modal-foot .btn[data-value="ok"]');
  // The check runs before the dialog's own handler of OK (capturing on the
  // dialog box), and keeps the dialog open while the input does not pass.
  box?.addEventListener(
    'click',
    (event) => {
      if (event.target !== ok) return;
      const problem = passwordProblem(first.value, second?.value);
      if (!problem) return;
      event.stopPropagation();
      message.textContent = problem;
      (problem === PASSWORD_MISMATCH && second ? second : first).focus();
    },
    true,
  );
  for (const field of second ? [first, second] : [first]) {
    field.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      if (field === first && second && second.value === '') second.focus();
      else ok?.click();
    });
    field.addEventListener('input', () => {
      message.textContent = '';
    });
  }
  first.focus();

  const result = await pending;
  const password = result === 'ok' ? first.value : '';
  first.value = '';
  if (second) second.value = '';
  return password;
}
