// The four toolbars as tables: which buttons, in which order, with which tip
// and picture. Glyph buttons are drawn by the renderer (glyphs.ts).
import type { ToolbarKey } from './state';

/** A button with an icon, a button with a glyph of the renderer, or a separator. */
export type Tool =
  | '|'
  | { cmd: string; tip: string; icon: string }
  | { cmd: string; tip: string; glyph: { kind: 'emo' | 'pre' | 'sym'; value: string } };

export interface ToolbarTable {
  key: ToolbarKey;
  title: string;
  touchLabel: string;
  /** Built when the toolbars are built: tips of glyph buttons come from the core's catalogues. */
  tools: (names: ToolNames) => Tool[];
}

/** Names the core knows: emotional types by value, condition presets by code. */
export interface ToolNames {
  emotional(kind: string): string;
  preset(code: number): string;
}

type IconTool = [tip: string, icon: string, cmd: string];

const icons = (rows: (IconTool | '|')[]): Tool[] =>
  rows.map((row) => (row === '|' ? '|' : { tip: row[0], icon: row[1], cmd: row[2] }));

/** The emotional toolbar's groups, separated in the bar. */
export const EMOTIONAL_GROUPS: readonly (readonly string[])[] = [
  ['Indifferent', 'Distant', 'Discord', 'Hate', 'Cutoff', 'CutoffRepaired'],
  ['Harmony', 'Friendship', 'Intimacy', 'Love', 'InLove'],
  ['Fused', 'Distrust'],
  ['Hostile', 'HostileDistant', 'HostileClose', 'HostileFused'],
  ['Violence', 'ViolenceDistant', 'ViolenceClose', 'ViolenceFused'],
  ['Abuse', 'AbuseEmotional', 'AbusePhysical', 'AbuseSexual', 'AbuseNeglect'],
  ['Manipulative', 'Controlling', 'Jealous'],
  ['Fan', 'Limerence', 'FocusedOn'],
  ['Plain', 'NeverMet', 'Other', 'Psyritual'],
];

/** The genogram toolbar's condition presets by group. */
export const PRESET_GROUPS: readonly (readonly number[])[] = [
  [790, 791, 792, 796, 793, 794, 795, 797, 798],
  [771, 772, 773],
  [774, 775, 785],
  [776, 777, 778, 779],
  [781, 780, 783, 782, 784],
];

function grouped<T>(groups: readonly (readonly T[])[], tool: (item: T) => Tool): Tool[] {
  const tools: Tool[] = [];
  groups.forEach((group, i) => {
    if (i > 0) tools.push('|');
    for (const item of group) tools.push(tool(item));
  });
  return tools;
}

export const TOOLBARS: readonly ToolbarTable[] = [
  {
    key: 'standard',
    title: 'Standard',
    touchLabel: 'Draw',
    tools: () => [
      ...icons([
        ['New', 'file', 'new'],
        ['Open… (Ctrl+O)', 'folder', 'open'],
        ['Save (Ctrl+S)', 'save', 'save'],
        '|',
        ['Print… (Ctrl+P)', 'printer', 'print'],
        '|',
        ['Cut (Ctrl+X)', 'cut', 'cut'],
        ['Copy (Ctrl+C)', 'copy', 'copy'],
        ['Paste (Ctrl+V)', 'paste', 'paste'],
        ['Undo (Ctrl+Z)', 'undo', 'undo'],
        ['Redo (Ctrl+Y)', 'redo', 'redo'],
        '|',
        ['New Male (M)', 'male', 'male'],
        ['New Female (W)', 'female', 'female'],
        ['New Mate (F)', 'partner', 'spouse'],
        ['New Parents (P)', 'parents', 'parents'],
        ['New Son (S)', 'son', 'son'],
        ['New Daughter (D)', 'daughter', 'daughter'],
        ['New Child (unknown gender)', 'child', 'child'],
        '|',
        ['Family Wizard…', 'wizard', 'wizard'],
        '|',
        ['New Twins (select the siblings)', 'twins', 'twins'],
        ['Link as Child', 'linkChild', 'linkChild'],
        ['Link as Parent', 'linkParent', 'linkParent'],
        ['Link as Mate', 'linkMate', 'linkMate'],
        '|',
        ['AutoArrange Selection (Shift+A)', 'arrange', 'arrangeSel'],
        ['AutoArrange GenoMap (A)', 'arrange', 'arrange'],
        '|',
        ['New Picture…', 'photo', 'addPhoto'],
        ['New Text Label (L)', 'label', 'label'],
      ]),
      { tip: 'New Secret', cmd: 'sym:Secret', glyph: { kind: 'sym', value: 'Secret' } },
      ...icons([
        ['New Household', 'household', 'household'],
        ['New Horizontal Line', 'hline', 'shape:line'],
        ['New Closed Figure', 'figure', 'shape:figure'],
        ['New Arrow', 'arrow', 'shape:arrow'],
        ['New Social Entity / Organization', 'entity', 'entity'],
        ['New Social Relationship', 'socialRel', 'socialRel'],
        '|',
        ['Draw (finger, pen or mouse)', 'pen', 'ink'],
      ]),
    ],
  },
  {
    key: 'navigation',
    title: 'Navigation',
    touchLabel: 'Select',
    tools: () =>
      icons([
        ['New Hyperlink (show the selected person on a new GenoMap)', 'hyperlink', 'hyperlink:*new'],
        ['Jump to Previous Hyperlink', 'chevronLeft', 'hyperlinkJump:prev'],
        ['Jump to Next Hyperlink', 'chevronRight', 'hyperlinkJump:next'],
        ['Create Bookmark', 'bookmark', 'bookmarkNew'],
        '|',
        ['Table Layout…', 'table', 'table'],
        ['Find… (Ctrl+F)', 'find', 'find'],
        '|',
        ['Zoom In', 'plus', 'zoomin'],
        ['Zoom Out', 'minus', 'zoomout'],
        ['Fit to Window', 'fit', 'fit'],
        '|',
        ['Invert Selection', 'invert', 'invertSel'],
        ['Center Selection', 'center', 'centerSel'],
        ['Select One Generation', 'generation', 'sel:generation'],
        ['Select Entire Tree', 'users', 'sel:entire'],
        ['Select Ancestor Tree', 'ancestors', 'sel:ancestors'],
        ['Select Descendant Tree', 'descendants', 'sel:descendants'],
        '|',
        ['Select Parents', 'parents', 'sel:parents'],
        ['Select Children', 'son', 'sel:children'],
        ['Select Mate', 'partner', 'sel:mates'],
        ['Select Siblings', 'twins', 'sel:siblings'],
        '|',
        ['Enlarge', 'enlarge', 'enlarge'],
        ['Reduce', 'reduce', 'reduce'],
        '|',
        ['Re-Snap To Grid', 'snapgrid', 'resnap'],
        ['Grid Lines', 'grid', 'gridLines'],
        ['Display Emotional Relationships', 'emotions', 'showEmotional'],
        ['New Legend', 'legend', 'legend'],
      ]),
  },
  {
    key: 'emotional',
    title: 'Emotional Relationships',
    touchLabel: 'Emotions',
    tools: (names) =>
      grouped(EMOTIONAL_GROUPS, (kind) => ({ tip: names.emotional(kind), cmd: `emo:${kind}`, glyph: { kind: 'emo', value: kind } })),
  },
  {
    key: 'genogram',
    title: 'Genogram',
    touchLabel: 'Genogram',
    tools: (names) => [
      { tip: 'Immigration Symbol', cmd: 'sym:Immigration', glyph: { kind: 'sym', value: 'Immigration' } },
      { tip: 'Multiple Cultures', cmd: 'sym:MultipleCultures', glyph: { kind: 'sym', value: 'MultipleCultures' } },
      '|',
      ...icons([
        ['Separation (click the couple line)', 'separation', 'mark:s'],
        ['Separation Repaired', 'sepRepaired', 'mark:r'],
        ['Divorce', 'divorce', 'mark:d'],
        ['Divorce Repaired', 'divRepaired', 'mark:m'],
        '|',
      ]),
      ...grouped(PRESET_GROUPS, (code) => ({
        tip: names.preset(code),
        cmd: `preset:${code}`,
        glyph: { kind: 'pre', value: String(code) },
      })),
      { tip: 'Clear illness / condition', icon: 'male', cmd: 'preset:0' },
      '|',
      { tip: 'Caretaker (select the caretaker, then click the person cared for)', icon: 'caretaker', cmd: 'caretaker' },
      { tip: 'Index Person', icon: 'index', cmd: 'index' },
    ],
  },
];
