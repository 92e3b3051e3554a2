// Pop-up menus: the menus of the menu bar, the canvas menu and the GenoMap
// tab menu all open through here. Open menus form a stack of levels (0 is
// the root); a submenu is the next level beside its item.
import { noteSeenLabel, translateLabel } from './dialogs';
import { icon } from './icons';
import { menuPlacement } from './menu_rules';

export interface MenuItem {
  label: string;
  /** Icon name (16 px). */
  icon?: string;
  /** Shortcut text shown at the right, for information only. */
  key?: string;
  /** When present the item shows a check column instead of its icon. */
  checked?: boolean;
  disabled?: boolean;
  run?: () => unknown;
  /** A submenu, or a function building it when it opens (so lists stay current). */
  sub?: MenuEntry[] | (() => MenuEntry[]);
}

/** "-" is a separator. */
export type MenuEntry = '-' | MenuItem;

const levels: HTMLElement[] = [];
let onClose: (() => void) | null = null;
/** The control that had the focus when the root menu opened; it gets it back. */
let opener: HTMLElement | null = null;

/** Whether any menu is open. */
export function menusOpen(): boolean {
  return levels.length > 0;
}

/** Removes every open level and runs (then forgets) the close callback. */
export function closeMenus(): void {
  const focus = document.activeElement;
  const focusLost = focus === null || focus === document.body || levels.some((block) => block.contains(focus));
  while (levels.length > 0) levels.pop()?.remove();
  // A keyboard user goes on from the control that opened the menu, and a
  // dialog opened by a menu item returns there too.
  const back = opener;
  opener = null;
  if (focusLost && back?.isConnected) back.focus({ preventScroll: true });
  const callback = onClose;
  onClose = null;
  callback?.();
}

/** Opens a root menu at a client point; any open menu is closed first. */
export function openMenu(entries: MenuEntry[], x: number, y: number, closed?: () => void): HTMLElement {
  closeMenus();
  onClose = closed ?? null;
  const focus = document.activeElement;
  opener = focus instanceof HTMLElement && focus !== document.body ? focus : null;
  return showLevel(entries, x, y, 0);
}

function closeAbove(level: number): void {
  while (levels.length > level + 1) levels.pop()?.remove();
}

function leadingColumn(item: MenuItem): HTMLElement {
  const column = document.createElement('span');
  column.className = 'menu-icon';
  if (item.checked !== undefined) {
    column.classList.add('menu-check');
    if (item.checked) column.append(icon('check', 16));
  } else if (item.icon) {
    column.append(icon(item.icon, 16));
  }
  return column;
}

function buildItem(item: MenuItem, level: number): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  button.setAttribute('role', item.checked === undefined ? 'menuitem' : 'menuitemcheckbox');
  if (item.checked !== undefined) button.setAttribute('aria-checked', String(item.checked));
  noteSeenLabel(item.label);
  const label = document.createElement('span');
  label.className = 'menu-label';
  label.textContent = translateLabel(item.label);
  button.append(leadingColumn(item), label);
  if (item.key) {
    const key = document.createElement('kbd');
    key.textContent = item.key;
    button.append(key);
  }
  const sub = item.sub;
  if (sub) {
    const arrow = document.createElement('span');
    arrow.className = 'sub-arrow';
    arrow.textContent = '›';
    button.append(arrow);
    button.setAttribute('aria-haspopup', 'menu');
  }
  if (item.disabled || (!sub && !item.run)) {
    button.disabled = true;
    button.setAttribute('aria-disabled', 'true');
  }
  if (button.disabled) {
    button.addEventListener('pointerenter', () => closeAbove(level));
    return button;
  }

  if (sub) {
    const openSub = (): void => {
      // Already open beside this item: leave it (and anything deeper) alone.
      if (levels[level + 1]?.dataset.parent === button.dataset.slot) return;
      const rect = button.getBoundingClientRect();
      const entries = typeof sub === 'function' ? sub() : sub;
      const block = showLevel(entries, rect.right - 4, rect.top - 6, level + 1, rect.left);
      block.dataset.parent = button.dataset.slot;
    };
    button.addEventListener('pointerenter', openSub);
    button.addEventListener('click', openSub);
  } else {
    button.addEventListener('pointerenter', () => closeAbove(level));
    button.addEventListener('click', () => {
      closeMenus();
      item.run?.();
    });
  }
  return button;
}

/**
 * Shows one level: entries at client (x, y). With `parentLeft` (a submenu)
 * the block opens to the left of its parent when it would pass the window's
 * right edge. The block is kept inside the window.
 */
export function showLevel(entries: MenuEntry[], x: number, y: number, level: number, parentLeft?: number): HTMLElement {
  closeAbove(level - 1);
  const block = document.createElement('div');
  block.className = 'menu-pop ctx';
  block.setAttribute('role', 'menu');
  block.dataset.level = String(level);
  entries.forEach((entry, index) => {
    if (entry === '-') {
      const rule = document.createElement('hr');
      rule.setAttribute('role', 'separator');
      block.append(rule);
      return;
    }
    const button = buildItem(entry, level);
    button.dataset.slot = `${level}:${index}`;
    block.append(button);
  });
  // Measure where it would stand, then place it.
  block.style.left = '0px';
  block.style.top = '0px';
  block.style.visibility = 'hidden';
  document.body.append(block);
  levels[level] = block;
  const { width, height } = block.getBoundingClientRect();
  const place = menuPlacement({ x, y, width, height, parentLeft, windowWidth: window.innerWidth, windowHeight: window.innerHeight });
  block.style.left = `${place.left}px`;
  block.style.top = `${place.top}px`;
  block.style.visibility = '';
  return block;
}

function enabledItems(block: HTMLElement): HTMLButtonElement[] {
  return [...block.querySelectorAll<HTMLButtonElement>(':scope > button:not(:disabled)')];
}

/**
 * Arrow keys move through the open menus: up and down within a level, right
 * into a submenu, left back to its item. Returns whether the key was used.
 */
function moveFocus(key: string): boolean {
  const focused = document.activeElement instanceof HTMLButtonElement ? document.activeElement : null;
  const inLevel = focused ? levels.findIndex((block) => block.contains(focused)) : -1;
  const level = inLevel >= 0 ? inLevel : levels.length - 1;
  const block = levels[level];
  if (!block) return false;
  const items = enabledItems(block);
  const at = inLevel >= 0 && focused ? items.indexOf(focused) : -1;
  switch (key) {
    case 'ArrowDown':
      items[(at + 1) % items.length]?.focus();
      return true;
    case 'ArrowUp':
      items[at <= 0 ? items.length - 1 : at - 1]?.focus();
      return true;
    case 'ArrowRight': {
      if (!focused || inLevel < 0 || focused.getAttribute('aria-haspopup') !== 'menu') return false;
      focused.click();
      const sub = levels[level + 1];
      if (sub) enabledItems(sub)[0]?.focus();
      return true;
    }
    case 'ArrowLeft': {
      if (level === 0) return false;
      const parentSlot = block.dataset.parent;
      closeAbove(level - 1);
      levels[level - 1]?.querySelector<HTMLButtonElement>(`:scope > button[data-slot="${parentSlot}"]`)?.focus();
      return true;
    }
    default:
      return false;
  }
}

let closingInstalled = false;

/**
 * Closes menus on a press outside them (before the press reaches anything
 * else), on Escape and when the window loses focus. The menu bar and its
 * overflow button handle their own presses.
 */
export function installMenuClosing(): void {
  if (closingInstalled) return;
  closingInstalled = true;
  window.addEventListener(
    'pointerdown',
    (event) => {
      if (!menusOpen()) return;
      const target = event.target as Element | null;
      if (target?.closest?.('.menu-pop, #menubar, #moreBtn')) return;
      closeMenus();
    },
    true,
  );
  window.addEventListener(
    'keydown',
    (event) => {
      if (!menusOpen()) return;
      if (event.key === 'Escape') {
        // The menus close here; the same key press then goes on to the
        // editor's own Escape (leaving pick mode, or clearing the selection).
        closeMenus();
      } else if (moveFocus(event.key)) {
        event.preventDefault();
        event.stopPropagation();
      }
    },
    true,
  );
  window.addEventListener('blur', () => {
    if (menusOpen()) closeMenus();
  });
}
