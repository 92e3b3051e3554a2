// The Table Layout: the objects of one kind as a table to filter, sort and
// edit in place. What the rows and columns are, and how a cell is written,
// is the core's; this module shows them. Only the rows in view are in the
// page at any time, so a table of ten thousand people opens, filters and
// sorts without holding up the window.
import '../../static/tables.css';
import type { Document, TableData, TressolindCore } from 'tressolind-core';
import { showModal } from './dialogs';

/** What the dialog works on: the editor's document and its ways of changing and showing it. */
export interface TableHost {
  core: TressolindCore;
  /** The current document, asked afresh whenever the table is drawn. */
  document(): Document;
  /** Changes the document of the table's change as one undoable step; false when refused or failed. */
  transact(change: (doc: Document) => void): boolean;
  /** Makes the object's GenoMap active, selects it and brings it into view. */
  show(id: string): void;
  /** Changes whenever the document may have changed. */
  version(): number;
}

/** Height of one table row in pixels (kept in step with tables.css). */
export const ROW_HEIGHT = 30;
/** Rows drawn above and below the visible ones, so quick scrolling shows no gaps. */
const OVERSCAN = 3;

const EMPTY_OPTION = '—';

/** "DisplayText" -> "Display Text": a space before a capital that follows a lower-case letter. */
export function splitWords(text: string): string {
  return text.replace(/([a-z])(?=[A-Z])/g, '$1 ');
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

interface Sort {
  column: number;
  ascending: boolean;
}

/**
 * Shows the Table Layout for a table kind. `exportCsv`, when given, adds the
 * "Export CSV" button and is called with the kind on display.
 */
export async function showTableLayout(
  key: string,
  host: TableHost,
  exportCsv?: (key: string) => void | Promise<void>,
): Promise<void> {
  const { core } = host;
  const kinds = core.tableKinds();
  let kind = key;

  const body = element('div', 'table-layout');
  const bar = element('div', 'table-bar');
  const selector = element('select', 'modal-field table-kind');
  selector.setAttribute('aria-label', 'Table');
  for (const k of kinds) {
    const option = element('option', undefined, k.title);
    option.value = k.key;
    selector.append(option);
  }
  selector.value = kind;
  const filter = element('input', 'modal-field table-filter');
  filter.type = 'search';
  filter.placeholder = 'Filter…';
  filter.setAttribute('aria-label', 'Filter');
  filter.spellcheck = false;
  bar.append(selector, filter);
  if (exportCsv) {
    const exportButton = element('button', 'btn', 'Export CSV');
    exportButton.type = 'button';
    exportButton.addEventListener('click', () => void exportCsv(kind));
    bar.append(exportButton);
  }

  const scroller = element('div', 'table-scroll');
  const grid = element('table', 'table-grid');
  const head = element('thead');
  const headRow = element('tr');
  head.append(headRow);
  const rowsBody = element('tbody');
  grid.append(head, rowsBody);
  scroller.append(grid);
  const hint = element('p', 'hint table-count');
  body.append(bar, scroller, hint);

  // ---- the table's data, read from the document ------------------------------

  let data: TableData = { key: kind, title: '', columns: [], rows: [] };
  let readAt = -1;
  // Every row, in the current sort order (indices into data.rows).
  let order: number[] = [];
  // The rows shown: `order` with the filter applied.
  let shown: number[] = [];
  let sort: Sort | null = null;
  // Each row's cells lower-cased and joined, made on the first filter after a read.
  let haystacks: string[] | null = null;
  const collator = new Intl.Collator(undefined, { numeric: true });

  /** Reads the table from the document when it may have changed since it was last read. */
  function read(force = false): void {
    const version = host.version();
    if (!force && version === readAt && data.key === kind) return;
    const fresh = core.tableData(host.document(), kind);
    // The same rows in the same order keep their sort; anything else starts over.
    const sameRows =
      fresh.key === data.key &&
      fresh.rows.length === data.rows.length &&
      fresh.rows.every((row, i) => row.object === data.rows[i].object);
    data = fresh;
    readAt = version;
    haystacks = null;
    if (!sameRows) {
      order = data.rows.map((_, i) => i);
      sort = null;
    }
  }

  function applyFilter(): void {
    const wanted = filter.value.toLowerCase();
    if (wanted === '') {
      shown = order.slice();
      return;
    }
    // A separator no one types keeps a match from running across two cells.
    haystacks ??= data.rows.map((row) => row.cells.join('\u0000').toLowerCase());
    const texts = haystacks;
    shown = order.filter((i) => texts[i].includes(wanted));
  }

  function sortBy(column: number): void {
    const ascending = sort?.column === column ? !sort.ascending : true;
    sort = { column, ascending };
    const sign = ascending ? 1 : -1;
    // Array.prototype.sort is stable: equal cells keep their previous order.
    order.sort((a, b) => sign * collator.compare(data.rows[a].cells[column], data.rows[b].cells[column]));
  }

  // ---- drawing ----------------------------------------------------------------

  function drawHead(): void {
    const cells: HTMLElement[] = [];
    const number = element('th', 'table-num', '#');
    number.scope = 'col';
    cells.push(number);
    data.columns.forEach((column, c) => {
      const th = element('th');
      th.scope = 'col';
      const button = element('button', 'table-sort', column.name + (sort?.column === c ? (sort.ascending ? ' ▲' : ' ▼') : ''));
      button.type = 'button';
      button.dataset.column = String(c);
      th.append(button);
      if (sort?.column === c) th.setAttribute('aria-sort', sort.ascending ? 'ascending' : 'descending');
      cells.push(th);
    });
    headRow.replaceChildren(...cells);
    grid.style.setProperty('--table-columns', String(data.columns.length));
  }

  function cellFor(rowIndex: number, c: number): HTMLTableCellElement {
    const column = data.columns[c];
    const value = data.rows[rowIndex].cells[c];
    const td = element('td');
    if (!column.editable) {
      td.textContent = value;
      td.title = value;
      return td;
    }
    let control: HTMLInputElement | HTMLSelectElement;
    if (column.options.length > 0) {
      const select = element('select', 'table-cell');
      for (const option of [value, ...column.options.filter((o) => o !== value)]) {
        const entry = element('option', undefined, option === '' ? EMPTY_OPTION : splitWords(option));
        entry.value = option;
        select.append(entry);
      }
      select.value = value;
      control = select;
    } else {
      const input = element('input', 'table-cell');
      input.type = 'text';
      input.value = value;
      input.spellcheck = false;
      input.autocomplete = 'off';
      control = input;
    }
    control.setAttribute('aria-label', column.name);
    control.dataset.row = String(rowIndex);
    control.dataset.column = String(c);
    td.append(control);
    return td;
  }

  let drawnFirst = -1;
  let drawnLast = -1;
  // The view's height, kept up to date by an observer: reading it while the
  // table has just changed would make the browser lay the whole window out
  // once more, which on a large drawing costs more than the table itself.
  let viewHeight = 600;
  const resized = new ResizeObserver(() => {
    viewHeight = scroller.clientHeight || viewHeight;
    drawRows();
  });

  /**
   * Puts the rows in view (and a few around them) into the table; spacers
   * stand for the rest. `top` is the scroll position, when the caller knows it.
   */
  function drawRows(force = false, top = scroller.scrollTop): void {
    const total = shown.length;
    const first = Math.max(0, Math.min(Math.floor(top / ROW_HEIGHT), total) - OVERSCAN);
    const visible = Math.ceil(viewHeight / ROW_HEIGHT);
    const last = Math.min(total, first + visible + 2 * OVERSCAN);
    if (!force && first === drawnFirst && last === drawnLast) return;
    drawnFirst = first;
    drawnLast = last;
    const fragment = document.createDocumentFragment();
    const colSpan = data.columns.length + 1;
    const spacer = (height: number) => {
      const tr = element('tr', 'table-spacer');
      tr.setAttribute('aria-hidden', 'true');
      const td = element('td');
      td.colSpan = colSpan;
      tr.style.height = `${height}px`;
      tr.append(td);
      return tr;
    };
    if (first > 0) fragment.append(spacer(first * ROW_HEIGHT));
    for (let position = first; position < last; position++) {
      const rowIndex = shown[position];
      const tr = element('tr');
      tr.dataset.row = String(rowIndex);
      const number = element('td', 'table-num');
      const show = element('button', 'table-show', String(position + 1));
      show.type = 'button';
      show.title = 'Show on the GenoMap';
      show.dataset.row = String(rowIndex);
      number.append(show);
      tr.append(number);
      for (let c = 0; c < data.columns.length; c++) tr.append(cellFor(rowIndex, c));
      fragment.append(tr);
    }
    if (last < total) fragment.append(spacer((total - last) * ROW_HEIGHT));
    rowsBody.replaceChildren(fragment);
  }

  function drawCount(): void {
    hint.textContent = `${shown.length} of ${data.rows.length}`;
  }

  /**
   * Reads the document afresh and draws everything. `toTop` starts the list
   * from its first row (a new kind or filter).
   */
  function draw(options: { force?: boolean; sortColumn?: number; toTop?: boolean } = {}): void {
    // The scroll position is read before anything changes, so that drawing
    // needs no extra layout of the window.
    const scrolled = scroller.scrollTop;
    const top = options.toTop ? 0 : scrolled;
    read(options.force);
    if (options.sortColumn !== undefined) sortBy(options.sortColumn);
    applyFilter();
    drawHead();
    drawCount();
    drawRows(true, top);
    if (options.toTop && scrolled !== 0) scroller.scrollTop = 0;
  }

  // ---- events -----------------------------------------------------------------

  selector.addEventListener('change', () => {
    kind = selector.value;
    sort = null;
    draw({ force: true, toTop: true });
  });
  filter.addEventListener('input', () => draw({ toTop: true }));
  headRow.addEventListener('click', (event) => {
    const button = (event.target as Element).closest<HTMLElement>('button.table-sort');
    if (button?.dataset.column === undefined) return;
    draw({ sortColumn: Number(button.dataset.column) });
  });
  scroller.addEventListener('scroll', () => drawRows());
  rowsBody.addEventListener('click', (event) => {
    const button = (event.target as Element).closest<HTMLElement>('button.table-show');
    if (button?.dataset.row === undefined) return;
    const target = data.rows[Number(button.dataset.row)]?.target ?? '';
    if (target !== '') host.show(target);
  });
  rowsBody.addEventListener('change', (event) => {
    const control = event.target as HTMLInputElement | HTMLSelectElement;
    if (control.dataset.row === undefined || control.dataset.column === undefined) return;
    const row = data.rows[Number(control.dataset.row)];
    const c = Number(control.dataset.column);
    const column = data.columns[c];
    if (!row || !column) return;
    const value = control.value;
    const written = host.transact((doc) => core.setTableCell(doc, kind, row.object, column.key, value));
    if (written) {
      // The table keeps the values as shown; the next drawing reads them back.
      row.cells[c] = value;
      haystacks = null;
    } else {
      control.value = row.cells[c];
    }
  });

  // An unknown kind fails here, before any dialog shows.
  read(true);
  const closed = showModal('Table Layout', body, [{ text: 'Close', value: '' }], true);
  viewHeight = scroller.clientHeight || viewHeight;
  draw({ toTop: true });
  resized.observe(scroller);
  try {
    await closed;
  } finally {
    resized.disconnect();
  }
}
