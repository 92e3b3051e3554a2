// Documents and files: starting a new document, opening and saving.
import { askConfirm } from '../dialogs';
import { chooseAndOpen, saveDocument } from '../files';
import { DEFAULT_DOCUMENT_NAME, setDocument, transact } from '../state';
import type { Command } from './types';

export const documentCommands: Command[] = [
  {
    id: 'new',
    label: 'New',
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
    run: () => chooseAndOpen(),
  },
  {
    id: 'save',
    label: 'Save',
    keyHint: 'Ctrl+S',
    run: () => saveDocument(false),
  },
  {
    id: 'saveXml',
    label: 'Export to XML Format…',
    run: () => saveDocument(true),
  },
];
