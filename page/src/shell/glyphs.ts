// Small drawings of relationship lines, conditions and symbols, made by the
// real renderer from a scratch document, so a toolbar button or an
// explanation shows exactly what the map will show. Each drawing is kept
// for the life of the page under a key naming what it shows, the
// smooth-lines setting and the notation.
import type { Document, TressolindCore } from 'tressolind-core';
import { notation, state } from './state';

const SVG_NS = 'http://www.w3.org/2000/svg';

export type GlyphKind = 'emo' | 'family' | 'child' | 'pre' | 'sym';

/** The part of the drawing each kind of glyph shows. */
const VIEW_BOXES: Record<GlyphKind, string> = {
  emo: '-18 -7 36 14',
  family: '-38 -20 76 30',
  child: '-10 5 20 28',
  pre: '-12 -12 24 24',
  sym: '-13 -12 26 24',
};

/** Builds the scratch document of a glyph. */
function scratchFor(core: TressolindCore, kind: GlyphKind, value: string): Document {
  const doc = core.Document.blank();
  try {
    switch (kind) {
      case 'emo': {
        const left = core.addIndividual(doc, 'M', -31, 0, '', '');
        const right = core.addIndividual(doc, 'M', 31, 0, '', '');
        core.addEmotionalRelationship(doc, left, right, value);
        break;
      }
      case 'family': {
        const man = core.addIndividual(doc, 'M', -35, 60, '', '');
        const woman = core.addIndividual(doc, 'F', 35, 60, '', '');
        core.addFamily(doc, [man, woman], '', value);
        break;
      }
      case 'child': {
        const family = core.addFamily(doc, [], '', '');
        const child = core.addIndividual(doc, 'M', 0, -50, '', '');
        core.addPedigreeLink(doc, family, child, value);
        break;
      }
      case 'pre': {
        const person = core.addIndividual(doc, 'M', 0, 0, '', '');
        core.applyCondition(doc, [person], Number(value));
        break;
      }
      case 'sym': {
        const symbol = core.addSymbol(doc, value, 0, 0, '');
        doc.setPathText(symbol, 'Position', '0,0');
        break;
      }
    }
  } catch (error) {
    doc.delete();
    throw error;
  }
  return doc;
}

const cache = new Map<string, string>();

/** The cache key: kind and value, then the smooth-lines setting and the notation. */
function glyphKey(kind: GlyphKind, value: string, smooth: boolean, notationKey: string): string {
  return `${kind}${value}:${smooth}:${notationKey}`;
}

/**
 * The inner SVG markup of a glyph for the current notation and smooth-lines
 * setting. Element ids of the drawing are renamed after the key, so many
 * glyphs and the map can share the page.
 */
export function glyphMarkup(kind: GlyphKind, value: string): string {
  const s = state();
  const notationKey = notation();
  const key = glyphKey(kind, value, s.smoothLines, notationKey);
  const cached = cache.get(key);
  if (cached !== undefined) return cached;
  let markup = '';
  let doc: Document | undefined;
  try {
    doc = scratchFor(s.core, kind, value);
    markup = s.core.renderMap(doc, doc.activeMap, { notation: notationKey, smooth: s.smoothLines }, []);
  } catch (error) {
    // A glyph that cannot be drawn leaves its button blank rather than the toolbar broken.
    console.error(error);
  } finally {
    doc?.delete();
  }
  markup = markup.replaceAll('c_ind', `g_${key.replace(/\W/g, '')}_`);
  cache.set(key, markup);
  return markup;
}

/** A glyph as an svg element of class glyph. */
export function glyph(kind: GlyphKind, value: string): SVGSVGElement {
  const svg = document.createElementNS(SVG_NS, 'svg');
  svg.setAttribute('class', 'glyph');
  svg.setAttribute('viewBox', VIEW_BOXES[kind]);
  svg.setAttribute('aria-hidden', 'true');
  // The renderer's own output: document text in it is escaped.
  svg.innerHTML = glyphMarkup(kind, value);
  return svg;
}

/** Forgets every glyph (the kinship and medical options change how glyphs are drawn). */
export function clearGlyphCache(): void {
  cache.clear();
}
