// The page's static controls: buttons naming a command, the panel tabs, the
// search and document-name fields, the hidden file inputs, dropping files on
// the window, and the few shell actions those controls need (theme, panels).
import { openDocumentFile, openFromInput, isDocumentName } from './files';
import { applyRightTab } from './render';
import { applyViewport } from './view';
import { redraw, showToast, state } from './state';
import { storePreferences, storeRecovery, setThemeAttribute } from './storage';

export type CommandRunner = (id: string, arg?: string) => unknown;

/** Whether the dark theme is in effect (the attribute, else the system's choice). */
export function effectiveDark(): boolean {
  const theme = document.documentElement.dataset.theme;
  if (theme === 'dark') return true;
  if (theme === 'light') return false;
  return window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false;
}

/** Switches between the light and dark theme and stores the choice. */
export function toggleTheme(): void {
  setThemeAttribute(effectiveDark() ? 'light' : 'dark');
  storePreferences();
}

/**
 * Whether the window is too narrow for the Navigator's column. There the
 * Navigator opens over the stage (body class left-over) instead, and is
 * closed until asked for.
 */
function navigatorOverStage(): boolean {
  return window.matchMedia?.('(max-width: 1100px)').matches ?? false;
}

/** Opens or closes a side panel (body class no-left / no-right, or left-over in a narrow window). */
export function togglePanel(side: 'left' | 'right', open?: boolean): void {
  if (side === 'left' && navigatorOverStage()) {
    const show = open === undefined ? !document.body.classList.contains('left-over') : open;
    document.body.classList.toggle('left-over', show);
  } else {
    const cls = side === 'left' ? 'no-left' : 'no-right';
    const hide = open === undefined ? !document.body.classList.contains(cls) : !open;
    document.body.classList.toggle(cls, hide);
  }
  redraw();
}

export function panelOpen(side: 'left' | 'right'): boolean {
  if (side === 'left' && navigatorOverStage()) return document.body.classList.contains('left-over');
  return !document.body.classList.contains(side === 'left' ? 'no-left' : 'no-right');
}

type PhotoDrop = (files: File[], target: EventTarget | null, point: { x: number; y: number }) => Promise<number> | number;
let photoDrop: PhotoDrop = () => 0;

/**
 * Photo linking takes dropped files that are not documents, with the element
 * and the point of the screen they were dropped on; returns how many it linked.
 */
export function setPhotoDropHandler(handler: PhotoDrop): void {
  photoDrop = handler;
}

/** Shows the Details or Problems tab of the right panel. */
export function showRightTab(tab: 'details' | 'problems'): void {
  state().rightTab = tab;
  applyRightTab();
}

/** Wires every static control; `run` dispatches command ids. */
export function wireControls(run: CommandRunner): void {
  document.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest<HTMLElement>('[data-cmd]');
    if (!target || (target as HTMLButtonElement).disabled) return;
    run(target.dataset.cmd ?? '', target.dataset.arg);
  });

  for (const tab of document.querySelectorAll<HTMLElement>('#detailsPanel [data-tab]')) {
    tab.addEventListener('click', () => {
      showRightTab(tab.dataset.tab === 'problems' ? 'problems' : 'details');
      redraw();
    });
  }

  // Renaming is not an undo step and is allowed while read-only.
  const docName = document.getElementById('docName') as HTMLInputElement | null;
  docName?.addEventListener('change', () => {
    state().documentName = `${docName.value.trim() || 'Untitled'}.gno`;
    storeRecovery();
    docName.blur();
    redraw();
  });
  docName?.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') docName.blur();
  });

  const file = document.getElementById('file') as HTMLInputElement | null;
  file?.addEventListener('change', () => void openFromInput(file));

  window.addEventListener('resize', () => applyViewport());
}

/** Dropping files anywhere on the window: a document opens, pictures are linked. */
export function installDragAndDrop(): void {
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    const files = Array.from(event.dataTransfer?.files ?? []);
    if (files.length === 0) return;
    const documentFile = files.find((f) => isDocumentName(f.name));
    if (documentFile) {
      void openDocumentFile(documentFile);
      return;
    }
    void (async () => {
      let linked = 0;
      try {
        linked = await photoDrop(files, event.target, { x: event.clientX, y: event.clientY });
      } catch (error) {
        showToast(error instanceof Error ? error.message : String(error));
      }
      showToast(`${linked} photos linked`);
      redraw();
    })();
  });
}
