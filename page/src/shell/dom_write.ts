// Writes to the page that leave alone what already shows the value. Writing
// the same text or attribute again still makes the browser restyle, lay out
// or repaint what it touches; the window is written whole after every change,
// so on a large drawing these writes alone cost part of a frame.

/** Sets an element's text unless it already reads so. */
export function setText(element: Element | null, text: string): void {
  if (element && element.textContent !== text) element.textContent = text;
}

/** Sets an attribute unless it already has the value. */
export function setAttr(element: Element | null, name: string, value: string): void {
  if (element && element.getAttribute(name) !== value) element.setAttribute(name, value);
}

/** Shows or hides an element, touching it only when that changes. */
export function setHidden(element: HTMLElement | null, hidden: boolean): void {
  if (element && element.hidden !== hidden) element.hidden = hidden;
}

/** Enables or disables a control, touching it only when that changes. */
export function setDisabled(control: HTMLButtonElement | HTMLInputElement | null, disabled: boolean): void {
  if (control && control.disabled !== disabled) control.disabled = disabled;
}
