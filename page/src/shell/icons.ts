// Line icons of the editor: 24 × 24 drawings in the current text colour,
// built as SVG elements (the page's policy forbids inline markup styles, and
// building nodes keeps them out of innerHTML). Every icon is stroke only;
// a dot is a zero-length stroke whose round caps make it a disc, or a
// circle too small to show a hole.
const SVG_NS = 'http://www.w3.org/2000/svg';

/** Number formatting for the shape helpers: at most two decimals, no float noise. */
const n = (value: number): string => String(Math.round(value * 100) / 100);

/** A closed circle as two half arcs. */
const circle = (cx: number, cy: number, r: number): string =>
  `M${n(cx - r)} ${n(cy)}a${n(r)} ${n(r)} 0 1 0 ${n(2 * r)} 0a${n(r)} ${n(r)} 0 1 0 ${n(-2 * r)} 0z`;

/** A closed axis-aligned rectangle. */
const rect = (x: number, y: number, w: number, h: number): string => `M${n(x)} ${n(y)}h${n(w)}v${n(h)}h${n(-w)}z`;

/** A round dot as wide as the stroke (a zero-length stroke with round caps). */
const dot = (x: number, y: number): string => `M${n(x)} ${n(y)}h0`;

/** A bolder dot for dots that stand alone: a circle too small to leave a hole inside its stroke. */
const spot = (x: number, y: number): string => circle(x, y, 0.6);

// Shared pieces: the couple line a child hangs from (the partners would stand on
// its upturned ends) and a page with a folded corner.
const coupleLine = 'M5 3.5V8h14V3.5';
const page = 'M5.5 3h8.5l4.5 4.5V21h-13z';
const pageFold = 'M14 3v4.5h4.5';

/** The icon names, in the order the editor lists them. */
export const ICON_NAMES = [
  'male', 'female', 'pet', 'partner', 'son', 'daughter', 'parents', 'relation', 'label', 'arrange',
  'undo', 'redo', 'download', 'image', 'printer', 'folder', 'file', 'search', 'plus', 'minus',
  'fit', 'alert', 'moon', 'sun', 'chevron', 'trash', 'users', 'map', 'photo', 'check',
  'more', 'save', 'cut', 'copy', 'paste', 'child', 'wizard', 'twins', 'linkChild', 'linkParent',
  'linkMate', 'secret', 'immigration', 'cultures', 'separation', 'sepRepaired', 'divorce', 'divRepaired', 'household', 'table',
  'find', 'invert', 'center', 'generation', 'ancestors', 'descendants', 'enlarge', 'reduce', 'grid', 'snapgrid',
  'legend', 'emotions', 'info', 'index', 'caretaker', 'entity', 'socialRel', 'hline', 'figure', 'hyperlink',
  'chevronLeft', 'chevronRight', 'bookmark', 'arrow', 'pen', 'eraser', 'move', 'gedcom', 'logo',
] as const;

export type IconName = (typeof ICON_NAMES)[number] | 'close';

/** Path data per icon name; each string is one path. */
const ICONS: Record<IconName, string[]> = {
  // People: the genogram symbols themselves.
  male: [rect(5, 5, 14, 14)],
  female: [circle(12, 12, 7.6)],
  pet: ['M12 3.5 20.5 12 12 20.5 3.5 12z'],
  partner: [rect(3, 5, 7, 7), circle(17.5, 8.5, 3.75), 'M6.5 12v6.5h11v-6.25'],
  son: [coupleLine, 'M12 8v4', rect(8, 12, 8, 8)],
  daughter: [coupleLine, 'M12 8v3.5', circle(12, 15.75, 4.25)],
  child: [coupleLine, 'M12 8v2.5', 'M8.75 14a3.25 3.25 0 1 1 4.6 2.95c-.8.37-1.35 1.1-1.35 1.95v.1', dot(12, 21.5)],
  parents: [rect(3, 3, 6, 6), circle(18, 6, 3.1), 'M6 9v3.5h12V9.1', 'M12 12.5V15', rect(9.25, 15, 5.5, 5.5)],
  twins: ['M6 3.5h12', 'M12 3.5V8', 'M12 8 6.5 14M12 8l5.5 6', rect(3.5, 14, 6, 6), circle(17.5, 17, 3)],
  linkChild: [coupleLine, rect(9, 15, 6, 6), 'M12 15v-5', 'M9 13l3-3 3 3'],
  linkParent: [rect(3.5, 2.5, 6, 6), 'M6.5 9v5', 'M4 11.5 6.5 14 9 11.5', circle(17.5, 11.5, 3), 'M6.5 15.5v4h11v-5'],
  linkMate: [rect(3, 4, 6, 6), circle(18, 7, 3), 'M6 10v8h12v-7', 'M15 14l3-3 3 3'],
  users: [circle(9, 8, 3.5), 'M3 20v-.5a5 5 0 0 1 5-5h2a5 5 0 0 1 5 5v.5', 'M15.5 4.6a3.5 3.5 0 0 1 0 6.8', 'M18 14.8a5 5 0 0 1 3 4.6v.6'],
  index: [rect(10, 4, 10, 10), 'M3.5 20.5 9 15', 'M4.5 15H9v4.5'],
  generation: ['M5.5 4.5h13M5.5 4.5V9M12 4.5V9M18.5 4.5V9', rect(3, 9, 5, 5), circle(12, 11.5, 2.5), rect(16, 9, 5, 5), 'M3 19h18'],
  ancestors: [rect(9, 15.5, 6, 6), 'M12 15.5V12M6 12h12M6 12V4M18 12V4', 'M3.5 6.5 6 4l2.5 2.5M15.5 6.5 18 4l2.5 2.5'],
  descendants: [rect(9, 2.5, 6, 6), 'M12 8.5V12M6 12h12M6 12v8M18 12v8', 'M3.5 17.5 6 20l2.5-2.5M15.5 17.5 18 20l2.5-2.5'],

  // Relationships and genogram marks.
  relation: [rect(3, 4, 6, 6), circle(18, 7, 3), 'M6 10v7l1.5-2.5 3 5 3-5 3 5 1.5-2.5v-7'],
  emotions: ['M12 19.5S4 15 4 9.25A4.25 4.25 0 0 1 12 7.3a4.25 4.25 0 0 1 8 1.95C20 15 12 19.5 12 19.5z'],
  caretaker: ['M3 12h11.5', 'M6.5 8.5 10 12l-3.5 3.5M10.5 8.5 14 12l-3.5 3.5', circle(18.5, 12, 3)],
  socialRel: [circle(6, 12, 3.25), rect(15, 8, 6, 8), 'M9.25 12h1M12.5 12h1'],
  entity: [rect(5, 3, 14, 18), dot(9, 7.5), dot(15, 7.5), dot(9, 11.5), dot(15, 11.5), 'M10.5 21v-4.5h3V21'],
  separation: ['M3 7v7h18V7', 'M9.5 18.5l5-9'],
  sepRepaired: ['M3 7v7h18V7', 'M9.5 18.5l5-9', 'M9.5 9.5l5 9'],
  divorce: ['M3 7v7h18V7', 'M6.5 18.5l5-9M12.5 18.5l5-9'],
  divRepaired: ['M3 7v7h18V7', 'M6.5 18.5l5-9M12.5 18.5l5-9', 'M7.5 9.5 16.5 18.5'],
  secret: ['M12 5.5 20.5 19h-17z'],
  immigration: ['M3 12c1.5-3.5 4.5-3.5 6 0s4.5 3.5 6 0 4.5-3.5 6 0'],
  cultures: ['M3 8.5c1.5-3 4.5-3 6 0s4.5 3 6 0 4.5-3 6 0', 'M3 15.5c1.5-3 4.5-3 6 0s4.5 3 6 0 4.5-3 6 0'],
  household: [
    'M2.5 9V7.5a2.5 2.5 0 0 1 2.5-2.5h1.5M10.5 5h3M17.5 5H19a2.5 2.5 0 0 1 2.5 2.5V9',
    'M21.5 15v1.5a2.5 2.5 0 0 1-2.5 2.5h-1.5M13.5 19h-3M6.5 19H5a2.5 2.5 0 0 1-2.5-2.5V15',
    rect(6, 9.5, 5, 5), circle(15.5, 12, 2.6),
  ],
  legend: [rect(3, 4, 18, 16), rect(6, 7, 4, 4), 'M13 9h5', circle(8, 15.5, 2), 'M13 15.5h5'],

  // Map objects: labels, shapes, hyperlinks.
  label: [rect(3, 5, 18, 14), 'M8 9h8M12 9v6.5'],
  hline: [rect(2.5, 10.5, 3, 3), rect(18.5, 10.5, 3, 3), 'M5.5 12h13'],
  figure: ['M12 3.5l8.5 6.25-3.25 10h-10.5L3.5 9.75z'],
  arrow: ['M3 12h17', 'M14 6l6 6-6 6'],
  hyperlink: [
    'M10.6 13.4a3.75 3.75 0 0 1 0-5.3l2.8-2.8a3.75 3.75 0 0 1 5.3 5.3l-1.4 1.4',
    'M13.4 10.6a3.75 3.75 0 0 1 0 5.3l-2.8 2.8a3.75 3.75 0 0 1-5.3-5.3l1.4-1.4',
  ],
  bookmark: ['M6 3h12v18l-6-4.5L6 21z'],
  pen: ['M4 20l1-4.5L15.5 5a2.1 2.1 0 0 1 3 3L8 18.5z', 'M13.5 7l3 3'],
  eraser: ['M8.5 20 3.6 15.1a1.5 1.5 0 0 1 0-2.1l9.4-9.4a1.5 1.5 0 0 1 2.1 0l4.9 4.9a1.5 1.5 0 0 1 0 2.1L10.5 20', 'M8.5 20H20', 'M8.3 8.3l7 7'],
  move: ['M12 3v18M3 12h18', 'M9 6l3-3 3 3M9 18l3 3 3-3M6 9l-3 3 3 3M18 9l3 3-3 3'],

  // Selection and view.
  search: [circle(10.5, 10.5, 6.5), 'M15.3 15.3 20.5 20.5'],
  find: [circle(10.5, 10.5, 7), 'M15.7 15.7 21 21', circle(10.5, 8.6, 1.9), 'M7 14.2a3.9 3.9 0 0 1 7 0'],
  plus: ['M12 5v14M5 12h14'],
  minus: ['M5 12h14'],
  fit: ['M3 8V3h5M16 3h5v5M21 16v5h-5M8 21H3v-5', rect(8.5, 8.5, 7, 7)],
  center: [circle(12, 12, 6.5), 'M12 2.5v4M12 17.5v4M2.5 12h4M17.5 12h4', dot(12, 12)],
  invert: [rect(4, 4, 16, 16), 'M4 20 20 4', 'M10 20 20 10M15 20l5-5'],
  enlarge: [rect(3, 13, 8, 8), 'M13 11l7-7', 'M14 4h6v6'],
  reduce: [rect(3, 13, 8, 8), 'M20 4l-7 7', 'M13 5v6h6'],
  grid: ['M3 8h18M3 16h18M8 3v18M16 3v18'],
  snapgrid: [spot(4, 4), spot(12, 4), spot(20, 4), spot(4, 12), spot(4, 20), rect(12, 12, 8, 8), 'M6.5 6.5 10 10', 'M10 6.5V10H6.5'],
  table: [rect(3, 5, 18, 14), 'M3 9.5h18M3 14.25h18M9.5 9.5V19'],
  map: ['M3 6l6-2.5 6 2.5 6-2.5V18l-6 2.5-6-2.5-6 2.5z', 'M9 3.5V18M15 6v14.5'],
  chevron: ['M5 9l7 7 7-7'],
  chevronLeft: ['M15 5l-7 7 7 7'],
  chevronRight: ['M9 5l7 7-7 7'],
  moon: ['M19.5 14.5A8 8 0 1 1 9.5 4.5a6.5 6.5 0 0 0 10 10z'],
  sun: [circle(12, 12, 3.75), 'M12 2.5V5M12 19v2.5M2.5 12H5M19 12h2.5M5.3 5.3l1.8 1.8M16.9 16.9l1.8 1.8M5.3 18.7l1.8-1.8M16.9 7.1l1.8-1.8'],

  // Files and editing.
  file: [page, pageFold],
  gedcom: [page, pageFold, 'M8.5 14.5h3M11.5 11.5v6M11.5 11.5h1.5M11.5 17.5h1.5', circle(14.75, 11.5, 1.25), circle(14.75, 17.5, 1.25)],
  folder: ['M3 5h6l2 2.5h10V19H3z'],
  save: ['M4 4h12.5L20 7.5V20H4z', 'M8 4v5h7V4', 'M7.5 20v-6h9v6'],
  download: ['M12 3.5v11', 'M7.5 10.5l4.5 4.5 4.5-4.5', 'M4 16v4h16v-4'],
  image: [rect(3, 5, 18, 14), 'M3.5 17.5l5-5 4.5 4.5 2.5-2.5 5 5', circle(16, 9.5, 1.5)],
  photo: ['M3 8h4l2-3h6l2 3h4v11H3z', circle(12, 13, 3.5)],
  printer: ['M7 9V3h10v6', 'M7 17H4v-8h16v8h-3', rect(7, 14, 10, 7)],
  undo: ['M19 19.5v-3.5a7 7 0 0 0-7-7H5', 'M9 5 5 9l4 4'],
  redo: ['M5 19.5v-3.5a7 7 0 0 1 7-7h7', 'M15 5l4 4-4 4'],
  cut: [circle(6.5, 17.5, 2.75), circle(17.5, 17.5, 2.75), 'M8.4 15.5 18 4M15.6 15.5 6 4'],
  copy: [rect(9, 9, 11, 11), 'M15 9V4H4v11h5'],
  paste: ['M8 5H5.5v16h13V5H16', rect(8.5, 3, 7, 4)],
  trash: ['M4 6.5h16', 'M9.5 6.5V4h5v2.5', 'M6 6.5l1 14h10l1-14', 'M10 10.5v6M14 10.5v6'],
  check: ['M4.5 12.5l5 5 10-11'],
  alert: ['M12 3.5 21.5 20h-19z', 'M12 10v4.5', dot(12, 17.25)],
  info: [circle(12, 12, 9), 'M12 11v5.5', dot(12, 7.75)],
  more: [spot(5, 12), spot(12, 12), spot(19, 12)],
  arrange: [rect(9, 3, 6, 5), 'M12 8v3.5M6 11.5h12M6 11.5V15M18 11.5V15', rect(3, 15, 6, 5), rect(15, 15, 6, 5)],
  wizard: ['M3.5 20.5 14 10', 'M12.5 8.5l3 3', 'M18 3v3M16.5 4.5h3M8 4v2M7 5h2M19.5 11v2M18.5 12h2'],
  // The product's mark: the favicon's couple and child as a line drawing.
  logo: [rect(4, 3, 6.5, 6.5), circle(16.75, 6.25, 3.25), 'M7.25 9.5v3h9.5v-3', 'M12 12.5v3', circle(12, 18.5, 3)],

  // Closes dialogs and panels.
  close: ['M18 6 6 18M6 6l12 12'],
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
  for (const d of hasIcon(name) ? ICONS[name as IconName] : []) {
    const path = document.createElementNS(SVG_NS, 'path');
    path.setAttribute('d', d);
    svg.append(path);
  }
  return svg;
}

export function hasIcon(name: string): boolean {
  return Object.prototype.hasOwnProperty.call(ICONS, name);
}

/** Icons of the page's own text-less command buttons. */
const COMMAND_ICONS: Record<string, IconName> = {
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
