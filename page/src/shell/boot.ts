// Starting the editor, in a fixed order: layout flags, the state (restored
// from the recovery copy), preferences, controls and keyboard, the first
// drawing, then files handed over by the host or named by the page address.
import { initialFiles, insideHost, listenOpenFile } from '../bridge';
import { loadCore } from '../document/core';
import { errorMessage, openDocumentFromBytes } from '../document/open';
import { installCanvas } from './canvas';
import { installContextMenu } from './context_menu';
import { installDragAndDrop, wireControls, type CommandRunner } from './controls';
import { openDocumentFile, openLinkedFile } from './files';
import { installDetails } from './details/view';
import { decorateCommandButtons, icon } from './icons';
import { installMapTabs } from './maptabs';
import { installMenuBar } from './menus';
import { installPeopleList } from './people';
import { installProblems } from './problems';
import { drawWindow } from './render';
import { createState, DEFAULT_DOCUMENT_NAME, redraw, setDocument, setLayoutFlags, state, type LayoutFlags } from './state';
import { applyEarlyPreferences, applyPreferences, readPreferences, readRecovery, setThemeAttribute } from './storage';
import { installToolbars } from './toolbars';
import { fitToWindow } from './view';
import { warmUpWhenIdle } from './warmup';

export interface CommandsModule {
  runCommand: CommandRunner;
  installKeyboard: () => void;
  /** Whether a command id exists; menus and toolbars show the others disabled. */
  hasCommand: (id: string) => boolean;
}

/** Decides the layout flags from the device and the page address. */
export function detectLayout(): LayoutFlags {
  const agent = navigator.userAgent;
  const mobile = /android|iphone|ipad|ipod/i.test(agent) || (/Macintosh/.test(agent) && navigator.maxTouchPoints > 1);
  const coarsePointer = window.matchMedia?.('(pointer: coarse)').matches ?? false;
  const iosLook = new URLSearchParams(location.search).has('ios') || (mobile && !/android/i.test(agent));
  return { insideHost: insideHost(), mobile, coarsePointer, iosLook, touch: coarsePointer || iosLook };
}

export async function boot(commands: CommandsModule): Promise<void> {
  // 1. Layout flags.
  const flags = detectLayout();
  setLayoutFlags(flags);
  document.documentElement.classList.toggle('ios', flags.iosLook);
  document.documentElement.classList.toggle('touch', flags.touch);
  if (flags.touch) document.body.classList.add('no-left', 'no-right');

  // 2. The state with a blank document.
  let core;
  try {
    core = await loadCore();
  } catch (error) {
    const status = document.getElementById('status');
    if (status) status.textContent = `The editor could not start: ${errorMessage(error)}`;
    return;
  }
  const s = createState(core);

  // 3. The recovery copy of the last session (any failure keeps the blank document).
  const recovery = await readRecovery();
  if (recovery) {
    try {
      setDocument(
        typeof recovery.xml === 'string'
          ? core.Document.parse(recovery.xml)
          : (await openDocumentFromBytes(recovery.name ?? DEFAULT_DOCUMENT_NAME, recovery.xml)).document,
      );
      s.documentName = recovery.name || DEFAULT_DOCUMENT_NAME;
    } catch {
      // Unreadable copy: start blank.
    }
  }

  // 4 and 5. Preferences; a theme in the page address wins for this load.
  const prefs = readPreferences();
  applyEarlyPreferences(s, prefs);
  const params = new URLSearchParams(location.search);
  const theme = params.get('theme');
  if (theme === 'light' || theme === 'dark') setThemeAttribute(theme);
  applyPreferences(s, prefs);

  // 6 and 7. Controls, keyboard, drag and drop.
  decorateCommandButtons();
  document.getElementById('moreBtn')?.append(icon('more', 18));
  const run: CommandRunner = commands.runCommand;
  wireControls(run);
  // The dispatcher the page's own buttons use, reachable for automated tests
  // of whole flows. It can do nothing a click on the page could not.
  (window as unknown as { __tressolind: object }).__tressolind = Object.freeze({ runCommand: run });
  installMapTabs(run);
  installPeopleList(run);
  installProblems();
  const known = commands.hasCommand;
  installMenuBar({ run, known });
  installToolbars({ run, known });
  installDetails({ known });
  installCanvas(run);
  installContextMenu({ run, known });
  commands.installKeyboard();
  installDragAndDrop();

  // 8 and 9. First drawing, then fit once the layout has its size.
  drawWindow();
  requestAnimationFrame(() => fitToWindow());
  document.body.dataset.ready = 'true';

  const first = s.document;

  // 10. Files the host was started with, and any it hands over later.
  listenOpenFile((file) => void openDocumentFile(file));
  for (const file of await initialFiles()) await openDocumentFile(file);

  // 11. A document named by the page address.
  const linked = params.get('open');
  if (linked) await openLinkedFile(linked);
  redraw();

  // 12. The core's code readied while no document has been brought in.
  warmUpWhenIdle(core, () => state().document === first);
}
