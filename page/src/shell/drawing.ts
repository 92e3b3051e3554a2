// Putting the renderer's drawing of a GenoMap into the page. Every redraw
// renders the part of the map in view (view.ts), but after an edit or a
// selection change only a few objects look different. The core hands over
// the drawing as bytes with its top-level elements (one group per object)
// and a hash of each; elements whose markup is already shown keep their
// nodes, and only the others are decoded, parsed and put in place. Chromium's
// parsing and layout of thousands of SVG elements is by far the most
// expensive part of a redraw, so this keeps edits on large maps quick.
import type { DrawnPieces } from 'tressolind-core';

const SVG_NS = 'http://www.w3.org/2000/svg';
const decoder = new TextDecoder();

/** What is on screen for one drawing target: each element with the piece it was parsed from. */
interface Shown {
  nodes: Element[];
  /** Each node's key: its piece's hash (53 of its bits) … */
  keys: number[];
  /** … and its length, checked as well. */
  lengths: number[];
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

/** A piece's key: 21 bits of the hash's high half above its low half (exact in a double). */
function keyOf(pieces: Uint32Array, i: number): number {
  return (pieces[4 * i + 3] & 0x1fffff) * 0x100000000 + pieces[4 * i + 2];
}

/** Starts watching a layer for changes made to the drawing in the page. */
function watch(layer: Element, nodes: Element[], keys: number[], lengths: number[]): Shown {
  const changed: Node[] = [];
  const observer = new MutationObserver((records) => {
    for (const record of records) changed.push(record.target);
  });
  observer.observe(layer, { subtree: true, attributes: true, childList: true, characterData: true });
  return { nodes, keys, lengths, observer, changed };
}

/** Shows markup that is not a plain run of elements: parsed whole, nothing kept. */
function showWhole(layer: Element, drawing: DrawnPieces): void {
  shown.get(layer)?.observer.disconnect();
  shown.delete(layer);
  layer.innerHTML = decoder.decode(drawing.bytes);
}

/**
 * Shows a drawing in `layer` (the #world group). Elements whose markup is
 * unchanged since the last call keep their nodes, unless something changed
 * them in the page since; everything in the layer that the drawing did not
 * make (page boxes, edit handles) is removed. The drawing's bytes are read
 * before anything else calls into the core.
 */
export function showDrawing(layer: Element, drawing: DrawnPieces): void {
  const { bytes, pieces } = drawing;
  if (!pieces) {
    showWhole(layer, drawing);
    return;
  }
  const state = shown.get(layer);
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

  // Reusable nodes by their key, in drawing order.
  const reusable = new Map<number, number[]>();
  if (state) {
    state.nodes.forEach((node, i) => {
      if (touched.has(node) || node.parentNode !== layer) return;
      const list = reusable.get(state.keys[i]);
      if (list) list.push(i);
      else reusable.set(state.keys[i], [i]);
    });
  }
  const count = pieces.length / 4;
  const keys = new Array<number>(count);
  const lengths = new Array<number>(count);
  const wanted = new Array<Element | null>(count);
  const fresh: number[] = [];
  for (let i = 0; i < count; i++) {
    const key = keyOf(pieces, i);
    const length = pieces[4 * i + 1];
    keys[i] = key;
    lengths[i] = length;
    const list = reusable.get(key);
    let node: Element | null = null;
    if (state && list) {
      const at = list.findIndex((k) => state.lengths[k] === length);
      if (at >= 0) node = state.nodes[list.splice(at, 1)[0]];
    }
    wanted[i] = node;
    if (!node) fresh.push(i);
  }

  // The new pieces' markup: decoded one by one when few, else all at once and
  // cut (the markup is ASCII, so byte offsets are character offsets).
  let markup: string[];
  if (fresh.length <= 64) {
    markup = fresh.map((i) => decoder.decode(bytes.subarray(pieces[4 * i], pieces[4 * i] + pieces[4 * i + 1])));
  } else {
    const text = decoder.decode(bytes);
    markup = fresh.map((i) => text.slice(pieces[4 * i], pieces[4 * i] + pieces[4 * i + 1]));
  }
  const made = parseElements(markup);
  if (!made) {
    showWhole(layer, drawing);
    return;
  }
  fresh.forEach((i, k) => {
    wanted[i] = made[k];
  });
  const nodes = wanted as Element[];

  if (!state) {
    const all = document.createDocumentFragment();
    for (const node of nodes) all.append(node);
    layer.replaceChildren(all);
    shown.set(layer, watch(layer, nodes, keys, lengths));
    return;
  }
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
  state.keys = keys;
  state.lengths = lengths;
  // The changes made here are the drawing's own.
  state.observer.takeRecords();
  state.changed.length = 0;
}
