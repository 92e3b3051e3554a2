// The menu bar: eight menus described as tables of entries, built into
// pop-up menus when opened (so check marks, bookmarks and notations are
// always current), and the "More" button that holds them all on narrow
// windows.
import { effectiveDark, panelOpen } from './controls';
import { addLabelSource, onTranslationsChanged, translateLabel } from './dialogs';
import { bookmarkRows, entryDisabled, type BookmarkEntry, type MenuRow } from './menu_rules';
import { closeMenus, installMenuClosing, menusOpen, openMenu, type MenuEntry, type MenuItem } from './popup';
import { notation, state, type EditorState, type ToolbarKey } from './state';

export type { MenuRow } from './menu_rules';

/** What the menus need from the command catalogue. */
export interface MenuCommands {
  run(id: string): unknown;
  /** Whether a command of this id exists (entries of missing commands are shown disabled). */
  known(id: string): boolean;
}

export interface TopMenu {
  title: string;
  entries: () => MenuRow[];
}

const ZOOM_PERCENTAGES = [25, 50, 75, 100, 125, 150, 200];

const TOOLBAR_ENTRIES: readonly [ToolbarKey, string][] = [
  ['standard', 'Standard Toolbar'],
  ['navigation', 'Navigation Toolbar'],
  ['emotional', 'Emotional Relationships Toolbar'],
  ['genogram', 'Genogram Toolbar'],
];

const TAGS: readonly [string, string][] = [
  ['YoB_YoD', 'Year of Birth - Year of Death'],
  ['DoB_DoD', 'Date of Birth - Date of Death'],
  ['Nothing', '<Nothing>'],
];

function documentTag(s: EditorState): string {
  return s.document.pathText('', 'Global/Display/Tag') || 'YoB_YoD';
}

function bookmarks(s: EditorState): BookmarkEntry[] {
  try {
    return s.core.bookmarkList(s.document);
  } catch {
    return [];
  }
}

/** The eight menus in menu-bar order. */
export const MENUS: readonly TopMenu[] = [
  {
    title: 'File',
    entries: () => [
      { label: 'New', icon: 'file', cmd: 'new' },
      { label: 'Open…', icon: 'folder', key: 'Ctrl+O', cmd: 'open' },
      { label: 'Save', icon: 'save', key: 'Ctrl+S', cmd: 'save' },
      '-',
      { label: 'Open from Database…', cmd: 'libraryOpen' },
      { label: 'Save to Database…', cmd: 'librarySave' },
      '-',
      { label: 'Backup (encrypted)…', cmd: 'backup' },
      { label: 'Send… (encrypted file)', cmd: 'send' },
      { label: 'Open Inbox and Backups…', cmd: 'inbox' },
      '-',
      { label: 'Import File… (GEDCOM)', icon: 'gedcom', cmd: 'import' },
      {
        label: 'Export',
        sub: () => [
          { label: 'Export to XML Format…', cmd: 'saveXml' },
          { label: 'Export to GEDCOM Format…', cmd: 'exportGedcom' },
          { label: 'Export to Text Format (CSV)…', cmd: 'exportText' },
          '-',
          { label: 'Export PNG Image…', icon: 'image', cmd: 'exportPng' },
          { label: 'Export SVG Image…', cmd: 'exportSvg' },
          { label: 'Export MetaFile (EMF)…', cmd: 'exportEmf' },
        ],
      },
      '-',
      { label: 'Page Layout…', cmd: 'pageLayout' },
      { label: 'Print…', icon: 'printer', key: 'Ctrl+P', cmd: 'print' },
      '-',
      { label: 'Link Photo Folder…', icon: 'photo', cmd: 'linkPhotos' },
    ],
  },
  {
    title: 'Edit',
    entries: () => [
      { label: 'Undo', icon: 'undo', key: 'Ctrl+Z', cmd: 'undo' },
      { label: 'Redo', icon: 'redo', key: 'Ctrl+Y', cmd: 'redo' },
      '-',
      { label: 'Cut', icon: 'cut', key: 'Ctrl+X', cmd: 'cut' },
      { label: 'Copy', icon: 'copy', key: 'Ctrl+C', cmd: 'copy' },
      { label: 'Paste', icon: 'paste', key: 'Ctrl+V', cmd: 'paste' },
      { label: 'Delete', icon: 'trash', key: 'Del', cmd: 'delete' },
      '-',
      { label: 'Find…', icon: 'find', key: 'Ctrl+F', cmd: 'find' },
      { label: 'Select All', key: 'Ctrl+A', cmd: 'selectAll' },
      { label: 'Invert Selection', cmd: 'invertSel' },
      { label: 'Clear Selection', key: 'Esc', cmd: 'selectNone' },
      '-',
      { label: 'Read-Only Protect', cmd: 'readOnly', check: (s) => s.readOnly },
    ],
  },
  {
    title: 'View',
    entries: () => [
      {
        label: 'Symbol notation',
        sub: () =>
          state()
            .core.symbolNotations()
            .map((n) => ({ label: n.title, cmd: `notation:${n.key}`, check: () => notation() === n.key })),
      },
      { label: 'Display Emotional Relationships', cmd: 'showEmotional', check: (s) => s.showEmotional },
      { label: 'Grid Lines', cmd: 'gridLines', check: (s) => s.gridLines },
      { label: 'Picture Mode', cmd: 'pictureMode', check: (s) => s.pictureMode },
      { label: 'Display Page Layout', cmd: 'showPages', check: (s) => s.pageBoxes },
      { label: 'Anthropological Kinship Diagram', cmd: 'kinship', check: (s) => s.kinship },
      { label: 'Smooth Relationship Lines', cmd: 'smoothLines', check: (s) => s.smoothLines },
      {
        label: 'Medical Pedigree',
        sub: () => [
          { label: 'Use NSGC 2025 Medical Pedigree Symbols', cmd: 'med:all', check: () => notation() === 'nsgc' },
          '-',
          { label: 'Single Diagonal Line for Deceased Individuals', cmd: 'med:diagonal', check: (s) => !!s.medical.diagonal },
          { label: 'Diamond for Unknown Gender', cmd: 'med:diamond', check: (s) => !!s.medical.diamond },
          { label: 'Adopted Children in Brackets', cmd: 'med:brackets', check: (s) => !!s.medical.brackets },
        ],
      },
      '-',
      {
        label: 'Zoom',
        sub: () => [
          { label: 'Zoom In', key: '+', cmd: 'zoomin' },
          { label: 'Zoom Out', key: '−', cmd: 'zoomout' },
          { label: 'Fit to Window', key: '0', cmd: 'fit' },
          '-',
          ...ZOOM_PERCENTAGES.map((p) => ({ label: `${p} %`, cmd: `zoom:${p}` })),
        ],
      },
      '-',
      ...TOOLBAR_ENTRIES.map(([key, label]) => ({ label, cmd: `bar:${key}`, check: (s: EditorState) => s.toolbars[key] })),
      '-',
      {
        label: 'Bookmarks',
        sub: () => [{ label: 'Create Bookmark…', cmd: 'bookmarkNew' }, '-', ...bookmarkRows(bookmarks(state()))],
      },
      '-',
      { label: 'Navigator Panel', cmd: 'panelLeft', check: () => panelOpen('left') },
      { label: 'Properties Panel', cmd: 'panelRight', check: () => panelOpen('right') },
      '-',
      { label: 'Dark Mode', cmd: 'theme', check: () => effectiveDark() },
      { label: 'Keep Recovery Copy on This Device', cmd: 'recovery', check: (s) => s.keepRecovery },
    ],
  },
  {
    title: 'Display',
    entries: () =>
      TAGS.map(([value, label]) => ({ label, cmd: `tag:${value}`, check: (s: EditorState) => documentTag(s) === value })),
  },
  {
    title: 'Table Layout',
    entries: () =>
      state()
        .core.tableKinds()
        .map((kind, i) => ({ label: `${kind.title}…`, cmd: `table:${kind.key}`, icon: i === 0 ? 'table' : undefined })),
  },
  {
    title: 'Tools',
    entries: () => [
      { label: 'Problem Spotter…', icon: 'alert', cmd: 'problems' },
      '-',
      { label: 'AutoArrange Selection', key: 'Shift+A', cmd: 'arrangeSel' },
      { label: 'AutoArrange GenoMap', icon: 'arrange', key: 'A', cmd: 'arrange' },
      { label: 'Trivial AutoArrange', cmd: 'arrangeTrivial' },
      { label: 'Balance Tree at Origin', cmd: 'balance' },
      '-',
      { label: 'Generate Report…', icon: 'gedcom', cmd: 'report' },
      { label: 'Phrase Editor…', cmd: 'phrases' },
      '-',
      { label: 'Tag Editor…', cmd: 'tagEditor' },
      { label: 'XML Diff…', cmd: 'xmlDiff' },
      { label: 'Display Alphabets…', cmd: 'alphabets' },
      '-',
      { label: 'Draw', icon: 'pen', cmd: 'ink', check: (s) => s.inkMode !== null },
      { label: 'Family Wizard…', icon: 'wizard', cmd: 'wizard' },
      {
        label: 'New Legend',
        sub: () =>
          state()
            .core.legendKinds()
            .map((kind) => ({ label: kind.menuLabel, cmd: `legend:${kind.key}` })),
      },
      { label: 'New Household', icon: 'household', cmd: 'household' },
      '-',
      { label: 'Insert GenoMap', icon: 'map', cmd: 'newMap' },
      { label: 'Rename GenoMap…', cmd: 'renameMap' },
      { label: 'Delete GenoMap', cmd: 'deleteMap' },
    ],
  },
  {
    title: 'Language',
    entries: () => [
      { label: 'Translate Menus…', cmd: 'translate' },
      { label: 'Back to English', cmd: 'translateReset' },
    ],
  },
  {
    title: 'Help',
    entries: () => [
      { label: 'Keyboard Shortcuts and About…', icon: 'info', cmd: 'about' },
      '-',
      { label: 'Check for Updates…', cmd: 'updates' },
    ],
  },
];

/** Turns menu table entries into pop-up entries for the current state. */
export function menuEntries(rows: MenuRow[], commands: MenuCommands): MenuEntry[] {
  const s = state();
  return rows.map((row): MenuEntry => {
    if (row === '-') return '-';
    if ('sub' in row) {
      const build = row.sub;
      return { label: row.label, icon: row.icon, sub: () => menuEntries(build(), commands) };
    }
    const item: MenuItem = {
      label: row.label,
      icon: row.icon,
      // A command still to come advertises no shortcut.
      key: commands.known(row.cmd) ? row.key : undefined,
      disabled: entryDisabled(row.cmd, { undo: s.undoStack.length, redo: s.redoStack.length, clipboard: s.clipboard !== '' }, commands.known),
      run: () => commands.run(row.cmd),
    };
    if (row.check) item.checked = row.check(s);
    return item;
  });
}

/** Every label of the menu tables, submenus included (for the translation dialog). */
export function menuLabels(): string[] {
  const labels: string[] = [];
  const walk = (rows: MenuRow[]): void => {
    for (const row of rows) {
      if (row === '-') continue;
      labels.push(row.label);
      if ('sub' in row) walk(row.sub());
    }
  };
  for (const menu of MENUS) {
    labels.push(menu.title);
    walk(menu.entries());
  }
  return labels;
}

// ---- the bar ----------------------------------------------------------------------

let commands: MenuCommands | null = null;
/** The title of the open top-level menu, "*more" for the More menu, or null. */
let openTitle: string | null = null;

function menuButtons(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>('#menubar > button')];
}

function menuClosed(): void {
  openTitle = null;
  for (const button of menuButtons()) button.classList.remove('open');
  document.getElementById('moreBtn')?.classList.remove('open');
}

function openTopMenu(menu: TopMenu, button: HTMLElement): void {
  if (!commands) return;
  const rect = button.getBoundingClientRect();
  openMenu(menuEntries(menu.entries(), commands), rect.left, rect.bottom + 2, menuClosed);
  openTitle = menu.title;
  button.classList.add('open');
}

function openMoreMenu(button: HTMLElement): void {
  if (!commands) return;
  const run = commands;
  const entries: MenuEntry[] = MENUS.map((menu) => ({ label: menu.title, sub: () => menuEntries(menu.entries(), run) }));
  const rect = button.getBoundingClientRect();
  openMenu(entries, rect.left, rect.bottom + 2, menuClosed);
  openTitle = '*more';
  button.classList.add('open');
}

/** Builds the menu bar's buttons from scratch (at start and after a translation change). */
export function buildMenuBar(): void {
  const bar = document.getElementById('menubar');
  if (!bar) return;
  if (menusOpen()) closeMenus();
  bar.replaceChildren();
  for (const menu of MENUS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = translateLabel(menu.title);
    button.dataset.menu = menu.title;
    button.setAttribute('aria-haspopup', 'menu');
    button.addEventListener('click', () => {
      if (openTitle === menu.title) closeMenus();
      else openTopMenu(menu, button);
    });
    button.addEventListener('pointerenter', () => {
      if (openTitle !== null && openTitle !== '*more' && openTitle !== menu.title) openTopMenu(menu, button);
    });
    bar.append(button);
  }
}

/** Installs the menu bar and the More button (once, at boot). */
export function installMenuBar(catalogue: MenuCommands): void {
  commands = catalogue;
  installMenuClosing();
  buildMenuBar();
  const more = document.getElementById('moreBtn');
  more?.addEventListener('click', () => {
    if (openTitle === '*more') closeMenus();
    else openMoreMenu(more);
  });
  addLabelSource(menuLabels);
  onTranslationsChanged(buildMenuBar);
}
