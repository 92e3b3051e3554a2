// Putting the renderer's drawing of a GenoMap into the page. Every redraw
// renders the part of the map in view (view.ts), but after an edit only a few
// objects look different:
// the drawing is cut into its top-level elements (one group per object), and
// only elements whose markup changed are parsed and replaced. Chromium's
// parsing and layout of thousands of SVG text elements is by far the most
// expensive part of a redraw, so this keeps edits on large maps quick.
const SVG_NS = 'http://www.w3.org/2000/svg';

/**
 * The markup of each top-level element, in order; null when the text is not
 * a plain sequence of elements (top-level text, comments or a tag left
 * open), in which case the caller parses it whole.
 */
export function topLevelElements(markup: string): string[] | null {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  let i = 0;
  const n = markup.length;
  while (i < n) {
    const lt = markup.indexOf('<', i);
    if (lt < 0) {
      if (depth !== 0 || markup.slice(i).trim() !== '') return null;
      break;
    }
    if (depth === 0 && markup.slice(i, lt).trim() !== '') return null;
    const next = markup.charCodeAt(lt + 1);
    if (next === 0x21 /* ! */ || next === 0x3f /* ? */) return null;
    // The end of the tag, skipping quoted attribute values (they may hold ">").
    let j = lt + 1;
    let quote = 0;
    for (; j < n; j++) {
      const c = markup.charCodeAt(j);
      if (quote) {
        if (c === quote) quote = 0;
      } else if (c === 0x22 || c === 0x27) {
        quote = c;
      } else if (c === 0x3e /* > */) {
        break;
      }
    }
    if (j >= n) return null;
    if (next === 0x2f /* / */) {
      depth -= 1;
      if (depth < 0) return null;
      if (depth === 0) parts.push(markup.slice(start, j + 1));
    } else if (markup.charCodeAt(j - 1) === 0x2f) {
      if (depth === 0) parts.push(markup.slice(lt, j + 1));
    } else {
      if (depth === 0) start = lt;
      depth += 1;
    }
    i = j + 1;
  }
  return depth === 0 ? parts : null;
}

/** What is on screen for one drawing target: each element with the markup it was parsed from. */
interface Shown {
  nodes: Element[];
  texts: string[];
  observer: MutationObserver;
  /** Nodes changed in the page since the last drawing (gathered as the observer reports them). */
  changed: Node[];
}

const shown = new WeakMap<Element, Shown>();

/** How many top-level elements the last drawing put into a layer. */
export function drawnElementCount(layer: Element): number {
  return shown.get(layer)?.nodes.length ?? layer.childElementCount;
}

/** Parses elements in SVG context; one element per markup string. */
function parseElements(markup: string[]): Element[] | null {
  if (markup.length === 0) return [];
  const holder = document.createElementNS(SVG_NS, 'g');
  holder.innerHTML = markup.join('');
  const made = [...holder.children];
  return made.length === markup.length ? made : null;
}

/** The top-level element of a drawing that holds a node, or null. */
function topOf(target: Node, layer: Element): Element | null {
  let node: Node | null = target;
  while (node && node.parentNode !== layer) node = node.parentNode;
  return node instanceof Element ? node : null;
}

/**
 * Shows a drawing in `layer` (the #world group). Elements whose markup is
 * unchanged since the last call keep their nodes, unless something changed
 * them in the page since; everything in the layer that the drawing did not
 * make (page boxes, edit handles) is removed.
 */
export function showDrawing(layer: Element, markup: string): void {
  let state = shown.get(layer);
  // Elements changed in place since the last drawing no longer show their markup.
  const touched = new Set<Element>();
  if (state) {
    for (const record of state.observer.takeRecords()) state.changed.push(record.target);
    for (const target of state.changed) {
      if (target === layer) continue;
      const top = topOf(target, layer);
      if (top) touched.add(top);
    }
    state.changed.length = 0;
  }
  const parts = topLevelElements(markup);
  if (!state || !parts) {
    state?.observer.disconnect();
    layer.innerHTML = markup;
    if (!parts) {
      shown.delete(layer);
      return;
    }
    const changed: Node[] = [];
    const observer = new MutationObserver((records) => {
      for (const record of records) changed.push(record.target);
    });
    state = { nodes: [...layer.children], texts: parts, observer, changed };
    if (state.nodes.length !== parts.length) {
      shown.delete(layer);
      return;
    }
    observer.observe(layer, { subtree: true, attributes: true, childList: true, characterData: true });
    shown.set(layer, state);
    return;
  }

  // Reusable nodes by their markup, in drawing order.
  const reusable = new Map<string, Element[]>();
  state.texts.forEach((text, i) => {
    const node = state.nodes[i];
    if (touched.has(node) || node.parentNode !== layer) return;
    const list = reusable.get(text);
    if (list) list.push(node);
    else reusable.set(text, [node]);
  });
  const wanted: (Element | null)[] = [];
  const fresh: string[] = [];
  for (const text of parts) {
    const node = reusable.get(text)?.shift() ?? null;
    wanted.push(node);
    if (!node) fresh.push(text);
  }
  const made = parseElements(fresh);
  if (!made) {
    state.observer.disconnect();
    shown.delete(layer);
    showDrawing(layer, markup);
    return;
  }
  let k = 0;
  const nodes = wanted.map((node) => node ?? made[k++]);

  // Remove what is not part of the new drawing, then put the rest in order.
  const keep = new Set<Element>(nodes);
  for (const child of [...layer.childNodes]) {
    if (!(child instanceof Element) || !keep.has(child)) child.remove();
  }
  let cursor: ChildNode | null = layer.firstChild;
  for (const node of nodes) {
    if (node === cursor) cursor = cursor.nextSibling;
    else layer.insertBefore(node, cursor);
  }
  state.nodes = nodes;
  state.texts = parts;
  // The changes made here are the drawing's own.
  state.observer.takeRecords();
  state.changed.length = 0;
}
