// Line icons of the editor: 24 × 24 drawings in the current text colour,
// built as SVG elements (the page's policy forbids inline markup styles, and
// building nodes keeps them out of innerHTML).
const SVG_NS = 'http://www.w3.org/2000/svg';

/** Path data per icon name; each string is one path. */
const ICONS: Record<string, string[]> = {
  undo: ['M9 14 4 9l5-5', 'M4 9h10.5a5.5 5.5 0 0 1 0 11H11'],
  redo: ['m15 14 5-5-5-5', 'M20 9H9.5a5.5 5.5 0 0 0 0 11H13'],
  moon: ['M21 12.8A9 9 0 1 1 11.2 3a7 7 0 0 0 9.8 9.8z'],
  sun: ['M12 8a4 4 0 1 0 0 8 4 4 0 0 0 0-8z', 'M12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4'],
  plus: ['M12 5v14M5 12h14'],
  minus: ['M5 12h14'],
  fit: ['M4 9V4h5', 'M20 9V4h-5', 'M4 15v5h5', 'M20 15v5h-5'],
  users: ['M16 21v-2a4 4 0 0 0-4-4H6a4 4 0 0 0-4 4v2', 'M9 3a4 4 0 1 0 0 8 4 4 0 0 0 0-8z', 'M22 21v-2a4 4 0 0 0-3-3.9', 'M16 3.1a4 4 0 0 1 0 7.8'],
  check: ['M20 6 9 17l-5-5'],
  more: ['M5 12h.01M12 12h.01M19 12h.01'],
  close: ['M18 6 6 18M6 6l12 12'],
  folder: ['M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z'],
  save: ['M5 3h11l5 5v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z', 'M7 3v6h8V3', 'M7 21v-7h10v7'],
  logo: ['M4 4h6v6H4z', 'M17 7a3 3 0 1 0 0 .01', 'M7 10v3h10v-3', 'M12 13v4', 'M12 17a2.5 2.5 0 1 0 0 5 2.5 2.5 0 0 0 0-5z'],
};

/** The icon as an svg element of `size` pixels; an unknown name gives an empty icon. */
export function icon(name: string, size = 18): SVGSVGElement {
  const svg = document.createElementNS(SVG_NS, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', String(size));
  svg.setAttribute('height', String(size));
  svg.setAttribute('fill', 'none');
  svg.setAttribute('stroke', 'currentColor');
  svg.setAttribute('stroke-width', '1.75');
  svg.setAttribute('stroke-linecap', 'round');
  svg.setAttribute('stroke-linejoin', 'round');
  svg.setAttribute('aria-hidden', 'true');
  svg.classList.add('icon');
  for (const d of ICONS[name] ?? []) {
    const path = document.createElementNS(SVG_NS, 'path');
    path.setAttribute('d', d);
    svg.append(path);
  }
  return svg;
}

export function hasIcon(name: string): boolean {
  return name in ICONS;
}

/** Icons of the page's own text-less command buttons. */
const COMMAND_ICONS: Record<string, string> = {
  undo: 'undo',
  redo: 'redo',
  theme: 'moon',
  zoomin: 'plus',
  zoomout: 'minus',
  fit: 'fit',
  newMap: 'plus',
  panelLeft: 'users',
  multi: 'check',
};

/** Gives every text-less button with a known command its icon (16 px in small buttons). */
export function decorateCommandButtons(root: ParentNode = document): void {
  for (const button of root.querySelectorAll<HTMLElement>('[data-cmd]')) {
    if (button.textContent?.trim() || button.querySelector('svg')) continue;
    const name = COMMAND_ICONS[button.dataset.cmd ?? ''];
    if (name) button.append(icon(name, button.classList.contains('small') ? 16 : 18));
  }
}
