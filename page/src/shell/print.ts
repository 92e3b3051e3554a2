// Printing a GenoMap: the export picture placed on the print sheet (one page,
// or one copy per page rectangle when printing over several pages across),
// with the paper size asked of the printer, then the platform's print dialog.
// On screen the sheet stays hidden; in print only the sheet shows.
import '../../static/print.css';
import type { Document, Extent, PageLayout, RenderOptions, TressolindCore } from 'tressolind-core';
import { buildExportPicture, ExportError } from './export_image';
import { printedPaperSize, soundPageLayout } from './page_layout';

export const PRINT_SHEET_ID = 'print-sheet';
/** Margin on every side of a printed page, millimetres. */
export const PRINT_MARGIN_MM = 12;
/**
 * Height kept free above the picture for the title (14 pt type and 6 mm
 * below it), so that a picture as tall as the page still shares the first
 * page with its title instead of being pushed onto a page of its own.
 */
const TITLE_ROOM_MM = 14;
/** Rounding of lengths by the printer must not push a full-height picture to the next page. */
const ROUNDING_ROOM_MM = 1;

const SVG_NS = 'http://www.w3.org/2000/svg';

/** The print sheet: found in the page, or created at the end of the body. */
export function printSheet(): HTMLElement {
  let sheet = document.getElementById(PRINT_SHEET_ID);
  if (!sheet) {
    sheet = document.createElement('div');
    sheet.id = PRINT_SHEET_ID;
    document.body.append(sheet);
  }
  return sheet;
}

/**
 * Gives every id of a picture copy a prefix and points its references at the
 * renamed ids. The canvas and every printed copy draw the same clip paths
 * under the same ids; a reference resolves to the first of them in the page,
 * which in print belongs to the hidden canvas.
 */
function isolateIds(root: Element, prefix: string): void {
  const renamed = new Map<string, string>();
  for (const element of root.querySelectorAll('[id]')) {
    const fresh = prefix + element.id;
    renamed.set(element.id, fresh);
    element.id = fresh;
  }
  if (renamed.size === 0) return;
  for (const element of root.querySelectorAll('*')) {
    for (const attribute of Array.from(element.attributes)) {
      if (!attribute.value.includes('url(#')) continue;
      attribute.value = attribute.value.replace(/url\(#([^)]*)\)/g, (whole, id: string) => {
        const fresh = renamed.get(id);
        return fresh === undefined ? whole : `url(#${fresh})`;
      });
    }
  }
}

function pictureElement(svg: string): SVGSVGElement {
  const parsed = new DOMParser().parseFromString(svg, 'image/svg+xml');
  const root = parsed.documentElement;
  if (root.namespaceURI !== SVG_NS || root.localName !== 'svg' || parsed.querySelector('parsererror')) {
    throw new ExportError('the drawing could not be read.');
  }
  return document.importNode(root, true) as unknown as SVGSVGElement;
}

function titleElement(title: string): HTMLElement {
  const heading = document.createElement('h1');
  // Set as text: a "<" in a document name is shown, never read as markup.
  heading.textContent = title;
  return heading;
}

export interface SheetPaper {
  /** Paper as printed (orientation applied), millimetres. */
  width: number;
  height: number;
}

/**
 * Fills the print sheet: the page rule, the title when given, then the
 * picture, centred on one page or copied once per page rectangle.
 */
export function fillPrintSheet(
  sheet: HTMLElement,
  svg: string,
  pages: readonly Extent[],
  title: string | undefined,
  paper: SheetPaper,
): void {
  const picture = pictureElement(svg);
  const printableHeight = paper.height - 2 * PRINT_MARGIN_MM;
  const style = document.createElement('style');
  style.textContent =
    `@page { size: ${paper.width}mm ${paper.height}mm; margin: ${PRINT_MARGIN_MM}mm; }\n` +
    `#${PRINT_SHEET_ID} svg { max-height: ${printableHeight - ROUNDING_ROOM_MM}mm; }\n` +
    `#${PRINT_SHEET_ID} h1 + svg { max-height: ${printableHeight - TITLE_ROOM_MM}mm; }`;
  // The desktop host reads the paper asked for here and sets up its printer with it.
  sheet.dataset.pageSize = `${paper.width} ${paper.height}`;
  sheet.dataset.pageMargin = String(PRINT_MARGIN_MM);
  sheet.replaceChildren(style);

  if (pages.length <= 1) {
    if (title !== undefined) sheet.append(titleElement(title));
    picture.setAttribute('preserveAspectRatio', 'xMidYMid meet');
    isolateIds(picture, 'print-');
    sheet.append(picture);
    return;
  }
  pages.forEach((page, index) => {
    const holder = document.createElement('div');
    holder.className = 'print-page';
    if (index === 0 && title !== undefined) holder.append(titleElement(title));
    const copy = picture.cloneNode(true) as SVGSVGElement;
    copy.setAttribute('viewBox', `${page.x} ${page.y} ${page.w} ${page.h}`);
    copy.removeAttribute('width');
    copy.removeAttribute('height');
    copy.setAttribute('preserveAspectRatio', 'xMinYMin meet');
    isolateIds(copy, `print${index + 1}-`);
    holder.append(copy);
    sheet.append(holder);
  });
}

/** Resolves on the next animation frame, once the sheet has been laid out. */
function nextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

/**
 * Prints a GenoMap with a page layout: fills the print sheet and opens the
 * platform's print dialog. `title` is printed above the picture when the
 * layout asks for it.
 */
export async function printMap(
  core: TressolindCore,
  doc: Document,
  map: string,
  options: RenderOptions,
  title: string,
  layout: PageLayout,
): Promise<void> {
  const papers = core.paperSizes();
  const sound = soundPageLayout(layout, papers);
  const picture = await buildExportPicture(core, doc, map, options);
  const pages = core.paginate(core.mapExtent(doc, map), sound);
  fillPrintSheet(printSheet(), picture.svg, pages, sound.title ? title : undefined, printedPaperSize(sound, papers));
  await nextFrame();
  window.print();
}
