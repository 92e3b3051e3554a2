// The page settings of printing (paper, orientation, pages across, title)
// and the Page Layout dialog that edits them. The settings are kept with the
// editor preferences; the paper table is the core's.
import type { PageLayout } from 'tressolind-core';
import { showModal } from './dialogs';

export const PAGES_ACROSS_MAX = 10;

export interface Paper {
  name: string;
  /** Portrait width and height, millimetres. */
  width: number;
  height: number;
}

/** Pages across as typed: rounded, 1 when empty, zero or not a number, held to 1 … 10. */
export function pagesAcrossFrom(text: string): number {
  // Number("") is 0, and 0 or less becomes 1 below.
  const value = Math.round(Number(text));
  if (!Number.isFinite(value)) return 1;
  return Math.min(PAGES_ACROSS_MAX, Math.max(1, value));
}

/**
 * A layout made sound: a paper from the list (the first, Letter, otherwise),
 * yes/no values as booleans and pages across within 1 … 10. Preferences are
 * text a user or an older version may have written.
 */
export function soundPageLayout(layout: Partial<PageLayout> | undefined, papers: readonly Paper[]): PageLayout {
  const given = layout ?? {};
  const paper = papers.find((p) => p.name === given.paper)?.name ?? papers[0]?.name ?? 'Letter';
  const across = typeof given.pagesWide === 'number' ? pagesAcrossFrom(String(given.pagesWide)) : 1;
  return {
    paper,
    landscape: given.landscape !== false,
    pagesWide: across,
    title: given.title !== false,
  };
}

/** The paper of a layout, in the orientation printed: width first, millimetres. */
export function printedPaperSize(layout: PageLayout, papers: readonly Paper[]): { width: number; height: number } {
  const paper = papers.find((p) => p.name === layout.paper) ?? papers[0] ?? { name: 'Letter', width: 216, height: 279 };
  return layout.landscape ? { width: paper.height, height: paper.width } : { width: paper.width, height: paper.height };
}

function row(label: string, field: HTMLElement): HTMLElement {
  const line = document.createElement('label');
  line.className = 'page-layout-row';
  const caption = document.createElement('span');
  caption.textContent = label;
  line.append(caption, field);
  return line;
}

/** Shows the Page Layout dialog; the edited layout on OK, undefined when cancelled. */
export async function pageLayoutDialog(current: PageLayout, papers: readonly Paper[]): Promise<PageLayout | undefined> {
  const layout = soundPageLayout(current, papers);

  const paper = document.createElement('select');
  paper.name = 'paper';
  for (const p of papers) paper.add(new Option(p.name, p.name, false, p.name === layout.paper));

  const orientation = document.createElement('select');
  orientation.name = 'orientation';
  orientation.add(new Option('Landscape', 'landscape', false, layout.landscape));
  orientation.add(new Option('Portrait', 'portrait', false, !layout.landscape));

  const across = document.createElement('input');
  across.type = 'number';
  across.name = 'pagesWide';
  across.min = '1';
  across.max = String(PAGES_ACROSS_MAX);
  across.step = '1';
  across.value = String(layout.pagesWide);

  const title = document.createElement('input');
  title.type = 'checkbox';
  title.name = 'title';
  title.checked = layout.title;

  const hint = document.createElement('p');
  hint.className = 'hint';
  hint.textContent =
    '1 page across prints the whole GenoMap on a single page. More pages across print it larger, over as many rows of pages as needed. View › Display Page Layout shows the page edges on the GenoMap.';

  const body = document.createElement('div');
  body.className = 'page-layout';
  body.append(
    row('Paper', paper),
    row('Orientation', orientation),
    row('Pages across', across),
    row('Print the title', title),
    hint,
  );

  const answer = await showModal('Page Layout', body, [
    { text: 'OK', value: 'ok' },
    { text: 'Cancel', value: '' },
  ]);
  if (answer !== 'ok') return undefined;
  return {
    paper: paper.value,
    landscape: orientation.value === 'landscape',
    // A number field reports "" for text it cannot read; that counts as empty.
    pagesWide: pagesAcrossFrom(across.value),
    title: title.checked,
  };
}
