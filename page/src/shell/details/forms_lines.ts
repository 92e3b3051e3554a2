// The forms of the lines between people: couples (families), child links,
// emotional relationships and social relationships, each with what its line
// means where the line has a meaning of its own.
import {
  actions,
  checkbox,
  choice,
  colourField,
  commandButton,
  commit,
  head,
  hint,
  section,
  textField,
} from './controls';
import { choices, emotionalChoices, meaningSection, notesSection, value, withNone, type FormContext } from './shared';

type Parts = (HTMLElement | null)[];

export function familyForm(ctx: FormContext): Parts {
  const { id } = ctx;
  const list = choices();
  const store = (path: string) => (text: string) => commit((s) => s.document.setPathText(id, path, text));
  return [
    head('partner', ctx.form.title, ctx.form.line),
    actions(commandButton('Son', 'son', { icon: 'son' }), commandButton('Daughter', 'daughter', { icon: 'daughter' })),
    meaningSection(ctx.form.meaning),
    section(
      'Relationship',
      choice('Relation', 'relation', list.relations, value(ctx, 'relation'), store('Relation'), value(ctx, 'relationName')),
      textField('Caption above the line', 'caption', value(ctx, 'caption'), store('DisplayText')),
      choice('Family line', 'familyLine', withNone('Not set', list.familyLines), value(ctx, 'familyLine'), store('FamilyLine')),
      checkbox('Separate line for the children', 'childrenLine', value(ctx, 'childrenLine') === 'Y', (on) =>
        commit((s) => void s.core.setChildrenLine(s.document, id, on)),
      ),
    ),
    notesSection(ctx),
  ];
}

export function pedigreeLinkForm(ctx: FormContext): Parts {
  const { id } = ctx;
  return [
    head('son', ctx.form.title, ctx.form.line),
    meaningSection(ctx.form.meaning),
    section(
      'Child line',
      // A link without a kind is drawn as a biological one.
      choice('Link', 'kind', choices().childLinks, value(ctx, 'kind') || 'Biological', (kind) =>
        commit((s) => s.document.setAttr(id, 'PedigreeLink', kind)),
      ),
      colourField('Line colour', 'color', value(ctx, 'color'), '#000000', (colour) =>
        commit((s) => s.core.setPathAttribute(s.document, id, 'Display', 'Color', colour)),
      ),
      actions(commandButton('Straighten line', 'straighten')),
      hint('Drag the dot on the line to bend it; double-click a bend to remove it.'),
    ),
  ];
}

export function emotionalForm(ctx: FormContext): Parts {
  const { id } = ctx;
  const kind = value(ctx, 'kind');
  return [
    head('relation', ctx.form.title, ctx.form.line),
    meaningSection(ctx.form.meaning),
    section(
      'Type',
      choice('Relationship', 'kind', emotionalChoices(), kind, (next) =>
        commit((s) => void s.core.setEmotionalKind(s.document, [id], next)),
        value(ctx, 'kindName'),
      ),
      actions(commandButton('Swap direction', 'swapRel'), commandButton('Straighten line', 'straighten')),
      hint('Drag the dots on the line to bend it around other symbols; double-click a bend to remove it.'),
    ),
    notesSection(ctx),
  ];
}

export function socialForm(ctx: FormContext): Parts {
  const { id } = ctx;
  return [
    head('socialRel', ctx.form.title, ctx.form.line),
    actions(commandButton('Swap', 'swapRel'), commandButton('Straighten', 'straighten')),
    section(
      'Connection',
      choice('Connection', 'connection', choices().socialConnections, value(ctx, 'connection'), (connection) =>
        commit((s) => s.document.setAttr(id, 'Connection', connection)),
        value(ctx, 'connectionName'),
      ),
      colourField('Line colour', 'color', value(ctx, 'color'), '#000080', (colour) =>
        commit((s) => s.core.setPathAttribute(s.document, id, 'Display/Color', 'Line', colour.toUpperCase())),
      ),
      textField('Comment', 'comment', value(ctx, 'comment'), (text) => commit((s) => s.document.setPathText(id, 'Comment', text)), {
        type: 'textarea',
        keepSpaces: true,
      }),
    ),
  ];
}
