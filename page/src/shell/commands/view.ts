// View and preferences: zooming and fitting, the display switches, the
// symbol notation and medical options, toolbars, theme, panels and the
// recovery copy.
import { panelOpen, showRightTab, togglePanel, toggleTheme } from '../controls';
import { clearGlyphCache } from '../glyphs';
import { linkedPhotoCount } from '../render';
import {
  fitToWindow,
  notation,
  redraw,
  refuseWhenReadOnly,
  showToast,
  state,
  storePreferences,
  storeRecovery,
  transact,
  zoomAt,
  zoomTo,
  type EditorState,
  type MedicalOptions,
  type ToolbarKey,
} from '../state';
import type { Command } from './types';

const NOTATION_PATH = 'Global/Display/SymbolNotation';
const NOTATIONS = ['mcgoldrick', 'nsgc', 'genopro'];

const MEDICAL_LABELS: Record<keyof MedicalOptions, string> = {
  diagonal: 'Single Diagonal Line for Deceased Individuals',
  diamond: 'Diamond for Unknown Gender',
  brackets: 'Adopted Children in Brackets',
};

const TAG_LABELS: Record<string, string> = {
  YoB_YoD: 'Year of Birth - Year of Death',
  DoB_DoD: 'Date of Birth - Date of Death',
  Nothing: '<Nothing>',
};

const TOOLBAR_LABELS: Record<ToolbarKey, string> = {
  standard: 'Standard Toolbar',
  navigation: 'Navigation Toolbar',
  emotional: 'Emotional Relationships Toolbar',
  genogram: 'Genogram Toolbar',
};

type Switch = 'gridLines' | 'showEmotional' | 'pageBoxes' | 'kinship' | 'smoothLines';

/** A yes/no view option: toggled, stored when it is a preference, redrawn. */
function viewSwitch(id: string, label: string, field: Switch, stored: boolean): Command {
  return {
    id,
    label,
    run(s) {
      s[field] = !s[field];
      // Kinship diagrams draw relationship glyphs differently.
      if (field === 'kinship') clearGlyphCache();
      if (stored) storePreferences();
      redraw();
    },
  };
}

/**
 * Sets the notation in the document (one undo step). The medical options
 * only apply to the GenoPro notation and start over with every switch.
 */
function switchNotation(s: EditorState, key: string, medical: MedicalOptions): void {
  if (refuseWhenReadOnly()) return;
  s.medical = medical;
  clearGlyphCache();
  transact((st) => st.document.setPathText('', NOTATION_PATH, key));
  storePreferences();
}

export const viewCommands: Command[] = [
  { id: 'zoomin', label: 'Zoom In', keyHint: '+', run: () => zoomAt(1.25) },
  { id: 'zoomout', label: 'Zoom Out', keyHint: '−', run: () => zoomAt(0.8) },
  { id: 'zoom100', label: 'Reset to 100%', run: () => zoomTo(1) },
  {
    id: 'zoom:',
    label: (percent) => `${percent} %`,
    run(_s, percent) {
      const value = Number(percent);
      if (percent.trim() === '' || !Number.isFinite(value) || value <= 0) return;
      zoomTo(value / 100);
    },
  },
  { id: 'fit', label: 'Fit to Window', keyHint: '0', run: () => fitToWindow() },
  viewSwitch('gridLines', 'Grid Lines', 'gridLines', true),
  viewSwitch('showEmotional', 'Display Emotional Relationships', 'showEmotional', false),
  viewSwitch('showPages', 'Display Page Layout', 'pageBoxes', false),
  viewSwitch('kinship', 'Anthropological Kinship Diagram', 'kinship', true),
  viewSwitch('smoothLines', 'Smooth Relationship Lines', 'smoothLines', true),
  {
    id: 'pictureMode',
    label: 'Picture Mode',
    run(s) {
      s.pictureMode = !s.pictureMode;
      storePreferences();
      redraw();
      if (s.pictureMode && linkedPhotoCount() === 0) showToast('Link the photo folder (File menu) to see photos.');
    },
  },
  {
    id: 'notation:',
    label: (key) => state().core.symbolNotations().find((n) => n.key === key)?.title ?? key,
    run(s, key) {
      if (!NOTATIONS.includes(key)) return;
      switchNotation(s, key, {});
    },
  },
  {
    id: 'med:',
    label: (option) => (option === 'all' ? 'Use NSGC 2025 Medical Pedigree Symbols' : MEDICAL_LABELS[option as keyof MedicalOptions] ?? option),
    run(s, option) {
      if (option === 'all') {
        switchNotation(s, notation() === 'nsgc' ? 'mcgoldrick' : 'nsgc', {});
      } else if (option in MEDICAL_LABELS) {
        const name = option as keyof MedicalOptions;
        switchNotation(s, 'genopro', { ...s.medical, [name]: !s.medical[name] });
      }
    },
  },
  {
    id: 'tag:',
    label: (value) => TAG_LABELS[value] ?? value,
    run(_s, value) {
      if (!(value in TAG_LABELS)) return;
      transact((st) => st.document.setPathText('', 'Global/Display/Tag', value));
    },
  },
  {
    id: 'bar:',
    label: (key) => TOOLBAR_LABELS[key as ToolbarKey] ?? key,
    run(s, key) {
      if (!(key in TOOLBAR_LABELS)) return;
      const bar = key as ToolbarKey;
      s.toolbars[bar] = !s.toolbars[bar];
      storePreferences();
      redraw();
    },
  },
  {
    id: 'theme',
    label: 'Dark Mode',
    run() {
      toggleTheme();
      redraw();
    },
  },
  {
    id: 'recovery',
    label: 'Keep Recovery Copy on This Device',
    run(s) {
      s.keepRecovery = !s.keepRecovery;
      storePreferences();
      storeRecovery();
      showToast(
        s.keepRecovery ? 'A recovery copy is kept on this device' : 'Recovery copy deleted; nothing is stored between sessions',
      );
    },
  },
  {
    id: 'panelLeft',
    label: 'Navigator Panel',
    run: () => togglePanel('left'),
  },
  {
    id: 'panelRight',
    label: 'Properties Panel',
    run() {
      togglePanel('right');
      if (!panelOpen('right')) document.getElementById('detailsToggle')?.focus();
    },
  },
  {
    id: 'problems',
    label: 'Problem Spotter…',
    run(s) {
      showRightTab(s.rightTab === 'details' ? 'problems' : 'details');
      redraw();
    },
  },
];
