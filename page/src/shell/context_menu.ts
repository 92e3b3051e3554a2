// The canvas's context menu: built for what is under the pointer and what is
// selected, then shown through the pop-up machinery. Items run commands by id
// or change the document inside one transaction.
import { setCanvasMenu, type CanvasMenuHandler } from './canvas';
import { snapToGrid, type Point } from './canvas_geometry';
import { pasteAt } from './commands/clipboard';
import { startEmotionalPick, startSocialPick } from './commands/creating';
import { openMenu, type MenuEntry, type MenuItem } from './popup';
import {
  selectedObjects,
  selectedPeople,
  showToast,
  state,
  tagOf,
  transact,
  zoomTo,
  type EditorState,
} from './state';

/** What the menu needs from the command catalogue. */
export interface ContextCommands {
  run(id: string): unknown;
  known(id: string): boolean;
}

let commands: ContextCommands = { run: () => undefined, known: () => false };

const ZOOM_PERCENTAGES = [25, 50, 75, 100, 125, 150, 200];

const SHAPES: readonly [string, string, string][] = [
  ['line', 'New Horizontal Line', 'hline'],
  ['figure', 'New Closed Figure', 'figure'],
  ['arrow', 'New Arrow', 'arrow'],
];

const STACKING: readonly [string, 'front' | 'back' | 'forward' | 'backward' | 'restore'][] = [
  ['Bring to Front', 'front'],
  ['Send to Back', 'back'],
  ['Bring Forward', 'forward'],
  ['Send Backward', 'backward'],
  ['Restore Z-Order', 'restore'],
];

/** The kinship modes in groups; a separator stands between groups. */
const KINSHIP_GROUPS: readonly string[][] = [
  ['generation', 'entire'],
  ['ancestors', 'descendants'],
  ['direct', 'directAncestors', 'directDescendants'],
  ['parents', 'children', 'mates', 'siblings'],
];

const CHILD_KINDS = ['Biological', 'Adopted', 'Foster'];
const TWIN_KINDS: readonly [string, string][] = [
  ['Fraternal', 'Fraternal Twins'],
  ['Identical', 'Identical Twins'],
  ['Unknown', 'Unknown Twin Link'],
];

// ---- items ---------------------------------------------------------------------------

interface ItemOptions {
  icon?: string;
  key?: string;
  disabled?: boolean;
  checked?: boolean;
}

/** An item running a command; a command that does not exist yet is shown disabled. */
function command(label: string, id: string, options: ItemOptions = {}): MenuItem {
  const known = commands.known(id);
  return {
    label,
    icon: options.icon,
    // A shortcut is only advertised for a command that exists.
    key: known ? options.key : undefined,
    checked: options.checked,
    disabled: options.disabled || !known,
    run: () => commands.run(id),
  };
}

/** An item changing the document in one transaction. */
function change(label: string, apply: (s: EditorState) => void, options: ItemOptions = {}): MenuItem {
  return { ...options, label, run: () => transact(apply) };
}

function otherMaps(s: EditorState): string[] {
  return s.document
    .summary()
    .genoMaps.map((m) => m.name)
    .filter((name) => name !== s.document.activeMap);
}

// ---- the background ----------------------------------------------------------------

function backgroundMenu(s: EditorState, p: Point): MenuEntry[] {
  const newPerson = (label: string, gender: string, icon: string, key?: string): MenuItem =>
    change(
      label,
      (st) => {
        st.selection = [st.core.addIndividual(st.document, gender, p.x, p.y, '', '')];
      },
      { icon, key },
    );
  const maps = s.document.summary().genoMaps.length;
  const zoom = s.viewport.s;
  return [
    change(
      'New Family',
      (st) => {
        st.selection = [st.core.addCouple(st.document, p.x, p.y)];
      },
      { icon: 'partner' },
    ),
    newPerson('New Male', 'M', 'male', 'M'),
    newPerson('New Female', 'F', 'female', 'W'),
    newPerson('New Pet', 'P', 'pet'),
    change('New Text Label', (st) => void st.core.addLabel(st.document, p.x, p.y, '', ''), { icon: 'label', key: 'L' }),
    change(
      'New Social Entity / Organization',
      (st) => {
        st.selection = [st.core.addSocialEntity(st.document, p.x, p.y, '', '')];
      },
      { icon: 'entity' },
    ),
    ...SHAPES.map(([kind, label, icon]) =>
      change(label, (st) => void st.core.addShape(st.document, kind as 'line' | 'figure' | 'arrow', p.x, p.y, ''), { icon }),
    ),
    {
      label: 'New Legend',
      icon: 'legend',
      sub: () =>
        s.core
          .legendKinds()
          .map((kind) => command(kind.popupLabel, `legend:${kind.key}`)),
    },
    '-',
    {
      label: 'Paste',
      icon: 'paste',
      key: 'Ctrl+V',
      disabled: s.clipboard === '',
      run: () => pasteAt(p),
    },
    command('Select All', 'selectAll', { key: 'Ctrl+A' }),
    '-',
    command('Undo', 'undo', { icon: 'undo', key: 'Ctrl+Z', disabled: s.undoStack.length === 0 }),
    command('Redo', 'redo', { icon: 'redo', key: 'Ctrl+Y', disabled: s.redoStack.length === 0 }),
    '-',
    command('AutoArrange GenoMap', 'arrange', { icon: 'arrange', key: 'A' }),
    command('Trivial AutoArrange', 'arrangeTrivial'),
    '-',
    {
      label: 'Zoom',
      icon: 'search',
      sub: () => [
        command('Zoom In', 'zoomin', { key: '+' }),
        command('Zoom Out', 'zoomout', { key: '−' }),
        command('Fit to Window', 'fit', { key: '0' }),
        '-',
        ...ZOOM_PERCENTAGES.map(
          (percent): MenuItem => ({
            label: `${percent} %`,
            checked: Math.abs(zoom - percent / 100) <= 0.01,
            run: () => zoomTo(percent / 100),
          }),
        ),
      ],
    },
    {
      label: 'GenoMap',
      icon: 'map',
      sub: () => [
        command('Insert GenoMap', 'newMap'),
        command('Rename GenoMap…', 'renameMap'),
        command('Delete GenoMap', 'deleteMap', { disabled: maps < 2 }),
      ],
    },
  ];
}

// ---- people ----------------------------------------------------------------------------

function presetItems(s: EditorState, group: 'illness' | 'condition', ids: string[]): MenuEntry[] {
  return s.core
    .conditionPresets()
    .filter((preset) => preset.group === group)
    .sort((a, b) => a.code - b.code)
    .map((preset) => change(preset.label, (st) => st.core.applyCondition(st.document, ids, preset.code)));
}

function peopleMenu(s: EditorState): MenuEntry[] {
  const people = selectedPeople();
  const objects = selectedObjects();
  const one = people.length === 1;
  const several = people.length >= 2;
  const person = one ? people[0] : '';
  const ring = one ? s.core.hyperlinkRing(s.document, person) : [];
  const indexed = people.every((id) => s.core.displayFlags(s.document, id).includes('b'));
  const dead = s.core.allDeceased(s.document, people);
  const fewObjects = objects.length < 2;
  return [
    command('Link as Child', 'linkChild', { icon: 'linkChild' }),
    command('Link as Parent', 'linkParent', { icon: 'linkParent' }),
    command('Link as Mate', 'linkMate', { icon: 'linkMate' }),
    { label: 'New Social Relationship', icon: 'socialRel', run: () => startSocialPick('Other') },
    { label: 'Caretaker of…', icon: 'caretaker', run: () => startSocialPick('Caretaker') },
    {
      label: 'New Hyperlink',
      icon: 'hyperlink',
      disabled: !one,
      sub: () => [
        ...otherMaps(s).map((name) => command(name, `hyperlink:${name}`)),
        '-',
        command('New GenoMap…', 'hyperlink:*new'),
      ],
    },
    command('Jump to Next Hyperlink', 'hyperlinkJump:next', { disabled: !one || ring.length < 2 }),
    people.length === 2
      ? command('New Emotional Relationship', 'emotional', { icon: 'relation', key: 'E' })
      : { label: 'New Emotional Relationship', icon: 'relation', run: () => startEmotionalPick() },
    '-',
    command('New Mate', 'spouse', { icon: 'partner', key: 'F', disabled: !one }),
    command('New Parents', 'parents', { icon: 'parents', key: 'P', disabled: !one }),
    command('New Son', 'son', { icon: 'son', key: 'S', disabled: !one }),
    command('New Daughter', 'daughter', { icon: 'daughter', key: 'D', disabled: !one }),
    command('New Child', 'child', { icon: 'child', disabled: !one }),
    change(
      'New Twins',
      (st) => {
        if (!st.core.makeTwins(st.document, people, '')) showToast('Twins must be siblings in the same family.');
      },
      { icon: 'twins', disabled: !several },
    ),
    '-',
    {
      label: 'Illness / Abuse',
      sub: () => [
        ...presetItems(s, 'illness', objects),
        '-',
        change('Clear Symbol Fill', (st) => st.core.applyCondition(st.document, objects, 0)),
      ],
    },
    { label: 'Medical Conditions', sub: () => presetItems(s, 'condition', objects) },
    change('Index Person', (st) => st.core.toggleIndexPerson(st.document, objects), { checked: indexed }),
    change('Individuals Deceased', (st) => st.core.setDeceased(st.document, people, !dead), { checked: dead }),
    '-',
    change('Compress Tree', (st) => st.core.scaleObjects(st.document, objects, 0.8), { disabled: fewObjects }),
    change('Inflate Tree', (st) => st.core.scaleObjects(st.document, objects, 1.25), { disabled: fewObjects }),
    command('AutoArrange Selection', 'arrangeSel', { key: 'Shift+A', disabled: fewObjects }),
    '-',
  ];
}

// ---- single lines and entities ----------------------------------------------------------------

function coupleLineMenu(s: EditorState, family: string): MenuEntry[] {
  const choices = s.core.detailsChoices();
  const relation = s.document.attr(family, 'Relation') ?? '';
  const marked = s.document.pathText(family, 'Relationships') !== '';
  const childrenLine = s.core.hasChildrenLine(s.document, family);
  return [
    command('New Son', 'son', { icon: 'son', key: 'S' }),
    command('New Daughter', 'daughter', { icon: 'daughter', key: 'D' }),
    command('New Child', 'child', { icon: 'child' }),
    '-',
    {
      label: 'Relation',
      sub: () =>
        choices.relations.map((choice) =>
          change(choice.label, (st) => st.core.setPathAttribute(st.document, family, '', 'Relation', choice.value), {
            checked: choice.value === relation,
          }),
        ),
    },
    {
      label: 'Separation / Divorce Marks',
      sub: () => [
        command('Separation', 'mark:s', { icon: 'separation' }),
        command('Separation Repaired', 'mark:r', { icon: 'sepRepaired' }),
        command('Divorce', 'mark:d', { icon: 'divorce' }),
        command('Divorce Repaired', 'mark:m', { icon: 'divRepaired' }),
        '-',
        change('Remove All Marks', (st) => st.core.clearCoupleMarks(st.document, family), { disabled: !marked }),
      ],
    },
    change('Separate line for the children', (st) => void st.core.setChildrenLine(st.document, family, !childrenLine), {
      checked: childrenLine,
    }),
    command('Straighten Line', 'straighten'),
    '-',
  ];
}

function childLineMenu(s: EditorState, link: string): MenuEntry[] {
  const kind = s.document.attr(link, 'PedigreeLink') || 'Biological';
  const setKind = (value: string) => (st: EditorState) => st.document.setAttr(link, 'PedigreeLink', value);
  const entries: MenuEntry[] = [
    change('Link as Parent', setKind('Parent'), { checked: kind === 'Parent' }),
    ...CHILD_KINDS.map((value) => change(`Link as ${value} Child`, setKind(value), { checked: kind === value })),
    command('Straighten Line', 'straighten'),
    '-',
  ];
  const twin = s.document.attr(link, 'Twin') ?? '';
  if (twin !== '' && tagOf(twin) === 'Twin') {
    const twinKind = s.document.attr(twin, 'TwinLink') || 'Fraternal';
    entries.push(
      {
        label: 'Twins',
        sub: () =>
          TWIN_KINDS.map(([value, label]) =>
            change(label, (st) => st.core.setTwinKind(st.document, twin, value), { checked: twinKind === value }),
          ),
      },
      '-',
      change('Balance / Center Twins', (st) => st.core.updateTwins(st.document, st.document.activeMap)),
      change('Unlink Twin Object', (st) => st.core.removeTwin(st.document, twin)),
      '-',
    );
  }
  return entries;
}

function emotionalMenu(s: EditorState, relationship: string): MenuEntry[] {
  const kind = s.document.attr(relationship, 'EmotionalLink') || 'Plain';
  return [
    {
      label: 'Relationship',
      icon: 'relation',
      sub: () =>
        s.core
          .emotionalTypes()
          .map((type) =>
            change(type.name, (st) => void st.core.setEmotionalKind(st.document, [relationship], type.value), {
              checked: type.value === kind,
            }),
          ),
    },
    command('Swap Entities', 'swapRel'),
    command('Straighten Line', 'straighten'),
    '-',
  ];
}

function socialMenu(s: EditorState, relationship: string): MenuEntry[] {
  const connection = s.document.attr(relationship, 'Connection') || 'Other';
  return [
    {
      label: 'Connection',
      sub: () =>
        s.core
          .detailsChoices()
          .socialConnections.map((choice) =>
            change(choice.label, (st) => st.document.setAttr(relationship, 'Connection', choice.value), {
              checked: choice.value === connection,
            }),
          ),
    },
    command('Swap Entities', 'swapRel'),
    command('Straighten Line', 'straighten'),
    '-',
  ];
}

// ---- the common tail ---------------------------------------------------------------------

function kinshipItems(s: EditorState): MenuEntry[] {
  const labels = new Map(s.core.kinshipModes().map((m) => [m.mode, m.label]));
  const entries: MenuEntry[] = [];
  for (const group of KINSHIP_GROUPS) {
    if (entries.length > 0) entries.push('-');
    for (const mode of group) entries.push(command(labels.get(mode) ?? mode, `sel:${mode}`));
  }
  entries.push('-', command('Invert Selection', 'invertSel', { icon: 'invert' }));
  return entries;
}

function commonTail(s: EditorState): MenuEntry[] {
  const objects = selectedObjects();
  const others = otherMaps(s);
  const shared = s.core.sharedSize(s.document, objects);
  return [
    {
      label: 'Move To GenoMap',
      icon: 'map',
      disabled: others.length === 0,
      sub: () =>
        others.map((name) =>
          change(name, (st) => {
            st.core.moveToMap(st.document, objects, name);
            st.selection = [];
          }),
        ),
    },
    {
      label: 'Position',
      sub: () => [
        command('Re-Snap To Grid', 'resnap', { icon: 'snapgrid' }),
        '-',
        ...STACKING.map(([label, how]) => change(label, (st) => st.core.reorderObjects(st.document, objects, how))),
      ],
    },
    {
      label: 'Size',
      sub: () => [
        command('Enlarge', 'enlarge', { icon: 'enlarge' }),
        command('Reduce', 'reduce', { icon: 'reduce' }),
        change('Make All Equal', (st) => st.core.resizeObjects(st.document, objects, 'equal'), {
          disabled: objects.length < 2,
        }),
        '-',
        ...s.core
          .sizeMenu()
          .map((size) =>
            change(size.label, (st) => st.core.resizeObjects(st.document, objects, size.letter), { checked: shared === size.letter }),
          ),
      ],
    },
    { label: 'Select', sub: () => kinshipItems(s) },
    '-',
    command('Cut', 'cut', { icon: 'cut', key: 'Ctrl+X' }),
    command('Copy', 'copy', { icon: 'copy', key: 'Ctrl+C' }),
    command('Delete', 'delete', { icon: 'trash', key: 'Del' }),
    '-',
    command('Properties…', 'properties', { key: 'Enter' }),
  ];
}

// ---- choosing the menu ----------------------------------------------------------------------

/** The menu for the current selection; `p` is the pressed point in document coordinates. */
export function contextMenuEntries(s: EditorState, p: Point): MenuEntry[] {
  const objects = selectedObjects();
  if (objects.length === 0) return backgroundMenu(s, p);
  if (selectedPeople().length > 0) return [...peopleMenu(s), ...commonTail(s)];
  if (objects.length === 1) {
    const id = objects[0];
    switch (tagOf(id)) {
      case 'Family':
        return [...coupleLineMenu(s, id), ...commonTail(s)];
      case 'PedigreeLink':
        return [...childLineMenu(s, id), ...commonTail(s)];
      case 'EmotionalRelationship':
        return [...emotionalMenu(s, id), ...commonTail(s)];
      case 'SocialRelationship':
        return [...socialMenu(s, id), ...commonTail(s)];
      case 'SocialEntity':
        return [command('New Social Relationship', 'socialRel', { icon: 'socialRel' }), '-', ...commonTail(s)];
      default:
        break;
    }
  }
  if (objects.every((id) => tagOf(id) === 'Shape' && s.document.attr(id, 'Ink') === 'Y')) {
    return [command('Convert to symbol…', 'convertInk', { icon: 'pen' }), '-', ...commonTail(s)];
  }
  return commonTail(s);
}

const openContextMenu: CanvasMenuHandler = (clientX, clientY, world) => {
  // The drawing's y grows downwards; the document's upwards.
  const p = { x: snapToGrid(world.x), y: -snapToGrid(world.y) || 0 };
  openMenu(contextMenuEntries(state(), p), clientX, clientY);
};

/** Gives the canvas its context menu (once, at boot). */
export function installContextMenu(catalogue: ContextCommands): void {
  commands = catalogue;
  setCanvasMenu(openContextMenu);
}
