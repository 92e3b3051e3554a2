// The forms of what is drawn around people: text labels and organisation
// boxes, special symbols and secrets, households, and a plain head for any
// other kind of object.
import { choice, colourField, commit, head, row, section, textField } from './controls';
import { value, type FormContext } from './shared';

type Parts = (HTMLElement | null)[];

const DEFAULT_WIDTH = 100;
const DEFAULT_HEIGHT = 40;

/** A box size as typed: a number other than 0, else the default. */
function boxSize(text: string, fallback: number): string {
  const n = Number(text);
  return Number.isFinite(n) && n !== 0 ? String(n) : String(fallback);
}

export function boxForm(ctx: FormContext): Parts {
  const { id } = ctx;
  const size = (caption: string, key: 'width' | 'height', fallback: number) =>
    textField(
      caption,
      key,
      value(ctx, key) || String(fallback),
      (text) =>
        commit((s) => s.core.setPathAttribute(s.document, id, 'Position', caption, boxSize(text, fallback))),
      { type: 'number' },
    );
  return [
    head('label', ctx.form.title, ctx.form.line),
    section(
      'Content',
      textField('Text', 'text', value(ctx, 'text'), (text) => commit((s) => s.document.setPathText(id, 'Text', text)), {
        type: 'textarea',
        keepSpaces: true,
      }),
      row(size('Width', 'width', DEFAULT_WIDTH), size('Height', 'height', DEFAULT_HEIGHT)),
    ),
  ];
}

const SYMBOL_ICONS: Record<string, string> = { MultipleCultures: 'cultures' };

export function symbolForm(ctx: FormContext): Parts {
  const { id } = ctx;
  const secret = ctx.form.tag === 'Secret';
  const content: HTMLElement[] = [
    colourField('Colour', 'color', value(ctx, 'color'), '#000000', (colour) =>
      commit((s) => s.document.setAttr(id, 'Color', colour.toUpperCase())),
    ),
  ];
  if (secret) {
    content.push(
      textField('Description', 'comment', value(ctx, 'comment'), (text) => commit((s) => s.document.setPathText(id, 'Comment', text)), {
        type: 'textarea',
        keepSpaces: true,
      }),
    );
  }
  const avatar = secret ? 'secret' : SYMBOL_ICONS[value(ctx, 'symbol')] ?? 'immigration';
  return [head(avatar, ctx.form.title, ctx.form.line), section('Display', ...content)];
}

const LINE_PATTERNS = [
  { value: '', label: 'Solid' },
  { value: '.', label: 'Dotted' },
];

export function householdForm(ctx: FormContext): Parts {
  const { id } = ctx;
  return [
    head('household', ctx.form.title, ctx.form.line),
    section(
      'Display',
      colourField('Line colour', 'color', value(ctx, 'color'), '#008000', (colour) =>
        commit((s) => s.core.setPathAttribute(s.document, id, 'Display/Color', 'Line', colour.toUpperCase())),
      ),
      // Solid is written by removing the pattern.
      choice('Line', 'pattern', LINE_PATTERNS, value(ctx, 'pattern'), (pattern) =>
        commit((s) => s.core.setPathAttribute(s.document, id, 'Display', 'Pattern', pattern)),
      ),
    ),
  ];
}

/** Any other kind of object: its tag name under the file icon. */
export function otherForm(ctx: FormContext): Parts {
  return [head('file', ctx.form.tag, '')];
}
