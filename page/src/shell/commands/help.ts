// Tools, language and help: About with the keyboard summary, translating the
// menus, the scripts this device can show, and checking for updates.
import { openExternal } from '../../bridge';
import { applyTranslations, showAbout, showAlphabets, showTranslateMenus } from '../dialogs';
import { showToast } from '../state';
import type { Command } from './types';

/** Where new versions are offered; inside the product's site, which the host lets the page open. */
export const DOWNLOAD_PAGE = 'https://tressolind.org/download';

export const helpCommands: Command[] = [
  { id: 'about', label: 'Keyboard Shortcuts and About…', run: () => showAbout() },
  { id: 'alphabets', label: 'Display Alphabets…', run: () => showAlphabets() },
  { id: 'translate', label: 'Translate Menus…', run: () => showTranslateMenus() },
  { id: 'translateReset', label: 'Back to English', run: () => applyTranslations({}) },
  {
    id: 'updates',
    label: 'Check for Updates…',
    async run(s) {
      showToast(`You have Tressolind ${s.core.version()}. Opening the download page in your browser…`);
      if (!(await openExternal(DOWNLOAD_PAGE))) showToast(`Download page: ${DOWNLOAD_PAGE}`);
    },
  },
];
