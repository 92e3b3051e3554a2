// The form of a person: head with photo or gender symbol, the relatives
// buttons, then identity, identity notation, life, pregnancy, genogram
// display, document markers, parents' families, photo, notes and custom
// fields. Names, gender, death date and pregnancy go through the core's
// editing operations; the other fields are stored by path.
import type { SizeLetter } from 'tressolind-core';
import { rendererOptions } from '../render';
import { documentVersion, nextDocumentVersion, notation, noteCountsKept, showToast, redraw, state } from '../state';
import {
  actions,
  checkbox,
  choice,
  commandButton,
  commit,
  head,
  hint,
  row,
  section,
  segmented,
  textField,
} from './controls';
import { choices, notationTitle, notesSection, value, withNone, type FormContext } from './shared';

/** The parts of a name the form edits, by record key and by name element. */
const NAME_PARTS = [
  ['first', 'First'],
  ['last', 'Last'],
  ['middle', 'Middle'],
  ['nick', 'Nick'],
] as const;

const GENDERS = [
  { value: 'M', label: 'Male' },
  { value: 'F', label: 'Female' },
  { value: 'N', label: 'Nonbinary' },
  { value: 'P', label: 'Pet' },
  { value: '', label: 'Unknown' },
];

const NAME_LINES = [
  { value: '1', label: '1' },
  { value: '2', label: '2' },
  { value: '3', label: '3' },
  { value: '0', label: 'Automatic' },
];

const GENDER_ICONS: Record<string, string> = { M: 'male', F: 'female', P: 'pet' };

/** The image address of a linked and loaded photo, or null. */
function photoUrl(pictureId: string): string | null {
  if (!pictureId) return null;
  const pictures = rendererOptions().pictures;
  const url = typeof pictures === 'function' ? pictures(pictureId) : pictures?.[pictureId];
  return url || null;
}

function avatar(ctx: FormContext): string | HTMLElement {
  const url = photoUrl(value(ctx, 'photo'));
  if (!url) return GENDER_ICONS[value(ctx, 'gender')] ?? 'users';
  const img = document.createElement('img');
  img.className = 'photo';
  img.alt = '';
  img.src = url;
  return img;
}

function nameField(ctx: FormContext, caption: string, part: (typeof NAME_PARTS)[number]): HTMLElement {
  const [key] = part;
  return textField(caption, key, value(ctx, key), (text) => {
    // All four parts at once: the edited one as typed (trimmed), the others as stored.
    const parts: Record<string, string> = {};
    for (const [k, element] of NAME_PARTS) parts[element] = k === key ? text : value(ctx, k);
    // The drawing of the document as it stands is kept and told who was renamed.
    const drawn = documentVersion();
    commit((s) => {
      s.core.setNames(s.document, ctx.id, parts);
      s.core.keepDrawingAfterRename(s.document, ctx.id, drawn, nextDocumentVersion());
      noteCountsKept();
    });
  });
}

function identity(ctx: FormContext): HTMLElement {
  const { id } = ctx;
  return section(
    'Identity',
    row(nameField(ctx, 'First name', NAME_PARTS[0]), nameField(ctx, 'Last name', NAME_PARTS[1])),
    row(nameField(ctx, 'Middle', NAME_PARTS[2]), nameField(ctx, 'Nickname', NAME_PARTS[3])),
    segmented('Gender', 'gender', GENDERS, value(ctx, 'gender'), (gender) =>
      commit((s) => s.core.setGender(s.document, id, gender)),
    ),
  );
}

function identityNotation(ctx: FormContext): HTMLElement {
  const { id } = ctx;
  const list = choices();
  const store = (path: string) => (v: string) => commit((s) => s.document.setPathText(id, path, v));
  return section(
    'Identity notation',
    choice('Sex assigned at birth (optional)', 'sexAtBirth', withNone('Not recorded', list.sexAtBirth), value(ctx, 'sexAtBirth'), store('SexAssignedAtBirth')),
    choice('Sexual orientation (optional)', 'orientation', withNone('Not recorded', list.orientations), value(ctx, 'orientation'), store('SexualOrientation')),
    hint(`${notationTitle(notation())}. Change this in View › Symbol notation. Record identity and orientation only when known.`),
  );
}

function life(ctx: FormContext): HTMLElement {
  const { id } = ctx;
  return section(
    'Life',
    row(
      textField('Born', 'born', value(ctx, 'born'), (text) => commit((s) => s.document.setPathText(id, 'Birth/Date', text))),
      textField('Died', 'died', value(ctx, 'died'), (text) => commit((s) => s.core.setDeathDate(s.document, id, text))),
    ),
    checkbox('Deceased', 'deceased', value(ctx, 'deceased') === 'Y', (on) =>
      commit((s) => s.core.setDeceased(s.document, [id], on)),
    ),
  );
}

function pregnancy(ctx: FormContext): HTMLElement {
  const { id } = ctx;
  return section(
    'Pregnancy and birth',
    choice('Status', 'pregnancy', withNone('Not marked', choices().pregnancy), value(ctx, 'pregnancy'), (status) => {
      const s = state();
      const problem = s.core.pregnancyStatusProblem(s.document, id, status);
      if (problem) {
        // Nothing changes; drawing the form again shows the stored status.
        showToast(problem);
        redraw();
        return;
      }
      commit((st) => st.core.setPregnancyStatus(st.document, id, status));
    }),
  );
}

function genogram(ctx: FormContext): HTMLElement {
  const { id } = ctx;
  const list = choices();
  const size = value(ctx, 'size') || 'M';
  const medical = value(ctx, 'medical');
  return section(
    'Genogram',
    row(
      // Medium is written by removing the size.
      choice('Symbol size', 'size', list.sizes, size, (letter) =>
        commit((s) => s.core.resizeObjects(s.document, [id], letter as SizeLetter)),
      ),
      choice('Name lines', 'nameLines', NAME_LINES, value(ctx, 'nameLines'), (lines) =>
        commit((s) => s.core.setPathAttribute(s.document, id, 'Name/Display', 'Lines', lines)),
      ),
    ),
    choice('Medical symbol', 'medical', withNone('None', list.medicalSymbols), medical, (symbol) =>
      commit((s) => {
        if (symbol === '') s.document.setPathText(id, 'Display/Medical', '');
        else s.core.setPathAttribute(s.document, id, 'Display/Medical', 'Symbol', symbol);
      }),
    ),
  );
}

function markers(ctx: FormContext): HTMLElement {
  const { id } = ctx;
  return section(
    'Document markers',
    textField('Labels beside symbol (for example S, O, L)', 'annotations', value(ctx, 'annotations'), (text) =>
      commit((s) => s.document.setPathText(id, 'Display/Annotations', text.slice(0, 24))),
    ),
    hint("Define optional marker labels and condition colors in this document's legend."),
  );
}

function parentsFamilies(ctx: FormContext): HTMLElement | null {
  const links = ctx.form.parentFamilies;
  if (links.length === 0) return null;
  const kinds = choices().childLinks;
  return section(
    "Parents' families",
    ...links.map((link) =>
      choice(link.caption, `link:${link.link}`, kinds, link.kind, (kind) =>
        commit((s) => s.document.setAttr(link.link, 'PedigreeLink', kind)),
      ),
    ),
  );
}

function photo(ctx: FormContext): HTMLElement {
  const picture = value(ctx, 'photo');
  const content: HTMLElement[] = [];
  const buttons = [commandButton(picture ? 'Replace photo…' : 'Add photo…', 'addPhoto', { icon: 'photo' })];
  if (picture) buttons.push(commandButton('Remove', 'removePhoto', { icon: 'trash' }));
  content.push(actions(...buttons));
  if (picture && !photoUrl(picture)) {
    content.push(hint(`“${value(ctx, 'photoName')}” isn't loaded. Use File › Link photo folder… to show it.`));
  }
  return section('Photo', ...content);
}

function customFields(ctx: FormContext): HTMLElement | null {
  const fields = ctx.form.customFields;
  if (fields.length === 0) return null;
  const { id } = ctx;
  return section(
    'Custom fields',
    ...fields.map((field) =>
      textField(field.display || field.name, `custom:${field.name}`, field.value, (text) =>
        commit((s) => s.core.setCustomFieldValue(s.document, id, field.name, text)),
      ),
    ),
  );
}

/** The whole form of an individual. */
export function personForm(ctx: FormContext): HTMLElement[] {
  const pet = value(ctx, 'gender') === 'P';
  const parts: (HTMLElement | null)[] = [
    head(avatar(ctx), ctx.form.title, ctx.form.line),
    actions(
      commandButton('Partner', 'spouse', { icon: 'partner' }),
      commandButton('Son', 'son', { icon: 'son' }),
      commandButton('Daughter', 'daughter', { icon: 'daughter' }),
      commandButton('Parents', 'parents', { icon: 'parents' }),
    ),
    identity(ctx),
    pet ? null : identityNotation(ctx),
    life(ctx),
    pregnancy(ctx),
    genogram(ctx),
    markers(ctx),
    parentsFamilies(ctx),
    photo(ctx),
    notesSection(ctx),
    customFields(ctx),
  ];
  return parts.filter((part): part is HTMLElement => part !== null);
}
