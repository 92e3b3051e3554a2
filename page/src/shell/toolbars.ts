// The toolbars: built once from their tables (and again after a translation
// change), refreshed on every redraw: which bars show, which buttons are
// enabled or pressed, and the emotional glyphs when the notation changes.
// On touch layouts one bar shows at a time, chosen from a strip of tabs, and
// pressing a disabled button says why it is disabled.
import { addLabelSource, onTranslationsChanged, translateLabel } from './dialogs';
import { setAttr, setDisabled, setHidden } from './dom_write';
import { glyph } from './glyphs';
import { icon } from './icons';
import { onLongPress, swallowNextClick } from './longpress';
import { onRedraw } from './render';
import { layoutFlags, notation, redraw, selectedObjects, showToast, state, tagOf } from './state';
import { TOOLBARS, type Tool, type ToolNames } from './toolbar_data';
import { disabledMessage, tipWithoutShortcut, toolEnabled, type ToolFacts } from './toolbar_rules';

/** What the toolbars need from the command catalogue. */
export interface ToolbarCommands {
  run(id: string): unknown;
  known(id: string): boolean;
}

let commands: ToolbarCommands | null = null;
let built = false;
/** The notation and smooth-lines setting the emotional glyphs were drawn with. */
let glyphsDrawnFor = '';

function toolbarRoot(): HTMLElement | null {
  return document.getElementById('toolbar');
}

/** Names from the core's catalogues, for the tips of glyph buttons. */
function toolNames(): ToolNames {
  const core = state().core;
  const emotional = new Map(core.emotionalTypes().map((t) => [t.value, t.name]));
  let presets = new Map<number, string>();
  try {
    presets = new Map(core.conditionPresets().map((p) => [p.code, p.label]));
  } catch {
    // Without the preset catalogue the buttons are titled by code.
  }
  return {
    emotional: (kind) => emotional.get(kind) ?? kind,
    preset: (code) => presets.get(code) ?? String(code),
  };
}

function glyphSettings(): string {
  return `${notation()}:${state().smoothLines}`;
}

function buildTool(tool: Exclude<Tool, '|'>): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'iconbtn tb';
  button.dataset.tool = tool.cmd;
  // A command still to come advertises no shortcut.
  const tip = commands && !commands.known(tool.cmd) ? tipWithoutShortcut(translateLabel(tool.tip)) : translateLabel(tool.tip);
  button.title = tip;
  button.setAttribute('aria-label', tip);
  button.dataset.tip = tool.tip;
  if ('glyph' in tool) {
    button.classList.add('g');
    button.dataset.glyph = tool.glyph.kind;
    button.dataset.value = tool.glyph.value;
    button.append(glyph(tool.glyph.kind, tool.glyph.value));
  } else {
    button.append(icon(tool.icon, 18));
  }
  return button;
}

/** Builds every toolbar from scratch (at the first redraw and after a translation change). */
export function buildToolbars(): void {
  const root = toolbarRoot();
  if (!root || !commands) return;
  root.replaceChildren();
  const names = toolNames();
  if (layoutFlags().touch) {
    const strip = document.createElement('div');
    strip.className = 'segmented bar-tabs';
    strip.setAttribute('role', 'tablist');
    for (const bar of TOOLBARS) {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.dataset.bar = bar.key;
      tab.textContent = translateLabel(bar.touchLabel);
      tab.title = translateLabel(bar.title);
      tab.addEventListener('click', () => {
        state().touchToolbar = bar.key;
        redraw();
      });
      strip.append(tab);
    }
    root.append(strip);
  }
  for (const bar of TOOLBARS) {
    const container = document.createElement('div');
    container.className = `tbar ${bar.key}`;
    container.setAttribute('role', 'toolbar');
    container.setAttribute('aria-label', translateLabel(bar.title));
    container.dataset.bar = bar.key;
    for (const tool of bar.tools(names)) {
      if (tool === '|') {
        const rule = document.createElement('span');
        rule.className = 'tsep';
        rule.setAttribute('role', 'separator');
        rule.setAttribute('aria-orientation', 'vertical');
        container.append(rule);
      } else {
        container.append(buildTool(tool));
      }
    }
    root.append(container);
  }
  glyphsDrawnFor = glyphSettings();
  built = true;
}

/** Draws the emotional buttons' glyphs again (the notation or smooth lines changed). */
function redrawEmotionalGlyphs(root: HTMLElement): void {
  for (const button of root.querySelectorAll<HTMLElement>('.tb.g[data-glyph="emo"]')) {
    button.replaceChildren(glyph('emo', button.dataset.value ?? ''));
  }
}

/** What the buttons show for the current selection, worked out once per refresh. */
interface Look {
  objects: string[];
  facts: ToolFacts;
  /** Ids of the buttons shown pressed. */
  pressed: Set<string>;
}

function look(): Look {
  const s = state();
  const objects = selectedObjects();
  const people = objects.filter((id) => tagOf(id) === 'Individual');
  const single = objects.length === 1 ? tagOf(objects[0]) : null;
  const pressed = new Set<string>();
  if (s.inkMode !== null) pressed.add('ink');
  if (s.gridLines) pressed.add('gridLines');
  if (s.showEmotional) pressed.add('showEmotional');
  if (people.length > 0 && people.every((p) => s.core.displayFlags(s.document, p).includes('b'))) pressed.add('index');
  if (single === 'EmotionalRelationship') pressed.add(`emo:${s.document.attr(objects[0], 'EmotionalLink') || 'Plain'}`);
  const facts = {
    count: objects.length,
    people: people.length,
    single,
    undo: s.undoStack.length,
    redo: s.redoStack.length,
    clipboard: s.clipboard !== '',
  };
  return { objects, facts, pressed };
}

/** Shows the right bars, enables and presses buttons; runs on every redraw. */
export function refreshToolbars(): void {
  const root = toolbarRoot();
  if (!root || !commands) return;
  if (!built) buildToolbars();
  const s = state();
  const touch = layoutFlags().touch;
  for (const bar of root.querySelectorAll<HTMLElement>('.tbar')) {
    const key = bar.dataset.bar as keyof typeof s.toolbars;
    setHidden(bar, touch ? key !== s.touchToolbar : !s.toolbars[key]);
  }
  for (const tab of root.querySelectorAll<HTMLElement>('.bar-tabs > button')) {
    const on = tab.dataset.bar === s.touchToolbar;
    tab.classList.toggle('on', on);
    setAttr(tab, 'aria-selected', String(on));
  }
  if (glyphSettings() !== glyphsDrawnFor) {
    glyphsDrawnFor = glyphSettings();
    redrawEmotionalGlyphs(root);
  }
  const now = look();
  const convert = document.getElementById('inkConvert') as HTMLButtonElement | null;
  if (convert) {
    const { objects } = now;
    setDisabled(convert, !(objects.length > 0 && objects.every((id) => tagOf(id) === 'Shape' && s.document.attr(id, 'Ink') === 'Y')));
  }
  const known = commands.known;
  for (const button of root.querySelectorAll<HTMLButtonElement>('.tb')) {
    const id = button.dataset.tool ?? '';
    setDisabled(button, !known(id) || !toolEnabled(id, now.facts));
    const on = now.pressed.has(id);
    button.classList.toggle('on', on);
    setAttr(button, 'aria-pressed', String(on));
  }
}

/** The button of the visible toolbar under a client point. */
function buttonAt(root: HTMLElement, x: number, y: number): HTMLButtonElement | null {
  for (const button of root.querySelectorAll<HTMLButtonElement>('.tbar:not([hidden]) .tb')) {
    const r = button.getBoundingClientRect();
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return button;
  }
  return null;
}

/** The message for a disabled button: a command still to come, or what to select first. */
function whyDisabled(button: HTMLElement): string {
  const id = button.dataset.tool ?? '';
  const tip = translateLabel(button.dataset.tip ?? '');
  if (commands && !commands.known(id)) return `${tipWithoutShortcut(tip)}: not available in this version yet`;
  return disabledMessage(tip, id);
}

/** Every tip and bar title, for the translation dialog. */
function toolbarLabels(): string[] {
  const names = toolNames();
  const labels: string[] = [];
  for (const bar of TOOLBARS) {
    labels.push(bar.title, bar.touchLabel);
    for (const tool of bar.tools(names)) if (tool !== '|') labels.push(tool.tip);
  }
  return labels;
}

/** Installs the toolbars (once, at boot); they are built at the first redraw. */
export function installToolbars(catalogue: ToolbarCommands): void {
  commands = catalogue;
  const root = toolbarRoot();
  if (!root) return;
  root.addEventListener('click', (event) => {
    const button = (event.target as Element).closest<HTMLButtonElement>('.tb');
    if (!button || button.disabled) return;
    commands?.run(button.dataset.tool ?? '');
  });
  // Disabled buttons take no events, so presses reach the bar: find the
  // button by position and tell a touch user why it does nothing.
  root.addEventListener('pointerdown', (event) => {
    if (!layoutFlags().touch) return;
    const button = buttonAt(root, event.clientX, event.clientY);
    if (button?.disabled) showToast(whyDisabled(button));
  });
  onLongPress(root, (event) => {
    if (!layoutFlags().touch) return;
    const button = buttonAt(root, event.clientX, event.clientY);
    if (!button || button.disabled) return;
    showToast(tipWithoutShortcut(button.title));
    swallowNextClick(root);
  });
  // On one scrolling row (small windows) the wheel moves along the row.
  root.addEventListener(
    'wheel',
    (event) => {
      if (root.scrollWidth <= root.clientWidth || event.deltaX !== 0 || event.deltaY === 0) return;
      root.scrollLeft += event.deltaY;
      event.preventDefault();
    },
    { passive: false },
  );
  addLabelSource(toolbarLabels);
  onTranslationsChanged(() => {
    buildToolbars();
    refreshToolbars();
  });
  onRedraw(refreshToolbars);
}
