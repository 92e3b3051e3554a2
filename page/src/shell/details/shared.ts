// What every Details form builds on: the record of the object it shows, the
// choice lists read once from the core's value tables, and the sections
// several forms share ("What this means", notes).
import type { DetailsChoices, DetailsFormRecord, FormChoice, RelationshipExplanation } from 'tressolind-core';
import { glyph } from '../glyphs';
import { state } from '../state';
import { commit, section, textField } from './controls';

/** The object a form shows: its identifier and what the core read of it. */
export interface FormContext {
  id: string;
  form: DetailsFormRecord;
}

/** The value of a field of the record ("" when absent). */
export function value(ctx: FormContext, key: string): string {
  return ctx.form.values[key] ?? '';
}

let choiceLists: DetailsChoices | undefined;
let emotionalList: FormChoice[] | undefined;
let notationTitles: Map<string, string> | undefined;

/** The choice lists of the forms; the tables never change while the page runs. */
export function choices(): DetailsChoices {
  choiceLists ??= state().core.detailsChoices();
  return choiceLists;
}

/** The emotional relationship types in catalogue order, labelled with their names. */
export function emotionalChoices(): FormChoice[] {
  emotionalList ??= state().core.emotionalTypes().map((t) => ({ value: t.value, label: t.name }));
  return emotionalList;
}

/** The title of a notation key (mcgoldrick, nsgc, genopro). */
export function notationTitle(key: string): string {
  notationTitles ??= new Map(state().core.symbolNotations().map((n) => [n.key, n.title]));
  return notationTitles.get(key) ?? key;
}

/** Choices with a first entry for "no value". */
export function withNone(label: string, list: readonly FormChoice[]): FormChoice[] {
  return [{ value: '', label }, ...list];
}

/**
 * "What this means": the line's glyph, its name in bold and a paragraph with
 * the explanation followed by the note.
 */
export function meaningSection(meaning: RelationshipExplanation | null): HTMLElement | null {
  if (!meaning) return null;
  const block = document.createElement('div');
  block.className = 'meaning';
  if (meaning.glyph?.kind) {
    const holder = document.createElement('div');
    holder.className = 'meaning-glyph';
    holder.append(glyph(meaning.glyph.kind, meaning.glyph.value));
    block.append(holder);
  }
  const words = document.createElement('div');
  const name = document.createElement('b');
  name.textContent = meaning.name;
  const text = document.createElement('p');
  text.textContent = [meaning.text, meaning.note].filter((part) => part !== '').join(' ');
  words.append(name, text);
  block.append(words);
  return section('What this means', block);
}

/** "Notes": the object's Comment, trimmed. */
export function notesSection(ctx: FormContext): HTMLElement {
  const { id } = ctx;
  return section(
    'Notes',
    textField('Comment', 'comment', value(ctx, 'comment'), (text) => commit((s) => s.document.setPathText(id, 'Comment', text)), {
      type: 'textarea',
    }),
  );
}
