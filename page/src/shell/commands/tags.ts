// Custom tags: the definitions of the fields every person offers.
import { showTagEditor } from '../tag_editor';
import type { Command } from './types';

export const tagCommands: Command[] = [
  {
    id: 'tagEditor',
    label: 'Tag Editor…',
    run: () => showTagEditor(),
  },
];
