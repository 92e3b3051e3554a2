// Photos: linking a folder (or a few pictures) for this page load, and giving
// a person a photo or taking it away.
import { insideHost, pickFiles, pickFolderFiles } from '../../bridge';
import { addPhotoToPerson, IMAGE_FILTER, isPictureFile, linkHostPhotos, linkPhotos } from '../photos';
import { layoutFlags, redraw, refuseWhenReadOnly, showToast, singleSelected, transact } from '../state';
import type { Command } from './types';

const SELECT_PERSON = 'Select a person first.';

/** The hidden file inputs of the page; each is wired the first time it is used. */
const wired = new Set<string>();

function hiddenInput(id: string, chosen: (files: File[]) => void): HTMLInputElement | null {
  const input = document.getElementById(id) as HTMLInputElement | null;
  if (input && !wired.has(id)) {
    wired.add(id);
    input.addEventListener('change', () => {
      const files = Array.from(input.files ?? []);
      // Emptied at once, so that choosing the same files again still reports a change.
      input.value = '';
      if (files.length > 0) chosen(files);
    });
  }
  return input;
}

/** Links chosen files and tells how many; `none` is said when none was a picture. */
function linkChosen(files: File[], none: string): void {
  const count = linkPhotos(files);
  showToast(count > 0 ? `${count} photos linked` : none);
  redraw();
}

async function chooseAndLink(): Promise<void> {
  const mobile = layoutFlags().mobile;
  if (insideHost()) {
    if (mobile) {
      const files = await pickFiles([IMAGE_FILTER], { multiple: true });
      if (files && files.length > 0) linkChosen(files, 'No images found');
      return;
    }
    // The folder is only listed here; its pictures are read when drawn.
    const listed = await pickFolderFiles([IMAGE_FILTER]);
    if (!listed) return;
    const count = linkHostPhotos(listed);
    showToast(count > 0 ? `${count} photos linked` : 'No images found in that folder');
    redraw();
    return;
  }
  if (mobile) {
    hiddenInput('photoPick', (files) => linkChosen(files, 'No images selected'))?.click();
  } else {
    hiddenInput('photoFolder', (files) => linkChosen(files, 'No images found in that folder'))?.click();
  }
}

/** The chosen picture becomes the photo of the person still selected. */
function photoChosen(files: File[]): void {
  const person = singleSelected('Individual');
  if (!person) {
    showToast(SELECT_PERSON);
    return;
  }
  const file = files[0];
  // The chooser asks for images but lets the user pick anything.
  if (!isPictureFile(file.name, file.type)) {
    showToast(`${file.name} is not a picture.`);
    return;
  }
  transact((s) => {
    addPhotoToPerson(s.core, s.document, person, file);
  });
}

export const photoCommands: Command[] = [
  {
    id: 'linkPhotos',
    label: 'Link Photo Folder…',
    run: () => chooseAndLink(),
  },
  {
    id: 'addPhoto',
    label: 'New Picture…',
    run() {
      if (!singleSelected('Individual')) {
        showToast(SELECT_PERSON);
        return;
      }
      if (refuseWhenReadOnly()) return;
      hiddenInput('photoFile', photoChosen)?.click();
    },
  },
  {
    id: 'removePhoto',
    label: 'Remove Photo',
    run() {
      const person = singleSelected('Individual');
      if (!person) {
        showToast(SELECT_PERSON);
        return;
      }
      transact((s) => {
        s.core.removePrimaryPicture(s.document, person);
      });
    },
  },
];
