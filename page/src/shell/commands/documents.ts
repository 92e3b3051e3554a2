// Documents and files: starting a new document, opening and saving.
import { askConfirm } from '../dialogs';
import { chooseAndOpen, saveDocument } from '../files';
import { DEFAULT_DOCUMENT_NAME, setDocument, transact } from '../state';
import { always, type Command } from './types';

export const documentCommands: Command[] = [
  {
    id: 'new',
    label: 'New',
    enabled: always,
    async run(s) {
      // Only a document with people in it is worth a question.
      if (s.document.summary().individuals > 0) {
        const ok = await askConfirm('New Document', 'Start a new document? Unsaved changes are lost.', 'New Document');
        if (!ok) return;
      }
      transact((st) => {
        setDocument(st.core.Document.blank());
        st.documentName = DEFAULT_DOCUMENT_NAME;
        st.selection = [];
      });
    },
  },
  {
    id: 'open',
    label: 'Open…',
    keyHint: 'Ctrl+O',
    enabled: always,
    run: () => chooseAndOpen(),
  },
  {
    id: 'save',
    label: 'Save',
    keyHint: 'Ctrl+S',
    enabled: always,
    run: () => saveDocument(false),
  },
  {
    id: 'saveXml',
    label: 'Export to XML Format…',
    enabled: always,
    run: () => saveDocument(true),
  },
];
